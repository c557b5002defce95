#pragma once

#include <QString>

namespace platform {

// Whether the application is the active one (one of its windows has the
// desktop's focus), following Qt's application state. When it changes, the
// windows that hide on deactivation are hidden (or shown again), then the
// default notification centre hears DidResignActiveNotification or
// DidBecomeActiveNotification (no object).
class ApplicationActivation {
public:
    static inline const QString DidBecomeActiveNotification = QStringLiteral("NSApplicationDidBecomeActiveNotification");
    static inline const QString DidResignActiveNotification = QStringLiteral("NSApplicationDidResignActiveNotification");

    static bool isActive();
    // Starts following Qt's application state (once; windows call it when made).
    static void follow();
    // The application became active or inactive: what Qt's state change
    // reports (tests report it themselves). Nothing happens when the state
    // does not change.
    static void setActive(bool active);
};

} // namespace platform
