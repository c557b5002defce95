#pragma once

#include <DyDOMModel/DyXMLNode.h>

#include <QString>
#include <vector>

// The stored values of an item element as the iCalendar writer and the merge
// read them: from the element's attributes and children as the document
// holds them, or, for an element bound to its domain object, as the object
// would write them. Reading never binds an element. Texts come back as
// stored (escaped, as the calendar documents keep text).
namespace VItemValues {

// The attribute's text; nothing (a null text) when the element has none.
QString attributeText(const DyXMLNode& element, const QString& key);
// The first child element of that name; nullptr when there is none.
DyXMLNodeRef child(const DyXMLNode& element, const QString& name);
// The child elements of the first child of that name (a list container).
std::vector<DyXMLNodeRef> listChildren(const DyXMLNode& element, const QString& name);

// The plain text of a text element (summary, note, location): entities
// resolved, line breaks of rich text as line feeds, and each link written
// as the text it shows when that is its address (with or without "http://"),
// else as its address. Nothing when the element has no text.
QString plainText(const DyXMLNodeRef& textElement);

// A link as plain text (see plainText).
QString linkText(const QString& shown, const QString& href);

// The stored text with its entity references resolved.
QString resolved(const QString& storedText);

} // namespace VItemValues
