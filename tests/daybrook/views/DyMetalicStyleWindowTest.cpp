/*
 * Checks how a style mask is chosen from a version number and a metal setting, how a window gains
 * and loses the right to become main, and how the textured bit changes the painted background. The
 * mask rule is tried first with both inputs passed in, then with the setting read from stored
 * defaults. The last test renders two platform windows that differ in one mask bit and compares
 * their pixels.
 */
#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/views/DyMetalicStyleWindow.h"
#include "platform/core/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr unsigned kAsked = TitledWindowMask | ClosableWindowMask;

TEST(DyMetalicStyleWindow, TheSettingAndThePlatformVersionChooseTheStyle)
{
    // The rows sit on both sides of two limits. With metal on, 663 adds the textured bit and 662
    // adds nothing; with metal off, 744 adds the unified bit and 743 adds nothing. At 744 with
    // metal on only the textured bit is added, so the two are not combined.
    struct Case {
        int version;
        bool metal;
        unsigned expected;
    } const cases[] = {
        {744, false, kAsked | UnifiedTitleAndToolbarWindowMask},
        {744, true, kAsked | TexturedBackgroundWindowMask},
        {743, false, kAsked},
        {743, true, kAsked | TexturedBackgroundWindowMask},
        {663, true, kAsked | TexturedBackgroundWindowMask},
        {662, true, kAsked},
        {662, false, kAsked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DyMetalicStyleWindow::defaultStyleMask(kAsked, c.version, c.metal), c.expected) << c.version << " " << c.metal;

    // A fresh folder holds no stored value, so the first lookup meets a missing key and must match
    // the 744 row with metal off.
    QTemporaryDir folder;
    UserDefaults defaults(QStringLiteral("com.norwent.daybrook"), folder.path());
    EXPECT_EQ(DyMetalicStyleWindow::defaultStyleMask(kAsked, defaults), kAsked | UnifiedTitleAndToolbarWindowMask) << "missing: off";
    defaults.setObject(true, QStringLiteral("UseMetalicWindows"));
    EXPECT_EQ(DyMetalicStyleWindow::defaultStyleMask(kAsked, defaults), kAsked | TexturedBackgroundWindowMask);
}

TEST(DyMetalicStyleWindow, AWindowWithAContentRectBecomesMainOnlyOnceAllowed)
{
    DyMetalicStyleWindow plain;
    EXPECT_TRUE(plain.canBecomeMainWindow());
    DyMetalicStyleWindow window(Rect(10, 10, 200, 100), kAsked);
    EXPECT_TRUE(window.canBecomeKeyWindow());
    EXPECT_FALSE(window.canBecomeMainWindow());
    window.setCanBecomeMain(true);
    EXPECT_TRUE(window.canBecomeMainWindow());
    window.setCanBecomeMain(false);
    EXPECT_FALSE(window.canBecomeMain());
}

// The textured background shades from light at the top to darker at the
// bottom; a plain window is one colour.
TEST(DyMetalicStyleWindow, ATexturedWindowShadesItsBackground)
{
    Window textured(Rect(0, 0, 120, 100), kAsked | TexturedBackgroundWindowMask);
    Window plain(Rect(0, 0, 120, 100), kAsked);
    for (Window* window : {&textured, &plain})
        window->setBackgroundColor(Color(0.6, 0.6, 0.6));
    const QImage shaded = textured.pixelsInRect(Rect(0, 0, 120, 100));
    uitest::savePNG(shaded, QStringLiteral("textured-window"));
    const QImage flat = plain.pixelsInRect(Rect(0, 0, 120, 100));
    // Both samples lie two rows inside an edge. The flat colour 0.6 is about 153 of 255, so the
    // top must be lighter than that and the bottom darker.
    const int top = qGray(shaded.pixel(60, 2)), bottom = qGray(shaded.pixel(60, shaded.height() - 3));
    EXPECT_GT(top, qGray(flat.pixel(60, 50)));
    EXPECT_LT(bottom, qGray(flat.pixel(60, 50)));
    EXPECT_GT(top - bottom, 30);
    EXPECT_TRUE(uitest::pixelIs(flat, 60, 2, Color(0.6, 0.6, 0.6)));
    EXPECT_TRUE(uitest::pixelIs(flat, 60, flat.height() - 3, Color(0.6, 0.6, 0.6)));
}

} // namespace
