#pragma once

#include <QString>

namespace platform {

// The user running the program.
namespace UserAccount {

// The login name.
QString userName();
// The user's full name: the first field of the passwd comment, else the
// login name.
QString fullUserName();

} // namespace UserAccount
} // namespace platform
