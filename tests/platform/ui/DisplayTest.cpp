#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/ui/FocusLock.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;
using uitest::RecordingView;

namespace {

using Log = std::vector<std::pair<QString, Rect>>;

// A window 200 × 100 whose content records, with a: (10, 10, 50, 40) holding
// the flipped b: (5, 5, 20, 10), and a sibling s: (100, 10, 50, 50).
struct DisplayFixture : ::testing::Test {
    Log log;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 200, 100));
    std::shared_ptr<RecordingView> content = std::make_shared<RecordingView>("content", Rect(), false, &log);
    std::shared_ptr<RecordingView> a = std::make_shared<RecordingView>("a", Rect(10, 10, 50, 40), false, &log);
    std::shared_ptr<RecordingView> b = std::make_shared<RecordingView>("b", Rect(5, 5, 20, 10), true, &log);
    std::shared_ptr<RecordingView> s = std::make_shared<RecordingView>("s", Rect(100, 10, 50, 50), false, &log);

    void SetUp() override
    {
        window->setContentView(content);
        content->addSubview(a);
        a->addSubview(b);
        content->addSubview(s);
        window->displayIfNeeded();
        log.clear();
    }
};

TEST_F(DisplayFixture, EachViewGetsTheDirtyRectParentsFirst)
{
    b->setNeedsDisplayInRect(Rect(1.5, 2.25, 4, 3));
    EXPECT_TRUE(window->viewsNeedDisplay());
    window->displayIfNeeded();
    const Log expected = {
        {"content", Rect(16.5, 19.75, 4, 3)},
        {"a", Rect(6.5, 9.75, 4, 3)},
        {"b", Rect(1.5, 2.25, 4, 3)},
    };
    EXPECT_EQ(log, expected) << "the sibling s is not touched";
    EXPECT_FALSE(window->viewsNeedDisplay());

    log.clear();
    window->displayIfNeeded();
    EXPECT_TRUE(log.empty()) << "nothing marked, nothing drawn";
}

TEST_F(DisplayFixture, MarksAreClippedToWhatShowsAndHiddenViewsDrawNothing)
{
    a->setNeedsDisplayInRect(Rect(40, 30, 100, 100));  // runs past a's bounds
    window->displayIfNeeded();
    const Log expected = {
        {"content", Rect(50, 40, 10, 10)},
        {"a", Rect(40, 30, 10, 10)},
    };
    EXPECT_EQ(log, expected);

    log.clear();
    a->setHidden(true);  // marks the area a covered in its superview
    b->setNeedsDisplay(true);
    window->displayIfNeeded();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], std::make_pair(QStringLiteral("content"), Rect(10, 10, 50, 40)));
}

// A view that shrinks or moves has its old place drawn again by its
// superview (with its new one), so nothing of its old drawing stays beside it.
TEST_F(DisplayFixture, AViewThatShrinksOrMovesHasItsOldPlaceDrawnAgain)
{
    s->setFrameSize(Size(30, 50));
    window->displayIfNeeded();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], std::make_pair(QStringLiteral("content"), Rect(100, 10, 50, 50)));

    log.clear();
    s->setFrameOrigin(Point(120, 20)); // from (100, 10, 30, 50)
    window->displayIfNeeded();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], std::make_pair(QStringLiteral("content"), Rect(100, 10, 50, 60)));

    log.clear();
    s->setFrame(Rect(120, 20, 30, 50)); // the same frame: nothing to draw
    window->displayIfNeeded();
    EXPECT_TRUE(log.empty());
}

TEST_F(DisplayFixture, LayoutDoneWhileDrawingIsDrawnInTheSamePass)
{
    // A view that places a new subview when it first draws (lazy layout).
    struct LayingOutView : RecordingView {
        std::shared_ptr<RecordingView> child;
        using RecordingView::RecordingView;
        void drawRect(const Rect& rect) override
        {
            RecordingView::drawRect(rect);
            if (!child->superview())
                addSubview(child);
            child->setFrame(Rect(0, 0, 10, 10));
        }
    };
    auto parent = std::make_shared<LayingOutView>("parent", Rect(60, 50, 40, 40), false, &log);
    parent->child = std::make_shared<RecordingView>("child", Rect(100, 100, 1, 1), false, &log);
    content->addSubview(parent);
    window->displayIfNeeded();
    const Log expected = {
        {"content", Rect(60, 50, 40, 40)},
        {"parent", Rect(0, 0, 40, 40)},
        {"child", Rect(0, 0, 10, 10)},
    };
    EXPECT_EQ(log, expected);
}

TEST_F(DisplayFixture, AnExceptionWhileDrawingIsReportedAndTheOthersStillDraw)
{
    struct ThrowingView : View {
        using View::View;
        void drawRect(const Rect&) override { raise(QStringLiteral("DOMException"), QStringLiteral("bad node")); }
    };
    auto bad = std::make_shared<ThrowingView>(Rect(0, 0, 100, 100));
    content->addSubview(bad, WindowOrderingMode::Below, nullptr);
    LogCapture capture;
    window->display();
    EXPECT_TRUE(capture.contains(QStringLiteral("DOMException: bad node"))) << capture.lines().join(u'\n').toStdString();
    std::vector<QString> drawn;
    for (const auto& entry : log)
        drawn.push_back(entry.first);
    const std::vector<QString> expected = {"content", "a", "b", "s"};
    EXPECT_EQ(drawn, expected);
}

struct Filled : View {
    Color color;
    Filled(const Rect& f, Color c) : View(f), color(c) {}
    void drawRect(const Rect& rect) override
    {
        color.set();
        GraphicsContext::current().fillRect(rect);
    }
};

TEST_F(DisplayFixture, TheBackBufferHoldsTheDrawingAndTheHostShowsIt)
{
    content->addSubview(std::make_shared<Filled>(Rect(0, 0, 20, 30), Color::redColor()));
    window->displayIfNeeded();
    const QImage& backing = window->backingImage();
    ASSERT_EQ(backing.size(), QSize(200, 100));
    EXPECT_TRUE(uitest::pixelIs(backing, 5, 95, Color::redColor())) << "base y grows upwards: the bottom rows";
    EXPECT_TRUE(uitest::pixelIs(backing, 5, 60, window->backgroundColor()));

    // Through Qt's painting of the host widget.
    window->orderFront();
    const QImage shown = window->host()->grab().toImage();
    EXPECT_TRUE(uitest::pixelIs(shown, 5, 95, Color::redColor()));
    EXPECT_TRUE(uitest::pixelIs(window->pixelsInRect(Rect(0, 0, 20, 30)), 10, 10, Color::redColor()));
}

TEST_F(DisplayFixture, DrawingOutsideTheDisplayGoesToTheBackBuffer)
{
    window->displayIfNeeded();
    {
        const auto lock = b->lockFocusIfCanDraw();
        ASSERT_TRUE(lock);
        Color::blueColor().set();
        GraphicsContext::current().fillRect(Rect(0, 0, 100, 100));  // clipped to b's visible part
    }
    // b (flipped, (5, 5, 20, 10) in a at (10, 10)) covers base (15, 15)–(35, 25): pixel rows 75 to 85.
    const QImage& backing = window->backingImage();
    EXPECT_TRUE(uitest::pixelIs(backing, 20, 80, Color::blueColor()));
    EXPECT_TRUE(uitest::pixelIs(backing, 40, 80, window->backgroundColor())) << "clipped";
    EXPECT_TRUE(log.empty()) << "no display ran";
    b->setHidden(true);
    EXPECT_FALSE(b->lockFocusIfCanDraw());
}

// A hidden window is drawn when it is shown or its pixels are asked for,
// not each time its frame is set on the way there.
TEST_F(DisplayFixture, AHiddenWindowIsDrawnWhenShownNotWhenItsFrameIsSet)
{
    ASSERT_FALSE(window->isVisible());
    window->setFrame(Rect(100, 100, 240, 120), true);
    window->setFrame(Rect(100, 100, 260, 140), true);
    EXPECT_TRUE(log.empty());
    window->orderFront();
    EXPECT_FALSE(log.empty()) << "drawn when shown";
    log.clear();
    window->setFrame(Rect(100, 100, 200, 100), true);
    EXPECT_FALSE(log.empty()) << "a shown window is drawn at its new size at once";
    EXPECT_EQ(window->backingImage().size(), QSize(200, 100));
}

// A textured window is shaded from its top to its bottom, the same as the
// gradient fills it, at every size, in every colour and where one view is
// drawn again over pixels drawn into it.
TEST(WindowBackground, ATexturedWindowIsShadedFromTopToBottomAtEverySize)
{
    const auto window = std::make_shared<Window>(Rect(100, 100, 200, 100), TitledWindowMask | TexturedBackgroundWindowMask);
    window->setContentView(std::make_shared<View>(Rect()));
    const auto view = std::make_shared<View>(Rect(30, 20, 50, 40));
    window->contentView()->addSubview(view);
    const auto shaded = [&] {
        QImage expected(window->backingImage().size(), window->backingImage().format());
        QPainter painter(&expected);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        QLinearGradient shade(0, 0, 0, expected.height());
        shade.setColorAt(0, window->backgroundColor().toQt().lighter(108));
        shade.setColorAt(1, window->backgroundColor().toQt().darker(118));
        painter.fillRect(expected.rect(), shade);
        return expected;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"first drawing", [] {}},
        {"taller", [&] { window->setFrame(Rect(100, 100, 200, 300), true); }},
        {"shorter and wider", [&] { window->setFrame(Rect(100, 100, 320, 80), true); }},
        {"another colour", [&] { window->setBackgroundColor(Color::blueColor()); }},
        {"one view drawn again",
         [&] {
             window->setFrame(Rect(100, 100, 200, 300), true);
             window->displayIfNeeded();
             if (const auto lock = view->lockFocusIfCanDraw()) {
                 Color::redColor().set();
                 GraphicsContext::current().fillRect(view->bounds());
             }
             view->setNeedsDisplay(true);
         }},
    };
    for (const auto& step : steps) {
        step.change();
        window->displayIfNeeded();
        EXPECT_EQ(window->backingImage(), shaded()) << step.what;
    }
}

} // namespace

// Pictures taken again and again into kept pixels: the window's shown pixels
// and a view rendered afresh read as a new picture does, the kept memory is
// written over, and pixels another holder still shares are left to it.
TEST_F(DisplayFixture, KeptPixelsReadAsANewPictureAndSparePixelsStillShared)
{
    auto filled = std::make_shared<Filled>(Rect(0, 0, 20, 30), Color::redColor());
    content->addSubview(filled);
    struct Case {
        const char* what;
        std::function<QImage()> fresh;
        std::function<void(QImage&)> into;
    };
    const Rect square(0, 0, 20, 30);
    const Rect overEdge(190, 90, 20, 20);  // half of it outside the window
    const Case cases[] = {
        {"the window's pixels", [&] { return window->pixelsInRect(square); },
         [&](QImage& pixels) { window->pixelsInRect(square, pixels); }},
        {"the window's pixels over its edge", [&] { return window->pixelsInRect(overEdge); },
         [&](QImage& pixels) { window->pixelsInRect(overEdge, pixels); }},
        {"a view rendered", [&] { return filled->renderToImage(filled->bounds()); },
         [&](QImage& pixels) { filled->renderInto(pixels, filled->bounds()); }},
    };
    for (const Case& c : cases) {
        filled->color = Color::redColor();
        filled->setNeedsDisplay(true);
        QImage kept;
        c.into(kept);
        EXPECT_EQ(kept, c.fresh()) << c.what;
        const uchar* memory = kept.constBits();

        filled->color = Color::blueColor();
        filled->setNeedsDisplay(true);
        c.into(kept);
        EXPECT_EQ(kept, c.fresh()) << c.what;
        EXPECT_EQ(kept.constBits(), memory) << c.what << ": written over";

        const QImage shown = kept;  // a picture on screen still holds them
        const QImage before = kept.copy();
        filled->color = Color::greenColor();
        filled->setNeedsDisplay(true);
        c.into(kept);
        EXPECT_EQ(kept, c.fresh()) << c.what;
        EXPECT_EQ(shown, before) << c.what << ": the shared pixels are not written";
    }
    EXPECT_TRUE(uitest::pixelIs(window->pixelsInRect(square), 10, 10, Color::greenColor()));
}
