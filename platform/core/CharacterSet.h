#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace platform {

// A set of UTF-16 code units. ASCII membership is a bitmap test; other code
// units are looked up in a sorted list or answered by a Unicode class.
class CharacterSet {
public:
    CharacterSet() = default;

    static CharacterSet fromCharacters(QStringView characters);

    // Shared sets of the platform (created once, kept for the process).
    static const CharacterSet& whitespace();            // Unicode Zs and tab
    static const CharacterSet& whitespaceAndNewline();  // Unicode Z*, U+0009-U+000D, U+0085
    static const CharacterSet& newline();               // U+000A-U+000D, U+0085, U+2028, U+2029
    static const CharacterSet& alphanumeric();          // Unicode L*, M*, N*
    static const CharacterSet& decimalDigits();         // Unicode Nd
    static const CharacterSet& letters();               // Unicode L*, M*

    bool contains(char16_t c) const
    {
        bool in;
        if (c < 128)
            in = (m_ascii[c >> 6] >> (c & 63)) & 1u;
        else
            in = containsNonAscii(c);
        return in != m_inverted;
    }
    bool contains(QChar c) const { return contains(char16_t(c.unicode())); }

    CharacterSet inverted() const;
    CharacterSet united(QStringView characters) const;

private:
    enum class Category : uint8_t { None, Whitespace, WhitespaceAndNewline, Newline, Alphanumeric, Digits, Letters };
    bool containsNonAscii(char16_t c) const;

    uint64_t m_ascii[2] = {0, 0};
    std::vector<char16_t> m_extra; // sorted
    Category m_category = Category::None;
    bool m_inverted = false;
};

// The value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other character.
inline int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace platform
