/*
 * Checks how a calendar model expands weekly and daily series, and how an item with the same uid
 * plus a recurid takes the place of one occurrence. The tests write calendar text, build day, week
 * or month pages from it, then compare what the day models hold with the list that addRepeatedTo
 * returns for a date range. Day models hold the series object itself, while the list holds
 * separate instances of it, so many checks compare pointers and others compare start times. Pages
 * have to be built before items are looked up, because replacements are linked to their series as
 * the days are built.
 */
#include "CalendarModelFixture.h"

#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/model/CalendarItemEditor.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Recurrence.h"
#include "RegistryDoubles.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace {

// A weekly stand-up on Mondays at 10:00 from 7 December 2026; the one of
// 21 December moved to Tuesday 14:00 by a replacement without summary.
const char* const StandupEvents = R"(
    <Appointment startTime="2026-12-07 10:00:00" endTime="2026-12-07 11:00:00" uid="standup">
        <summary>Standup</summary><recurrence frequence="weekly" interval="1"/>
    </Appointment>
    <Appointment startTime="2026-12-22 14:00:00" endTime="2026-12-22 15:00:00" uid="standup" recurid="2026-12-21 10:00:00"/>
)";

// An absent list and an empty one both give an empty QStringList, so a comparison through this
// helper cannot tell them apart. Where that difference matters, the test has to check the optional
// itself. An item starting on 14 December at ten gives "12-14 10:00"; the year is left out.
QStringList startsOf(const std::optional<CalendarModel::EventList>& items)
{
    QStringList starts;
    for (const auto& item : items.value_or(CalendarModel::EventList()))
        starts.append(item->startTime().descriptionWithCalendarFormat(QStringLiteral("%m-%d %H:%M")));
    return starts;
}

// Holds the stand-up pair that several tests share. Both pointers stay null until findStandup has
// run on a model whose pages are built.
class CalendarModelRecurrenceTest : public CalendarModelFixture {
protected:
    // The repeated item and the replacement read by the model.
    void findStandup(CalendarModel& model)
    {
        // A failed ASSERT in a helper leaves the helper and not the test that called it, so a test
        // may go on with null pointers after a failure here. The expected size of one also shows
        // that the replacement is not counted among the repeated items.
        ASSERT_TRUE(model.items().repeatedEvents());
        ASSERT_EQ(model.items().repeatedEvents()->size(), 1u);
        m_series = model.items().repeatedEvents()->front();
        auto probe = std::make_shared<Appointment>();
        probe->setUid(QStringLiteral("standup"));
        probe->setRecurid(date(2026, 12, 21, 10));
        m_replacement = model.replacementForEvent(*probe);
        ASSERT_TRUE(m_replacement);
        // Series and replacement have the same uid, so this rules out a lookup that merely
        // answered with the series.
        ASSERT_NE(m_replacement, m_series);
    }

    // Builds an addRepeatedTo request for events in December 2026. The end is the last second of
    // toDay, so the last day counts in full and range(12, 12) covers one whole day. Tests change
    // the returned map to drop or add keys.
    QVariantMap range(int fromDay, int toDay) const
    {
        return {{QStringLiteral("fromDate"), QVariant::fromValue(date(2026, 12, fromDay))},
                {QStringLiteral("toDate"), QVariant::fromValue(date(2026, 12, toDay, 23, 59, 59))},
                {QStringLiteral("events"), true}};
    }

    std::shared_ptr<Event> m_series;
    std::shared_ptr<Event> m_replacement;
};

// Follows one replacement from a page that does not show its occurrence to a page that does. The
// link between the two exists only after the second build, and it then has to survive both a
// refetch and a forced build.
TEST_F(CalendarModelRecurrenceTest, AMovedOccurrenceLeavesItsDayOnceThatDayIsBuilt)
{
    auto model = showNewCalendar(QStringLiteral("Team"), QString::fromUtf8(StandupEvents));
    model->buildWeekModelForDate(date(2026, 12, 14));
    findStandup(*model);

    // Next Monday is not built yet: the replacement is not linked, and the
    // list still shows next Monday's occurrence beside the replacement.
    EXPECT_EQ(model->items().replacementsForRecurrentEvent(*m_series), CalendarModel::EventList());
    EXPECT_FALSE(model->recurringEventForReplaced(*m_replacement));
    EXPECT_EQ(startsOf(model->addRepeatedTo(std::nullopt, range(14, 27))), QStringList({"12-14 10:00", "12-21 10:00"}));
    // The day holds the series object and not an instance made for the 14th; compare
    // addRepeatedTo, whose instances merely share its XML element.
    EXPECT_EQ(itemIn(model->days().front(), QStringLiteral("standup")), m_series);

    // The week from 21 December contains both the replaced Monday and the Tuesday it moved to, so
    // this build empties the first and fills the second.
    model->buildWeekModelForDate(date(2026, 12, 21));
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 21))), "-");
    EXPECT_EQ(itemIn(model->dayModelForDate(date(2026, 12, 22)), QStringLiteral("standup")), m_replacement);
    // The link is checked from both ends: replacement to series, then series to its replacements.
    // The last of these checks also fixes the order, with the series ahead of its replacement.
    EXPECT_EQ(model->recurringEventForReplaced(*m_replacement), m_series);
    EXPECT_EQ(model->items().replacementsForRecurrentEvent(*m_series), CalendarModel::EventList{m_replacement});
    EXPECT_EQ(model->replacementForRecurrentEvent(*m_series), m_replacement);
    EXPECT_EQ(model->eventsForEvent(m_series), (CalendarModel::EventList{m_series, m_replacement}));

    // One instance per occurrence, the replaced one left out; the
    // instances share the series' element.
    const auto instances = model->addRepeatedTo(std::nullopt, range(14, 31));
    // Mondays from the 14th to the 31st are the 14th, 21st and 28th; taking out the replaced 21st
    // leaves two.
    EXPECT_EQ(startsOf(instances), QStringList({"12-14 10:00", "12-28 10:00"}));
    EXPECT_EQ(instances->front()->XMLElement(), m_series->XMLElement());

    // A refetch of the calendar does not bring the occurrence back.
    model->refetchForLoadedURL(DyDocumentLocation::withURL(m_calendars.front()));
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 21))), "-");
    EXPECT_EQ(model->recurringEventForReplaced(*m_replacement), m_series);

    // A forced build keeps it so.
    model->buildWeekModelForDate(date(2026, 12, 21), true);
    // Read the pair again after the forced build, so the checks below compare with the objects the
    // model holds now.
    findStandup(*model);
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 21))), "-");
    EXPECT_EQ(model->recurringEventForReplaced(*m_replacement), m_series);
}

// Each edit of a replacement takes it off its days and files it again; the
// series' occurrence it replaces must stay away however often that happens
// (a second move once brought the Monday occurrence back beside it).
TEST_F(CalendarModelRecurrenceTest, AReplacementMovedAgainAndAgainStaysTheOnlyItemOfItsOccurrence)
{
    auto model = showNewCalendar(QStringLiteral("Team"), QString::fromUtf8(StandupEvents));
    model->buildMonthModelForDate(date(2026, 12, 21));
    findStandup(*model);
    // Repeats the steps of an edit by hand, with an end one hour after the new start. The days to
    // enter and to leave are both worked out while the item still has its old times. It is then
    // taken off the old days, given the new times and filed into the new days. Setting the times
    // first would lose the old position from which those two lists are derived.
    const auto moveTo = [&](const CalendarDate& start) {
        const CalendarDate end = start.dateByAddingYears(0, 0, 0, 1, 0, 0);
        QStringList keys;
        // Fills keys with what the move changes, for setEvent to use below. It must answer true,
        // which holds because each target day in the loop differs from the day before it.
        ASSERT_TRUE(CalendarItemEditor::modelsNeedsUpdateEvent(m_replacement.get(), start, end, &keys));
        const auto entering = CalendarItemEditor(*model).modelsToInsertEvent(*m_replacement, start, end);
        if (const auto leaving = CalendarItemEditor(*model).modelsToDeleteEvent(*m_replacement, start, end); leaving && !leaving->empty())
            model->deleteEventModels(m_replacement, *leaving);
        CalendarItemEditor(*model).setEvent(m_replacement, start, end, keys);
        if (entering && !entering->empty())
            model->insertEventModels(m_replacement, *entering);
        CalendarItemEditor(*model).updateEvent(m_replacement);
    };
    // The item starts on the 22nd, goes to the 23rd and 24th, and then returns to the 22nd, so the
    // last round files it into a day it has already left once.
    for (const int day : {23, 24, 22}) {
        SCOPED_TRACE(day);
        moveTo(date(2026, 12, day, 14));
        EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 21))), "-");
        // Counts the replacement by pointer over the 14th to the 31st. A total of 2 would mean an
        // old day kept it or a day got it twice; 0 would mean it was lost. Days without a model
        // are skipped.
        int holding = 0;
        for (int d = 14; d <= 31; ++d)
            if (const auto items = model->dayModelForDate(date(2026, 12, d)))
                holding += int(std::count(items->events().begin(), items->events().end(), m_replacement));
        EXPECT_EQ(holding, 1);
        EXPECT_EQ(itemIn(model->dayModelForDate(date(2026, 12, day)), QStringLiteral("standup")), m_replacement);
        EXPECT_EQ(model->recurringEventForReplaced(*m_replacement), m_series);
        EXPECT_EQ(model->items().replacementsForRecurrentEvent(*m_series), CalendarModel::EventList{m_replacement});
        EXPECT_EQ(startsOf(model->addRepeatedTo(std::nullopt, range(14, 31))), QStringList({"12-14 10:00", "12-28 10:00"}));
    }
}

// Uses two replacements of one series: the one for the 21st has no summary and shows the series'
// text, while the one for the 14th has its own. Only the borrowed text may disappear around a
// save.
TEST_F(CalendarModelRecurrenceTest, ACopiedSummaryIsNotWrittenAndComesBackAfterTheSave)
{
    const QUrl url = writeCalendar(QStringLiteral("Team"), QString::fromUtf8(StandupEvents) + QStringLiteral(R"(
        <Appointment startTime="2026-12-15 16:00:00" endTime="2026-12-15 17:00:00" uid="standup" recurid="2026-12-14 10:00:00">
            <summary>Standup in the garden</summary>
        </Appointment>)"));
    load(url);
    auto model = modelShowing({url});
    model->buildMonthModelForDate(date(2026, 12, 14));
    findStandup(*model);
    ASSERT_TRUE(m_replacement->summary());
    EXPECT_EQ(m_replacement->summary()->string(), "Standup");
    const auto own = itemIn(model->dayModelForDate(date(2026, 12, 15)), QStringLiteral("standup"));
    // The uid alone does not prove that the replacement was found, since the series carries the
    // same one.
    ASSERT_TRUE(own && own != m_series);
    EXPECT_EQ(model->recurringEventForReplaced(*own), m_series);

    // What a save writes lies between the two.
    auto& context = DyXMLEditingContext::defaultEditingContext();
    // Takes the borrowed summaries out before the commit, so they do not reach the document. It
    // has to come before commitDocumentsForPath, and initSummaryForRecuridEvents has to follow
    // once the data is written.
    model->items().resetSummaryForRecuridEvents();
    // The test makes no edit of its own, so the events part is marked as changed by hand before
    // the commit.
    context.setChanged(true, DyDocumentLocation::withDocumentPath(urlText(url)), {QStringLiteral("events")});
    ASSERT_TRUE(context.commitDocumentsForPath(DyDocumentLocation::withDocumentPath(urlText(url)), {QStringLiteral("events")}));
    const QString written = QString::fromUtf8(context.dataForDocumentPath(DyDocumentLocation::withDocumentPath(urlText(url)), QStringLiteral("events")).value());
    // The single match is the series' own summary; a written copy on the replacement would make it
    // 2. The closing tag in the search text keeps "Standup in the garden" from counting.
    EXPECT_EQ(written.count(QStringLiteral("<summary>Standup</summary>")), 1) << written.toStdString();
    EXPECT_EQ(written.count(QStringLiteral("<summary>Standup in the garden</summary>")), 1);
    EXPECT_FALSE(m_replacement->summary());
    // Fills the gap from the series again. The other replacement already has a summary, and the
    // last check shows that it is not overwritten.
    model->items().initSummaryForRecuridEvents();
    ASSERT_TRUE(m_replacement->summary());
    EXPECT_EQ(m_replacement->summary()->string(), "Standup");
    EXPECT_EQ(own->summary()->string(), "Standup in the garden");
}

// Covers occurrences longer than a day, where removing the replaced one from its first day alone
// would leave it on the other two.
TEST_F(CalendarModelRecurrenceTest, LinkingTakesAMultiDayOccurrenceOutOfEveryDayItCovers)
{
    // Friday to Sunday every week; the weekend of 11 December moved to
    // Tuesday to Thursday.
    auto model = showNewCalendar(QStringLiteral("Retreats"), QStringLiteral(R"(
        <Appointment startTime="2026-12-04" endTime="2026-12-07" uid="retreat">
            <recurrence frequence="weekly" interval="1"/>
        </Appointment>
        <Appointment startTime="2026-12-15" endTime="2026-12-18" uid="retreat" recurid="2026-12-11 00:00:00"/>)"));
    model->buildMonthModelForDate(date(2026, 12, 14));
    const auto series = model->items().repeatedEvents()->front();
    // An end at midnight is exclusive, so 4 to 7 December fills the 4th, 5th and 6th. The series
    // would fill 11 to 13 as well, but those days are empty because of the replacement, which
    // fills 15 to 17. The next regular weekend starts on the 18th. Days 7 to 10 and 14 are free in
    // any case.
    for (int day = 4; day <= 20; ++day) {
        SCOPED_TRACE(day);
        const auto held = itemIn(model->dayModelForDate(date(2026, 12, day)), QStringLiteral("retreat"));
        if (day <= 6 || day >= 18)
            EXPECT_EQ(held, series);
        else if (day >= 15)
            EXPECT_TRUE(held && held != series);
        else
            EXPECT_FALSE(held);
    }
}

// Both replacements have the recurid 14 December 10:00, so the moment alone does not say which
// series is meant. The uid has to decide, and neither replacement may push out the other.
TEST_F(CalendarModelRecurrenceTest, TwoSeriesReplacedAtTheSameMomentKeepBothReplacements)
{
    auto model = showNewCalendar(QStringLiteral("Two"), QStringLiteral(R"(
        <Appointment startTime="2026-12-07 10:00:00" endTime="2026-12-07 11:00:00" uid="a">
            <recurrence frequence="weekly" interval="1"/>
        </Appointment>
        <Appointment startTime="2026-12-07 10:00:00" endTime="2026-12-07 10:30:00" uid="b">
            <recurrence frequence="weekly" interval="1"/>
        </Appointment>
        <Appointment startTime="2026-12-15 09:00:00" endTime="2026-12-15 10:00:00" uid="a" recurid="2026-12-14 10:00:00"/>
        <Appointment startTime="2026-12-16 09:00:00" endTime="2026-12-16 10:00:00" uid="b" recurid="2026-12-14 10:00:00"/>)"));
    model->buildMonthModelForDate(date(2026, 12, 14));
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 14))), "-");
    for (const auto& [uid, day] : {std::pair{QStringLiteral("a"), 15}, std::pair{QStringLiteral("b"), 16}}) {
        SCOPED_TRACE(uid.toStdString());
        const auto replacement = itemIn(model->dayModelForDate(date(2026, 12, day)), uid);
        ASSERT_TRUE(replacement);
        const auto series = model->recurringEventForReplaced(*replacement);
        ASSERT_TRUE(series);
        // A link made by the moment alone could give "a" the series of "b"; the uid check catches
        // that, and the recurrence check makes sure that a series was returned and not another
        // replacement.
        EXPECT_EQ(series->uid(), uid);
        EXPECT_TRUE(series->recurrence());
        // The key is just the text of the replacement's date. It contains no uid, so nothing in it
        // names the series.
        EXPECT_EQ(CalendarModel::keyForEvent(*replacement), CalendarModel::dateForEvent(*replacement).description());
    }
    // A week later neither series is replaced, so both are back on their Monday.
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 21))), "a b");
}

// An instance takes the colour set on its series, and otherwise the colour of the calendar the
// series was read from. The second half narrows the request to given calendars.
TEST_F(CalendarModelRecurrenceTest, InstancesCarryTheSeriesColourOrItsCalendars)
{
    const QUrl url = writeCalendar(QStringLiteral("Colours"), QStringLiteral(R"(
        <Appointment startTime="2026-12-07 10:00:00" endTime="2026-12-07 11:00:00" uid="plain">
            <recurrence frequence="weekly" interval="1"/>
        </Appointment>
        <Appointment startTime="2026-12-07 12:00:00" endTime="2026-12-07 13:00:00" uid="red" color="#ff0000">
            <recurrence frequence="weekly" interval="1"/>
        </Appointment>)"));
    load(url);
    // Describes the calendar by hand. Its href must be the address of the written file, as that is
    // what ties the series read from there to the colour #3366cc.
    auto node = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    node->setStringValueForAttributeWithName(QStringLiteral("Colours"), QStringLiteral("name"));
    node->setStringValueForAttributeWithName(urlText(url), QStringLiteral("href"));
    node->setStringValueForAttributeWithName(QStringLiteral("#3366cc"), QStringLiteral("color"));
    node->setStringValueForAttributeWithName(QStringLiteral("colours-uid"), QStringLiteral("uid"));
    const auto calendar = DyCalendar::calendarWithCategory(node);
    auto& manager = DyCalendarManager::sharedCalendarManager();
    // The manager is shared, so it is emptied before the registration and again at the end of the
    // test to keep this calendar out of others.
    manager.reset();
    manager.registerCalendar(calendar, std::make_shared<TestDocument>(urlText(url)));

    auto model = modelShowing({url});
    model->buildWeekModelForDate(date(2026, 12, 14));
    const auto instances = model->addRepeatedTo(std::nullopt, range(14, 20));
    ASSERT_TRUE(instances);
    QStringList colours;
    for (const auto& instance : *instances)
        colours.append(instance->uid() + QLatin1Char(' ') + instance->color());
    // In the order of the repeated list (elements are read last to first).
    EXPECT_EQ(colours, QStringList({"red #ff0000", "plain #3366cc"}));

    // Only the listed calendars' series.
    auto onlyOther = range(14, 20);
    // Names a calendar that none of the series belong to. The expected result is no starts,
    // whether the answer is an empty list or none.
    onlyOther[QStringLiteral("calendars")] = QVariant::fromValue(DyCalendarList{DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl("file:///elsewhere.calendar")))});
    EXPECT_EQ(startsOf(model->addRepeatedTo(std::nullopt, onlyOther)), QStringList());
    auto onlyThis = range(14, 20);
    onlyThis[QStringLiteral("calendars")] = QVariant::fromValue(DyCalendarList{calendar});
    EXPECT_EQ(startsOf(model->addRepeatedTo(std::nullopt, onlyThis)).size(), 2);
    manager.reset();
}

// Each case sends a request along with a list, or without one. Whatever the request leaves out,
// the items passed in must come back first and unchanged.
TEST_F(CalendarModelRecurrenceTest, ListRequestsFilterByKindAndKeepTheGivenList)
{
    const QUrl url = writeCalendar(QStringLiteral("Kinds"), QString::fromUtf8(StandupEvents), QStringLiteral(R"(
        <ToDo startTime="2026-12-08 08:00:00" endTime="2026-12-08 08:15:00" uid="plants">
            <recurrence frequence="weekly" interval="1"/>
        </ToDo>)"));
    load(url);
    auto model = modelShowing({url});
    model->buildWeekModelForDate(date(2026, 12, 14));
    // An item without a start time, recognised in the answers by its pointer.
    const auto given = CalendarModel::EventList{std::make_shared<Appointment>()};

    struct Case {
        const char* name;
        QVariantMap request;
        std::optional<CalendarModel::EventList> list;
        QStringList starts; // of the answer, "given" standing for the given item
    };
    QVariantMap todosOnly = range(14, 20);
    todosOnly.remove(QStringLiteral("events"));
    todosOnly[QStringLiteral("todos")] = true;
    QVariantMap noCalendars = range(14, 20);
    // An empty calendar list selects no calendar. That differs from leaving the key out, as the
    // first case does, where the to-do is found.
    noCalendars[QStringLiteral("calendars")] = QVariantList();
    QVariantMap noStart = range(14, 20);
    noStart.remove(QStringLiteral("fromDate"));
    QVariantMap noKind = range(14, 20);
    noKind.remove(QStringLiteral("events"));
    // The stand-up falls on the 14th and the to-do on the 15th, a week after its first date. A
    // "12-14 10:00" in the first two answers would mean that events got into a request for to-dos.
    const std::vector<Case> cases = {
        {"to-dos only", todosOnly, std::nullopt, {"12-15 08:00"}},
        {"to-dos after the list", todosOnly, given, {"given", "12-15 08:00"}},
        {"empty calendar list", noCalendars, given, {"given"}},
        {"no start", noStart, given, {"given"}},
        {"no kind, no list", noKind, std::nullopt, {}},
        {"no kind, a list", noKind, given, {"given"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = model->addRepeatedTo(c.list, c.request);
        // The answer must hold a list even when none was passed in and no kind was asked for; it
        // is then empty. addRepeatedToForDate behaves differently and can return no list at all.
        ASSERT_TRUE(answer);
        QStringList starts;
        for (const auto& item : *answer)
            starts.append(item == given.front() ? QStringLiteral("given") : startsOf(CalendarModel::EventList{item}).front());
        EXPECT_EQ(starts, c.starts);
    }
}

// Unlike addRepeatedTo, the call for a single day adds the series itself and not an instance,
// which lets it recognise a series already in the list.
TEST_F(CalendarModelRecurrenceTest, TheSeriesOfADayAreAddedOnce)
{
    auto model = showNewCalendar(QStringLiteral("Team"), QString::fromUtf8(StandupEvents));
    model->buildWeekModelForDate(date(2026, 12, 14));
    findStandup(*model);
    const auto other = std::make_shared<Appointment>();

    // The time passed is 15:00, after the stand-up has ended, and the series is still added: the
    // day counts, not the hour.
    const auto monday = model->items().addRepeatedToForDate(CalendarModel::EventList{other}, date(2026, 12, 14, 15));
    EXPECT_EQ(monday, (CalendarModel::EventList{other, m_series}));
    // Passing the result back in must not add the series a second time.
    EXPECT_EQ(model->items().addRepeatedToForDate(monday, date(2026, 12, 14)), monday);
    EXPECT_EQ(model->items().addRepeatedToForDate(std::nullopt, date(2026, 12, 14)), CalendarModel::EventList{m_series});
    // With no list given and no occurrence on that Tuesday, the answer stays absent.
    EXPECT_FALSE(model->items().addRepeatedToForDate(std::nullopt, date(2026, 12, 15)));
}

// Adds a series to a model whose month is already built, so its days have to be changed in place
// without another build.
TEST_F(CalendarModelRecurrenceTest, ANewSeriesIsFiledIntoEveryCachedDayItOccursOn)
{
    auto model = showNewCalendar(QStringLiteral("Team"), QString::fromUtf8(StandupEvents));
    model->buildMonthModelForDate(date(2026, 12, 14));
    auto yoga = std::make_shared<Appointment>();
    yoga->setUid(QStringLiteral("yoga"));
    yoga->setStartTime(date(2026, 12, 10, 7));
    // In seconds: half an hour, from 07:00 to 07:30.
    yoga->setDuration(1800);
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequence(QStringLiteral("daily"));
    rule->setInterval(2);
    yoga->setRecurrence(rule);
    // Adding to the repeated list and filing into the built days are two steps. The series has to
    // be in the list as well as on the days, since the range query and the similarity lookup below
    // are expected to find it.
    model->items().insertRepeatedEvent(yoga);
    model->updateAllModelsForRepeatedEvent(yoga);

    QStringList days;
    for (const auto& day : model->days())
        if (day->containsEvent(*yoga))
            days.append(QString::number(day->date().dayOfMonth()));
    // Every second day from the 10th to the 30th makes eleven days, the same number that
    // allDayModelsForEvent must return.
    EXPECT_EQ(days.join(QLatin1Char(' ')), "10 12 14 16 18 20 22 24 26 28 30");
    // In day order: 07:00 before the stand-up.
    EXPECT_EQ(uidsOf(model->dayModelForDate(date(2026, 12, 14))), "yoga standup");
    EXPECT_EQ(model->allDayModelsForEvent(*yoga).size(), 11u);
    EXPECT_EQ(model->items().repeatedEventSimilar(*yoga), yoga);
    // An instance is a separate object, yet the model must recognise it as belonging to yoga and
    // lead back from it to the series.
    const auto occurrence = model->addRepeatedTo(std::nullopt, range(12, 12))->front();
    EXPECT_TRUE(model->containsEvent(*occurrence));
    EXPECT_EQ(model->eventSimilar(occurrence), yoga);
    model->items().removeRepeatedEvent(*yoga);
    EXPECT_FALSE(model->items().repeatedEventSimilar(*yoga));
}

// Switching pages builds the same days again and again; whatever changed in
// between, a series must show on the days it occurs on now: its rule changed
// in place (twice, then put back as the undo does), an exception day, a new
// time, a replacement added and deleted, another time zone, the series gone.
TEST_F(CalendarModelRecurrenceTest, APageBuiltAgainFollowsEveryChangeOfItsSeries)
{
    auto model = showNewCalendar(QStringLiteral("Gym"), QStringLiteral(R"(
        <Appointment startTime="2026-12-07 10:00:00" endTime="2026-12-07 11:00:00" uid="gym">
            <summary>Gym</summary><recurrence frequence="weekly" interval="1"/>
        </Appointment>)"));
    model->setSelectedDocumentPath(DyDocumentLocation::withName(urlText(m_calendars.front())));
    model->buildMonthModelForDate(date(2026, 12, 1));
    ASSERT_TRUE(model->items().repeatedEvents());
    // The same object is changed by the steps below and searched for by pointer, so it must stay
    // the one the model holds through each rebuild.
    const std::shared_ptr<Event> series = model->items().repeatedEvents()->front();
    // Copied before any step touches the rule, because the steps change the series' rule in place.
    // The undo step hands over another copy, so this one stays as it was read.
    const std::shared_ptr<Recurrence> asRead = series->recurrence()->copy();
    std::shared_ptr<Event> replacement;
    // Kept outside the step that sets it, so that the zone outlives that step's lambda and still
    // applies during the rebuild and the final step.
    std::optional<platform::DefaultTimeZoneScope> zone;

    // The December days that hold the series once the day, week and month
    // pages are built again, as switching between them does.
    const auto monthDays = [&] {
        // The second argument forces a build even though these days are already there. The month
        // comes last because the loop below reads its days.
        model->buildDayModelForDate(date(2026, 12, 14), true);
        model->buildWeekModelForDate(date(2026, 12, 14), true);
        model->buildMonthModelForDate(date(2026, 12, 1), true);
        QStringList days;
        for (const auto& day : model->days())
            if (std::count(day->events().begin(), day->events().end(), series))
                days.append(QString::number(day->date().dayOfMonth()));
        return days.join(QLatin1Char(' '));
    };
    // The days of December as the expansion lists them afresh: the series'
    // own day and each instance's (every occurrence lasts an hour).
    const auto expandedDays = [&] {
        // A set of numbers drops repeated days and keeps 8 ahead of 15, which sorting the texts
        // would not do.
        std::set<int> days{series->startTime().dayOfMonth()};
        const QVariantMap december{{QStringLiteral("fromDate"), QVariant::fromValue(date(2026, 12, 1))},
                                   {QStringLiteral("toDate"), QVariant::fromValue(date(2026, 12, 31, 23, 59, 59))},
                                   {QStringLiteral("events"), true}};
        for (const auto& instance : model->addRepeatedTo(std::nullopt, december).value_or(CalendarModel::EventList()))
            days.insert(instance->startTime().dayOfMonth());
        QStringList texts;
        for (const int day : days)
            texts.append(QString::number(day));
        return texts.join(QLatin1Char(' '));
    };

    struct Step {
        const char* change;
        std::function<void()> apply;
        QString days; // null: as the expansion lists them
    };
    // The steps build on each other and their order matters. Every second week from the 7th gives
    // 7 and 21; adding Wednesdays gives 7, 9, 21 and 23; undoing restores all four Mondays; the
    // exception then removes the 14th.
    const Step steps[] = {
        {"as read", [] {}, "7 14 21 28"},
        {"every second week, the rule changed in place", [&] { series->recurrence()->setInterval(2); }, "7 21"},
        {"the same rule again: Mondays and Wednesdays", [&] { series->recurrence()->setByDay(QStringLiteral("mo,we")); },
         "7 9 21 23"},
        {"undone: the rule as read", [&] { CalendarItemEditor(*model).updateRecurrenceWith(asRead->copy(), series); }, "7 14 21 28"},
        {"an exception day", [&] { series->recurrence()->addDayRuleForDate(date(2026, 12, 14, 10)); }, "7 21 28"},
        {"moved to Tuesdays at 8:00",
         [&] {
             // The exception for the 14th remains in the rule but matches no Tuesday, so all four
             // Tuesdays from the 8th are expected.
             series->setStartTime(date(2026, 12, 8, 8));
             series->setEndTime(date(2026, 12, 8, 9));
         },
         "8 15 22 29"},
        {"the occurrence of the 22nd replaced by one on the 24th",
         [&] {
             replacement = std::make_shared<Appointment>();
             replacement->setUid(QStringLiteral("gym"));
             // Names the occurrence by the series' present start, 8:00 on a Tuesday, and not by
             // the 10:00 it was read with. The 22nd leaves the expected days, and the 24th does
             // not join them because it holds the replacement.
             replacement->setRecurid(date(2026, 12, 22, 8));
             replacement->setStartTime(date(2026, 12, 24, 10));
             replacement->setEndTime(date(2026, 12, 24, 11));
             CalendarItemEditor(*model).insertEvent(replacement);
         },
         "8 15 29"},
        {"the replacement deleted", [&] { CalendarItemEditor(*model).deleteEvent(replacement); }, "8 15 22 29"},
        {"another time zone", [&] { zone.emplace("Asia/Tokyo"); }, QString()},
        {"the series deleted", [&] { CalendarItemEditor(*model).deleteEvent(series); }, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        // A null text and an empty one mean different things here. The time zone step has a null
        // text and takes its days from the expansion; the last step has "", which is not null and
        // demands that no day holds the series.
        const QString expected = step.days.isNull() ? expandedDays() : step.days;
        EXPECT_EQ(monthDays(), expected);
    }
}

} // namespace
