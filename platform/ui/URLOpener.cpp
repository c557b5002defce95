/*
 * Sends URLs and files to an installed handler or else to the desktop, and asks the file manager
 * over D-Bus to show an item. openFile() goes through openURL(), so one handler catches both, and
 * also the folder that selectFile() opens when the bus or the file manager fails it.
 */
#include "platform/ui/URLOpener.h"

#include "platform/core/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace platform::URLOpener {

namespace {

// A static inside the function exists from its first use, so a handler can be installed during
// static initialisation too.
Handler& installed()
{
    static Handler handler;
    return handler;
}

} // namespace

bool openURL(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (const Handler& handler = installed())
        return handler(url);
    return QDesktopServices::openUrl(url);
}

bool openFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    return openURL(QUrl::fromLocalFile(path));
}

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kFileManagerInterface = QStringLiteral("org.freedesktop.FileManager1");

bool selectFile(const QString& path, const QDBusConnection& connection)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        log(QStringLiteral("can't show %1 in the file manager: nothing is there").arg(path));
        return false;
    }
    // A folder given with a trailing slash is shown itself, in its parent.
    const QString shown = QDir::cleanPath(info.absoluteFilePath());
    // For "/home/docs/" the cleaned path is "/home/docs" and the folder "/home"; with the slash
    // left on, absolutePath() would give the folder itself.
    const QString folder = QFileInfo(shown).absolutePath();
    if (!connection.isConnected()) {
        log(QStringLiteral("no session bus to show %1 in the file manager: its folder opens").arg(path));
        openFile(folder);
        return true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath, kFileManagerInterface,
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(shown).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, SessionBus::kCallTimeoutMilliseconds));
    // The answer comes after selectFile() has returned, so the lambda holds copies of the paths.
    // The watcher has no parent and must delete itself, later rather than inside its own signal.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [shown, folder](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) {
            log(QStringLiteral("the file manager did not show %1 (%2): its folder opens")
                    .arg(shown, finished->error().message()));
            openFile(folder);
        }
        finished->deleteLater();
    });
    // True means that the item exists and the request went out, not that it was shown.
    return true;
}

Handler setHandler(Handler handler)
{
    Handler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

} // namespace platform::URLOpener
