#pragma once

#include <QHashFunctions>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>

// The name of an attribute as its element's dictionary keeps it, in eight
// bytes where a QString takes twenty-four. A parsed document has about two
// attributes an element, and their names are the process's name table's
// texts: characters that are never moved or freed and keep no count. Such
// a name (and any other text without a block of its own, a literal) is
// kept as its first character's address with its length in the word's top
// sixteen bits. Any other text, one with a counted block or longer than
// sixteen bits of length, is kept whole on the heap, tagged by the low bit
// (characters lie on even addresses, a QString on a multiple of eight).
//
// It reads as the QString it was made from, and compares by characters with
// names and texts alike.
class DyXMLAttributeName {
public:
    DyXMLAttributeName() = default;
    DyXMLAttributeName(const QString& name) noexcept { store(name); }
    DyXMLAttributeName(QString&& name) noexcept { store(std::move(name)); }
    DyXMLAttributeName(const DyXMLAttributeName& other) noexcept
        : m_word(other.isBoxed() ? box(*other.boxed()) : other.m_word)
    {
    }
    DyXMLAttributeName(DyXMLAttributeName&& other) noexcept : m_word(std::exchange(other.m_word, 0)) {}
    DyXMLAttributeName& operator=(const DyXMLAttributeName& other) noexcept
    {
        if (this != &other)
            *this = DyXMLAttributeName(other);
        return *this;
    }
    DyXMLAttributeName& operator=(DyXMLAttributeName&& other) noexcept
    {
        std::swap(m_word, other.m_word);
        return *this;
    }
    ~DyXMLAttributeName()
    {
        if (isBoxed())
            delete boxed();
    }

    QString toString() const
    {
        if (isBoxed())
            return *boxed();
        return QString(QString::DataPointer(nullptr, const_cast<char16_t*>(rawCharacters()), rawLength()));
    }
    operator QString() const { return toString(); }
    // The characters, valid while the name is kept.
    QStringView view() const { return isBoxed() ? QStringView(*boxed()) : QStringView(rawCharacters(), rawLength()); }
    bool isEmpty() const { return view().isEmpty(); }

    friend bool operator==(const DyXMLAttributeName& a, const DyXMLAttributeName& b) { return a.view() == b.view(); }
    friend bool operator==(const DyXMLAttributeName& a, const QString& b) { return a.view() == QStringView(b); }
    friend bool operator==(const QString& a, const DyXMLAttributeName& b) { return b == a; }
    friend bool operator==(const DyXMLAttributeName& a, QStringView b) { return a.view() == b; }
    friend bool operator==(const DyXMLAttributeName& a, QLatin1StringView b) { return a.view() == b; }
    friend bool operator!=(const DyXMLAttributeName& a, const DyXMLAttributeName& b) { return !(a == b); }
    friend bool operator!=(const DyXMLAttributeName& a, const QString& b) { return !(a == b); }
    friend bool operator!=(const DyXMLAttributeName& a, QLatin1StringView b) { return !(a == b); }
    // Hashed as its text is, for the index of a large dictionary.
    friend size_t qHash(const DyXMLAttributeName& name, size_t seed = 0) noexcept { return qHash(name.view(), seed); }

private:
    static constexpr int kLengthShift = 48;
    static constexpr std::uintptr_t kAddressMask = (std::uintptr_t(1) << kLengthShift) - 1;
    static constexpr std::uintptr_t kBoxed = 1;
    static_assert(sizeof(std::uintptr_t) == 8 && alignof(QString) % 2 == 0);

    bool isBoxed() const { return m_word & kBoxed; }
    QString* boxed() const { return reinterpret_cast<QString*>(m_word & ~kBoxed); }
    const char16_t* rawCharacters() const { return reinterpret_cast<const char16_t*>(m_word & kAddressMask); }
    qsizetype rawLength() const { return qsizetype(m_word >> kLengthShift); }
    static std::uintptr_t box(QString text) { return reinterpret_cast<std::uintptr_t>(new QString(std::move(text))) | kBoxed; }

    // A null text is the empty word; a text without a block whose address
    // and length fit is kept in place; any other is boxed.
    template <class Text> void store(Text&& text)
    {
        const QString::DataPointer& data = text.data_ptr();
        const auto address = reinterpret_cast<std::uintptr_t>(data.data());
        if (!const_cast<QString::DataPointer&>(data).d_ptr() && address <= kAddressMask && !(address & kBoxed)
            && std::uintptr_t(data.size) < (std::uintptr_t(1) << (64 - kLengthShift)))
            m_word = address | (std::uintptr_t(data.size) << kLengthShift);
        else
            m_word = box(std::forward<Text>(text));
    }

    std::uintptr_t m_word = 0;
};
