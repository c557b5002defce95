// Dates and durations of iCalendar values, and the zones TZID parameters name.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/StringVCalendarExtensions.h>
#include <daybrook/interchange/VContentScanner.h>
#include <daybrook/interchange/VTimeZoneTable.h>

#include <platform/core/Clock.h>
#include <platform/core/Log.h>

using platform::CalendarDate;
using namespace StringVCalendarExtensions;

namespace {

// The local zone is Berlin; the clock stands in 2024.
class VCalendarDates : public ::testing::Test {
protected:
    // Times that name no zone belong to this one, so the expected texts show a Berlin time without
    // a suffix.
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    platform::FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC)};
};

// Lets a missing date stand in the tables as a text of its own, which no date text can equal.
QString textOf(const std::optional<CalendarDate>& date) { return date ? dateText(*date) : QStringLiteral("none"); }

// The name is in lower case already, so one text can serve as name and lowerName. The log line
// expected for an unreadable value starts with it.
VProperty property(const QString& content, const QList<QPair<QString, QString>>& parameters = {})
{
    VProperty p;
    p.name = p.lowerName = QStringLiteral("dtstart");
    p.parameters = parameters;
    p.content = content;
    return p;
}

TEST_F(VCalendarDates, ValuesAsKeptTexts)
{
    const QTimeZone newYork("America/New_York");
    // A final Z wins over the zone handed in. The leap second 235960 becomes 23:59:59 of the same
    // day instead of running into 2025, and a T with nothing after it means midnight, while a time
    // of four digits is refused. 20230229 fails because 2023 has no 29 February.
    const struct {
        const char* value;
        QTimeZone zone;
        const char* expected;
    } cases[] = {
        {"20240305", QTimeZone(), "2024-03-05"},
        // A day is the same day in every zone.
        {"20240305", newYork, "2024-03-05"},
        {"20240305T100000", QTimeZone(), "2024-03-05 10:00:00"},
        {"20240305T100000", newYork, "2024-03-05 10:00:00 America/New_York"},
        {"20240305T100000Z", newYork, "2024-03-05 10:00:00 UTC"},
        {"20240305t100000z", QTimeZone(), "2024-03-05 10:00:00 UTC"},
        {"20240305T", QTimeZone(), "2024-03-05 00:00:00"},
        {"20241231T235960", QTimeZone(), "2024-12-31 23:59:59"},
        // Not dates: the property is left out.
        {"2024-03-05", QTimeZone(), "none"},
        {"20241305", QTimeZone(), "none"},
        {"20230229", QTimeZone(), "none"},
        {"2024030", QTimeZone(), "none"},
        {"20240305T1000", QTimeZone(), "none"},
        {"20240305T250000", QTimeZone(), "none"},
        {"00000101", QTimeZone(), "none"},
        {"abcdefgh", QTimeZone(), "none"},
        {"20240305X100000", QTimeZone(), "none"},
        {"", QTimeZone(), "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(calendarDateFromiCalendarString(QString::fromLatin1(c.value), c.zone)), c.expected) << c.value;
}

TEST_F(VCalendarDates, UtcInTheUtcZoneIsLocal)
{
    // Takes the place of the fixture's Berlin until the test ends. The value marked Z is then a
    // local time and loses the UTC suffix it has in the table above.
    platform::DefaultTimeZoneScope utc("UTC");
    EXPECT_EQ(textOf(calendarDateFromiCalendarString("20240305T100000Z")), "2024-03-05 10:00:00");
}

// Times of more zones than a reading usually meets, one after another and
// again, and again after the local zone changed: each is written in its own
// zone, the local one as local time.
TEST_F(VCalendarDates, EachZoneKeepsItsFormAcrossManyZonesAndALocalChange)
{
    const char* const ids[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "Europe/London", "Australia/Sydney",
                               "America/Los_Angeles", "Asia/Kolkata", "Africa/Cairo", "America/Sao_Paulo",
                               "Pacific/Auckland", "UTC"};
    for (const char* local : {"Europe/Berlin", "Asia/Tokyo"}) {
        platform::DefaultTimeZoneScope scope(local);
        // In the second round a zone comes back after the ten others, so whatever was kept for it
        // must still be right or be made anew.
        for (int round = 0; round < 2; ++round)
            for (const char* id : ids) {
                // The suffix depends on the local zone: Berlin has none in the first pass and gets
                // one in the second, and for Tokyo it is the other way round.
                const QString suffix = qstrcmp(id, local) == 0 ? QString() : QStringLiteral(" ") + QString::fromLatin1(id);
                EXPECT_EQ(dateTextFromiCalendarString("20240305T100000", QTimeZone(id)).value_or("none"),
                          "2024-03-05 10:00:00" + suffix)
                    << id << " in " << local;
            }
    }
}

TEST_F(VCalendarDates, TzidNamesTheZone)
{
    // One table serves the cases and the call after them, so the unknown name is met by the same
    // table twice.
    VTimeZoneTable zones;
    const QTimeZone fallback("Asia/Tokyo");
    // The clock reading stays 10:00 whatever the zone. Names that lead to Berlin are expected
    // without a suffix, as Berlin is the local zone: a Windows zone name does, and so does a path
    // that ends in Europe/Berlin.
    const struct {
        const char* tzid;
        const char* expected;
    } cases[] = {
        {"Europe/Paris", "2024-03-05 10:00:00 Europe/Paris"},
        {"/mozilla.org/20050126_1/America/New_York", "2024-03-05 10:00:00 America/New_York"},
        {"/citadel.org/20190914_1/Europe/Berlin", "2024-03-05 10:00:00"},
        {"W. Europe Standard Time", "2024-03-05 10:00:00"},
        {"Eastern Standard Time", "2024-03-05 10:00:00 America/New_York"},
        {"UTC", "2024-03-05 10:00:00 UTC"},
        // Names nothing knows: the default zone handed in, one log line per name.
        {"Nowhere/Special", "2024-03-05 10:00:00 Asia/Tokyo"},
        {"../../etc/passwd", "2024-03-05 10:00:00 Asia/Tokyo"},
    };
    platform::LogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(textOf(calendarDateFromiCalendarDict(property("20240305T100000", {{"tzid", c.tzid}}), fallback, &zones)),
                  c.expected)
            << c.tzid;
    // The same unknown name with another day. A second log line for it would raise the count below
    // to 2.
    calendarDateFromiCalendarDict(property("20240306T100000", {{"tzid", "Nowhere/Special"}}), fallback, &zones);
    EXPECT_EQ(log.lines().filter("Nowhere/Special").size(), 1) << log.lines().join("\n").toStdString();
}

TEST_F(VCalendarDates, AnUnreadableValueIsLoggedWithItsLine)
{
    platform::LogCapture log;
    // The property has no TZID parameter, so no table is handed in. The value fails for its dashes
    // alone, before its month 13 matters.
    EXPECT_FALSE(calendarDateFromiCalendarDict(property("2024-13-01"), QTimeZone(), nullptr));
    EXPECT_TRUE(log.contains("dtstart:2024-13-01")) << log.lines().join("\n").toStdString();
}

TEST_F(VCalendarDates, VTimeZoneMatchesTheZoneWithTheSameChanges)
{
    // The zone definitions follow the event that names them, and the test asks for the zones
    // without having read an item, so timeZones() must find them further down the text.
    const QByteArray text = "BEGIN:VCALENDAR\r\n"
                            "BEGIN:VEVENT\r\nDTSTART;TZID=Pacific:20240305T100000\r\nEND:VEVENT\r\n"
                            "BEGIN:VTIMEZONE\r\nTZID:Pacific\r\n"
                            "BEGIN:STANDARD\r\nDTSTART:16011104T020000\r\nRRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11\r\n"
                            "TZOFFSETFROM:-0700\r\nTZOFFSETTO:-0800\r\nEND:STANDARD\r\n"
                            "BEGIN:DAYLIGHT\r\nDTSTART:16010311T020000\r\nRRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3\r\n"
                            "TZOFFSETFROM:-0800\r\nTZOFFSETTO:-0700\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
                            "BEGIN:VTIMEZONE\r\nTZID:Kolkata time\r\n"
                            "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0530\r\nTZOFFSETTO:+0530\r\n"
                            "END:STANDARD\r\nEND:VTIMEZONE\r\n"
                            "BEGIN:VTIMEZONE\r\nTZID:Odd rule\r\n"
                            "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nRRULE:FREQ=MONTHLY\r\nTZOFFSETFROM:+0100\r\n"
                            "TZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                            "END:VCALENDAR\r\n";
    VContentScanner scanner(text);
    const QTimeZone pacific = scanner.timeZones().zoneForName("Pacific");
    // The moments below lie at the edges of the changes. On 10 March the clocks change at 2:00
    // with offset -0800, which is 10:00 UTC, so 9:59 and 10:00 are its two sides. On 3 November
    // 2:00 at -0700 is 9:00 UTC.
    ASSERT_TRUE(pacific.isValid());
    // Any zone with the same changes would do; its offsets are what counts.
    for (const QDateTime& moment : {QDateTime(QDate(2024, 3, 10), QTime(9, 59), Qt::UTC),
                                   QDateTime(QDate(2024, 3, 10), QTime(10, 0), Qt::UTC),
                                   QDateTime(QDate(2024, 11, 3), QTime(9, 0), Qt::UTC),
                                   QDateTime(QDate(2024, 7, 1), QTime(0, 0), Qt::UTC)})
        EXPECT_EQ(pacific.offsetFromUtc(moment), QTimeZone("America/Los_Angeles").offsetFromUtc(moment))
            << moment.toString(Qt::ISODate).toStdString();
    // The city a name mentions is preferred among equal zones.
    EXPECT_EQ(scanner.timeZones().zoneForName("Kolkata time").id(), QByteArray("Asia/Kolkata"));
    // A monthly rule gives no zone, although its two offsets are equal and the clock would never
    // change.
    EXPECT_FALSE(scanner.timeZones().zoneForName("Odd rule").isValid());
    EXPECT_FALSE(scanner.timeZones().zoneForName("Absent").isValid());
}

TEST(VCalendarDurations, SecondsAndLastUnit)
{
    // The seconds add up all components and the unit is that of the last one: P1DT2H is 86,400 +
    // 7,200 = 93,600 in hours. A text that is no duration gives 0 as PT0S does, so the empty unit
    // tells them apart. Of the two oversized counts the days would still fit a qint64 as seconds;
    // the weeks don't even fit as a number.
    const struct {
        const char* text;
        qint64 seconds;
        const char* unit;
    } cases[] = {
        {"-PT15M", -900, "minutes"}, {"PT1H30M", 5400, "minutes"}, {"P1DT2H", 93600, "hours"},
        {"P2W", 1209600, "weeks"},   {"-P1D", -86400, "days"},     {"+PT5M", 300, "minutes"},
        {"PT0S", 0, "seconds"},      {"P300D", 25920000, "days"},  {"P1W2D", 777600, "days"},
        // No duration: no P, no component, or beyond 10,000 years.
        {"15M", 0, ""},              {"P", 0, ""},                 {"PT15", 0, ""},
        {"P99999999999D", 0, ""},    {"P999999999999999999999W", 0, ""},
    };
    for (const auto& c : cases) {
        // New for each case, so a unit left by the case before can't pass for a result.
        QString unit;
        EXPECT_EQ(iCalendarDurationLastUnit(QString::fromLatin1(c.text), &unit), c.seconds) << c.text;
        EXPECT_EQ(unit, QString::fromLatin1(c.unit)) << c.text;
    }
    // The way back from seconds to a count of one unit: -900 / 60 = -15 and 93,600 / 3,600 = 26,
    // with the whole day kept in the hours.
    EXPECT_EQ(durationForSeconds(-900, "minutes"), -15);
    EXPECT_EQ(durationForSeconds(93600, "hours"), 26);
    EXPECT_EQ(durationForSeconds(93600, "seconds"), 93600);
}

TEST_F(VCalendarDates, DaysAddCalendarDaysAtTheSameWallClockTime)
{
    // Noon on the day before Berlin's clocks go from 2:00 to 3:00. The calendar day to the next
    // noon has 23 hours, so PT24H ends at 13:00. P1DT1H gets there too: first the day, to 12:00 at
    // +0200, then the hour. The week back stays within +0100.
    const CalendarDate start = CalendarDate::dateWithYear(2024, 3, 30, 12, 0, 0);
    EXPECT_EQ(dateText(iCalendarDuration("P1D")->addedTo(start)), "2024-03-31 12:00:00 +0200");
    EXPECT_EQ(dateText(iCalendarDuration("PT24H")->addedTo(start)), "2024-03-31 13:00:00 +0200");
    EXPECT_EQ(dateText(iCalendarDuration("P1DT1H")->addedTo(start)), "2024-03-31 13:00:00 +0200");
    EXPECT_EQ(dateText(iCalendarDuration("-P1W")->addedTo(start)), "2024-03-23 12:00:00 +0100");
}

} // namespace
