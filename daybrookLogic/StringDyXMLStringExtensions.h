#pragma once

#include <QString>

// Address and link texts: e-mail addresses in their real-world forms
// ("a@b.c", "mailto:a@b.c?subject=x", "Name <a@b.c>", brackets written as
// "%3C" and "%3E"), address-book record links and the display name of a
// calendar or link URL. A text without the expected parts gives nothing,
// the empty text or the text itself, as each operation says; none fails.
namespace StringDyXMLStringExtensions {

// The text after the first "addressbook://"; nothing when there is none.
QString addressBookUID(const QString& text);

// The bare address: the text between "<" and ">" (or their escaped forms,
// in either case of the hex digits); after an opening bracket without a
// closing one, the rest of the text; without brackets, the text after the
// first ":", or the text itself.
QString shortEmailAddress(const QString& text);

// The short address is at least 5 characters long, holds an "@" that is not
// its first character, and after that "@" a "." that does not follow it
// directly.
bool isValidEmailAddress(const QString& text);

// For a valid address the text after its first ":" (the whole text without
// one); nothing for an invalid one.
QString emailAddress(const QString& text);

// For a valid address its name part: the text before the opening bracket
// (the blank before it kept); after a scheme ("mailto:Name <a@b.c>") the
// text between the ":" and the blank before the bracket; for a link without
// brackets its address without the query. The empty text for a bare
// address; nothing for an invalid one.
QString emailAddressPrefix(const QString& text);

// "%1:%2" of the scheme (the text before the first ":" outside the
// brackets, "mailto" when there is none) and the short address; a short
// address that carries its own scheme ("Name <mailto:a@b.c>") stands alone.
QString mailToString(const QString& text);

// The link that stands for a person's address (an attendee's "href"):
// "mailto:" and the address, percent-escaped as a whole; nothing for no
// address.
QString mailToLink(const QString& address);

// The display name of a URL text: for a path with the extension "calendar"
// or "ics" the last component without the extension; for another file URL
// the file name without extension; otherwise the last path component other
// than "/", or, when the URL has no path, the last component of the text
// itself (the host of a bare host URL). Percent escapes are resolved.
QString URLStringDescription(const QString& text);

} // namespace StringDyXMLStringExtensions
