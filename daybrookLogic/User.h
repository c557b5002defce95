#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

#include <optional>

class Employee;

// A user account of the time-tracking records. The password is the
// account's credential: it is not a key, so it never reaches a document, a
// value dictionary or a log line through key-value access.
class User : public platform::Object, public platform::KeyValueCoding {
public:
    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    qint32 accessLevel() const { return m_accessLevel; }
    void setAccessLevel(qint32 accessLevel);
    QString password() const { return m_password; }
    void setPassword(const QString& password);
    QString username() const { return m_username; }
    void setUsername(const QString& username);
    std::optional<qlonglong> empID() const { return m_empID; }
    void setEmpID(std::optional<qlonglong> empID);
    const std::shared_ptr<Employee>& employee() const { return m_employee; }
    void setEmployee(const std::shared_ptr<Employee>& employee);

private:
    qint32 m_accessLevel = 0;
    QString m_password;
    QString m_username;
    std::optional<qlonglong> m_empID;
    std::shared_ptr<Employee> m_employee;
};
