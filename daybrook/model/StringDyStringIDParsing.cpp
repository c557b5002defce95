/*
 * Cuts an identifier at its first colon only, so later colons stay.
 */
#include "daybrook/model/StringDyStringIDParsing.h"

namespace StringDyStringIDParsing {

QString uidPart(const QString& identifier)
{
    const qsizetype colon = identifier.indexOf(QLatin1Char(':'));
    return colon < 0 ? identifier : identifier.mid(colon + 1);
}

} // namespace StringDyStringIDParsing
