#include "DayCellFixture.h"
#include "EditingGridFixture.h"

#include "platform/ui/Image.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QMenu>
#include <QTimer>

using platform::EventType;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// A day column of three banner items at the top of a window: the strip
// under the 40-point header holds three rows of 18 and the 12-point handle
// band, so the handle's middle stands 100 points down the column.
class DayViewEventsTest : public DayCellFixture {
protected:
    // The column in a window whose content is the height high; with the
    // focus on the strip and the strip the height given.
    std::shared_ptr<DayView> columnWithFocusedStrip(double contentHeight, double stripHeight)
    {
        auto cell = cellIn(bannerDay(9, 3), Size(300, contentHeight));
        VerticalStripView* strip = cell->strip();
        cell->window()->makeFirstResponder(strip);
        strip->setFrame(Rect(strip->frame().origin, Size(200, stripHeight)));
        strip->setLayoutChanged(true);
        cell->window()->display();
        return cell;
    }

    static void post(platform::Window& window, EventType type, const Point& at, int clicks = 1)
    {
        window.postEvent(platform::Event::mouseEvent(type, at, 0, 0, window.windowNumber(), clicks));
    }

    // A press at from, drags through the points and a release at the last.
    static void drag(platform::Window& window, const Point& from, const std::vector<Point>& through)
    {
        post(window, EventType::LeftMouseDown, from);
        for (const Point& p : through)
            post(window, EventType::LeftMouseDragged, p);
        post(window, EventType::LeftMouseUp, through.empty() ? from : through.back());
        window.dispatchQueuedEvents();
    }

    // The middle of the handle image, in the window.
    static Point handleInWindow(DayView& cell)
    {
        const Rect handle = cell.dragRect();
        return cell.convertPointToView(Point(handle.midX(), handle.midY()), nullptr);
    }
};

TEST_F(DayViewEventsTest, DraggingTheHandleResizesTheStrip)
{
    struct Case {
        const char* what;
        double contentHeight; // puts the handle's middle at window y 500
        double stripHeight;
        std::vector<double> through;
        double height;
    };
    const Case cases[] = {
        {"30 up: 30 higher", 600, 66, {500, 470}, 96},
        {"12.7 down: 12 lower", 630, 96, {500, 512.7}, 84},
        {"never below the minimum", 600, 66, {500, 520}, 66},
        {"one move only: no resize", 600, 66, {470}, 66},
        {"back where it started", 600, 66, {500, 470, 500}, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = columnWithFocusedStrip(c.contentHeight, c.stripHeight);
        VerticalStripView* strip = cell->strip();
        ASSERT_TRUE(strip->isHandleShown());
        const Point handle = handleInWindow(*cell);
        ASSERT_EQ(handle.y, 500);
        std::vector<Point> through;
        for (const double y : c.through)
            through.emplace_back(handle.x, y);
        drag(*cell->window(), handle, through);
        EXPECT_EQ(strip->frame().height(), c.height);
        EXPECT_EQ(cell->window()->firstResponder(), strip);
        EXPECT_EQ(VerticalStripView::resizeRect().height(), c.through.size() > 1 ? 0 : c.stripHeight)
            << "a finished resize forgets its start";
        // The moving handle is gone from the cell.
        EXPECT_EQ(cell->subviews().size(), 1u);
    }
}

TEST_F(DayViewEventsTest, AHandleDragCutShortByTheWindowLeavesNoHandleBehind)
{
    auto cell = columnWithFocusedStrip(600, 66);
    platform::Window* window = cell->window();
    const Point handle = handleInWindow(*cell);
    post(*window, EventType::LeftMouseDown, handle);
    post(*window, EventType::LeftMouseDragged, Point(handle.x, 480));
    // The window goes while the drag waits for the button.
    QTimer::singleShot(0, [window] { window->close(); });
    window->dispatchQueuedEvents();
    EXPECT_EQ(cell->subviews().size(), 1u) << "the moving handle is gone";
    EXPECT_EQ(cell->strip()->frame().height(), 66);
}

TEST_F(DayViewEventsTest, APressOnTheHandleLeavesTheFocusWhereItIs)
{
    // The grid has the focus: the strip shows its handle for its cell.
    auto cell = cellIn(bannerDay(9, 3), Size(300, 600));
    platform::Window* window = cell->window();
    window->makeFirstResponder(cell->timebarView());
    VerticalStripView* strip = cell->strip();
    // The strip's next relayout brings the handle.
    strip->setLayoutChanged(true);
    window->display();
    ASSERT_TRUE(strip->isHandleShown());
    const Point handle = handleInWindow(*cell);
    drag(*window, handle, {Point(handle.x, 500), Point(handle.x, 470)});
    EXPECT_EQ(window->firstResponder(), cell->timebarView());
    EXPECT_EQ(strip->frame().height(), 96) << "the handle still resizes";

    // A press on the band beside the image neither focuses nor resizes.
    window->display();
    const Rect band = cell->shadowRect();
    const Point beside = cell->convertPointToView(Point(band.x() + 10, band.midY()), nullptr);
    drag(*window, beside, {Point(beside.x, beside.y), Point(beside.x, beside.y - 20)});
    EXPECT_EQ(window->firstResponder(), cell->timebarView());
    EXPECT_EQ(strip->frame().height(), 96);
}

TEST_F(DayViewEventsTest, ADragInTheHandleBandBesideTheImageResizesToo)
{
    auto cell = columnWithFocusedStrip(600, 66);
    VerticalStripView* strip = cell->strip();
    const Rect band = cell->shadowRect();
    const Point beside = cell->convertPointToView(Point(band.x() + 10, band.midY()), nullptr);
    ASSERT_FALSE(cell->dragRect().contains(cell->convertPointFromView(beside, nullptr)));
    drag(*cell->window(), beside, {Point(beside.x, beside.y - 10), Point(beside.x, beside.y - 40)});
    EXPECT_EQ(strip->frame().height(), 106);
    EXPECT_EQ(cell->window()->firstResponder(), strip);
}

TEST_F(DayViewEventsTest, TheExpandImageOfTheSelectedCell)
{
    const auto image = platform::Image::imageNamed("Expand");
    ASSERT_TRUE(image);
    const Size size = image->size();
    struct Place {
        double width;
        Rect expand;
    };
    const Place places[] = {
        {150, Rect(150 - size.width - 2, 40 - size.height - 2, size.width, size.height)}, // bottom right, 2 points in
        {200, Rect(100 - size.width / 2, 0, size.width, size.height)},                    // large: top centre, at the number
    };
    for (const Place& p : places) {
        auto cell = cellIn(bannerDay(9, 1), Size(300, 600), weekLayout(), p.width);
        EXPECT_EQ(cell->expandImageRect(), Rect()) << "only the selected cell";
        cell->setSelected(true);
        EXPECT_EQ(cell->expandImageRect(), p.expand) << p.width;
    }
}

TEST_F(DayViewEventsTest, ADoubleClickOnTheExpandImageTogglesTheExpandMode)
{
    auto cell = cellIn(bannerDay(9, 1), Size(300, 600), weekLayout(), 150);
    platform::Window* window = cell->window();
    cell->setSelected(true);
    const Rect expand = cell->expandImageRect();
    const Point on = cell->convertPointToView(Point(expand.midX(), expand.midY()), nullptr);
    const Point off = cell->convertPointToView(Point(20, 300), nullptr);
    struct Case {
        const char* what;
        int clicks;
        Point release;
        size_t posts;
    };
    const Case cases[] = {
        {"released over the image", 2, on, 1},
        {"released elsewhere", 2, off, 0},
        {"a single click", 1, on, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto posted = PostedNotifications::observing(SimpleClientView::ToggleExpandModeNotification);
        post(*window, EventType::LeftMouseDown, on, c.clicks);
        post(*window, EventType::LeftMouseUp, c.release, c.clicks);
        window->dispatchQueuedEvents();
        ASSERT_EQ(posted->seen.size(), c.posts);
        if (c.posts)
            EXPECT_EQ(posted->seen.front().objectDictionary().value("Sender").value<platform::ObjectRef>().get(),
                      static_cast<platform::Object*>(cell.get()));
    }
}

// A right click on a day column's label offers the new items; each kind
// chosen there goes through the document onto the column's day.
TEST_F(DayViewEventsTest, TheLabelsMenuMakesEachKindOfItemOnTheColumnsDay)
{
    auto editing = std::make_shared<EditingDocumentDouble>();
    editing->model = m_model;
    m_document = editing;
    DyCalendarManager::sharedCalendarManager().registerCalendar(m_calendar, m_document);
    auto cell = cellIn(m_model->dayModelForDate(day(2005, 3, 10)), Size(300, 600));
    const Rect label = cell->label()->frame();
    const Point at = cell->convertPointToView(Point(label.midX(), label.midY()), nullptr);
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        uitest::contextClick(*cell->window(), at);
        QMenu* menu = uitest::openMenu();
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i <= kind; ++i)
            uitest::pressKeyInMenu(menu, Qt::Key_Down);
        uitest::pressKeyInMenu(menu, Qt::Key_Return);
    }
    EXPECT_EQ(editing->insertedKinds, (QStringList{"Appointment", "ToDo", "Note"}));
    for (const QString& insert : editing->inserts)
        EXPECT_TRUE(insert.startsWith(" 10 ")) << insert.toStdString();
}

} // namespace
