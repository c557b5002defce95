#pragma once

#include "daybrook/model/DayModel.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DyXMLDocument;

// The day models of one month that were built or fetched so far, filed by
// the two-digit day of month. Lookups go by the key of a date.
class MonthModel : public platform::Object {
public:
    using DayModelList = std::vector<std::shared_ptr<DayModel>>;

    MonthModel(unsigned year, unsigned month);
    explicit MonthModel(const platform::CalendarDate& date);

    QString className() const override;
    // The generic description, then " numberOfEvents=" and the count.
    QString description() const override;

    // The month key of the date, "YYYY/MM", read in the date's own zone.
    static QString keyForDate(const platform::CalendarDate& date);
    // The day-of-month key of the date, "DD".
    static QString dayKeyForDate(const platform::CalendarDate& date);

    unsigned year() const { return m_year; }
    unsigned month() const { return m_month; }

    // The day model filed under the date's day of month; nullptr when none.
    std::shared_ptr<DayModel> dayModelForDate(const platform::CalendarDate& date) const;
    // Files the model under the day of month of the given date, replacing
    // what was filed there.
    void setDayModel(const std::shared_ptr<DayModel>& model, const platform::CalendarDate& date);
    DayModelList dayModels() const;
    // The filed days that hold this very item; nothing when none does.
    std::optional<DayModelList> dayModelsForEvent(const Event& event) const;
    // The items of all filed days; an item on several days counts per day.
    std::size_t numberOfEvents() const;
    void removeEventsForDocument(const DyXMLDocument& document);

    // --- MonthModelCreation
    static std::shared_ptr<MonthModel> monthModelWithYear(unsigned year, unsigned month);
    static std::shared_ptr<MonthModel> monthModelForDate(const platform::CalendarDate& date);

private:
    unsigned m_year;
    unsigned m_month;
    std::map<QString, std::shared_ptr<DayModel>> m_dayDict;
};
