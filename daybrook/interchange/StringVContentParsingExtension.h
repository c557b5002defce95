#pragma once

#include <daybrook/interchange/VCard.h>
#include <daybrook/interchange/VContentRecord.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

// Splitting the name part of a V-content line, and the entry points of the
// reader: iCalendar and vCalendar text (files, subscriptions, drops) read
// into item records (VContentRecord: "Appointment", "ToDo", "Note"), and
// vCard text into cards.
namespace StringVContentParsingExtension {

// The items of a ";" list: the text is divided at every ";" that stands
// outside double quotes and has no backslash before it; empty items are kept
// (";John;;;" gives "", "John", "", "", "").
QStringList vLists(const QString& text);

// The parameters of a line's name part, in order: "name=value" items (a
// name and a value of at least one character; blanks before the name are
// ignored) under their name; the first item without one (the property name)
// under "property", every later one under its own text (vCard 2.1 type
// words such as WORK). One leading and one trailing double quote are removed
// from a value; items whose value ends up empty are left out.
QList<QPair<QString, QString>> vAttributes(const QString& namePart);
// The same folded into one dictionary with lower-cased names; a name given
// twice keeps the later value.
QVariantMap vAttributeDict(const QString& namePart);
// The walk behind vLists and vAttributes, without copies: each item of the
// list in turn; for vAttributes each name (empty for the property name) and
// value, the views pointing into the text.
void forEachListItem(QStringView text, const std::function<void(QStringView item)>& visit);
void forEachAttribute(QStringView namePart, const std::function<void(QStringView name, QStringView value)>& visit);

// The records of the text, in text order. The configuration (may be
// nullptr) receives what the reader learns about the calendar: "Type" (the
// last BEGIN of a calendar), "x-wr-timezone" (its default time zone, a
// QTimeZone), "x-wr-calname" (its name), "prodid" (the program that wrote
// it), "calendars" (how many VCALENDAR blocks it read) and "message" (the
// whole text when some line of it was no property).
// With cards, the vCards of the text are read into it (in text order).
std::vector<VContentRecord> vContentWithConfiguration(const QString& text, QVariantMap* configuration,
                                                      std::vector<VCard>* cards = nullptr);
// The bytes of a file, download or drop, decoded as VContentScanner says.
std::vector<VContentRecord> vContentWithData(const QByteArray& data, QVariantMap* configuration,
                                             std::vector<VCard>* cards = nullptr);
// vContentWithConfiguration without a configuration; logs
// "%d objects from vContent configDict: %@ %@".
std::vector<VContentRecord> vContent(const QString& text);

} // namespace StringVContentParsingExtension
