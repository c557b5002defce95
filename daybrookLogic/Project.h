/*
 * Declares a project as a record of plain text fields, a manager, a customer and three lists that
 * may be absent. Single values have out-of-line setters, while each list has the same four inline
 * calls, which pass on to its RecordList. The calls that change a list also pass the project
 * itself as the first argument.
 */
#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "daybrookLogic/ToManyList.h"
#include "platform/core/AttributedString.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

#include <optional>
#include <vector>

// Declarations are enough here because the header only handles pointers to these classes; code
// that uses their members includes their headers.
class Customer;
class Employee;
class Event;
class Task;

// A project of the time-tracking records. Its lists (RecordList) exist only
// once given (by key); until then adding and removing do nothing. A task
// refers back to its project weakly, so a project and its tasks linked both
// ways go together once nothing else holds them.
class Project : public platform::Object, public platform::KeyValueCoding {
public:
    // Nothing and an empty list are two different values of this type; test for nothing before
    // going through the list.
    template <class T> using OptionalList = std::optional<std::vector<std::shared_ptr<T>>>;

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    const std::optional<platform::AttributedString>& summary() const { return m_summary; }
    void setSummary(const std::optional<platform::AttributedString>& summary);
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString url() const { return m_url; }
    void setUrl(const QString& url);
    QString eMail() const { return m_eMail; }
    void setEMail(const QString& eMail);
    const std::shared_ptr<Employee>& manager() const { return m_manager; }
    void setManager(const std::shared_ptr<Employee>& manager);
    const std::shared_ptr<Customer>& customer() const { return m_customer; }
    void setCustomer(const std::shared_ptr<Customer>& customer);

    const OptionalList<Employee>& employees() const { return m_employees.get(); }
    // The list is passed on unchanged, unlike in Person::setProjects(), which turns an empty one
    // into nothing first.
    void setEmployees(const OptionalList<Employee>& employees) { m_employees.set(*this, employees); }
    void addToEmployees(const std::shared_ptr<Employee>& employee) { m_employees.add(*this, employee); }
    void removeFromEmployees(const std::shared_ptr<Employee>& employee) { m_employees.remove(*this, employee); }

    const OptionalList<Task>& tasks() const { return m_tasks.get(); }
    void setTasks(const OptionalList<Task>& tasks) { m_tasks.set(*this, tasks); }
    void addToTasks(const std::shared_ptr<Task>& task) { m_tasks.add(*this, task); }
    void removeFromTasks(const std::shared_ptr<Task>& task) { m_tasks.remove(*this, task); }

    const OptionalList<Event>& events() const { return m_events.get(); }
    void setEvents(const OptionalList<Event>& events) { m_events.set(*this, events); }
    void addToEvents(const std::shared_ptr<Event>& event) { m_events.add(*this, event); }
    void removeFromEvents(const std::shared_ptr<Event>& event) { m_events.remove(*this, event); }

private:
    // Nothing stands for no summary, which differs from a summary that is there but empty.
    std::optional<platform::AttributedString> m_summary;
    QString m_name;
    QString m_url;
    QString m_eMail;
    // Shared ownership: manager and customer stay alive at least as long as the project refers to
    // them.
    std::shared_ptr<Employee> m_manager;
    std::shared_ptr<Customer> m_customer;
    RecordList<Employee> m_employees;
    RecordList<Task> m_tasks;
    RecordList<Event> m_events;
};
