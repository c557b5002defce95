/*
 * Answers the version as an int and as a QVariant, and opens the shared InfoPanelController's
 * window.
 */
#include "daybrook/app/ApplicationExtensions.h"

#include "daybrook/app/InfoPanelController.h"

namespace ApplicationExtensions {

int appVersion() { return kAppVersion; }

QVariant appVersionNumber() { return QVariant(qlonglong(kAppVersion)); }

void orderFrontStandardAboutPanel() { InfoPanelController::sharedController().showWindow(); }

} // namespace ApplicationExtensions
