#pragma once

#include "daybrook/model/DayModel.h"
#include "daybrook/model/MonthModel.h"
#include "platform/core/CalendarDate.h"

#include <QString>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

// The day and month models a calendar model has built: the days of the range
// on screen, in order, and every day built so far, filed in its month model
// (by month key "YYYY/MM"). A day stays cached after the range moves on, so
// going back shows it without reading the calendars again. Main thread only.
class DayCache {
public:
    using DayModelRef = std::shared_ptr<DayModel>;
    using DayModelList = std::vector<DayModelRef>;
    using MonthModelDict = std::map<QString, std::shared_ptr<MonthModel>>;

    // --- The days of the range
    const DayModelList& days() const { return m_days; }
    void setDays(DayModelList days) { m_days = std::move(days); }
    // Nothing past the end.
    DayModelRef dayModelForDay(std::size_t index) const;
    // One of the range's days is on the date's day.
    bool containsModelForDate(const platform::CalendarDate& date) const;

    // --- Every day built
    const MonthModelDict& monthDictionary() const { return m_monthDict; }
    std::shared_ptr<MonthModel> monthModelForDate(const platform::CalendarDate& date) const;
    // The month model made and filed when missing; the day model as the month
    // holds it (never made here). Nothing for no date.
    DayModelRef dayModelForDate(const platform::CalendarDate& date);
    // Every cached day, month by month.
    DayModelList cachedDays() const;

    // Forgets the range and every day.
    void clear();

private:
    DayModelList m_days;
    MonthModelDict m_monthDict;
};
