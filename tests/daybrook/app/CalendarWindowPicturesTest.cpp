// The whole calendar window drawn offscreen over the March 2005 calendar
// (Berlin, English, now Thursday 10 March 2005 at noon, fixed font metrics)
// in Day, Week and Month with the drawer open: pictures saved as PNGs and
// probed where items, list rows, the source list's calendar, the selection
// and the status line lie.

#include "DocumentFixture.h"

#include "daybrook/model/CalendarModel.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/CalendarViewController.h"
#include "daybrook/views/EventItem.h"
#include "daybrook/views/DayTimebarView.h"
#include "daybrook/views/EventClientView.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/DyCategoryOutlineView.h"
#include "daybrook/window/DyEventListTableView.h"
#include "daybrook/window/EventController.h"
#include "daybrook/window/StatusViewController.h"
#include "daybrookLogic/Event.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Clock.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Drawer.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/StyledLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QMenuBar>
#include <QTableView>
#include <functional>

namespace {

using platform::CalendarDate;
using platform::Point;
using platform::Rect;

class CalendarWindowPicturesTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        platform::LocaleInfo::setCurrent(platform::LocaleInfo::english());
        m_metrics = platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5));
        CalendarWindowController::registerClass();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setVolatileObject(0, QStringLiteral("WeekStartsOnDay"));
        defaults.setVolatileObject(true, QStringLiteral("ShowStatusBar"));
        defaults.setVolatileObject(true, QStringLiteral("DrawColoredEventItemList"));
        defaults.setVolatileObject(true, QStringLiteral("ShowCalendarNavigator"));
        platform::Application::setMainMenu(ApplicationDelegate::makeMainMenu());
        const QString file = path(QStringLiteral("March2005.calendar"));
        QDir().mkpath(file);
        const QDir source(QStringLiteral(DY_TEST_DATA_DIR "/views/March2005.calendar"));
        for (const QString& entity : CalendarModel::entities()) {
            const QString name = entity + QStringLiteral(".xml");
            ASSERT_TRUE(writeTestFile(QDir(file).filePath(name), readTestFile(source.filePath(name))));
        }
        m_calendars += file;
        writeTree(QStringLiteral("<Category uid=\"M\" name=\"March2005\" display=\"true\" color=\"#2a8a4a\" "
                                 "href=\"file://@DIR@/March2005.calendar\"/>\n"));
        m_document = open(file);
        ASSERT_TRUE(m_document);
        m_controller = dynamic_cast<CalendarWindowController*>(m_document->windowControllers().front().get());
        ASSERT_TRUE(m_controller);
        ASSERT_TRUE(m_controller->drawer());
        if (m_controller->drawer()->state() == platform::DrawerState::Closed)
            m_controller->openBookmark(nullptr);
        // The drawer slides out on the clock, which the test moves on; the
        // pictures are taken at noon again.
        ASSERT_TRUE(runUntil([&] {
            m_clock.advance(50);
            return m_controller->drawer()->state() == platform::DrawerState::Open;
        }));
        m_clock.set(kNow);
    }
    void TearDown() override
    {
        m_document.reset();
        DocumentFixture::TearDown();
        platform::FontMetrics::setShared(m_metrics);
        auto& defaults = platform::UserDefaults::standard();
        defaults.removeVolatileObjectForKey(QStringLiteral("WeekStartsOnDay"));
        defaults.removeVolatileObjectForKey(QStringLiteral("ShowStatusBar"));
        defaults.removeVolatileObjectForKey(QStringLiteral("DrawColoredEventItemList"));
        defaults.removeVolatileObjectForKey(QStringLiteral("ShowCalendarNavigator"));
        platform::Application::setMainMenu(nullptr);
        platform::LocaleInfo::resetCurrent();
    }

    platform::Window& window() const { return *m_controller->window(); }
    // The window as it shows: the host with its bars, the drawer and the list.
    QImage picture(const QString& type)
    {
        m_controller->viewController()->setCalendarType(type);
        window().display();
        QCoreApplication::processEvents();
        const QImage image = window().host()->grab().toImage();
        uitest::savePNG(image, QStringLiteral("calendar-window-") + type.toLower());
        return image;
    }
    // The host pixel of a point of a view.
    QPoint pixelOf(platform::View& view, const Point& point) const
    {
        return window().hostRectForBaseRect(Rect(view.convertPointToView(point, nullptr), platform::Size())).topLeft();
    }
    // The drawn item of the event with the summary among the item views of
    // the day (a time grid in Day and Week, a month cell's list in Month).
    std::pair<EventClientView*, EventItem*> itemOn(int dayOfMonth, const QString& summary) const
    {
        std::pair<EventClientView*, EventItem*> found;
        const std::function<void(platform::View&)> search = [&](platform::View& view) {
            auto* client = dynamic_cast<EventClientView*>(&view);
            if (client && client->dayModel() && client->dayModel()->date().dayOfMonth() == dayOfMonth
                && client->dayModel()->date().monthOfYear() == 3 && !view.isHiddenOrHasHiddenAncestor())
                if (const auto items = client->eventItems())
                    for (const auto& item : *items)
                        if (item->event() && item->event()->summary() && item->event()->summary()->string() == summary)
                            found = {client, item.get()};
            for (const auto& sub : view.subviews())
                search(*sub);
        };
        search(*m_controller->calendarView());
        if (!found.second)
            ADD_FAILURE() << "no item " << summary.toStdString() << " on " << dayOfMonth;
        return found;
    }
    // The pixel row of the item near its lower edge, below its texts, in
    // the window's picture.
    std::pair<QPoint, QPoint> lowerRowOf(EventClientView& client, const EventItem& item) const
    {
        const Rect frame = item.frame();
        const double y = client.isFlipped() ? frame.minY() + frame.height() * 0.85 : frame.minY() + frame.height() * 0.15;
        return {pixelOf(client, Point(frame.minX() + 2, y)), pixelOf(client, Point(frame.maxX() - 2, y))};
    }
    // The share of that row in the colour family.
    double shareOf(const QImage& image, EventClientView& client, const EventItem& item, bool (*colour)(QRgb)) const
    {
        const auto [from, to] = lowerRowOf(client, item);
        int matching = 0;
        for (int x = from.x(); x <= to.x(); ++x)
            matching += colour(image.pixel(x, from.y()));
        return to.x() >= from.x() ? double(matching) / (to.x() - from.x() + 1) : 0;
    }

    // The row of the event list with the summary.
    int rowOf(const QString& summary) const
    {
        const auto& events = *m_controller->eventController()->events();
        for (size_t row = 0; row < events.size(); ++row)
            if (events[row]->summary() && events[row]->summary()->string() == summary)
                return int(row);
        ADD_FAILURE() << "no row " << summary.toStdString();
        return -1;
    }
    // The area of a cell of the event list in the window's picture.
    QRect listCell(int column, int row) const
    {
        DyEventListTableView& table = *m_controller->eventController()->tableView();
        const QPoint origin = table.tableWidget()->viewport()->mapTo(window().host(), QPoint(0, 0));
        return table.frameOfCellAtColumn(column, row).toQt().toAlignedRect().translated(origin);
    }
    // The area of a cell of the source list in the window's picture.
    QRect sourceListCell(int column, int row) const
    {
        DyCategoryOutlineView& outline = *m_controller->bookmarkController()->outlineView();
        const QPoint origin = outline.tableWidget()->viewport()->mapTo(window().host(), QPoint(0, 0));
        return outline.frameOfCellAtColumn(column, row).toQt().toAlignedRect().translated(origin);
    }

    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    static inline const QDateTime kNow = QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00+01:00"), Qt::ISODate);
    platform::FixedClock m_clock{kNow};
    std::shared_ptr<const platform::FontMetrics> m_metrics;
    CalendarDocumentRef m_document;
    CalendarWindowController* m_controller = nullptr;
};

// Colour families of the probes: the item's own blue (#3366cc), the
// calendar's green (#2a8a4a) and an empty place.
bool bluish(QRgb p) { return qBlue(p) > qRed(p) + 40 && qBlue(p) > qGreen(p) + 20; }
bool greenish(QRgb p) { return qGreen(p) > qRed(p) + 20 && qGreen(p) > qBlue(p) + 20; }
bool orangish(QRgb p) { return qRed(p) > qBlue(p) + 60 && qRed(p) > qGreen(p) + 20; }
bool pale(QRgb p) { return qMin(qRed(p), qMin(qGreen(p), qBlue(p))) > 200 && qAbs(qRed(p) - qBlue(p)) < 30; }

// Each page shows the items of the 10th in their colours on their day (and,
// on the time grids, on their hours), the event list colours each item's
// row by its colour, the selected item is drawn selected with its row
// chosen in the list, the source list shows the document's calendar
// selected, and the status line names it.
TEST_F(CalendarWindowPicturesTest, DayWeekAndMonthWithTheDrawerOpen)
{
    EventController& list = *m_controller->eventController();
    ASSERT_TRUE(list.tableView() && list.events());
    ASSERT_TRUE(window().showsMainMenu() && window().menuBar()->qMenuBar()->isVisible());
    // The item views select through the window; the list and the status line follow.
    {
        m_controller->viewController()->setCalendarType(QStringLiteral("Day"));
        window().display();
        const auto [client, item] = itemOn(10, QStringLiteral("Lunch with Carla"));
        ASSERT_TRUE(item);
        const Point inside = client->convertPointToView(Point(item->frame().minX() + 3, item->frame().midY()), nullptr);
        uitest::click(window(), inside);
        QCoreApplication::processEvents();
    }
    for (const QString& type : {QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")}) {
        SCOPED_TRACE(type.toStdString());
        const QImage image = picture(type);
        ASSERT_FALSE(image.isNull());

        // The time grids show the morning and afternoon; the month cells
        // show the first items of a day.
        struct Probe {
            int day;
            const char* summary;
            bool (*colour)(QRgb);
            int hour;
        };
        const std::vector<Probe> items = type == QLatin1String("Month")
                                             ? std::vector<Probe>{{10, "Team meeting", bluish, 9}, {11, "Holiday", greenish, 0}}
                                             : std::vector<Probe>{{10, "Team meeting", bluish, 9}, {10, "Board meeting", greenish, 14}};
        for (const auto& probe : items) {
            const auto [client, item] = itemOn(probe.day, QString::fromLatin1(probe.summary));
            if (!item)
                continue;
            EXPECT_GT(shareOf(image, *client, *item, probe.colour), 0.6) << probe.summary;
            const QPoint at = lowerRowOf(*client, *item).first;
            // On a time grid the place lies in the item's hour.
            if (auto* grid = dynamic_cast<DayTimebarView*>(client)) {
                CalendarDate start, end;
                const Point local = client->convertPointFromView(window().basePointForHostPoint(QPointF(at)), nullptr);
                grid->startDateEndDateForRect(&start, &end, Rect(local.x, local.y, 1, 1));
                EXPECT_EQ(start.hourOfDay(), probe.hour) << probe.summary;
                EXPECT_EQ(start.dayOfMonth(), probe.day) << probe.summary;
            }
        }
        // An hour without items is empty on the grids.
        if (type != QLatin1String("Month")) {
            const auto [client, item] = itemOn(10, QStringLiteral("Call the bank"));
            if (item) {
                const QPoint below = pixelOf(*client, Point(item->frame().midX(), client->isFlipped() ? item->frame().maxY() + 30 : item->frame().minY() - 30));
                EXPECT_TRUE(pale(image.pixel(below))) << std::hex << image.pixel(below);
            }
        }

        // The list: each row's colour swatch in the item's colour; the
        // selected item's row chosen.
        for (const auto& [summary, colour] : std::vector<std::pair<const char*, bool (*)(QRgb)>>{
                 {"Team meeting", bluish}, {"Night shift", orangish}, {"Board meeting", greenish}}) {
            // The swatch ends the first column, under the item's badges, on
            // the row's first line (the summary's, beside the date or times);
            // the row is scrolled into the list's view first.
            const int row = rowOf(QString::fromLatin1(summary));
            list.tableView()->scrollRowToVisible(row);
            const QImage shown = picture(type);
            const QRect cell = listCell(0, row);
            int matching = 0;
            for (int y = cell.top(); y <= cell.center().y(); ++y) {
                int onLine = 0;
                for (int x = cell.right() - 30; x <= cell.right(); ++x)
                    onLine += colour(shown.pixel(x, y));
                matching = std::max(matching, onLine);
            }
            EXPECT_GT(matching, 3) << summary;
        }
        EXPECT_EQ(list.tableView()->selectedRow(), rowOf(QStringLiteral("Lunch with Carla")));

        // The source list above it: the document's calendar, selected, its
        // name on the calendar's green beside its drawn check box.
        DyCategoryOutlineView& outline = *m_controller->bookmarkController()->outlineView();
        ASSERT_EQ(outline.numberOfRows(), 1);
        EXPECT_EQ(outline.selectedRows(), std::vector<int>{0});
        const QRect name = sourceListCell(1, 0);
        int green = 0;
        for (int x = name.left(); x <= name.right(); ++x)
            green += greenish(image.pixel(x, name.center().y()));
        EXPECT_GT(green, 20) << "of " << name.width();
        const QRect box = sourceListCell(0, 0);
        int marked = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                marked += qGray(image.pixel(x, y)) < 180;
        EXPECT_GT(marked, 3) << "of " << box.width() * box.height();

        // The selected item is drawn in its own dark blue (#1a1a66) in full.
        if (const auto [client, item] = itemOn(10, QStringLiteral("Lunch with Carla")); item)
            EXPECT_GT(shareOf(image, *client, *item, [](QRgb p) { return qGray(p) < 70 && bluish(p); }), 0.6);

        // The status line names the selected item, drawn in dark text.
        StatusViewController* status = m_controller->statusViewController();
        ASSERT_TRUE(status && status->textField());
        EXPECT_EQ(status->textField()->stringValue(), "Appointment: Today, 12:00 - 13:00, Lunch with Carla");
        platform::StyledLabel& line = *status->textField();
        const QRect area = window().hostRectForBaseRect(line.convertRectToView(line.bounds(), nullptr));
        int darkest = 255;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        EXPECT_LT(darkest, 100);
    }
}

} // namespace
