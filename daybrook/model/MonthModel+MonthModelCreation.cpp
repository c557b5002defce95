/*
 * Two factories that build a month with no days filed yet, from numbers or from a date.
 */
#include "daybrook/model/MonthModel.h"

using platform::CalendarDate;

std::shared_ptr<MonthModel> MonthModel::monthModelWithYear(unsigned year, unsigned month)
{
    return std::make_shared<MonthModel>(year, month);
}

std::shared_ptr<MonthModel> MonthModel::monthModelForDate(const CalendarDate& date)
{
    return std::make_shared<MonthModel>(date);
}
