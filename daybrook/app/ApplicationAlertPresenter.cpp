/*
 * Turns an alert request from the model layer into a platform alert with a single button.
 */
#include "daybrook/app/ApplicationAlertPresenter.h"

#include "platform/ui/Alert.h"

void ApplicationAlertPresenter::showInformationalAlert(const QString& title, const QString& message, const QString& button)
{
    platform::Alert::beginSheetModalForWindow({platform::Alert::Style::Informational, title, message, {button}}, nullptr);
}
