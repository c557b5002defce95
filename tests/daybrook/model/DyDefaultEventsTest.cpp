/*
 * Checks which dates carry a built-in holiday label, and that the table of a year is built once
 * and then handed out again.
 */
#include "daybrook/model/DyDefaultEvents.h"

#include <gtest/gtest.h>

using platform::CalendarDate;

TEST(DyDefaultEventsTest, LabelsOfADay)
{
    // The dates below name no zone, so this scope fixes them to Berlin. The Tokyo row depends on
    // it: 23:30 at UTC+2 is 06:30 the next morning at UTC+9.
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    struct Case {
        const char* name;
        CalendarDate date;
        // An unlabelled day gives no value at all, which differs from an empty list.
        std::optional<QStringList> labels;
    };
    const std::vector<Case> cases = {
        {"Easter Sunday 2005", CalendarDate::dateWithYear(2005, 3, 27, 0, 0, 0), QStringList{"Easter Sunday"}},
        {"late on Easter Sunday", CalendarDate::dateWithYear(2005, 3, 27, 23, 59, 0), QStringList{"Easter Sunday"}},
        {"Easter Monday 2005", CalendarDate::dateWithYear(2005, 3, 28, 12, 0, 0), QStringList{"Easter Monday"}},
        {"Christmas Eve", CalendarDate::dateWithYear(2005, 12, 24, 8, 0, 0), QStringList{"Christmas Eve"}},
        {"the day before Easter", CalendarDate::dateWithYear(2005, 3, 26, 0, 0, 0), std::nullopt},
        {"an April Easter", CalendarDate::dateWithYear(2006, 4, 16, 0, 0, 0), QStringList{"Easter Sunday"}},
        {"its Monday", CalendarDate::dateWithYear(2006, 4, 17, 0, 0, 0), QStringList{"Easter Monday"}},
        {"Christmas Day", CalendarDate::dateWithYear(2006, 12, 25, 0, 0, 0), std::nullopt},
        // 23:30 on Easter Sunday in Berlin is already Monday in Tokyo: the
        // date's own zone decides.
        {"read in another zone",
         CalendarDate::dateWithYear(2005, 3, 27, 23, 30, 0).withTimeZone(QTimeZone("Asia/Tokyo")),
         QStringList{"Easter Monday"}},
        {"no date", CalendarDate(), std::nullopt},
    };
    // One object serves all rows, so the 2006 dates are asked after 2005 has already been used.
    DyDefaultEvents labels;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labels.eventsForDate(c.date), c.labels);
    }
}

TEST(DyDefaultEventsTest, AYearIsBuiltOnceAndKept)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    DyDefaultEvents labels;
    const auto& first = labels.eventsForYear(2005);
    EXPECT_EQ(first.size(), 3u);
    // Equal addresses show that the second call returned the stored table and not an equal copy.
    EXPECT_EQ(&labels.eventsForYear(2005), &first);
    EXPECT_EQ(labels.dictionary().size(), 1u);
    EXPECT_EQ(labels.dictionary().begin()->first, u"2005"_qs);
    EXPECT_EQ(&DyDefaultEvents::defaultEvents(), &DyDefaultEvents::defaultEvents());
}
