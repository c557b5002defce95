// Items from other zones as the user sees them: times in the user's zone,
// repetitions on the clock of the item's own zone (RFC 5545 3.3.10), checked
// instant by instant against libical's expansion of the same file; items
// without a zone, and the items daybrook makes, on the user's clock.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/DyiCalendarConverter.h>
#include <daybrook/model/DayModel.h>
#include <daybrook/model/Event+RecurrenceValidation.h>

#include <DyXMLControl/DyXMLEditingContext.h>
#include <daybrookLogic/Recurrence.h>
#include <platform/core/Clock.h>
#include <support/TestFiles.h>

#include <QRegularExpression>
#include <QTimeZone>

extern "C" {
#include <libical/ical.h>
}

#include <map>

using platform::CalendarDate;

namespace {

QByteArray fixture(const char* name) { return readTestFile(QStringLiteral(DY_TEST_DATA_DIR "/interchange/") + name); }

// The starts (seconds since 1970) of the occurrences in [from, to), by uid.
using Starts = std::map<QString, std::vector<qint64>>;

Starts ourStarts(const BoundItems& items, const CalendarDate& from, const CalendarDate& to)
{
    Starts starts;
    for (const auto& event : items.events) {
        std::vector<qint64>& list = starts[event->uid()];
        for (const auto& occurrence :
             RecurrenceValidation::occurrencesTouchingDays(*event, from, to.dateByAddingYears(0, 0, -1, 0, 0, 0))) {
            const qint64 start = occurrence.start.toMSecsSinceEpoch() / 1000;
            if (!occurrence.isExcluded && occurrence.start >= from && occurrence.start < to)
                list.push_back(start);
        }
        std::sort(list.begin(), list.end());
    }
    return starts;
}

// libical's expansion: each rule from its start in the start's zone (the
// file's VTIMEZONE, else libical's own of that name; floating times and
// days in the user's zone).
Starts libicalStarts(const QByteArray& bytes, icaltimezone* user, qint64 from, qint64 to)
{
    Starts starts;
    icalcomponent* calendar = icalparser_parse_string(bytes.constData());
    EXPECT_TRUE(calendar);
    if (!calendar)
        return starts;
    for (icalcomponent* item = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); item;
         item = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        icalproperty* dtstart = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
        icaltimetype start = icalproperty_get_dtstart(dtstart);
        icaltimezone* zone = start.is_date ? user : icaltime_is_utc(start) ? icaltimezone_get_utc_timezone() : user;
        if (icalparameter* tzid = icalproperty_get_first_parameter(dtstart, ICAL_TZID_PARAMETER)) {
            const char* name = icalparameter_get_tzid(tzid);
            zone = icalcomponent_get_timezone(calendar, name);
            if (!zone)
                zone = icaltimezone_get_builtin_timezone(name);
            EXPECT_TRUE(zone) << name;
        }
        start = icaltime_set_timezone(&start, zone);
        std::vector<qint64>& list = starts[QString::fromUtf8(icalcomponent_get_uid(item))];
        const icalrecurrencetype rule = icalproperty_get_rrule(icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY));
        icalrecur_iterator* occurrences = icalrecur_iterator_new(rule, start);
        for (icaltimetype t = icalrecur_iterator_next(occurrences); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(occurrences)) {
            const qint64 moment = icaltime_as_timet_with_zone(t, zone);
            if (moment >= to)
                break;
            if (moment >= from)
                list.push_back(moment);
        }
        icalrecur_iterator_free(occurrences);
    }
    icalcomponent_free(calendar);
    return starts;
}

class ZonedSeries : public ::testing::TestWithParam<const char*> {
protected:
    platform::DefaultTimeZoneScope m_zone{GetParam()};
    platform::FixedClock m_clock{QDateTime(QDate(2024, 2, 1), QTime(12, 0), Qt::UTC)};
};

// From March to November 2024: the clocks change in Berlin (31 March,
// 27 October), New York and Chicago (10 March, 3 November).
TEST_P(ZonedSeries, OccurrencesAreLibicalsInstantByInstant)
{
    const QByteArray bytes = fixture("zoned-series.ics");
    const BoundItems items = readItems(bytes);
    ASSERT_EQ(items.events.size(), 6u);
    const CalendarDate from = CalendarDate::dateWithYear(2024, 3, 1, 0, 0, 0);
    const CalendarDate to = CalendarDate::dateWithYear(2024, 12, 1, 0, 0, 0);
    const Starts ours = ourStarts(items, from, to);
    const Starts theirs = libicalStarts(bytes, icaltimezone_get_builtin_timezone(GetParam()),
                                        from.toMSecsSinceEpoch() / 1000, to.toMSecsSinceEpoch() / 1000);
    ASSERT_EQ(ours.size(), theirs.size());
    for (const auto& [uid, starts] : theirs) {
        SCOPED_TRACE(uid.toStdString());
        EXPECT_GT(starts.size(), 30u);
        ASSERT_TRUE(ours.contains(uid));
        EXPECT_EQ(ours.at(uid), starts);
    }
}

// The example of the server in UTC: 09:30 UTC every day, so 10:30 and then
// 11:30 on the clock of a user in Berlin, the first occurrence included.
TEST_P(ZonedSeries, AUtcSeriesMovesAgainstTheUsersClock)
{
    const BoundItems items = readItems(fixture("zoned-series.ics"));
    ASSERT_FALSE(items.events.empty());
    const Event& series = *items.events[0];
    ASSERT_EQ(series.uid(), "utc-daily");
    const QTimeZone user(GetParam());
    for (const int day : {1, 30, 31, 32}) {
        const CalendarDate date = CalendarDate::dateWithYear(2024, 3, day, 12, 0, 0);
        CalendarDate start;
        ASSERT_TRUE(RecurrenceValidation::isRepeatedOnDay(series, date, &start)) << day;
        EXPECT_EQ(start.toUTC(), QDateTime(date.toUTC().date(), QTime(9, 30), Qt::UTC)) << day;
        EXPECT_TRUE(start.timeZone() == CalendarDate::defaultTimeZone());
        EXPECT_EQ(start.hourOfDay(), start.toUTC().toTimeZone(user).time().hour()) << day;
    }
}

INSTANTIATE_TEST_SUITE_P(Users, ZonedSeries, ::testing::Values("Europe/Berlin", "America/New_York"),
                         [](const auto& info) { return std::string(info.param) == "Europe/Berlin" ? "Berlin" : "NewYork"; });

// An item's times are shown in the user's zone; it keeps its own zone, also
// when the user moves it, for storing and exporting.
TEST(ItemTimes, ShownInTheUsersZoneKeptInTheirOwn)
{
    // The rules of 1987 to 2006 written as if they held for ever: the zone
    // the TZID names by its city, which has the same offsets.
    const QByteArray chicago =
        "BEGIN:VTIMEZONE\r\nTZID:America-Chicago\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0600\r\nTZOFFSETTO:-0500\r\n"
        "DTSTART:19700405T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
        "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0600\r\nDTSTART:19701025T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
        "END:STANDARD\r\nEND:VTIMEZONE\r\n";
    struct Case {
        const char* user;
        QByteArray zones;
        const char* times;
        int hour, minute;    // of the start on the user's clock
        const char* written; // the DTSTART line after the item moved an hour later
    };
    const Case cases[] = {
        {"Europe/Berlin", "", "DTSTART:20031209T091500Z\r\nDTEND:20031209T101500Z", 10, 15,
         "^DTSTART:20031209T101500Z$"},
        {"UTC", chicago, "DTSTART;TZID=America-Chicago:19970702T160000\r\nDTEND;TZID=America-Chicago:19970702T170000",
         21, 0, "^DTSTART;TZID=[^:]+:19970702T170000$"},
        {"America/New_York", "", "DTSTART;TZID=Europe/Berlin:20240704T090000\r\nDTEND;TZID=Europe/Berlin:20240704T100000",
         3, 0, "^DTSTART;TZID=Europe/Berlin:20240704T100000$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        platform::DefaultTimeZoneScope zone(c.user);
        const BoundItems items = readItems("BEGIN:VCALENDAR\r\n" + c.zones + "BEGIN:VEVENT\r\nUID:z\r\n" + c.times
                                           + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        ASSERT_EQ(items.events.size(), 1u);
        Event& event = *items.events[0];
        const CalendarDate start = event.startTime();
        EXPECT_TRUE(start.timeZone() == CalendarDate::defaultTimeZone());
        EXPECT_EQ(start.hourOfDay(), c.hour);
        EXPECT_EQ(start.minuteOfHour(), c.minute);
        EXPECT_EQ(event.endTime().hourOfDay(), (c.hour + 1) % 24);
        EXPECT_EQ(event.duration(), 3600);
        // Moved by the user an hour later, on the user's clock.
        event.setStartTime(start.dateByAddingYears(0, 0, 0, 1, 0, 0));
        event.setEndTime(event.endTime().dateByAddingYears(0, 0, 0, 1, 0, 0));
        EXPECT_FALSE(event.storedStartTime().timeZone() == CalendarDate::defaultTimeZone());
        const QString written = DyiCalendarConverter::stringRepresentationForElement(*items.records[0]);
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.written), QRegularExpression::MultilineOption)
                        .match(QString(written).remove(u'\r'))
                        .hasMatch())
            << written.toStdString();
    }
}

// An item is filed under the user's day: 23:30 UTC is already the next day
// in Berlin.
TEST(ItemTimes, FiledUnderTheUsersDay)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    const BoundItems items = readItems("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:late\r\nDTSTART:20031209T233000Z\r\n"
                                       "DTEND:20031210T003000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ASSERT_EQ(items.events.size(), 1u);
    EXPECT_EQ(DayModel::keysForEvent(*items.events[0]), QStringList{"2003/12/10"});
}

// What daybrook itself stores: times with the user's offset, floating times
// and days. For the user who made them they read and repeat as before, on
// the user's clock across the change to summer time.
TEST(ItemTimes, ItemsMadeHereKeepTheirClock)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    const char* starts[] = {"2024-03-29 10:00:00 +0100", "2024-03-29 10:00:00", "2024-03-29"};
    for (const char* text : starts) {
        SCOPED_TRACE(text);
        auto event = std::make_shared<Event>();
        event->setStartTime(*CalendarDate::fromDocumentText(QString::fromLatin1(text)));
        auto rule = std::make_shared<Recurrence>();
        rule->setFrequence("daily");
        event->setRecurrence(rule);
        EXPECT_EQ(event->startTime(), event->storedStartTime());
        const bool day = QByteArray(text).size() == 10;
        for (int d : {29, 30, 31}) {
            CalendarDate occurrence;
            ASSERT_TRUE(RecurrenceValidation::isRepeatedOnDay(*event, CalendarDate::dateWithYear(2024, 3, d, 12, 0, 0),
                                                              &occurrence));
            EXPECT_EQ(occurrence.dayOfMonth(), d);
            EXPECT_EQ(occurrence.hourOfDay(), day ? 0 : 10);
        }
    }
    // What reads differently: such a time read in another zone is the moment
    // it was made for, no longer its clock time there, and repeats at its
    // offset (10:00 +0100 is 05:00 in New York once its clocks changed).
    platform::DefaultTimeZoneScope elsewhere("America/New_York");
    auto event = std::make_shared<Event>();
    event->setStartTime(*CalendarDate::fromDocumentText("2024-03-29 10:00:00 +0100"));
    event->setRecurrence(std::make_shared<Recurrence>());
    event->recurrence()->setFrequence("daily");
    EXPECT_EQ(event->startTime().hourOfDay(), 5);
    CalendarDate occurrence;
    ASSERT_TRUE(RecurrenceValidation::isRepeatedOnDay(*event, CalendarDate::dateWithYear(2024, 4, 2, 12, 0, 0), &occurrence));
    EXPECT_EQ(occurrence.hourOfDay(), 5);
    EXPECT_EQ(occurrence.toUTC().time(), QTime(9, 0));
}

} // namespace

namespace {

// The instant libical reads from a date line of an item, with the zone of
// its TZID taken from the calendar's own VTIMEZONE (nothing else: the test
// is of the zones daybrook writes).
qint64 libicalInstant(icalcomponent* calendar, icalproperty* line)
{
    icaltimetype time = line ? icalvalue_get_datetime(icalproperty_get_value(line)) : icaltime_null_time();
    icaltimezone* zone = icaltimezone_get_utc_timezone();
    if (icalparameter* tzid = line ? icalproperty_get_first_parameter(line, ICAL_TZID_PARAMETER) : nullptr) {
        zone = icalcomponent_get_timezone(calendar, icalparameter_get_tzid(tzid));
        EXPECT_TRUE(zone) << "no VTIMEZONE for " << icalparameter_get_tzid(tzid);
        if (!zone)
            return 0;
    } else {
        EXPECT_TRUE(icaltime_is_utc(time));
    }
    return icaltime_as_timet_with_zone(time, zone);
}

} // namespace

// Items daybrook stores with the user's offset are exported on the user's
// zone (TZID with its VTIMEZONE), and libical reads them back to the same
// instants: in a zone that changes its clocks, around both changes, and in
// one that never does. A time of the autumn hour that comes twice names two
// moments on the zone's clock: it goes in UTC.
TEST(ItemTimes, ExportedOnTheUsersZoneReadBackByLibical)
{
    struct Case {
        const char* zone;
        std::vector<const char*> starts;
    };
    const Case cases[] = {
        {"Europe/Berlin",
         {"2024-01-15 09:00:00 +0100", "2024-03-31 01:30:00 +0100", "2024-03-31 03:30:00 +0200",
          "2024-07-01 23:45:00 +0200", "2024-10-27 01:30:00 +0200", "2024-10-27 02:30:00 +0200",
          "2024-10-27 02:30:00 +0100", "2024-10-27 03:30:00 +0100", "2024-12-31 23:00:00 +0100"}},
        {"Asia/Kolkata", {"2024-01-15 09:00:00 +0530", "2024-07-01 23:45:00 +0530", "2024-12-31 23:59:00 +0530"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        platform::DefaultTimeZoneScope zone(c.zone);
        QString items;
        std::map<QString, qint64> stored;
        for (size_t i = 0; i < c.starts.size(); ++i) {
            const QString start = QString::fromLatin1(c.starts[i]);
            const std::optional<CalendarDate> moment = CalendarDate::fromDocumentText(start);
            ASSERT_TRUE(moment) << c.starts[i];
            // An hour later, at the offset that holds then.
            const QDateTime later = moment->toUTC().addSecs(3600).toTimeZone(QTimeZone(c.zone));
            const int offset = later.offsetFromUtc() / 60;
            const QString end = later.toString("yyyy-MM-dd HH:mm:ss ")
                                + QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
            items += QStringLiteral(R"(<Appointment uid="u%1" startTime="%2" endTime="%3"/>)").arg(i).arg(start, end);
            stored["u" + QString::number(i)] = moment->toMSecsSinceEpoch() / 1000;
        }
        const auto document = DyXMLDocument::documentWithString(DyXMLEditingContext::documentHeader() + "<events>"
                                                                 + items + "</events>\n");
        ASSERT_TRUE(document);
        DyXMLNodeList nodes;
        for (const DyXMLNodeRef& node : document->elementWithName("events")->childNodes())
            nodes.push_back(node);
        const QByteArray exported = DyiCalendarConverter::stringForItems(nodes, {}).toUtf8();
        EXPECT_TRUE(exported.contains(";TZID=" + QByteArray(c.zone) + ":")) << exported.toStdString();
        EXPECT_TRUE(exported.contains("BEGIN:VTIMEZONE\r\nTZID:" + QByteArray(c.zone) + "\r\n"));

        icalcomponent* calendar = icalparser_parse_string(exported.constData());
        ASSERT_TRUE(calendar);
        size_t read = 0;
        for (icalcomponent* item = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); item;
             item = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT), ++read) {
            const QString uid = QString::fromUtf8(icalcomponent_get_uid(item));
            SCOPED_TRACE(uid.toStdString());
            ASSERT_TRUE(stored.contains(uid));
            const qint64 start = libicalInstant(calendar, icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY));
            const qint64 end = libicalInstant(calendar, icalcomponent_get_first_property(item, ICAL_DTEND_PROPERTY));
            EXPECT_EQ(start, stored[uid]);
            EXPECT_EQ(end, stored[uid] + 3600);
        }
        EXPECT_EQ(read, c.starts.size());
        icalcomponent_free(calendar);
    }
}
