#pragma once

#include <daybrook/interchange/VContentRecord.h>

#include <QString>
#include <vector>

// iCalendar text values as the texts of calendar items.
namespace StringDyStringiCalendarSupport {

// A text value as read (backslash escapes not yet resolved) as XML rich
// text: escapes resolved, "&", "<", ">" as entities, each line feed as
// "<br />", each tab as "&#9;", and web addresses as links.
QString XMLStringFromiCalendarString(const QString& value);

// The same as the children of a rich-text element (texts, "br" and "a"
// elements). Links: from the earliest "http://", "https://" or "www." on,
// the run of characters that are no white space and none of ( ) < > " '
// becomes an "a" element whose text is the address as written and whose
// href is the address ("http://" in front of a "www." one); the text around
// it stays as it is. Without links the text stays plain.
std::vector<VContentRecord> richTextRecordsFromiCalendarString(const QString& value, bool links = true);

// A text value as a plain-text element's escaped content: escapes resolved,
// "&", "<", ">" as entities, line feeds and tabs as character references.
QString plainXMLStringFromiCalendarString(const QString& value);

// Outside text as an attribute value or plain content: characters XML
// cannot hold dropped, "&", "<", ">" and the double quote as entities.
QString escapedText(const QString& text);

} // namespace StringDyStringiCalendarSupport
