#pragma once

#include "platform/core/AttributedString.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextLayout.h"

#include <QHash>
#include <deque>
#include <memory>

namespace platform {

// Finished text layouts kept by what made them: the text, the room it was
// laid out in (a size, or a width and a break mode) and the font metrics
// then installed. Text drawn in every frame is laid out once; a store at
// its limit lets its oldest layout go for each new one, so that no frame
// pays for releasing thousands at once. A layout is made before it is
// stored, so making one may lay out other text (an attachment measuring its
// label) meanwhile.
class KeptTextLayouts {
public:
    explicit KeptTextLayouts(qsizetype limit) : m_limit(limit) {}

    template <class Make>
    std::shared_ptr<const TextLayout> layout(const AttributedString& text, const Size& room, int mode, const Make& make)
    {
        Key key{text, room, mode, FontMetrics::generation(), qHashMulti(0, text.string(), room.width, room.height, mode)};
        if (const auto it = m_layouts.constFind(key); it != m_layouts.constEnd())
            return *it;
        std::shared_ptr<const TextLayout> made = make();
        while (!m_order.empty() && m_layouts.size() >= m_limit) {
            m_layouts.remove(m_order.front());
            m_order.pop_front();
        }
        // Another call may have kept this text while the layout was made.
        if (!m_layouts.contains(key))
            m_order.push_back(key);
        m_layouts.insert(std::move(key), made);
        return made;
    }

private:
    struct Key {
        AttributedString text;
        Size room;
        int mode = 0;
        quint64 metrics = 0;
        // Of the text, room and mode, worked out once: a store at its limit
        // hashes the keys it moves on each removal.
        size_t hash = 0;
        bool operator==(const Key& other) const
        {
            return hash == other.hash && room == other.room && mode == other.mode && metrics == other.metrics
                   && text == other.text;
        }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.hash); }

    qsizetype m_limit;
    QHash<Key, std::shared_ptr<const TextLayout>> m_layouts;
    std::deque<Key> m_order; // the keys by age, the oldest first
};

} // namespace platform
