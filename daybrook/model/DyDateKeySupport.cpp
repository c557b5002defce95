/*
 * Zero-padded fields make the keys of four-digit years sort chronologically as text.
 */
#include "daybrook/model/DyDateKeySupport.h"

namespace DyDateKeySupport {

QString dictionaryKey(const platform::CalendarDate& date)
{
    return date.descriptionWithCalendarFormat(QStringLiteral("%Y/%m/%d"));
}

} // namespace DyDateKeySupport
