/*
 * Implements the person record: its key table, the setters, the search for tasks by project and
 * task name, and copying. The plain setters call willChange() before they write, and setHref()
 * ends in setEMail(), so the keys "href" and "eMail" share one field. copy() asks the virtual
 * newInstance() for the object and the virtual copyValuesTo() for the values, so a subclass
 * extends copying by overriding both.
 */
#include "daybrookLogic/Person.h"

#include "daybrookLogic/Enterprise.h"
#include "daybrookLogic/Project.h"
#include "daybrookLogic/Task.h"

namespace {
const DomainClassRegistration<Person> registration(QStringLiteral("Person"));
} // namespace

QString Person::className() const { return QStringLiteral("Person"); }

const platform::KeyTableBase& Person::personKeys()
{
    // Built once, on the first call. The key "name" reads through name(), so it yields the full
    // name when none is stored.
    static const DomainKeyTable<Person> keys = DomainKeyTable<Person>()
        .add(QStringLiteral("uniqueID"), &Person::uniqueID, &Person::setUniqueID)
        .add(QStringLiteral("lastName"), &Person::lastName, &Person::setLastName)
        .add(QStringLiteral("firstName"), &Person::firstName, &Person::setFirstName)
        .add(QStringLiteral("name"), &Person::name, &Person::setName)
        .add(QStringLiteral("eMail"), &Person::eMail, &Person::setEMail)
        .add(QStringLiteral("href"), &Person::href, &Person::setHref)
        .add(QStringLiteral("url"), &Person::url, &Person::setUrl)
        .add(QStringLiteral("address"), &Person::address, &Person::setAddress)
        .add(QStringLiteral("city"), &Person::city, &Person::setCity)
        .add(QStringLiteral("zip"), &Person::zip, &Person::setZip)
        .add(QStringLiteral("phone"), &Person::phone, &Person::setPhone)
        .add(QStringLiteral("enterprise"), &Person::enterprise, &Person::setEnterprise)
        .add(QStringLiteral("projects"), &Person::projects, &Person::setProjects);
    return keys;
}

const platform::KeyTableBase& Person::keyTable() const { return personKeys(); }

void Person::setUniqueID(qint32 uniqueID)
{
    willChange();
    m_uniqueID = uniqueID;
}

void Person::setLastName(const QString& lastName)
{
    willChange();
    m_lastName = lastName;
}

void Person::setFirstName(const QString& firstName)
{
    willChange();
    m_firstName = firstName;
}

// An empty stored name counts as none, so setName() with an empty text brings the full name back.
QString Person::name() const { return m_name.isEmpty() ? fullName() : m_name; }

void Person::setName(const QString& name)
{
    willChange();
    m_name = name;
}

void Person::setEMail(const QString& eMail)
{
    willChange();
    m_eMail = eMail;
}

void Person::setUrl(const QString& url)
{
    willChange();
    m_url = url;
}

void Person::setAddress(const QString& address)
{
    willChange();
    m_address = address;
}

void Person::setCity(const QString& city)
{
    willChange();
    m_city = city;
}

void Person::setZip(const QString& zip)
{
    willChange();
    m_zip = zip;
}

void Person::setPhone(const QString& phone)
{
    willChange();
    m_phone = phone;
}

void Person::setEnterprise(const std::shared_ptr<Enterprise>& enterprise)
{
    willChange();
    m_enterprise = enterprise;
}

void Person::setProjects(const std::optional<ProjectList>& projects)
{
    // Storing an empty list as nothing means that addToProjects() does nothing until a filled list
    // is set.
    m_projects.set(*this, projects && !projects->empty() ? projects : std::nullopt);
}

std::optional<std::vector<std::shared_ptr<Task>>> Person::tasksForProject(const QString& projectName) const
{
    if (!projects())
        return std::nullopt;
    // The search stops at the first project with exactly this name, even when that one has no task
    // list.
    for (const auto& project : *projects())
        if (project && project->name() == projectName)
            return project->tasks();
    return std::nullopt;
}

std::shared_ptr<Task> Person::taskMatching(const QString& taskName, const QString& projectName) const
{
    const auto tasks = tasksForProject(projectName);
    if (!tasks)
        return nullptr;
    // A task that is missing here is not looked for in a later project of the same name.
    for (const auto& task : *tasks)
        if (task && task->name() == taskName)
            return task;
    return nullptr;
}

QString Person::fullName() const
{
    // Both names go in with one arg() call, so a "%2" inside the first name stays as text. With
    // both missing the result is a single space.
    return QStringLiteral("%1 %2").arg(m_firstName, m_lastName);
}

std::shared_ptr<Person> Person::newInstance() const { return std::make_shared<Person>(); }

void Person::copyValuesTo(Person& other) const
{
    other.m_uniqueID = m_uniqueID;
    other.m_lastName = m_lastName;
    other.m_firstName = m_firstName;
    // The answer of name() is stored, not m_name: a copy made from first name "A" and last name
    // "B" without a stored name holds "A B" and keeps it when its first name changes later.
    other.m_name = name();
    other.m_eMail = m_eMail;
    other.m_url = m_url;
    other.m_address = m_address;
    other.m_city = m_city;
    other.m_zip = m_zip;
    other.m_phone = m_phone;
    other.m_enterprise = m_enterprise;
    other.m_projects = m_projects; // the same projects, not copies
}

std::shared_ptr<Person> Person::copy() const
{
    auto other = newInstance();
    copyValuesTo(*other);
    return other;
}

// ================= HumanReadableRepresentation

QVariantMap Person::propertyListRepresentation() const
{
    QVariantMap representation{{QStringLiteral("Class"), className()}};
    // A null name is left out; an empty one that is not null is written as an empty text.
    if (!m_firstName.isNull())
        representation.insert(FirstNameKey, m_firstName);
    if (!m_lastName.isNull())
        representation.insert(LastNameKey, m_lastName);
    return representation;
}
