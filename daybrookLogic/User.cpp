/*
 * Ties an account's fields, apart from the password, to their keys and holds the setters. Each
 * setter calls willChange() before it assigns, the password's included.
 */
#include "daybrookLogic/User.h"

#include "daybrookLogic/Employee.h"

namespace {
const DomainClassRegistration<User> registration(QStringLiteral("User"));
} // namespace

QString User::className() const { return QStringLiteral("User"); }

const platform::KeyTableBase& User::keyTable() const
{
    // Built once, on the first call, and shared by all users.
    static const DomainKeyTable<User> keys = DomainKeyTable<User>()
        .add(QStringLiteral("accessLevel"), &User::accessLevel, &User::setAccessLevel)
        .add(QStringLiteral("username"), &User::username, &User::setUsername)
        .add(QStringLiteral("empID"), &User::empID, &User::setEmpID)
        .add(QStringLiteral("employee"), &User::employee, &User::setEmployee);
    return keys;
}

void User::setAccessLevel(qint32 accessLevel)
{
    willChange();
    m_accessLevel = accessLevel;
}

void User::setPassword(const QString& password)
{
    willChange();
    m_password = password;
}

void User::setUsername(const QString& username)
{
    willChange();
    m_username = username;
}

void User::setEmpID(std::optional<qlonglong> empID)
{
    willChange();
    // The number and the employee object are independent: setting one does not update the other.
    m_empID = empID;
}

void User::setEmployee(const std::shared_ptr<Employee>& employee)
{
    willChange();
    // A shared reference, so the account keeps its employee alive.
    m_employee = employee;
}
