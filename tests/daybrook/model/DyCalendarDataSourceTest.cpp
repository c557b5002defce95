/*
 * Runs the calendar list source against a small in-memory store and compares the uids it lists, in
 * order, with the expected ones. The fixture fills the store with appointments, a to-do and a note
 * whose days, times and statuses differ, so that each request can separate them. A request is a
 * variant map of kinds with status lists, dates and options; the source turns it into fetch
 * specifications, which the store runs on its elements. One test skips the store and calls the
 * filter on single elements. The last two change items, a default or the store before listing, so
 * their setup has to come first.
 */
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "support/QtPrinters.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDataSource.h"
#include "daybrook/model/DyDataSourceFetchExtensions.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <map>

using platform::CalendarDate;

namespace {

CalendarDate march(int day, int hour, int minute = 0) { return CalendarDate::dateWithYear(2026, 3, day, hour, minute, 0); }

// Kind has to derive from Event, since the fixture keeps the results as Event pointers. Leaving
// out the status differs from passing an empty one: the default QString is null, so setStatus is
// not called and the item keeps whatever status it was constructed with.
template <class Kind>
std::shared_ptr<Kind> item(const QString& uid, const CalendarDate& start, const CalendarDate& end, const QString& status = QString())
{
    auto event = std::make_shared<Kind>();
    event->setUid(uid);
    event->setStartTime(start);
    event->setEndTime(end);
    if (!status.isNull())
        event->setStatus(status);
    return event;
}

// A store that answers list fetches from elements held by entity, the way a
// calendar model runs a fetch specification on each stored element (no
// delegate: the elements' own qualification answers).
class ElementStore : public DyEventFetching {
public:
    void add(const QString& entity, const std::shared_ptr<Event>& event)
    {
        m_elements[entity].push_back(DyXMLGenericRecord::recordWithUserObject(platform::ObjectRef(event)));
    }
    // Logs the entity before filtering, so a fetch that finds nothing still shows up in the log.
    // An entity with no elements gets an empty list through operator[], and a fetch that passes
    // nothing answers nullopt, not an empty list.
    std::optional<DyXMLNodeList> eventsForFetchSpecification(const std::shared_ptr<DyXMLFetchSpecification>& specification) override
    {
        entitiesAsked.append(specification->entityName());
        DyXMLNodeList passed;
        for (const DyXMLNodeRef& element : m_elements[specification->entityName()])
            if (specification->performSelectorWithFetchedObject(element))
                passed.push_back(element);
        return passed.empty() ? std::nullopt : std::optional<DyXMLNodeList>(passed);
    }
    // These queries find nothing, so stored items can reach a list only through a fetch
    // specification, and repeated occurrences have to come from a model named in the request.
    std::optional<DyXMLNodeList> events() override { return std::nullopt; }
    std::optional<DyXMLNodeList> todos() override { return std::nullopt; }
    std::optional<DyXMLNodeList> notes() override { return std::nullopt; }
    std::optional<EventList> repeatedEventsFromDate(const CalendarDate&, const CalendarDate&) override { return std::nullopt; }

    // Grows with every fetch and is not reset by the store; a test that checks it must clear it
    // first.
    QStringList entitiesAsked;

private:
    std::map<QString, DyXMLNodeList> m_elements;
};

// Keeps the order of the list, so comparing the result checks sorting as well as selection.
QStringList uids(const DyCalendarDataSource::EventList& list)
{
    QStringList result;
    for (const auto& event : list)
        result.append(event->uid());
    return result;
}

QVariantList statuses(std::initializer_list<int> numbers)
{
    QVariantList list;
    for (int number : numbers)
        list.append(number);
    return list;
}

class DyCalendarDataSourceTest : public ::testing::Test {
protected:
    // The items are stored in an order that matches no expected list, so a list that was not
    // sorted would show. The to-do at 12:00 falls between the two appointments of March 10 at 9:00
    // and 14:00, which tests sorting across kinds.
    void SetUp() override
    {
        m_confirmed = item<Appointment>(QStringLiteral("A-CONF"), march(10, 9), march(10, 10), QStringLiteral("confirmed"));
        m_tentative = item<Appointment>(QStringLiteral("A-TENT"), march(10, 14), march(10, 15), QStringLiteral("tentative"));
        m_later = item<Appointment>(QStringLiteral("A-LATER"), march(11, 8), march(11, 9), QStringLiteral("confirmed"));
        m_outside = item<Appointment>(QStringLiteral("A-APRIL"), CalendarDate::dateWithYear(2026, 4, 2, 8, 0, 0),
                                      CalendarDate::dateWithYear(2026, 4, 2, 9, 0, 0), QStringLiteral("confirmed"));
        // Has neither start nor end, and a status text that the requests below do not ask for, so
        // it can be listed only when timeless items are wanted whatever their status.
        m_timeless = item<Appointment>(QStringLiteral("A-NOTIME"), CalendarDate(), CalendarDate(), QStringLiteral("cancelled"));
        m_toDo = item<ToDo>(QStringLiteral("T-1"), march(10, 12), CalendarDate(), QStringLiteral("needs-action"));
        m_note = item<Note>(QStringLiteral("N-1"), march(12, 7), CalendarDate());
        for (const auto& event : {m_confirmed, m_tentative, m_later, m_outside, m_timeless})
            m_store.add(QStringLiteral("events"), event);
        m_store.add(QStringLiteral("todos"), m_toDo);
        m_store.add(QStringLiteral("notes"), m_note);
    }

    // Covers March from the 1st at 0:00 to the 31st at 23:59, which leaves out only the April 2
    // item among those with times.
    QVariantMap marchRange() const
    {
        return {{QStringLiteral("fromDate"), QVariant::fromValue(march(1, 0))},
                {QStringLiteral("toDate"), QVariant::fromValue(march(31, 23, 59))}};
    }
    // Requests take the numeric status type, so tests read it from an item instead of writing the
    // number down.
    int status(const std::shared_ptr<Event>& event) const { return event->statusType(); }

    ElementStore m_store;
    std::shared_ptr<Event> m_confirmed, m_tentative, m_later, m_outside, m_timeless, m_toDo, m_note;
};

} // namespace

TEST_F(DyCalendarDataSourceTest, KindsAndStatusesChooseWhatIsListed)
{
    const int confirmed = status(m_confirmed);
    const int tentative = status(m_tentative);
    const int needsAction = status(m_toDo);
    // With equal numbers the cases that ask for one status could not tell the two appointments
    // apart, so the test stops here.
    ASSERT_NE(confirmed, tentative);
    struct Case {
        const char* name;
        QVariantMap request;
        QStringList expected; // descending days, ascending times in a day
    };
    const QVariantMap range = marchRange();
    // Works on its own copy of the request and adds both dates; a case that must run without dates
    // gives its map directly.
    auto with = [&](QVariantMap request) {
        for (auto it = range.begin(); it != range.end(); ++it)
            request.insert(it.key(), it.value());
        return request;
    };
    // In the default order the days descend but times within a day ascend: March 11 8:00, then
    // March 10 9:00, then March 10 14:00. With "ascending" the days turn round too, giving March
    // 10 at 9:00, 12:00 and 14:00, then March 11.
    const std::vector<Case> cases = {
        {"no kinds, even with dates", with({}), {}},
        {"empty events list, to-dos asked",
         with({{QStringLiteral("events"), QVariantList()}, {QStringLiteral("todos"), statuses({needsAction})}}),
         {QStringLiteral("T-1")}},
        {"one status of appointments", with({{QStringLiteral("events"), statuses({tentative})}}), {QStringLiteral("A-TENT")}},
        {"the range leaves April out",
         with({{QStringLiteral("events"), statuses({confirmed, tentative})}}),
         {QStringLiteral("A-LATER"), QStringLiteral("A-CONF"), QStringLiteral("A-TENT")}},
        {"notes without status are listed by the status 0",
         with({{QStringLiteral("notes"), statuses({0})}}), {QStringLiteral("N-1")}},
        {"no dates: every item of the kind, no timeless one",
         {{QStringLiteral("events"), statuses({confirmed})}},
         {QStringLiteral("A-APRIL"), QStringLiteral("A-LATER"), QStringLiteral("A-CONF")}},
        {"the theme * lists every date",
         with({{QStringLiteral("events"), statuses({confirmed})}, {QStringLiteral("durationTheme"), QStringLiteral("*")}}),
         {QStringLiteral("A-APRIL"), QStringLiteral("A-LATER"), QStringLiteral("A-CONF")}},
        {"ascending",
         with({{QStringLiteral("events"), statuses({confirmed, tentative})}, {QStringLiteral("todos"), statuses({needsAction})},
               {QStringLiteral("sort"), QStringLiteral("ascending")}}),
         {QStringLiteral("A-CONF"), QStringLiteral("T-1"), QStringLiteral("A-TENT"), QStringLiteral("A-LATER")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uids(DyCalendarDataSource::eventsFromModel(m_store, c.request)), c.expected) << c.name;

    // Items without times whatever their status; an item without a time has
    // no place of its own in the order, so only what is listed is compared.
    QStringList timeless = uids(DyCalendarDataSource::eventsFromModel(
        m_store, {{QStringLiteral("events"), statuses({confirmed})}, {QStringLiteral("displayTimeless"), true}}));
    timeless.sort();
    EXPECT_EQ(timeless, QStringList({QStringLiteral("A-APRIL"), QStringLiteral("A-CONF"), QStringLiteral("A-LATER"),
                                     QStringLiteral("A-NOTIME")}));

    // The kinds are fetched in their order, each only when asked for.
    m_store.entitiesAsked.clear();
    // Only the log matters here, so the list is dropped. QVariantMap sorts its keys, so the order
    // in which this request is written plays no part. To-dos are not requested and must leave no
    // entry.
    DyCalendarDataSource::eventsFromModel(m_store, {{QStringLiteral("notes"), statuses({0})},
                                                    {QStringLiteral("events"), statuses({confirmed})}});
    EXPECT_EQ(m_store.entitiesAsked, QStringList({QStringLiteral("events"), QStringLiteral("notes")}));
}

TEST_F(DyCalendarDataSourceTest, TheFilterOfOneElement)
{
    const auto element = DyXMLGenericRecord::recordWithUserObject(platform::ObjectRef(m_later));
    const auto timeless = DyXMLGenericRecord::recordWithUserObject(platform::ObjectRef(m_timeless));
    using DyDataSourceFetchExtensions::verifyFetchWithValuesFromDictionary;
    // The window is March 10 alone, while the element's item starts on March 11 at 8:00, just past
    // its end.
    const QVariant march10 = QVariant::fromValue(march(10, 0));
    const QVariant march10End = QVariant::fromValue(march(10, 23, 59));
    // The range's end bounds the list too; a missing start lets every dated item pass.
    EXPECT_FALSE(verifyFetchWithValuesFromDictionary(element, {{QStringLiteral("fromDate"), march10}, {QStringLiteral("toDate"), march10End}}));
    EXPECT_EQ(verifyFetchWithValuesFromDictionary(element, {{QStringLiteral("toDate"), march10End}}), element);
    EXPECT_EQ(verifyFetchWithValuesFromDictionary(element, {{QStringLiteral("fromDate"), march10}, {QStringLiteral("displayAll"), true}}), element);
    // A status list that lacks the item's status rejects it, even with displayAll.
    EXPECT_FALSE(verifyFetchWithValuesFromDictionary(element, {{QStringLiteral("displayAll"), true},
                                                              {QStringLiteral("filterArray"), statuses({status(m_tentative)})}}));
    // displayAll covers only items that have a time; a timeless one needs displayTimeless.
    EXPECT_FALSE(verifyFetchWithValuesFromDictionary(timeless, {{QStringLiteral("displayAll"), true}}));
    // The list holds only the confirmed status and the item is cancelled, yet it passes: for
    // timeless items the status list does not decide.
    EXPECT_EQ(verifyFetchWithValuesFromDictionary(timeless, {{QStringLiteral("displayTimeless"), true},
                                                            {QStringLiteral("filterArray"), statuses({status(m_confirmed)})}}),
              timeless);
    // An element without an item never passes.
    EXPECT_FALSE(verifyFetchWithValuesFromDictionary(DyXMLElement::elementWithTagName(QStringLiteral("Category")),
                                                     {{QStringLiteral("displayAll"), true}, {QStringLiteral("displayTimeless"), true}}));
}

TEST_F(DyCalendarDataSourceTest, ElementsWithoutDelegateAreGivenAnIdentifierAndMovedWhenOverdue)
{
    // Sets today to March 20, ten days after the tentative appointment, which makes it overdue. It
    // must be in place before the listing.
    platform::FixedClock clock(QDateTime(QDate(2026, 3, 20), QTime(8, 0), QTimeZone::utc()));
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveTentativeAppointments"));
    // Removes the uid given by the fixture, so a uid found after the listing must have been
    // assigned during it.
    m_tentative->setUid(QString());
    const auto list = DyCalendarDataSource::eventsFromModel(
        m_store, {{QStringLiteral("events"), statuses({status(m_tentative)})}});
    // Withdrawn before the first assertion, because a failing ASSERT leaves the test at once and
    // would keep the default switched on for later tests.
    platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("MoveTentativeAppointments"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list.front()->uid().isEmpty());
    // Today, at its own wall-clock times.
    EXPECT_EQ(list.front()->startTime(), march(20, 14));
    EXPECT_EQ(list.front()->endTime(), march(20, 15));
    // A confirmed one stays.
    EXPECT_EQ(m_confirmed->startTime(), march(10, 9));
}

TEST_F(DyCalendarDataSourceTest, OccurrencesOfTheModelsRepeatedItemsJoinARangedList)
{
    auto model = std::make_shared<CalendarModel>();
    auto repeated = item<Appointment>(QStringLiteral("R-1"), march(2, 18), march(2, 19), QStringLiteral("confirmed"));
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequence(QStringLiteral("weekly"));
    // Weekly from March 2 with a count of 3 gives March 2, 9 and 16, all inside the requested
    // range.
    rule->setCount(3);
    repeated->setRecurrence(rule);
    model->items().insertRepeatedEvent(repeated);
    // The item goes into both places: the store yields the stored item itself, the model its
    // further occurrences. The three expected entries are one from the store and two from the
    // model.
    m_store.add(QStringLiteral("events"), repeated);

    QVariantMap request = marchRange();
    request.insert(QStringLiteral("events"), statuses({status(m_confirmed)}));
    request.insert(QStringLiteral("durationTheme"), QStringLiteral("*"));
    request.insert(QStringLiteral("calendarModel"), QVariant::fromValue(platform::ObjectRef(model)));
    request.insert(QStringLiteral("sort"), QStringLiteral("ascending"));
    const auto list = DyCalendarDataSource::eventsFromModel(m_store, request);
    // Every stored item (the theme), the repeated one among them, and its
    // two further occurrences in March.
    const QStringList listed = uids(list);
    EXPECT_EQ(listed.count(QStringLiteral("R-1")), 3) << listed.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("A-APRIL")));
    EXPECT_EQ(list.front()->startTime(), march(2, 18));

    // Without both dates no occurrences are added.
    request.remove(QStringLiteral("toDate"));
    // The theme still lists the stored item, so one entry remains.
    EXPECT_EQ(uids(DyCalendarDataSource::eventsFromModel(m_store, request)).count(QStringLiteral("R-1")), 1);
}
