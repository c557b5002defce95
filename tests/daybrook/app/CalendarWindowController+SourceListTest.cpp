// The source list in the drawer of a calendar window over a real calendar
// document: it lists the user's calendars, selects the document's own, and
// the document still binds and shows the calendar it was opened with, also
// one the tree does not name; its check boxes change what the page shows,
// and its rows choose the calendar that new items go to.

#include "tests/daybrook/app/DocumentFixture.h"

#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/CategoryColorSwitchCell.h"
#include "daybrook/views/EventClientView.h"
#include "daybrook/views/EventItem.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/DyCategoryOutlineView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Clock.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ApplicationActivation.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/TableTestSupport.h"

#include <QTimeZone>
#include <functional>

namespace {

namespace Cat = CategoryExtensions;

class WindowSourceListTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CalendarWindowController::registerClass();
        platform::ApplicationActivation::setActive(true);
        // Home comes first in the tree: the row a list without a selection
        // would otherwise fall back to. Work shows Sports below it.
        writeCalendar(QStringLiteral("Home"), item("H-1", "Dentist", 11));
        m_work = writeCalendar(QStringLiteral("Work"), item("W-1", "Planning", 9));
        writeCalendar(QStringLiteral("Sports"), item("S-1", "Match", 17));
        m_loose = writeCalendar(QStringLiteral("Loose"), item("L-1", "Sailing", 14));
        writeTree(QStringLiteral("<Category uid=\"H\" name=\"Home\" display=\"true\" color=\"#cc3333\" "
                                 "href=\"file://@DIR@/Home.calendar\"/>\n"
                                 "<Category uid=\"W\" name=\"Work\" display=\"true\" color=\"#2a8a4a\" "
                                 "href=\"file://@DIR@/Work.calendar\">\n"
                                 "  <Category uid=\"S\" name=\"Sports\" display=\"true\" href=\"file://@DIR@/Sports.calendar\"/>\n"
                                 "</Category>\n"));
        platform::NotificationCenter::defaultCenter().addObserver(m_observer, QStringLiteral("DyReloadDocument"), QVariant(),
                                                                  [this](const platform::Notification&) { ++m_reloads; });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        DocumentFixture::TearDown();
    }

    // An hour's appointment on the fixed clock's day.
    static QString item(const char* uid, const char* summary, int hour)
    {
        return QStringLiteral("<Appointment startTime=\"2027-03-10 %1:00:00\" endTime=\"2027-03-10 %2:00:00\" uid=\"%3\">"
                              "<summary>%4</summary></Appointment>\n")
            .arg(hour, 2, 10, QLatin1Char('0'))
            .arg(hour + 1, 2, 10, QLatin1Char('0'))
            .arg(QString::fromLatin1(uid), QString::fromLatin1(summary));
    }

    static CalendarWindowController* windowOf(const CalendarDocumentRef& document)
    {
        return document && !document->windowControllers().empty()
                   ? dynamic_cast<CalendarWindowController*>(document->windowControllers().front().get())
                   : nullptr;
    }
    static DyCategoryOutlineView& outlineOf(CalendarWindowController& window)
    {
        return *window.bookmarkController()->outlineView();
    }
    // The names of the list's rows, top down.
    static QStringList rowNames(CalendarWindowController& window)
    {
        QStringList names;
        DyCategoryOutlineView& outline = outlineOf(window);
        for (int row = 0; row < outline.numberOfRows(); ++row)
            names << BookmarkController::nameForCategory(*std::dynamic_pointer_cast<DyXMLNode>(outline.itemAtRow(row)));
        return names;
    }
    static QStringList selectedNames(CalendarWindowController& window)
    {
        QStringList names;
        for (const DyXMLNodeRef& node : window.bookmarkController()->selectedNodes())
            names << BookmarkController::nameForCategory(*node);
        return names;
    }
    static int rowNamed(CalendarWindowController& window, const QString& name)
    {
        return int(rowNames(window).indexOf(name));
    }
    // The check box of the row as it is drawn: 1 checked, 0 not.
    static int checkBoxState(CalendarWindowController& window, const QString& name)
    {
        const auto cell = std::dynamic_pointer_cast<CategoryColorSwitchCell>(
            outlineOf(window).preparedCellAtColumn(0, rowNamed(window, name)));
        return cell ? cell->state() : -1;
    }
    // The summaries of the items drawn on the window's page.
    static QStringList shownSummaries(CalendarWindowController& window)
    {
        QStringList summaries;
        const std::function<void(platform::View&)> search = [&](platform::View& view) {
            if (auto* client = dynamic_cast<EventClientView*>(&view); client && !view.isHiddenOrHasHiddenAncestor())
                if (const auto items = client->eventItems())
                    for (const auto& shown : *items)
                        if (shown->event() && shown->event()->summary())
                            summaries << shown->event()->summary()->string();
            for (const auto& sub : view.subviews())
                search(*sub);
        };
        window.window()->display();
        search(*window.calendarView());
        summaries.sort();
        return summaries;
    }

    platform::FixedClock m_clock{QDateTime(QDate(2027, 3, 10), QTime(15, 45), QTimeZone::systemTimeZone())};
    QString m_work;
    QString m_loose;
    std::shared_ptr<int> m_observer = std::make_shared<int>(0);
    int m_reloads = 0;
};

// A calendar of the tree that is not its first row, and one the tree does
// not name, opened by their paths: each window lists the user's calendars,
// selects its document's own where the tree has it (checked), and binds,
// loads and shows the calendar it was opened with (with the shown
// calendars below it).
TEST_F(WindowSourceListTest, TheListShowsTheCalendarsAndSelectsTheDocumentsOwnWhileItsCalendarLoads)
{
    struct Case {
        QString file;
        QString title;
        QStringList selected;
        QStringList shown;
    };
    const Case cases[] = {
        {m_work, QStringLiteral("Work"), {QStringLiteral("Work")}, {QStringLiteral("Match"), QStringLiteral("Planning")}},
        {m_loose, QStringLiteral("Loose"), {}, {QStringLiteral("Sailing")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const CalendarDocumentRef document = open(c.file);
        CalendarWindowController* window = windowOf(document);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->bookmarkController()->outlineView());
        EXPECT_EQ(rowNames(*window), (QStringList{"Home", "Work"}));
        EXPECT_EQ(selectedNames(*window), c.selected);
        if (!c.selected.isEmpty()) {
            EXPECT_EQ(checkBoxState(*window, c.selected.front()), 1);
        }

        ASSERT_TRUE(document->calendar());
        EXPECT_EQ(document->calendar()->localizedName(), c.title) << "the calendar asked for, not another row's";
        EXPECT_TRUE(document->calendarModel()->hasData());
        EXPECT_TRUE(window->window()->title().startsWith(c.title)) << window->window()->title().toStdString();
        EXPECT_EQ(shownSummaries(*window), c.shown);
    }
}

// The check boxes act on the calendars below the window's own: Sports'
// box hides its items and shows them again; the window's own calendar is
// on and calendars outside it have no box, so a click there changes nothing.
TEST_F(WindowSourceListTest, CheckBoxesChangeWhatThePageShows)
{
    const CalendarDocumentRef document = open(m_work);
    CalendarWindowController* window = windowOf(document);
    ASSERT_TRUE(window);
    BookmarkController& list = *window->bookmarkController();
    DyCategoryOutlineView& outline = outlineOf(*window);
    outline.expandItem(list.categoryWithName(QStringLiteral("Work")));
    ASSERT_EQ(rowNames(*window), (QStringList{"Home", "Work", "Sports"}));
    EXPECT_EQ(checkBoxState(*window, QStringLiteral("Home")), -1);
    EXPECT_EQ(checkBoxState(*window, QStringLiteral("Work")), 1);
    EXPECT_EQ(checkBoxState(*window, QStringLiteral("Sports")), 1);
    ASSERT_EQ(shownSummaries(*window), (QStringList{"Match", "Planning"}));

    // The page once the reload a click may start has ended and it shows what is expected.
    const auto click = [&](const char* name, const QStringList& expected) {
        m_reloads = 0;
        uitest::clickCell(outline, 0, rowNamed(*window, QString::fromLatin1(name)));
        runUntil([&] { return manager().loader().isThreadLoadingDone() && shownSummaries(*window) == expected; }, 3000);
        return shownSummaries(*window);
    };
    const QStringList both{"Match", "Planning"};
    EXPECT_EQ(click("Sports", {"Planning"}), QStringList{"Planning"});
    EXPECT_EQ(m_reloads, 1);
    EXPECT_FALSE(Cat::shouldDisplay(*list.categoryWithName(QStringLiteral("Sports"))));
    EXPECT_EQ(checkBoxState(*window, QStringLiteral("Sports")), 0);

    EXPECT_EQ(click("Sports", both), both);
    EXPECT_EQ(m_reloads, 1);
    EXPECT_EQ(checkBoxState(*window, QStringLiteral("Sports")), 1);

    for (const char* name : {"Home", "Work"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(click(name, both), both);
        EXPECT_EQ(m_reloads, 0);
        EXPECT_TRUE(Cat::shouldDisplay(*list.categoryWithName(QString::fromLatin1(name))));
    }
    EXPECT_EQ(document->calendar()->localizedName(), "Work");
}

// Choosing a row: a calendar the document shows becomes the one its new
// items go to, and the title names it; another calendar's row leaves the
// document as it is.
TEST_F(WindowSourceListTest, ChoosingARowPointsTheDocumentAtACalendarItShows)
{
    const CalendarDocumentRef document = open(m_work);
    CalendarWindowController* window = windowOf(document);
    ASSERT_TRUE(window);
    DyCategoryOutlineView& outline = outlineOf(*window);
    outline.expandItem(window->bookmarkController()->categoryWithName(QStringLiteral("Work")));
    struct Case {
        const char* row;
        const char* target;
    };
    for (const Case& c : {Case{"Sports", "Sports"}, Case{"Home", "Sports"}, Case{"Work", "Work"}}) {
        SCOPED_TRACE(c.row);
        uitest::clickCell(outline, 1, rowNamed(*window, QString::fromLatin1(c.row)));
        EXPECT_EQ(selectedNames(*window), QStringList{c.row});
        ASSERT_TRUE(window->selectedCalendar());
        EXPECT_EQ(window->selectedCalendar()->localizedName(), c.target);
        EXPECT_TRUE(window->window()->title().startsWith(QString::fromLatin1(c.target))) << window->window()->title().toStdString();
        EXPECT_EQ(document->calendar()->localizedName(), "Work");
        EXPECT_EQ(shownSummaries(*window), (QStringList{"Match", "Planning"}));
    }
}

// Opening a calendar whose window is open shows that window again; the
// document stays bound to the calendar it was opened with, whatever row
// was chosen in its list since.
TEST_F(WindowSourceListTest, OpeningTheCalendarAgainKeepsItsBindingAfterAnotherRowWasChosen)
{
    const CalendarDocumentRef document = open(m_work);
    CalendarWindowController* window = windowOf(document);
    ASSERT_TRUE(window);
    uitest::clickCell(outlineOf(*window), 1, rowNamed(*window, QStringLiteral("Home")));
    EXPECT_EQ(selectedNames(*window), QStringList{"Home"});
    const DyCalendarRef bound = document->calendar();

    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        EXPECT_EQ(open(m_work), document);
        EXPECT_EQ(document->calendar().get(), bound.get());
        EXPECT_EQ(document->calendar()->localizedName(), "Work");
        EXPECT_EQ(shownSummaries(*window), (QStringList{"Match", "Planning"}));
    }
}

} // namespace
