#pragma once

#include "daybrook/window/DyMessageWindowSupport.h"

#include "platform/ui/Responder.h"

#include <QString>
#include <QUrl>
#include <memory>

namespace platform {
class HTMLTextView;
class Window;
} // namespace platform

// The one window of the application that shows a piece of HTML: the
// messages that come with loaded calendar data and the link pages of the
// calendar windows. Each request replaces what it showed and brings it to
// the front; closing it keeps the controller, and the next request shows
// it again. It loads nothing remote: a web address goes to the user's
// browser, a local page is read from its file, and a followed link opens
// through URLOpener for http, https and mailto only (the view refuses
// others). Main thread only.
class MessageWindowController : public platform::Responder, public DyMessageWindowSupport {
public:
    // The largest local page shown; a longer file is refused with a log line.
    static constexpr qint64 kMaximumPageBytes = 4 * 1024 * 1024;

    static std::shared_ptr<MessageWindowController> sharedMessageController();

    MessageWindowController();
    ~MessageWindowController() override;
    QString className() const override { return QStringLiteral("MessageWindowController"); }

    // A web address (http, https) opens in the browser; a local file's page
    // is shown under the title, its relative references against the file.
    // False, with a log line, for anything else or an unreadable file.
    bool showRequestForURL(const QUrl& url, const QString& title);
    bool showRequestForURL(const QUrl& url) { return showRequestForURL(url, QString()); }
    // Shows the HTML text under the title ("Message" for none or an empty
    // one), relative references resolved against the URL (none allowed).
    void showMessage(const QString& html, const QString& title, const QUrl& url) override;
    void showMessage(const QString& html, const QUrl& url) override { showMessage(html, QString(), url); }

    // Made on first use.
    platform::Window* window();
    platform::HTMLTextView* messageView();

private:
    void loadWindow();
    void showWindowWithTitle(const QString& title);

    std::shared_ptr<platform::Window> m_window;
    std::shared_ptr<platform::HTMLTextView> m_messageView;
};
