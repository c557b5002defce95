#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/ParallelLoop.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextLayout.h"

#include <QHash>
#include <algorithm>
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
        Key key = keyOf(text, room, mode);
        if (const auto it = m_layouts.constFind(key); it != m_layouts.constEnd())
            return *it;
        std::shared_ptr<const TextLayout> made = make();
        ++m_madeWhenAsked;
        letGo(m_layouts.size() + 1 - m_limit);
        keep(std::move(key), made);
        return made;
    }

    // How many layouts were made when asked for, none being kept: texts
    // laid out ahead are not among them.
    qsizetype madeWhenAsked() const { return m_madeWhenAsked; }

    // A text to be laid out in a room.
    struct Request {
        const AttributedString& text;
        Size room;
        int mode = 0;
    };

    // Lays out the texts of requests not kept yet side by side on worker
    // threads (make(request) must be safe on any thread, touching nothing
    // shared but what it only reads) and keeps them, as if asked for in
    // order: a frame of many new texts lays them out at once. The oldest
    // layouts to go for them go meanwhile, on the calling thread.
    template <class Make>
    void layOutAhead(const std::vector<Request>& requests, const Make& make)
    {
        std::vector<std::pair<Key, const Request*>> missing;
        QMultiHash<size_t, size_t> asked;  // the places in missing by hash: a text asked twice is laid out once
        for (const Request& request : requests) {
            Key key = keyOf(request.text, request.room, request.mode);
            if (m_layouts.contains(key))
                continue;
            const auto [from, to] = asked.equal_range(key.hash);
            if (std::any_of(from, to, [&](size_t i) { return missing[i].first == key; }))
                continue;
            asked.insert(key.hash, missing.size());
            missing.emplace_back(std::move(key), &request);
        }
        std::vector<std::shared_ptr<const TextLayout>> made(missing.size());
        const auto makeOne = [&](qsizetype i) { made[size_t(i)] = make(*missing[size_t(i)].second); };
        const auto makeRoom = [&] { letGo(m_layouts.size() + qsizetype(missing.size()) - m_limit); };
        // A few texts cost less than handing them out.
        constexpr size_t kWorthWorkers = 16;
        if (missing.size() < kWorthWorkers) {
            makeRoom();
            for (size_t i = 0; i < missing.size(); ++i)
                makeOne(qsizetype(i));
        } else {
            forEachInParallel(qsizetype(missing.size()), makeOne, makeRoom);
        }
        for (size_t i = 0; i < missing.size(); ++i) {
            letGo(m_layouts.size() + 1 - m_limit);
            keep(std::move(missing[i].first), std::move(made[i]));
        }
    }

private:
    struct Key;
    static Key keyOf(const AttributedString& text, const Size& room, int mode)
    {
        return {&text, nullptr, room, mode, FontMetrics::generation(), qHashMulti(0, text.string(), room.width, room.height, mode)};
    }
    // Lets the oldest layouts go, that many at most.
    void letGo(qsizetype count)
    {
        for (; count > 0 && !m_order.empty(); --count) {
            m_layouts.remove(m_order.front());
            m_order.pop_front();
        }
    }
    void keep(Key&& key, std::shared_ptr<const TextLayout> made)
    {
        // Another call may have kept this text while the layout was made.
        if (const auto it = m_layouts.find(key); it != m_layouts.end()) {
            *it = std::move(made);
            return;
        }
        // The key kept holds a copy of the text, shared by the store and its order.
        key.owned = std::make_shared<const AttributedString>(*key.text);
        key.text = key.owned.get();
        m_order.push_back(key);
        m_layouts.insert(std::move(key), std::move(made));
    }

    struct Key {
        // The text asked with, borrowed while it is looked up (no copy of
        // a text found); a kept key's own copy.
        const AttributedString* text = nullptr;
        std::shared_ptr<const AttributedString> owned;
        Size room;
        int mode = 0;
        quint64 metrics = 0;
        // Of the text, room and mode, worked out once: a store at its limit
        // hashes the keys it moves on each removal.
        size_t hash = 0;
        bool operator==(const Key& other) const
        {
            return hash == other.hash && room == other.room && mode == other.mode && metrics == other.metrics
                   && (text == other.text || *text == *other.text);
        }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.hash); }

    qsizetype m_limit;
    qsizetype m_madeWhenAsked = 0;
    QHash<Key, std::shared_ptr<const TextLayout>> m_layouts;
    std::deque<Key> m_order; // the keys by age, the oldest first
};

} // namespace platform
