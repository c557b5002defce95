// Drawing handed over and done in bands side by side: a busy page comes out
// the same to the bit as drawn directly, whatever the bands; state that
// cannot be taken exactly is drawn directly.
#include "platform/ui/DrawingInBands.h"
#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QPicture>
#include <cmath>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Rows of texts in colours, some struck through or on a background, with
// translucent fills over and under them, a text with a shadow, and texts
// clipped on whole pixels, off them or to a round shape (the last two drawn
// directly amid the rest).
class BusyPage : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }

    void drawRect(const Rect&) override
    {
        const char* words[] = {"Team", "meeting", "with", "Anna", "review", "of", "the", "design", "lunch", "call"};
        GraphicsContext& context = GraphicsContext::current();
        context.setFillColor(Color::whiteColor());
        context.fillRect(bounds());
        handedOver = 0;
        for (int i = 0; i < 240; ++i) {
            TextAttributes attributes;
            attributes.font = QtFont::systemFontOfSize(9 + i % 4);
            attributes.foregroundColor = RGBColor{quint8(i % 3 * 80), quint8(i % 5 * 50), quint8(i % 7 * 35), 255};
            if (i % 11 == 0)
                attributes.strikethroughStyle = UnderlineStyleSingle;
            if (i % 13 == 0)
                attributes.backgroundColor = RGBColor{255, 255, 0, 128};
            if (i == 77)
                attributes.shadow = TextShadow{2, -2, 2, RGBColor{0, 0, 0, 150}};
            QString text;
            for (int w = 0; w <= i % 5; ++w)
                text += QString::fromLatin1(words[(i * 7 + w) % 10]) + u' ';
            const TextLayout layout(AttributedString(text, attributes), 110);
            const Rect box(double(i % 6) * 70 + 0.5 * (i % 2), double(i / 6) * 9.25, 110, 30);
            if (i % 17 == 0) {
                context.setFillColor(Color(0.2, 0.4, 0.9, 0.4));
                context.fillRect(Rect(box.x() + 5, box.y() + 3, 60, 8), CompositingOperation::SourceOver);
            }
            if (i >= 110 && i < 130) {
                context.saveGraphicsState();
                if (i < 120) {
                    context.clipToRect(Rect(std::floor(box.x()) + 10, std::floor(box.y()) + 2, 50, 8));
                } else if (i < 125) {
                    context.clipToRect(Rect(box.x(), box.y() + 0.3, 80, 12.4));
                } else {
                    QPainterPath round;
                    round.addEllipse(box.x(), box.y(), 60, 14);
                    context.clipToPath(round);
                }
                layout.draw(box);
                context.restoreGraphicsState();
            } else {
                const size_t before = context.pendingCount();
                layout.draw(box);
                handedOver += context.pendingCount() > before;
            }
        }
    }

    size_t handedOver = 0;  // texts handed over in the last drawing
};

// The page drawn through the window's renderer at the scale; bands: 0 drawn
// directly, otherwise handed over and drawn in at most that many bands.
QImage drawn(View& page, double scale, int bands)
{
    QImage image(int(page.bounds().width() * scale), int(page.bounds().height() * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    QPainter painter(&image);
    GraphicsContext context(painter);
    context.setBaseScale(scale);
    context.setDrawsInBands(bands > 0);
    context.setBandCount(bands);
    const QRectF all(0, 0, image.width(), image.height());
    ViewRenderer(context).render(page, QTransform::fromScale(scale, scale), all, {{all, &page, page.bounds()}});
    return image;
}

struct DrawingInBandsTest : ::testing::Test {
    std::shared_ptr<const FontMetrics> previous;
    void SetUp() override { previous = FontMetrics::setShared(std::make_shared<FixedFontMetrics>(0.5)); }
    void TearDown() override { FontMetrics::setShared(previous); }
};

TEST_F(DrawingInBandsTest, ABusyPageInBandsIsTheSameToTheBitAsDrawnDirectly)
{
    BusyPage page(Rect(0, 0, 430, 380));
    for (const double scale : {1.0, 2.0}) {
        const QImage direct = drawn(page, scale, 0);
        uitest::savePNG(direct, QStringLiteral("busy-page-direct-%1").arg(scale));
        for (const int bands : {1, 3, 7, 40}) {
            SCOPED_TRACE(QStringLiteral("scale %1, %2 bands").arg(scale).arg(bands).toStdString());
            const QImage inBands = drawn(page, scale, bands);
            EXPECT_GT(page.handedOver, 200u);
            if (inBands != direct)
                ADD_FAILURE() << "differs, see " << uitest::savePNG(inBands, QStringLiteral("busy-page-bands-%1-%2").arg(scale).arg(bands)).toStdString();
        }
    }
    // Not a page of nothing: the texts are there.
    const QImage direct = drawn(page, 1, 0);
    int inked = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x)
            inked += direct.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, direct.width() * direct.height() / 10);
}

// A window draws its texts in bands: what it shows is the page drawn directly.
TEST_F(DrawingInBandsTest, AWindowDrawsItsTextsInBands)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 430, 380));
    auto page = std::make_shared<BusyPage>(Rect(0, 0, 430, 380));
    window->setContentView(page);
    window->displayIfNeeded();
    EXPECT_GT(page->handedOver, 200u);
    const QImage shown = window->backingImage();
    const QImage direct = page->renderToImage(page->bounds(), 1.0, Color::whiteColor());
    ASSERT_EQ(shown.size(), direct.size());
    if (shown != direct)
        ADD_FAILURE() << "differs, see " << uitest::savePNG(shown, QStringLiteral("busy-page-window")).toStdString();
    EXPECT_EQ(page->handedOver, 0u) << "drawn directly";
}

// Drawing asked for directly lies over what was handed over before, and
// what is handed over after lies over it.
TEST_F(DrawingInBandsTest, DrawingAskedForDirectlyKeepsItsPlaceInTheOrder)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    GraphicsContext context(painter);
    context.setDrawsInBands(true);
    const auto fill = [](const QColor& color) { return [color](QPainter& p) { p.fillRect(QRectF(0, 0, 100, 100), color); }; };
    context.drawFromAnyThread(Rect(0, 0, 100, 100), CompositingOperation::SourceOver, fill(Qt::red));
    context.painter().fillRect(QRect(0, 0, 50, 100), Qt::green);
    context.drawFromAnyThread(Rect(0, 0, 100, 100), CompositingOperation::SourceOver, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 100, 30), Qt::blue);
    });
    context.drawPending();
    EXPECT_EQ(image.pixel(75, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(25, 50), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(25, 10), qRgb(0, 0, 255));
}

// A step that throws leaves the others drawn, on one thread or in bands,
// and its exception reaches the caller.
TEST(DrawingInBands, AStepThatThrowsLeavesTheOthersDrawn)
{
    for (const int bands : {1, 4}) {
        SCOPED_TRACE(bands);
        QImage image(40, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawingInBands inBands;
        for (int row = 0; row < 40; ++row) {
            const QRectF stripe(0, row * 10, 40, 10);
            DrawingInBands::Paint paint = [row, stripe](QPainter& p) {
                if (row == 13)
                    throw std::runtime_error("stripe 13");
                p.fillRect(stripe, Qt::black);
            };
            ASSERT_TRUE(inBands.add(painter, QPainter::CompositionMode_SourceOver, stripe, true, std::move(paint)));
        }
        EXPECT_THROW(inBands.drawAll(painter, bands), std::runtime_error);
        EXPECT_TRUE(inBands.isEmpty());
        for (int row = 0; row < 40; ++row)
            EXPECT_EQ(image.pixel(20, row * 10 + 5), row == 13 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << row;
    }
}

// Only state that comes out the same is taken.
TEST(DrawingInBands, TakesOnlyStateItCanDrawTheSame)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPicture picture;
    struct Case {
        const char* name;
        QPaintDevice* device;
        std::function<void(QPainter&)> setUp;
        bool clipRectangles;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"plain", &image, [](QPainter&) {}, true, true},
        {"moved and scaled, clipped on whole pixels", &image,
         [](QPainter& p) {
             p.setClipRect(QRect(10, 10, 50, 50));
             p.translate(3.5, 2);
             p.scale(2, 2);
             p.setClipRect(QRectF(0.25, 1, 10, 12), Qt::IntersectClip);
         },
         true, true},
        {"turned", &image, [](QPainter& p) { p.rotate(10); }, true, false},
        {"clipped off whole pixels", &image, [](QPainter& p) { p.setClipRect(QRectF(0.5, 0, 40, 40)); }, true, false},
        {"clipped to a round shape", &image,
         [](QPainter& p) {
             QPainterPath round;
             round.addEllipse(QRectF(0, 0, 40, 40));
             p.setClipPath(round);
         },
         false, false},
        {"not an image", &picture, [](QPainter&) {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPainter painter(c.device);
        c.setUp(painter);
        DrawingInBands bands;
        bool ran = false;
        DrawingInBands::Paint paint = [&ran](QPainter&) { ran = true; };
        EXPECT_EQ(bands.add(painter, QPainter::CompositionMode_SourceOver, QRectF(0, 0, 100, 100), c.clipRectangles, std::move(paint)), c.taken);
        EXPECT_EQ(bands.count(), c.taken ? 1u : 0u);
        EXPECT_EQ(bool(paint), !c.taken) << "what is not taken stays with the caller";
        bands.drawAll(painter);
        EXPECT_EQ(ran, c.taken);
    }
}

} // namespace
