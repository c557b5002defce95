#pragma once

#include <QUrl>

namespace URLDyXMLURLExtensions {

// A file URL repaired as its text is by workaroundFileURLPath, in the normal
// form of file URLs here: no "localhost" host, so the URL's path is the local
// path. Any other URL comes back unchanged.
QUrl workaroundFileURL(const QUrl& url);

} // namespace URLDyXMLURLExtensions
