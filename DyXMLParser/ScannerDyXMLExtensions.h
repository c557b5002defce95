#pragma once

#include "platform/core/Scanner.h"

#include <QString>
#include <QStringView>

namespace ScannerDyXMLExtensions {

// Reads one attribute or declaration value at the scanner's position: a value
// in double or single quotes (blanks right after the opening quote are not
// part of it; without a closing quote it runs to the end of the text), or an
// unquoted value up to the next blank or tab. Fails, storing nothing, when the
// text ends before a value begins. The view points into the scanned text.
bool scanEscapedString(platform::Scanner& scanner, QStringView* value);
bool scanEscapedString(platform::Scanner& scanner, QString* value);

} // namespace ScannerDyXMLExtensions
