#pragma once

#include "DyDOMModel/DyXMLNode.h"

// Writing an attribute dictionary into a start tag.
namespace DictionaryDyXMLExtensions {

// The entries in their order, separated by single blanks: a text as
// name="text", an attribute node as its description. Values are written as
// held (they are kept escaped). A missing attribute node raises "DOMException"
// with "class of attribute value is unknown".
QString xmlAttributeString(const DyXMLAttributes& attributes);
void appendXmlAttributeString(QString& out, const DyXMLAttributes& attributes);

} // namespace DictionaryDyXMLExtensions
