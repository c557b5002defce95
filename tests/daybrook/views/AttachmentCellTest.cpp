/*
 * Checks the icon cell of attachments and attendees, the shrinking of images into a rect, and the
 * round priority badge. Clicks are made as events and given straight to the cell, while a handler
 * set on the URL opener collects the links in m_opened, so nothing leaves the process. The drawing
 * tests paint into a QImage through a GraphicsContext and then probe single pixels. The opener's
 * handler, the image named "html" and the shared font metrics are set for the whole process, so
 * their state matters beyond one test.
 */
#include "ItemFixture.h"

#include "daybrook/views/AppointmentItem.h"
#include "daybrook/views/AttachmentCell.h"
#include "daybrook/views/DyPriorityImage.h"
#include "daybrook/views/ImageExtensions.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "platform/core/Exception.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/URLOpener.h"

#include <QPainter>

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;
using uitest::pixelIs;

namespace {

class AttachmentCellTest : public ItemFixture {
protected:
    AttachmentCellTest()
    {
        // Returning true reports the link as opened. The lambda holds this, so the destructor has
        // to put the former handler back before m_opened is gone.
        m_previous = platform::URLOpener::setHandler([this](const QUrl& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    ~AttachmentCellTest() override { platform::URLOpener::setHandler(m_previous); }

    // A press at the point of the view (in its window's coordinates) with the click count.
    static platform::Event press(const platform::View& view, const Point& point, int clicks)
    {
        return platform::Event::mouseEvent(platform::EventType::LeftMouseDown, view.convertPointToView(point, nullptr), 0, 0, 0,
                                           clicks);
    }

    // A picture of red and blue halves: its top half red where it stands upright.
    static std::shared_ptr<platform::Image> halves(int side)
    {
        QImage pixels(side, side, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&pixels);
        p.fillRect(0, 0, side, side / 2, Qt::red);
        // The rest of the height, not side / 2 again, leaves no row unpainted for an odd side: 5
        // gives 2 red rows and 3 blue ones.
        p.fillRect(0, side / 2, side, side - side / 2, Qt::blue);
        return std::make_shared<platform::Image>(pixels);
    }

    platform::URLOpener::Handler m_previous;
    std::vector<QUrl> m_opened;
};

TEST_F(AttachmentCellTest, ACellIsALineHighAndStandsTwoPointsAboveTheBaseline)
{
    auto attachment = std::make_shared<Attachment>();
    attachment->setHref(QStringLiteral("http://example.org"));
    AttachmentCell cell(attachment);
    EXPECT_EQ(cell.cellSize(), Size(16, 16)) << "0 x 0 until the text size is set";
    struct Case {
        Size text;
        Size cell;
    };
    // Width and height are each at least 16, independently: 12 x 12 grows to 16 x 16, 20 x 20
    // stays, and 30 x 10 keeps its width but becomes 16 high.
    for (const Case& c : {Case{Size(12, 12), Size(16, 16)}, Case{Size(20, 20), Size(20, 20)}, Case{Size(30, 10), Size(30, 16)}}) {
        cell.setTextSize(c.text);
        EXPECT_EQ(cell.cellSize(), c.cell) << c.text.width;
        EXPECT_EQ(cell.cellFrame(), Rect(Point(), c.cell));
    }
    EXPECT_EQ(cell.cellBaselineOffset(), Point(0, 2));
    EXPECT_TRUE(cell.wantsToTrackMouse());
    EXPECT_EQ(cell.actionStringForAttachment(*attachment), QStringLiteral("http://example.org"));

    // A cell without its element has no picture: a programming error.
    AttachmentCell empty;
    EXPECT_THROW(empty.image(), platform::Exception);
}

TEST_F(AttachmentCellTest, ADoubleClickOpensTheDelegatesLinkOrTheCellsOwn)
{
    auto item = itemNamed(QStringLiteral("Team meeting"));
    const auto anna = item->event()->attendees()[0];
    // The frame covers 10 to 26 both ways, so the presses at (12, 12) fall inside it and the one
    // at (50, 50) outside.
    const Rect frame(10, 10, 16, 16);
    const auto view = std::make_shared<uitest::FlippedView>(Rect(0, 0, 100, 100));

    // The cell's own link, and the appointment's invitation through the delegate.
    AttachmentCell own(anna);
    // The result tells whether the press was in the frame, not whether a link opened: this single
    // click gives true and opens nothing.
    EXPECT_TRUE(own.trackMouse(press(*view, Point(12, 12), 1), frame, view.get(), true));
    EXPECT_TRUE(m_opened.empty()) << "a single click opens nothing";
    EXPECT_FALSE(own.trackMouse(press(*view, Point(50, 50), 1), frame, view.get(), true)) << "outside";
    own.trackMouse(press(*view, Point(12, 12), 2), frame, view.get(), true);
    // m_opened is not cleared between the steps, so the expected size grows by one with each link
    // opened, and the newest is the last. ASSERT guards the index below.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], QUrl(QStringLiteral("mailto:anna@example.org")));

    AttachmentCell delegated(anna, item);
    delegated.trackMouse(press(*view, Point(12, 12), 2), frame, view.get(), true);
    ASSERT_EQ(m_opened.size(), 2u);
    // Only the start is compared, as the rest of the subject goes on with the appointment's date.
    EXPECT_TRUE(m_opened[1].toString().startsWith(QStringLiteral("mailto:anna@example.org?subject=Our appointment on")))
        << m_opened[1].toString().toStdString();

    // A text that is no URL opens as a file; an empty one opens nothing.
    auto file = std::make_shared<Attachment>();
    file->setHref(QStringLiteral("/tmp/notes.txt"));
    AttachmentCell(file).trackMouse(press(*view, Point(12, 12), 2), frame, view.get(), true);
    ASSERT_EQ(m_opened.size(), 3u);
    EXPECT_EQ(m_opened[2], QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt")));
    AttachmentCell(std::make_shared<Attachment>()).trackMouse(press(*view, Point(12, 12), 2), frame, view.get(), true);
    EXPECT_EQ(m_opened.size(), 3u);
}

// The icon stands upright on the screen and in print, in flipped views.
TEST_F(AttachmentCellTest, TheIconIsDrawnUprightOnTheScreenAndInPrint)
{
    auto attachment = std::make_shared<Attachment>();
    attachment->setHref(QStringLiteral("http://example.org"));
    // The cell of a web link takes its picture by this name, so the two-coloured one replaces the
    // usual icon before the cell draws.
    platform::Image::setImageNamed(QStringLiteral("html"), halves(16));
    AttachmentCell cell(attachment);
    for (const bool screen : {true, false}) {
        QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        {
            // The inner block ends the context and then the painter, so the painting is finished
            // when the canvas is saved and probed.
            QPainter painter(&canvas);
            platform::GraphicsContext context(painter, screen);
            context.setFlipped(true);
            cell.drawWithFrame(Rect(10, 10, 16, 16));
        }
        uitest::savePNG(canvas, screen ? QStringLiteral("attachment-cell") : QStringLiteral("attachment-cell-print"));
        // The 16-point icon fills rows 10 to 25: upright, rows 10 to 17 are red and 18 to 25 blue.
        // Row 12 is therefore red and row 23 blue, and a picture upside down would swap them.
        EXPECT_TRUE(pixelIs(canvas, 18, 12, Color::redColor())) << screen;
        EXPECT_TRUE(pixelIs(canvas, 18, 23, Color::blueColor())) << screen;
    }
    // The name belongs to the whole process, so the two-coloured picture is withdrawn before
    // another test asks for "html".
    platform::Image::setImageNamed(QStringLiteral("html"), nullptr);
}

TEST_F(AttachmentCellTest, ImagesShrinkToFitWithoutGrowing)
{
    const auto filled = [](int w, int h) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    };
    struct Case {
        const char* name;
        std::vector<QImage> representations;
        Rect into;
        Size size;
    };
    // The smaller of the two side ratios scales both sides. For 100 x 50 in 20 x 20 these are 0.2
    // and 0.4, so 0.2 gives 20 x 10. For 33 x 10 the ratio 20/33 makes the height 6.06, which
    // becomes 6. The rect's origin plays no part, as the case at (5, 5) shows.
    const Case cases[] = {
        {"the representation that fits", {filled(32, 32), filled(16, 16)}, Rect(0, 0, 16, 16), Size(16, 16)},
        {"shrunk by the wider side", {filled(100, 50)}, Rect(0, 0, 20, 20), Size(20, 10)},
        {"shrunk by the higher side", {filled(50, 100)}, Rect(5, 5, 20, 20), Size(10, 20)},
        {"never enlarged", {filled(10, 10)}, Rect(0, 0, 20, 20), Size(10, 10)},
        {"whole points", {filled(33, 10)}, Rect(0, 0, 20, 20), Size(20, 6)},
    };
    for (const Case& c : cases) {
        auto image = platform::Image::withRepresentations(c.representations);
        ImageExtensions::setSizeToFitInRect(*image, c.into);
        EXPECT_EQ(image->size(), c.size) << c.name;
    }
    // An image drawn by a callback has no representations and keeps its size.
    platform::Image drawn(Size(40, 40), [](const Rect&) {});
    ImageExtensions::setSizeToFitInRect(drawn, Rect(0, 0, 10, 10));
    EXPECT_EQ(drawn.size(), Size(40, 40));
}

// The badge of priority 3 in a 14 x 14 image: a 12 x 12 circle at 80 %
// with its digit, dark gray on yellow and white on blue.
TEST_F(AttachmentCellTest, APriorityBadgeIsACircleWithItsDigit)
{
    platform::FontMetrics::setShared(nullptr);  // real glyphs for the digit
    const auto render = [](int priority, const Color& color, const QString& name) {
        const auto badge = DyPriorityImage::imageWithPriority(priority, color, Size(14, 14));
        EXPECT_EQ(badge->priority(), priority);
        EXPECT_TRUE(badge->isFlipped());
        // Four pixels stand for one point, so the 14-point badge fills 56 pixels. The probes below
        // write their places as 4 times the point.
        QImage canvas(14 * 4, 14 * 4, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            painter.scale(4, 4);
            platform::GraphicsContext context(painter);
            context.setFlipped(true);
            // Tells the context the factor that the painter was already scaled by; the two have to
            // agree.
            context.setBaseScale(4);
            badge->drawInRect(Rect(0, 0, 14, 14));
        }
        uitest::savePNG(canvas, name);
        return canvas;
    };
    // Yellow at 80 % over white is (1, 1, 0.2), as white gives the remaining fifth of the blue.
    // The expected colour is a little darker than that for the shadow, with some tolerance.
    const QImage yellow = render(3, Color::yellowColor(), QStringLiteral("priority-yellow"));
    // The circle spans 0 ... 12: inside at 80 % yellow over white, outside white (the shadow aside).
    EXPECT_TRUE(pixelIs(yellow, 4 * 2, 4 * 6, Color(0.97, 0.97, 0.17), 6)) << "the shadow shows through a little";
    // Pixel 2 is half a point from the corner. From there to the circle's centre at (6, 6) is
    // about 7.8 points, more than the radius of 6.
    EXPECT_TRUE(pixelIs(yellow, 4 * 1 - 2, 4 * 1 - 2, Color::whiteColor(), 4)) << "outside the circle's corner";
    // Searches the middle, points 3 to 9, for its darkest pixel instead of probing one place,
    // since where the strokes of the digit fall depends on the font.
    const auto darkest = [](const QImage& image) {
        int low = 255;
        for (int x = 4 * 3; x < 4 * 9; ++x)
            for (int y = 4 * 3; y < 4 * 9; ++y)
                low = std::min(low, qGray(image.pixel(x, y)));
        return low;
    };
    EXPECT_LT(darkest(yellow), 150) << "a dark gray digit in the middle";
    const QImage blue = render(5, Color::blueColor(), QStringLiteral("priority-blue"));
    // White and the badge's blue are both high in the blue channel, so red tells them apart: blue
    // at 80 % over white has a red of about 51, white has 255. Pixels with little blue count as 0.
    int brightest = 0;
    for (int x = 4 * 3; x < 4 * 9; ++x)
        for (int y = 4 * 3; y < 4 * 9; ++y)
            brightest = std::max(brightest, qBlue(blue.pixel(x, y)) > 200 ? qRed(blue.pixel(x, y)) : 0);
    EXPECT_GT(brightest, 200) << "a white digit on blue";
    // Both sides are converted to RGB, so the comparison does not depend on the form in which a
    // named colour is held.
    EXPECT_EQ(DyPriorityImage::digitAttributes(Color::yellowColor()).foregroundColor, Color::darkGrayColor().toRGBColor());
    EXPECT_EQ(DyPriorityImage::digitAttributes(Color::blueColor()).foregroundColor, Color::whiteColor().toRGBColor());
}

} // namespace
