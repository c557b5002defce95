#pragma once

#include <QString>

namespace platform {

// Posted in the default centre with the window as object, after its
// delegate was told: the window became or stopped being the key window.
// Others (a calendar window hearing that the inspector resigned) follow any
// window's key changes through them.
inline const QString WindowDidBecomeKeyNotification = QStringLiteral("NSWindowDidBecomeKeyNotification");
inline const QString WindowDidResignKeyNotification = QStringLiteral("NSWindowDidResignKeyNotification");

} // namespace platform
