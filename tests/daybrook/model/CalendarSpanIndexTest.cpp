// A fetch reads a calendar's items through the index of their spans: every
// way an item comes, goes or changes its days must reach the index, or a
// later build shows a stale calendar.
#include "daybrook/model/CalendarItemEditor.h"
#include "CalendarModelFixture.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/ToDo.h"

#include <functional>

namespace {

const char* const Events = R"(
    <Appointment startTime="2026-12-14 09:00:00" endTime="2026-12-14 10:00:00" uid="nine"/>
    <Appointment startTime="2026-12-15 08:00:00" endTime="2026-12-15 08:30:00" uid="eight"/>
    <Appointment startTime="2027-01-05 10:00:00" endTime="2027-01-05 11:00:00" uid="january"/>
)";
const char* const Todos = R"(
    <ToDo startTime="2026-12-09 08:00:00" uid="late" status="needs-action"/>
)";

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
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("MoveUncompletedTodos"));
        CalendarModelFixture::TearDown();
    }

    // The days of the week of the date that hold the uid, fetched anew, as
    // "dd" texts; "-" when none.
    QString daysHolding(const QString& uid, const CalendarDate& inWeek)
    {
        m_model->buildWeekModelForDate(inWeek, true);
        QStringList days;
        for (const auto& day : m_model->days())
            for (const auto& item : day->events())
                if (item->uid() == uid)
                    days.append(day->date().descriptionWithCalendarFormat(QStringLiteral("%d")));
        return days.isEmpty() ? QStringLiteral("-") : days.join(QLatin1Char(' '));
    }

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
        const auto elements = m_model->events();
        for (const DyXMLNodeRef& element : elements.value_or(DyXMLNodeList()))
            if (element->attributeValueForName(QStringLiteral("uid")) == uid)
                return std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
        return nullptr;
    }

    QUrl m_home;
    std::shared_ptr<CalendarModel> m_model;
};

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

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* december;
        const char* january;
        const char* february;
    };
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
        EXPECT_EQ(daysHolding(QStringLiteral("nine"), December14), step.december);
        EXPECT_EQ(daysHolding(QStringLiteral("nine"), January4), step.january);
        EXPECT_EQ(daysHolding(QStringLiteral("nine"), February1), step.february);
    }
}

TEST_F(CalendarSpanIndexTest, AnotherModelsEditsAndARepetitionAreSeen)
{
    // A second model of the same calendar moves an item and deletes another.
    auto other = modelShowing({m_home});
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
    EXPECT_EQ(daysHolding(QStringLiteral("late"), date(2026, 12, 9)), "09");
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveUncompletedTodos"));
    EXPECT_EQ(daysHolding(QStringLiteral("late"), December14), "14");
    EXPECT_EQ(daysHolding(QStringLiteral("late"), date(2026, 12, 9)), "-");
    // Set back to a past day, it moves again at the next fetch.
    const auto late = held(QStringLiteral("late"), December14);
    ASSERT_TRUE(late);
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
    ASSERT_TRUE(january && !january->hasUserObject());
    const auto item = std::dynamic_pointer_cast<Event>(january->boundUserObject());
    ASSERT_TRUE(item);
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
    CalendarItemEditor(*m_model).deleteEvent(item, DyDocumentLocation::withName(urlText(m_home)));
    EXPECT_EQ(daysHolding(QStringLiteral("january"), January4), "-");
    EXPECT_EQ(daysHolding(QStringLiteral("nine"), December14), "14");
}

} // namespace
