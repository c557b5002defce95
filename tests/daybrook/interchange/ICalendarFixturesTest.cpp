// Calendar files as other programs write them, read by us and by libical:
// per item, the fields the model holds agree.
#include "InterchangeTestSupport.h"
#include "ItemFields.h"

#include <support/TestFiles.h>

#include <platform/core/Clock.h>
#include <platform/core/Log.h>

#include <QStringDecoder>

extern "C" {
#include <libical/icalvcal.h>
#include <libical/vcc.h>
}

namespace {

// The directory macro has to be a string literal, because it is joined to the path at compile
// time.
QByteArray fixture(const char* name) { return readTestFile(QStringLiteral(DY_TEST_DATA_DIR "/interchange/") + name); }

class ICalendarFixtures : public ::testing::TestWithParam<const char*> {
protected:
    // Times written without a zone are read in Berlin on both sides: this scope sets the zone for
    // our reader, and m_local hands the same one to libical. If the two differed, such times would
    // become different moments.
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    // The platform clock stands still, so a reading that asks it for the time does not depend on
    // the day of the run.
    platform::FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC)};
    icaltimezone* m_local = icaltimezone_get_builtin_timezone("Europe/Berlin");

    // libical's reading of the bytes (UTF-8 only: UTF-16 is handed over as UTF-8).
    std::vector<ItemFields> libicalItems(const QByteArray& bytes)
    {
        icalcomponent* calendar = icalparser_parse_string(bytes.constData());
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The empty list then fails the caller's size check.
        EXPECT_TRUE(calendar) << "libical could not parse";
        if (!calendar)
            return {};
        // The fields are copied into strings here, so the component can be freed before they are
        // returned.
        std::vector<ItemFields> items = itemFieldsOfCalendar(calendar, m_local);
        icalcomponent_free(calendar);
        return items;
    }
};

std::vector<ItemFields> ourItems(const QByteArray& bytes)
{
    std::vector<ItemFields> items;
    // Kept in a named variable because the holder owns the documents the events are bound to; it
    // has to outlive the loop.
    const BoundItems bound = readItems(bytes);
    for (const auto& event : bound.events)
        items.push_back(fieldsOf(*event));
    return items;
}

TEST_P(ICalendarFixtures, ReadLikeLibical)
{
    QByteArray bytes = fixture(GetParam());
    ASSERT_FALSE(bytes.isEmpty());
    // Our reader gets the bytes as they are in the file, byte order mark included, so this comes
    // before the conversion for libical.
    const std::vector<ItemFields> ours = ourItems(bytes);
    // FF FE is the byte order mark of little-endian UTF-16. It is cut off before decoding.
    if (bytes.startsWith("\xFF\xFE"))
        bytes = QString(QStringDecoder(QStringDecoder::Utf16LE)(bytes.sliced(2))).toUtf8();
    const std::vector<ItemFields> theirs = libicalItems(bytes);
    // A fatal check, since the loop uses one index for both lists.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], theirs[i]) << "item " << i;
}

INSTANTIATE_TEST_SUITE_P(Files, ICalendarFixtures,
                         ::testing::Values("outlook-windows-zones.ics", "made-up-tzid.ics", "google-utc.ics", "utf16le.ics"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "google-utc.ics" becomes "google_utc_ics".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(uchar(c)))
                                     c = '_';
                             return name;
                         });

// TEST_F works on the parameterised fixture as long as the body does not call GetParam().
TEST_F(ICalendarFixtures, VCalendarWithQuotedPrintableReadsLikeLibical)
{
    const QByteArray bytes = fixture("vcalendar10-qp.vcs");
    const std::vector<ItemFields> ours = ourItems(bytes);
    VObject* object = Parse_MIME(bytes.constData(), (unsigned long)bytes.size());
    ASSERT_TRUE(object);
    icalcomponent* calendar = icalvcal_convert(object);
    cleanVObject(object);
    ASSERT_TRUE(calendar);
    std::vector<ItemFields> theirs = itemFieldsOfCalendar(calendar, m_local);
    icalcomponent_free(calendar);
    ASSERT_EQ(ours.size(), theirs.size());
    // libical keeps the bytes of a CHARSET other than UTF-8 as they stand;
    // we read them in their charset ("K=F6ln" in ISO-8859-1).
    ASSERT_EQ(theirs[0].location, QString::fromUtf8("K\xF6ln"));
    theirs[0].location = QString::fromLatin1("K\xF6ln");
    // A CR LF pair in a text is one line break in ours.
    theirs[0].note.replace("\r\n", "\n");
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], theirs[i]) << "item " << i;
}

// What the fixtures hold beyond libical's agreement: the values themselves.
TEST_F(ICalendarFixtures, WhatTheFilesHold)
{
    const std::vector<ItemFields> outlook = ourItems(fixture("outlook-windows-zones.ics"));
    ASSERT_EQ(outlook.size(), 2u);
    EXPECT_EQ(outlook[0].summary, "Quartalsbesprechung mit den Kolleginnen vom Team aus Göteborg, Zürich und Malmö (Raum ändert sich)");
    EXPECT_EQ(outlook[0].start, "T:2024-03-12T09:00:00Z");
    EXPECT_EQ(outlook[0].priority, "normal");
    EXPECT_EQ(outlook[1].start, "T:2024-03-04T14:00:00Z");
    // The exceptions are an hour earlier in UTC than the start on 4 March, as for one wall clock
    // time in a zone that goes over to summer time in between.
    EXPECT_EQ(outlook[1].exceptions, (QStringList{"T:2024-03-18T13:00:00Z", "T:2024-04-01T13:00:00Z"}));

    const std::vector<ItemFields> google = ourItems(fixture("google-utc.ics"));
    ASSERT_EQ(google.size(), 4u);
    // The end of an all-day item is the first day after it, so a single day on 15 March ends on
    // the 16th.
    EXPECT_EQ(google[0].start, "D:2024-03-15");
    EXPECT_EQ(google[0].end, "D:2024-03-16");
    EXPECT_EQ(google[1].end, "D:2024-03-24");
    // Numbers are seconds from the start, positive after it: 600 is ten minutes and 3300 is 55
    // minutes into the event. The third alarm has a fixed moment instead.
    EXPECT_EQ(google[2].alarms, (QStringList{"display 600", "email 3300", "sound T:2024-03-05T22:00:00Z"}));
    EXPECT_EQ(google[2].exceptions.size(), 3);

    const std::vector<ItemFields> madeUp = ourItems(fixture("made-up-tzid.ics"));
    ASSERT_EQ(madeUp.size(), 3u);
    EXPECT_EQ(madeUp[0].start, "T:2024-01-31T15:30:00Z");
    // The last of the month's weekdays from Monday to Friday, which 31 January 2024, a Wednesday,
    // is itself.
    EXPECT_EQ(madeUp[0].rule, "freq=monthly;interval=1;count=6;byday=mo,tu,we,th,fr;bysetpos=-1;wkst=mo");
    // 370800 seconds are 4 days and 7 hours (345600 + 25200).
    EXPECT_EQ(madeUp[1].alarms, QStringList{"display 370800"});
    // The backslash before "new" belongs to the path and must not be read as an escaped line
    // break, unlike the one after "agreed.".
    EXPECT_EQ(madeUp[2].note, "Budget agreed.\nNext steps: C:\\new\\plan.txt");

    const std::vector<ItemFields> vcal = ourItems(fixture("vcalendar10-qp.vcs"));
    ASSERT_EQ(vcal.size(), 2u);
    EXPECT_EQ(vcal[0].summary, "Gebührenbescheid prüfen");
    EXPECT_EQ(vcal[0].location, "Köln");
}

TEST_F(ICalendarFixtures, CrlfAndLfReadAlike)
{
    QByteArray lf = fixture("google-utc.ics");
    lf.replace("\r\n", "\n");
    EXPECT_EQ(ourItems(lf), ourItems(fixture("google-utc.ics")));
    QByteArray cr = lf;
    // Made from the LF copy, so that each line ends in a single CR; replacing in a CR LF text
    // would give two.
    cr.replace('\n', '\r');
    EXPECT_EQ(ourItems(cr), ourItems(fixture("google-utc.ics")));
}

} // namespace
