/*
 * Gives the project its class name, its table of keys and the setters of its single values. Each
 * of these setters calls willChange() before it writes, while the list setters named in the table
 * hand the work to a RecordList. Reading or writing by key thus runs through the same methods as
 * direct calls.
 */
#include "daybrookLogic/Project.h"

#include "daybrookLogic/Customer.h"
#include "daybrookLogic/Employee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Task.h"

namespace {
const DomainClassRegistration<Project> registration(QStringLiteral("Project"));
} // namespace

QString Project::className() const { return QStringLiteral("Project"); }

const platform::KeyTableBase& Project::keyTable() const
{
    // Built once, on the first call, and shared by all projects; the table holds no project's
    // values, only the getter and setter of each key.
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
