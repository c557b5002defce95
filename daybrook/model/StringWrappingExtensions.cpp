/*
 * Cuts at the first space, so a leading space alone is dropped: " a b" gives "a b".
 */
#include "daybrook/model/StringWrappingExtensions.h"

namespace StringWrappingExtensions {

QString trimFirstWord(const QString& text)
{
    const qsizetype space = text.indexOf(u' ');
    return space < 0 ? text : text.mid(space + 1);
}

} // namespace StringWrappingExtensions
