/*
 * Reduces each URL to its document path, the one text that both equality and hash use, so equal
 * URLs hash alike.
 */
#include "DyXMLControl/URLDyURLComparisonSupport.h"

#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/URLDyFileURLExtension.h"

#include <QHash>

namespace URLDyURLComparisonSupport {

QString documentPath(const QUrl& url)
{
    return DyXMLDocumentManager::documentPathForPath(URLDyFileURLExtension::absoluteString(url));
}

bool isEqual(const QUrl& url, const QUrl& other)
{
    // An invalid or empty URL does not even equal itself.
    if (!url.isValid() || url.isEmpty() || !other.isValid() || other.isEmpty())
        return false;
    return documentPath(url) == documentPath(other);
}

size_t hash(const QUrl& url, size_t seed) { return qHash(documentPath(url), seed); }

} // namespace URLDyURLComparisonSupport
