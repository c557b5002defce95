/*
 * Exercises how CalendarModel turns calendar documents into day models: a build for a day, week,
 * month or year reads the documents and files their items under the days they cover, and later
 * calls reuse, refetch or clean those days. The tests write small calendars as XML, load them,
 * build a range and compare the uids found on a day with a string in day order. In those strings
 * "-" is a day without items and "(not built)" a day the model does not hold. Documents and model
 * are separate states: a change in a document shows up in the days after a fetch, a refetch or a
 * removal call, so the order of load, build and refetch matters in the tests.
 */
#include "CalendarModelFixture.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/Exception.h"

#include <functional>

namespace {

// Monday 14 December 2026: an all-day item, two timed items, one running
// from Sunday to Wednesday, one from 22:00 to 02:00; an item without uid on
// Thursday, one in November; a note without dates or uid.
const char* const HomeEvents = R"(
    <Appointment startTime="2026-12-14" endTime="2026-12-15" uid="allday"/>
    <Appointment startTime="2026-12-14 09:00:00" endTime="2026-12-14 10:00:00" uid="nine"/>
    <Appointment startTime="2026-12-14 08:00:00" endTime="2026-12-14 08:30:00" uid="eight"/>
    <Appointment startTime="2026-12-13 10:00:00" endTime="2026-12-16 10:00:00" uid="multi"/>
    <Appointment startTime="2026-12-14 22:00:00" endTime="2026-12-15 02:00:00" uid="night"/>
    <Appointment startTime="2026-12-17 15:00:00" endTime="2026-12-17 16:00:00"><summary>Nameless</summary></Appointment>
    <Appointment startTime="2026-11-03 12:00:00" endTime="2026-11-03 13:00:00" uid="november"/>
    <Appointment startTime="2027-01-05 10:00:00" endTime="2027-01-07 12:00:00" uid="trip"/>
    <Appointment startTime="2027-01-06 09:00:00" endTime="2027-01-06 10:00:00" uid="mid"/>
)";
const char* const HomeNotes = R"(
    <Note><summary>Idea</summary></Note>
)";

// The item the calendar's documents hold under the uid.
std::shared_ptr<Event> storedItem(CalendarModel& model, const QString& uid)
{
    // Searches the documents rather than the built days, so it also finds items outside the range
    // on screen. The first match wins, and a uid found nowhere gives null, which callers have to
    // check.
    for (const QString& entity : CalendarModel::entities())
        for (const auto& calendar : model.calendarsToDisplay())
            for (const auto& element : model.elementsForEntityInCalendar(entity, calendar).value_or(DyXMLNodeList())) {
                const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
                if (record)
                    record->valueForKey(QStringLiteral("uid"));
                // An element that is no generic record, or whose user object is no Event, ends up
                // as null here and is passed over.
                auto item = record ? std::dynamic_pointer_cast<Event>(record->userObjectRef()) : nullptr;
                if (item && item->uid() == uid)
                    return item;
            }
    return nullptr;
}

// Makes an item that belongs to no document yet; a test that wants the model to read it has to
// insert it through the editing context. The end follows from start and length: 10:00 with 3600
// seconds ends at 11:00.
std::shared_ptr<Appointment> appointment(const QString& uid, const platform::CalendarDate& start, double seconds)
{
    auto item = std::make_shared<Appointment>();
    item->setUid(uid);
    item->setStartTime(start);
    item->setDuration(seconds);
    return item;
}

// GoogleTest creates a new fixture object for each test, so a test starts with the Home calendar
// loaded and a model on which no range has been built. That is why the tests on m_model begin with
// a build.
class CalendarModelFetchingTest : public CalendarModelFixture {
protected:
    void SetUp() override
    {
        CalendarModelFixture::SetUp();
        m_home = writeCalendar(QStringLiteral("Home"), QString::fromUtf8(HomeEvents), QString(),
                               QString::fromUtf8(HomeNotes));
        // Loading comes before any build because a calendar that is shown but not loaded adds no
        // items to the days, as the test on late data relies on.
        load(m_home);
        m_model = modelShowing({m_home});
    }

    // Kept beside the model because several tests make a second model on the same calendar, or
    // need its address to edit the document.
    QUrl m_home;
    std::shared_ptr<CalendarModel> m_model;
};

TEST_F(CalendarModelFetchingTest, RangesBuildTheirDaysWithTheirKeys)
{
    struct Case {
        const char* name;
        std::function<void(CalendarModel&)> build;
        int count;
        QString first;
        QString last;
    };
    // The time of 14:30 is deliberate input: the keys hold year, month and day, so the hour must
    // not show up in them or move a range.
    const CalendarDate wednesday = date(2026, 12, 16, 14, 30);
    // The week runs from Monday to Sunday, so Wednesday the 16th gives the 14th to the 20th. The
    // year differs from the others: it builds 12 days, the first of each month, and so ends with
    // 2026/12/01 and not with 31 December.
    const std::vector<Case> cases = {
        {"day", [&](CalendarModel& m) { m.buildDayModelForDate(wednesday); }, 1, "2026/12/16", "2026/12/16"},
        {"week", [&](CalendarModel& m) { m.buildWeekModelForDate(wednesday); }, 7, "2026/12/14", "2026/12/20"},
        {"month", [&](CalendarModel& m) { m.buildMonthModelForDate(wednesday); }, 31, "2026/12/01", "2026/12/31"},
        {"year", [&](CalendarModel& m) { m.buildYearModelForDate(wednesday); }, 12, "2026/01/01", "2026/12/01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, so that days cached by the case before cannot stand in for
        // days this build should make.
        auto model = modelShowing({m_home});
        c.build(*model);
        const QStringList keys = keysOf(model->days());
        // Has to be an ASSERT: front() and back() below must not be reached with an empty list.
        ASSERT_EQ(keys.size(), c.count);
        EXPECT_EQ(keys.front(), c.first);
        EXPECT_EQ(keys.back(), c.last);
        // A set drops repeated keys, so an equal size proves that no day was built twice.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), c.count);
        for (const auto& day : model->days()) {
            EXPECT_FALSE(day->needsFetch());
            EXPECT_EQ(model->dayModelForDate(day->date()), day); // filed in its month
        }
    }
}

// The expected order is by start, not by place in the document: "nine" is written before "eight"
// there but comes after it here. Length decides the group: "multi" lasts three days and is a
// banner, while "night" crosses midnight with its four hours and still counts as timed.
TEST_F(CalendarModelFetchingTest, EachDayHoldsItsItemsInDayOrderBannerAndTimedApart)
{
    m_model->buildWeekModelForDate(date(2026, 12, 16));
    struct Day {
        int day;
        QString all;
        QString banner;
        QString timed;
    };
    // The item from Sunday starts first; the night item is filed under
    // both days it touches, an item ending at 10:00 on Wednesday under
    // Wednesday.
    const std::vector<Day> days = {
        {14, "multi allday eight nine night", "multi allday", "eight nine night"},
        {15, "multi night", "multi", "night"},
        {16, "multi", "multi", "-"},
        {18, "-", "-", "-"},
    };
    // Friday the 18th is in the table as a built day without items, which must give "-" in the
    // three lists and not a missing day.
    for (const Day& d : days) {
        SCOPED_TRACE(d.day);
        const auto model = m_model->dayModelForDate(date(2026, 12, d.day));
        EXPECT_EQ(uidsOf(model), d.all);
        EXPECT_EQ(uidsOf(model->bannerEvents()), d.banner);
        EXPECT_EQ(uidsOf(model->timeEvents()), d.timed);
    }
    // The item from Sunday is not on Sunday's day: Sunday lies outside the week.
    EXPECT_EQ(uidsOf(m_model->dayModelForDate(date(2026, 12, 13))), "(not built)");
}

TEST_F(CalendarModelFetchingTest, RebuildingAFilledWeekReadsNothingUnlessForced)
{
    const CalendarDate monday = date(2026, 12, 14);
    // The first build finds no cached days, so it reads the documents once and reports one start
    // and one end.
    auto first = progressDuring([&] { m_model->buildWeekModelForDate(monday); });
    EXPECT_EQ(first.starts, 1);
    EXPECT_EQ(first.ends, 1);
    // A copy of the list, whose shared pointers keep the old day models alive. The comparisons
    // below can therefore tell a reused day from a new one with the same content.
    const auto before = m_model->days();
    const auto nine = itemIn(before.front(), QStringLiteral("nine"));
    ASSERT_TRUE(nine);

    // Changes in the documents are not seen by a build that reads nothing.
    DyXMLEditingContext::defaultEditingContext().deleteObject(nine, DyDocumentLocation::withDocumentPath(urlText(m_home)), QStringLiteral("events"));
    // With the seven days cached, the build starts no fetch but still reports an end. Code waiting
    // for the end is thus served in both cases, but starts and ends need not pair up.
    const auto again = progressDuring([&] { m_model->buildWeekModelForDate(monday); });
    EXPECT_EQ(again.starts, 0);
    EXPECT_EQ(again.ends, 1);
    // Shared pointers compare by address, so this demands the very same day objects in the same
    // order.
    EXPECT_EQ(m_model->days(), before);
    EXPECT_TRUE(itemIn(m_model->days().front(), QStringLiteral("nine")));

    const auto forced = progressDuring([&] { m_model->buildWeekModelForDate(monday, true); });
    EXPECT_EQ(forced.starts, 1);
    EXPECT_EQ(forced.ends, 1);
    // Guards the indexing in the loop below; the forced build must also give the same number of
    // days as before.
    ASSERT_EQ(m_model->days().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NE(m_model->days()[i], before[i]);
    // The forced build went back to the documents, so the deletion made above becomes visible now.
    EXPECT_FALSE(itemIn(m_model->days().front(), QStringLiteral("nine")));
}

TEST_F(CalendarModelFetchingTest, ForcedBuildReadsTheRepeatedListAgain)
{
    auto model = showNewCalendar(QStringLiteral("Weekly"), QStringLiteral(R"(
        <Appointment startTime="2026-12-07 09:00:00" endTime="2026-12-07 10:00:00" uid="standup">
            <recurrence frequence="weekly" interval="1"/>
        </Appointment>)"));
    // The series starts on Monday 7 December and repeats weekly, so its next occurrence falls on
    // the 14th, the first day of this week.
    model->buildWeekModelForDate(date(2026, 12, 14));
    ASSERT_TRUE(model->items().repeatedEvents());
    // Holds its own reference, so the item outlives its removal from the list and can be compared
    // with what the forced build brings back.
    const auto series = model->items().repeatedEvents()->front();
    // Takes the item out of the model's list and leaves the document alone, which is why a forced
    // build can find it again. The list itself stays, but empty.
    model->items().removeRepeatedEvent(*series);
    EXPECT_TRUE(model->items().repeatedEvents()->empty());

    model->buildWeekModelForDate(date(2026, 12, 14), true);
    ASSERT_TRUE(model->items().repeatedEvents());
    // The reread must give the same object and not an equal one, and list it once. The day is then
    // expected to hold that object too.
    EXPECT_EQ(*model->items().repeatedEvents(), CalendarModel::EventList{series});
    EXPECT_EQ(itemIn(model->days().front(), QStringLiteral("standup")), series);
}

TEST_F(CalendarModelFetchingTest, ANightItemGoesOnlyIntoTheDaysBeingFetched)
{
    // Caches Tuesday first, with "multi" and "night" already in it, so that the range below has
    // one day to fetch and one to reuse.
    m_model->buildDayModelForDate(date(2026, 12, 15));
    const auto tuesday = m_model->days().front();
    ASSERT_EQ(uidsOf(tuesday), "multi night");

    // The range ends at 23:59:59 on Tuesday and so covers two days. Reading Monday meets "multi"
    // and "night" again, and both also touch Tuesday; filing them there a second time would spoil
    // the cached day.
    const auto count =
        progressDuring([&] { m_model->buildDayModelsFromDate(date(2026, 12, 14), date(2026, 12, 15, 23, 59, 59)); });
    EXPECT_EQ(count.starts, 1);
    ASSERT_EQ(m_model->days().size(), 2u);
    EXPECT_EQ(m_model->days()[1], tuesday); // the cached day, untouched
    EXPECT_EQ(uidsOf(tuesday), "multi night");
    EXPECT_EQ(uidsOf(m_model->days()[0]), "multi allday eight nine night");
}

// However long an item, building a week walks only the week's days: an item
// from year 1 once cost a walk over every day since then on each build (the
// program stalled on a subscribed calendar with one mistyped year). The
// program's time limit catches that walk coming back.
TEST_F(CalendarModelFetchingTest, LongItemsCostOnlyTheDaysBeingBuilt)
{
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        QString wednesday; // the week's days but Wednesday hold nothing else
    };
    const std::vector<Case> cases = {
        {"one day", "2026-12-16", "2026-12-17", "span"},
        {"ten years", "2020-01-01", "2030-01-01", "span"},
        {"two thousand years", "0001-01-01", "2030-01-01", "span"},
        {"nine thousand years, timed", "0001-01-01 10:00:00", "9000-01-01 10:00:00", "span"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QByteArray compares the characters; a plain == between the two char pointers would
        // compare addresses.
        const bool oneDay = QByteArray(c.name) == "one day";
        const QString item = QStringLiteral(R"(<Appointment startTime="%1" endTime="%2" uid="span"/>)")
                                 .arg(QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        // The counter gives each case a calendar of its own, "Long1" to "Long4", so that no case
        // reads the document of another.
        const QUrl url = writeCalendar(QStringLiteral("Long%1").arg(++index), item);
        load(url);
        auto model = modelShowing({url});
        model->buildWeekModelForDate(date(2026, 12, 16));
        ASSERT_EQ(model->days().size(), 7u);
        // The one-day item ends at midnight on the 17th and so covers the 16th alone, which leaves
        // "-" on the other six days. The longer items reach over the whole week and must be on
        // each of its days.
        for (const auto& day : model->days())
            EXPECT_EQ(uidsOf(day), oneDay && day->date().dayOfMonth() != 16 ? QStringLiteral("-") : c.wednesday)
                << DayModel::keyForDate(day->date()).toStdString();
        // The second step: the same item added to built days by a document
        // that arrives later.
        auto other = modelShowing({m_home});
        // The days have to be built before the call below, since that call adds items to days that
        // exist. The new model shows Home alone, so the long item can reach it through that call
        // and not through the build.
        other->buildWeekModelForDate(date(2026, 12, 16));
        other->enumerateForRefetchingURL(DyDocumentLocation::withString(urlText(url)));
        EXPECT_EQ(uidsOf(other->dayModelForDate(date(2026, 12, 18))).contains(QStringLiteral("span")), !oneDay);
        // Wednesday also holds "multi" from Home, so this looks for the one item instead of
        // comparing the whole day.
        EXPECT_TRUE(itemIn(other->dayModelForDate(date(2026, 12, 16)), QStringLiteral("span")));
        // Takes the document away again before the next case loads its own.
        unload(url);
    }
}

TEST_F(CalendarModelFetchingTest, TimelessItemsAndItemsWithoutUid)
{
    m_model->buildWeekModelForDate(date(2026, 12, 14));

    ASSERT_TRUE(m_model->items().timelessEvents());
    // The note has neither start nor end, so it belongs to no day. The model keeps it in a list of
    // its own, and containsEvent on the model must look there as well as in the days.
    ASSERT_EQ(m_model->items().timelessEvents()->size(), 1u);
    const auto note = m_model->items().timelessEvents()->front();
    EXPECT_FALSE(note->uid().isEmpty()); // repaired while read
    for (const auto& day : m_model->days())
        EXPECT_FALSE(day->containsEvent(*note));
    EXPECT_TRUE(m_model->containsEvent(*note));
    EXPECT_EQ(m_model->eventSimilar(note), note);

    // The item read without uid got one and is found by it.
    const auto thursday = m_model->dayModelForDate(date(2026, 12, 17));
    ASSERT_EQ(thursday->events().size(), 1u);
    const auto nameless = thursday->events().front();
    EXPECT_FALSE(nameless->uid().isEmpty());
    EXPECT_TRUE(m_model->containsEvent(*nameless));
    // The copy carries the same uid, so eventSimilar leads from it to the stored item. It is still
    // another object, and containsEvent must not take it for the stored one.
    const auto copy = nameless->copy();
    EXPECT_EQ(m_model->eventSimilar(copy), nameless);
    EXPECT_FALSE(m_model->containsEvent(*copy));

    // A second fetch keeps each timeless item once.
    m_model->buildWeekModelForDate(date(2026, 12, 21));
    EXPECT_EQ(m_model->items().timelessEvents()->size(), 1u);
}

TEST_F(CalendarModelFetchingTest, RepeatedItemsAreFiledAsThemselvesOncePerDay)
{
    auto model = showNewCalendar(QStringLiteral("Daily"), QStringLiteral(R"(
        <Appointment startTime="2026-11-20 09:00:00" endTime="2026-11-20 10:00:00" uid="daily">
            <recurrence frequence="daily" interval="1"/>
        </Appointment>
        <Appointment startTime="2026-11-25 20:00:00" endTime="2026-11-26 04:00:00" uid="shift">
            <recurrence frequence="daily" interval="1"/>
        </Appointment>
        <Appointment startTime="2026-12-16 10:00:00" endTime="2026-12-16 11:00:00" uid="weekly">
            <recurrence frequence="weekly" interval="1"/>
        </Appointment>)"));
    model->buildWeekModelForDate(date(2026, 12, 14));

    ASSERT_TRUE(model->items().repeatedEvents());
    // Three series make three entries, however many occurrences fall into the week.
    ASSERT_EQ(model->items().repeatedEvents()->size(), 3u);
    std::map<QString, std::shared_ptr<Event>> series;
    for (const auto& item : *model->items().repeatedEvents())
        series[item->uid()] = item;
    for (const auto& day : model->days()) {
        SCOPED_TRACE(DayModel::keyForDate(day->date()).toStdString());
        // Each day holds the repeated item itself, once, though two of the
        // night shift's occurrences touch it.
        const bool wednesday = day->date().dayOfWeek() == 3;
        // The order follows the time of day of the occurrences: 09:00, 10:00, 20:00. By the stored
        // start dates "shift", from 25 November, would come before "weekly", from 16 December.
        EXPECT_EQ(uidsOf(day), wednesday ? "daily weekly shift" : "daily shift");
        EXPECT_EQ(itemIn(day, QStringLiteral("daily")), series["daily"]);
        EXPECT_EQ(itemIn(day, QStringLiteral("shift")), series["shift"]);
    }
}

TEST_F(CalendarModelFetchingTest, SameUidInTwoCalendarsKeepsEachCalendarsSeries)
{
    const QUrl work = writeCalendar(QStringLiteral("Work"), QStringLiteral(R"(
        <Appointment startTime="2026-12-07 09:00:00" endTime="2026-12-07 10:00:00" uid="same">
            <summary>Work</summary><recurrence frequence="weekly" interval="1"/>
        </Appointment>)"));
    const QUrl club = writeCalendar(QStringLiteral("Club"), QStringLiteral(R"(
        <Appointment startTime="2026-12-09 18:00:00" endTime="2026-12-09 19:00:00" uid="same">
            <summary>Club</summary><recurrence frequence="weekly" interval="1"/>
        </Appointment>)"));
    load(work);
    load(club);
    // Both calendars are in one model, so the shared uid meets in one list of repeated items. Work
    // repeats on Mondays from the 7th and Club on Wednesdays from the 9th, so the summary on a day
    // tells which series was filed there.
    auto model = modelShowing({work, club});
    model->buildWeekModelForDate(date(2026, 12, 14));

    // Gives "-" both for a day without the item and for an item without summary, so a missing item
    // fails the comparison instead of crashing the test.
    const auto summaryOn = [&](int day) {
        const auto item = itemIn(model->dayModelForDate(date(2026, 12, day)), QStringLiteral("same"));
        return item && item->summary() ? item->summary()->string() : QStringLiteral("-");
    };
    EXPECT_EQ(summaryOn(14), "Work");
    EXPECT_EQ(summaryOn(16), "Club");
    EXPECT_EQ(summaryOn(15), "-");

    // An occurrence of the club's series stands for the club's item.
    const auto clubSeries = itemIn(model->dayModelForDate(date(2026, 12, 16)), QStringLiteral("same"));
    const auto occurrence = clubSeries->copy();
    // The uid fits both series, so it cannot decide between them. The copy is given the XML
    // element of the club's item, which ties it to that calendar.
    occurrence->setXMLElement(clubSeries->XMLElement());
    EXPECT_EQ(model->items().repeatedEventSimilar(*occurrence), clubSeries);
}

TEST_F(CalendarModelFetchingTest, LateDataIsAddedByARefetchAndUnloadingRemovesIt)
{
    const QUrl remote = writeCalendar(QStringLiteral("Remote"), QStringLiteral(R"(
        <Appointment startTime="2026-12-15 12:00:00" endTime="2026-12-15 13:00:00" uid="lunch"/>
        <Appointment startTime="2026-12-01 07:00:00" endTime="2026-12-01 07:30:00" uid="run">
            <recurrence frequence="daily" interval="1"/>
        </Appointment>)"));
    // The model shows Remote before its document is loaded. The builds below must cope with that
    // and fill the days from Home alone.
    auto model = modelShowing({m_home, remote});
    model->buildWeekModelForDate(date(2026, 12, 7)); // cached, not on screen
    const auto earlier = model->dayModelForDate(date(2026, 12, 8));
    model->buildWeekModelForDate(date(2026, 12, 14));
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 15))), "multi night");

    load(remote);
    // The refetch works on the days already built and reports neither start nor end.
    const auto count = progressDuring([&] { model->refetchForLoadedURL(DyDocumentLocation::withURL(remote)); });
    EXPECT_EQ(count.starts + count.ends, 0);
    // "run" is placed by its occurrence at 07:00 on this day, after "night" from the evening
    // before and ahead of "lunch" at 12:00. By its stored start on 1 December it would lead the
    // list.
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 15))), "multi night run lunch");
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 20))), "run");
    EXPECT_TRUE(earlier->needsFetch()); // fetched again when next shown
    // An ordinary build is enough here: the mark on the cached days makes it fetch them although
    // they exist.
    model->buildWeekModelForDate(date(2026, 12, 7));
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 8))), "run");

    // A second refetch of the same data adds nothing twice.
    model->buildWeekModelForDate(date(2026, 12, 14));
    model->refetchForLoadedURL(DyDocumentLocation::withURL(remote));
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 15))), "multi night run lunch");

    unload(remote);
    // Called after the document is gone. It must clean the days on screen as well as the cached
    // week before, and the series has to leave the list of repeated items too, or later builds
    // could file it again.
    model->refetchForUnloadedURL(DyDocumentLocation::withURL(remote));
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 15))), "multi night");
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 8))), "-");
    EXPECT_TRUE(!model->items().repeatedEvents() || model->items().repeatedEvents()->empty());
}

TEST_F(CalendarModelFetchingTest, AnAddedCalendarsItemsJoinTheBuiltDaysAndLeaveWithItsDocument)
{
    m_model->buildWeekModelForDate(date(2026, 12, 14));
    const QUrl extra = writeCalendar(QStringLiteral("Extra"), QStringLiteral(R"(
        <Appointment startTime="2026-12-15 07:00:00" endTime="2026-12-15 07:30:00" uid="coffee"/>
        <Appointment startTime="2027-02-01 07:00:00" endTime="2027-02-01 07:30:00" uid="february"/>
        <Appointment startTime="2026-12-14 06:00:00" endTime="2026-12-14 06:15:00" uid="stretch">
            <recurrence frequence="daily" interval="1"/>
        </Appointment>)"));
    load(extra);
    // Extra was not among the calendars given to the model; its items come in through this call,
    // for the week already built.
    const auto count = progressDuring([&] { m_model->enumerateForRefetchingURL(DyDocumentLocation::withString(urlText(extra))); });
    EXPECT_EQ(count.starts + count.ends, 0); // no fetch
    EXPECT_TRUE(itemIn(m_model->dayModelForDate(date(2026, 12, 15)), QStringLiteral("coffee")));
    for (const auto& day : m_model->days())
        EXPECT_TRUE(itemIn(day, QStringLiteral("stretch"))) << DayModel::keyForDate(day->date()).toStdString();
    // An item outside the built days must not create a day: a day holding just this item would
    // look complete while lacking the items of other calendars.
    EXPECT_FALSE(m_model->dayModelForDate(date(2027, 2, 1)));

    // The address passed is that of the events file inside the calendar, not that of the calendar,
    // and must still match the items read from it.
    m_model->removeEventsForDocumentURLString(DyDocumentLocation::withString(urlText(extra) + QStringLiteral("/events.xml")));
    EXPECT_EQ(uidsOf(m_model->dayModelForDate(date(2026, 12, 15))), "multi night");
    // Sunday held nothing but the daily "stretch", so "-" shows that the repeated item left along
    // with the single ones.
    EXPECT_EQ(uidsOf(m_model->dayModelForDate(date(2026, 12, 20))), "-");
}

TEST_F(CalendarModelFetchingTest, RefetchingADayOutsideTheRangeFetchesItAndTheRangeAgain)
{
    m_model->buildWeekModelForDate(date(2026, 12, 14));
    m_model->setSelectedDate(date(2026, 12, 16));
    // Range and days are copied before the refetch, so the checks at the end compare with the old
    // values and the old day objects.
    const auto shown = m_model->calendarRange();
    const auto days = m_model->days();
    auto& context = DyXMLEditingContext::defaultEditingContext();
    // One new item lies inside the week on screen and one outside it, so the test can see both
    // fetches at work: "added" by that of the range, "later" by that of the single day.
    context.insertObject(appointment(QStringLiteral("added"), date(2026, 12, 15, 10), 3600), DyDocumentLocation::withDocumentPath(urlText(m_home)),
                         QStringLiteral("events"));
    context.insertObject(appointment(QStringLiteral("later"), date(2026, 12, 24, 10), 3600), DyDocumentLocation::withDocumentPath(urlText(m_home)),
                         QStringLiteral("events"));

    const auto count = progressDuring([&] { m_model->refetchDayModelForDate(date(2026, 12, 24, 15)); });
    // One fetch is for 24 December and one for the range on screen, each with its start and end.
    EXPECT_EQ(count.starts, 2);
    EXPECT_EQ(count.ends, 2);
    EXPECT_EQ(uidsOf(m_model->dayModelForDate(date(2026, 12, 24))), "later");
    // Looked up by date because the refetch files a new object for Tuesday, while days() keeps the
    // former one. Index 1 is Tuesday, as the week starts on Monday the 14th.
    const auto tuesday = m_model->dayModelForDate(date(2026, 12, 15));
    EXPECT_NE(tuesday, days[1]);
    EXPECT_EQ(uidsOf(tuesday), "multi night added");
    // The shown days and both ranges stay as they were.
    EXPECT_EQ(m_model->days(), days);
    EXPECT_EQ(m_model->calendarRange().start, shown.start);
    EXPECT_EQ(m_model->calendarRange().end, shown.end);
    EXPECT_EQ(m_model->calendarRange().selected, shown.selected);
    // Fetching the 24th must not leave the fetch range at that day; its end is still the end of
    // the week on screen.
    EXPECT_EQ(m_model->fetchRange().end, shown.end);
}

TEST_F(CalendarModelFetchingTest, DayModelsForAnItemFetchTheDaysItCovers)
{
    m_model->buildWeekModelForDate(date(2026, 12, 14));
    // The trip lies in January, outside the built week, so it has to come from the documents; no
    // day holds it yet.
    const auto trip = storedItem(*m_model, QStringLiteral("trip"));
    ASSERT_TRUE(trip);
    EXPECT_FALSE(m_model->dayModelForDate(date(2027, 1, 5)));

    // The trip runs from 5 January 10:00 to 7 January 12:00 and so covers three days. They are
    // fetched and filed in the model, unlike those from supposedDayModelsForEvent below.
    const auto days = m_model->dayModelsForEvent(*trip);
    ASSERT_TRUE(days);
    EXPECT_EQ(keysOf(*days), QStringList({"2027/01/05", "2027/01/06", "2027/01/07"}));
    for (const auto& day : *days) {
        EXPECT_TRUE(day->containsEvent(*trip));
        EXPECT_EQ(m_model->dayModelForDate(day->date()), day);
    }
    // The other items of those days are there too, though they lie
    // outside the range on screen.
    EXPECT_EQ(uidsOf((*days)[1]), "trip mid");

    // The days an item would be filed under, made up where not built; an
    // end at midnight belongs to the day before.
    const auto later = appointment(QStringLiteral("later"), date(2027, 3, 1, 22), 26 * 3600);
    // 22:00 on 1 March plus 26 hours is 00:00 on 3 March. That midnight belongs to the 2nd, so two
    // days result and not three.
    const auto supposed = m_model->supposedDayModelsForEvent(*later);
    ASSERT_TRUE(supposed);
    EXPECT_EQ(supposed->size(), 2u);
    EXPECT_TRUE(supposed->count(QStringLiteral("2027/03/02")));
    // The days made up for the answer are not filed; otherwise a later lookup would find a day
    // that was never fetched.
    EXPECT_FALSE(m_model->dayModelForDate(date(2027, 3, 1)));
    const auto allday = itemIn(m_model->days().front(), QStringLiteral("allday"));
    // Where a day is already built, that object is returned instead of a made-up one. "allday"
    // ends at midnight on the 15th, so the 14th is its one day.
    EXPECT_EQ(m_model->supposedDayModelsForEvent(*allday)->begin()->second, m_model->days().front());
    EXPECT_EQ(m_model->supposedDayModelsForEvent(*allday)->size(), 1u);

    // A cached one-day item answers its day without a fetch.
    const auto nine = itemIn(m_model->days().front(), QStringLiteral("nine"));
    const auto count = progressDuring([&] { EXPECT_EQ(m_model->dayModelsForEvent(*nine)->size(), 1u); });
    EXPECT_EQ(count.ends, 0);
    // An item without dates covers no day, and the answer is then no value rather than an empty
    // list.
    EXPECT_FALSE(m_model->dayModelsForEvent(*m_model->items().timelessEvents()->front()));
}

TEST_F(CalendarModelFetchingTest, CalendarsAndElementLists)
{
    auto model = modelShowing({m_home});
    // Setting an empty list does not leave the model without calendars: Home is still the one it
    // displays.
    model->setCalendarsToDisplay(DyCalendarList());
    ASSERT_EQ(model->calendarsToDisplay().size(), 1u);
    EXPECT_EQ(model->calendarsToDisplay().front()->usedLocation().url(), m_home);

    EXPECT_EQ(model->elementsForEntity(QStringLiteral("events"))->size(), 9u);
    EXPECT_EQ(model->elementsForEntity(QStringLiteral("notes"))->size(), 1u);
    EXPECT_FALSE(model->elementsForEntity(QStringLiteral("todos")));

    // The stored items of one day, in day order.
    model->registerDocumentPath(DyDocumentLocation::withName(urlText(m_home)));
    QStringList uids;
    for (const auto& object : model->objectsForDate(date(2026, 12, 14, 12), QStringLiteral("events")).value_or(platform::ObjectList()))
        uids.append(std::dynamic_pointer_cast<Event>(object)->uid());
    EXPECT_EQ(uids.join(' '), "multi allday eight nine night");
    // A day without items gives no value, not an empty list, so callers have to test the result
    // before they read it.
    EXPECT_FALSE(model->objectsForDate(date(2026, 12, 24), QStringLiteral("events")));
    EXPECT_FALSE(model->elementsForEntityInCalendar(QStringLiteral("events"),
                                                    DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(urlText(m_home) + "x")))));
    // A missing calendar is a caller's error and throws, while the unknown calendar above just
    // gives no value. ADD_FAILURE is reached when nothing was thrown, without which the test would
    // pass silently.
    try {
        model->elementsForEntityInCalendar(QStringLiteral("events"), nullptr);
        ADD_FAILURE() << "no failure without a calendar";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.name(), "NSInternalInconsistencyException");
        EXPECT_TRUE(e.reason().contains("Calendar needs to be specified."));
    }
}

} // namespace
