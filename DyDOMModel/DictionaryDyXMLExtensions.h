#pragma once

#include "DyDOMModel/DyXMLNode.h"

// Writing an attribute dictionary into a start tag.
namespace DictionaryDyXMLExtensions {

// The entries in their order, separated by single blanks: a text as
// name="text", an attribute node as its name and text. Values are written as
// held (they are kept escaped), except that a double quote or ">" in one (a
// value read in single quotes, or set by a program) is written as a reference,
// so that it cannot end the value or the tag. An entry whose name is no XML
// name (blanks after it aside, which the reader keeps) is not written, with
// a log line. A missing attribute node raises "DOMException" with "class of
// attribute value is unknown".
QString xmlAttributeString(const DyXMLAttributes& attributes);
void appendXmlAttributeString(QString& out, const DyXMLAttributes& attributes);
// A blank and the entries, as they follow a tag's name; nothing when no entry
// is written.
void appendAttributesOfTag(QString& out, const DyXMLAttributes& attributes);

} // namespace DictionaryDyXMLExtensions
