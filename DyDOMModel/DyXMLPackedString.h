#pragma once

#include <QString>
#include <cstdint>

// A QString kept in sixteen bytes, for the one text every node keeps in
// place (a QString takes twenty-four). A QString is its block, its first
// character and its length; the first character lies within the block, so
// the block with a 32-bit offset and a 32-bit length say the same and share
// the block as the QString did. A text without a block (a literal, raw data)
// keeps its first character instead, tagged by the low bit; the rare text
// too long for 28 bits is kept whole on the heap. The four bits above the
// length are the holder's (a node keeps its flags there).
//
// Reading answers a QString sharing the same characters (no copy), as a
// stored QString would.
class DyXMLPackedString {
public:
    DyXMLPackedString() = default;
    ~DyXMLPackedString() { release(); }
    DyXMLPackedString(const DyXMLPackedString&) = delete;
    DyXMLPackedString& operator=(const DyXMLPackedString&) = delete;
    // Made with its text and the holder's bits at once (a node's fields are
    // set once as it is made).
    DyXMLPackedString(const QString& text, unsigned spareBits) : m_length(std::uint32_t(spareBits) << kLengthBits) { store(text); }
    // Takes over the text's own share of its characters: no count is
    // touched (each is a locked instruction), and the text is left empty.
    DyXMLPackedString(QString&& text, unsigned spareBits) : m_length(std::uint32_t(spareBits) << kLengthBits)
    {
        if (store(text, Share::Taken))
            forget(text);
    }

    bool isNull() const { return m_bits == 0; }

    QString toString() const
    {
        if (!(m_bits & kTagged)) {
            if (!m_bits)
                return QString();
            block()->ref();
            return QString(QString::DataPointer(block(), firstInBlock(), length()));
        }
        if (m_offset == kBoxedMark)
            return *boxed();
        return QString(QString::DataPointer(nullptr, firstRaw(), length()));
    }

    void assign(const QString& text)
    {
        reset();
        store(text);
    }

    // The holder's bits, left alone by assign.
    static constexpr int kSpareBits = 4;
    unsigned spareBits() const { return m_length >> kLengthBits; }
    void setSpareBits(unsigned bits) { m_length = (m_length & kLengthMask) | (std::uint32_t(bits) << kLengthBits); }

private:
    static constexpr int kLengthBits = 32 - kSpareBits;
    static constexpr std::uint32_t kLengthMask = (std::uint32_t(1) << kLengthBits) - 1;
    qsizetype length() const { return qsizetype(m_length & kLengthMask); }

    // Takes a share of the text's characters into fields that hold no text
    // (the length's bits clear): a new one, or the text's own, which the
    // caller then forgets. Answers whether the text's own share was taken.
    enum class Share { Added, Taken };
    bool store(const QString& text, Share share = Share::Added)
    {
        const QString::DataPointer& data = text.data_ptr();
        auto* header = const_cast<QString::DataPointer&>(data).d_ptr();
        const auto* characters = reinterpret_cast<const char*>(data.data());
        const qsizetype length = data.size;
        if (!header && !characters)
            return false; // null
        const std::uintptr_t offset = header ? std::uintptr_t(characters - reinterpret_cast<const char*>(header)) : 0;
        if (length > qsizetype(kLengthMask) || offset > UINT32_MAX) {
            m_bits = reinterpret_cast<std::uintptr_t>(new QString(text)) | kTagged;
            m_offset = kBoxedMark;
            return false;
        }
        m_length |= std::uint32_t(length);
        if (header) {
            if (share == Share::Added)
                header->ref();
            m_bits = reinterpret_cast<std::uintptr_t>(header);
            m_offset = std::uint32_t(offset);
            return share == Share::Taken;
        }
        m_bits = reinterpret_cast<std::uintptr_t>(characters) | kTagged;
        m_offset = 0;
        return false;
    }

    // Empties a text whose share these fields took, without giving it back:
    // its pointer is moved into storage that is never destroyed.
    static void forget(QString& text)
    {
        alignas(QString::DataPointer) unsigned char kept[sizeof(QString::DataPointer)];
        new (kept) QString::DataPointer(std::move(text.data_ptr()));
    }

    using Header = QTypedArrayData<char16_t>;
    // Blocks are aligned to eight bytes and characters to two: the low bit
    // tells a block from the rest, the offset (unused then) raw from boxed.
    static constexpr std::uintptr_t kTagged = 1;
    static constexpr std::uint32_t kBoxedMark = 1;

    Header* block() const { return reinterpret_cast<Header*>(m_bits); }
    char16_t* firstInBlock() const { return reinterpret_cast<char16_t*>(m_bits + m_offset); }
    char16_t* firstRaw() const { return reinterpret_cast<char16_t*>(m_bits & ~kTagged); }
    QString* boxed() const { return reinterpret_cast<QString*>(m_bits & ~kTagged); }

    void reset()
    {
        release();
        m_bits = 0;
        m_offset = 0;
        m_length &= ~kLengthMask;
    }
    // Gives back what the text holds, leaving the fields as they are (the
    // text goes, or is cleared after).
    void release()
    {
        if (!(m_bits & kTagged)) {
            if (m_bits) {
                QString::DataPointer share(block(), nullptr, 0); // gives back this text's share of the block
            }
        } else if (m_offset == kBoxedMark) {
            delete boxed();
        }
    }

    std::uintptr_t m_bits = 0;
    std::uint32_t m_offset = 0;
    std::uint32_t m_length = 0;
};
