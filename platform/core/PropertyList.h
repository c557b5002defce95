#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

// XML property lists, read and written by this one module.
//
// Values live in QVariant:
//   <dict>    QVariantMap (keys kept sorted, as the files are written)
//   <array>   QVariantList
//   <string>  QString
//   <integer> qlonglong (qulonglong above the signed range)
//   <real>    double
//   <true/>, <false/>  bool
//   <date>    QDateTime in UTC, written "YYYY-MM-DDTHH:MM:SSZ" (whole seconds)
//   <data>    QByteArray (base64 in the file)
// Writing also takes the other integer and floating types, QStringList and
// QVariantHash. Anything else (an invalid QVariant, a QUrl, a date that is
// not valid, text with characters XML 1.0 cannot carry) is refused.
//
// Reading never fetches the document type and never answers part of a file:
// a malformed document gives nothing (an invalid QVariant) and the reason.
namespace PropertyList {

// True when value (and everything inside it) can be written.
bool isPropertyList(const QVariant& value);

// The value with its numbers, lists and dictionaries in the types reading
// gives back (int -> qlonglong, float -> double, QStringList ->
// QVariantList, QVariantHash -> QVariantMap), so a value compares the same
// before and after a trip through a file. Answers an invalid QVariant and the
// reason in *error when value is not a property list.
QVariant normalized(const QVariant& value, QString* error = nullptr);

// The value as it comes back from the old-style text form of a property
// list, in which every leaf is text: the dictionaries and lists stay, texts
// stay, numbers become their shortest decimal text ("36", "0.75"; a number
// that is exactly a float, also widened to a double, as that float:
// 56.692913f gives "56.692913"), flags "1" or "0", dates their
// ISO text, data its hexadecimal digits in angle brackets. Files written
// from it can be exchanged with readers that take every value as text.
QVariant withTextLeaves(const QVariant& value);

// The XML document (UTF-8, with the standard plist header), or a null
// QByteArray and the reason in *error.
QByteArray dataFromPropertyList(const QVariant& plist, QString* error = nullptr);

// The value of an XML property list, or an invalid QVariant and the reason
// (with the line) in *error.
QVariant propertyListFromData(const QByteArray& data, QString* error = nullptr);

// The file's value; an invalid QVariant and the reason when it cannot be read
// or is not a property list.
QVariant readFile(const QString& path, QString* error = nullptr);

// Writes the value atomically (see AtomicFile); false and the reason on failure.
bool writeFile(const QVariant& plist, const QString& path, QString* error = nullptr);

} // namespace PropertyList
} // namespace platform
