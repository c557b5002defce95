#pragma once

#include "daybrook/model/DyAlertPresenter.h"

// The lower layers' informational alerts (a calendar that failed to load) as
// the platform's alerts, attached to no window, shown without waiting.
class ApplicationAlertPresenter : public DyAlertPresenter {
public:
    void showInformationalAlert(const QString& title, const QString& message, const QString& button) override;
};
