#include "PrintFixture.h"

#include "daybrook/printing/DyCalPrintPreview.h"
#include "daybrook/printing/DyDraggableScrollView.h"
#include "platform/pdf/PDFImage.h"
#include "platform/ui/ViewPageImage.h"

#include "support/QtPrinters.h"


using platform::Color;
using platform::Point;
using platform::PrintInfo;

namespace {

class DyCalPrintPreviewTest : public PrintFixture {
protected:
    // A template with a dark square in the paper's top-left corner.
    std::shared_ptr<platform::PDFImage> cornerTemplate()
    {
        return platform::PDFImage::imageWithContentsOfFile(templateFile(QStringLiteral("corner"), std::nullopt, 60));
    }
};

// A document that hands a press to its draggable scroll view and keeps the answer.
template <bool Flipped> class DraggedDocument : public platform::View {
public:
    using View::View;
    bool isFlipped() const override { return Flipped; }
    void mouseDown(const platform::Event& event) override
    {
        moved = dynamic_cast<DyDraggableScrollView*>(enclosingScrollView())->dragDocumentWithMouseDown(event);
    }
    std::optional<bool> moved;
};

} // namespace

// The sheet on its grey ground with a shadow, the template beneath the page
// and the margin marks 3 points short of the printable area's corners.
TEST_F(DyCalPrintPreviewTest, SheetShadowTemplateAndMarks)
{
    const PrintInfo info = letter();
    const auto page = pageOf(QStringLiteral("Week"), 7, 1, day(2005, 3, 7));
    const auto view = printViewOf(*page, info);
    view->setPrintTemplate(cornerTemplate());
    view->rectForPage(1);
    auto preview = std::make_shared<DyCalPrintPreview>(Rect(0, 0, 330, 410));
    preview->setPrintInfo(info);
    preview->setPreview(view);
    ASSERT_TRUE(preview->imageRep());
    const double scale = 4;
    const QImage image = preview->renderToImage(preview->bounds(), scale);
    uitest::savePNG(image, QStringLiteral("print-preview"));

    // Portrait: the sheet's height is the view's less 10, centred.
    const Rect sheet = preview->sheetRect();
    EXPECT_NEAR(sheet.height(), 400, 1e-9);
    EXPECT_NEAR(sheet.y(), 5, 1e-9);
    const Rect area = preview->printableRect();
    const double s = 792.0 / 400;
    EXPECT_NEAR(area.x(), sheet.x() + 72 / s, 1e-9);
    EXPECT_NEAR(area.y(), sheet.y() + 90 / s, 1e-9);

    // Pixels, rows from the top: y in view points becomes (410 - y) * 4.
    auto at = [&](double x, double y) { return Point(x * scale, (410 - y) * scale); };
    auto colourAt = [&](double x, double y) {
        const Point p = at(x, y);
        return image.pixelColor(int(p.x), int(p.y));
    };
    EXPECT_TRUE(uitest::pixelIs(image, 2, 2, Color::grayColor(), 10)) << "the ground";
    const QColor paper = colourAt(sheet.x() + 20, sheet.y() + 20);
    EXPECT_EQ(paper, QColor(Qt::white)) << "the sheet";
    EXPECT_LT(colourAt(sheet.midX(), sheet.y() - 1.5).value(), Color::grayColor().toQt().value() - 5) << "the shadow below";
    // The template's corner square (60 paper points) at the sheet's top left.
    EXPECT_LT(colourAt(sheet.x() + 10, sheet.maxY() - 10).value(), 100) << "the template";

    // Marks: along the bottom margin line from the sheet's edge to 3 points
    // before the area's left edge, then nothing.
    const QColor mark = colourAt(sheet.x() + (area.x() - sheet.x()) * 0.5, area.y());
    EXPECT_LT(mark.value(), 250) << "a mark on the margin line";
    EXPECT_GT(mark.value(), 150) << "light grey";
    EXPECT_EQ(colourAt(area.x() - 2, area.y()), QColor(Qt::white)) << "short of the corner";
    EXPECT_LT(colourAt(area.x() - 3.6, area.y()).value(), 250);

    // No footer on the screen: the sheet below the printable area is blank.
    int marked = 0;
    for (double y = sheet.y() + 1; y < area.y() - 1; y += 0.5)
        for (double x = area.x() + 1; x < area.maxX() - 1; x += 0.5)
            marked += colourAt(x, y) != QColor(Qt::white);
    EXPECT_EQ(marked, 0) << "no page number, no footer line";
}

// Without an image, or under 10 points high, the preview is only ground.
TEST_F(DyCalPrintPreviewTest, NothingToShowIsGreyOnly)
{
    struct Case {
        const char* name;
        Size size;
        bool withImage;
    };
    const PrintInfo info = letter();
    const auto page = pageOf(QStringLiteral("Week"), 7, 1, day(2005, 3, 7));
    const auto view = printViewOf(*page, info);
    for (const Case& c : {Case{"no image", Size(200, 200), false}, Case{"too low", Size(200, 9), true}}) {
        SCOPED_TRACE(c.name);
        auto preview = std::make_shared<DyCalPrintPreview>(Rect(Point(), c.size));
        preview->setPrintInfo(info);
        if (c.withImage)
            preview->setPreview(view);
        const QImage image = preview->renderToImage();
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 7)
                ASSERT_TRUE(uitest::pixelIs(image, x, y, Color::grayColor(), 10)) << x << "," << y;
    }
}

// Landscape paper is fitted by its width, portrait by its height, each
// leaving 10 points of ground; the page bounds are the paper less the
// margins, turned with it.
TEST_F(DyCalPrintPreviewTest, PaperIsFittedByItsLongerSide)
{
    struct Case {
        PrintInfo::Orientation orientation;
        Size sheet;
        Rect pageBounds;
    };
    const std::vector<Case> cases = {
        {PrintInfo::PortraitOrientation, Size(612.0 * 390 / 792, 390), Rect(0, 0, 612 - 144, 792 - 180)},
        {PrintInfo::LandscapeOrientation, Size(390, 612.0 * 390 / 792), Rect(0, 0, 792 - 180, 612 - 144)},
    };
    for (const Case& c : cases) {
        DyCalPrintPreview preview(Rect(0, 0, 400, 400));
        preview.setPrintInfo(letter(c.orientation));
        EXPECT_NEAR(preview.sheetRect().width(), c.sheet.width, 1e-9);
        EXPECT_NEAR(preview.sheetRect().height(), c.sheet.height, 1e-9);
        EXPECT_EQ(preview.pageBounds(), c.pageBounds);
    }
}

// Dragging moves the document with the mouse, flipped or not; a move of
// at most a point either way is no drag.
TEST_F(DyCalPrintPreviewTest, DragsFollowTheMouse)
{
    struct Case {
        const char* name;
        bool flipped;
        Point to;          // from (100, 100), window coordinates
        bool moved;
        double visibleY;   // from 100
    };
    const std::vector<Case> cases = {
        {"a point", true, Point(101, 99), false, 99},
        {"down, flipped", true, Point(100, 70), true, 70},
        {"down, upright", false, Point(100, 70), true, 130},
        {"left", false, Point(70, 100), true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_shared<platform::Window>(Rect(0, 0, 200, 200));
        auto scroll = std::make_shared<DyDraggableScrollView>(Rect(0, 0, 200, 200));
        window->contentView()->addSubview(scroll);
        std::shared_ptr<platform::View> document;
        std::optional<bool>* moved = nullptr;
        if (c.flipped) {
            auto d = std::make_shared<DraggedDocument<true>>(Rect(0, 0, 400, 400));
            moved = &d->moved;
            document = d;
        } else {
            auto d = std::make_shared<DraggedDocument<false>>(Rect(0, 0, 400, 400));
            moved = &d->moved;
            document = d;
        }
        scroll->setDocumentView(document);
        scroll->contentView()->scrollToPoint(Point(100, 100));
        uitest::drag(*window, Point(100, 100), {c.to});
        ASSERT_TRUE(moved->has_value());
        EXPECT_EQ(**moved, c.moved);
        const Rect visible = scroll->documentVisibleRect();
        EXPECT_NEAR(visible.y(), c.visibleY, 1e-9);
        EXPECT_NEAR(visible.x(), 100 + (100 - c.to.x), 1e-9);
    }
}

// The arrow over a document that fits, the open hand once a zoom makes it
// larger than what shows, the arrow again when it fits again.
TEST_F(DyCalPrintPreviewTest, CursorFollowsTheZoom)
{
    auto window = std::make_shared<platform::Window>(Rect(0, 0, 300, 300));
    auto scroll = std::make_shared<DyDraggableScrollView>(Rect(0, 0, 300, 300));
    window->contentView()->addSubview(scroll);
    auto preview = std::make_shared<DyCalPrintPreview>(Rect(0, 0, 300, 300));
    scroll->setDocumentView(preview);
    scroll->resetCursor();
    EXPECT_FALSE(scroll->canScroll());
    EXPECT_EQ(scroll->contentView()->documentCursor(), platform::Cursor::arrowCursor());
    scroll->setZoom(2);
    EXPECT_EQ(preview->frame().size, Size(600, 600));
    EXPECT_TRUE(scroll->canScroll());
    EXPECT_EQ(scroll->contentView()->documentCursor(), DyDraggableScrollView::dragCursor());
    EXPECT_NEAR(scroll->documentVisibleRect().midX(), 300, 1) << "the middle stays in the middle";
    scroll->setZoom(1);
    EXPECT_EQ(scroll->contentView()->documentCursor(), platform::Cursor::arrowCursor());
}

// The page the preview shows is the page printed: the print view drawn as
// on paper matches its PDF rendered back, block by block, in portrait and
// landscape; the preview keeps its image while its size stays.
TEST_F(DyCalPrintPreviewTest, PreviewedPageMatchesItsPDF)
{
    for (const PrintInfo::Orientation orientation : {PrintInfo::PortraitOrientation, PrintInfo::LandscapeOrientation}) {
        SCOPED_TRACE(orientation);
        const auto page = pageOf(QStringLiteral("Week"), 7, 1, day(2005, 3, 7));
        const auto view = printViewOf(*page, letter(orientation));
        view->rectForPage(1);
        const auto pdf = platform::PDFImage::imageWithData(view->dataWithPDFInsideRect(view->bounds()).value_or(QByteArray()));
        ASSERT_TRUE(pdf);
        const auto shown = DyCalPrintPreview::imageRepForView(view);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->size(), view->bounds().size);
        const int w = int(view->bounds().width() * 1.5), h = int(view->bounds().height() * 1.5);
        const QImage printed = pdf->renderedImage(w, h).convertToFormat(QImage::Format_RGB32);
        const QImage previewed = shown->renderedImage(w, h).convertToFormat(QImage::Format_RGB32);
        uitest::savePNG(previewed, QStringLiteral("print-preview-page"));
        uitest::savePNG(printed, QStringLiteral("print-preview-page-pdf"));
        ASSERT_EQ(previewed.size(), printed.size());

        const int block = 8;
        int blocks = 0, apart = 0, inked = 0;
        for (int by = 0; by + block <= h; by += block)
            for (int bx = 0; bx + block <= w; bx += block) {
                int sum[2][3] = {};
                for (int y = by; y < by + block; ++y)
                    for (int x = bx; x < bx + block; ++x) {
                        const QColor a = previewed.pixelColor(x, y), b = printed.pixelColor(x, y);
                        sum[0][0] += a.red(), sum[0][1] += a.green(), sum[0][2] += a.blue();
                        sum[1][0] += b.red(), sum[1][1] += b.green(), sum[1][2] += b.blue();
                    }
                int most = 0;
                for (int c = 0; c < 3; ++c)
                    most = std::max(most, std::abs(sum[0][c] - sum[1][c]) / (block * block));
                ++blocks;
                apart += most > 24;
                inked += sum[1][0] + sum[1][1] + sum[1][2] < 3 * 235 * block * block;
            }
        EXPECT_GT(inked, blocks / 20) << "the page has drawing to compare";
        EXPECT_LT(apart, blocks / 50) << apart << " of " << blocks << " blocks differ";
        EXPECT_EQ(shown->renderedImage(w, h).constBits(), shown->renderedImage(w, h).constBits()) << "kept while its size stays";
    }
}
