/*
 * Checks the addresses that hand an appointment to a web calendar or a map: first the text of its
 * dates, then the whole address, taken apart again into decoded fields. Comparing the fields as an
 * ordered list tests their escaping, their sequence and the absence of extra ones together. The
 * base address and the product's site come from user defaults, which belong to the whole process,
 * so the fixture removes both after each test.
 */
#include "daybrook/interchange/Event+DyGoogleExtensions.h"

#include "daybrookLogic/Appointment.h"
#include "platform/core/UserDefaults.h"

#include <QTimeZone>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QTimeZone kBerlin("Europe/Berlin");

// Gives a wall-clock time in March 2005. Berlin is one hour ahead of universal time until the
// clocks change early on the 27th, and two hours ahead after that: 9:00 on the 10th is 08:00Z,
// 4:00 on the 27th is 02:00Z.
platform::CalendarDate berlin(int day, int hour, int minute = 0)
{
    return platform::CalendarDate::dateWithYear(2005, 3, day, hour, minute, 0, kBerlin);
}

platform::AttributedString text(const char* value)
{
    return platform::AttributedString(QString::fromUtf8(value));
}

class DyGoogleExtensionsTest : public ::testing::Test {
protected:
    // The destructor also runs after an ASSERT has ended a test early, so a changed base address
    // cannot reach the next test.
    ~DyGoogleExtensionsTest() override
    {
        for (const char* key : {"GoogleURL", "ProductWebSite"})
            platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
    }

    // The query's fields, decoded, in order.
    static QList<QPair<QString, QString>> fields(const QUrl& url)
    {
        // The query is split before its values are decoded, so an escaped "&" stays inside its
        // value. Repeated names are kept as separate entries, which the two "sprop" fields below
        // rely on.
        return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    }
};

} // namespace

// Timed items go in universal time with "Z"; whole days as the item's own
// calendar days; no end gives the start alone; no start gives no dates.
TEST_F(DyGoogleExtensionsTest, DatesInTheFormsOfTheWebCalendar)
{
    struct Case {
        const char* name;
        // A default CalendarDate stands for a date that is not set.
        platform::CalendarDate start, end;
        const char* dates;
    };
    // Across the change, 22:00 to 4:00 is six hours on the wall but five in universal time, 21:00Z
    // to 02:00Z. The end of a whole-day item is the day after its last one, so the 10th to the
    // 13th covers three days. Midnight in Berlin on the 10th is 23:00Z on the 9th, so whole days
    // must not pass through universal time.
    const Case cases[] = {
        {"an hour east of Greenwich", berlin(10, 9), berlin(10, 10, 30), "20050310T080000Z/20050310T093000Z"},
        {"across the change of the clocks", berlin(26, 22), berlin(27, 4), "20050326T210000Z/20050327T020000Z"},
        {"no end", berlin(10, 9), platform::CalendarDate(), "20050310T080000Z"},
        {"a whole day", berlin(10, 0), berlin(11, 0), "20050310/20050311"},
        {"three whole days", berlin(10, 0), berlin(13, 0), "20050310/20050313"},
        {"no start", platform::CalendarDate(), platform::CalendarDate(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Appointment event;
        event.setStartTime(c.start);
        event.setEndTime(c.end);
        EXPECT_EQ(DyGoogleExtensions::googleDates(event), QString::fromLatin1(c.dates));
    }
}

// Every text of the item is one value of its own field, whatever it holds;
// empty texts leave their fields out; the user's base replaces the built-in one.
TEST_F(DyGoogleExtensionsTest, TheAddEventPageCarriesTheItemsTextsAsValues)
{
    Appointment event;
    // Each sign here has a meaning in an address: a bare "&" would start a new field and a bare
    // "#" would cut the query off, which the fragment check below would show. The note further
    // down would likewise add a second "text" field.
    event.setSummary(text("Q&A: budget +10% #2"));
    event.setStartTime(berlin(10, 9));
    event.setEndTime(berlin(10, 10));
    event.setLocation(QStringLiteral("Marks & Spencer, Oxford St."));
    event.setNote(text("Bring <slides>&text=spoofed"));
    QUrl url = DyGoogleExtensions::googleActionURL(event);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.adjusted(QUrl::RemoveQuery), QUrl(DyGoogleExtensions::kDefaultCalendarURL));
    EXPECT_TRUE(url.fragment().isNull());
    const QList<QPair<QString, QString>> expected{{"action", "TEMPLATE"},
                                                  {"text", "Q&A: budget +10% #2"},
                                                  {"dates", "20050310T080000Z/20050310T090000Z"},
                                                  {"location", "Marks & Spencer, Oxford St."},
                                                  {"details", "Bring <slides>&text=spoofed"},
                                                  {"trp", "true"},
                                                  {"sprop", "name:daybrook"}};
    EXPECT_EQ(fields(url), expected) << url.toString().toStdString();

    // An item without texts or dates leaves only the fixed fields. The site's "sprop" appears
    // because ProductWebSite is set now; the first half ran without it and had the name alone.
    Appointment bare;
    platform::UserDefaults::standard().setObject(QStringLiteral("https://calendar.example.org/new"), QStringLiteral("GoogleURL"));
    platform::UserDefaults::standard().setObject(QStringLiteral("daybrook.example.org"), QStringLiteral("ProductWebSite"));
    url = DyGoogleExtensions::googleActionURL(bare);
    EXPECT_EQ(url.adjusted(QUrl::RemoveQuery), QUrl(QStringLiteral("https://calendar.example.org/new")));
    const QList<QPair<QString, QString>> bareFields{
        {"action", "TEMPLATE"}, {"trp", "true"}, {"sprop", "website:daybrook.example.org"}, {"sprop", "name:daybrook"}};
    EXPECT_EQ(fields(url), bareFields);
    EXPECT_FALSE(DyGoogleExtensions::googleMapActionURL(bare).isValid()) << "no place, no map";
    bare.setLocation(QStringLiteral("Alexanderplatz 1"));
    EXPECT_EQ(QUrlQuery(DyGoogleExtensions::googleMapActionURL(bare)).queryItemValue("q", QUrl::FullyDecoded), "Alexanderplatz 1");
}
