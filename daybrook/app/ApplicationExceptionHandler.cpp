/*
 * Gives a failed assertion a visible report or a log line. Once install has run, the platform
 * calls handleFailure, which picks between the two by thread and by whether a GUI application
 * exists; acceptException ends the alert's path and changes nothing.
 */
#include "daybrook/app/ApplicationExceptionHandler.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Alert.h"

#include <QApplication>

void ApplicationExceptionHandler::install() { platform::setAssertionHandler(&ApplicationExceptionHandler::handleFailure); }

void ApplicationExceptionHandler::handleFailure(const platform::AssertionFailure& failure)
{
    // A plain QCoreApplication, or none yet, fails the cast, so a failure early in startup is
    // logged too.
    if (!platform::isMainThread() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        platform::log(failure.message());
        return;
    }
    using platform::StringsTable::localizedString;
    platform::Alert::Content content;
    content.style = platform::Alert::Style::Critical;
    content.messageText = localizedString(QStringLiteral("Error"));
    content.informativeText = failure.description;
    content.buttons = {localizedString(QStringLiteral("Ok"))};
    platform::Alert::beginSheetModalForWindow(content, nullptr, &ApplicationExceptionHandler::acceptException);
}

void ApplicationExceptionHandler::acceptException(int) {}
