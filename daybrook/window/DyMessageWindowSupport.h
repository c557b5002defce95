#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <QUrl>
#include <memory>

// The message window that shows a calendar's load message and pages that
// offer a link to follow. The application installs its MessageWindowController;
// without one the callers do without (tests install doubles).
class DyMessageWindowSupport {
public:
    virtual ~DyMessageWindowSupport() = default;

    static std::shared_ptr<DyMessageWindowSupport> sharedMessageController() { return platform::InstalledService<DyMessageWindowSupport>::get(); }
    static void install(std::shared_ptr<DyMessageWindowSupport> service) { platform::InstalledService<DyMessageWindowSupport>::install(std::move(service)); }

    // Shows the HTML text (its links relative to baseURL) in the window titled "Message".
    virtual void showMessage(const QString& html, const QUrl& baseURL) = 0;
    // The same under the title, for a page offering the link url.
    virtual void showMessage(const QString& html, const QString& title, const QUrl& url) = 0;
};
