#include "DyXMLParser/URLDyXMLURLExtensions.h"

#include "DyXMLParser/StringDyXMLURLStringExtensions.h"

namespace URLDyXMLURLExtensions {

QUrl workaroundFileURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return url;
    const QString text = url.toString(QUrl::FullyEncoded);
    const QString repaired = StringDyXMLURLStringExtensions::workaroundFileURLPath(text);
    QUrl result = url;
    if (repaired != text)
        if (const QUrl parsed(repaired, QUrl::StrictMode); parsed.isValid())
            result = parsed;
    // Qt reads a "localhost" host as a network share; here it names this machine.
    if (result.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        result.setHost(QString());
    return result;
}

} // namespace URLDyXMLURLExtensions
