#pragma once

#include <QString>

namespace StringDyStringIDParsing {

// The part of an identifier that names a remote document's place: the text
// after the first ":" ("a:b:c" → "b:c", "a:" → ""), or the whole text when it
// has none.
QString uidPart(const QString& identifier);

} // namespace StringDyStringIDParsing
