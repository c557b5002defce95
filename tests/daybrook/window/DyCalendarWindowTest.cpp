/*
 * Checks which style mask each window class ends up with and what a calendar window tells its
 * delegate as it closes. The style test sets one process-wide volatile default before each window
 * is built, and the fixture removes it after the test. The closing test uses two delegates, one
 * that also implements the owner interface and one that does not, to show which calls reach each
 * of them.
 */
#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/views/DyMetalicStylePanel.h"
#include "daybrook/views/DyMetalicStyleWindow.h"
#include "daybrook/window/DyCalendarWindow.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/WindowDelegate.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr unsigned kAsked = TitledWindowMask | ClosableWindowMask | ResizableWindowMask;

class WindowStyleTest : public ::testing::Test {
protected:
    // The defaults object is shared by the whole process, so a value left behind would carry the
    // textured style into later tests.
    void TearDown() override { UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("UseMetalicWindows")); }
    static void setMetal(bool flag) { UserDefaults::standard().setVolatileObject(flag, QStringLiteral("UseMetalicWindows")); }
};

// The calendar window and the general window take one bar without the
// setting and the textured background with it; a panel only ever gets the
// textured background.
TEST_F(WindowStyleTest, EachWindowClassTakesItsStyleFromTheSetting)
{
    struct Case {
        const char* kind;
        bool metal;
        unsigned added;
    } const cases[] = {
        {"calendar", false, UnifiedTitleAndToolbarWindowMask},
        {"calendar", true, TexturedBackgroundWindowMask},
        {"general", false, UnifiedTitleAndToolbarWindowMask},
        {"general", true, TexturedBackgroundWindowMask},
        {"panel", false, 0},
        {"panel", true, TexturedBackgroundWindowMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.metal ? " metal" : " plain"));
        setMetal(c.metal);
        const Rect rect(10, 10, 200, 120);
        std::shared_ptr<Window> window;
        unsigned asked = kAsked;
        // The kind is a plain C string, so one side becomes a std::string to compare text;
        // comparing two char pointers would compare addresses.
        if (c.kind == std::string("calendar")) {
            window = std::make_shared<DyCalendarWindow>(rect, asked);
        } else if (c.kind == std::string("general")) {
            window = std::make_shared<DyMetalicStyleWindow>(rect, asked);
        } else {
            asked = TitledWindowMask | ClosableWindowMask | UtilityWindowMask;
            window = std::make_shared<DyMetalicStylePanel>(rect, asked);
        }
        EXPECT_EQ(window->styleMask(), asked | c.added);
        // The & binds tighter than ?:, so the bar's bit is tested first and both sides come down
        // to 0 or 1. A calendar or general window without metal expects 1, the rest 0.
        EXPECT_EQ(window->styleMask() & UnifiedTitleAndToolbarWindowMask ? 1 : 0,
                  c.kind != std::string("panel") && !c.metal ? 1 : 0);
    }
    // The version rule of panels: the textured background from 663 on, never the bar.
    for (int version : {662, 663, 743, 744, 1000}) {
        // With 0 passed first, the result holds just what the rule adds: nothing at 662 even with
        // the flag, the textured bit at 663 with it.
        EXPECT_EQ(DyMetalicStylePanel::defaultStyleMask(0, version, false), 0u) << version;
        EXPECT_EQ(DyMetalicStylePanel::defaultStyleMask(0, version, true), version >= 663 ? unsigned(TexturedBackgroundWindowMask) : 0u)
            << version;
    }
}

// Records what a window tells it, in order.
class RecordingOwner : public WindowDelegate, public DyCalendarWindowOwner {
public:
    void willCloseWindow() override { heard.append(QStringLiteral("willCloseWindow")); }
    void windowWillClose(Window* window) override
    {
        // The visibility goes into the recorded text, so the expected list proves both the order
        // and that the window was still on screen.
        heard.append(window->isVisible() ? QStringLiteral("windowWillClose shown") : QStringLiteral("windowWillClose"));
    }
    QStringList heard;
};

class PlainDelegate : public WindowDelegate {
public:
    void windowWillClose(Window*) override { ++closes; }
    int closes = 0;
};

TEST_F(WindowStyleTest, ClosingACalendarWindowTellsItsOwnerFirst)
{
    auto window = std::make_shared<DyCalendarWindow>(Rect(10, 10, 200, 120));
    RecordingOwner owner;
    window->setDelegate(&owner);
    window->orderFront();
    window->close();
    EXPECT_EQ(owner.heard, QStringList({QStringLiteral("willCloseWindow"), QStringLiteral("windowWillClose shown")}));
    EXPECT_TRUE(window->isClosed());
    EXPECT_FALSE(window->isVisible());
    window->close();
    EXPECT_EQ(owner.heard.size(), 2) << "a closed window closes once";

    // A delegate that is no calendar window's owner: the window only closes.
    auto other = std::make_shared<DyCalendarWindow>(Rect(10, 10, 200, 120));
    PlainDelegate plain;
    other->setDelegate(&plain);
    other->performClose();
    EXPECT_EQ(plain.closes, 1);
    EXPECT_TRUE(other->isClosed());
}

} // namespace
