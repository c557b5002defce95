#pragma once

#include <QString>
#include <QStringView>

// Small text operations of the XML writer and readers. Operations that return
// text return the receiver itself (shared, no copy) when nothing changes.
namespace StringStringExtensions {

// The XML writer's indentation: floor(level / 2) tabs, then four blanks when
// the level is odd; levels above 25 count as 25. One text per level, made once.
const QString& indentationStringWithLevel(unsigned level);

// A tab, line feed or carriage return.
inline bool isNewline(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }
// A blank or a newline.
inline bool isWhitespace(char16_t c) { return c == u' ' || isNewline(c); }

// Every character is a tab, line feed or carriage return (true when empty).
bool containsJustNewLines(QStringView text);
// Every character is a whitespace (true when empty). In line: asked of
// every text a document keeps, which mostly answers at its first character.
inline bool containsJustWhitespaces(QStringView text)
{
    for (const QChar c : text)
        if (!isWhitespace(c.unicode()))
            return false;
    return true;
}
// The text holds at least one letter or digit.
bool containsMoreThanBlanks(QStringView text);

// The text without trailing blanks, tabs, line feeds and carriage returns.
QString strippedString(const QString& text);
QStringView strippedString(QStringView text);

// A parameter-entity reference: begins with "%" and ends with ";".
bool isEntityReference(QStringView text);

} // namespace StringStringExtensions
