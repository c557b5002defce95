#include "platform/ui/URLOpener.h"

#include <QDesktopServices>

namespace platform::URLOpener {

namespace {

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

Handler setHandler(Handler handler)
{
    Handler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

} // namespace platform::URLOpener
