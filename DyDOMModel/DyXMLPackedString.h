#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>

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
//
// A holder may keep a pointer of its own in the fields instead of a text
// (an attribute value its node): the fields then answer no text and give
// back nothing as they go; the holder owns what the pointer leads to.
class DyXMLPackedString {
public:
    DyXMLPackedString() = default;
    ~DyXMLPackedString() { release(); }
    // A copy shares the characters, as a copied QString does; a held
    // pointer is the holder's to copy.
    DyXMLPackedString(const DyXMLPackedString& other) noexcept { copyFrom(other); }
    DyXMLPackedString& operator=(const DyXMLPackedString& other) noexcept
    {
        if (this != &other) {
            release();
            copyFrom(other);
        }
        return *this;
    }
    // Moving takes the fields over whole (text or pointer, and the bits);
    // the other is left empty.
    DyXMLPackedString(DyXMLPackedString&& other) noexcept
        : m_bits(std::exchange(other.m_bits, 0))
        , m_offset(std::exchange(other.m_offset, 0))
        , m_length(std::exchange(other.m_length, 0))
    {
    }
    DyXMLPackedString& operator=(DyXMLPackedString&& other) noexcept
    {
        if (this != &other) {
            release();
            m_bits = std::exchange(other.m_bits, 0);
            m_offset = std::exchange(other.m_offset, 0);
            m_length = std::exchange(other.m_length, 0);
        }
        return *this;
    }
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
        if (m_offset == kHeldMark)
            return QString();
        return QString(QString::DataPointer(nullptr, firstRaw(), length()));
    }

    // The characters, without a count of the block taken: valid while the
    // text is kept here.
    QStringView view() const
    {
        if (!(m_bits & kTagged))
            return m_bits ? QStringView(firstInBlock(), length()) : QStringView();
        if (m_offset == kBoxedMark)
            return QStringView(*boxed());
        if (m_offset == kHeldMark)
            return QStringView();
        return QStringView(firstRaw(), length());
    }

    // The holder's pointer in place of the text (see the class); its bits
    // are left alone.
    void holdPointer(void* pointer)
    {
        reset();
        m_bits = reinterpret_cast<std::uintptr_t>(pointer) | kTagged;
        m_offset = kHeldMark;
    }
    // Nothing while the fields hold a text.
    void* heldPointer() const
    {
        return (m_bits & kTagged) && m_offset == kHeldMark ? reinterpret_cast<void*>(m_bits & ~kTagged) : nullptr;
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
    static constexpr std::uint32_t kHeldMark = 2;

    Header* block() const { return reinterpret_cast<Header*>(m_bits); }
    char16_t* firstInBlock() const { return reinterpret_cast<char16_t*>(m_bits + m_offset); }
    char16_t* firstRaw() const { return reinterpret_cast<char16_t*>(m_bits & ~kTagged); }
    QString* boxed() const { return reinterpret_cast<QString*>(m_bits & ~kTagged); }

    // Into fields that hold nothing to give back.
    void copyFrom(const DyXMLPackedString& other) noexcept
    {
        m_length = other.m_length;
        if (other.heldPointer()) {
            m_bits = 0;
            m_offset = 0;
            m_length &= ~kLengthMask;
            return;
        }
        m_bits = other.m_bits;
        m_offset = other.m_offset;
        if (!(m_bits & kTagged)) {
            if (m_bits)
                block()->ref();
        } else if (m_offset == kBoxedMark) {
            m_bits = reinterpret_cast<std::uintptr_t>(new QString(*other.boxed())) | kTagged;
        }
    }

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
