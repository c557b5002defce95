#include "daybrookLogic/Task.h"

#include "daybrookLogic/Employee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/ObjectLists.h"
#include "daybrookLogic/Project.h"

namespace {
const DomainClassRegistration<Task> registration(QStringLiteral("Task"));
} // namespace

QString Task::className() const { return QStringLiteral("Task"); }

const platform::KeyTableBase& Task::keyTable() const
{
    static const DomainKeyTable<Task> keys = DomainKeyTable<Task>()
        .add(QStringLiteral("name"), &Task::name, &Task::setName)
        .add(QStringLiteral("summary"), &Task::summary, &Task::setSummary)
        .add(QStringLiteral("project"), &Task::project, &Task::setProject)
        .add(QStringLiteral("employees"), &Task::employees, &Task::setEmployees)
        .add(QStringLiteral("events"), &Task::events, &Task::setEvents)
        .add(QStringLiteral("empTasks"), &Task::empTasks, &Task::setEmpTasks);
    return keys;
}

void Task::setName(const QString& name)
{
    willChange();
    m_name = name;
}

void Task::setSummary(const std::optional<platform::AttributedString>& summary)
{
    willChange();
    m_summary = summary;
}

void Task::setProject(const std::shared_ptr<Project>& project)
{
    willChange();
    m_project = project;
}

void Task::setEmployees(const OptionalList<Employee>& employees)
{
    willChange();
    m_employees = employees;
}

void Task::addToEmployees(const std::shared_ptr<Employee>& employee) { ObjectLists::addToExisting(m_employees, employee); }
void Task::removeFromEmployees(const std::shared_ptr<Employee>& employee) { ObjectLists::removeFromExisting(m_employees, employee); }

void Task::setEvents(const OptionalList<Event>& events)
{
    willChange();
    m_events = events;
}

void Task::addToEvents(const std::shared_ptr<Event>& event) { ObjectLists::addToExisting(m_events, event); }
void Task::removeFromEvents(const std::shared_ptr<Event>& event) { ObjectLists::removeFromExisting(m_events, event); }

void Task::setEmpTasks(const OptionalList<Task>& empTasks)
{
    willChange();
    m_empTasks = empTasks;
}

void Task::addToEmpTasks(const std::shared_ptr<Task>& task) { ObjectLists::addToExisting(m_empTasks, task); }
void Task::removeFromEmpTasks(const std::shared_ptr<Task>& task) { ObjectLists::removeFromExisting(m_empTasks, task); }
