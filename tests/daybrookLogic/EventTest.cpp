/*
 * Exercises calendar items of each kind through their setters, getters and key-value access,
 * mostly by running tables of cases through one short loop. Two helpers supply the items: one asks
 * the registry for a kind by name, the other builds an appointment from two date texts. Tests
 * whose results depend on the clock first put a time zone scope in place, and dates are parsed
 * while that scope is alive. Many checks read the same field twice, once through the getter that
 * applies rules and once through its stored form or key, because the two may differ on purpose.
 */
#include "LogicTestSupport.h"

#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Expense.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reference.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/ToDo.h"
#include "daybrookLogic/TravelTime.h"
#include "daybrookLogic/WorkTime.h"
#include "DyDOMModel/DyXMLElement.h"
#include "platform/core/Log.h"

#include <functional>

using platform::CalendarDate;

namespace {

// The cast yields null both for a name the registry cannot make and for a class that is not an
// Event, so a caller sees either failure as an empty pointer.
std::shared_ptr<Event> makeKind(const QString& name)
{
    return std::dynamic_pointer_cast<Event>(DyXMLDomainClassRegistry::shared().create(name));
}

// An empty text leaves that time unset instead of parsing it, which lets the case tables describe
// items without a start or without an end.
std::shared_ptr<Event> timed(const QString& start, const QString& end)
{
    auto event = std::make_shared<Appointment>();
    if (!start.isEmpty())
        event->setStartTime(dateOf(start));
    if (!end.isEmpty())
        event->setEndTime(dateOf(end));
    return event;
}

} // namespace

TEST(Event, EveryKindIsRegisteredByItsNameAndCarriesItsTypeLetter)
{
    const std::vector<std::pair<QString, QString>> kinds = {
        {"Event", ""}, {"Appointment", ""}, {"ToDo", ""}, {"Note", ""},
        {"TravelTime", "T"}, {"WorkTime", "W"}, {"Expense", "E"},
    };
    for (const auto& [name, letter] : kinds) {
        const auto event = makeKind(name);
        ASSERT_TRUE(event) << name.toStdString();
        EXPECT_EQ(event->className(), name);
        // Qt compares a null and an empty QString as equal, so this check accepts either for a
        // kind without a letter. Where null itself matters, the tests ask isNull().
        EXPECT_EQ(event->type(), letter.isEmpty() ? QString() : letter);
    }
}

TEST(Event, StatusKeywordsAndNumbersOfEachKind)
{
    struct Case {
        std::function<QString(int)> statusStringForType;
        int type;
        QString keyword;
    };
    const std::vector<Case> classCases = {
        {&ToDo::statusStringForType, 4, "cancelled"},  {&ToDo::statusStringForType, 5, QString()},
        {&ToDo::statusStringForType, 0, QString()},    {&Appointment::statusStringForType, 3, "cancelled"},
        {&Appointment::statusStringForType, 1, "tentative"}, {&Note::statusStringForType, 2, "final"},
        {&Event::statusStringForType, 1, QString()},   {&Event::statusStringForType, 0, QString()},
    };
    for (const Case& c : classCases)
        EXPECT_EQ(c.statusStringForType(c.type), c.keyword) << c.type;

    EXPECT_EQ(Appointment::statusKeys(), QStringList({"tentative", "confirmed", "cancelled"}));
    EXPECT_EQ(ToDo::statusKeys(), QStringList({"needs-action", "completed", "in-process", "cancelled"}));
    EXPECT_EQ(Note::statusKeys(), QStringList({"draft", "final", "cancelled"}));
    // A plain Event has no status table at all, so both lookups answer nothing rather than an
    // empty list.
    EXPECT_FALSE(Event::statusKeys());
    EXPECT_FALSE(Event::statusDictionary());

    struct DictionaryCase {
        EventStatusTable::Dictionary dictionary;
        std::vector<std::pair<QString, int>> entries;
    };
    // Each dictionary starts with "None" at 0 and so has one entry more than the kind has
    // keywords. The titles for the last entry differ by kind although the stored keyword is
    // "cancelled" in all three.
    const std::vector<DictionaryCase> dictionaries = {
        {*Appointment::statusDictionary(), {{"None", 0}, {"Tentative", 1}, {"Confirmed", 2}, {"Cancelled Event", 3}}},
        {*ToDo::statusDictionary(),
         {{"None", 0}, {"Needs Action", 1}, {"Completed", 2}, {"In Process", 3}, {"Cancelled ToDo", 4}}},
        {*Note::statusDictionary(), {{"None", 0}, {"Draft", 1}, {"Final", 2}, {"Cancelled Note", 3}}},
    };
    for (const DictionaryCase& c : dictionaries) {
        // The sizes must agree before the loop indexes both lists with the same counter.
        ASSERT_EQ(c.dictionary.size(), qsizetype(c.entries.size()));
        for (size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(c.dictionary.at(qsizetype(i)), c.entries[i]);
    }

    // Instance forms: keyword <-> number; unknown keywords and numbers.
    auto toDo = std::make_shared<ToDo>();
    toDo->setStatus(QStringLiteral("in-process"));
    EXPECT_EQ(toDo->statusType(), 3);
    toDo->setStatusType(2);
    EXPECT_EQ(toDo->status(), QStringLiteral("completed"));
    toDo->setStatusType(9);
    EXPECT_TRUE(toDo->status().isNull());
    toDo->setStatus(QStringLiteral("done"));
    EXPECT_EQ(toDo->statusType(), 0);
    EXPECT_EQ(toDo->valueForKey(QStringLiteral("statusType")), QVariant(0));

    for (const QString& name : {QStringLiteral("Event"), QStringLiteral("WorkTime")}) {
        const auto plain = makeKind(name);
        // Without a table a number has no keyword to become, so setting it leaves no trace: the
        // number reads 0 again and the status key has no value.
        plain->setStatusType(1);
        EXPECT_EQ(plain->statusType(), 0);
        EXPECT_EQ(plain->statusTable(), nullptr);
        EXPECT_FALSE(plain->valueForKey(QStringLiteral("status")).isValid());
    }
}

TEST(Event, PriorityKeywordsAndNumbers)
{
    const std::vector<std::pair<int, QString>> strings = {
        {0, QString()}, {1, "veryhigh"}, {2, "high"}, {3, "normal"}, {4, "low"}, {5, "verylow"}, {6, QString()}, {-1, QString()},
    };
    for (const auto& [type, keyword] : strings)
        EXPECT_EQ(Event::priorityStringForType(type), keyword) << type;

    // Besides the keywords, the digit texts "1", "2" and "5" are read as numbers. The match is on
    // the whole text and its case: "22" is not taken as 2, "High" is not "high", and whatever does
    // not match gives 0.
    const std::vector<std::pair<QString, int>> types = {
        {"veryhigh", 1}, {"high", 2}, {"normal", 3}, {"low", 4}, {"verylow", 5}, {"1", 1}, {"2", 2}, {"5", 5},
        {"0", 0}, {"6", 0}, {"22", 0}, {"High", 0}, {"urgent", 0}, {"", 0}, {QString(), 0},
    };
    for (const auto& [keyword, type] : types)
        EXPECT_EQ(Event::priorityTypeForString(keyword), type) << keyword.toStdString();

    Event event;
    event.setPriorityType(2);
    EXPECT_EQ(event.priority(), QStringLiteral("high"));
    EXPECT_EQ(event.priorityType(), 2);
    // A number outside 1 to 5 clears the earlier "high" rather than leaving it in place.
    event.setPriorityType(7);
    EXPECT_TRUE(event.priority().isNull());
}

// A time given in the user's zone with a zone of its own stays in the zone
// the item keeps; a floating time or a day puts the item onto the user's
// clock; a time in another zone is taken as it is.
TEST(Event, GivenTimesKeepTheItemsZoneUnlessTheyHaveNone)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    struct Case {
        const char* kept;
        const char* given;
        const char* stored; // nullptr: as given
    };
    // In the first case 16:00 +0100 is Berlin time and equals 15:00 UTC. New York is already on
    // summer time on that date, four hours behind UTC, so the item stores 11:00 in its own zone.
    // The last case has a floating kept time, so there is no zone to convert to and the given time
    // stays as it is.
    const Case cases[] = {
        {"2027-03-20 10:00:00 America/New_York", "2027-03-20 16:00:00 +0100", "2027-03-20 11:00:00 America/New_York"},
        {"2027-03-20 10:00:00 America/New_York", "2027-03-20 10:00:00", "2027-03-20 10:00:00"},
        {"2027-03-20 10:00:00 America/New_York", "2027-03-21", "2027-03-21"},
        {"2027-03-20 10:00:00 America/New_York", "2027-03-20 10:00:00 Asia/Tokyo", nullptr},
        {"2027-03-20 10:00:00", "2027-03-20 16:00:00 +0100", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // The comparison is made on description texts, which include the zone, because two dates
        // for the same moment in different zones must count as different here.
        const QString stored = c.stored ? QString::fromLatin1(c.stored) : dateOf(QString::fromLatin1(c.given)).description();
        Appointment event;
        event.setStartTime(dateOf(QString::fromLatin1(c.kept)));
        event.setEndTime(dateOf(QString::fromLatin1(c.kept)).dateByAddingTimeInterval(3600));
        event.setStartTime(dateOf(QString::fromLatin1(c.given)));
        EXPECT_EQ(event.storedStartTime().description(), stored);
        ToDo todo;
        todo.setExpirationTime(dateOf(QString::fromLatin1(c.kept)));
        todo.setExpirationTime(dateOf(QString::fromLatin1(c.given)));
        EXPECT_EQ(todo.storedExpirationTime().description(), stored);
    }
}

TEST(Event, EndTimeIsAnsweredOnlyAfterTheStartAndDurationFollowsTheWallClock)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    struct Case {
        QString start;
        QString end;
        bool hasEnd;
        double duration;
    };
    // An end counts only if there is a start and the end lies after it; otherwise the duration is
    // 0. The last case shows the wall clock at work: from 01:00 to 04:00 on 26 March 2006 only two
    // hours pass in Berlin, since the clock skips one, yet the duration is three hours.
    const std::vector<Case> cases = {
        {"2006-01-14 10:00:00", "2006-01-14 10:00:00", false, 0},
        {"2006-01-14 10:00:00", "2006-01-14 09:00:00", false, 0},
        {"", "2006-01-14 11:00:00", false, 0},
        {"2006-01-14 10:00:00", "2006-01-14 11:00:00", true, 3600},
        {"2006-01-14 10:00:00", "2006-01-15 10:00:00", true, 86400},
        // The interval is rounded up to whole seconds.
        {"2006-01-14 10:00:00 +0000", "2006-01-14 10:00:01 +0000", true, 1},
        // One calendar day over the spring-forward change (23 hours) and
        // over the fall-back change (25 hours) lasts one day.
        {"2006-03-26", "2006-03-27", true, 86400},
        {"2006-10-29", "2006-10-30", true, 86400},
        {"2006-03-26 01:00:00", "2006-03-26 04:00:00", true, 3 * 3600},
    };
    for (const Case& c : cases) {
        const auto event = timed(c.start, c.end);
        EXPECT_EQ(event->endTime().isValid(), c.hasEnd) << c.start.toStdString() << " " << c.end.toStdString();
        EXPECT_EQ(event->duration(), c.duration) << c.start.toStdString() << " " << c.end.toStdString();
        EXPECT_EQ(event->hasEndTime(), c.hasEnd);
        // The stored end is kept either way.
        EXPECT_EQ(event->storedEndTime().isValid(), !c.end.isEmpty());
    }

    const auto day = timed("2006-01-14", "2006-01-15");
    // A banner event covers whole calendar days. Ending one second short of midnight is not
    // enough, while the day of the spring change counts although it has only 23 hours.
    EXPECT_TRUE(day->isBannerEvent());
    EXPECT_FALSE(timed("2006-01-14 00:00:00", "2006-01-14 23:59:59")->isBannerEvent());
    EXPECT_TRUE(timed("2006-03-26", "2006-03-27")->isBannerEvent());

    Event event;
    event.setStartTime(dateOf("2006-01-14 10:00:00"));
    // The duration is turned into an end time based on the start set before it: 10:00 plus 5400
    // seconds is 11:30.
    event.setDuration(5400);
    EXPECT_EQ(textOf(event.endTime()), QStringLiteral("2006-01-14 11:30:00 +0100"));
}

TEST(Event, SequenceCountsRevisions)
{
    Event event;
    EXPECT_EQ(event.sequence(), 0);
    // A sequence that was never set is kept apart from a sequence of 0: the stored form is empty,
    // while the getter and the key both answer 0.
    EXPECT_FALSE(event.storedSequence());
    EXPECT_EQ(event.valueForKey(QStringLiteral("sequence")), QVariant(0));
    // The first increment only moves the stored value from nothing to 0, so sequence() still
    // answers what it did before. The second one raises it to 1.
    event.incrementSequence();
    EXPECT_EQ(event.storedSequence(), 0);
    event.incrementSequence();
    EXPECT_EQ(event.sequence(), 1);
}

TEST(Event, LockText)
{
    struct Case {
        QString locked;
        bool isLocked;
        bool isUnlocked;
    };
    // The two questions are not opposites. No text and "false" both mean unlocked, but a text such
    // as "yes" is neither locked nor unlocked, so code must not replace one check with the
    // negation of the other.
    const std::vector<Case> cases = {{QString(), false, true}, {"true", true, false}, {"false", false, true}, {"yes", false, false}};
    for (const Case& c : cases) {
        Event event;
        event.setLocked(c.locked);
        EXPECT_EQ(event.isLocked(), c.isLocked) << c.locked.toStdString();
        EXPECT_EQ(event.isUnlocked(), c.isUnlocked) << c.locked.toStdString();
    }
    Event event;
    event.lock();
    EXPECT_EQ(event.locked(), QStringLiteral("true"));
    // Unlocking removes the text instead of writing "false".
    event.unlock();
    EXPECT_TRUE(event.locked().isNull());
}

TEST(Event, OrderOfItemsThatStartTogether)
{
    platform::DefaultTimeZoneScope zone("UTC");
    struct Side {
        double hours;
        int priority;
        QString created;
    };
    struct Case {
        Side a;
        Side b;
        ComparisonResult expected;
    };
    // The rules apply in turn. The longer item comes first; at equal length the smaller priority
    // number comes first, with 0, no priority, after all others; then the earlier creation date. A
    // missing duration or creation date skips its step, so two items of one hour and no priority,
    // only one of them with a creation date, compare as the same.
    const std::vector<Case> cases = {
        {{2, 0, ""}, {1, 0, ""}, ComparisonResult::Ascending},
        {{1, 0, ""}, {2, 0, ""}, ComparisonResult::Descending},
        {{1, 3, ""}, {1, 1, ""}, ComparisonResult::Descending},
        {{1, 1, ""}, {1, 3, ""}, ComparisonResult::Ascending},
        {{1, 0, ""}, {1, 4, ""}, ComparisonResult::Descending},
        {{1, 4, ""}, {1, 0, ""}, ComparisonResult::Ascending},
        // A missing duration does not decide; the priority does.
        {{0, 2, ""}, {3, 5, ""}, ComparisonResult::Ascending},
        {{1, 2, "2006-01-01 09:00:00"}, {1, 2, "2006-01-02 09:00:00"}, ComparisonResult::Ascending},
        {{1, 0, "2006-01-02 09:00:00"}, {1, 0, "2006-01-01 09:00:00"}, ComparisonResult::Descending},
        {{1, 0, "2006-01-02 09:00:00"}, {1, 0, ""}, ComparisonResult::Same},
    };
    auto make = [](const Side& side) {
        auto event = std::make_shared<Appointment>();
        event->setStartTime(dateOf("2006-01-14 10:00:00"));
        // Zero hours leaves the end unset, which is how a case describes a missing duration.
        if (side.hours)
            event->setDuration(side.hours * 3600);
        event->setPriorityType(side.priority);
        if (!side.created.isEmpty())
            event->setCreated(dateOf(side.created));
        return event;
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(make(cases[i].a)->compare(*make(cases[i].b)), cases[i].expected) << "case " << i;

    // With start times: the earlier start first, whatever else.
    const auto shortOne = make({1, 5, ""});
    // Both items start at 10:00 themselves, so only the times passed to compare() can change their
    // order. With 08:00 passed for the short item it comes first in spite of its length and its
    // priority of 5. With no times passed the three-hour item comes first again.
    const auto longOne = make({3, 1, ""});
    EXPECT_EQ(shortOne->compare(*longOne, dateOf("2006-01-14 08:00:00"), CalendarDate()), ComparisonResult::Ascending);
    EXPECT_EQ(shortOne->compare(*longOne, CalendarDate(), CalendarDate()), ComparisonResult::Descending);
}

TEST(Event, StartsAndEndsAgainstAnother)
{
    platform::DefaultTimeZoneScope zone("UTC");
    // The three items share starts and ends in pairs: a and b start together, a and c end
    // together. Each relation can thus be checked with the other side held equal.
    const auto a = timed("2006-01-14 10:00:00", "2006-01-14 11:00:00");
    const auto b = timed("2006-01-14 10:00:00", "2006-01-14 12:00:00");
    const auto c = timed("2006-01-14 09:00:00", "2006-01-14 11:00:00");
    EXPECT_TRUE(a->startsWith(*b));
    EXPECT_FALSE(a->startsBefore(*b) || a->startsAfter(*b));
    EXPECT_TRUE(c->startsBefore(*a));
    EXPECT_TRUE(a->startsAfter(*c));
    EXPECT_TRUE(a->endsWith(*c));
    EXPECT_TRUE(a->endsBefore(*b));
    EXPECT_TRUE(b->endsAfter(*a));
    // Half a second earlier rounds up to the same start; half a second
    // later rounds up to a second after.
    const auto d = timed("2006-01-14 09:59:59 +0000", "");
    // This start is 09:59:59.5. Seen from d the difference to a is minus half a second, which
    // rounds up to 0, so they start together. Seen from a it is plus half a second, which rounds
    // up to 1, so a starts after d. The answer depends on which item is asked.
    d->setStartTime(d->startTime().dateByAddingTimeInterval(0.5));
    EXPECT_TRUE(d->startsWith(*a));
    EXPECT_FALSE(d->startsBefore(*a));
    EXPECT_TRUE(a->startsAfter(*d));
}

TEST(Event, OccurrenceEndKeepsWholeDaysOnTheCalendar)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    struct Case {
        QString start;
        QString end;
        QString occurrence;
        QString expected;
    };
    // The first item lasts two whole days, so its occurrence on the 14th ends at midnight on the
    // 16th. Counting days matters at the clock changes: from 28 to 30 October 2006 there are 49
    // hours, and adding 48 would end at 23:00 on the 29th. The timed case in March adds two
    // elapsed hours to 01:00 and lands on 04:00, because the hour from 02:00 is skipped.
    const std::vector<Case> cases = {
        {"2006-01-01", "2006-01-03", "2006-01-14", "2006-01-16 00:00:00 +0100"},
        {"2006-01-01 10:00:00", "2006-01-01 11:00:00", "2006-01-14 10:00:00", "2006-01-14 11:00:00 +0100"},
        // Whole days over a daylight-saving change end at midnight.
        {"2006-03-01", "2006-03-02", "2006-03-26", "2006-03-27 00:00:00 +0200"},
        {"2006-10-01", "2006-10-03", "2006-10-28", "2006-10-30 00:00:00 +0100"},
        // Not ending at midnight: elapsed time.
        {"2006-03-01 01:00:00", "2006-03-01 03:00:00", "2006-03-26 01:00:00", "2006-03-26 04:00:00 +0200"},
        // Less than a day ending at midnight: elapsed time.
        {"2006-01-01 18:00:00", "2006-01-02", "2006-01-14 18:00:00", "2006-01-15 00:00:00 +0100"},
        {"2006-01-01 10:00:00", "", "2006-01-14 10:00:00", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(timed(c.start, c.end)->calculatedEndTimeForDate(dateOf(c.occurrence))), c.expected)
            << c.start.toStdString() << " " << c.occurrence.toStdString();
}

TEST(Event, TimeValuesWithoutDateMoveOntoTheDate)
{
    platform::DefaultTimeZoneScope zone("UTC");
    const CalendarDate day = dateOf("2006-01-14 17:45:12");
    // Parsing with only hour and minute in the format gives a date value that has a time but no
    // day of its own.
    const CalendarDate bareTime =
        platform::CalendarDate::dateWithString(QStringLiteral("09:30"), QStringLiteral("%H:%M")).value();
    const CalendarDate fullDate = dateOf("2006-02-01 08:00:00");
    // Only the day is taken from the second argument; its 17:45:12 is dropped in favour of 09:30.
    // A value that already has a date comes back unchanged, and so does a bare time when there is
    // no valid day to move it onto.
    EXPECT_EQ(textOf(Event::validateTimeValue(bareTime, day)), QStringLiteral("2006-01-14 09:30:00 +0000"));
    EXPECT_EQ(Event::validateTimeValue(fullDate, day), fullDate);
    EXPECT_EQ(Event::validateTimeValue(bareTime, CalendarDate()), bareTime);
}

TEST(Event, ListsAreNothingWhenEmptyAndHoldEachObjectOnce)
{
    Event event;
    const auto ann = std::make_shared<Attendee>();
    const auto bob = std::make_shared<Attendee>();
    event.addToAttendees(ann);
    // Adding the same object a second time is ignored, so one removal is enough to empty the list.
    event.addToAttendees(ann);
    ASSERT_EQ(event.attendees().size(), 1u);
    event.removeFromAttendees(ann);
    EXPECT_TRUE(event.attendees().empty());
    // An empty list reads through the key as no value, not as an empty QVariantList, so callers
    // must test isValid() before they use it as a list.
    EXPECT_FALSE(event.valueForKey(QStringLiteral("attendees")).isValid());

    // FromArray appends all, duplicates included; InArray removes every one.
    event.addToAttendeesFromArray({ann, bob, ann});
    EXPECT_EQ(event.attendees().size(), 3u);
    // The list holds ann, bob, ann at this point, and naming ann once takes out both entries.
    event.removeAttendeesInArray({ann});
    EXPECT_EQ(event.attendees(), Event::AttendeeList({bob}));
    EXPECT_EQ(event.valueForKey(QStringLiteral("attendees")).toList().size(), 1);

    const auto link = std::make_shared<Attachment>();
    Event::AttachmentList given = {link};
    event.setAttachments(given);
    // Clearing the caller's list afterwards shows that the event keeps its own list and does not
    // refer to the one passed in.
    given.clear();
    EXPECT_EQ(event.attachments().size(), 1u);
    event.setAttachments({});
    EXPECT_FALSE(event.valueForKey(QStringLiteral("attachments")).isValid());

    const auto reminder = std::make_shared<Reminder>();
    event.setReminder(reminder);
    // The reminder was already set through setReminder(), and adding the same object leaves one
    // entry, which a single removal takes away.
    event.addToReminders(reminder);
    EXPECT_EQ(event.reminders().size(), 1u);
    event.removeFromReminders(reminder);
    EXPECT_FALSE(event.valueForKey(QStringLiteral("reminders")).isValid());
}

TEST(Event, BuildersMakeAttachmentsAttendeesReferencesAndReminders)
{
    struct Case {
        QString link;
        QString href;
        QString summary;
    };
    // The href is escaped without escaping twice: in the Jürgen case only the raw ü becomes %C3%BC
    // and the existing %20 stays. The summary is made from the unescaped link. A mail link gives
    // the address without its query, a name before "<" is kept with its trailing space, and a path
    // gives its last component without extension or closing slash.
    const std::vector<Case> cases = {
        {"mailto:jane@example.com", "mailto:jane@example.com", "jane@example.com"},
        {"mailto:jane@example.com?subject=Lunch", "mailto:jane@example.com?subject=Lunch", "jane@example.com"},
        {"Jane Doe <jane@example.com>", "Jane%20Doe%20%3Cjane@example.com%3E", "Jane Doe "},
        {"Jürgen%20M%C3%BCller%20%3Cj@example.de%3E", "J%C3%BCrgen%20M%C3%BCller%20%3Cj@example.de%3E", "Jürgen Müller "},
        {"file:///Users/me/Work.calendar", "file:///Users/me/Work.calendar", "Work"},
        {"http://example.com/cal/Work/", "http://example.com/cal/Work/", "Work"},
    };
    platform::TextAttributes underlined;
    underlined.underlineStyle = platform::UnderlineStyleSingle;
    for (const Case& c : cases) {
        Event event;
        event.addAttachmentWithUrlStringAttributes(c.link, underlined);
        ASSERT_EQ(event.attachments().size(), 1u);
        const auto& attachment = event.attachments().front();
        EXPECT_EQ(attachment->href(), c.href) << c.link.toStdString();
        ASSERT_TRUE(attachment->summary());
        EXPECT_EQ(attachment->summary()->string(), c.summary) << c.link.toStdString();
        // A summary is plain text: the attributes given are not kept.
        if (!c.summary.isEmpty()) {
            EXPECT_EQ(attachment->summary()->attributesAtIndex(0), platform::TextAttributes());
        }
    }

    Event event;
    event.setUid(QStringLiteral("780001-0002"));
    // A summary passed by the caller is used as it is, in place of "a", the last part of this
    // path.
    event.addAttachmentWithUrlString(QStringLiteral("http://example.com/a"), platform::AttributedString("Site"));
    EXPECT_EQ(event.attachments().front()->summary()->string(), QStringLiteral("Site"));

    event.addAttendeeWithName(QStringLiteral("Ann"), QStringLiteral("mailto:ann@example.com"),
                              QStringLiteral("addressbook://ABC"));
    event.addAttendeeWithName(QStringLiteral("Bob"));
    ASSERT_EQ(event.attendees().size(), 2u);
    EXPECT_EQ(event.attendees()[0]->href(), QStringLiteral("mailto:ann@example.com"));
    EXPECT_EQ(event.attendees()[0]->src(), QStringLiteral("addressbook://ABC"));
    // An attendee added by name alone has a null href, so a missing link can be told from a given
    // one.
    EXPECT_TRUE(event.attendees()[1]->href().isNull());

    Event other;
    // The reference points to the other event by uid and not by pointer, which is why event was
    // given a uid further up. The source is optional and stays null when left out.
    other.addReferenceForEvent(event, QStringLiteral("Home"));
    other.addReferenceForEvent(event);
    ASSERT_EQ(other.references().size(), 2u);
    EXPECT_EQ(other.references()[0]->refID(), QStringLiteral("780001-0002"));
    EXPECT_EQ(other.references()[0]->source(), QStringLiteral("Home"));
    EXPECT_TRUE(other.references()[1]->source().isNull());

    // The action text joins the type and its argument with a colon. Without an argument the colon
    // is left out as well, giving just "display".
    other.addReminderType(Reminder::Sound, QStringLiteral("Glass"));
    other.addReminderType(Reminder::Display, QString());
    other.addReminderType(Reminder::Email, QStringLiteral("a@b.c"));
    EXPECT_EQ(other.reminders()[0]->action(), QStringLiteral("sound:Glass"));
    EXPECT_EQ(other.reminders()[1]->action(), QStringLiteral("display"));
    EXPECT_EQ(other.reminderForType(Reminder::Email), other.reminders()[2]);
    EXPECT_EQ(other.reminderForAction(QStringLiteral("email:x@y.z")), other.reminders()[2]);
    EXPECT_EQ(other.reminderForAction(QStringLiteral("beep")), other.reminders()[1]);
    EXPECT_EQ(other.reminderForType(Reminder::URL), nullptr);
}

TEST(Event, CopiesShareValuesKeepTheUidAndLeaveTheElement)
{
    auto original = std::make_shared<Appointment>();
    original->setUid(QStringLiteral("780001-0001"));
    original->setStartTime(dateOf("2006-01-14 10:00:00"));
    original->setStatus(QStringLiteral("confirmed"));
    original->setPerson(std::make_shared<Person>());
    original->setRecurrence(std::make_shared<Recurrence>());
    original->addAttendeeWithName(QStringLiteral("Ann"));
    auto element = std::make_shared<DyXMLElement>();
    // The element ties an item to its place in the document. It is set before copying so that the
    // test can see it stay with the original.
    original->setXMLElement(element);

    const auto copy = std::dynamic_pointer_cast<Appointment>(original->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->uid(), original->uid());
    EXPECT_EQ(copy->status(), QStringLiteral("confirmed"));
    // These comparisons are between pointers: the copy refers to the same person, recurrence and
    // attendees, so a change made to one of those objects through the copy also shows in the
    // original.
    EXPECT_EQ(copy->person(), original->person());
    EXPECT_EQ(copy->recurrence(), original->recurrence());
    EXPECT_EQ(copy->attendees(), original->attendees());
    EXPECT_EQ(copy->XMLElement(), nullptr);
    EXPECT_EQ(original->XMLElement(), element);

    // A copy that becomes a new item gets its own uid.
    const auto newItem = original->copyAsNewItem();
    EXPECT_EQ(newItem->className(), QStringLiteral("Appointment"));
    EXPECT_FALSE(newItem->uid().isEmpty());
    EXPECT_NE(newItem->uid(), original->uid());

    // The counters and the amount go with a copy, not with the values.
    auto journey = std::make_shared<TravelTime>();
    journey->setCounterStart(100);
    journey->setCounterEnd(150);
    // copy() takes along what the subclass adds, so the distance is 150 minus 100.
    // withOtherObject() carries over only the values shared by all events, and the new journey has
    // no distance even though both objects are of the same class.
    const auto journeyCopy = std::dynamic_pointer_cast<TravelTime>(journey->copy());
    EXPECT_EQ(journeyCopy->distance(), 50);
    EXPECT_FALSE(Event::withOtherObject<TravelTime>(*journey)->distance());
    auto spent = std::make_shared<Expense>();
    spent->setExpense(12.5);
    EXPECT_EQ(std::dynamic_pointer_cast<Expense>(spent->copy())->expense(), 12.5);

    const auto toDo = Event::withOtherObject<ToDo>(*original);
    EXPECT_EQ(toDo->status(), QStringLiteral("confirmed"));
    EXPECT_EQ(toDo->startTime(), original->startTime());
}

TEST(Event, ExpenseIsAMomentAndTravelTimeCountsDistance)
{
    Expense expense;
    EXPECT_EQ(Expense::defaultDuration(), 0);
    EXPECT_EQ(Event::defaultDuration(), 3600);
    expense.setStartTime(dateOf("2006-01-14 10:00:00"));
    expense.setEndTime(dateOf("2006-01-14 12:00:00"));
    // The given end of 12:00 is replaced by the start, and this already happens in the stored
    // value, not just in the getter.
    EXPECT_EQ(expense.storedEndTime(), expense.startTime());
    EXPECT_EQ(expense.duration(), 0);

    TravelTime journey;
    journey.setCounterStart(100);
    // A single reading is taken as the distance itself, so counterStart() answers nothing and
    // distance() gives 100. Once an end of 150 is set, the same stored number counts as a start
    // reading again and the distance becomes 50.
    EXPECT_FALSE(journey.counterStart());
    EXPECT_EQ(journey.distance(), 100);
    // The key keeps the start reading, so the file does not lose it.
    EXPECT_EQ(journey.valueForKey(QStringLiteral("counterStart")), QVariant(100.0));
    journey.setCounterEnd(150);
    EXPECT_EQ(journey.counterStart(), 100);
    EXPECT_EQ(journey.distance(), 50);
    // With a start reading present the distance moves the end: 100 plus 80 is 180.
    journey.setDistance(80);
    EXPECT_EQ(journey.counterEnd(), 180);
    TravelTime fresh;
    // With no readings at all, the distance is stored in the counter start field, the same form as
    // a single reading above.
    fresh.setDistance(42);
    EXPECT_EQ(fresh.storedCounterStart(), 42);
}

TEST(Event, KeysReadAndWriteTheFieldsAndRefuseWrongValues)
{
    platform::LogCapture log;
    ToDo toDo;
    toDo.takeValue(QVariant::fromValue(dateOf("2006-01-14 10:00:00")), QStringLiteral("startTime"));
    toDo.takeValue(QStringLiteral("Call Ann"), QStringLiteral("summary"));
    // Harmless conversions are made silently: the double 3.0 becomes the integer 3, and the plain
    // text given for the summary becomes an attributed string. The log must still be empty after
    // them.
    toDo.takeValue(3.0, QStringLiteral("sequence"));
    toDo.takeValue(QStringLiteral("needs-action"), QStringLiteral("status"));
    EXPECT_EQ(toDo.startTime(), dateOf("2006-01-14 10:00:00"));
    EXPECT_EQ(toDo.summary()->string(), QStringLiteral("Call Ann"));
    EXPECT_EQ(toDo.sequence(), 3);
    EXPECT_EQ(toDo.valueForKey(QStringLiteral("statusType")), QVariant(1));
    EXPECT_TRUE(log.lines().isEmpty());

    // Unknown keys answer nothing; storing one is logged and ignored.
    EXPECT_FALSE(toDo.valueForKey(QStringLiteral("colour")).isValid());
    toDo.takeValue(QStringLiteral("#ff0000"), QStringLiteral("colour"));
    EXPECT_TRUE(log.contains(QStringLiteral("forUnboundKey:\"colour\"")));

    // A value of the wrong type changes nothing and is logged.
    struct Wrong {
        QString key;
        QVariant value;
    };
    // Text is not parsed to fit a field and a number is not turned into text: "7" is refused for
    // the sequence although 3.0 was accepted. For a relation the class of the object counts, so an
    // Attendee is refused as a recurrence, and a to-many key refuses a value that is not a list.
    const std::vector<Wrong> wrong = {
        {"startTime", QStringLiteral("tomorrow")},
        {"sequence", QStringLiteral("7")},
        {"uid", 12},
        {"recurrence", QVariant::fromValue(platform::ObjectRef(std::make_shared<Attendee>()))},
        {"attendees", QStringLiteral("Ann")},
    };
    for (const Wrong& w : wrong) {
        // Clearing the log for each case makes the count of one line belong to this refusal alone.
        log.clear();
        const QVariant before = toDo.valueForKey(w.key);
        toDo.takeValue(w.value, w.key);
        EXPECT_EQ(platform::valueDescription(toDo.valueForKey(w.key)), platform::valueDescription(before))
            << w.key.toStdString();
        EXPECT_EQ(log.lines().size(), 1) << w.key.toStdString();
    }

    // A list keeps the elements of its class and logs the others.
    log.clear();
    const auto reminder = std::make_shared<Reminder>();
    // One unsuitable element does not reject the whole list: the reminder is stored, the attendee
    // is dropped, and only the dropped one causes a log line.
    toDo.takeValue(QVariantList{QVariant::fromValue(platform::ObjectRef(reminder)),
                                QVariant::fromValue(platform::ObjectRef(std::make_shared<Attendee>()))},
                   QStringLiteral("reminders"));
    EXPECT_EQ(toDo.reminders(), Event::ReminderList({reminder}));
    EXPECT_EQ(log.lines().size(), 1);

    // No value stores nothing.
    toDo.takeValue(QVariant(), QStringLiteral("startTime"));
    // The invalid QVariant clears the start set at the top of the test, whereas the text
    // "tomorrow" had left it in place.
    EXPECT_FALSE(toDo.startTime().isValid());
}
