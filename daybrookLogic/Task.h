#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "daybrookLogic/ToManyList.h"
#include "platform/core/AttributedString.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

#include <optional>
#include <vector>

class Employee;
class Event;
class Project;

// A task of a project in the time-tracking records. Its lists (RecordList)
// exist only once given (by key); until then adding and removing do nothing.
class Task : public platform::Object, public platform::KeyValueCoding {
public:
    template <class T> using OptionalList = std::optional<std::vector<std::shared_ptr<T>>>;

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    QString name() const { return m_name; }
    void setName(const QString& name);
    const std::optional<platform::AttributedString>& summary() const { return m_summary; }
    void setSummary(const std::optional<platform::AttributedString>& summary);
    // A back reference to the project whose list holds the task: weak, so the
    // two never keep each other alive; nothing once the project is gone.
    std::shared_ptr<Project> project() const { return m_project.lock(); }
    void setProject(const std::shared_ptr<Project>& project);

    const OptionalList<Employee>& employees() const { return m_employees.get(); }
    void setEmployees(const OptionalList<Employee>& employees) { m_employees.set(*this, employees); }
    void addToEmployees(const std::shared_ptr<Employee>& employee) { m_employees.add(*this, employee); }
    void removeFromEmployees(const std::shared_ptr<Employee>& employee) { m_employees.remove(*this, employee); }

    const OptionalList<Event>& events() const { return m_events.get(); }
    void setEvents(const OptionalList<Event>& events) { m_events.set(*this, events); }
    void addToEvents(const std::shared_ptr<Event>& event) { m_events.add(*this, event); }
    void removeFromEvents(const std::shared_ptr<Event>& event) { m_events.remove(*this, event); }

    const OptionalList<Task>& empTasks() const { return m_empTasks.get(); }
    void setEmpTasks(const OptionalList<Task>& empTasks) { m_empTasks.set(*this, empTasks); }
    void addToEmpTasks(const std::shared_ptr<Task>& task) { m_empTasks.add(*this, task); }
    void removeFromEmpTasks(const std::shared_ptr<Task>& task) { m_empTasks.remove(*this, task); }

private:
    QString m_name;
    std::optional<platform::AttributedString> m_summary;
    std::weak_ptr<Project> m_project;
    RecordList<Employee> m_employees;
    RecordList<Event> m_events;
    RecordList<Task> m_empTasks;
};
