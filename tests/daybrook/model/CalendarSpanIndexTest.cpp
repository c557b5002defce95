// A fetch reads a calendar's items through the index of their spans: every
// way an item comes, goes or changes its days must reach the index, or a
// later build shows a stale calendar.
#include "daybrook/model/CalendarItemEditor.h"
#include "CalendarModelFixture.h"

#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/model/CalendarSpanIndex.h"
#include "daybrook/model/OverdueItemMover.h"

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
    <Appointment startTime="2026-12-02 10:00:00" endTime="2026-12-02 11:00:00" uid="maybe" status="tentative"/>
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
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("MoveTentativeAppointments"));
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
    // A tentative appointment no fetch met waits unmade until the choice
    // makes it overdue.
    ASSERT_TRUE(recordOf(QStringLiteral("maybe")));
    EXPECT_FALSE(recordOf(QStringLiteral("maybe"))->hasUserObject());
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveUncompletedTodos"));
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveTentativeAppointments"));
    EXPECT_EQ(daysHolding(QStringLiteral("late"), December14), "14");
    EXPECT_EQ(daysHolding(QStringLiteral("maybe"), December14), "14");
    EXPECT_EQ(daysHolding(QStringLiteral("late"), date(2026, 12, 9)), "-");
    EXPECT_EQ(daysHolding(QStringLiteral("maybe"), date(2026, 12, 2)), "-");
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
)";

class CalendarSpanIndexEquivalenceTest : public CalendarModelFixture {
protected:
    struct Side {
        DyDocumentLocation location;
        std::unique_ptr<CalendarSpanIndex> index;
        std::map<const DyXMLNode*, QString> names; // element → "entity#place"
    };

    Side open(const QString& name, bool makeEveryItem)
    {
        const QUrl url = writeCalendar(
            name, QString::fromUtf8(EveryKind),
            QString::fromUtf8(Todos) + QStringLiteral(R"(<ToDo startTime="2026-12-09 08:00:00" uid="done" status="completed"/>)"),
            QStringLiteral(R"(<Note startTime="2026-12-08 08:00:00" uid="draft" status="draft"/>)"));
        load(url);
        Side side{DyDocumentLocation::withURL(url), nullptr, {}};
        for (const QString& entity : CalendarModel::entities()) {
            int place = 0;
            DyXMLEditingContext::defaultEditingContext().enumerateObjectsInDocumentPath(
                side.location, entity, [&](const DyXMLNodeRef& element) {
                    side.names[element.get()] = QStringLiteral("%1#%2").arg(entity).arg(place++);
                    if (makeEveryItem)
                        qualify(element);
                });
        }
        side.index = std::make_unique<CalendarSpanIndex>(side.location, CalendarModel::entities(), [](const Event& item) {
            return OverdueItemMover::willMoveEvent(item, OverdueItemMover::OverdueMoves::all());
        });
        side.index->update(DyXMLEditingContext::defaultEditingContext(), qualify);
        return side;
    }

    static std::shared_ptr<Event> qualify(const DyXMLNodeRef& element)
    {
        const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
        return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
    }

    static QString namesOf(const Side& side, const CalendarSpanIndex::EventList& items)
    {
        QStringList names;
        for (const auto& item : items) {
            const auto element = item ? item->XMLElement() : nullptr;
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
    // The plain and the tentative ones wait, the others are made.
    EXPECT_EQ(late.index->unboundCount(), 9u);
    EXPECT_EQ(late.index->size(), made.index->size());

    const auto same = [&](const char* what, const auto& ask) {
        SCOPED_TRACE(what);
        const QString expected = namesOf(made, ask(*made.index));
        EXPECT_EQ(namesOf(late, ask(*late.index)), expected);
        return expected;
    };
    const auto movableBefore = [&](const CalendarDate& moment) {
        return [moment](CalendarSpanIndex& index) { return index.movableItemsBefore(moment, qualify); };
    };
    const auto meeting = [&](const CalendarDate& from, const CalendarDate& to) {
        return [from, to](CalendarSpanIndex& index) { return index.itemsMeeting({from, to}, qualify); };
    };
    const auto stored = [](CalendarSpanIndex& index) { return index.storedItems(); };

    same("stored, before any lookup", stored);
    // Movable items before moments at and around their starts.
    EXPECT_EQ(same("at the first tentative one's start", movableBefore(date(2026, 12, 1, 9))), "");
    EXPECT_NE(same("a second after it", movableBefore(date(2026, 12, 1, 9, 0, 1))), "");
    const QString beforeToday = same("before today", movableBefore(date(2026, 12, 14)));
    EXPECT_TRUE(beforeToday.contains(QStringLiteral("events#")));
    // The tentative ones ahead still wait.
    EXPECT_GE(late.index->unboundCount(), 3u);
    same("a minute into today", movableBefore(date(2026, 12, 14, 0, 1)));
    // Days one by one, a week, an open end and no start at all.
    for (CalendarDate day = date(2026, 11, 25); day < date(2027, 1, 5); day = day.dateByAddingYears(0, 0, 1, 0, 0, 0)) {
        SCOPED_TRACE(day.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d")).toStdString());
        same("one day", meeting(day, day.dateByAddingYears(0, 0, 0, 23, 59, 59)));
        same("an hour", meeting(day.dateByAddingYears(0, 0, 0, 9, 0, 0), day.dateByAddingYears(0, 0, 0, 9, 59, 59)));
    }
    same("a week", meeting(date(2026, 12, 14), date(2026, 12, 20, 23, 59, 59)));
    same("from the solstice on", meeting(date(2026, 12, 21), CalendarDate()));
    same("after everything", movableBefore(date(2030, 1, 1)));
    same("every dated one", meeting(CalendarDate(), CalendarDate()));
    same("stored, after the lookups", stored);
    EXPECT_EQ(late.index->unboundCount(), 0u);
}

} // namespace

