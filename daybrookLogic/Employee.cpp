/*
 * Builds the key table of an employee: the person's keys plus the five record lists. The item
 * headers are included because converting a list by key uses dynamic_pointer_cast, which needs the
 * complete classes; Employee.h only declares them.
 */
#include "daybrookLogic/Employee.h"

#include "daybrookLogic/Event.h"
#include "daybrookLogic/Expense.h"
#include "daybrookLogic/Task.h"
#include "daybrookLogic/TravelTime.h"
#include "daybrookLogic/WorkTime.h"

namespace {
const DomainClassRegistration<Employee> registration(QStringLiteral("Employee"));
} // namespace

QString Employee::className() const { return QStringLiteral("Employee"); }

const platform::KeyTableBase& Employee::keyTable() const
{
    // No value given for a list key calls the setter with an empty optional, not with an empty
    // list.
    static const DomainKeyTable<Employee> keys = DomainKeyTable<Employee>(personKeys())
        .add(QStringLiteral("events"), &Employee::events, &Employee::setEvents)
        .add(QStringLiteral("tasks"), &Employee::tasks, &Employee::setTasks)
        .add(QStringLiteral("travelTimes"), &Employee::travelTimes, &Employee::setTravelTimes)
        .add(QStringLiteral("expenses"), &Employee::expenses, &Employee::setExpenses)
        .add(QStringLiteral("workTimes"), &Employee::workTimes, &Employee::setWorkTimes);
    return keys;
}

std::shared_ptr<Person> Employee::newInstance() const { return std::make_shared<Employee>(); }
