#pragma once

#include "daybrook/model/DyCalendar.h"

#include <QString>
#include <QVariantMap>

// A calendar as the record a sync engine keeps of it.
namespace DyCalendarSyncSupport {

// The prefix of every identifier this program gives a record.
inline const QString kRecordPrefix = QStringLiteral("com.norwent.syncservices:");

// The calendar's record: entity name, node and uid (the part of the unique
// id after its first ":"), title (the name without percent escapes) and url
// (the used address as text, so that the record stays a property list).
QVariantMap dictFromCalendar(const DyCalendar& calendar);

} // namespace DyCalendarSyncSupport
