/*
 * Checks the arithmetic of a view tree (conversions, visible rects, hit tests, autoresizing) and
 * what views hear or announce when they are resized or moved. Tests that use Tree build a fresh
 * one, so a frame changed or a view hidden in one does not reach the next. Expected values are
 * worked out by hand from the frames, with y growing upwards except inside flipped views. The hook
 * tests have their views write into a log owned by the test and compare its whole content, so
 * missing, doubled or misplaced calls show up.
 */
#include "platform/ui/ClipView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace platform;
using uitest::FlippedView;

namespace {

// A root (unflipped, like a window's content) holding:
//   a: unflipped, frame (50, 40, 200, 100), holding b: flipped, frame (10, 10, 100, 60);
//   clip: a clip view at (250, 20, 100, 100) over a flipped document d of 100 × 400, scrolled to y 150;
//   e: unflipped, frame (20, 200, 100, 50) with bounds (0, 0, 50, 25) (drawn twice as large).
struct Tree {
    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 400, 300));
    std::shared_ptr<View> a = std::make_shared<View>(Rect(50, 40, 200, 100));
    std::shared_ptr<View> b = std::make_shared<FlippedView>(Rect(10, 10, 100, 60));
    std::shared_ptr<ClipView> clip = std::make_shared<ClipView>(Rect(250, 20, 100, 100));
    std::shared_ptr<View> d = std::make_shared<FlippedView>(Rect(0, 0, 100, 400));
    std::shared_ptr<View> e = std::make_shared<View>(Rect(20, 200, 100, 50));

    Tree()
    {
        root->addSubview(a);
        a->addSubview(b);
        root->addSubview(clip);
        clip->setDocumentView(d);
        // Makes (0, 150) the origin of the clip view's bounds. The document must be set first;
        // with 400 - 100 = 300 points to scroll, 150 is well inside the range.
        clip->scrollToPoint(Point(0, 150));
        root->addSubview(e);
        e->setBoundsSize(Size(50, 25));
    }
};

// A flipped view's y counts down from the top of its frame, so b's (5, 5) is a's (10 + 5, 10 + 60
// - 5) = (15, 65), and the root's (65, 105) once a's origin (50, 40) is added. A null view stands
// for base coordinates, which agree with the root's here, without a window.
TEST(ViewGeometry, PointConversionsBetweenFlippedAndUnflippedViews)
{
    Tree t;
    struct Case {
        const char* what;
        const View* from;
        const View* to;
        Point point;
        Point expected;
    };
    // The clip view is flipped as its document is: its bounds origin (0, 150) is its top left
    // corner, at root (250, 20 + 100). The document's (10, 160) is 10 below that, at root y 110.
    // From b to d, (5, 5) is first root (65, 105), then x 65 - 250 = -185 and y 150 + (120 - 105)
    // = 165: a point outside the target view is converted, not clamped.
    const Case cases[] = {
        {"unflipped child to root", t.a.get(), t.root.get(), Point(10, 20), Point(60, 60)},
        {"flipped child to its unflipped parent", t.b.get(), t.a.get(), Point(5, 5), Point(15, 65)},
        {"flipped grandchild to root", t.b.get(), t.root.get(), Point(5, 5), Point(65, 105)},
        {"flipped grandchild to base coordinates", t.b.get(), nullptr, Point(5, 5), Point(65, 105)},
        {"root to flipped grandchild", t.root.get(), t.b.get(), Point(65, 105), Point(5, 5)},
        {"top of a flipped view is its frame's max y", t.b.get(), t.a.get(), Point(0, 0), Point(10, 70)},
        {"scrolled clip view's origin to root", t.clip.get(), t.root.get(), Point(0, 150), Point(250, 120)},
        {"scrolled document to root", t.d.get(), t.root.get(), Point(10, 160), Point(260, 110)},
        {"between two flipped views across a scroll", t.b.get(), t.d.get(), Point(5, 5), Point(-185, 165)},
        {"scaled bounds", t.e.get(), t.root.get(), Point(10, 10), Point(40, 220)},
        {"into scaled bounds", t.root.get(), t.e.get(), Point(40, 220), Point(10, 10)},
    };
    for (const Case& c : cases) {
        // There is no view to call for a null target, so that case asks the source view instead.
        // The other cases go through both methods, which have to agree.
        const Point via = c.to ? c.to->convertPointFromView(c.point, c.from) : c.from->convertPointToView(c.point, nullptr);
        EXPECT_EQ(via, c.expected) << c.what;
        EXPECT_EQ(c.from->convertPointToView(c.point, c.to), c.expected) << c.what << " (to)";
    }
}

// A flip turns a rect's far edge into its origin: for b's (1.5, 2.25, 4, 3) the new y is 70 -
// (2.25 + 3) = 64.75, with 70 the top of b's frame in a. Width and height change by scale only: e
// shows bounds of 50 × 25 in a frame of 100 × 50, which doubles them.
TEST(ViewGeometry, RectAndSizeConversions)
{
    Tree t;
    struct Case {
        const char* what;
        const View* from;
        const View* to;
        Rect rect;
        Rect expected;
    };
    const Case cases[] = {
        {"flipped rect to root keeps its area and moves its origin to the bottom", t.b.get(), t.root.get(), Rect(0, 0, 10, 10),
         Rect(60, 100, 10, 10)},
        {"fractional rect through a flip", t.b.get(), t.a.get(), Rect(1.5, 2.25, 4, 3), Rect(11.5, 64.75, 4, 3)},
        {"scrolled document rect to root", t.d.get(), t.root.get(), Rect(0, 150, 100, 20), Rect(250, 100, 100, 20)},
        {"scaled rect grows", t.e.get(), t.root.get(), Rect(0, 0, 5, 5), Rect(20, 200, 10, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.from->convertRectToView(c.rect, c.to), c.expected) << c.what;
        // The way back catches a flip or a scale applied in one direction only.
        EXPECT_EQ(c.from->convertRectFromView(c.expected, c.to), c.rect) << c.what << " (back)";
    }
    EXPECT_EQ(t.b->convertSizeToView(Size(1, 1), nullptr), Size(1, 1)) << "flipping does not make sizes negative";
    EXPECT_EQ(t.e->convertSizeToView(Size(1, 1), nullptr), Size(2, 2));
}

TEST(ViewGeometry, VisibleRectAndHitTestingRespectClipping)
{
    Tree t;
    // A visible rect is in the view's own coordinates, so the scrolled document's starts at y 150
    // and not at 0.
    EXPECT_EQ(t.d->visibleRect(), Rect(0, 150, 100, 100));
    EXPECT_EQ(t.clip->documentVisibleRect(), Rect(0, 150, 100, 100));
    EXPECT_EQ(t.b->visibleRect(), Rect(0, 0, 100, 60));
    // b now spans x 150 to 250 in a, so 50 points are left. It stays there for the clicks below:
    // in the root it covers x 200 to 300 and y 50 to 110, of which a shows x up to 250.
    t.b->setFrameOrigin(Point(150, 10));  // half outside a (200 wide)
    EXPECT_EQ(t.b->visibleRect(), Rect(0, 0, 50, 60));
    // b itself is not hidden, but nothing of it shows through a hidden superview.
    t.a->setHidden(true);
    EXPECT_TRUE(t.b->visibleRect().isEmpty());
    t.a->setHidden(false);

    // Clicks: the document where it shows, nothing where it is scrolled away.
    EXPECT_EQ(t.root->hitTest(Point(260, 110)), t.d.get());
    EXPECT_EQ(t.root->hitTest(Point(260, 125)), t.root.get()) << "above the clip view";
    // Root (210, 70) is a's (160, 30), inside b. hitTest takes its point in the coordinates of the
    // receiver's superview, so the call on a below passes root coordinates too; (210, 110) would
    // lie outside a's own 200 × 100.
    EXPECT_EQ(t.root->hitTest(Point(210, 70)), t.b.get());
    // The flipped child's top edge (its min y) belongs to it; in the unflipped root the clip view's top edge too.
    EXPECT_EQ(t.a->hitTest(Point(210, 110)), t.b.get()) << "a's coordinates: b's top edge at y 70 + 40";
    // In an unflipped superview a frame owns its top edge but not its bottom one, so a point on
    // the line between two stacked views belongs to just one of them.
    EXPECT_EQ(t.root->hitTest(Point(250, 120)), t.d.get());
    EXPECT_EQ(t.root->hitTest(Point(250, 20)), t.root.get()) << "the bottom edge of an unflipped frame is outside";
}

// The change is split equally among the flexible parts, not in proportion to their sizes: 60 more
// points of width give 30 each to the child's width and its right margin, though these were 100
// and 80. With three flexible parts each gets 20, hence x 40 and width 120. Likewise 30 more
// points of height, shared by the lower margin and the height, add 15 to both.
TEST(ViewGeometry, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // Superview 200 × 100 grows to 260 × 130; the child starts at (20, 10, 100, 50).
    const Case cases[] = {
        {ViewNotSizable, Rect(20, 10, 100, 50)},
        {ViewWidthSizable, Rect(20, 10, 160, 50)},
        {ViewMinXMargin, Rect(80, 10, 100, 50)},
        {ViewWidthSizable | ViewMaxXMargin, Rect(20, 10, 130, 50)},
        {ViewMinXMargin | ViewWidthSizable | ViewMaxXMargin, Rect(40, 10, 120, 50)},
        {ViewHeightSizable | ViewMinYMargin, Rect(20, 25, 100, 65)},
        {ViewWidthSizable | ViewHeightSizable, Rect(20, 10, 160, 80)},
    };
    for (const Case& c : cases) {
        auto parent = std::make_shared<View>(Rect(0, 0, 200, 100));
        auto child = std::make_shared<View>(Rect(20, 10, 100, 50));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrameSize(Size(260, 130));
        EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
    }
    auto parent = std::make_shared<View>(Rect(0, 0, 200, 100));
    auto child = std::make_shared<View>(Rect(20, 10, 100, 50));
    child->setAutoresizingMask(ViewWidthSizable);
    parent->setAutoresizesSubviews(false);
    parent->addSubview(child);
    // Autoresizing would have given the child the whole 100 points, a width of 200.
    parent->setFrameSize(Size(300, 100));
    EXPECT_EQ(child->frame().width(), 100) << "a parent that does not autoresize leaves its subviews";
}

// The second call with true changes nothing and must not be announced again. Nested views hear of
// the resize too, hence two of each entry for the two views.
TEST(ViewGeometry, LiveResizeIsToldToEveryView)
{
    struct Resizing : View {
        std::vector<QString>* log;
        Resizing(const Rect& r, std::vector<QString>* l) : View(r), log(l) {}
        void viewWillStartLiveResize() override { log->push_back(QStringLiteral("start")); }
        // Records the state seen from inside the hook: when a view hears of the end,
        // inLiveResize() is already false.
        void viewDidEndLiveResize() override { log->push_back(QStringLiteral("end ") + (inLiveResize() ? "during" : "after")); }
    };
    std::vector<QString> log;
    Window window(Rect(0, 0, 100, 100));
    auto outer = std::make_shared<Resizing>(Rect(0, 0, 50, 50), &log);
    outer->addSubview(std::make_shared<Resizing>(Rect(0, 0, 10, 10), &log));
    window.contentView()->addSubview(outer);
    window.setInLiveResize(true);
    window.setInLiveResize(true);
    window.setInLiveResize(false);
    EXPECT_EQ(log, (std::vector<QString>{"start", "start", "end after", "end after"}));
}

// A view that already has a superview is taken out of it first, so moving x to another parent runs
// both hooks twice: once for leaving, with a null superview, and once for arriving.
TEST(ViewGeometry, TreeMovesCallTheHooksAndKeepOrder)
{
    struct HookView : View {
        std::vector<QString>* log;
        QString name;
        HookView(QString n, std::vector<QString>* l) : log(l), name(std::move(n)) {}
        void viewWillMoveToSuperview(View* s) override { log->push_back(name + (s ? " will move to a superview" : " will leave")); }
        void viewDidMoveToSuperview() override { log->push_back(name + " did move"); }
    };
    std::vector<QString> log;
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto other = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto x = std::make_shared<HookView>(QStringLiteral("x"), &log);
    auto y = std::make_shared<HookView>(QStringLiteral("y"), &log);
    parent->addSubview(x);
    // Below x means before it in the list, so y gets index 0 although it was added later.
    parent->addSubview(y, WindowOrderingMode::Below, x.get());
    ASSERT_EQ(parent->subviews().size(), 2u);
    EXPECT_EQ(parent->subviews()[0], y);
    other->addSubview(x);
    EXPECT_EQ(x->superview(), other.get());
    EXPECT_EQ(parent->subviews().size(), 1u);
    const std::vector<QString> expected = {
        "x will move to a superview", "x did move", "y will move to a superview", "y did move",
        "x will leave", "x did move", "x will move to a superview", "x did move",
    };
    // Compared before y is removed, since its hooks would add to the log.
    EXPECT_EQ(log, expected);
    y->removeFromSuperview();
    EXPECT_EQ(y->superview(), nullptr);
    EXPECT_TRUE(parent->subviews().empty());
}

} // namespace

// Changes made while a switch is off are dropped, not kept for later: the bounds origin (10, 0) is
// not announced when posting is turned on again, only the next change to (20, 0) is.
TEST(ViewGeometry, FrameAndBoundsChangesAreAnnouncedUnlessTurnedOff)
{
    auto view = std::make_shared<View>(Rect(0, 0, 100, 50));
    // Serves as the observer's identity for adding and removing; the number is not used.
    auto observer = std::make_shared<int>(0);
    QStringList seen;
    // No name is asked for, so frame and bounds notifications both arrive, but only those of this
    // view.
    platform::NotificationCenter::defaultCenter().addObserver(
        observer, QString(), QVariant::fromValue(platform::ObjectRef(view)),
        [&](const platform::Notification& n) { seen.append(n.name); });

    view->setFrameSize(Size(120, 50)); // views announce changes unless told not to
    view->setPostsFrameChangedNotifications(false);
    view->setPostsBoundsChangedNotifications(false);
    view->setFrameOrigin(Point(5, 5));
    view->setBoundsOrigin(Point(10, 0));
    view->setPostsBoundsChangedNotifications(true);
    view->setBoundsOrigin(Point(20, 0));
    EXPECT_EQ(seen, QStringList({View::FrameDidChangeNotification, View::BoundsDidChangeNotification}));
    // The block writes to seen through a reference and the default center outlives the test, so it
    // is unregistered while seen still exists.
    platform::NotificationCenter::defaultCenter().removeObserver(observer.get());
}
