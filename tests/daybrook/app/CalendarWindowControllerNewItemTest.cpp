// A new item made on the window's day page as the user makes it (a double
// click on an empty hour, the creation menu's first kind, its summary typed
// and committed), taken back and brought back by the window's Undo and
// Redo, saved, and read again by a new document of the saved package.

#include "CalendarWindowFixture.h"

#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/model/DayModel.h"
#include "daybrook/views/Timebar.h"
#include "daybrookLogic/Event.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Window.h"
#include "daybrook/views/SummaryEditor.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

using platform::CalendarDate;
using platform::Point;
using platform::Rect;

class CalendarWindowNewItemTest : public CalendarWindowFixture {
protected:
    void SetUp() override
    {
        CalendarWindowFixture::SetUp();
        window().makeKeyAndOrderFront();
        window().display();
    }

    platform::Window& window() const { return *m_controller->window(); }

    // The middle of the grid's band for the hour, in window coordinates.
    static Point pointAtHour(DayTimebarView& grid, int hour)
    {
        const CalendarDate start = at(2027, 3, 10, hour).dateByAddingTimeInterval(-30 * 60);
        const Rect band = grid.timebar()->frameForStart(start, start.dateByAddingTimeInterval(3600));
        const Rect column = grid.eventItemRect();
        return grid.convertPointToView(Point(column.x() + column.width() / 2, band.y() + band.height() / 2), nullptr);
    }

    // The items the grid draws: their events' summaries (or "-").
    static QStringList drawn(DayTimebarView& grid)
    {
        QStringList summaries;
        for (const auto& item : grid.eventItems().value_or(EventClientView::ItemList())) {
            const auto& summary = item->event()->summary();
            summaries << (summary ? summary->string() : QStringLiteral("-"));
        }
        return summaries;
    }

    // The summaries of the document's items on 10 March at the hour.
    static QStringList filedAt(CalendarDocument& document, int hour)
    {
        QStringList summaries;
        const auto day = document.calendarModel()->dayModelForDate(at(2027, 3, 10, 0));
        for (const auto& event : day ? day->events() : DayModel::EventList())
            if (event->startTime().hourOfDay() == hour) {
                const auto& summary = event->summary();
                summaries << (summary ? summary->string() : QStringLiteral("-"));
            }
        return summaries;
    }

    // The shown window around the point, tall enough for an hour's item
    // with its edges: an item of a calendar without a colour is drawn
    // without a fill unless it is selected, so its middle alone looks
    // like an empty hour.
    static QImage shownAround(platform::Window& window, const Point& point)
    {
        window.displayIfNeeded();
        return window.pixelsInRect(Rect(point.x - 30, point.y - 45, 60, 90));
    }
    QImage shownAt(const Point& point) { return shownAround(window(), point); }

    void command(const char* action)
    {
        QCoreApplication::processEvents(); // the pass's undo group closes
        window().performAction(QString::fromLatin1(action), nullptr);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CalendarWindowNewItemTest, AnUndoneNewItemComesBackOnItsHourWhenRedoneAndAfterReadingTheSavedPackage)
{
    m_controller->setSelectedDate(at(2027, 3, 10));
    DayTimebarView* grid = dayGridOf(*m_controller);
    ASSERT_TRUE(grid) << "the day page's time grid";
    const Point eleven = pointAtHour(*grid, 11);
    const QImage empty = shownAt(eleven);

    // The double click proposes the hour; the menu's first kind makes an
    // appointment there, whose summary opens for typing.
    uitest::click(window(), eleven, 1);
    uitest::click(window(), eleven, 2);
    QMenu* menu = nullptr;
    ASSERT_TRUE(runUntil([&] { return (menu = uitest::openMenu()) != nullptr; }, 5000)) << "the creation menu";
    uitest::pressKeyInMenu(menu, Qt::Key_Down);
    uitest::pressKeyInMenu(menu, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return SummaryEditor::shared().isEditing(*grid); }, 5000)) << "the summary opens for typing";
    uitest::typeText(window(), QStringLiteral("Lunch"));
    uitest::pressKey(window(), u'\r');
    ASSERT_EQ(drawn(*grid), QStringList{"Lunch"});
    ASSERT_EQ(filedAt(*m_document, 11), QStringList{"Lunch"});
    const QImage made = shownAt(eleven);
    EXPECT_NE(made, empty) << "the item covers its hour";

    // Undo takes back the summary, then the item.
    command("undo:");
    EXPECT_EQ(drawn(*grid), QStringList{"-"});
    command("undo:");
    EXPECT_TRUE(drawn(*grid).isEmpty());
    EXPECT_TRUE(filedAt(*m_document, 11).isEmpty());
    EXPECT_EQ(shownAt(eleven), empty);

    // Redo brings the item back onto its hour in the grid, then its summary.
    command("redo:");
    EXPECT_EQ(drawn(*grid), QStringList{"-"});
    EXPECT_EQ(filedAt(*m_document, 11), QStringList{"-"});
    const QImage redone = shownAt(eleven);
    EXPECT_NE(redone, empty) << "the redone item is drawn on its hour";
    command("redo:");
    EXPECT_EQ(drawn(*grid), QStringList{"Lunch"});
    EXPECT_EQ(filedAt(*m_document, 11), QStringList{"Lunch"});
    EXPECT_EQ(shownAt(eleven), redone) << "unselected now, as after a load";

    // Saved, then read by a new document of the package: the item is filed
    // on its hour and drawn there.
    const QString file = m_document->fileName();
    m_document->saveDocument(nullptr);
    ASSERT_TRUE(runUntil([&] { return !m_document->isDocumentEdited(); }, 10000));
    EXPECT_EQ(readTestFile(path("Work.calendar/events.xml")).count("Lunch"), 1);
    m_document->close();
    m_document.reset();
    DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withPath(file),
                                                                       CalendarModel::entities());
    manager().reset();
    m_document = open(file);
    ASSERT_TRUE(m_document);
    EXPECT_EQ(filedAt(*m_document, 11), QStringList{"Lunch"});
    auto* reopened = dynamic_cast<CalendarWindowController*>(m_document->windowControllers().front().get());
    ASSERT_TRUE(reopened);
    reopened->window()->makeKeyAndOrderFront();
    reopened->setSelectedDate(at(2027, 3, 10));
    DayTimebarView* again = dayGridOf(*reopened);
    ASSERT_TRUE(again);
    EXPECT_EQ(drawn(*again), QStringList{"Lunch"});
    EXPECT_EQ(shownAround(*reopened->window(), eleven), redone) << "drawn on its hour as before the save";
}
