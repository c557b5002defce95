#pragma once

#include "daybrookLogic/Event.h"

// A time-tracking item for an amount spent (type letter "E"). It has a
// moment, not a span: its start and end are always the same.
class Expense : public Event {
public:
    Expense();

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    static double defaultDuration() { return 0; }

    // Sets the start and the end.
    void setStartTime(const platform::CalendarDate& startTime) override;
    // Does nothing: the end follows the start.
    void setEndTime(const platform::CalendarDate&) override {}

    // The amount.
    const std::optional<double>& expense() const { return m_expense; }
    void setExpense(std::optional<double> expense);

    std::shared_ptr<Event> copy() const override;

protected:
    std::shared_ptr<Event> newInstance() const override;

private:
    std::optional<double> m_expense;
};
