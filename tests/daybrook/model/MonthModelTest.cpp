/*
 * Checks the text keys made from dates, and how a month model files day models and finds items
 * across them. Each test first puts Berlin in force through a scope object, because day() builds
 * midnight in the default zone. Day models are filed by hand with setDayModel(), and the later
 * lookups, counts and searches work on those filed days.
 */
#include "daybrook/model/MonthModel.h"

#include "daybrookLogic/Event.h"

#include <gtest/gtest.h>

#include <QSet>

using platform::CalendarDate;

namespace {

CalendarDate day(int year, int month, int dayOfMonth)
{
    return CalendarDate::dateWithYear(year, month, dayOfMonth, 0, 0, 0);
}

} // namespace

TEST(MonthModelTest, KeysOfADate)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    struct Case {
        CalendarDate date;
        QString dayKey, monthKey, dayOfMonthKey;
    };
    // The last row starts from midnight in Berlin on 1 April 2005, which in summer time is 22:00
    // UTC on 31 March, so all three keys belong to March.
    const std::vector<Case> cases = {
        {day(2005, 3, 9), u"2005/03/09"_qs, u"2005/03"_qs, u"09"_qs},
        {CalendarDate::dateWithYear(2005, 12, 31, 23, 59, 59), u"2005/12/31"_qs, u"2005/12"_qs, u"31"_qs},
        {day(2024, 2, 29), u"2024/02/29"_qs, u"2024/02"_qs, u"29"_qs},
        // A moment read in UTC, where it is still the last day of the month.
        {day(2005, 4, 1).withTimeZone(QTimeZone::utc()), u"2005/03/31"_qs, u"2005/03"_qs, u"31"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dayKey.toStdString());
        EXPECT_EQ(DayModel::keyForDate(c.date), c.dayKey);
        EXPECT_EQ(MonthModel::keyForDate(c.date), c.monthKey);
        EXPECT_EQ(MonthModel::dayKeyForDate(c.date), c.dayOfMonthKey);
    }
}

TEST(MonthModelTest, DaysAreFiledByDayOfMonth)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    auto month = MonthModel::monthModelForDate(day(2005, 3, 14));
    EXPECT_EQ(month->year(), 2005u);
    EXPECT_EQ(month->month(), 3u);
    EXPECT_EQ(month->dayModelForDate(day(2005, 3, 14)), nullptr) << "a day never filed is nothing";
    // The lookup above must not have created a day model as a side effect.
    EXPECT_TRUE(month->dayModels().empty());

    auto fourteenth = DayModel::modelWithDate(day(2005, 3, 14));
    month->setDayModel(fourteenth, day(2005, 3, 14));
    EXPECT_EQ(month->dayModelForDate(CalendarDate::dateWithYear(2005, 3, 14, 18, 30, 0)), fourteenth);

    // Filed under the day of month of the date passed, not the model's own.
    auto other = DayModel::modelWithDate(day(2005, 3, 2));
    // The month of the date is not checked either: 14 April lands in slot 14 of this March model
    // and replaces the model filed there, so the count below stays at one.
    month->setDayModel(other, day(2005, 4, 14));
    EXPECT_EQ(month->dayModelForDate(day(2005, 3, 14)), other);
    EXPECT_EQ(month->dayModels().size(), 1u);
}

TEST(MonthModelTest, ItemsAcrossTheFiledDays)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    auto month = MonthModel::monthModelWithYear(2005, 3);
    auto spanning = std::make_shared<Event>();
    auto single = std::make_shared<Event>();
    auto stranger = std::make_shared<Event>();
    std::vector<std::shared_ptr<DayModel>> days;
    for (int d : {9, 10, 11}) {
        auto model = DayModel::modelWithDate(day(2005, 3, d));
        model->insertEvent(spanning);
        month->setDayModel(model, model->date());
        days.push_back(model);
    }
    days[1]->insertEvent(single);

    // An item counts once for each day that holds it: three times spanning plus once single.
    EXPECT_EQ(month->numberOfEvents(), 4u);
    EXPECT_TRUE(month->description().endsWith(u" numberOfEvents=4"_qs));
    const auto holding = month->dayModelsForEvent(*spanning);
    ASSERT_TRUE(holding.has_value());
    // Compared as sets, since the order of the found days is not part of the expectation.
    EXPECT_EQ(QSet<DayModel*>({(*holding)[0].get(), (*holding)[1].get(), (*holding)[2].get()}),
              QSet<DayModel*>({days[0].get(), days[1].get(), days[2].get()}));
    EXPECT_EQ(month->dayModelsForEvent(*single), std::optional<MonthModel::DayModelList>({days[1]}));
    // An item on no filed day gives no list at all, not an empty one.
    EXPECT_FALSE(month->dayModelsForEvent(*stranger).has_value());
}
