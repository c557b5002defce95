#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <memory>

// Shows an informational alert attached to no window, for the parts of the
// model that tell the user about a failure (the calendar loader). The
// application installs the real presenter; without one, callers log the
// message instead.
class DyAlertPresenter {
public:
    virtual ~DyAlertPresenter() = default;

    static std::shared_ptr<DyAlertPresenter> sharedPresenter() { return platform::InstalledService<DyAlertPresenter>::get(); }
    static void setSharedPresenter(std::shared_ptr<DyAlertPresenter> presenter)
    {
        platform::InstalledService<DyAlertPresenter>::install(std::move(presenter));
    }

    // Closing the alert calls nothing back.
    virtual void showInformationalAlert(const QString& title, const QString& message, const QString& button) = 0;
};
