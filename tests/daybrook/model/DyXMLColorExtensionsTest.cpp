#include "daybrook/model/DyXMLColorExtensions.h"

#include <gtest/gtest.h>

using namespace DyXMLColorExtensions;
using platform::RGBColor;

namespace platform {
inline void PrintTo(const RGBColor& c, std::ostream* os)
{
    *os << "rgba(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", " << int(c.alpha) << ")";
}
} // namespace platform

TEST(DyXMLColorExtensions, ReadsSevenCharacterTexts)
{
    struct Case {
        const char* text;
        std::optional<RGBColor> color;
    };
    const Case cases[] = {
        {"#ff8000", RGBColor{255, 128, 0, 255}},
        {"#FF8000", RGBColor{255, 128, 0, 255}},
        {"x00ff00", RGBColor{0, 255, 0, 255}},   // the first character is not examined
        {"#zz8000", RGBColor{0, 128, 0, 255}},   // a pair without a digit counts 0
        {"#f z0a0", RGBColor{15, 0, 160, 255}},  // a pair is read as far as its digits go
        {"# f0000", RGBColor{15, 0, 0, 255}},    // leading blanks skipped
        {"ff8000", std::nullopt},
        {"#ff80001", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorFromXMLAttributeString(QString::fromLatin1(c.text)), c.color) << c.text;
}

TEST(DyXMLColorExtensions, WritesLowerCaseTruncatedComponents)
{
    EXPECT_EQ(xmlAttributeString(*colorFromXMLAttributeString(QStringLiteral("#FF8000"))), QStringLiteral("#ff8000"));
    EXPECT_EQ(xmlAttributeStringWithComponents(1.0, 128 / 255.0, 0.0), QStringLiteral("#ff8000"));
    // Truncation, not rounding.
    EXPECT_EQ(xmlAttributeStringWithComponents(0.5, 0.999, 1.0), QStringLiteral("#7ffeff"));
    EXPECT_EQ(xmlAttributeStringWithComponents(-0.5, 2.0, std::nan("")), QStringLiteral("#00ff00"));
}

TEST(DyXMLColorExtensions, EveryComponentValueRoundTrips)
{
    for (int value = 0; value <= 255; ++value) {
        const QString text = QString::asprintf("#%02x%02x%02x", value, 255 - value, value / 2);
        const auto color = colorFromXMLAttributeString(text.toUpper());
        ASSERT_TRUE(color) << text.toStdString();
        EXPECT_EQ(xmlAttributeString(*color), text);
        // Through components of 0 to 1, as a colour chosen in the colour panel carries them.
        EXPECT_EQ(xmlAttributeStringWithComponents(color->red * (1.0 / 255.0), color->green * (1.0 / 255.0),
                                                   color->blue * (1.0 / 255.0)),
                  text);
    }
}
