#pragma once

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/core/UserDefaults.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// Attributes holding only a font.
inline platform::TextAttributes fontAttributes(const platform::Font& font)
{
    platform::TextAttributes a;
    a.font = font;
    return a;
}

using Runs = std::vector<std::pair<QString, platform::TextAttributes>>;

// Styled text of the runs in order.
inline platform::AttributedString styled(const Runs& runs)
{
    platform::MutableAttributedString s;
    for (const auto& [text, attributes] : runs)
        s.append(text, attributes);
    return s;
}

// Clears the font settings and the default-attributes cache around each test.
class RichTextFixture : public ::testing::Test {
protected:
    using Settings = std::vector<std::pair<const char*, QVariant>>;

    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }

    // The default font is "DejaVu Sans" at 12 points.
    void useDejaVuSans() { apply({{"DefaultFontName", "DejaVu Sans"}}); }

    static void apply(const Settings& settings)
    {
        for (const auto& [key, value] : settings)
            platform::UserDefaults::standard().setObject(value, QString::fromLatin1(key));
    }

    static void clearSettings()
    {
        for (const char* key : {"DefaultFontName", "DefaultFontSize", "CurrentFontSize", "BigFontSize", "SmallFontSize"})
            platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
        DyXMLUserDefaultAttributes::resetDefaultUserAttributes();
    }
};
