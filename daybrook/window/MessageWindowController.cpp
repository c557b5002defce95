/*
 * Shows HTML in a single window that is built on first use and then reused, with each message
 * replacing the one before. Callers hand over HTML directly or give an address: web addresses go
 * to the browser, while local files are read and shown here. Access goes through window(), which
 * creates the window and its text view together, so code that runs after it can use both members
 * directly.
 */
#include "daybrook/window/MessageWindowController.h"

#include "platform/core/Log.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/ui/HTMLTextView.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"

#include <QFile>

using platform::Rect;

std::shared_ptr<MessageWindowController> MessageWindowController::sharedMessageController()
{
    static std::shared_ptr<MessageWindowController> shared;
    if (!shared) {
        shared = std::make_shared<MessageWindowController>();
        // Its window goes while the application object still lives.
        platform::SharedInstances::releaseAtEnd([] { shared.reset(); });
    }
    return shared;
}

MessageWindowController::MessageWindowController() = default;

MessageWindowController::~MessageWindowController()
{
    // The window is created lazily, so there may be none to take off the screen.
    if (m_window)
        m_window->orderOut();
}

platform::Window* MessageWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window.get();
}

// The comma operator runs window() first, which creates the view if needed; only then is the
// pointer read.
platform::HTMLTextView* MessageWindowController::messageView() { return (window(), m_messageView.get()); }

void MessageWindowController::loadWindow()
{
    m_window = std::make_shared<platform::Window>(Rect(0, 0, 520, 420),
                                                  platform::TitledWindowMask | platform::ClosableWindowMask
                                                      | platform::MiniaturizableWindowMask | platform::ResizableWindowMask);
    m_window->setTitle(platform::StringsTable::localizedString(QStringLiteral("Message")));
    m_messageView = std::make_shared<platform::HTMLTextView>(Rect(0, 0, 520, 420));
    m_messageView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    m_window->contentView()->addSubview(m_messageView);
    m_window->center();
}

void MessageWindowController::showWindowWithTitle(const QString& title)
{
    // Calling window() here loads the window, which lets the next line, and showMessage after this
    // method, use the members without a check.
    window()->setTitle(title.isEmpty() ? platform::StringsTable::localizedString(QStringLiteral("Message")) : title);
    m_window->makeKeyAndOrderFront();
}

void MessageWindowController::showMessage(const QString& html, const QString& title, const QUrl& url)
{
    showWindowWithTitle(title);
    m_messageView->setHTML(html, url);
}

bool MessageWindowController::showRequestForURL(const QUrl& url, const QString& title)
{
    const QString scheme = url.scheme().toLower();
    // Pages from the web are the browser's to show, with its protections.
    if (scheme == u"http" || scheme == u"https")
        return platform::URLOpener::openURL(url);
    if (!url.isLocalFile()) {
        // User name and password are stripped from the address before it is logged.
        platform::log(QStringLiteral("the message window shows no %1").arg(platform::URLText::stringWithoutUserInfo(url)));
        return false;
    }
    QFile file(url.toLocalFile());
    // The size is checked before anything is read, so an oversized file is refused, not cut short.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumPageBytes) {
        platform::log(QStringLiteral("the message window can't show %1: %2")
                          .arg(url.toLocalFile(), file.size() > kMaximumPageBytes ? QStringLiteral("too large") : file.errorString()));
        return false;
    }
    // The read is limited as well, in case the file has grown since the check. The bytes are taken
    // as UTF-8.
    showMessage(QString::fromUtf8(file.read(kMaximumPageBytes)), title, url);
    return true;
}
