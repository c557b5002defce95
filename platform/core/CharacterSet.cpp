/*
 * Builds character sets and settles membership above ASCII, which the inline contains() hands
 * over. ASCII members sit in two 64-bit words; other members come from a sorted list, from a
 * category tested on demand, or from both. The shared sets fill their bitmap by running the
 * category test over the ASCII range once, and keep the category for the rest.
 */
#include "platform/core/CharacterSet.h"

#include <QChar>
#include <algorithm>

namespace platform {

namespace {
// The numbers are the values of CharacterSet::Category in declaration order, Whitespace 1 to
// Letters 6, so the two must change together. 0, None, matches nothing.
bool inCategory(char16_t c, uint8_t cat)
{
    // One code unit is classified at a time; half of a surrogate pair has a category of its own
    // that no case accepts.
    const QChar ch(c);
    switch (cat) {
    case 1: // whitespace: Zs and tab
        return c == 0x09 || ch.category() == QChar::Separator_Space;
    case 2: // whitespace and newline
        return (c >= 0x09 && c <= 0x0D) || c == 0x85 || ch.category() == QChar::Separator_Space
            || ch.category() == QChar::Separator_Line || ch.category() == QChar::Separator_Paragraph;
    case 3:
        return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
    case 4:
        return ch.isLetterOrNumber() || ch.isMark();
    case 5:
        return ch.category() == QChar::Number_DecimalDigit;
    case 6:
        return ch.isLetter() || ch.isMark();
    default:
        return false;
    }
}

CharacterSet makeCategorySet(uint8_t cat);
} // namespace

CharacterSet CharacterSet::fromCharacters(QStringView characters)
{
    CharacterSet set;
    for (QChar ch : characters) {
        const char16_t c = ch.unicode();
        // 'A' is 65: word 65 >> 6 = 1, bit 65 & 63 = 1.
        if (c < 128)
            set.m_ascii[c >> 6] |= uint64_t(1) << (c & 63);
        else
            set.m_extra.push_back(c);
    }
    std::sort(set.m_extra.begin(), set.m_extra.end());
    set.m_extra.erase(std::unique(set.m_extra.begin(), set.m_extra.end()), set.m_extra.end());
    return set;
}

// Answers for the stored members only; contains() applies the inversion afterwards.
bool CharacterSet::containsNonAscii(char16_t c) const
{
    if (m_category != Category::None && inCategory(c, uint8_t(m_category)))
        return true;
    // Binary search needs m_extra sorted, which is why each builder sorts it again after adding.
    return std::binary_search(m_extra.begin(), m_extra.end(), c);
}

CharacterSet CharacterSet::inverted() const
{
    CharacterSet set = *this;
    set.m_inverted = !m_inverted;
    return set;
}

CharacterSet CharacterSet::united(QStringView characters) const
{
    // An inverted set reads its stored members as exclusions, so merging characters into them
    // would remove those characters instead of adding them.
    Q_ASSERT(!m_inverted);
    // The copy keeps the category, so a shared set can be extended and still answer by its class.
    CharacterSet set = *this;
    const CharacterSet more = fromCharacters(characters);
    set.m_ascii[0] |= more.m_ascii[0];
    set.m_ascii[1] |= more.m_ascii[1];
    set.m_extra.insert(set.m_extra.end(), more.m_extra.begin(), more.m_extra.end());
    std::sort(set.m_extra.begin(), set.m_extra.end());
    set.m_extra.erase(std::unique(set.m_extra.begin(), set.m_extra.end()), set.m_extra.end());
    return set;
}

namespace {
CharacterSet makeCategorySet(uint8_t cat)
{
    QString ascii;
    for (char16_t c = 0; c < 128; ++c)
        if (inCategory(c, cat))
            ascii.append(QChar(c));
    return CharacterSet::fromCharacters(ascii);
}
} // namespace

// The category is set inside the lambda, which as part of a member function may reach the private
// field. The local static is built on first use, once even when threads race.
#define DY_CATEGORY_SET(fn, cat)                                  \
    const CharacterSet& CharacterSet::fn()                        \
    {                                                             \
        static const CharacterSet set = [] {                      \
            CharacterSet s = makeCategorySet(uint8_t(cat));       \
            s.m_category = cat;                                   \
            return s;                                             \
        }();                                                      \
        return set;                                               \
    }

DY_CATEGORY_SET(whitespace, Category::Whitespace)
DY_CATEGORY_SET(whitespaceAndNewline, Category::WhitespaceAndNewline)
DY_CATEGORY_SET(newline, Category::Newline)
DY_CATEGORY_SET(alphanumeric, Category::Alphanumeric)
DY_CATEGORY_SET(decimalDigits, Category::Digits)
DY_CATEGORY_SET(letters, Category::Letters)

#undef DY_CATEGORY_SET

} // namespace platform
