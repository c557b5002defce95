/*
 * Checks the scanner's rules for skipping, matching and moving. Characters of the skip set are
 * passed over before a scan, a successful scan stops right behind what it took, and a failed one
 * leaves the position alone, which is why many checks look at scanLocation as well as the result.
 * The tables run the same steps over small texts, and the last tests cover scanning a view in
 * place and a null text.
 */
#include "platform/core/CharacterSet.h"
#include "platform/core/Scanner.h"

#include <gtest/gtest.h>
#include <climits>

using namespace platform;

namespace {
const CharacterSet& blanksOnly()
{
    // A function static, so the pointer to it in the case table stays good for as long as a
    // scanner may use it.
    static const CharacterSet set = CharacterSet::fromCharacters(u" ");
    return set;
}
} // namespace

TEST(Scanner, SkipSetComesBeforeEveryScanAndTheAtEndTest)
{
    Scanner scanner(QStringLiteral("  \n a b \t\n"));
    EXPECT_FALSE(scanner.isAtEnd());
    EXPECT_EQ(scanner.scanLocation(), 0) << "the at-end test does not move";
    EXPECT_TRUE(scanner.scanString(u"a"));
    // The blanks and the line feed fill positions 0 to 3, so the a is at 4 and the scan stops at
    // 5.
    EXPECT_EQ(scanner.scanLocation(), 5);
    EXPECT_TRUE(scanner.scanString(u"B")) << "literals match case-insensitively by default";
    EXPECT_TRUE(scanner.isAtEnd()) << "only skip characters remain";
    // The position is 7, right behind the b, not 10: the at-end test looks past the trailing
    // blanks without taking them.
    EXPECT_EQ(scanner.scanLocation(), 7);
}

TEST(Scanner, ScanUpToString)
{
    struct Case {
        const char16_t* text;
        // May be null, for a scanner that is given no skip set.
        const CharacterSet* skip;
        const char16_t* stop;
        bool found;
        const char16_t* collected;
        qsizetype locationAfter;
    };
    // A stop text that never comes is no failure: the scan takes the rest. It fails only when
    // nothing lies before the stop. In the last case just the blank is skipped, so the line feed
    // is collected and the scan ends at 3.
    const Case cases[] = {
        {u"  ab <c", &CharacterSet::whitespaceAndNewline(), u"<", true, u"ab ", 5}, // trailing blank kept
        {u"abc", &CharacterSet::whitespaceAndNewline(), u">", true, u"abc", 3},   // runs to the end
        {u"  <c", &CharacterSet::whitespaceAndNewline(), u"<", false, nullptr, 0}, // nothing collected
        {u"   ", &CharacterSet::whitespaceAndNewline(), u"<", false, nullptr, 0}, // only skip characters
        {u"x-->", nullptr, u"-->", true, u"x", 1},
        {u"aXb", nullptr, u"x", true, u"a", 1},                                   // case-insensitive stop
        {u" \nab", &blanksOnly(), u"b", true, u"\na", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        Scanner scanner{QString::fromUtf16(c.text)};
        scanner.setCharactersToBeSkipped(c.skip);
        QString collected;
        EXPECT_EQ(scanner.scanUpToString(c.stop, &collected), c.found);
        if (c.found) {
            EXPECT_EQ(collected, QString::fromUtf16(c.collected));
        }
        EXPECT_EQ(scanner.scanLocation(), c.locationAfter) << "a failed scan leaves the position where it was";
    }
}

TEST(Scanner, CaseSensitiveMatching)
{
    Scanner scanner(QStringLiteral("aXbx"));
    scanner.setCaseSensitive(true);
    QStringView collected;
    EXPECT_FALSE(scanner.scanString(u"A"));
    // The capital X at 1 no longer stops the scan, so it runs on to the small x at 3.
    EXPECT_TRUE(scanner.scanUpToString(u"x", &collected));
    EXPECT_EQ(collected, u"aXb");
}

TEST(Scanner, CharacterSetScans)
{
    const CharacterSet digits = CharacterSet::fromCharacters(u"0123456789");
    Scanner scanner(QStringLiteral(" 12ab 3"));
    QString run;
    EXPECT_TRUE(scanner.scanCharactersFromSet(digits, &run));
    EXPECT_EQ(run, u"12");
    EXPECT_FALSE(scanner.scanCharactersFromSet(digits, &run));
    // The refused scan stays behind the 12, on the letter a.
    EXPECT_EQ(scanner.scanLocation(), 3);
    EXPECT_TRUE(scanner.scanUpToCharactersFromSet(digits, &run));
    EXPECT_EQ(run, u"ab ") << "collected text keeps its trailing blank";
    EXPECT_FALSE(scanner.scanUpToCharactersFromSet(digits, &run)) << "a digit stands right there";
}

TEST(Scanner, Numbers)
{
    struct HexCase {
        const char16_t* text;
        bool found;
        unsigned value;
        qsizetype locationAfter;
    };
    // The prefix 0x counts only with a digit after it. A number too large for 32 bits gives
    // UINT_MAX, yet all 15 digits are taken, so the next scan does not start in the middle of it.
    const HexCase hexCases[] = {
        {u"1F;", true, 0x1F, 2},
        {u" 0x1f", true, 0x1F, 5},
        {u"0X41", true, 0x41, 4},
        {u"0xg", true, 0, 1}, // "0x" without a digit reads the 0
        {u"zz", false, 0, 0},
        {u"", false, 0, 0},
        {u"123456789ABCDEF", true, UINT_MAX, 15},
    };
    for (const HexCase& c : hexCases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        Scanner scanner{QString::fromUtf16(c.text)};
        unsigned value = 0;
        EXPECT_EQ(scanner.scanHexInt(&value), c.found);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(scanner.scanLocation(), c.locationAfter);
    }

    struct IntCase {
        const char16_t* text;
        bool found;
        int value;
    };
    // A sign without digits is no number, and values out of range stop at the nearest limit.
    const IntCase intCases[] = {
        {u"  42abc", true, 42}, {u"-12", true, -12}, {u"+7", true, 7}, {u"abc", false, 0},
        {u"-", false, 0},       {u"99999999999", true, INT_MAX}, {u"-99999999999", true, INT_MIN},
    };
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        Scanner scanner{QString::fromUtf16(c.text)};
        int value = 0;
        EXPECT_EQ(scanner.scanInt(&value), c.found);
        EXPECT_EQ(value, c.value);
    }

    Scanner doubles(QStringLiteral("1.5e3 -0.25"));
    double d = 0;
    EXPECT_TRUE(doubles.scanDouble(&d));
    EXPECT_DOUBLE_EQ(d, 1500.0);
    EXPECT_TRUE(doubles.scanDouble(&d));
    EXPECT_DOUBLE_EQ(d, -0.25);
}

TEST(Scanner, ScansAViewWithoutCopyingIt)
{
    const QString whole = QStringLiteral("<tag name=\"x\">");
    // Cuts off the angle brackets at both ends. The view and the results point into whole, which
    // must outlive them.
    const QStringView inner = QStringView(whole).mid(1, whole.size() - 2);
    Scanner scanner(inner);
    QStringView name;
    ASSERT_TRUE(scanner.scanUpToString(u" ", &name));
    EXPECT_EQ(name, u"tag");
    EXPECT_EQ(name.data(), whole.constData() + 1) << "the result points into the caller's text";
    EXPECT_EQ(scanner.string(), u"tag name=\"x\"");
    // A position beyond the text is held at its end.
    scanner.setScanLocation(100);
    EXPECT_EQ(scanner.scanLocation(), inner.size());
}

TEST(Scanner, NullTextScansAsEmpty)
{
    // Braces, because with parentheses this line would declare a function.
    Scanner scanner{QString()};
    EXPECT_TRUE(scanner.isAtEnd());
    EXPECT_FALSE(scanner.string().isNull());
    EXPECT_EQ(scanner.peek(), 0);
}
