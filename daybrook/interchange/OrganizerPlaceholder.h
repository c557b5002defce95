#pragma once

#include <QString>

namespace platform {
class UserDefaults;
}

// The organizer address the application registers until the user sets one
// of their own: the mail settings' user address ("MailUserName" of
// "com.norwent.mail"), else $EMAIL; null when neither has one.
namespace OrganizerPlaceholder {

QString address(const platform::UserDefaults& defaults);

} // namespace OrganizerPlaceholder
