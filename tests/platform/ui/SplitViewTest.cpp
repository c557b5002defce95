#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/SplitView.h"
#include "platform/ui/Window.h"

#include "tests/platform/ui/UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A delegate that records what it was told and limits the dividers as asked.
struct Limits : SplitViewDelegate {
    double minInset = 0;  // added to the least divider position
    double maxInset = 0;  // taken from the greatest
    int resized = 0;
    bool laysOut = false;
    std::vector<Size> oldSizes;
    bool splitViewResizeSubviewsWithOldSize(SplitView& view, const Size& oldSize) override
    {
        oldSizes.push_back(oldSize);
        if (laysOut)  // everything into the first pane
            view.subviews().front()->setFrame(view.bounds());
        return laysOut;
    }
    double splitViewConstrainMinCoordinate(SplitView&, double proposed, int) override { return proposed + minInset; }
    double splitViewConstrainMaxCoordinate(SplitView&, double proposed, int) override { return proposed - maxInset; }
    void splitViewDidResizeSubviews(SplitView&) override { ++resized; }
};

// A split view of 409 x 209 filling a window, with panes whose extents
// along the axis are given (the other extent is what the layout must set).
struct SplitViewFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 409, 209));
    std::shared_ptr<SplitView> split = std::make_shared<SplitView>(Rect(0, 0, 409, 209));

    void SetUp() override { window->setContentView(split); }

    void addPanes(bool vertical, const std::vector<double>& extents)
    {
        split->setVertical(vertical);
        for (double e : extents)
            split->addSubview(std::make_shared<View>(vertical ? Rect(0, 0, e, 5) : Rect(0, 0, 5, e)));
    }
    Rect pane(size_t i) const { return split->subviews()[i]->frame(); }
    // A point of the window over the middle of a divider.
    Point overDivider(int index) const
    {
        const Rect d = split->dividerRect(index);
        return split->convertPointToView(Point(d.midX(), d.midY()), nullptr);
    }
};

TEST_F(SplitViewFixture, PanesFillTheViewInProportionBeforeTheyAreDrawnAndAfterEveryResize)
{
    struct Case {
        bool vertical;
        std::vector<double> extents;
        Size size;  // the split view's size when laid out
        std::vector<Rect> frames;
    };
    const std::vector<Case> cases = {
        // Side by side, extents that already fit: kept, across the full height.
        {true, {100, 300}, {409, 209}, {Rect(0, 0, 100, 209), Rect(109, 0, 300, 209)}},
        // Stacked from the top (flipped), the space beyond the dividers shared 1 : 3.
        {false, {50, 150}, {409, 209}, {Rect(0, 0, 409, 50), Rect(0, 59, 409, 150)}},
        // A wider view: every pane grows in proportion.
        {true, {100, 300}, {809, 100}, {Rect(0, 0, 200, 100), Rect(209, 0, 600, 100)}},
        // Panes without extent share equally.
        {true, {0, 0, 0}, {318, 10}, {Rect(0, 0, 100, 10), Rect(109, 0, 100, 10), Rect(218, 0, 100, 10)}},
        // Too small for the dividers: no pane gets a negative size.
        {true, {10, 10}, {4, 10}, {Rect(0, 0, 0, 10), Rect(9, 0, 0, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << ", " << c.extents.size() << " panes in "
                                        << toString(c.size).toStdString());
        split = std::make_shared<SplitView>(Rect(0, 0, 409, 209));
        window->setContentView(split);
        addPanes(c.vertical, c.extents);
        if (c.size == split->frame().size)
            split->renderToImage();
        else
            split->setFrameSize(c.size);
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(pane(i), c.frames[i]) << "pane " << i;
    }
}

TEST_F(SplitViewFixture, ARemovedPaneLeavesItsSpaceToTheOthers)
{
    split->setFrameSize(Size(518, 209));
    addPanes(true, {100, 100, 300});
    split->adjustSubviews();
    split->subviews()[1]->removeFromSuperview();
    split->renderToImage();
    EXPECT_EQ(pane(0), Rect(0, 0, 127.25, 209));  // 509 shared 100 : 300
    EXPECT_EQ(pane(1), Rect(136.25, 0, 381.75, 209));
}

TEST_F(SplitViewFixture, DraggingADividerSharesTheSpaceOfItsTwoPanesWithinTheLimits)
{
    struct Case {
        const char* what;
        bool vertical;
        double minInset, maxInset;
        std::vector<double> moves;  // offsets of the pointer from where it grabbed the divider
        std::vector<double> extents;  // of the three panes afterwards, along the axis
    };
    const std::vector<Case> cases = {
        {"side by side, right", true, 0, 0, {10, 30}, {150, 70, 171}},
        {"stacked, down then up", false, 0, 0, {20, -15}, {40, 76, 75}},
        {"past the next pane's end", true, 0, 0, {500}, {220, 0, 171}},
        {"past the previous pane's start", true, 0, 0, {-500}, {0, 220, 171}},
        {"the delegate's greatest", true, 0, 50, {500}, {170, 50, 171}},
        {"the delegate's least", false, 30, 0, {-500}, {30, 86, 75}},
        {"limits that leave no room keep it in place", true, 300, 300, {40}, {120, 100, 171}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        split = std::make_shared<SplitView>(Rect(0, 0, 409, 209));
        window->setContentView(split);
        Limits limits;
        limits.minInset = c.minInset;
        limits.maxInset = c.maxInset;
        split->setDelegate(&limits);
        // Vertical: 120 + 100 + 171 and two dividers of 9 = 409; stacked: 55 + 61 + 75 + 18 = 209.
        addPanes(c.vertical, c.vertical ? std::vector<double>{120, 100, 171} : std::vector<double>{55, 61, 75});
        split->adjustSubviews();
        const Point from = overDivider(0);
        std::vector<Point> to;
        for (double m : c.moves)  // window coordinates grow upwards, the stacked panes downwards
            to.push_back(c.vertical ? Point(from.x + m, from.y) : Point(from.x, from.y - m));
        uitest::drag(*window, from, to);
        double offset = 0;
        for (size_t i = 0; i < c.extents.size(); ++i) {
            const Rect r = pane(i);
            EXPECT_DOUBLE_EQ(c.vertical ? r.minX() : r.minY(), offset) << "pane " << i;
            EXPECT_DOUBLE_EQ(c.vertical ? r.width() : r.height(), c.extents[i]) << "pane " << i;
            EXPECT_DOUBLE_EQ(c.vertical ? r.height() : r.width(), c.vertical ? 209 : 409) << "pane " << i;
            offset += c.extents[i] + split->dividerThickness();
        }
        EXPECT_GT(limits.resized, 0) << "told of the move";
        split->setDelegate(nullptr);
    }
}

TEST_F(SplitViewFixture, TheSecondDividerMovesOnlyItsOwnPanesAndAClickBesideItMovesNothing)
{
    addPanes(true, {120, 100, 171});
    split->adjustSubviews();
    uitest::drag(*window, overDivider(1), {Point(overDivider(1).x - 40, 50)});
    EXPECT_EQ(pane(0), Rect(0, 0, 120, 209));
    EXPECT_EQ(pane(1), Rect(129, 0, 60, 209));
    EXPECT_EQ(pane(2), Rect(198, 0, 211, 209));
    uitest::drag(*window, split->convertPointToView(Point(60, 100), nullptr), {Point(300, 100)});
    EXPECT_EQ(pane(0), Rect(0, 0, 120, 209));
}

TEST_F(SplitViewFixture, ADelegateThatLaysOutThePanesReplacesTheProportionalLayout)
{
    Limits limits;
    split->setDelegate(&limits);
    addPanes(true, {100, 300});
    split->adjustSubviews();
    limits.laysOut = true;
    split->setFrameSize(Size(500, 100));
    EXPECT_EQ(pane(0), Rect(0, 0, 500, 100));
    EXPECT_EQ(pane(1), Rect(109, 0, 300, 209)) << "left as it was";
    ASSERT_FALSE(limits.oldSizes.empty());
    EXPECT_EQ(limits.oldSizes.back(), Size(409, 209));
    // Declining hands the layout back.
    limits.laysOut = false;
    split->setFrameSize(Size(409, 209));
    EXPECT_DOUBLE_EQ(pane(1).width(), 400 * 300.0 / 800);
    split->setDelegate(nullptr);
}

// A hairline divider drawn only along its left edge, stopping short of the bottom.
struct HairlineSplitView : SplitView {
    using SplitView::SplitView;
    double dividerThickness() const override { return 2; }
    void drawDividerInRect(const Rect& r) override
    {
        Color::redColor().set();
        BezierPath::fillRect(Rect(r.minX(), r.minY(), 1, r.height() - 20));
    }
};

TEST_F(SplitViewFixture, AnOverriddenDividerSetsTheLayoutAndTheDrawing)
{
    auto small = std::make_shared<Window>(Rect(100, 100, 202, 100));
    auto hairline = std::make_shared<HairlineSplitView>(Rect(0, 0, 202, 100));
    hairline->setVertical(true);
    hairline->addSubview(std::make_shared<View>(Rect(0, 0, 100, 5)));
    hairline->addSubview(std::make_shared<View>(Rect(0, 0, 100, 5)));
    small->setContentView(hairline);
    const QImage image = hairline->renderToImage(hairline->bounds(), 1, Color::whiteColor());
    EXPECT_EQ(hairline->subviews()[1]->frame(), Rect(102, 0, 100, 100));
    EXPECT_TRUE(uitest::pixelIs(image, 100, 10, Color::redColor()));
    EXPECT_TRUE(uitest::pixelIs(image, 101, 10, Color::whiteColor()));
    EXPECT_TRUE(uitest::pixelIs(image, 100, 90, Color::whiteColor())) << "stops 20 points before the end";

    // The standard divider fills its whole rectangle.
    window->setContentView(split);
    addPanes(true, {100, 300});
    const QImage plain = split->renderToImage(split->bounds(), 1, Color::whiteColor());
    EXPECT_TRUE(uitest::pixelIs(plain, 104, 200, Color::lightGrayColor()));
    EXPECT_TRUE(uitest::pixelIs(plain, 110, 200, Color::whiteColor()));
}

} // namespace
