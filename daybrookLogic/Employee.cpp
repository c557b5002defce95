#include "daybrookLogic/Employee.h"

#include "daybrookLogic/Event.h"
#include "daybrookLogic/Expense.h"
#include "daybrookLogic/ObjectLists.h"
#include "daybrookLogic/Task.h"
#include "daybrookLogic/TravelTime.h"
#include "daybrookLogic/WorkTime.h"

namespace {
const DomainClassRegistration<Employee> registration(QStringLiteral("Employee"));
} // namespace

QString Employee::className() const { return QStringLiteral("Employee"); }

const platform::KeyTableBase& Employee::keyTable() const
{
    static const DomainKeyTable<Employee> keys = DomainKeyTable<Employee>(personKeys())
        .add(QStringLiteral("events"), &Employee::events, &Employee::setEvents)
        .add(QStringLiteral("tasks"), &Employee::tasks, &Employee::setTasks)
        .add(QStringLiteral("travelTimes"), &Employee::travelTimes, &Employee::setTravelTimes)
        .add(QStringLiteral("expenses"), &Employee::expenses, &Employee::setExpenses)
        .add(QStringLiteral("workTimes"), &Employee::workTimes, &Employee::setWorkTimes);
    return keys;
}

std::shared_ptr<Person> Employee::newInstance() const { return std::make_shared<Employee>(); }

void Employee::setEvents(const OptionalList<Event>& events)
{
    willChange();
    m_events = events;
}

void Employee::addToEvents(const std::shared_ptr<Event>& event) { ObjectLists::addToExisting(m_events, event); }
void Employee::removeFromEvents(const std::shared_ptr<Event>& event) { ObjectLists::removeFromExisting(m_events, event); }

void Employee::setTasks(const OptionalList<Task>& tasks)
{
    willChange();
    m_tasks = tasks;
}

void Employee::addToTasks(const std::shared_ptr<Task>& task) { ObjectLists::addToExisting(m_tasks, task); }
void Employee::removeFromTasks(const std::shared_ptr<Task>& task) { ObjectLists::removeFromExisting(m_tasks, task); }

void Employee::setTravelTimes(const OptionalList<TravelTime>& travelTimes)
{
    willChange();
    m_travelTimes = travelTimes;
}

void Employee::addToTravelTimes(const std::shared_ptr<TravelTime>& travelTime)
{
    ObjectLists::addToExisting(m_travelTimes, travelTime);
}

void Employee::removeFromTravelTimes(const std::shared_ptr<TravelTime>& travelTime)
{
    ObjectLists::removeFromExisting(m_travelTimes, travelTime);
}

void Employee::setExpenses(const OptionalList<Expense>& expenses)
{
    willChange();
    m_expenses = expenses;
}

void Employee::addToExpenses(const std::shared_ptr<Expense>& expense) { ObjectLists::addToExisting(m_expenses, expense); }

void Employee::removeFromExpenses(const std::shared_ptr<Expense>& expense)
{
    ObjectLists::removeFromExisting(m_expenses, expense);
}

void Employee::setWorkTimes(const OptionalList<WorkTime>& workTimes)
{
    willChange();
    m_workTimes = workTimes;
}

void Employee::addToWorkTimes(const std::shared_ptr<WorkTime>& workTime) { ObjectLists::addToExisting(m_workTimes, workTime); }

void Employee::removeFromWorkTimes(const std::shared_ptr<WorkTime>& workTime)
{
    ObjectLists::removeFromExisting(m_workTimes, workTime);
}
