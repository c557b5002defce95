#include "DateFixture.h"

#include "DyFoundation/DyStringCapitalizedExtension.h"
#include "DyFoundation/TimeDateUtilities.h"
#include "DyFoundation/TimeUtilities.h"

using namespace TimeUtilities;
using namespace UserDefaultTimeUtilities;

namespace {

class TimeUtilitiesTest : public DateFixture {
protected:
    static void useLocale(const char* timeFormat, const QStringList& designations)
    {
        platform::LocaleInfo locale = platform::LocaleInfo::english();
        locale.timeFormat = QString::fromLatin1(timeFormat);
        locale.amPmDesignations = designations;
        platform::LocaleInfo::setCurrent(locale);
        resetCaches();
    }

    const QStringList amPm{QStringLiteral("AM"), QStringLiteral("PM")};
};

TEST_F(TimeUtilitiesTest, ShortFormatsFromTheLocalesTimeFormat)
{
    struct Case {
        const char* timeFormat;
        QStringList designations;
        bool different;
        const char* shortTime;
        const char* noDesignation;
        const char* hour;
        const char* hourMinute;
    };
    const QStringList am{QStringLiteral("AM"), QStringLiteral("PM")};
    const Case cases[] = {
        {"%I:%M:%S %p", am, true, "%I:%M %p", "%I:%M", "%I", "%I:%M"},
        {"%1I:%M:%S %p", am, true, "%1I:%M %p", "%1I:%M", "%1I", "%1I:%M"},
        {"%H:%M:%S", am, false, "%H:%M", "%H:%M", "%H", "%H:%M"},
        {"%H:%M", am, false, "%H:%M", "%H:%M", "%H", "%H:%M"},
        {"%H:%M:%S %p", {QStringLiteral("vorm."), QStringLiteral("nachm.")}, false, "%H:%M", "%H:%M", "%H", "%H:%M"},
        {"%I:%M:%S %p", {QStringLiteral("h"), QStringLiteral("h")}, false, "%I:%M", "%I:%M", "%I", "%I:%M"},
        {"%I:%M:%S %p", {QStringLiteral("AM")}, true, "%I:%M %p", "%I:%M", "%I", "%I:%M"},
        // A designation in front of the time keeps its place.
        {"%p %I:%M:%S", am, true, "%p %I:%M", "%I:%M", "%p %I", "%p %I:%M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeFormat);
        useLocale(c.timeFormat, c.designations);
        EXPECT_EQ(hasDifferentAMPMDesignation(), c.different);
        EXPECT_EQ(shortTimeFormatString(), QString::fromLatin1(c.shortTime));
        EXPECT_EQ(shortTimeFormatStringNoDesignation(), QString::fromLatin1(c.noDesignation));
        EXPECT_EQ(shortHourFormatString(), QString::fromLatin1(c.hour));
        EXPECT_EQ(shortHourMinuteFormatString(), QString::fromLatin1(c.hourMinute));
        EXPECT_EQ(shortDateFormatString(), QStringLiteral("%m/%d/%y"));
    }
}

TEST_F(TimeUtilitiesTest, LocalisedFormatsComeFirstAndAnswersAreKept)
{
    setLocalizedStringLookup([](const QString& key) {
        if (key == QLatin1String("ShortTimeFormat"))
            return QStringLiteral("%H.%M:%S Uhr");
        if (key == QLatin1String("ShortDateFormat"))
            return QStringLiteral("%d.%m.%Y");
        return key; // missing
    });
    useLocale("%I:%M:%S %p", amPm);
    EXPECT_EQ(shortTimeFormatString(), QStringLiteral("%H.%M"));
    EXPECT_EQ(shortHourFormatString(), QStringLiteral("%I"));
    EXPECT_EQ(shortDateFormatString(), QStringLiteral("%d.%m.%Y"));
    EXPECT_EQ(shortDateString(at("2005-03-07T10:00:00+01:00")), QStringLiteral("07.03.2005"));

    // Worked out once: a later change of the locale is not seen until the answers are forgotten.
    setLocalizedStringLookup({});
    useLocale("%H:%M:%S", amPm);
    EXPECT_EQ(shortHourMinuteFormatString(), QStringLiteral("%H:%M"));
    EXPECT_FALSE(hasDifferentAMPMDesignation());
    platform::LocaleInfo locale = platform::LocaleInfo::english();
    locale.timeFormat = QStringLiteral("%I:%M:%S %p");
    platform::LocaleInfo::setCurrent(locale);
    EXPECT_EQ(shortHourMinuteFormatString(), QStringLiteral("%H:%M"));
    EXPECT_FALSE(hasDifferentAMPMDesignation());
    resetCaches();
    EXPECT_EQ(shortHourMinuteFormatString(), QStringLiteral("%I:%M"));
    EXPECT_TRUE(hasDifferentAMPMDesignation());
}

TEST_F(TimeUtilitiesTest, ShortTimesAndRanges)
{
    struct Case {
        const char* timeFormat;
        const char* start;
        const char* end; // nullptr: none
        const char* expected;
    };
    const Case cases[] = {
        {"%1I:%M:%S %p", "2005-03-10T10:00:00+01:00", "2005-03-10T11:30:00+01:00", "10:00 - 11:30 AM"},
        {"%1I:%M:%S %p", "2005-03-10T10:00:00+01:00", "2005-03-10T13:30:00+01:00", "10:00 AM - 1:30 PM"},
        {"%1I:%M:%S %p", "2005-03-10T12:00:00+01:00", "2005-03-10T23:59:00+01:00", "12:00 - 11:59 PM"},
        {"%1I:%M:%S %p", "2005-03-10T00:15:00+01:00", "2005-03-10T11:59:00+01:00", "12:15 - 11:59 AM"},
        {"%1I:%M:%S %p", "2005-03-10T10:00:00+01:00", nullptr, "10:00 AM"},
        {"%H:%M:%S", "2005-03-10T10:00:00+01:00", "2005-03-10T11:30:00+01:00", "10:00 - 11:30"},
        {"%H:%M:%S", "2005-03-10T09:00:00+01:00", "2005-03-10T21:30:00+01:00", "09:00 - 21:30"},
    };
    for (const Case& c : cases) {
        useLocale(c.timeFormat, amPm);
        const CalendarDate end = c.end ? at(c.end) : CalendarDate();
        EXPECT_EQ(shortTimeStringWithFormat(at(c.start), QStringLiteral("%@ - %@"), end), QString::fromLatin1(c.expected))
            << c.timeFormat << " " << c.start;
    }
    useLocale("%1I:%M:%S %p", amPm);
    EXPECT_EQ(shortTimeStringWithFormat(at("2005-03-10T15:05:00+01:00"), QStringLiteral("at %@")), QStringLiteral("at 3:05 PM"));
    EXPECT_EQ(shortTimeStringNoDesignation(at("2005-03-10T15:05:00+01:00")), QStringLiteral("3:05"));
    EXPECT_TRUE(isSamePartOfDay(at("2005-03-10T00:00:00+01:00"), at("2005-03-10T11:59:59+01:00")));
    EXPECT_FALSE(isSamePartOfDay(at("2005-03-10T11:59:59+01:00"), at("2005-03-10T12:00:00+01:00")));
    EXPECT_FALSE(isSamePartOfDay(at("2005-03-10T11:59:59+01:00"), CalendarDate()));
}

TEST_F(TimeUtilitiesTest, PastAndFuture)
{
    // Now is 2005-03-10 12:00 in Berlin; now itself counts as future.
    EXPECT_TRUE(isPast(at("2005-03-10T11:59:59+01:00")));
    EXPECT_FALSE(isPast(at("2005-03-10T12:00:00+01:00")));
    EXPECT_TRUE(isFuture(at("2005-03-10T12:00:00+01:00")));
    EXPECT_TRUE(isFuture(at("2005-03-10T07:00:00-05:00", "America/New_York")));
}

TEST_F(TimeUtilitiesTest, IntervalDescriptions)
{
    struct Case {
        const char* date;
        const char* since;
        const char* expected; // nullptr: nothing
    };
    const Case cases[] = {
        {"2005-03-10T11:30:00+01:00", "2005-03-10T10:00:00+01:00", "+1 h"},
        {"2005-03-10T10:00:00+01:00", "2005-03-10T11:30:00+01:00", nullptr},
        {"2005-03-10T10:00:00+01:00", "2005-03-10T10:00:00+01:00", nullptr},
        {"2007-03-10T10:00:00+01:00", "2005-03-10T10:00:00+01:00", "+2 Y"},
        {"2005-05-09T10:00:00+02:00", "2005-03-10T10:00:00+01:00", "+1 M"},
        {"2005-03-13T15:00:00+01:00", "2005-03-10T10:00:00+01:00", "+3 d"},
        {"2005-03-10T10:59:00+01:00", "2005-03-10T10:00:00+01:00", "+59 m"},
        {"2005-03-10T10:00:45+01:00", "2005-03-10T10:00:00+01:00", "+45 s"},
    };
    for (const Case& c : cases) {
        const QString description = intervalDescriptionSince(at(c.date), at(c.since));
        if (c.expected)
            EXPECT_EQ(description, QString::fromLatin1(c.expected)) << c.date;
        else
            EXPECT_TRUE(description.isNull()) << c.date;
    }
}

TEST_F(TimeUtilitiesTest, CapitalizedFirstWord)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"TODAY at noon", "Today at noon"},
        {"tomorrow", "Tomorrow"},
        {"hELLO wORLD again", "Hello wORLD again"},
        {"vor-GESTERN", "Vor-gestern"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DyStringCapitalizedExtension::capitalizedFirstWord(QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.expected));
}

TEST_F(TimeUtilitiesTest, LocalTimeZoneDate)
{
    const CalendarDate date = TimeDateUtilities::localTimeZoneDate(
        QDateTime::fromString(QStringLiteral("2005-07-01T10:00:00Z"), Qt::ISODate));
    EXPECT_EQ(date.timeZone(), CalendarDate::defaultTimeZone());
    EXPECT_EQ(date.description(), QStringLiteral("2005-07-01 12:00:00 +0200"));
}

} // namespace
