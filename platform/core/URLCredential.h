#pragma once

#include <QMetaType>
#include <QString>

namespace platform {

// A login for a server: user name and password, and how long it is to be
// kept. The password never goes into a log line or a message; description()
// names the user only.
class URLCredential {
public:
    enum Persistence { None = 0, ForSession = 1, Permanent = 2 };

    URLCredential() = default;
    URLCredential(const QString& user, const QString& password, Persistence persistence = ForSession)
        : m_user(user), m_password(password), m_persistence(persistence)
    {
    }

    const QString& user() const { return m_user; }
    const QString& password() const { return m_password; }
    bool hasPassword() const { return !m_password.isEmpty(); }
    Persistence persistence() const { return m_persistence; }
    // Empty when there is no user name.
    bool isEmpty() const { return m_user.isEmpty(); }
    QString description() const { return QStringLiteral("<credential user %1>").arg(m_user); }

    friend bool operator==(const URLCredential& a, const URLCredential& b)
    {
        return a.m_user == b.m_user && a.m_password == b.m_password && a.m_persistence == b.m_persistence;
    }

private:
    QString m_user;
    QString m_password;
    Persistence m_persistence = None;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::URLCredential)
