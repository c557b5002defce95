#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starting other programs of the user's session.
namespace Workspace {

// Starts the program at the absolute path with the argument vector, never
// through a shell, and does not wait for it: it runs on after this process
// ends. False and the reason in *error when it could not be started.
bool launchApplication(const QString& program, const QStringList& arguments, QString* error = nullptr);

} // namespace Workspace
} // namespace platform
