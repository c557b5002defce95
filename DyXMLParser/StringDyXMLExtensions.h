#pragma once

#include <QString>
#include <QStringView>

#include <utility>

// Entity handling, escaping and clean-up of XML text. Node text and attribute
// values stay escaped in the tree; these turn them into characters and back.
// Operations that return text return the receiver itself (shared, no copy)
// when nothing changes; a null text gives a null text.
namespace StringDyXMLExtensions {

// The character for an entity or character-reference name (the text between
// "&" and ";"): "#65", "#x41" and "#X41" give "A"; a reference above U+FFFF
// gives its surrogate pair; a known entity name gives its character ("lt",
// "gt", "amp", "quot", "apos" and the German letters); any other name gives
// the name itself. An unreadable hexadecimal reference, a value beyond
// U+10FFFF, a negative one or one naming a surrogate is the assertion failure
// "parsing entity hex value %@"; a value of 0 is "parsing entity value result 0".
QString xmlSubstitutedEntity(QStringView name);

// The text with its entity and character references replaced by characters.
// Line feeds and carriage returns at the very start, and right after a
// reference's "&" or ";", are dropped when something was replaced. An "&"
// without a name and ";" after it stays as it is.
QString replaceEntities(const QString& text);

// Text-node content without the writer's formatting: pieces between tabs and
// line ends are joined, blank-only pieces dropped; leading blanks become one.
QString cleanupXMLString(const QString& text);

// Whether cleanupXMLString leaves the text as it is without looking further:
// it holds no tab or line end and does not start with two blanks. Nearly
// every text read from a file is such a text.
bool isCleanXMLString(QStringView text);

// cleanupXMLString of a text the caller no longer needs, in place: a clean
// one is left as it is, its characters neither copied nor shared again.
// Answers the text. In line: every parsed text node's text comes through here.
inline QString& cleanUpXMLText(QString& text)
{
    if (!isCleanXMLString(text))
        text = cleanupXMLString(std::as_const(text));
    return text;
}
// The same, answered as a text of its own.
inline QString cleanupXMLString(QString&& text) { return std::move(cleanUpXMLText(text)); }

// Escaped for element content: & < > as entities, a line feed as "<br />".
QString insertEntities(const QString& text);

// Each tab written as "&#9;".
QString fixWhiteSpaces(const QString& text);

// Without line feeds.
QString replaceLineBreaks(const QString& text);

// The part before the first ":" (the whole text when there is none).
QString namespacePrefix(const QString& name);
// The part after the first ":" (the whole text when there is none).
QString localPart(const QString& name);

// Whether the text is an XML name (the Name production of XML 1.0): what may
// stand as a tag or target name, so that what is written reads back as the
// same construct.
bool isXMLName(QStringView name);

// Appends a declaration's literal (an entity value, a document type's
// identifiers) in the quotes it does not hold, double ones when it holds
// neither; a literal holding both has its double quotes written as "&#34;".
// The reader takes a literal up to its closing quote, so it reads back whole.
void appendQuotedLiteral(QString& out, const QString& value);

// Appends the character(s) for a reference name to out; the parser-side form
// of xmlSubstitutedEntity that makes no text of its own.
void appendSubstitutedEntity(QString& out, QStringView name);

} // namespace StringDyXMLExtensions
