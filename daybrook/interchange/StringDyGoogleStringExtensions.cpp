/*
 * Builds a map search link from a location text, a configurable base address and the localised
 * language.
 */
#include "daybrook/interchange/StringDyGoogleStringExtensions.h"

#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"

namespace StringDyGoogleStringExtensions {

namespace {

QString queryValue(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QUrl googleMapActionURL(const QString& text)
{
    if (text.isEmpty())
        return QUrl();
    QString base = platform::UserDefaults::standard().stringForKey(QStringLiteral("GoogleMapURL"));
    if (base.isEmpty())
        base = kDefaultMapURL;
    const QString language = platform::StringsTable::localizedString(QStringLiteral("Language"));
    // One arg call fills all three places together: an escaped comma, "%2C", would be taken for
    // place 2 by a later chained call.
    const QUrl url(QStringLiteral("%1?f=q&ie=UTF8&hl=%2&q=%3").arg(base, queryValue(language), queryValue(text)),
                   QUrl::StrictMode);
    // A base without a scheme can still parse as a valid relative URL, hence the second test.
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

} // namespace StringDyGoogleStringExtensions
