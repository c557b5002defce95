/*
 * Tests two unrelated things: where beeps go, and which drag types a view remembers. Each beep
 * runs the one installed sink; a capture takes that place while it lives and counts, and its end
 * puts the sink before it back. The second test uses this to hear a command and a key press that
 * find no taker.
 */
#include "platform/ui/Beep.h"
#include "platform/ui/PasteboardTypes.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Beep, CapturesCountAndRestoreTheSinkBefore)
{
    int outer = 0;
    // The installed sink outlives this test and this one refers to a local, so the old one is kept
    // and put back at the end.
    const BeepSink previous = setBeepSink([&outer] { ++outer; });
    {
        BeepCapture capture;
        beep();
        beep();
        EXPECT_EQ(capture.count(), 2);
        capture.reset();
        beep();
        EXPECT_EQ(capture.count(), 1);
        EXPECT_EQ(outer, 0) << "a capture takes every beep while it lives";
    }
    beep();
    EXPECT_EQ(outer, 1) << "the sink before the capture is back";
    setBeepSink(previous);
}

TEST(Beep, KeysAndCommandsNobodyTakesBeepThroughTheSink)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 200, 100));
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    window->contentView()->addSubview(view);
    BeepCapture capture;
    view->doCommandBySelector(QStringLiteral("noSuchCommand:"));
    EXPECT_EQ(capture.count(), 1);
    // Posting only queues the key; the beep comes once the queue is dispatched.
    window->postEvent(Event::keyEvent(EventType::KeyDown, Point(), 0, 0, window->windowNumber(), QStringLiteral("x"),
                                      QStringLiteral("x"), false, 0));
    window->dispatchQueuedEvents();
    EXPECT_EQ(capture.count(), 2);
    view->noResponderFor(QStringLiteral("mouseDown:"));
    EXPECT_EQ(capture.count(), 2) << "other events end silently";
}

TEST(DraggedTypes, AViewKeepsTheTypesItRegisteredInOrderOnce)
{
    View view(Rect(0, 0, 10, 10));
    EXPECT_TRUE(view.registeredDraggedTypes().isEmpty());
    view.registerForDraggedTypes({StringPboardType, FilenamesPboardType});
    // StringPboardType keeps its first place and URLPboardType is appended: three types, not four.
    view.registerForDraggedTypes({URLPboardType, StringPboardType});
    EXPECT_EQ(view.registeredDraggedTypes(), (QStringList{StringPboardType, FilenamesPboardType, URLPboardType}));
    view.unregisterDraggedTypes();
    EXPECT_TRUE(view.registeredDraggedTypes().isEmpty());
}

} // namespace
