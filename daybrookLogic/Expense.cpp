/*
 * Keeps an amount at one moment in time, so moving the start moves the end with it.
 */
#include "daybrookLogic/Expense.h"

namespace {
const DomainClassRegistration<Expense> registration(QStringLiteral("Expense"));
} // namespace

Expense::Expense() { setType(QStringLiteral("E")); }

QString Expense::className() const { return QStringLiteral("Expense"); }

const platform::KeyTableBase& Expense::keyTable() const
{
    static const DomainKeyTable<Expense> keys =
        DomainKeyTable<Expense>(eventKeys()).add(QStringLiteral("expense"), &Expense::expense, &Expense::setExpense);
    return keys;
}

void Expense::setStartTime(const platform::CalendarDate& startTime)
{
    Event::setStartTime(startTime);
    // Calls the base setter by name because this class's own setEndTime() ignores its argument and
    // would leave the old end in place.
    Event::setEndTime(startTime);
}

void Expense::setExpense(std::optional<double> expense)
{
    willChange();
    m_expense = expense;
}

std::shared_ptr<Event> Expense::copy() const
{
    // The cast relies on newInstance() making an Expense; the amount is then added here.
    auto other = std::static_pointer_cast<Expense>(Event::copy());
    other->m_expense = m_expense;
    return other;
}

std::shared_ptr<Event> Expense::newInstance() const { return std::make_shared<Expense>(); }
