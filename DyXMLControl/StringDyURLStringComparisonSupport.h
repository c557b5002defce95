#pragma once

#include <QString>

namespace StringDyURLStringComparisonSupport {

// Two location texts name the same calendar document: equal texts without
// more ado; otherwise each is made a URL (a URL with a scheme other than
// "file" as it is; a file URL, or a text that is no URL, as the file URL of
// its path with symbolic links resolved) and the URLs are compared by the
// application's URL equality.
bool isEqualToURLString(const QString& text, const QString& other);

} // namespace StringDyURLStringComparisonSupport
