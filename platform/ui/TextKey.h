#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <unordered_map>
#include <utility>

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
// again and again stays cheap; text drawn once does not pile up). Texts are
// kept font by font, so that a run of texts in one font hashes the font
// once, not with every text.
template <class Value>
class TextCache {
public:
    explicit TextCache(qsizetype limit) : m_limit(limit) {}

    template <class Make>
    const Value& value(const QString& text, const QFont& font, const Make& make)
    {
        QHash<QString, Value>* values = valuesOf(font);
        auto it = values->find(text);
        if (it == values->end()) {
            Value made = make();
            if (m_count >= m_limit) {
                m_fonts.clear();
                m_last = nullptr;
                m_count = 0;
                values = valuesOf(font);
            }
            // The text may borrow its characters (a part of a longer text
            // looked up in place): the kept key holds a copy of its own.
            it = values->insert(QString(text.constData(), text.size()), std::move(made));
            ++m_count;
        }
        return *it;
    }

private:
    struct FontHash {
        size_t operator()(const QFont& font) const { return qHash(font); }
    };

    QHash<QString, Value>* valuesOf(const QFont& font)
    {
        if (m_last && m_last->first == font)
            return &m_last->second;
        auto it = m_fonts.try_emplace(font).first;
        m_last = &*it;
        return &it->second;
    }

    qsizetype m_limit;
    qsizetype m_count = 0;
    // Nodes stay where they are as others come, so the last font's texts
    // can be kept by address.
    std::unordered_map<QFont, QHash<QString, Value>, FontHash> m_fonts;
    std::pair<const QFont, QHash<QString, Value>>* m_last = nullptr;
};

} // namespace platform
