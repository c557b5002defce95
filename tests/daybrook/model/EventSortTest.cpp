#include "daybrook/model/EventSort.h"

#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/ToDo.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using platform::CalendarDate;

namespace {

// An item described by its list-relevant fields; day 0 means "no time".
struct Item {
    // make() copies this text and the priority, so the pointers need to stay valid only until it
    // returns.
    const char* name;
    bool toDo = false;
    int startDay = 0, startHour = 0;
    // Read for to-dos only; make() ignores both on an appointment.
    int expirationDay = 0, expirationHour = 0;
    // Counted from startHour. With 0 the item gets no end time, and without a startDay the value
    // is not used.
    int hours = 0; // duration
    const char* priority = "";
    int createdDay = 0;
};

// The name of each item made, to read a sorted list back.
std::map<const Event*, std::string>& names()
{
    // Lives until the program ends, while its keys are addresses of items that die with their
    // test; hence the clear() in TearDown.
    static std::map<const Event*, std::string> table;
    return table;
}

// The hour is wall-clock time in the default zone, so SetUp must have run before a call.
CalendarDate may(int day, int hour) { return CalendarDate::dateWithYear(2026, 5, day, hour, 0, 0); }

std::shared_ptr<Event> make(const Item& item)
{
    std::shared_ptr<Event> event;
    if (item.toDo) {
        auto toDo = std::make_shared<ToDo>();
        if (item.expirationDay)
            toDo->setExpirationTime(may(item.expirationDay, item.expirationHour));
        event = toDo;
    } else {
        event = std::make_shared<Appointment>();
    }
    if (item.startDay) {
        event->setStartTime(may(item.startDay, item.startHour));
        // The duration exists only as the distance between start and end: start hour 9 with 3
        // hours ends at 12:00 the same day. Leaving the end out is how a row gets a missing
        // duration.
        if (item.hours)
            event->setEndTime(may(item.startDay, item.startHour + item.hours));
    }
    event->setPriority(QString::fromLatin1(item.priority));
    if (item.createdDay)
        event->setCreated(may(item.createdDay, 0));
    // Overwrites rather than inserts: a later item may get the address of a freed one, and then
    // the newer name has to win.
    names()[event.get()] = item.name;
    return event;
}

class EventSortTest : public ::testing::Test {
protected:
    void SetUp() override { CalendarDate::setDefaultTimeZone(QTimeZone("Europe/Berlin")); }
    void TearDown() override
    {
        // Replaces Berlin with a default-constructed, invalid zone, so that the setting does not
        // stay in force for tests outside this fixture.
        CalendarDate::setDefaultTimeZone(QTimeZone());
        names().clear();
    }
};

constexpr auto Asc = ComparisonResult::Ascending;
constexpr auto Same = ComparisonResult::Same;
constexpr auto Desc = ComparisonResult::Descending;

TEST_F(EventSortTest, PairsInBothDirections)
{
    struct Case {
        const char* what;
        Item a, b;
        ComparisonResult ascending, descending;
    };
    // The rows follow the order of the criteria: day and time, then duration, priority and
    // creation. The two expected values differ only where both items have a time and the days
    // differ. With starts on the 3rd and the 4th the answers are Asc and Desc; at 09:00 on one day
    // with 1 and 3 hours, the longer b comes first both ways.
    const Case cases[] = {
        {"earlier start first", {"a", false, 3, 9}, {"b", false, 4, 8}, Asc, Desc},
        {"same day keeps ascending time when descending", {"a", false, 3, 9}, {"b", false, 3, 15}, Asc, Asc},
        {"to-do without start uses its expiration", {"a", true, 0, 0, 5, 10}, {"b", false, 4, 8}, Desc, Asc},
        {"expiration on the start's day", {"a", true, 0, 0, 4, 7}, {"b", false, 4, 8}, Asc, Asc},
        {"a start wins over the expiration", {"a", true, 6, 9, 2, 9}, {"b", false, 4, 8}, Desc, Asc},
        {"equal times: the longer first", {"a", false, 3, 9, 0, 0, 1}, {"b", false, 3, 9, 0, 0, 3}, Desc, Desc},
        {"equal times, one duration missing: priority decides",
         {"a", false, 3, 9, 0, 0, 0, "3"}, {"b", false, 3, 9, 0, 0, 3, "1"}, Desc, Desc},
        {"a priority before none", {"a", false, 3, 9, 0, 0, 0, ""}, {"b", false, 3, 9, 0, 0, 0, "5"}, Desc, Desc},
        {"equal priorities: the earlier created",
         {"a", false, 3, 9, 0, 0, 0, "2", 2}, {"b", false, 3, 9, 0, 0, 0, "2", 1}, Desc, Desc},
        {"one creation missing: equal", {"a", false, 3, 9, 0, 0, 0, "", 2}, {"b", false, 3, 9}, Same, Same},
        {"an item without a time after one with a time", {"a", false, 0, 0, 0, 0, 0, "1"}, {"b", false, 4, 8}, Desc, Desc},
        {"a to-do without start or due date after one due", {"a", true, 0, 0, 0, 0, 0, "1", 1}, {"b", true, 0, 0, 9, 8}, Desc, Desc},
        {"both without time: the tie-breaks", {"a", true, 0, 0, 0, 0, 0, "", 1}, {"b", false, 0, 0, 0, 0, 0, "", 2}, Asc, Asc},
        {"both without time: a priority first", {"a", true}, {"b", true, 0, 0, 0, 0, 0, "2"}, Desc, Desc},
        {"Monday 09:00 before a to-do due Monday 10:00", {"a", false, 4, 9}, {"b", true, 0, 0, 4, 10}, Asc, Asc},
        {"Tuesday before Monday when descending", {"a", false, 4, 8}, {"b", false, 5, 14}, Asc, Desc},
        {"priority 1 before priority 3", {"a", false, 4, 10, 0, 0, 2, "3"}, {"b", false, 4, 10, 0, 0, 2, "1"}, Desc, Desc},
        {"priority 4 before none", {"a", false, 4, 10, 0, 0, 1, "4"}, {"b", false, 4, 10, 0, 0, 1}, Asc, Asc},
        {"no priorities: the earlier created", {"a", false, 4, 10, 0, 0, 0, "", 3}, {"b", false, 4, 10, 0, 0, 0, "", 2}, Desc, Desc},
    };
    // The swapped checks negate the expected number, which works only while Ascending and
    // Descending are opposite values and Same is zero.
    for (const Case& c : cases) {
        const auto a = make(c.a);
        const auto b = make(c.b);
        EXPECT_EQ(EventSort::eventSort(*a, *b), c.ascending) << c.what;
        EXPECT_EQ(EventSort::eventSortDesc(*a, *b), c.descending) << c.what;
        // Swapping the items swaps the answer.
        EXPECT_EQ(int(EventSort::eventSort(*b, *a)), -int(c.ascending)) << c.what;
        EXPECT_EQ(int(EventSort::eventSortDesc(*b, *a)), -int(c.descending)) << c.what;
    }
}

std::string order(const std::vector<std::shared_ptr<Event>>& events)
{
    std::string result;
    // An item that make() never saw would add an empty name, so it would show as a missing letter
    // in the result.
    for (const auto& event : events)
        result += names()[event.get()];
    return result;
}

TEST_F(EventSortTest, SortsListsAscendingAndDescending)
{
    const std::vector<Item> items = {
        {"d", false, 4, 15},  {"a", false, 3, 9},           {"e", true, 0, 0, 5, 8},
        {"c", false, 4, 10},  {"b", false, 3, 9, 0, 0, 0, "", 0}, {"f", false, 5, 12},
    };
    // e has no start and is placed by its due time, 08:00 on the 5th, ahead of f at 12:00 that
    // day.
    std::vector<std::shared_ptr<Event>> events;
    for (const Item& item : items)
        events.push_back(make(item));

    EventSort::sortEvents(events, true);
    EXPECT_EQ(order(events), "abcdef"); // a and b are equal: their given order stays
    // Sorts the result of the ascending sort, not the given list; a still stands before b, so
    // keeping equal items in place gives "ab" again.
    EventSort::sortEvents(events, false);
    EXPECT_EQ(order(events), "efcdab"); // days descending, times ascending within a day
}

TEST_F(EventSortTest, ItemsOfOneTimeAreOrderedByTheirOwnComparisonAmongTheOthers)
{
    // Three items at 10:00 on the 3rd, given apart and between items of other
    // times: the longer first, then of two as long the one with a priority.
    const std::vector<Item> items = {
        {"m", false, 3, 10, 0, 0, 1}, {"q", false, 4, 9, 0, 0, 1}, {"n", false, 3, 10, 0, 0, 2},
        {"k", false, 3, 8, 0, 0, 1},  {"o", false, 3, 10, 0, 0, 2, "1"},
    };
    std::vector<std::shared_ptr<Event>> events;
    for (const Item& item : items)
        events.push_back(make(item));
    // The second round starts from the list the first one left. Within the 3rd, k at 08:00 leads,
    // then o and n with two hours, o first for its priority, then m with one; only the place of q
    // on the 4th changes.
    for (const auto& [ascending, expected] : {std::pair{true, "konmq"}, std::pair{false, "qkonm"}}) {
        EventSort::sortEvents(events, ascending);
        EXPECT_EQ(order(events), expected) << (ascending ? "ascending" : "days descending");
        for (size_t i = 1; i < events.size(); ++i) {
            // No two of these items are equal, so each neighbour pair must be strictly ascending,
            // never Same.
            const auto pair = ascending ? EventSort::eventSort(*events[i - 1], *events[i])
                                        : EventSort::eventSortDesc(*events[i - 1], *events[i]);
            EXPECT_EQ(pair, Asc) << "the pair functions agree at " << i;
        }
    }
}

TEST_F(EventSortTest, EntriesWithoutATimeComeLastInBothOrders)
{
    // Entries of another kind than items: the list's own records lead to their item.
    struct Entry {
        std::shared_ptr<Event> item;
    };
    const std::vector<Item> items = {
        {"x", true, 0, 0, 0, 0, 0, "", 2}, {"c", false, 5, 9}, {"w", false, 0, 0, 0, 0, 0, "", 1},
        {"a", false, 3, 9},                {"b", true, 0, 0, 3, 12},
    };
    std::vector<Entry> entries;
    for (const Item& item : items)
        entries.push_back({make(item)});
    // Captures the entries by reference, so that each call reads the order left by the latest
    // sort.
    const auto order = [&] {
        std::string result;
        for (const Entry& entry : entries)
            result += names()[entry.item.get()];
        return result;
    };
    // The return type is spelled out because a deduced one would drop the reference and return a
    // copy of the item.
    const auto itemOf = [](const Entry& entry) -> const Event& { return *entry.item; };
    EventSort::sortEntries(entries, true, itemOf);
    // w and x have no time; w comes first for its earlier creation, the 1st against the 2nd, and
    // this does not turn round in the descending order.
    EXPECT_EQ(order(), "abcwx");
    EventSort::sortEntries(entries, false, itemOf);
    EXPECT_EQ(order(), "cabwx");
}

TEST_F(EventSortTest, TheSameEventIsTheSameUidOnTheGivenDay)
{
    struct Case {
        const char* what;
        const char* uid;
        const char* otherUid;
        int otherStartDay; // the other entry's start; 0 none
        int day;           // the day asked for; 0 none
        bool same;
    };
    // The first event always starts on the 3rd, and the day asked for is held against that start.
    // In the second row the other entry starts on the 9th and the two still match; in the third
    // the day asked is the 9th, which the other entry's start on the 3rd does not change.
    const Case cases[] = {
        {"equal uids without a day", "u1", "u1", 9, 0, true},
        {"equal uids, starting on the day asked", "u1", "u1", 9, 3, true},
        {"an occurrence on another day than the one asked", "u1", "u1", 3, 9, false},
        {"other uids", "u1", "u2", 3, 0, false},
        {"a missing uid never equals", "", "", 3, 0, false},
    };
    for (const Case& c : cases) {
        const auto event = make({"e", false, 3, 9});
        const auto other = make({"o", false, c.otherStartDay, 10});
        event->setUid(QString::fromLatin1(c.uid));
        other->setUid(QString::fromLatin1(c.otherUid));
        // Asks at 18:00 although the event starts at 09:00, so only the day can count. An invalid
        // date stands for no day.
        EXPECT_EQ(EventSort::isSameEvent(*event, *other, c.day ? may(c.day, 18) : CalendarDate()), c.same) << c.what;
    }
}

TEST_F(EventSortTest, ContradictoryComparisonsStillGiveAPermutation)
{
    // Without times and with durations or priorities only on some items, the
    // item comparison is not transitive; the sort must keep every item.
    std::vector<Item> items;
    static const char* const priorities[] = {"", "1", "5", "3"};
    static const char* const labels = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Sized once and never grown: the items keep c_str() pointers into these strings, and a
    // reallocation could leave them dangling.
    std::vector<std::string> labelTexts(52);
    for (int i = 0; i < 52; ++i) {
        labelTexts[size_t(i)] = std::string(1, labels[i]);
        // The different remainders mix the fields so that they do not vary together. For i = 6
        // this gives a to-do starting on the 3rd at 06:00, lasting two hours, with priority "5"
        // and no creation time; for i = 10 there is no start, so its duration is dropped.
        items.push_back({labelTexts[size_t(i)].c_str(), i % 3 == 0, i % 5 == 0 ? 0 : 1 + i % 4, i % 7, 0, 0, i % 2 ? 0 : i % 4,
                         priorities[i % 4], i % 6 ? 1 + i % 9 : 0});
    }
    for (bool ascending : {true, false}) {
        std::vector<std::shared_ptr<Event>> events;
        for (const Item& item : items)
            events.push_back(make(item));
        // This copy also keeps every item alive, whatever the sort does to the other list.
        auto before = events;
        EventSort::sortEvents(events, ascending);
        // Both lists are put in pointer order, so they are equal exactly when the sort neither
        // lost nor doubled an item. The order it chose is left unchecked.
        std::sort(before.begin(), before.end());
        auto after = events;
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);
    }
}

} // namespace
