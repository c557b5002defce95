// The index of a calendar's items files plain item elements by the dates
// their text gives and makes the items later: what it reads must hold the
// item's own span, and everything it cannot read must be made at once.
#include "daybrook/model/EventElementSpan.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/OverdueItemMover.h"
#include "daybrookLogic/Event.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <limits>
#include <random>

namespace {

// The default zone set for the scope's life.
struct DefaultZone {
    // Times written without a zone are taken in the default zone, so an item must be made while
    // one of these is in scope for the chosen zone to count.
    explicit DefaultZone(const QTimeZone& zone) { platform::CalendarDate::setDefaultTimeZone(zone); }
    ~DefaultZone() { platform::CalendarDate::setDefaultTimeZone(m_before); }
    // The initializer runs before the constructor's body, so this holds the zone that was in force
    // before and the destructor can put it back.
    QTimeZone m_before = platform::CalendarDate::defaultTimeZone();
};

// Wraps one item element in a calendar's events element and returns the parsed record, or null
// when the text does not parse or the first child is not a generic record. No item is made from it
// yet. The item must come first inside the wrapper, as just the first child is looked at.
std::shared_ptr<DyXMLGenericRecord> recordOf(const QString& item)
{
    const auto document = DyXMLDocument::documentWithString(DyXMLEditingContext::documentHeader()
                                                            + QStringLiteral("<events>%1</events>\n").arg(item));
    const auto events = document ? document->elementWithName(QStringLiteral("events")) : nullptr;
    // The record outlives its document here: the test keeps only the element.
    return events ? std::dynamic_pointer_cast<DyXMLGenericRecord>(events->firstChild()) : nullptr;
}

TEST(EventElementSpanTest, OnlyPlainAppointmentsAreReadAndTheirDaysAreHeld)
{
    struct Case {
        const char* element;
        // Whether a span is expected. No span means that the item has to be made at once to learn
        // its dates.
        bool read;
    };
    // Refusing an element costs only the delay, while a wrong span would file an item under days
    // where nobody finds it. So an attribute it does not know, such as mood, is reason enough to
    // refuse, and so are a recurid, a duration, an impossible date like February 30 and an hour
    // 25. An empty reminders child does no harm.
    const Case cases[] = {
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" endTime="2026-12-15 10:00:00" status="confirmed"/>)", true},
        {R"(<Appointment uid="a" startTime="2026-12-14"/>)", true},
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" status="cancelled"><reminders/></Appointment>)", true},
        {R"(<Appointment startTime="2026-12-14 09:00:00"/>)", false},                               // gets a uid when made
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" status="tentative"/>)", true},     // marked, below
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" status="in-process"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00 +0100"/>)", false},                 // zoned
        {R"(<Appointment uid="a" startTime="2026-02-30 09:00:00"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14 25:00:00"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" endTime="soon"/>)", false},
        {R"(<Appointment uid="a" endTime="2026-12-14 09:00:00"/>)", false},                         // no start
        {R"(<Appointment uid="a" startTime="2026-12-14" recurid="2026-12-14"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14" duration="864000"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14" statusType="0"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14" mood="calm"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14"><recurrence frequence="weekly"/></Appointment>)", false}, // ofRepeated's
        {R"(<ToDo uid="a" startTime="2026-12-14 09:00:00"/>)", false},
        {R"(<Note uid="a" startTime="2026-12-14 09:00:00"/>)", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        const auto record = recordOf(QString::fromUtf8(test.element));
        // Asserted first, so that an element that failed to parse cannot pass for one that was
        // refused.
        ASSERT_TRUE(record);
        const auto span = EventElementSpan::of(*record);
        EXPECT_EQ(span.has_value(), test.read);
        EXPECT_FALSE(record->hasUserObject()); // reading makes no item
    }
    // Only a tentative one may be moved along as overdue.
    EXPECT_TRUE(EventElementSpan::of(*recordOf(QStringLiteral(
        R"(<Appointment uid="a" startTime="2026-12-14" status="tentative"/>)")))->mayMove);
    EXPECT_FALSE(EventElementSpan::of(*recordOf(QStringLiteral(
        R"(<Appointment uid="a" startTime="2026-12-14" status="confirmed"/>)")))->mayMove);
    // The text names no zone, so the same 09:00 can be a different instant for different users.
    // The span has to be wide enough for whichever default zone the item is later made in.
    const auto span = EventElementSpan::of(*recordOf(QStringLiteral(
        R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" endTime="2026-12-15 10:00:00"/>)")));
    ASSERT_TRUE(span);
    // Instants in December 2026 to compare with. The start of 09:00 on the 14th less fourteen
    // hours is 19:00 on the 13th; the end of 10:00 on the 15th plus fourteen hours is 00:00 on the
    // 16th.
    const auto utc = [](int day, int hour) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    };
    // Fourteen hours either way still lie inside.
    EXPECT_LE(span->first, utc(13, 19));
    EXPECT_GE(span->last, utc(16, 0));
}

TEST(EventElementSpanTest, RepeatedAppointmentsAreReadWithTheSpanOfTheirSeries)
{
    constexpr qint64 day = qint64(24) * 3600 * 1000;
    const qint64 december14 = QDateTime(QDate(2026, 12, 14), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    // Stands for a series with no known end: its span reaches as far as the type can count.
    constexpr qint64 open = std::numeric_limits<qint64>::max();
    struct Case {
        const char* rule;   // the recurrence element's attributes, or null for none
        qint64 lastAtLeast; // days after December 14 the span reaches at least; -1 not read
        qint64 lastAtMost;
    };
    // December 14 to January 31 is 48 days, and the end of that day makes 49. Five occurrences on
    // Mondays and Thursdays of alternate weeks end on January 11, day 28, well within the 84 days,
    // which are six steps of fourteen. Where a count says nothing reliable about the last date,
    // the span stays open instead: a rule thinned out by byDay or bySetPos, an unreadable count,
    // an interval of 0. A bad or zoned until refuses the element altogether.
    const Case cases[] = {
        {nullptr, -1, 0},                                   // plain: `of` reads it
        {R"(frequence="weekly" until="2027-01-31")", 49, 53},
        {R"(frequence="weekly" until="2027-01-31 10:00:00")", 49, 53},
        {R"(frequence="daily" count="3")", 3, 8},           // count and one days
        {R"(frequence="weekly" interval="2" count="5" byDay="mo,th")", 84, 88},
        {R"(frequence="monthly" count="3")", open, open},   // months may hold no day
        {R"(frequence="daily" byDay="mo" count="3")", open, open},
        {R"(frequence="weekly" byRange="bySetPos:-1" count="3")", open, open},
        {R"(frequence="daily")", open, open},
        {R"(frequence="daily" count="many")", open, open},
        {R"(frequence="daily" interval="0" count="2")", open, open},
        {R"(frequence="WEEKLY" count="2")", open, open},
        {R"(frequence="daily" count="999999" interval="999999")", open, open},
        {R"(frequence="daily" until="soon")", -1, 0},
        {R"(frequence="daily" until="2027-01-31 +0100")", -1, 0},
        {R"(frequence="daily" bySecond="1")", -1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rule ? test.rule : "none");
        // A null rule gives an item with no recurrence child at all, which this reader must leave
        // to the other one.
        const QString rule = test.rule ? QStringLiteral("<recurrence %1/>").arg(QString::fromUtf8(test.rule)) : QString();
        const auto record = recordOf(QStringLiteral(R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" endTime="2026-12-14 10:00:00">%1</Appointment>)").arg(rule));
        ASSERT_TRUE(record);
        const auto span = EventElementSpan::ofRepeated(*record);
        // The open value is positive too, so it counts as read; just the -1 rows expect no span.
        ASSERT_EQ(span.has_value(), test.lastAtLeast >= 0);
        EXPECT_FALSE(record->hasUserObject());
        if (!span)
            continue;
        // Midnight UTC on the 14th is nine hours before the written start, so this holds only if
        // the span leaves room before the start.
        EXPECT_LE(span->first, december14);
        // Has to come before the bounds below, since multiplying the open value by a day would
        // overflow. The row with 999999 for both count and interval is open for a like reason:
        // that many days in milliseconds exceed 64 bits.
        if (test.lastAtLeast == open) {
            EXPECT_EQ(span->last, open);
            continue;
        }
        EXPECT_GE(span->last, december14 + test.lastAtLeast * day);
        EXPECT_LE(span->last, december14 + test.lastAtMost * day);
    }
    // Two rules, or one on an item of another kind, are left to the item.
    EXPECT_FALSE(EventElementSpan::ofRepeated(*recordOf(QStringLiteral(
        R"(<Appointment uid="a" startTime="2026-12-14"><recurrence frequence="daily"/><recurrence frequence="weekly"/></Appointment>)"))));
    // The same recurrence on an appointment would be read; the kind of item alone decides here.
    EXPECT_FALSE(EventElementSpan::ofRepeated(*recordOf(QStringLiteral(
        R"(<ToDo uid="a" startTime="2026-12-14"><recurrence frequence="daily" count="2"/></ToDo>)"))));
    EXPECT_TRUE(EventElementSpan::ofRepeated(*recordOf(QStringLiteral(
        R"(<Appointment uid="a" startTime="2026-12-14" status="tentative"><recurrence frequence="daily" count="2"/></Appointment>)")))->mayMove);
}

// Mutated series: no occurrence of the item made from the same element
// lies outside the span read from it.
TEST(EventElementSpanTest, NoOccurrenceLiesOutsideTheSeriesSpan)
{
    // Besides plain dates, the lists carry odd ones on purpose: a zoned start, an end before the
    // start, an interval of 0, a negative count, a day code that does not exist. An element may
    // then be refused, but a span that is given must still hold.
    const QString starts[] = {QStringLiteral("2026-12-14 09:00:00"), QStringLiteral("2026-12-14"),
                              QStringLiteral("2026-12-31 23:30:00"), QStringLiteral("2026-03-29 02:30:00"),
                              QStringLiteral("2026-12-14 09:00:00 +1400")};
    const QString ends[] = {QString(), QStringLiteral("2026-12-14 10:00:00"), QStringLiteral("2026-12-15"),
                            QStringLiteral("2027-01-20 10:00:00"), QStringLiteral("2026-12-13 10:00:00")};
    const QString frequencies[] = {QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                                   QStringLiteral("yearly"), QStringLiteral("Weekly"), QStringLiteral("")};
    const QString intervals[] = {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("0"), QStringLiteral("x")};
    const QString counts[] = {QString(), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("12"),
                              QStringLiteral("0"), QStringLiteral("-2"), QStringLiteral("many")};
    // A null string leaves the attribute out. Picks are even over the positions, so repeating the
    // null makes leaving it out more likely: two of six here, half of the byRange list.
    const QString untils[] = {QString(), QString(), QStringLiteral("2027-02-01"), QStringLiteral("2027-01-03 08:00:00"),
                              QStringLiteral("2026-12-01"), QStringLiteral("soon")};
    const QString byDays[] = {QString(), QString(), QStringLiteral("mo,th"), QStringLiteral("su"),
                              QStringLiteral("2mo"), QStringLiteral("-1fr"), QStringLiteral("XX")};
    const QString byRanges[] = {QString(), QString(), QString(), QStringLiteral("byMonthDay:31"),
                                QStringLiteral("byMonth:2"), QStringLiteral("bySetPos:-1")};
    const QString weekStarts[] = {QString(), QString(), QStringLiteral("mo"), QStringLiteral("su")};
    const QString statuses[] = {QString(), QStringLiteral("confirmed"), QStringLiteral("tentative")};
    // Fourteen hours ahead of UTC and eleven behind, close to the widest spread there is, with UTC
    // between them.
    const QTimeZone zones[] = {QTimeZone("Pacific/Kiritimati"), QTimeZone("Pacific/Pago_Pago"), QTimeZone::utc()};
    // A fixed seed, so a failing round comes back on the next run. Changing a list, or the order
    // of the draws, gives different rounds.
    std::mt19937 random(1021);
    const auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
    // Null and empty differ here: null writes nothing, while the empty frequency is written as an
    // attribute with an empty value.
    const auto attribute = [](const char* name, const QString& value) {
        return value.isNull() ? QString() : QStringLiteral(" %1=\"%2\"").arg(QString::fromLatin1(name), value);
    };
    constexpr qint64 day = qint64(24) * 3600 * 1000;
    constexpr qint64 open = std::numeric_limits<qint64>::max();
    int bounded = 0;
    for (int round = 0; round < 500; ++round) {
        const QString rule = attribute("frequence", pick(frequencies)) + attribute("interval", pick(intervals))
            + attribute("count", pick(counts)) + attribute("until", pick(untils)) + attribute("byDay", pick(byDays))
            + attribute("byRange", pick(byRanges)) + attribute("weekStart", pick(weekStarts));
        // About one round in four adds a day rule inside the recurrence.
        const QString dayrules = random() % 4 ? QString()
                                              : QStringLiteral("<dayrules><DayRule date=\"2026-12-21\"/></dayrules>");
        // The five values go in with one call, so a percent sign inside one of them would not be
        // taken for a place to fill.
        const QString text = QStringLiteral("<Appointment uid=\"u\"%1%2%3><recurrence%4>%5</recurrence></Appointment>")
                                 .arg(attribute("startTime", pick(starts)), attribute("endTime", pick(ends)),
                                      attribute("status", pick(statuses)), rule, dayrules);
        // Puts the whole element into a failure message, enough to replay that round by hand.
        SCOPED_TRACE(text.toStdString());
        const auto record = recordOf(text);
        ASSERT_TRUE(record);
        // Read before the zone is changed, so the span cannot have profited from knowing in which
        // zone the item will be made.
        const auto span = EventElementSpan::ofRepeated(*record);
        if (!span)
            continue;
        // Must stand before the item is made, because that is when the unzoned times become
        // instants. It ends with the round, which restores the former zone for the next reading.
        const DefaultZone zone(pick(zones));
        // Here the item is made from the element, by the ordinary way and not by the span reader,
        // so it serves as the measure for the span.
        const auto item = std::dynamic_pointer_cast<Event>(record->boundUserObject());
        // An element that was read as a series must also turn out to be one, with a usable start.
        ASSERT_TRUE(item && item->recurrence() && item->startTime().isValid());
        // The mark has to agree with the overdue rule itself, in both directions, with all of its
        // moves allowed.
        EXPECT_EQ(span->mayMove, OverdueItemMover::willMoveEvent(*item, OverdueItemMover::OverdueMoves::all()));
        const auto at = [](qint64 ms) { return platform::CalendarDate::fromMSecsSinceEpoch(ms); };
        // Nothing before the span's first day, nor after its last.
        EXPECT_LE(span->first, item->startTime().toMSecsSinceEpoch());
        // Searches 400 days before the span, more than a year, so that a yearly step would still
        // fall inside. One day is left free at the edge because the search goes by whole days.
        EXPECT_TRUE(RecurrenceValidation::occurrencesTouchingDays(*item, at(span->first - 400 * day), at(span->first - day)).empty());
        // Nothing can lie after an open end, and adding days to the largest value would overflow.
        if (span->last == open)
            continue;
        ++bounded;
        EXPECT_TRUE(RecurrenceValidation::occurrencesTouchingDays(*item, at(span->last + day), at(span->last + 400 * day)).empty());
    }
    // Refused and open rounds skip the last check, so without this count the test could pass while
    // hardly testing an end.
    EXPECT_GT(bounded, 40); // the mutations leave enough bounded ones
}

TEST(EventElementSpanTest, RemindersAreSeenInTheParsedChildren)
{
    // The reminders element is found although it is not the first child, and it counts only if it
    // holds something: an empty one is the same as none.
    EXPECT_TRUE(EventElementSpan::mayHaveReminders(*recordOf(QStringLiteral(
        R"(<Appointment uid="a"><summary>x</summary><reminders><Reminder value="5"/></reminders></Appointment>)"))));
    EXPECT_FALSE(EventElementSpan::mayHaveReminders(*recordOf(QStringLiteral(R"(<Appointment uid="a"><reminders/></Appointment>)"))));
    EXPECT_FALSE(EventElementSpan::mayHaveReminders(*recordOf(QStringLiteral(R"(<Appointment uid="a"/>)"))));
}

// Mutated elements: whatever is read holds the span of the item made from
// the same element, and is of an item the fetch may make late; the mark
// says whether the overdue rule may move it.
TEST(EventElementSpanTest, WhatIsReadHoldsTheItemsOwnSpan)
{
    // Well-formed dates mixed with near misses: month 13, a day of one digit, slashes, an empty
    // text, a letter in the year. The first and last years of four digits try the ends of the
    // range.
    const QString dates[] = {QStringLiteral("2026-12-14 09:00:00"), QStringLiteral("2026-12-14"),
                             QStringLiteral("2026-12-31 23:59:59"), QStringLiteral("2027-01-01 00:00:00"),
                             QStringLiteral("2026-03-29 02:30:00"), QStringLiteral("0000-01-01"),
                             QStringLiteral("2026-12-14 09:00:00 +1400"), QStringLiteral("2026-12-14 09:00:00 -1200"),
                             QStringLiteral("2026-13-01"), QStringLiteral("2026-12-1"), QStringLiteral("2026/12/14"),
                             QStringLiteral(""), QStringLiteral("9999-12-31 23:59:59"), QStringLiteral("x026-12-14")};
    const QString statuses[] = {QString(), QStringLiteral("confirmed"), QStringLiteral("cancelled"),
                                QStringLiteral("tentative"), QStringLiteral("in-process"), QStringLiteral("draft")};
    // Appointment stands twice, so about half of the rounds have the one kind that can be read.
    const QString tags[] = {QStringLiteral("Appointment"), QStringLiteral("Appointment"), QStringLiteral("ToDo"),
                            QStringLiteral("Note")};
    // A recurrence child should make the reader refuse the element; the check after the item is
    // made catches it if not.
    const QString children[] = {QString(), QStringLiteral("<summary>s</summary>"),
                                QStringLiteral("<recurrence frequence=\"daily\" count=\"3\"/>"),
                                QStringLiteral("<reminders><Reminder value=\"5\"/></reminders>")};
    std::mt19937 random(102);
    const auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
    const QTimeZone zones[] = {QTimeZone("Pacific/Kiritimati"), QTimeZone("Pacific/Pago_Pago"), QTimeZone::utc()};
    int read = 0;
    for (int round = 0; round < 1200; ++round) {
        QString attributes = QStringLiteral(" startTime=\"%1\"").arg(pick(dates));
        // Two rounds in three get an end. It is drawn independently of the start, so it may well
        // lie before it.
        if (random() % 3)
            attributes += QStringLiteral(" endTime=\"%1\"").arg(pick(dates));
        // One round in five has no uid. Such an element must be refused, as the item would be
        // given a new one when made.
        if (random() % 5)
            attributes += QStringLiteral(" uid=\"u%1\"").arg(round);
        if (const QString status = pick(statuses); !status.isNull())
            attributes += QStringLiteral(" status=\"%1\"").arg(status);
        // A recurid or a duration is rare, one round in eight for either, or too few elements
        // would be left to read.
        if (random() % 8 == 0)
            attributes += QStringLiteral(" recurid=\"%1\"").arg(pick(dates));
        if (random() % 8 == 0)
            attributes += QStringLiteral(" duration=\"%1\"").arg(random() % 1000000);
        const QString tag = pick(tags);
        // The tag fills both the opening and the closing place, so the element stays well formed
        // whatever was drawn.
        const QString text = QStringLiteral("<%1%2>%3</%1>").arg(tag, attributes, pick(children));
        SCOPED_TRACE(text.toStdString());
        const auto record = recordOf(text);
        ASSERT_TRUE(record);
        const auto span = EventElementSpan::of(*record);
        // A refusal is an acceptable answer in this test; the count at the end keeps it from
        // becoming the usual one.
        if (!span)
            continue;
        ++read;
        // As in the series test, the zone is set after reading and before the item is made.
        const DefaultZone zone(pick(zones));
        const auto item = std::dynamic_pointer_cast<Event>(record->boundUserObject());
        ASSERT_TRUE(item);
        // These three would make a late item wrong: a rule adds days that the span does not know,
        // a recurid ties the item to a series, and without a uid it could not be recognised.
        EXPECT_FALSE(item->recurrence());
        EXPECT_FALSE(item->recurid().isValid());
        EXPECT_FALSE(item->uid().isEmpty());
        EXPECT_EQ(span->mayMove, OverdueItemMover::willMoveEvent(*item, OverdueItemMover::OverdueMoves::all()));
        ASSERT_TRUE(item->startTime().isValid());
        EXPECT_LE(span->first, item->startTime().toMSecsSinceEpoch());
        // Without a valid end the item is a point in time, so the span must reach its start.
        const platform::CalendarDate end = item->endTime().isValid() ? item->endTime() : item->startTime();
        EXPECT_GE(span->last, end.toMSecsSinceEpoch());
    }
    // Guards against a reader that refuses nearly everything, which would pass the checks above
    // without having been tested.
    EXPECT_GT(read, 30); // the mutations leave enough plain ones
}

} // namespace
