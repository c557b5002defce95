/*
 * Decides which URLs the application loads itself and turns each into the address that is really
 * fetched. registerURLHandleClass passes both functions to URL loading, so no object of the class
 * is made.
 */
#include "daybrook/app/DyiCalendarURLHandle.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/Log.h"
#include "platform/core/URLHandle.h"
#include "platform/core/URLText.h"

bool DyiCalendarURLHandle::canInitWithURL(const QUrl& url)
{
    const QString scheme = url.scheme();
    const bool can = scheme == u"http" || scheme == u"webcal" || scheme == u"ical";
    platform::log(QStringLiteral("%1: +canInitWithURL: %2")
                      .arg(can ? QStringLiteral("YES") : QStringLiteral("NO"), platform::URLText::stringWithoutUserInfo(url)));
    return can;
}

QUrl DyiCalendarURLHandle::initWithURL(const QUrl& url)
{
    // The conversion is DyDocumentLocation's; the log shows its result, not the URL passed in.
    const QUrl loaded = DyDocumentLocation::withURL(url).readURL();
    platform::log(QStringLiteral("-initWithURL: %1").arg(platform::URLText::stringWithoutUserInfo(loaded)));
    return loaded;
}

void DyiCalendarURLHandle::registerURLHandleClass()
{
    platform::URLHandle::registerURLHandleClass({kClassName, &canInitWithURL, &initWithURL});
}
