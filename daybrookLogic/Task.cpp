/*
 * Ties a task's fields to their keys and holds its plain setters. Each setter defined here calls
 * willChange() before it assigns, so that call still finds the old value.
 */
#include "daybrookLogic/Task.h"

#include "daybrookLogic/Employee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Project.h"

namespace {
const DomainClassRegistration<Task> registration(QStringLiteral("Task"));
} // namespace

QString Task::className() const { return QStringLiteral("Task"); }

const platform::KeyTableBase& Task::keyTable() const
{
    // Built once, on the first call, and shared by all tasks. Each entry pairs a key with the
    // getter and setter that serve it.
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
    // Only a weak reference is stored, so someone else must own the project; null clears it.
    m_project = project;
}
