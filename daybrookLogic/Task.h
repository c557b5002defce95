#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "platform/core/AttributedString.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

#include <optional>
#include <vector>

class Employee;
class Event;
class Project;

// A task of a project in the time-tracking records. Its lists exist only
// once given (by key); until then adding and removing do nothing.
class Task : public platform::Object, public platform::KeyValueCoding {
public:
    template <class T> using OptionalList = std::optional<std::vector<std::shared_ptr<T>>>;

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    QString name() const { return m_name; }
    void setName(const QString& name);
    const std::optional<platform::AttributedString>& summary() const { return m_summary; }
    void setSummary(const std::optional<platform::AttributedString>& summary);
    const std::shared_ptr<Project>& project() const { return m_project; }
    void setProject(const std::shared_ptr<Project>& project);

    const OptionalList<Employee>& employees() const { return m_employees; }
    void setEmployees(const OptionalList<Employee>& employees);
    void addToEmployees(const std::shared_ptr<Employee>& employee);
    void removeFromEmployees(const std::shared_ptr<Employee>& employee);

    const OptionalList<Event>& events() const { return m_events; }
    void setEvents(const OptionalList<Event>& events);
    void addToEvents(const std::shared_ptr<Event>& event);
    void removeFromEvents(const std::shared_ptr<Event>& event);

    const OptionalList<Task>& empTasks() const { return m_empTasks; }
    void setEmpTasks(const OptionalList<Task>& empTasks);
    void addToEmpTasks(const std::shared_ptr<Task>& task);
    void removeFromEmpTasks(const std::shared_ptr<Task>& task);

private:
    QString m_name;
    std::optional<platform::AttributedString> m_summary;
    std::shared_ptr<Project> m_project;
    OptionalList<Employee> m_employees;
    OptionalList<Event> m_events;
    OptionalList<Task> m_empTasks;
};
