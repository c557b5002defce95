#pragma once

#include <QFont>
#include <QHash>
#include <QString>

namespace platform {

// A text in a font: the key of the caches of measured and laid-out text.
struct TextKey {
    QString text;
    QFont font;

    bool operator==(const TextKey& other) const { return text == other.text && font == other.font; }
};

inline size_t qHash(const TextKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font);
}

// A cache that forgets everything when it grows past its limit (text drawn
// again and again stays cheap; text drawn once does not pile up).
template <class Value>
class TextCache {
public:
    explicit TextCache(qsizetype limit) : m_limit(limit) {}

    template <class Make>
    const Value& value(const QString& text, const QFont& font, const Make& make)
    {
        TextKey key{text, font};
        auto it = m_values.find(key);
        if (it == m_values.end()) {
            if (m_values.size() >= m_limit)
                m_values.clear();
            it = m_values.insert(std::move(key), make());
        }
        return *it;
    }

private:
    qsizetype m_limit;
    QHash<TextKey, Value> m_values;
};

} // namespace platform
