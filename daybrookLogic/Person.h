#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "daybrookLogic/ToManyList.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class Enterprise;
class Project;
class Task;

// The keys of a person's plain representation.
inline const QString FirstNameKey = QStringLiteral("FirstName");
inline const QString LastNameKey = QStringLiteral("LastName");

// A person: the base of attendees, the organiser of an item and an
// appointment's person. The e-mail text is also the key "href", the link a
// calendar file holds for a person (usually a "mailto" link).
class Person : public platform::Object, public platform::KeyValueCoding {
public:
    using ProjectList = std::vector<std::shared_ptr<Project>>;

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;
    static const platform::KeyTableBase& personKeys();

    qint32 uniqueID() const { return m_uniqueID; }
    void setUniqueID(qint32 uniqueID);
    QString lastName() const { return m_lastName; }
    void setLastName(const QString& lastName);
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString& firstName);
    // The stored name when it is not empty, else fullName().
    QString name() const;
    void setName(const QString& name);
    QString eMail() const { return m_eMail; }
    void setEMail(const QString& eMail);
    // The e-mail text under the name of the file's link attribute.
    QString href() const { return m_eMail; }
    void setHref(const QString& href) { setEMail(href); }
    // A web address.
    QString url() const { return m_url; }
    void setUrl(const QString& url);
    QString address() const { return m_address; }
    void setAddress(const QString& address);
    QString city() const { return m_city; }
    void setCity(const QString& city);
    QString zip() const { return m_zip; }
    void setZip(const QString& zip);
    QString phone() const { return m_phone; }
    void setPhone(const QString& phone);
    const std::shared_ptr<Enterprise>& enterprise() const { return m_enterprise; }
    void setEnterprise(const std::shared_ptr<Enterprise>& enterprise);

    // Nothing, or the list as given (RecordList); an empty list is stored as nothing.
    const std::optional<ProjectList>& projects() const { return m_projects.get(); }
    void setProjects(const std::optional<ProjectList>& projects);
    // Change the existing list; nothing happens while there is none.
    void addToProjects(const std::shared_ptr<Project>& project) { m_projects.add(*this, project); }
    void removeFromProjects(const std::shared_ptr<Project>& project) { m_projects.remove(*this, project); }
    // The tasks of the first project of that name; nothing without one.
    std::optional<std::vector<std::shared_ptr<Task>>> tasksForProject(const QString& projectName) const;
    // The first of those tasks with the task name; nullptr without one.
    std::shared_ptr<Task> taskMatching(const QString& taskName, const QString& projectName) const;

    // "%1 %2" of the first and the last name, each empty when missing.
    QString fullName() const;

    // A new person of the same class with every field copied (the name as
    // name() answers it).
    virtual std::shared_ptr<Person> copy() const;

    // --- HumanReadableRepresentation
    // "Class" = the class name, and "FirstName" and "LastName" when present.
    QVariantMap propertyListRepresentation() const;

protected:
    // A new person of this class, and the copy of this one's values into it.
    virtual std::shared_ptr<Person> newInstance() const;
    virtual void copyValuesTo(Person& other) const;

private:
    qint32 m_uniqueID = 0;
    QString m_lastName;
    QString m_firstName;
    QString m_name;
    QString m_eMail;
    QString m_url;
    QString m_address;
    QString m_city;
    QString m_zip;
    QString m_phone;
    std::shared_ptr<Enterprise> m_enterprise;
    RecordList<Project> m_projects;
};
