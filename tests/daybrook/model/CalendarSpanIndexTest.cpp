// A fetch reads a calendar's items through the index of their spans: every
// way an item comes, goes or changes its days must reach the index, or a
// later build shows a stale calendar.
#include "daybrook/model/CalendarItemEditor.h"
#include "CalendarModelFixture.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/CalendarSpanIndex.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/OverdueItemMover.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/ToDo.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <random>
#include <tuple>

namespace {

// SetUp builds the week of December 14, a Monday. "nine" and "eight" fall in it; "january" lies
// three weeks later and "maybe" in the week of November 30, so those two still wait as bare
// elements when a test starts. Tests that expect an unmade item depend on these dates.
const char* const Events = R"(
    <Appointment startTime="2026-12-14 09:00:00" endTime="2026-12-14 10:00:00" uid="nine"/>
    <Appointment startTime="2026-12-15 08:00:00" endTime="2026-12-15 08:30:00" uid="eight"/>
    <Appointment startTime="2027-01-05 10:00:00" endTime="2027-01-05 11:00:00" uid="january"/>
    <Appointment startTime="2026-12-02 10:00:00" endTime="2026-12-02 11:00:00" uid="maybe" status="tentative"/>
)";
const char* const Todos = R"(
    <ToDo startTime="2026-12-09 08:00:00" uid="late" status="needs-action"/>
)";

// Works through a CalendarModel: a test changes an item, reads the pages of a few weeks again and
// compares the days on which the uid appears, so a wrong index entry shows as a day too many or
// too few.
class CalendarSpanIndexTest : public CalendarModelFixture {
protected:
    void SetUp() override
    {
        CalendarModelFixture::SetUp();
        m_home = writeCalendar(QStringLiteral("Home"), QString::fromUtf8(Events), QString::fromUtf8(Todos));
        load(m_home);
        m_model = modelShowing({m_home});
        m_model->buildWeekModelForDate(date(2026, 12, 14)); // builds the index
    }
    void TearDown() override
    {
        // The choices are written to the process-wide defaults and would reach the next test.
        // Clearing them here also covers a test that an ASSERT leaves early.
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("MoveUncompletedTodos"));
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("MoveTentativeAppointments"));
        CalendarModelFixture::TearDown();
    }

    // The days of the week of the date that hold the uid, fetched anew, as
    // "dd" texts; "-" when none.
    QString daysHolding(const QString& uid, const CalendarDate& inWeek)
    {
        // The second argument forces the fetch, so the answer comes from the index as it is now
        // and not from a week the model still holds. The call also makes this week the one that
        // days() gives afterwards.
        m_model->buildWeekModelForDate(inWeek, true);
        // A day is added once for each item found on it, so an item indexed twice would give "14
        // 14" and fail the comparison with "14".
        QStringList days;
        for (const auto& day : m_model->days())
            for (const auto& item : day->events())
                if (item->uid() == uid)
                    days.append(day->date().descriptionWithCalendarFormat(QStringLiteral("%d")));
        return days.isEmpty() ? QStringLiteral("-") : days.join(QLatin1Char(' '));
    }

    // Gives the item itself, from the first day of the week that has the uid, or null. Tests use
    // it to change an item without telling the model and to check that a fetch returns the same
    // object.
    std::shared_ptr<Event> held(const QString& uid, const CalendarDate& inWeek)
    {
        m_model->buildWeekModelForDate(inWeek, true);
        for (const auto& day : m_model->days())
            if (auto item = itemIn(day, uid))
                return item;
        return nullptr;
    }

    // The record of the item element with the uid in the calendar's events.
    std::shared_ptr<DyXMLGenericRecord> recordOf(const QString& uid)
    {
        // The uid is read from the element's attribute and not through an item. Going through
        // items would make them, and the tests that ask hasUserObject() need to see whether a
        // fetch did. A missing events list counts as an empty one.
        const auto elements = m_model->events();
        for (const DyXMLNodeRef& element : elements.value_or(DyXMLNodeList()))
            if (element->attributeValueForName(QStringLiteral("uid")) == uid)
                return std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
        return nullptr;
    }

    QUrl m_home;
    std::shared_ptr<CalendarModel> m_model;
};

// These three are Mondays. daysHolding prints the day of the month alone, so the week asked for
// gives it its meaning: "06" in the week of January 4 is January 6, "01" in the week of February 1
// is February 1.
const platform::CalendarDate December14 = platform::CalendarDate::dateWithYear(2026, 12, 14, 12, 0, 0);
const platform::CalendarDate January4 = platform::CalendarDate::dateWithYear(2027, 1, 4, 12, 0, 0);
const platform::CalendarDate February1 = platform::CalendarDate::dateWithYear(2027, 2, 1, 12, 0, 0);

TEST_F(CalendarSpanIndexTest, InsertedDeletedAndReinsertedItemsAreFetched)
{
    auto item = std::make_shared<Appointment>();
    item->setUid(QStringLiteral("new"));
    item->setStartTime(date(2027, 1, 6, 9));
    item->setDuration(3600);
    const DyDocumentLocation path = DyDocumentLocation::withName(urlText(m_home));

    CalendarItemEditor(*m_model).insertEvent(item, path);
    EXPECT_EQ(daysHolding(QStringLiteral("new"), January4), "06");
    CalendarItemEditor(*m_model).deleteEvent(item, path);
    EXPECT_EQ(daysHolding(QStringLiteral("new"), January4), "-");
    // Undoing the deletion inserts the same item again; then it goes again.
    CalendarItemEditor(*m_model).insertEvent(item, path);
    EXPECT_EQ(daysHolding(QStringLiteral("new"), January4), "06");
    // Compares pointers: after the reinsertion the page must hold the object the caller kept, so
    // that later changes to it reach the page.
    EXPECT_EQ(held(QStringLiteral("new"), January4), item);
    CalendarItemEditor(*m_model).deleteEvent(item, path);
    EXPECT_EQ(daysHolding(QStringLiteral("new"), January4), "-");
    // The others are still there, once.
    EXPECT_EQ(daysHolding(QStringLiteral("january"), January4), "05");
    EXPECT_EQ(daysHolding(QStringLiteral("nine"), December14), "14");
}

TEST_F(CalendarSpanIndexTest, TimeChangesMoveTheItemBetweenFetches)
{
    const auto nine = held(QStringLiteral("nine"), December14);
    ASSERT_TRUE(nine);
    const auto snapshot = std::make_shared<Appointment>();
    snapshot->setValuesFromOtherObject(*nine);

    // One change and the days expected after it in the weeks of December 14, January 4 and
    // February 1. The steps build on one another and cannot be reordered: the last two each keep
    // one of the times set before them.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* december;
        const char* january;
        const char* february;
    };
    // The last three steps call the item's setters and tell no editor, so the change has to be
    // noticed without one. Traced: from January 7, 09:00 to 10:00, the fifth step moves only the
    // end to February 1, which gives 07 to 10 in January's week and 01 in February's. The sixth
    // moves only the start back to June 1, so both earlier weeks are covered from Monday to
    // Sunday.
    const Step steps[] = {
        {"moved by the model", [&] { CalendarItemEditor(*m_model).updateEvent(nine, date(2027, 1, 6, 9), date(2027, 1, 6, 10)); }, "-",
         "06", "-"},
        {"moved again", [&] { CalendarItemEditor(*m_model).updateEvent(nine, date(2027, 2, 2, 9), date(2027, 2, 2, 10)); }, "-", "-",
         "02"},
        {"undone (values set back, then updated)",
         [&] {
             nine->setValuesFromOtherObject(*snapshot);
             CalendarItemEditor(*m_model).updateEvent(nine);
         },
         "14", "-", "-"},
        {"changed past the model", [&] { nine->setStartTime(date(2027, 1, 7, 9)); nine->setEndTime(date(2027, 1, 7, 10)); },
         "-", "07", "-"},
        {"made to span weeks", [&] { nine->setEndTime(date(2027, 2, 1, 10)); }, "-", "07 08 09 10",
         "01"},
        {"made a year long", [&] { nine->setStartTime(date(2026, 6, 1, 9)); }, "14 15 16 17 18 19 20",
         "04 05 06 07 08 09 10", "01"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // All three weeks are asked after each step: the item must appear on its new days and also
        // be gone from those it left.
        EXPECT_EQ(daysHolding(QStringLiteral("nine"), December14), step.december);
        EXPECT_EQ(daysHolding(QStringLiteral("nine"), January4), step.january);
        EXPECT_EQ(daysHolding(QStringLiteral("nine"), February1), step.february);
    }
}

TEST_F(CalendarSpanIndexTest, AnotherModelsEditsAndARepetitionAreSeen)
{
    // A second model of the same calendar moves an item and deletes another.
    auto other = modelShowing({m_home});
    // The other model's edits go through an editor of its own, and m_model is told nothing. What
    // the two share is the loaded calendar, and the change has to reach m_model's next fetch that
    // way.
    other->buildWeekModelForDate(December14);
    const auto eight = itemIn(other->dayModelForDate(date(2026, 12, 15)), QStringLiteral("eight"));
    const auto nine = itemIn(other->dayModelForDate(date(2026, 12, 14)), QStringLiteral("nine"));
    ASSERT_TRUE(eight && nine);
    CalendarItemEditor(*other).updateEvent(eight, date(2027, 1, 8, 8), date(2027, 1, 8, 9));
    CalendarItemEditor(*other).deleteEvent(nine, DyDocumentLocation::withName(urlText(m_home)));
    EXPECT_EQ(daysHolding(QStringLiteral("eight"), January4), "08");
    EXPECT_EQ(daysHolding(QStringLiteral("eight"), December14), "-");
    EXPECT_EQ(daysHolding(QStringLiteral("nine"), December14), "-");

    // An item that becomes repeated occurs in later weeks, and stops again.
    const auto january = held(QStringLiteral("january"), January4);
    ASSERT_TRUE(january);
    // A weekly rule with neither end nor count. January 5, 2027 is a Tuesday, so four weeks later
    // the item falls on February 2, which its own start and end do not reach. With the rule
    // removed, only January 5 may remain.
    auto weekly = std::make_shared<Recurrence>();
    weekly->setFrequence(QStringLiteral("weekly"));
    CalendarItemEditor(*m_model).updateRecurrenceWith(weekly, january);
    EXPECT_EQ(daysHolding(QStringLiteral("january"), February1), "02");
    CalendarItemEditor(*m_model).deleteRecurrenceFromEvent(january);
    EXPECT_EQ(daysHolding(QStringLiteral("january"), February1), "-");
    EXPECT_EQ(daysHolding(QStringLiteral("january"), January4), "05");
}

TEST_F(CalendarSpanIndexTest, OverdueItemsMoveWhenTheChoiceIsMadeAfterTheIndexWasBuilt)
{
    // Without the choice the to-do stays on its own day. The week fetched here, that of December
    // 7, does not hold "maybe", which is why the check below still finds it unmade.
    EXPECT_EQ(daysHolding(QStringLiteral("late"), date(2026, 12, 9)), "09");
    // A tentative appointment no fetch met waits unmade until the choice
    // makes it overdue.
    ASSERT_TRUE(recordOf(QStringLiteral("maybe")));
    EXPECT_FALSE(recordOf(QStringLiteral("maybe"))->hasUserObject());
    // Neither call names the model or its index. The next fetch has to heed the choices and find
    // overdue items even in weeks that no page has shown.
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveUncompletedTodos"));
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveTentativeAppointments"));
    EXPECT_EQ(daysHolding(QStringLiteral("late"), December14), "14");
    EXPECT_EQ(daysHolding(QStringLiteral("maybe"), December14), "14");
    EXPECT_EQ(daysHolding(QStringLiteral("late"), date(2026, 12, 9)), "-");
    EXPECT_EQ(daysHolding(QStringLiteral("maybe"), date(2026, 12, 2)), "-");
    // Set back to a past day, it moves again at the next fetch.
    const auto late = held(QStringLiteral("late"), December14);
    ASSERT_TRUE(late);
    // The end is passed as an empty date, since the to-do has none. December 1 is in the past
    // again, so an index that took a moved item as settled would leave it there.
    CalendarItemEditor(*m_model).updateEvent(late, date(2026, 12, 1, 8), CalendarDate());
    EXPECT_EQ(daysHolding(QStringLiteral("late"), December14), "14");
}

TEST_F(CalendarSpanIndexTest, ItemsAreMadeWhenAFetchMeetsThem)
{
    // The week of December 14 was built: its items are made, January's waits.
    const auto january = recordOf(QStringLiteral("january"));
    ASSERT_TRUE(january);
    EXPECT_TRUE(recordOf(QStringLiteral("nine"))->hasUserObject());
    EXPECT_FALSE(january->hasUserObject());
    // The to-do may be moved along as overdue, so it is made at once.
    EXPECT_EQ(daysHolding(QStringLiteral("late"), date(2026, 12, 9)), "09");
    EXPECT_EQ(daysHolding(QStringLiteral("january"), January4), "05");
    EXPECT_TRUE(january->hasUserObject());
    EXPECT_EQ(held(QStringLiteral("january"), January4), january->userObjectRef());
}

TEST_F(CalendarSpanIndexTest, ItemsMadeElsewhereWhileWaitingAreFollowed)
{
    // A search or the event list makes the item and changes it before any
    // fetch met it; the next fetch finds it on its new day.
    const auto january = recordOf(QStringLiteral("january"));
    // The case is tested only while the element is still unmade; otherwise this would be the
    // ordinary move of a made item.
    ASSERT_TRUE(january && !january->hasUserObject());
    const auto item = std::dynamic_pointer_cast<Event>(january->boundUserObject());
    ASSERT_TRUE(item);
    // The index has not handed out this item; what it knows are the element's January times. The
    // new day lies in the week SetUp built, so both the arrival there and the absence in January
    // are checked.
    item->setStartTime(date(2026, 12, 16, 9));
    item->setEndTime(date(2026, 12, 16, 10));
    EXPECT_EQ(daysHolding(QStringLiteral("january"), December14), "16");
    EXPECT_EQ(daysHolding(QStringLiteral("january"), January4), "-");

}

TEST_F(CalendarSpanIndexTest, ItemsMadeElsewhereWhileWaitingCanBeDeleted)
{
    const auto january = recordOf(QStringLiteral("january"));
    ASSERT_TRUE(january && !january->hasUserObject());
    const auto item = std::dynamic_pointer_cast<Event>(january->boundUserObject());
    ASSERT_TRUE(item);
    // The item goes without having been fetched. An entry left behind would still lead to January
    // 5 and bring the deleted item back on that page.
    CalendarItemEditor(*m_model).deleteEvent(item, DyDocumentLocation::withName(urlText(m_home)));
    EXPECT_EQ(daysHolding(QStringLiteral("january"), January4), "-");
    EXPECT_EQ(daysHolding(QStringLiteral("nine"), December14), "14");
}

// Every kind of element, plain or not, tentative or not, with sound and
// garbled dates: the index that makes items only when a lookup meets them
// answers each lookup with the items a build that made every item answers.
const char* const EveryKind = R"(
    <Appointment startTime="2026-12-10 09:00:00" endTime="2026-12-10 10:00:00" uid="plain" status="confirmed"/>
    <Appointment startTime="2026-12-16" uid="day"/>
    <Appointment startTime="2026-11-01 09:00:00" endTime="2027-01-20 10:00:00" uid="long" status="cancelled"/>
    <Appointment startTime="2026-12-01 09:00:00" endTime="2026-12-01 10:00:00" uid="past" status="tentative"/>
    <Appointment startTime="2026-12-20 09:00:00" uid="ahead" status="tentative"/>
    <Appointment startTime="2026-12-13 23:00:00" endTime="2026-12-14 01:00:00" uid="overnight" status="tentative"/>
    <Appointment startTime="2026-12-14 10:00:00" endTime="2026-12-14 11:00:00" uid="today" status="tentative"/>
    <Appointment startTime="2026-12-14" uid="today-all-day" status="tentative"/>
    <Appointment startTime="2026-12-05 09:00:00" status="tentative"/>
    <Appointment startTime="2026-12-06 09:00:00 +1300" uid="zoned" status="tentative"/>
    <Appointment startTime="2026-11-02 09:00:00" uid="weekly" status="tentative"><recurrence frequence="weekly" until="2027-01-31"/></Appointment>
    <Appointment startTime="2026-12-07 09:00:00" uid="thrice"><recurrence frequence="daily" count="3"/></Appointment>
    <Appointment startTime="2026-10-12 09:00:00" uid="monthly"><recurrence frequence="monthly"/></Appointment>
    <Appointment startTime="2026-12-09 11:00:00" recurid="2026-12-09 09:00:00" uid="thrice" status="tentative"/>
    <Appointment startTime="2026-12-11 09:00:00" duration="7200" uid="lasting" status="tentative"/>
    <Appointment uid="timeless" status="tentative"/>
    <Appointment startTime="2026-13-01" uid="no-month" status="tentative"/>
    <Appointment startTime="2026-12-12 09:00:00" endTime="soon" uid="garbled-end" status="tentative"/>
    <Appointment startTime="2026-12-12 09:00:00" uid="odd-status" status="maybe"/>
    <Appointment startTime="2026-12-15 09:00:00" endTime="2026-12-15 08:00:00" uid="backwards" status="tentative"/>
    <Appointment startTime="2026-11-16 09:00:00" uid="fortnightly" status="confirmed"><recurrence frequence="weekly" interval="2" byDay="mo,th" count="5"/></Appointment>
    <Appointment startTime="2026-11-01 09:00:00" endTime="2026-11-01 10:00:00" uid="four-days"><recurrence frequence="daily" count="4"/></Appointment>
    <Appointment startTime="2025-12-18 09:00:00" uid="yearly" status="tentative"><recurrence frequence="yearly" count="2"/></Appointment>
    <Appointment startTime="2026-12-03" endTime="2026-12-04" uid="all-days"><recurrence frequence="daily" until="2026-12-10"/></Appointment>
    <Appointment startTime="2026-12-01 22:00:00" uid="until-time"><recurrence frequence="daily" until="2026-12-15 21:00:00"><dayrules><DayRule date="2026-12-14"/></dayrules></recurrence></Appointment>
    <Appointment startTime="2026-10-01 09:00:00" endTime="2026-10-20 10:00:00" uid="lasting-weeks"><recurrence frequence="weekly" count="6"/></Appointment>
    <Appointment startTime="2026-12-02 09:00:00" uid="many"><recurrence frequence="daily" count="many"/></Appointment>
    <Appointment startTime="2026-11-30 09:00:00" uid="interval-0"><recurrence frequence="daily" interval="0" count="3"/></Appointment>
    <Appointment startTime="2026-11-23 09:00:00" uid="shouted"><recurrence frequence="WEEKLY" count="2"/></Appointment>
    <Appointment startTime="2026-12-04 09:00:00" uid="until-soon"><recurrence frequence="daily" until="soon"/></Appointment>
    <Appointment startTime="2026-12-04 09:00:00" uid="by-second"><recurrence frequence="daily" bySecond="1"/></Appointment>
    <Appointment startTime="2026-12-04 09:00:00 +1300" uid="zoned-series"><recurrence frequence="daily" count="9"/></Appointment>
    <Appointment startTime="2027-01-04 09:00:00" uid="moved-away"><recurrence frequence="weekly" until="2027-03-01"/></Appointment>
    <Appointment startTime="2026-12-16 15:00:00" recurid="2027-01-11 09:00:00" uid="moved-away"/>
)";

// Asks CalendarSpanIndex directly, with no model between. Two calendars get the same text: in one
// the items wait to be made, in the other all are made before the index is built. The second
// supplies the expected answers, so most checks need no list of items written out, and a
// difference in order fails like a missing item.
class CalendarSpanIndexEquivalenceTest : public CalendarModelFixture {
protected:
    struct Side {
        DyDocumentLocation location;
        std::unique_ptr<CalendarSpanIndex> index;
        // Filled when the calendar is opened, so that items of two documents can be compared:
        // "events#0" is the first event in either. The map keeps no element alive, and elements
        // inserted later have no name in it.
        std::map<const DyXMLNode*, QString> names; // element → "entity#place"
    };

    // Opens the calendar of the events (every kind by default) with an
    // index over it, every item made before it was built or (makeEvery) each
    // n-th one.
    Side open(const QString& name, bool makeEveryItem, const QString& events = QString::fromUtf8(EveryKind),
              int makeEvery = 0)
    {
        // The completed to-do and the draft note give the lists other than events something to
        // index. The two sides are opened under different names, as each has to be a calendar of
        // its own.
        const QUrl url = writeCalendar(
            name, events,
            QString::fromUtf8(Todos) + QStringLiteral(R"(<ToDo startTime="2026-12-09 08:00:00" uid="done" status="completed"/>)"),
            QStringLiteral(R"(<Note startTime="2026-12-08 08:00:00" uid="draft" status="draft"/>)"));
        load(url);
        Side side{DyDocumentLocation::withURL(url), nullptr, {}};
        for (const QString& entity : CalendarModel::entities()) {
            int place = 0;
            DyXMLEditingContext::defaultEditingContext().enumerateObjectsInDocumentPath(
                side.location, entity, [&](const DyXMLNodeRef& element) {
                    // place is raised here, before the next line reads it. With makeEvery 7 the
                    // items made are the seventh, the fourteenth and so on of each list, named
                    // "#6" and "#13". A makeEvery of 0 ends the condition before the remainder is
                    // taken.
                    side.names[element.get()] = QStringLiteral("%1#%2").arg(entity).arg(place++);
                    if (makeEveryItem || (makeEvery && place % makeEvery == 0))
                        qualify(element);
                });
        }
        // The index comes last, once the chosen items exist. Built earlier, it would meet them as
        // items made while they waited, which is another case.
        side.index = builtIndex(side.location);
        return side;
    }

    static std::unique_ptr<CalendarSpanIndex> builtIndex(const DyDocumentLocation& location)
    {
        // The rule tells which items an overdue move may touch. It is asked with
        // OverdueMoves::all() and not with the choices in the user defaults, so the tests of this
        // class set no choice.
        auto index = std::make_unique<CalendarSpanIndex>(location, CalendarModel::entities(), [](const Event& item) {
            return OverdueItemMover::willMoveEvent(item, OverdueItemMover::OverdueMoves::all());
        });
        index->update(DyXMLEditingContext::defaultEditingContext(), qualify);
        return index;
    }

    // Gives the item bound to the element and makes it if there is none yet. The index calls this
    // for elements it has to make; the tests also call it directly, to play a search that gets
    // there first. An element that is no generic record, or whose object is no Event, gives null.
    static std::shared_ptr<Event> qualify(const DyXMLNodeRef& element)
    {
        const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
        return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
    }

    using Lookup = std::function<CalendarSpanIndex::EventList(CalendarSpanIndex&)>;
    // The items that may meet the range.
    static Lookup meeting(const CalendarDate& from, const CalendarDate& to)
    {
        // The dates are captured by value because the lookup runs after this function has
        // returned. An empty date leaves the range open on that side.
        return [from, to](CalendarSpanIndex& index) { return index.itemsMeeting({from, to}, qualify); };
    }
    // The repeated items stored once the series that may meet the range are
    // made, that occur in it.
    static Lookup series(const CalendarDate& from, const CalendarDate& to)
    {
        return [from, to](CalendarSpanIndex& index) {
            // The series must be made before storedItems() is asked, which on the late side cannot
            // name those still waiting. The made side holds all of them from the start, so the
            // filter below cuts both lists down to the series that occur in the range. One that
            // the late index failed to make is then missing from its list.
            index.makeSeriesMeeting({from, to}, qualify);
            CalendarSpanIndex::EventList occurring = index.storedItems();
            std::erase_if(occurring, [&](const auto& item) {
                return !item->recurrence() || RecurrenceValidation::occurrencesTouchingDays(*item, from, to).empty();
            });
            return occurring;
        };
    }

    // Copies of every kind, each copy's uids its own (uid-copy) and its lines
    // shuffled by a seeded draw.
    static QString copiesOfEveryKind(int copies, unsigned seed)
    {
        // The text is cut at line ends, so each element of EveryKind has to stand on one line of
        // its own; the shuffle would tear a longer one apart.
        QStringList kinds = QString::fromUtf8(EveryKind).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        kinds.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        std::mt19937 draw(seed);
        QString events;
        for (int copy = 0; copy < copies; ++copy) {
            std::shuffle(kinds.begin(), kinds.end(), draw);
            for (const QString& line : kinds) {
                QString own = line;
                // The pattern does not match inside recurid=, so the dates there stay. A
                // replacement and its series get the same suffix, "thrice" becoming "thrice-3" in
                // both lines of copy 3, and so stay linked within their copy. The element without
                // a uid is left without one.
                events += own.replace(QRegularExpression(QStringLiteral("uid=\"([^\"]+)\"")),
                                      QStringLiteral("uid=\"\\1-%1\"").arg(copy))
                    + QLatin1Char('\n');
            }
        }
        return events;
    }

    // The items as uid@start: two sides hold items of their own.
    static QString labelsOf(const CalendarSpanIndex::EventList& items)
    {
        QStringList labels;
        for (const auto& item : items)
            labels.append(item->uid() + QLatin1Char('@')
                          + item->startTime().descriptionWithCalendarFormat(QStringLiteral("%m-%d %H:%M")));
        return labels.join(QLatin1Char(' '));
    }

    static QString namesOf(const Side& side, const CalendarSpanIndex::EventList& items)
    {
        QStringList names;
        for (const auto& item : items) {
            const auto element = item ? item->XMLElement() : nullptr;
            // An item without an element, or with one that was not there when the side was opened,
            // is written as "?".
            const auto found = side.names.find(element.get());
            names.append(found == side.names.end() ? QStringLiteral("?") : found->second);
        }
        return names.join(QLatin1Char(' '));
    }
};

TEST_F(CalendarSpanIndexEquivalenceTest, LateMadeItemsAnswerEveryLookupAsItemsMadeAtOnce)
{
    Side late = open(QStringLiteral("Late"), false);
    Side made = open(QStringLiteral("Made"), true);
    ASSERT_EQ(made.index->unboundCount(), 0u);
    // The plain and the tentative ones wait, and the repeated ones the
    // reading bounds or leaves open; the others are made, series with a
    // replacement among them.
    EXPECT_EQ(late.index->unboundCount(), 9u + 11u);
    // Waiting entries count as well as made ones. Of the twenty above, eleven are the 16 series of
    // EveryKind less the five listed below, and nine are items that do not repeat. These numbers
    // are written by hand, so a line added to EveryKind may change them and that list.
    EXPECT_EQ(late.index->size(), made.index->size());

    // Names are joined in the order the index gave, so order counts. The made side's answer is
    // returned for checks beyond equality. Asking also makes items on the late side, so the
    // sequence of the calls below is part of the test: a wide lookup moved to the front would
    // leave nothing waiting for the narrow ones.
    const auto same = [&](const char* what, const auto& ask) {
        SCOPED_TRACE(what);
        const QString expected = namesOf(made, ask(*made.index));
        EXPECT_EQ(namesOf(late, ask(*late.index)), expected);
        return expected;
    };
    const auto movableBefore = [&](const CalendarDate& moment) {
        return [moment](CalendarSpanIndex& index) { return index.movableItemsBefore(moment, qualify); };
    };
    const auto stored = [](CalendarSpanIndex& index) { return index.storedItems(); };
    // Series are left out because the two sides cannot agree on them yet: one has made them all,
    // the other only a few.
    const auto unrepeated = [](CalendarSpanIndex& index) {
        CalendarSpanIndex::EventList items = index.storedItems();
        std::erase_if(items, [](const auto& item) { return item->recurrence() != nullptr; });
        return items;
    };

    // Before any lookup only the series the reading cannot bound or that
    // have a replacement are made.
    same("stored and not repeated, before any lookup", unrepeated);
    QStringList madeAtOnce;
    for (const auto& item : late.index->storedItems())
        if (item->recurrence())
            madeAtOnce.append(item->uid());
    // "thrice" and "moved-away" are listed because of their replacements, which share the uid and
    // carry a recurid. The replacements themselves have no recurrence and were passed over above.
    // The series with count="many", interval="0" and "WEEKLY" are not listed, as they can wait.
    madeAtOnce.sort();
    EXPECT_EQ(madeAtOnce.join(QLatin1Char(' ')), "by-second moved-away thrice until-soon zoned-series");
    same("series of November's first week", series(date(2026, 11, 1), date(2026, 11, 7, 23, 59, 59)));
    // "monthly" has neither count nor until, so it must still be found a year ahead.
    same("series of a year ahead", series(date(2027, 12, 1), date(2027, 12, 31, 23, 59, 59)));
    // Movable items before moments at and around their starts.
    EXPECT_EQ(same("at the first tentative one's start", movableBefore(date(2026, 12, 1, 9))), "");
    // A start at the moment itself does not count as before it: "past" starts on December 1 at
    // 09:00:00, is not expected at that very second and is expected one second later.
    EXPECT_NE(same("a second after it", movableBefore(date(2026, 12, 1, 9, 0, 1))), "");
    const QString beforeToday = same("before today", movableBefore(date(2026, 12, 14)));
    EXPECT_TRUE(beforeToday.contains(QStringLiteral("events#")));
    // The tentative ones ahead still wait.
    EXPECT_GE(late.index->unboundCount(), 3u);
    same("a minute into today", movableBefore(date(2026, 12, 14, 0, 1)));
    // Days one by one, a week, an open end and no start at all.
    for (CalendarDate day = date(2026, 11, 25); day < date(2027, 1, 5); day = day.dateByAddingYears(0, 0, 1, 0, 0, 0)) {
        SCOPED_TRACE(day.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d")).toStdString());
        // The range ends at 23:59:59, so an item that starts at the next midnight is outside it.
        // The series are asked for first, before the wider lookup of the day makes what it meets.
        same("series of the day", series(day, day.dateByAddingYears(0, 0, 0, 23, 59, 59)));
        same("one day", meeting(day, day.dateByAddingYears(0, 0, 0, 23, 59, 59)));
        same("an hour", meeting(day.dateByAddingYears(0, 0, 0, 9, 0, 0), day.dateByAddingYears(0, 0, 0, 9, 59, 59)));
    }
    same("series of a later week", series(date(2027, 2, 22), date(2027, 2, 28, 23, 59, 59)));
    same("a week", meeting(date(2026, 12, 14), date(2026, 12, 20, 23, 59, 59)));
    same("from the solstice on", meeting(date(2026, 12, 21), CalendarDate()));
    same("after everything", movableBefore(date(2030, 1, 1)));
    same("every dated one", meeting(CalendarDate(), CalendarDate()));
    same("stored, after the lookups", stored);
    // The lookup without bounds and the one for movable items up to 2030 have met what was left,
    // so nothing may wait any more. That is also why the full stored lists can be compared here
    // and not at the start.
    EXPECT_EQ(late.index->unboundCount(), 0u);
}

// Copies of every kind, each copy's uids its own and its lines shuffled by a
// seeded draw: a calendar whose reading the worker threads share out in
// batches, some of its items made before the index is built. Each lookup
// answers as the index whose items were all made at once, also after items
// made elsewhere while they waited were moved.
TEST_F(CalendarSpanIndexEquivalenceTest, ALargeCalendarReadInBatchesAnswersAsItemsMadeAtOnce)
{
    // EveryKind has 34 elements, so 30 copies make 1020 events. The text is drawn once and given
    // to both sides, which keeps each element at the same place in the two calendars.
    const QString events = copiesOfEveryKind(30, 26);
    Side late = open(QStringLiteral("LargeLate"), false, events, 7);
    Side made = open(QStringLiteral("LargeMade"), true, events);

    const auto same = [&](const char* what, const auto& ask) {
        SCOPED_TRACE(what);
        EXPECT_EQ(namesOf(late, ask(*late.index)), namesOf(made, ask(*made.index)));
    };
    // Made elsewhere while waiting (a search, say) and moved to a day looked
    // up before their own: the index finds each one's entry by its element
    // and follows the item.
    for (const char* uid : {"plain-3", "ahead-21", "today-29", "past-17"})
        for (Side* side : {&late, &made})
            for (const auto& [element, name] : side->names)
                if (element->attributeValueForName(QStringLiteral("uid")) == QLatin1String(uid)) {
                    // An item already made at the opening is given back here, a waiting one is
                    // made now. The suffix is the number of the copy, counted from 0, so there
                    // have to be at least 30 copies for "today-29" to exist.
                    const auto record = dynamic_cast<const DyXMLGenericRecord*>(element);
                    const auto item = std::dynamic_pointer_cast<Event>(record->boundUserObject());
                    item->setStartTime(date(2026, 11, 29, 9));
                    item->setEndTime(date(2026, 11, 29, 10));
                }
    // Both indexes take up the moves here, before the first lookup; the lookups themselves are
    // given no editing context.
    for (Side* side : {&late, &made})
        side->index->update(DyXMLEditingContext::defaultEditingContext(), qualify);
    same("movable before today", [](CalendarSpanIndex& index) { return index.movableItemsBefore(date(2026, 12, 14), qualify); });
    for (CalendarDate day = date(2026, 11, 28); day < date(2027, 1, 3); day = day.dateByAddingYears(0, 0, 1, 0, 0, 0)) {
        SCOPED_TRACE(day.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d")).toStdString());
        same("series of the day", series(day, day.dateByAddingYears(0, 0, 0, 23, 59, 59)));
        same("one day", meeting(day, day.dateByAddingYears(0, 0, 0, 23, 59, 59)));
    }
    same("every dated one", meeting(CalendarDate(), CalendarDate()));
    same("stored, after the lookups", [](CalendarSpanIndex& index) { return index.storedItems(); });
    EXPECT_EQ(late.index->unboundCount(), 0u);
}

// After a build the entries change one at a time, each in its own slot or
// beside the build's: a seeded run of steps (lookups that make what they
// meet, items moved to other days, back to their days at the build and to
// weeks-long spans, insertions, deletions) on a large calendar, some of its
// items made elsewhere while they waited. The same steps go to a copy of
// the calendar whose items are all made; after every step the index kept in
// step answers each lookup as one built afresh over that copy: every item
// once, none lost, none on a day it left.
TEST_F(CalendarSpanIndexEquivalenceTest, ChangesAfterABuildAnswerAsAFreshBuild)
{
    DyXMLEditingContext& context = DyXMLEditingContext::defaultEditingContext();
    const QString events = QStringLiteral("events");
    const QString text = copiesOfEveryKind(12, 18);
    Side stepped = open(QStringLiteral("Stepped"), false, text, 5);
    Side made = open(QStringLiteral("AllMade"), true, text);
    CalendarSpanIndex& index = *stepped.index;

    // One generator serves all the draws of the steps, so the run depends on their order as well
    // as on the seed: an added step or draw changes what follows.
    std::mt19937 draw(18);
    // The bounds are inclusive, hence count - 1. A count of 0 would wrap round to a huge number,
    // so callers have to rule out an empty list first.
    const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(draw); };
    // Draws 0 to 41 days after November 25, that is, November 25 to January 5.
    const auto someDay = [&] { return date(2026, 11, 25).dateByAddingYears(0, 0, int(pick(42)), 0, 0, 0); };
    const auto someHour = [&] { return someDay().dateByAddingYears(0, 0, 0, 8 + int(pick(10)), 0, 0); };
    using Pair = std::pair<std::shared_ptr<Event>, std::shared_ptr<Event>>; // stepped, made
    // The item of one event element on both sides, made now on the stepped
    // one (as a search would) if it waited.
    const auto someItem = [&]() -> Pair {
        // Twins are found by place: the k-th element of one side belongs with the k-th of the
        // other. This holds as long as each insertion and deletion is done to both calendars in
        // the same step. An empty calendar gives an empty pair, which the steps test for.
        const auto elements = context.elementsForDocumentPath(stepped.location, events);
        const auto copies = context.elementsForDocumentPath(made.location, events);
        if (!elements || elements->empty())
            return {};
        const std::size_t k = pick(elements->size());
        return {qualify((*elements)[k]), qualify((*copies)[k])};
    };
    std::vector<CalendarDate> days; // looked up after the step
    std::vector<std::tuple<Pair, CalendarDate, CalendarDate>> builtDays;
    const auto move = [&](const Pair& items, const CalendarDate& start, const CalendarDate& end) {
        // The old times are noted before the setters run, since both a later return and the lookup
        // of the day just left need them. An item moved twice has two entries and may go back to
        // either.
        builtDays.emplace_back(items, items.first->startTime(), items.first->endTime());
        days.insert(days.end(), {items.first->startTime(), start});
        for (const auto& item : {items.first, items.second}) {
            item->setStartTime(start);
            item->setEndTime(end);
        }
    };
    int inserted = 0;

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"a week looked up", [&] {
             const CalendarDate from = someDay();
             // The answer is dropped: the step is there for the items it makes, which later steps
             // may then change.
             index.itemsMeeting({from, from.dateByAddingYears(0, 0, 6, 23, 59, 59)}, qualify);
         }},
        {"the series of a week made", [&] {
             const CalendarDate from = someDay();
             index.makeSeriesMeeting({from, from.dateByAddingYears(0, 0, 6, 23, 59, 59)}, qualify);
         }},
        {"an item moved to another day", [&] {
             if (const Pair items = someItem(); items.first) {
                 const CalendarDate start = someHour();
                 move(items, start, start.dateByAddingYears(0, 0, 0, 1, 0, 0));
             }
         }},
        {"an item moved back to its first days", [&] {
             if (builtDays.empty())
                 return;
             // The entry is copied and not referred to, because move() appends to builtDays and
             // may shift its storage. It may belong to an item deleted since; the pair keeps that
             // item alive, and changing it must not bring it back into the index.
             const auto [items, start, end] = builtDays[pick(builtDays.size())];
             move(items, start, end);
         }},
        {"an item made to last weeks", [&] {
             if (const Pair items = someItem(); items.first) {
                 // An item without a valid start, such as "timeless", gets a drawn one. The end
                 // lies 40 days on, so the item has to be found on days long after its start.
                 const CalendarDate start = items.first->startTime().isValid() ? items.first->startTime() : someHour();
                 move(items, start, start.dateByAddingYears(0, 0, 40, 0, 0, 0));
             }
         }},
        {"an item inserted", [&] {
             const QString uid = QStringLiteral("new-%1").arg(++inserted);
             const CalendarDate start = someHour();
             days.push_back(start);
             for (Side* side : {&stepped, &made}) {
                 // Each side gets an item of its own with the same values, so a later change to
                 // one is not a change to the other.
                 auto item = std::make_shared<Appointment>();
                 item->setUid(uid);
                 item->setStartTime(start);
                 item->setDuration(3600);
                 context.insertObject(item, side->location, events);
                 side->index->noteInserted(context, item, events);
             }
         }},
        {"an item deleted", [&] {
             if (const Pair items = someItem(); items.first) {
                 days.push_back(items.first->startTime());
                 // The calendar lets go of the item before the index is told, and the insertion
                 // above keeps the same order. The pair still holds the item, so noteDeleted gets
                 // a live one.
                 context.deleteObject(items.first, stepped.location, events);
                 index.noteDeleted(context, *items.first, events);
                 context.deleteObject(items.second, made.location, events);
             }
         }},
    };

    for (int turn = 0; turn < 60; ++turn) {
        const Step& step = steps[pick(std::size(steps))];
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(turn).arg(QLatin1String(step.what)).toStdString());
        days.clear();
        step.run();
        index.update(context, qualify);
        // A rebuild would give right answers too and hide what is tested here, the change of
        // single entries.
        ASSERT_FALSE(index.wasRebuilt());
        // The expected answers come from this new index and not from made.index. Being built at
        // each turn, it cannot carry an error over from an earlier step.
        const auto fresh = builtIndex(made.location);
        const auto same = [&](const char* what, const Lookup& ask) {
            SCOPED_TRACE(what);
            // Labels are compared and not names, because elements inserted during the run have no
            // entry in names.
            EXPECT_EQ(labelsOf(ask(index)), labelsOf(ask(*fresh)));
        };
        // One more day at random, to notice an item lost or added where the step did nothing.
        days.push_back(someDay());
        for (const CalendarDate& day : days)
            if (day.isValid()) {
                const CalendarDate first = DayUtilities::firstOfDay(day);
                const CalendarDate last = first.dateByAddingYears(0, 0, 0, 23, 59, 59);
                same("a day it touched", meeting(first, last));
                same("the series of that day", series(first, last));
            }
        same("movable before December", [](CalendarSpanIndex& asked) {
            return asked.movableItemsBefore(date(2026, 12, 1), qualify);
        });
        // The series wait on one side until a lookup meets them.
        same("stored and not repeated", [](CalendarSpanIndex& asked) {
            CalendarSpanIndex::EventList items = asked.storedItems();
            std::erase_if(items, [](const auto& item) { return item->recurrence() != nullptr; });
            return items;
        });
        EXPECT_EQ(index.size(), fresh->size());
        // The sides have parted here, and later turns would mostly report the same difference
        // again under other steps.
        if (HasFailure())
            return;
    }
    EXPECT_EQ(labelsOf(index.itemsMeeting({}, qualify)), labelsOf(builtIndex(made.location)->itemsMeeting({}, qualify)));
}

} // namespace


// Series at the same hours, so that the order they were made in decides
// their order on a day; a replacement far from its series' days; an
// exception day; a tentative series the overdue rule may move; a series
// without end.
const char* const HomeSeries = R"(
    <Appointment startTime="2026-11-02 09:00:00" endTime="2026-11-02 10:00:00" uid="mondays"><recurrence frequence="weekly" until="2027-02-28"/></Appointment>
    <Appointment startTime="2026-12-01 09:00:00" endTime="2026-12-01 10:00:00" uid="twenty-days"><recurrence frequence="daily" count="20"/></Appointment>
    <Appointment startTime="2026-11-30 09:00:00" endTime="2026-11-30 10:00:00" uid="mo-we"><recurrence frequence="weekly" byDay="mo,we" count="10"/></Appointment>
    <Appointment startTime="2026-10-14 09:00:00" endTime="2026-10-14 10:00:00" uid="monthly"><recurrence frequence="monthly"/></Appointment>
    <Appointment startTime="2027-01-04 09:00:00" endTime="2027-01-04 10:00:00" uid="moved-away"><recurrence frequence="weekly" until="2027-01-31"/></Appointment>
    <Appointment startTime="2026-12-16 09:00:00" endTime="2026-12-16 10:00:00" recurid="2027-01-11 09:00:00" uid="moved-away"/>
    <Appointment startTime="2026-12-07 09:00:00" endTime="2026-12-07 10:00:00" uid="december"><recurrence frequence="daily" until="2026-12-31"><dayrules><DayRule date="2026-12-15"/></dayrules></recurrence></Appointment>
    <Appointment startTime="2026-12-15 09:00:00" endTime="2026-12-15 10:00:00" uid="plain"/>
    <Appointment startTime="2026-11-03 09:00:00" endTime="2026-11-03 10:00:00" uid="maybe-weekly" status="tentative"><recurrence frequence="weekly" count="8"/></Appointment>
)";
// These series lie at nine to ten as well, so a page also has to keep the order between the two
// calendars. "course" runs from Monday, January 18 to Friday, January 22.
const char* const WorkSeries = R"(
    <Appointment startTime="2026-12-02 09:00:00" endTime="2026-12-02 10:00:00" uid="standup"><recurrence frequence="weekly" byDay="mo,we" until="2027-03-01"/></Appointment>
    <Appointment startTime="2027-01-18 09:00:00" endTime="2027-01-18 10:00:00" uid="course"><recurrence frequence="daily" count="5"/></Appointment>
)";

// Two models of the same two calendars' text: one whose items were all made
// before it first fetched, one that makes the repeated ones as pages meet
// them. Every page, list and edit answers alike.
class RepeatedItemsMadeLateTest : public CalendarModelFixture {
protected:
    struct Side {
        // Home comes first and Work second, in the order open() adds them; the tests pick the
        // calendar to edit by that place.
        std::vector<QUrl> calendars;
        std::shared_ptr<CalendarModel> model;
    };

    Side open(const QString& name, bool makeEveryItem)
    {
        Side side;
        for (const auto& [calendar, items] : {std::pair{QStringLiteral("Home"), HomeSeries}, std::pair{QStringLiteral("Work"), WorkSeries}}) {
            const QUrl url = writeCalendar(name + calendar, QString::fromUtf8(items));
            load(url);
            side.calendars.push_back(url);
            if (makeEveryItem)
                for (const QString& entity : CalendarModel::entities())
                    DyXMLEditingContext::defaultEditingContext().enumerateObjectsInDocumentPath(
                        DyDocumentLocation::withURL(url), entity, [](const DyXMLNodeRef& element) {
                            // Called for its effect of making the item. It happens before the
                            // model exists, so the model's first fetch finds the items made.
                            if (const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element))
                                record->boundUserObject();
                        });
        }
        side.model = modelShowing(side.calendars);
        return side;
    }

    void SetUp() override
    {
        CalendarModelFixture::SetUp();
        m_late = open(QStringLiteral("Late"), false);
        m_made = open(QStringLiteral("Made"), true);
    }
    void TearDown() override
    {
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("MoveTentativeAppointments"));
        CalendarModelFixture::TearDown();
    }

    // The week's days, each with its items' uids in order.
    static QString week(CalendarModel& model, const CalendarDate& inWeek, bool forceFetch = false)
    {
        // Without forceFetch this is the ordinary turning of a page. The text holds all the days,
        // empty ones too, and the uids in the page's order, so a changed order fails like a
        // missing item.
        model.buildWeekModelForDate(inWeek, forceFetch);
        QStringList days;
        for (const auto& day : model.days())
            days.append(day->date().descriptionWithCalendarFormat(QStringLiteral("%d: ")) + uidsOf(day));
        return days.join(QStringLiteral(" | "));
    }

    static QString instances(const std::optional<CalendarModel::EventList>& items)
    {
        QStringList texts;
        for (const auto& item : items.value_or(CalendarModel::EventList()))
            texts.append(item->uid() + QLatin1Char('@')
                         + item->startTime().descriptionWithCalendarFormat(QStringLiteral("%m-%d %H:%M")));
        return texts.join(QLatin1Char(' '));
    }

    // The series with the uid as the model holds it.
    static std::shared_ptr<Event> series(CalendarModel& model, const QString& uid)
    {
        // On the late side this list may be shorter than on the other, since waiting series are
        // not in it. If only one side finds the series, its pages differ from the other's "no
        // series" and the step fails.
        for (const auto& item : model.items().repeatedEvents().value_or(CalendarModel::EventList()))
            if (item->uid() == uid)
                return item;
        return nullptr;
    }

    // Runs the same step on both sides and expects the same answer.
    void same(const char* what, const std::function<QString(Side&)>& step)
    {
        SCOPED_TRACE(what);
        // The step runs to its end on one side and then on the other. It has to take model,
        // calendars and items from the Side it is given, as an item of the other side belongs to
        // another calendar.
        const QString made = step(m_made);
        EXPECT_EQ(step(m_late), made);
    }

    Side m_late;
    Side m_made;
};

TEST_F(RepeatedItemsMadeLateTest, PagesListsAndLookupsAnswerAsWithEveryItemMade)
{
    // The weeks jump back and forth, so the late side makes series in another order than the
    // calendars list them, yet each page must agree with the other side's. January 11 is the day
    // whose occurrence of "moved-away" was moved to December 16, on the page shown first.
    const CalendarDate weeks[] = {date(2026, 12, 14), date(2026, 11, 30), date(2027, 1, 11), date(2026, 11, 2),
                                  date(2027, 1, 18), date(2027, 2, 22), date(2026, 12, 7)};
    // Taken by reference, because the check below knows the first week by its address and a copy
    // would not match. It is made after the first page alone, since later pages meet more of the
    // series.
    for (const CalendarDate& inWeek : weeks) {
        SCOPED_TRACE(inWeek.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d")).toStdString());
        same("the week", [&](Side& side) { return week(*side.model, inWeek); });
        // Only what the pages met was made.
        if (&inWeek == &weeks[0])
            EXPECT_LT(m_late.model->items().repeatedEvents()->size(), m_made.model->items().repeatedEvents()->size());
    }
    same("a month's repeated instances", [&](Side& side) {
        return instances(side.model->repeatedEventsFromDate(date(2027, 1, 1), date(2027, 1, 31, 23, 59, 59)));
    });
    same("instances for a list", [&](Side& side) {
        const QVariantMap request{{QStringLiteral("fromDate"), QVariant::fromValue(date(2027, 3, 1))},
                                  {QStringLiteral("toDate"), QVariant::fromValue(date(2027, 3, 31, 23, 59, 59))},
                                  {QStringLiteral("events"), true}};
        return instances(side.model->addRepeatedTo(std::nullopt, request));
    });
    same("the week after the lists", [&](Side& side) { return week(*side.model, date(2027, 3, 1)); });
    same("a series found from one of its instances", [&](Side& side) {
        // February 1, 2027 is a Monday on which "mondays" and "standup" both occur.
        // containsEvent() is given one of these instances and not the series itself.
        const auto instance = side.model->repeatedEventsFromDate(date(2027, 2, 1), date(2027, 2, 1, 23, 59, 59));
        return instance && !instance->empty() && side.model->containsEvent(*instance->front()) ? instance->front()->uid()
                                                                                            : QStringLiteral("-");
    });
    same("the replacement's series", [&](Side& side) {
        // The replacement lies on December 16 and stands for January 11 at 09:00, while its series
        // starts on January 4. The link between the two has to be found across those weeks.
        const auto replacement = itemIn(side.model->dayModelForDate(date(2026, 12, 16)), QStringLiteral("moved-away"));
        const auto linked = replacement ? side.model->recurringEventForReplaced(*replacement) : nullptr;
        return linked ? linked->startTime().descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d")) : QStringLiteral("-");
    });
    same("a forced fetch", [&](Side& side) { return week(*side.model, date(2027, 1, 11), true); });
    same("a forced fetch, then a week not met before", [&](Side& side) {
        week(*side.model, date(2026, 12, 21), true);
        return week(*side.model, date(2027, 2, 8));
    });
}

TEST_F(RepeatedItemsMadeLateTest, SeriesAndOccurrencesAreDeletedAndRestoredAsWithEveryItemMade)
{
    same("the first week", [&](Side& side) { return week(*side.model, date(2026, 12, 14)); });
    same("a series deleted", [&](Side& side) {
        // "december" runs daily from December 7 to 31 without the 15th. It appears on six days in
        // the week of the 14th and on seven in the week of the 21st, so its going and its return
        // show on both pages.
        const auto december = series(*side.model, QStringLiteral("december"));
        if (!december)
            return QStringLiteral("no series");
        const DyDocumentLocation home = DyDocumentLocation::withURL(side.calendars[0]);
        CalendarItemEditor(*side.model).deleteEvent(december, home);
        QString pages = week(*side.model, date(2026, 12, 21)) + QStringLiteral(" / ") + week(*side.model, date(2026, 12, 14));
        // Undone: the same item inserted again.
        CalendarItemEditor(*side.model).insertEvent(december, home);
        return pages + QStringLiteral(" / ") + week(*side.model, date(2026, 12, 21)) + QStringLiteral(" / ")
            + week(*side.model, date(2026, 12, 14));
    });
    same("one occurrence excluded, then restored", [&](Side& side) {
        // A series a page only now meets.
        QString pages = week(*side.model, date(2027, 1, 25));
        const auto standup = series(*side.model, QStringLiteral("standup"));
        if (!standup)
            return QStringLiteral("no series");
        // January 27 is a Wednesday, one of the days of "standup". The day rule takes out that one
        // occurrence, as the DayRule in "december" does. It changes the recurrence and not the
        // item's times, and updateEvent tells the model of it.
        standup->recurrence()->addDayRuleForDate(date(2027, 1, 27, 9));
        CalendarItemEditor(*side.model).updateEvent(standup);
        pages += QStringLiteral(" / ") + week(*side.model, date(2027, 1, 25));
        standup->recurrence()->removeDayRuleForDate(standup->recurrence()->dayRuleForDate(date(2027, 1, 27, 9)));
        CalendarItemEditor(*side.model).updateEvent(standup);
        return pages + QStringLiteral(" / ") + week(*side.model, date(2027, 1, 25));
    });
    same("one occurrence detached and deleted again", [&](Side& side) {
        const auto course = series(*side.model, QStringLiteral("course"));
        if (!course)
            return QStringLiteral("no series");
        // A detached occurrence is a copy of the series without its recurrence, with a recurid
        // that names the occurrence it stands for: Wednesday, January 20 at 09:00, the series' own
        // hour. The new times, 14:00 to 15:00, say where it is shown. With its recurrence kept,
        // the copy would be a second series.
        const auto replacement = course->copy();
        replacement->setRecurrence(nullptr);
        replacement->setRecurid(date(2027, 1, 20, 9));
        replacement->setStartTime(date(2027, 1, 20, 14));
        replacement->setEndTime(date(2027, 1, 20, 15));
        const DyDocumentLocation work = DyDocumentLocation::withURL(side.calendars[1]);
        CalendarItemEditor(*side.model).insertEvent(replacement, work);
        QString pages = week(*side.model, date(2027, 1, 18));
        CalendarItemEditor(*side.model).deleteEvent(replacement, work);
        return pages + QStringLiteral(" / ") + week(*side.model, date(2027, 1, 18));
    });
}

TEST_F(RepeatedItemsMadeLateTest, OverdueSeriesMoveAsWithEveryItemMade)
{
    // Set before either model builds a week in this test, so the first page already has to
    // consider "maybe-weekly", a tentative series of eight Tuesdays from November 3 to December
    // 22.
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveTentativeAppointments"));
    // The current day is used because overdue items are moved to it. The second page then shows
    // what is left in the week where the series begins.
    same("today's week", [&](Side& side) { return week(*side.model, CalendarDate::now()); });
    same("the series' own week", [&](Side& side) { return week(*side.model, date(2026, 11, 2)); });
}
