#include "daybrookLogic/Project.h"

#include "daybrookLogic/Customer.h"
#include "daybrookLogic/Employee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/ObjectLists.h"
#include "daybrookLogic/Task.h"

namespace {
const DomainClassRegistration<Project> registration(QStringLiteral("Project"));
} // namespace

QString Project::className() const { return QStringLiteral("Project"); }

const platform::KeyTableBase& Project::keyTable() const
{
    static const DomainKeyTable<Project> keys = DomainKeyTable<Project>()
        .add(QStringLiteral("summary"), &Project::summary, &Project::setSummary)
        .add(QStringLiteral("name"), &Project::name, &Project::setName)
        .add(QStringLiteral("url"), &Project::url, &Project::setUrl)
        .add(QStringLiteral("eMail"), &Project::eMail, &Project::setEMail)
        .add(QStringLiteral("manager"), &Project::manager, &Project::setManager)
        .add(QStringLiteral("customer"), &Project::customer, &Project::setCustomer)
        .add(QStringLiteral("employees"), &Project::employees, &Project::setEmployees)
        .add(QStringLiteral("tasks"), &Project::tasks, &Project::setTasks)
        .add(QStringLiteral("events"), &Project::events, &Project::setEvents);
    return keys;
}

void Project::setSummary(const std::optional<platform::AttributedString>& summary)
{
    willChange();
    m_summary = summary;
}

void Project::setName(const QString& name)
{
    willChange();
    m_name = name;
}

void Project::setUrl(const QString& url)
{
    willChange();
    m_url = url;
}

void Project::setEMail(const QString& eMail)
{
    willChange();
    m_eMail = eMail;
}

void Project::setManager(const std::shared_ptr<Employee>& manager)
{
    willChange();
    m_manager = manager;
}

void Project::setCustomer(const std::shared_ptr<Customer>& customer)
{
    willChange();
    m_customer = customer;
}

void Project::setEmployees(const OptionalList<Employee>& employees)
{
    willChange();
    m_employees = employees;
}

void Project::addToEmployees(const std::shared_ptr<Employee>& employee) { ObjectLists::addToExisting(m_employees, employee); }

void Project::removeFromEmployees(const std::shared_ptr<Employee>& employee)
{
    ObjectLists::removeFromExisting(m_employees, employee);
}

void Project::setTasks(const OptionalList<Task>& tasks)
{
    willChange();
    m_tasks = tasks;
}

void Project::addToTasks(const std::shared_ptr<Task>& task) { ObjectLists::addToExisting(m_tasks, task); }
void Project::removeFromTasks(const std::shared_ptr<Task>& task) { ObjectLists::removeFromExisting(m_tasks, task); }

void Project::setEvents(const OptionalList<Event>& events)
{
    willChange();
    m_events = events;
}

void Project::addToEvents(const std::shared_ptr<Event>& event) { ObjectLists::addToExisting(m_events, event); }
void Project::removeFromEvents(const std::shared_ptr<Event>& event) { ObjectLists::removeFromExisting(m_events, event); }
