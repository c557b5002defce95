#pragma once

#include <QString>
#include <QStringView>

// The text layer under the iCalendar, vCalendar and vCard readers and
// writers: separators outside double quotes, quoted-printable values and
// backslash escapes. Positions and lengths count UTF-16 units.
namespace StringVStringExtensions {

// The position of the first separator that does not stand between the two
// quotes of a pair (double quotes pair up from the left; a quote without a
// partner hides nothing); -1 when there is none.
qsizetype rangeInQuotedString(QStringView text, QChar separator);

// Divides the text at the first separator outside quotes: left is the text
// before it and right the text after it. Without such a separator left is
// nothing (a null text), right the whole text, and the answer false.
bool devideByString(const QString& text, QChar separator, QString* left, QString* right);

// A quoted-printable value decoded: each "=" and two hexadecimal digits is
// one byte, the bytes read in the charset (UTF-8 when none is named or the
// name is unknown; bytes that are not valid there are read as ISO Latin 1).
// A pair that is no byte (not hexadecimal, or "00") is logged as
// "can't scan quoted character at position: %d" (the position after "=")
// and left out; a "=" with fewer than two characters after it is dropped.
QString decodeQuotedPrintable(const QString& value, const QString& charset = QString());

// The value with its backslash escapes resolved in one pass: "\n" and "\N"
// give a line feed, "\t" a tab, "\r" a line feed (a "\r\n" pair one line
// feed), a backslash before any other character that character ("\\", "\,",
// "\;", "\""); a backslash at the very end is dropped. "C:\\new" reads
// "C:\new".
QString replaceControlChars(const QString& value);

// "first last" as "last first" (divided at the first blank); text without
// a blank unchanged.
QString reverseAttendeeName(const QString& name);

// A text value as it stands in an iCalendar line: backslash, comma and
// semicolon get a backslash in front, a line break (LF, CR LF or CR) is
// written "\n", tabs stay, and other control characters are left out. The
// double quote stays as it is (iCalendar has no escape for it).
QString insertControlChars(const QString& text);

// A parameter value between double quotes (a common name): commas, colons
// and semicolons stay; double quotes and control characters are left out.
QString quotedParameterValue(const QString& text);

// A value that must stay on its line and has no escapes (a URI, an address):
// without control characters.
QString lineValue(const QString& text);

// One output line folded for iCalendar: pieces of at most 75 octets of UTF-8
// (the first with the name, each later one after its leading blank), cut
// only between characters, each followed by CR LF and a blank; never a last
// line of the blank alone. The line comes without its own CR LF.
QString foldedString(const QString& line);

// Text that may enter a calendar document: without the control characters
// XML cannot hold (U+0000 to U+001F other than tab, line feed and carriage
// return, and U+FFFE, U+FFFF), and without lone halves of surrogate pairs.
QString withoutForbiddenCharacters(const QString& text);

// The text in lower or upper case, as QString::toLower and toUpper make it;
// text of ASCII characters alone (most names and keywords) without their tables.
QString lowerCase(const QString& text);
QString upperCase(const QString& text);

} // namespace StringVStringExtensions
