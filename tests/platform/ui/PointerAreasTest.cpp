/*
 * Sends pointer positions to a window with one flipped view and checks the three kinds of area a
 * view can register: cursor, tool tip and tracking. Positions are in the window's base
 * coordinates, with y growing upwards, while the areas are given in the view's own coordinates,
 * with y growing downwards. The window finds the area under the point and then sets the cursor,
 * asks the tip's owner or tells the tracking owner. Results are checked right after each input, so
 * the window has to handle it before the call returns.
 */
#include "platform/ui/ToolTipOwner.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// One request as the owner received it. The view is a plain pointer, kept for comparison with the
// fixture's view.
struct Asked {
    View* view;
    int tag;
    Point point;
    QVariant userData;
};

// Owns tool tips and answers with the user data's text.
class TipOwner : public ToolTipOwner {
public:
    std::vector<Asked> asked;
    QString viewStringForToolTip(View* view, int tag, const Point& point, const QVariant& userData) override
    {
        asked.push_back({view, tag, point, userData});
        return QStringLiteral("tip ") + userData.toString();
    }
};

// A flipped view with an I-beam over its left half and tracking of its right half.
class AreaView : public View {
public:
    using View::View;
    // Read in resetCursorRects, so a change shows once the window has been told to rebuild the
    // areas.
    bool leftIsText = true;
    std::vector<QString> tracking;

    bool isFlipped() const override { return true; }
    void resetCursorRects() override
    {
        const Rect b = bounds();
        // With the fixture's frame this is 50 points wide and covers base x from 100 to 150.
        addCursorRect(Rect(0, 0, b.width() / 2, b.height()), leftIsText ? Cursor::IBeamCursor() : Cursor::resizeUpDownCursor());
    }
    // The number and the user data go into one string, so a single list comparison checks order,
    // area and data together.
    void mouseEntered(const Event& e) override { tracking.push_back(QStringLiteral("entered %1 ").arg(e.trackingNumber()) + e.userData().toString()); }
    void mouseExited(const Event& e) override { tracking.push_back(QStringLiteral("exited %1 ").arg(e.trackingNumber()) + e.userData().toString()); }
};

struct PointerFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 300, 200));
    // Covers base x 100 to 200 and y 50 to 150, which the points in the tests rely on.
    std::shared_ptr<AreaView> view = std::make_shared<AreaView>(Rect(100, 50, 100, 100));

    void SetUp() override { window->contentView()->addSubview(view); }
    void moveTo(double x, double y)
    {
        window->enqueueInput(Event::mouseEvent(EventType::MouseMoved, Point(x, y), 0, 0, window->windowNumber(), 0));
    }
};

TEST_F(PointerFixture, CursorAreasSwitchTheShownCursor)
{
    struct Step {
        double x, y;
        Cursor expected;
    };
    // Areas are half open: x = 100 is inside the left half, x = 150 is already outside.
    const Step steps[] = {
        {10, 10, Cursor::arrowCursor()},     // outside the view
        {120, 100, Cursor::IBeamCursor()},   // its left half
        {180, 100, Cursor::arrowCursor()},   // its right half
        {100, 100, Cursor::IBeamCursor()},   // the left edge belongs to the area
        {150, 100, Cursor::arrowCursor()},   // the area's right edge does not
    };
    for (const Step& s : steps) {
        moveTo(s.x, s.y);
        // The cursor is kept in three places that must agree: the window, the current cursor and
        // the Qt widget that shows it.
        EXPECT_EQ(window->shownCursor().name(), s.expected.name()) << s.x << ", " << s.y;
        EXPECT_EQ(Cursor::currentCursor().name(), s.expected.name());
        EXPECT_EQ(window->host()->cursor().shape(), s.expected.toQt().shape());
    }
    moveTo(120, 100);
    view->leftIsText = false;
    // No pointer move follows, so the window has to look again at the last known position.
    window->invalidateCursorRectsForView(view.get());
    EXPECT_EQ(window->shownCursor().name(), Cursor::resizeUpDownCursor().name()) << "rebuilt areas apply at once";
    view->setHidden(true);
    // The point is still within the former I-beam area, so the arrow can come only from the view
    // being hidden.
    moveTo(121, 100);
    EXPECT_EQ(window->shownCursor().name(), Cursor::arrowCursor().name()) << "a hidden view has no cursor areas";
}

TEST_F(PointerFixture, ToolTipsAreAskedFromTheirOwner)
{
    TipOwner owner;
    // Flipped view: (0, 0, 50, 20) is its top strip, base y 130 to 150.
    const int top = view->addToolTipRect(Rect(0, 0, 50, 20), &owner, QStringLiteral("top"));
    // Overlaps the first area between x = 40 and 50, which the point at base x 145 uses: it lies
    // at x = 45 in the view.
    view->addToolTipRect(Rect(40, 0, 60, 100), &owner, QStringLiteral("later"));

    // Base (110, 145) becomes (10, 5) in the view: 110 - 100 across, and 150 - 145 down from its
    // top edge.
    EXPECT_EQ(window->toolTipAtPoint(Point(110, 145)), QStringLiteral("tip top"));
    ASSERT_EQ(owner.asked.size(), 1u);
    EXPECT_EQ(owner.asked[0].view, view.get());
    EXPECT_EQ(owner.asked[0].tag, top);
    EXPECT_EQ(owner.asked[0].point, Point(10, 5)) << "the point in the view's own coordinates";
    EXPECT_EQ(owner.asked[0].userData.toString(), QStringLiteral("top"));

    EXPECT_EQ(window->toolTipAtPoint(Point(145, 145)), QStringLiteral("tip later")) << "the later area lies on top";
    EXPECT_TRUE(window->toolTipAtPoint(Point(20, 20)).isNull());
    view->removeToolTip(top);
    // The point lies at x = 10 in the view, left of the remaining area, so no tip is left there.
    EXPECT_TRUE(window->toolTipAtPoint(Point(110, 145)).isNull());
    window->contentView()->setToolTip(QStringLiteral("whole window"));
    // A view's own tip answers where no tip area lies; the same point gave null before it was set.
    EXPECT_EQ(window->toolTipAtPoint(Point(20, 20)), QStringLiteral("whole window"));

    // The same through Qt's tool-tip event.
    QHelpEvent help(QEvent::ToolTip, QPoint(145, 200 - 145), window->host()->mapToGlobal(QPoint(145, 55)));
    // The event's y counts from the top of the 200 point high window, so 55 there is base y 145,
    // inside the later area.
    const size_t before = owner.asked.size();
    QCoreApplication::sendEvent(window->host(), &help);
    EXPECT_EQ(owner.asked.size(), before + 1);
}

TEST_F(PointerFixture, TrackingAreasTellTheirOwnerOnEnteringAndLeaving)
{
    const int tag = view->addTrackingRect(Rect(50, 0, 50, 100), view.get(), QStringLiteral("right"), false);
    // The tracked half begins at base x 150. The points go outside, in, on within it, out and in
    // again: the move from 160 to 170 stays inside and must add no message.
    for (auto [x, y] : {std::pair{120.0, 100.0}, {160.0, 100.0}, {170.0, 90.0}, {120.0, 100.0}, {180.0, 60.0}})
        moveTo(x, y);
    const std::vector<QString> expected = {
        QStringLiteral("entered %1 right").arg(tag), QStringLiteral("exited %1 right").arg(tag), QStringLiteral("entered %1 right").arg(tag),
    };
    EXPECT_EQ(view->tracking, expected);
    view->removeTrackingRect(tag);
    // The pointer was inside at the removal, so this move would have been an exit.
    moveTo(10, 10);
    EXPECT_EQ(view->tracking.size(), 3u) << "a removed area tells nothing";
}

} // namespace
