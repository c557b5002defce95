#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/CalendarDate.h"

#include <QString>
#include <QUrl>
#include <optional>

// A node of the calendar tree: a "Category" element whose attributes say what
// it is (a calendar, iCalendar file, group, smart group, link, dynamic group
// or vCard). Every value is an attribute text; every comparison is exact.
//
// Nodes that a dynamic group read from another categories document are data
// from outside: they are shown, but nothing in them decides where this
// program writes (see isForeignNode).
namespace CategoryExtensions {

inline const QString kCategoryTag = QStringLiteral("Category");

// --- Identity, label, display, colour
// A new identifier from the uid generator.
QString newUniqueID();
// "uid"; made and stored first when absent or empty.
QString uniqueID(DyXMLNode& node);
// An empty or absent identifier is replaced by a new one.
void setUniqueID(DyXMLNode& node, const QString& uid);
QString categoryType(const DyXMLNode& node);
// "name" with percent escapes undone; nothing when absent or malformed.
QString categoryName(const DyXMLNode& node);
// categoryName through the "Categories" labels (a name without an entry comes
// back unchanged).
QString localizedName(const DyXMLNode& node);
bool shouldDisplay(const DyXMLNode& node);
QString colorString(const DyXMLNode& node);

// --- Locations and dates
QString originalURLString(const DyXMLNode& node);
QString localURLString(const DyXMLNode& node);
// "local" when the node has that attribute (whatever its value), else "href".
QString categoryURLString(const DyXMLNode& node);
QString publicURLString(const DyXMLNode& node);
QUrl originalURL(const DyXMLNode& node);
QUrl localURL(const DyXMLNode& node);
QUrl publicURL(const DyXMLNode& node);
void setLocalURL(DyXMLNode& node, const QUrl& url);
void setPublicURL(DyXMLNode& node, const QUrl& url);
// The node's location: a bare vCard file name lives in "DocumentPath"/VCard;
// any other location through the calendar URL rules; null for no location.
DyDocumentLocation categoryLocation(const DyXMLNode& node);
// Its URL.
QUrl categoryURL(const DyXMLNode& node);
QUrl vCardURL(const DyXMLNode& node);
// Where the calendar is published as an iCalendar file: "WebDAV" on its
// public URL's server, "NetSpace" on the NetSpace calendar host under the
// member's name; nothing rather than a partial address, and nothing for a
// type the program does not know (the node keeps it).
QUrl publishingURL(const DyXMLNode& node);
// The host of the NetSpace calendar publishing service: the setting
// "NetSpaceCalendarHost", which has no built-in value; while it is empty no
// NetSpace calendar is published (logged once).
QString netSpaceCalendarHost();
std::optional<platform::CalendarDate> lastLoaded(const DyXMLNode& node);
// Stores the date in UTC ("%Y-%m-%d %H:%M:%S %Z"); the date is moved to UTC too.
void setLastLoaded(DyXMLNode& node, platform::CalendarDate& date);

// --- Plain accessors of the attribute of the same name
QString publicName(const DyXMLNode& node);
void setPublicName(DyXMLNode& node, const QString& value);
QString publicType(const DyXMLNode& node);
void setPublicType(DyXMLNode& node, const QString& value);
QString publicFilter(const DyXMLNode& node);
void setPublicFilter(DyXMLNode& node, const QString& value);
QString useLocking(const DyXMLNode& node);
void setUseLocking(DyXMLNode& node, const QString& value);
QString shared(const DyXMLNode& node);
void setShared(DyXMLNode& node, const QString& value);
QString login(const DyXMLNode& node);
void setLogin(DyXMLNode& node, const QString& value);
QString publishInterval(const DyXMLNode& node);
void setPublishInterval(DyXMLNode& node, const QString& value);
// Applies one setting by the name of its setter's key ("publicURL", "local",
// "publicName", ...); false for a key no setter answers.
bool setValueForKey(DyXMLNode& node, const QVariant& value, const QString& key);

// --- Kinds
bool isGroup(const DyXMLNode& node);
bool isLink(const DyXMLNode& node);
bool isXMLCalendar(const DyXMLNode& node);
bool isICalendar(const DyXMLNode& node);
bool isCalendar(const DyXMLNode& node);
bool isSmartGroup(const DyXMLNode& node);
bool isDynamicCategory(const DyXMLNode& node);
bool isVCard(const DyXMLNode& node);
bool isFileURL(const DyXMLNode& node);
bool isHTTPURL(const DyXMLNode& node);
bool isSynchronized(const DyXMLNode& node);
// Some node below the given one is a calendar (a displayed one).
bool hasCalendarChilds(const DyXMLNode& node);
bool hasItemsToDisplay(const DyXMLNode& node);

// --- Dynamic groups
bool isLoaded(const DyXMLNode& node);
bool loadFailed(const DyXMLNode& node);
bool needsReload(const DyXMLNode& node);
void tryAgain(DyXMLNode& node);
void removeDynamicNodes(DyXMLNode& node);
void reloadDynamicNodes(DyXMLNode& node);
const DyXMLNodeList& dynamicNodes(DyXMLNode& node);
// The node, or one of its ancestors, was read from another categories
// document by a dynamic group.
bool isForeignNode(const DyXMLNode& node);

// --- Mirror of a calendar into an iCalendar file when it is saved: "sync" is
// "yes" and "syncURL" names the file ("~" expanded). Nothing for a foreign
// node: another document never decides where this program writes.
QString syncPath(const DyXMLNode& node);

} // namespace CategoryExtensions

// Opening a node: calendars and smart groups as documents, links with the
// platform's URL opener. The tree controller answers it.
class DyCategoryOpening {
public:
    virtual ~DyCategoryOpening() = default;
    virtual void openDocumentForCategory(const DyXMLNodeRef& node, bool display) = 0;
    virtual void openURL(const QUrl& url) = 0;
};

namespace CategoryExtensions {
void openURL(const DyXMLNodeRef& node, DyCategoryOpening& opener);
}
