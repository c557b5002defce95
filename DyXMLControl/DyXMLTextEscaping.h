#pragma once

#include <QString>

// The store keeps text values in their escaped form, as they stand in the
// file, and writes them as held. These put text from outside into that form
// and keep every written document well-formed. A text that needs no change
// comes back as it is (shared, no copy); a null text stays null.
namespace DyXMLTextEscaping {

// Text from outside (typed, imported, pasted): "&", "<", ">" and the double
// quote as entity references, so that it reads back exactly as given.
QString escapedText(const QString& text);

// Held text made safe inside a double-quoted attribute value: a double quote,
// "<" and ">" become references (the parser ends a tag at any ">"), and an
// "&" that does not begin a reference ("&name;", "&#10;", "&#x41;") becomes
// "&amp;". Text in escaped form is unchanged.
QString wellFormedAttributeText(const QString& text);

// The same for element content: "<" and a lone "&".
QString wellFormedContentText(const QString& text);

} // namespace DyXMLTextEscaping
