/*
 * Holds one calendar date that can be read and written directly or by the key "date". A
 * default-made rule starts with a default CalendarDate, and storing no value by key puts that same
 * state back. Copies are separate objects.
 */
#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

// A day on which a repeated item does not occur.
class DayRule : public platform::Object, public platform::KeyValueCoding {
public:
    DayRule() = default;
    explicit DayRule(const platform::CalendarDate& date) : m_date(date) {}
    static std::shared_ptr<DayRule> dayRuleWithDate(const platform::CalendarDate& date);

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    const platform::CalendarDate& date() const { return m_date; }
    void setDate(const platform::CalendarDate& date);

    std::shared_ptr<DayRule> copy() const;

private:
    platform::CalendarDate m_date;
};
