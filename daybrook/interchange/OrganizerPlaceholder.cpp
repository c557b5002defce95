/*
 * Looks up a fallback organizer address afresh on each call, reading the environment only when the
 * mail settings give an empty text.
 */
#include "daybrook/interchange/OrganizerPlaceholder.h"

#include "platform/core/UserDefaults.h"

namespace OrganizerPlaceholder {

QString address(const platform::UserDefaults& defaults)
{
    const QString mail =
        defaults.persistentDomainForName(QStringLiteral("com.norwent.mail")).value(QStringLiteral("MailUserName")).toString();
    if (!mail.isEmpty())
        return mail;
    return qEnvironmentVariable("EMAIL");
}

} // namespace OrganizerPlaceholder
