/*
 * Exercises the list of items kept for one day: the day keys an event is filed under, the split
 * into banner and timed items, and how the list is filled, searched, copied, sorted and purged by
 * document. Events come from item(), which reads its date texts through at(), and lists are
 * compared by the uids that uids() extracts, so an expected list states content and order
 * together. The fixture fixes the time zone, on which the daylight-saving cases depend. No model
 * is shared between tests.
 */
#include "daybrook/model/DayModel.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/Log.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

using platform::CalendarDate;

namespace {

CalendarDate at(const QString& text) { return dateOf(text); }

// An empty text leaves that time unset instead of being parsed, which is how the case tables
// express an item with no start or no end.
std::shared_ptr<Event> item(const QString& uid, const QString& start, const QString& end = QString())
{
    auto event = std::make_shared<Event>();
    event->setUid(uid);
    if (!start.isEmpty())
        event->setStartTime(at(start));
    if (!end.isEmpty())
        event->setEndTime(at(end));
    return event;
}

// A missing list and an empty one both come back empty, so a test that cares about the difference
// has to check has_value() itself.
QStringList uids(const std::optional<DayModel::EventList>& events)
{
    QStringList result;
    if (events)
        for (const auto& event : *events)
            result << event->uid();
    return result;
}

class DayModelTest : public ::testing::Test {
protected:
    // Held as a member so that the zone covers the whole body of a test. Berlin changes its clocks
    // on 27 March and 30 October in 2005, the nights used by the cases below.
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
};

} // namespace

TEST_F(DayModelTest, KeysAreReadInTheDatesOwnZone)
{
    // In March Berlin is one hour ahead of UTC and Tokyo nine, so 23:30 on the 9th is 22:30 UTC
    // and 07:30 on the 10th in Tokyo.
    const CalendarDate day = at("2005-03-09 23:30");
    EXPECT_EQ(DayModel::keyForDate(day), u"2005/03/09"_qs);
    // The same moment read in Tokyo is already the next day.
    EXPECT_EQ(DayModel::keyForDate(day.withTimeZone(QTimeZone("Asia/Tokyo"))), u"2005/03/10"_qs);
}

TEST_F(DayModelTest, ItemsAreFiledUnderTheDaysTheyCover)
{
    struct Case {
        const char* name;
        QString start, end;
        QStringList keys;
    };
    // An end at exactly midnight does not claim the day it opens: 23:00 to 00:00 gives one key,
    // 22:00 to 02:00 gives two. The spring case lasts only 47 hours, since 27 March is an hour
    // short, yet must still give two days; dividing by 86400 seconds and rounding down would lose
    // one.
    const std::vector<Case> cases = {
        {"within a day", "2005-03-09 10:00", "2005-03-09 11:00", {"2005/03/09"}},
        {"no end", "2005-03-09 10:00", "", {"2005/03/09"}},
        {"no start", "", "2005-03-09 10:00", {}},
        {"across midnight", "2005-03-09 22:00", "2005-03-10 02:00", {"2005/03/09", "2005/03/10"}},
        {"ends at midnight", "2005-03-09 23:00", "2005-03-10 00:00", {"2005/03/09"}},
        {"48 hours midnight to midnight", "2005-03-09", "2005-03-11", {"2005/03/09", "2005/03/10"}},
        {"one whole day", "2005-03-09", "2005-03-10", {"2005/03/09"}},
        {"banner from noon to noon", "2005-03-09 12:00", "2005-03-11 12:00",
         {"2005/03/09", "2005/03/10", "2005/03/11"}},
        {"whole days across the spring change", "2005-03-26", "2005-03-28", {"2005/03/26", "2005/03/27"}},
        {"across the end of the year", "2005-12-31 20:00", "2006-01-01 01:00", {"2005/12/31", "2006/01/01"}},
        {"across the fall-back night", "2005-10-29 22:00", "2005-10-30 02:30", {"2005/10/29", "2005/10/30"}},
        {"end before start: no end", "2005-03-09 10:00", "2005-03-08 10:00", {"2005/03/09"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DayModel::keysForEvent(*item(u"a"_qs, c.start, c.end)), c.keys);
    }
}

TEST_F(DayModelTest, BannerAndTimedItemsSplitTheDay)
{
    struct Case {
        const char* name;
        QString start;
        // The boundary lies at a full day: 86399 seconds is still a timed item, 86400 is a banner.
        double duration; // seconds; below 0 for no end
        bool banner;
    };
    const std::vector<Case> cases = {
        {"no start", "", -1, true},
        {"no end", "2005-03-09 10:00", -1, false},
        {"86399 seconds", "2005-03-09 00:00", 86399, false},
        {"86400 seconds", "2005-03-09 00:00", 86400, true},
        {"two days", "2005-03-09 00:00", 2 * 86400, true},
        {"an hour", "2005-03-09 10:00", 3600, false},
    };
    DayModel day(at("2005-03-09"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the uid, so the two lists checked after the loop read as lists
        // of case names.
        auto event = item(QString::fromLatin1(c.name), c.start);
        if (c.duration >= 0 && event->hasStartTime())
            event->setDuration(c.duration);
        EXPECT_EQ(DayModel::isBannerItem(*event), c.banner);
        day.insertEvent(event);
    }
    // Both lists keep the order of insertion, and between them they hold all six items.
    EXPECT_EQ(uids(day.bannerEvents()), (QStringList{"no start", "86400 seconds", "two days"}));
    EXPECT_EQ(uids(day.timeEvents()), (QStringList{"no end", "86399 seconds", "an hour"}));

    // A kind with no items is reported as no list at all rather than as an empty one; the same
    // holds for a day without events.
    DayModel timedOnly(at("2005-03-09"));
    timedOnly.insertEvent(item(u"t"_qs, "2005-03-09 10:00", "2005-03-09 11:00"));
    EXPECT_FALSE(timedOnly.bannerEvents().has_value());
    EXPECT_FALSE(DayModel(at("2005-03-09")).timeEvents().has_value());
}

TEST_F(DayModelTest, ListKeepsEachItemOnceAndPrivately)
{
    DayModel day(at("2005-03-09 15:00"));
    EXPECT_TRUE(day.needsFetch());
    EXPECT_EQ(day.date(), at("2005-03-09 15:00"));
    EXPECT_TRUE(day.events().empty());

    // The second item starts earlier than the first but stays behind it: inserting appends without
    // sorting, and inserting the first one again neither adds nor moves it.
    auto a = item(u"a"_qs, "2005-03-09 10:00");
    auto b = item(u"b"_qs, "2005-03-09 09:00");
    EXPECT_FALSE(day.containsEvent(*a));
    day.insertEvent(a);
    day.insertEvent(b);
    day.insertEvent(a);
    EXPECT_EQ(uids(day.events()), (QStringList{"a", "b"}));

    day.setNeedsFetch(false);
    // The copy takes over the date, the fetch flag and the same event objects, but in a list of
    // its own, so deleting from it leaves the source as it was.
    auto copy = day.copy();
    EXPECT_FALSE(copy->needsFetch());
    EXPECT_EQ(copy->date(), day.date());
    EXPECT_EQ(copy->events(), day.events());
    copy->deleteEvent(*b);
    EXPECT_EQ(uids(day.events()), (QStringList{"a", "b"})) << "the copy's list is its own";

    // The model keeps its own copy of the list passed in; growing the caller's list afterwards
    // must not show up. Passing nullopt empties the day.
    DayModel::EventList given{b};
    day.setEvents(given);
    given.push_back(a);
    EXPECT_EQ(uids(day.events()), (QStringList{"b"}));
    day.setEvents(std::nullopt);
    EXPECT_TRUE(day.events().empty());

    // By now the copy holds only the first item, so merging it after the second gives "b", "a".
    // Merging a model into itself must end and add nothing, although it reads the list it would be
    // inserting into.
    auto other = DayModel::modelWithDate(at("2005-03-10"));
    other->insertEvent(b);
    other->insertEventsFromModel(*copy);
    other->insertEventsFromModel(*other);
    EXPECT_EQ(uids(other->events()), (QStringList{"b", "a"}));
}

TEST_F(DayModelTest, SimilarItemsStandForEachOther)
{
    auto held = item(u"a"_qs, "2005-03-09 10:00");
    auto replacement = item(u"r"_qs, "2005-03-09 12:00");
    replacement->setRecurid(at("2005-03-09 12:00"));
    DayModel day(at("2005-03-09"));
    // Takes index 0, so that the expected indexes 1 and 2 cannot be confused with a default of
    // zero.
    day.insertEvent(item(u"x"_qs, "2005-03-09 08:00"));
    day.insertEvent(held);
    day.insertEvent(replacement);

    struct Case {
        const char* name;
        std::shared_ptr<Event> asked;
        std::shared_ptr<Event> similar;
        std::size_t index;
    };
    // Similarity rests on uid and recurid together; the start plays no part. This one starts at
    // 13:00 instead of 12:00 and still matches, while the next has the same start and uid but
    // another recurid and does not.
    auto sameRecurid = item(u"r"_qs, "2005-03-09 13:00");
    sameRecurid->setRecurid(at("2005-03-09 12:00"));
    auto otherRecurid = item(u"r"_qs, "2005-03-09 12:00");
    otherRecurid->setRecurid(at("2005-03-10 12:00"));
    const std::vector<Case> cases = {
        {"the item itself", held, held, 1},
        {"a fresh copy, same uid", item(u"a"_qs, "2005-03-09 18:00"), held, 1},
        {"same uid and recurid", sameRecurid, replacement, 2},
        {"same uid, another recurid", otherRecurid, nullptr, DayModel::NotFound},
        {"another uid", item(u"z"_qs, "2005-03-09 10:00"), nullptr, DayModel::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(day.eventSimilar(*c.asked), c.similar);
        EXPECT_EQ(day.indexOfEvent(*c.asked), c.index);
    }
}

TEST_F(DayModelTest, DeletingAnItemNotHeldLogsAndKeepsTheList)
{
    auto held = item(u"a"_qs, "2005-03-09 10:00");
    DayModel day(at("2005-03-09"));
    day.insertEvent(held);
    {
        platform::LogCapture log;
        // Deleting goes by object identity, unlike eventSimilar(): this event has the same uid and
        // start as the held one, but it is another object, so nothing is removed.
        day.deleteEvent(*item(u"a"_qs, "2005-03-09 10:00"));
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(u"DayModel -deleteEvent: event not found "_qs));
    }
    EXPECT_EQ(uids(day.events()), (QStringList{"a"}));
    day.deleteEvent(*held);
    EXPECT_TRUE(day.events().empty());
}

TEST_F(DayModelTest, DayOrderUsesTheStartOnThatDay)
{
    // A daily item that began a week ago at 07:00 starts before the 08:00
    // item on this day, though its stored start is the earliest of all.
    auto daily = item(u"daily 07:00"_qs, "2005-03-02 07:00", "2005-03-02 07:30");
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequence(u"daily"_qs);
    rule->setInterval(1);
    daily->setRecurrence(rule);
    auto lateDaily = item(u"daily 09:00"_qs, "2005-03-01 09:00", "2005-03-01 09:30");
    // Each daily item gets a rule object of its own.
    auto lateRule = std::make_shared<Recurrence>();
    lateRule->setFrequence(u"daily"_qs);
    lateRule->setInterval(1);
    lateDaily->setRecurrence(lateRule);

    auto longer = item(u"08:00 long"_qs, "2005-03-09 08:00", "2005-03-09 10:00");
    auto shorter = item(u"08:00 short"_qs, "2005-03-09 08:00", "2005-03-09 08:30");
    auto banner = item(u"banner"_qs, "2005-03-08", "2005-03-10");

    DayModel day(at("2005-03-09"));
    // Inserted out of order, so that the expected result can only come from sorting.
    for (const auto& event : {shorter, lateDaily, longer, daily, banner})
        day.insertEvent(event);
    day.sortEvents();
    // The banner leads, then the items follow by their time on the 9th. The two 08:00 items tie on
    // the start, and the longer one goes first.
    EXPECT_EQ(uids(day.events()),
              (QStringList{"banner", "daily 07:00", "08:00 long", "08:00 short", "daily 09:00"}));
    EXPECT_EQ(DayModel::dateSort(*daily, *longer, day.date()), ComparisonResult::Ascending);
    // By its stored start of 1 March this item would precede the 08:00 one; its occurrence on the
    // 9th is at 09:00, so it follows.
    EXPECT_EQ(DayModel::dateSort(*lateDaily, *longer, day.date()), ComparisonResult::Descending);
}

TEST_F(DayModelTest, RemovingADocumentsItemsKeepsTheOthers)
{
    auto documentNamed = [](const QString& name) {
        auto document = DyXMLDocument::document();
        document->setLocation(DyDocumentLocation::withKey(name));
        return document;
    };
    // The first two documents lie in the same package folder, Home.calendar, and the third in
    // another one with the same file name.
    auto events = documentNamed(u"/tmp/Home.calendar/events.xml"_qs);
    auto todos = documentNamed(u"/tmp/Home.calendar/todos.xml"_qs);
    auto work = documentNamed(u"/tmp/Work.calendar/events.xml"_qs);

    DayModel day(at("2005-03-09"));
    // Keeps a reference to each element until the test ends, whoever else holds one.
    std::vector<std::shared_ptr<DyXMLElement>> elements;
    auto fromDocument = [&](const QString& uid, const std::shared_ptr<DyXMLDocument>& document) {
        auto element = DyXMLNode::nodeWithName<DyXMLElement>(u"Appointment"_qs);
        document->rootElement()->appendChild(element);
        elements.push_back(element);
        auto event = item(uid, "2005-03-09 10:00");
        event->setXMLElement(element);
        day.insertEvent(event);
    };
    fromDocument(u"home event"_qs, events);
    fromDocument(u"work event"_qs, work);
    fromDocument(u"home todo"_qs, todos);
    // Has no XML element and so belongs to no document; a purge must pass over it.
    day.insertEvent(item(u"unfiled"_qs, "2005-03-09 10:00"));

    platform::LogCapture log;
    // Only the events document is passed, but the to-do from the same package goes as well, hence
    // the 2 in the log line.
    day.removeEventsForDocument(*events);
    EXPECT_EQ(uids(day.events()), (QStringList{"work event", "unfiled"}))
        << "every document of the same calendar counts";
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(u"remove 2 events from day: "_qs));

    day.removeEventsForDocument(*events);
    EXPECT_EQ(log.lines().size(), 1) << "nothing removed, nothing logged";
}
