/*
 * Looks up the passwd entry of the effective user id, falling back from full name to login name
 * and, without an entry, to the USER environment variable.
 */
#include "platform/core/UserAccount.h"

#include <pwd.h>
#include <unistd.h>

namespace platform::UserAccount {

QString userName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QString fullUserName()
{
    if (const passwd* entry = ::getpwuid(::geteuid())) {
        const QString full = QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (!full.isEmpty())
            return full;
    }
    return userName();
}

} // namespace platform::UserAccount
