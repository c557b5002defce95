#pragma once

#include "platform/core/Assertion.h"

// How the application reports a failed programming assertion: on the main
// thread an alert attached to no window (title "Error", button "Ok", the
// assertion's description as its text) is shown without waiting, and the
// exception ("NSInternalInconsistencyException", reason "Assertion failure
// in method … of file … line:…" and the description) follows at once; other
// threads only log the reason.
class ApplicationExceptionHandler {
public:
    // Makes this the process's assertion handler.
    static void install();

    static void handleFailure(const platform::AssertionFailure& failure);
    // The end of the alert: nothing more to do.
    static void acceptException(int returnCode);
};
