#pragma once

#include "platform/core/CalendarDate.h"

#include <QString>
#include <QVariant>

namespace platform {
class UserDefaults;
}

// Unique identifiers of items, calendars and calendar-tree nodes, available
// to every class. An identifier is made from a globally unique text and the
// counter kept in the setting "SequentialIdentifier", which every call
// increases by one.
namespace ObjectDyUniqueKeySupport {

inline const QString SequentialIdentifierKey = QStringLiteral("SequentialIdentifier");

// A new unique identifier; the arguments of the longer forms are not used.
QString uidString();
QString uidStringWithUserInfo(const QVariant& userInfo);
QString uidStringForDate(const platform::CalendarDate& date, const QVariant& userInfo);

// The identifier made from the unique text, with the counter in the defaults
// (read, then stored one higher at once):
//  - split at "_", or at "-" when that gives 4 parts or fewer;
//  - 6 parts or more: the first five joined by "-";
//  - else "78" and the counter ("%02X%04X" of 120 and the counter), then
//    "-%04X" of each part's non-zero integer value in order (a negative
//    value as its 32-bit two's complement); the unique text itself when
//    every value is 0.
QString uidStringWithUniqueText(const QString& uniqueText, platform::UserDefaults& defaults);

// A text unique across machines, processes and time: a random UUID in upper
// case followed by the process id and a count within the process, joined by
// "-" (seven parts, so identifiers are the UUID).
QString globallyUniqueString();

} // namespace ObjectDyUniqueKeySupport
