#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

// Many short texts kept in a few blocks of characters rather than each in an
// allocation of its own: a reader copies the values it hands out into the
// block being filled, one after the other, and each value is a QString that
// shares its block (as sharedPart shares a whole text). The store keeps its
// blocks while it lives; after that a block goes back to the heap with the
// last value in it. A value that is changed gets characters of its own (Qt's
// copy on write). Values long enough to fill a good part of a
// block, and empty ones, are ordinary copies. A short text equal to one the
// store made a little before is that text again: values such as states,
// kinds and small numbers repeat all through a document. One thread fills a
// store at a time; the values it made may go to any thread.
class TextStore {
public:
    explicit TextStore(qsizetype blockSize = 8192);
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    ~TextStore();

    // A text with the characters of part. A recent text is found without a
    // call: every value a parse reads comes through here.
    [[gnu::always_inline]] QString text(QStringView part)
    {
        const qsizetype size = part.size();
        if (size == 0 || size > recentLength)
            return copied(part);
        Recent& recent = m_recent[quickHash(part) & (m_recent.size() - 1)];
        if (recent.size == size && sameCharacters(recent.characters, part.utf16(), size))
            return inBlock(m_prepaid[recent.block], recent.characters, size);
        return copiedAsRecent(part, recent);
    }

    // A hash of a short text that costs the same for any length: the length
    // and three of its characters, which tell the names and short values of
    // a document apart well enough. Not empty.
    static size_t quickHash(QStringView text)
    {
        const size_t size = size_t(text.size());
        const char16_t* chars = text.utf16();
        const std::uint64_t key = std::uint64_t(chars[0]) | std::uint64_t(chars[size / 2]) << 16
                                  | std::uint64_t(chars[size - 1]) << 32 | std::uint64_t(size) << 48;
        // The product's high bits mix all of the key's.
        return size_t((key * 0x9E3779B97F4A7C15u) >> 40);
    }

    // Whether two short texts of that size have the same characters:
    // compared sixteen bytes at a time, the last sixteen (or eight, for a
    // text shorter than eight) overlapping the ones before, without a call.
    static bool sameCharacters(const char16_t* a, const char16_t* b, qsizetype size)
    {
        const auto eightBytes = [](const char16_t* at) {
            std::uint64_t bytes;
            std::memcpy(&bytes, at, sizeof bytes);
            return bytes;
        };
        const auto differ = [&](qsizetype at) {
            return (eightBytes(a + at) ^ eightBytes(b + at)) | (eightBytes(a + at + 4) ^ eightBytes(b + at + 4));
        };
        if (size >= 8) {
            for (qsizetype i = 0; i + 8 < size; i += 8)
                if (differ(i))
                    return false;
            return !differ(size - 8);
        }
        if (size >= 4)
            return eightBytes(a) == eightBytes(b) && eightBytes(a + size - 4) == eightBytes(b + size - 4);
        for (qsizetype i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

private:
    // Texts up to this length are looked for among the recent ones.
    static constexpr qsizetype recentLength = 16;

    using Block = QTypedArrayData<char16_t>;
    // A text the store made a little before, in one of its blocks; sixteen
    // bytes, so that a slot is found by a shift.
    struct Recent {
        const char16_t* characters = nullptr;
        std::uint32_t size = 0;
        std::uint32_t block = 0; // its place in m_prepaid
    };
    // References a block holds for values not made yet: they are taken a
    // batch at a time, so that a value costs no atomic operation of its own.
    // A block's count never falls below the values that share it while the
    // store keeps the rest; the store gives them back when it goes.
    struct Prepaid {
        Block* block = nullptr;
        int left = 0;
    };
    static constexpr int prepaidBatch = 256;
    // A copy of part: made in line in the block being filled when it fits
    // there, as most values do.
    [[gnu::always_inline]] QString copied(QStringView part)
    {
        const qsizetype size = part.size();
        if (size > m_left || !isBlockSize(size))
            return copiedElsewhere(part);
        std::memcpy(m_free, part.utf16(), size_t(size) * sizeof(char16_t));
        QString value = inBlock(m_prepaid.back(), m_free, size);
        m_free += size;
        m_left -= size;
        return value;
    }
    // A copy of part that needs a new block, or is no block's.
    QString copiedElsewhere(QStringView part);
    static void prepay(Prepaid& prepaid);
    QString copiedAsRecent(QStringView part, Recent& recent)
    {
        QString value = copied(part);
        if (isBlockSize(part.size()))
            recent = {m_free - part.size(), std::uint32_t(part.size()), std::uint32_t(m_prepaid.size() - 1)}; // the characters just written
        return value;
    }
    // Whether a text of that size goes to a block rather than being a copy.
    bool isBlockSize(qsizetype size) const { return size > 0 && size <= m_longestInBlock; }
    QString inBlock(Prepaid& prepaid, const char16_t* characters, qsizetype size)
    {
        if (prepaid.left == 0)
            prepay(prepaid);
        --prepaid.left;
        return QString(QString::DataPointer(prepaid.block, const_cast<char16_t*>(characters), size));
    }

    qsizetype m_blockSize;
    qsizetype m_longestInBlock; // an eighth of a block: reckoned once, asked for every value
    QString m_block; // the block being filled; its size is its capacity
    char16_t* m_free = nullptr; // its first character not given to a value yet
    qsizetype m_left = 0;
    std::vector<QString> m_filled; // the blocks filled before it
    std::vector<Prepaid> m_prepaid; // of every block, the one being filled last
    // One recent text for each slot of a hash of its characters; a new text
    // takes the place of the one in its slot. The store keeps the text's
    // block: a slot holds no reference, and a value takes one of the
    // references its block has prepaid.
    std::array<Recent, 1024> m_recent;
};

} // namespace platform
