/*
 * Reads and writes the attributes of a category tree node and works out from them what kind of
 * node it is, where its data lies and where it is published. The tests for kind and location share
 * categoryURLString, which chooses between "local" and "href". Groups backed by another categories
 * file keep their state in the "dynamic" attribute: with "reload" or no state, dynamicNodes reads
 * the file and ends in "loaded" or "failed". Children brought in that way carry "inserted" in the
 * same attribute, which is how removeDynamicNodes and isForeignNode find them again.
 */
#include "daybrook/model/CategoryExtensions.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/DyDownloadSupport.h"
#include "daybrook/model/DyFolderSettings.h"
#include "daybrook/model/StringDyStringCompareExtensions.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"

#include <mutex>

using platform::PathText::pathExtension;

namespace CategoryExtensions {

namespace {

const QString kUid = QStringLiteral("uid");
const QString kType = QStringLiteral("type");
const QString kName = QStringLiteral("name");
const QString kHref = QStringLiteral("href");
const QString kLocal = QStringLiteral("local");
const QString kDynamic = QStringLiteral("dynamic");
const QString kInserted = QStringLiteral("inserted");
// lastLoaded and setLastLoaded must use the same format, and dates already stored in a tree were
// written with it, so a change here affects how they are read back.
const QString kLastLoadFormat = platform::CalendarDate::ZonedDateTimeFormat;

QString attribute(const DyXMLNode& node, const QString& name) { return node.attributeValueForName(name); }

void setAttribute(DyXMLNode& node, const QString& name, const QString& value)
{
    node.setStringValueForAttributeWithName(value, name);
}

// Null stays null, so a missing attribute isn't passed to the decoder.
QString unescaped(const QString& text)
{
    return text.isNull() ? text : StringDyXMLURLStringExtensions::unpercentEscapeString(text);
}

// The scheme of the text when it parses as a URL.
QString schemeOf(const QString& text)
{
    // Empty for text without a scheme as well as for text that doesn't parse, so callers can't
    // tell the two apart.
    return platform::URLText::urlWithString(text).scheme();
}

// needsReload accepts "reload" on any node; the additional test keeps a node that isn't a dynamic
// group from being read as one.
bool isDynamicGroupNeedingRead(const DyXMLNode& node) { return isDynamicCategory(node) && needsReload(node); }

} // namespace

QString newUniqueID() { return ObjectDyUniqueKeySupport::uidString(); }

// This is more than a read: a node without a uid is given one and keeps it, so that later calls
// return the same value.
QString uniqueID(DyXMLNode& node)
{
    if (attribute(node, kUid).isEmpty())
        setUniqueID(node, QString());
    return attribute(node, kUid);
}

// An empty uid asks for a fresh one, which is how uniqueID uses it.
void setUniqueID(DyXMLNode& node, const QString& uid)
{
    setAttribute(node, kUid, uid.isEmpty() ? newUniqueID() : uid);
}

QString categoryType(const DyXMLNode& node) { return attribute(node, kType); }
QString categoryName(const DyXMLNode& node) { return unescaped(attribute(node, kName)); }

// The application ships no translated labels for the tree yet, so every name
// is its own label.
QString localizedName(const DyXMLNode& node) { return categoryName(node); }

// Only the exact text "true" counts, so a missing attribute means that the node is not displayed.
bool shouldDisplay(const DyXMLNode& node)
{
    return attribute(node, QStringLiteral("display")) == QLatin1String("true");
}

QString colorString(const DyXMLNode& node) { return attribute(node, QStringLiteral("color")); }

QString originalURLString(const DyXMLNode& node) { return attribute(node, kHref); }
QString localURLString(const DyXMLNode& node) { return attribute(node, kLocal); }

// The presence of "local" decides, not its content: an empty "local" still hides "href".
// renameToURI chooses the attribute it writes by the same test.
QString categoryURLString(const DyXMLNode& node)
{
    return node.attributeForName(kLocal) ? localURLString(node) : originalURLString(node);
}

QString publicURLString(const DyXMLNode& node) { return attribute(node, QStringLiteral("publicURL")); }
QUrl originalURL(const DyXMLNode& node) { return DyDocumentLocation::checkedURLWithString(originalURLString(node)); }
QUrl localURL(const DyXMLNode& node) { return DyDocumentLocation::checkedURLWithString(localURLString(node)); }
QUrl publicURL(const DyXMLNode& node) { return DyDocumentLocation::checkedURLWithString(publicURLString(node)); }

void setLocalURL(DyXMLNode& node, const QUrl& url)
{
    setAttribute(node, kLocal, url.isValid() ? DyDocumentLocation::absoluteString(url) : QString());
}

void setPublicURL(DyXMLNode& node, const QUrl& url)
{
    setAttribute(node, QStringLiteral("publicURL"), url.isValid() ? DyDocumentLocation::absoluteString(url) : QString());
}

DyDocumentLocation categoryLocation(const DyXMLNode& node)
{
    const QString location = categoryURLString(node);
    // The test looks at the location in use, while the file name comes from "href"; these are the
    // same text unless "local" is present. Only the last component is kept, so "a/b/friends.vcf"
    // leads to friends.vcf directly inside the VCard folder.
    if (schemeOf(location).isEmpty() && pathExtension(location) == QLatin1String("vcf")) {
        // A bare file name from the tree: one safe name inside the VCard folder.
        QString folder = platform::PathText::stringByAppendingPathComponent(
            DyFolderSettings::folderForKey(QStringLiteral("DocumentPath")), QStringLiteral("VCard"));
        return DyDocumentLocation::withPath(platform::PathText::stringByAppendingPathComponent(
            folder, platform::PathText::safePathComponent(platform::PathText::lastPathComponent(originalURLString(node)))));
    }
    return DyDocumentLocation::withString(location);
}

QUrl categoryURL(const DyXMLNode& node) { return categoryLocation(node).url(); }

QUrl vCardURL(const DyXMLNode& node) { return categoryURL(node); }

QString netSpaceCalendarHost()
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("NetSpaceCalendarHost"));
}

// The result is an empty URL when the type or name is missing, when the type is neither of the two
// handled here, or when the server, member name or host that the type needs is absent.
QUrl publishingURL(const DyXMLNode& node)
{
    const QString type = publicType(node);
    const QString name = unescaped(publicName(node));
    if (type.isEmpty() || name.isEmpty())
        return {};
    // The name is one file on the server, never a path of its own.
    const QString file = platform::PathText::safePathComponent(name) + QStringLiteral(".ics");
    const QUrl server = publicURL(node);
    if (server.isValid() && type == QLatin1String("WebDAV")) {
        // Built from scheme, host, port and path alone, so a login, query or fragment in the
        // public URL is not carried over.
        QUrl url;
        url.setScheme(server.scheme());
        url.setHost(server.host());
        url.setPort(server.port());
        QString path = server.path();
        // The server paths "/cal" and "/cal/" both give "/cal/Work.ics" for the name "Work".
        url.setPath(path.endsWith(QLatin1Char('/')) ? path + file : path + QLatin1Char('/') + file);
        return url;
    }
    if (type == QLatin1String("NetSpace")) {
        // The manager may be null; that is treated like an empty member name.
        const auto download = DyDownloadSupport::sharedDownloadManager();
        const QString member = download ? download->netSpaceUsername() : QString();
        if (member.isEmpty())
            return {};
        const QString host = netSpaceCalendarHost();
        if (host.isEmpty()) {
            // The flag lives as long as the process, so the message appears once and later calls
            // return the empty URL silently.
            static std::once_flag logged;
            std::call_once(logged, [] {
                platform::log(QStringLiteral("No NetSpace calendar host is set (\"NetSpaceCalendarHost\"): "
                                             "NetSpace calendars are not published"));
            });
            return {};
        }
        QUrl url;
        url.setScheme(QStringLiteral("webcal"));
        url.setHost(host);
        // The member name is made a single path component too: "ann" with the name "Work" gives
        // "/ann/Work.ics".
        url.setPath(QLatin1Char('/') + platform::PathText::safePathComponent(member) + QLatin1Char('/') + file);
        return url;
    }
    return {};
}

std::optional<platform::CalendarDate> lastLoaded(const DyXMLNode& node)
{
    const QString text = attribute(node, QStringLiteral("lastLoad"));
    if (text.isEmpty())
        return std::nullopt;
    return platform::CalendarDate::dateWithString(text, kLastLoadFormat);
}

// Changes the caller's date as well, which is in UTC on return. Converting before formatting keeps
// the stored text independent of the user's own time zone.
void setLastLoaded(DyXMLNode& node, platform::CalendarDate& date)
{
    date.setTimeZone(QTimeZone::utc(), QStringLiteral("UTC"));
    setAttribute(node, QStringLiteral("lastLoad"), date.descriptionWithCalendarFormat(kLastLoadFormat));
}

// Each use defines a getter and a setter that pass the text through without checking or unescaping
// it; publishingURL, for one, unescapes the name itself. The keys are repeated in plainKeys of
// setValueForKey, so a new attribute has to be added there too if it is to be set by key.
#define DY_CATEGORY_ACCESSOR(getter, setter, key)                                                   \
    QString getter(const DyXMLNode& node) { return attribute(node, QStringLiteral(key)); }          \
    void setter(DyXMLNode& node, const QString& value) { setAttribute(node, QStringLiteral(key), value); }

DY_CATEGORY_ACCESSOR(publicName, setPublicName, "publicName")
DY_CATEGORY_ACCESSOR(publicType, setPublicType, "publicType")
DY_CATEGORY_ACCESSOR(publicFilter, setPublicFilter, "publicFilter")
DY_CATEGORY_ACCESSOR(useLocking, setUseLocking, "useLocking")
DY_CATEGORY_ACCESSOR(shared, setShared, "shared")
DY_CATEGORY_ACCESSOR(login, setLogin, "login")
DY_CATEGORY_ACCESSOR(publishInterval, setPublishInterval, "publishInterval")
#undef DY_CATEGORY_ACCESSOR

bool setValueForKey(DyXMLNode& node, const QVariant& value, const QString& key)
{
    const QString text = value.isValid() ? value.toString() : QString();
    static const QStringList plainKeys = {QStringLiteral("publicName"), QStringLiteral("publicType"),
                                          QStringLiteral("publicFilter"), QStringLiteral("useLocking"),
                                          QStringLiteral("shared"), QStringLiteral("login"),
                                          QStringLiteral("publishInterval")};
    // Plain keys store the text as it is, whereas URL keys pass through checkedURLWithString and a
    // setter that replaces an invalid URL with a null string. "localURL" and "local" write the
    // same attribute. An unknown key returns false and changes nothing.
    if (plainKeys.contains(key))
        setAttribute(node, key, text);
    else if (key == QLatin1String("publicURL"))
        setPublicURL(node, DyDocumentLocation::checkedURLWithString(text));
    else if (key == QLatin1String("localURL") || key == kLocal)
        setLocalURL(node, DyDocumentLocation::checkedURLWithString(text));
    else
        return false;
    return true;
}

bool isGroup(const DyXMLNode& node) { return categoryType(node) == QLatin1String("group"); }
bool isLink(const DyXMLNode& node) { return categoryType(node) == QLatin1String("link"); }

// A null type is enough, whatever the extension. A node without a type whose file is an iCalendar
// one therefore passes isICalendar as well, so code that treats the two kinds differently must
// mind which it asks first.
bool isXMLCalendar(const DyXMLNode& node)
{
    const QString type = categoryType(node);
    return type.isNull() || type == QLatin1String("calendar") || pathExtension(categoryURLString(node)) == QLatin1String("calendar");
}

bool isICalendar(const DyXMLNode& node)
{
    const QString extension = pathExtension(categoryURLString(node));
    return categoryType(node) == QLatin1String("iCalendar") || extension == DyiCalendarDocumentExtension
           || extension == DyvCalDocumentExtension;
}

bool isCalendar(const DyXMLNode& node) { return isXMLCalendar(node) || isICalendar(node); }
// The calendar may lie at any depth below the group, not just among its direct children.
bool isSmartGroup(const DyXMLNode& node) { return isGroup(node) && hasCalendarChilds(node); }

// Decided from the type and the file name alone, without opening the file: the last path component
// must be "categories" with the XML calendar extension.
bool isDynamicCategory(const DyXMLNode& node)
{
    const QString location = categoryURLString(node);
    return isGroup(node) && pathExtension(location) == DyXMLCalendarDocumentExtension
           && platform::PathText::stringByDeletingPathExtension(platform::PathText::lastPathComponent(location))
                  == QLatin1String("categories");
}

bool isVCard(const DyXMLNode& node) { return pathExtension(categoryURLString(node)) == QLatin1String("vcf"); }
bool isFileURL(const DyXMLNode& node) { return categoryURL(node).isLocalFile(); }

bool isHTTPURL(const DyXMLNode& node)
{
    const QString scheme = categoryURL(node).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("webcal");
}

// Here the content of "local" counts, unlike in categoryURLString: an empty attribute does not
// make the node synchronized.
bool isSynchronized(const DyXMLNode& node) { return isXMLCalendar(node) && !localURLString(node).isEmpty(); }

namespace {
// Descend carries the search through the whole subtree, and Stop ends it at the first match.
template <class Test> bool hasChildWhere(const DyXMLNode& node, Test test)
{
    bool found = false;
    DyXMLNode::forEachDescendant(node, [&](const DyXMLNodeRef& child) {
        if (test(*child)) {
            found = true;
            return DyXMLNode::Walk::Stop;
        }
        return DyXMLNode::Walk::Descend;
    });
    return found;
}
} // namespace

bool hasCalendarChilds(const DyXMLNode& node)
{
    return hasChildWhere(node, [](const DyXMLNode& child) { return child.isElementNode() && isCalendar(child); });
}

// Looks at the "display" attribute of the calendars themselves; that of a group between them and
// the node plays no part.
bool hasItemsToDisplay(const DyXMLNode& node)
{
    return hasChildWhere(node, [](const DyXMLNode& child) {
        return child.isElementNode() && isCalendar(child) && shouldDisplay(child);
    });
}

bool isLoaded(const DyXMLNode& node) { return isDynamicCategory(node) && attribute(node, kDynamic) == QLatin1String("loaded"); }
bool loadFailed(const DyXMLNode& node) { return isDynamicCategory(node) && attribute(node, kDynamic) == QLatin1String("failed"); }

// A dynamic group without a state has not been read yet. "failed" does not count as needing a
// read, so a broken file isn't tried again on each access but only after tryAgain or
// removeDynamicNodes has set "reload".
bool needsReload(const DyXMLNode& node)
{
    const QString state = attribute(node, kDynamic);
    return state == QLatin1String("reload") || (isDynamicCategory(node) && state.isEmpty());
}

// Only sets the state; the file is read at the next call of dynamicNodes.
void tryAgain(DyXMLNode& node)
{
    if (isDynamicCategory(node))
        setAttribute(node, kDynamic, QStringLiteral("reload"));
}

void removeDynamicNodes(DyXMLNode& node)
{
    if (!isDynamicCategory(node))
        return;
    // The loop runs over a list of its own because removeChild changes the node's children
    // meanwhile. Children without the "inserted" mark belong to the group itself and stay.
    const DyXMLNodeList children = node.childEnumerator();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it && attribute(**it, kDynamic) == kInserted)
            node.removeChild(*it);
    // If the state stayed "loaded", dynamicNodes would return the group without the removed
    // children and never read them again.
    setAttribute(node, kDynamic, QStringLiteral("reload"));
}

// Reads the file only while a read is due and otherwise answers from the tree. Every path returns
// the node's own child list, so after a failure the caller still gets the children the group had
// before.
const DyXMLNodeList& dynamicNodes(DyXMLNode& node)
{
    const QUrl url = categoryURL(node);
    if (!isDynamicGroupNeedingRead(node) || !url.isValid())
        return node.childNodes();
    auto& registry = DyXMLDocumentManager::sharedDocumentManager();
    const DyDocumentLocation location = DyDocumentLocation::withURL(url);
    registry.forgetDocumentAt(location);
    const auto document = registry.createDocumentAt(location);
    const auto root = document ? document->elementWithName(QStringLiteral("categories")) : nullptr;
    if (!root) {
        // Covers both a document that could not be obtained and one without a "categories"
        // element.
        setAttribute(node, kDynamic, QStringLiteral("failed"));
        return node.childNodes();
    }
    const DyXMLNodeList inserted = root->childNodes();
    // The marks are set before the nodes join the group, so isForeignNode recognises them as soon
    // as they are in the tree.
    for (const auto& child : inserted)
        if (child && child->isElementNode())
            setAttribute(*child, kDynamic, kInserted);
    node.addChildNodes(inserted);
    setAttribute(node, kDynamic, QStringLiteral("loaded"));
    return node.childNodes();
}

// The document is reloaded first, so a failure leaves the children of the last read in place.
// removeDynamicNodes must come before dynamicNodes, because it sets the "reload" state that makes
// the latter read again.
void reloadDynamicNodes(DyXMLNode& node)
{
    const QUrl url = categoryURL(node);
    if (!url.isValid() || !isDynamicCategory(node))
        return;
    if (!DyXMLDocumentManager::sharedDocumentManager().reloadDocumentAt(DyDocumentLocation::withURL(url)))
        return;
    removeDynamicNodes(node);
    dynamicNodes(node);
}

// Only the top nodes of an inserted branch carry the mark, so the parents have to be searched too:
// a calendar inside an inserted group is foreign through that group.
bool isForeignNode(const DyXMLNode& node)
{
    for (const DyXMLNode* n = &node; n; n = n->parentNode())
        if (attribute(*n, kDynamic) == kInserted)
            return true;
    return false;
}

// Empty unless "sync" is exactly "yes". Foreign nodes are refused first, so a tree read from
// another document can't name a sync path here.
QString syncPath(const DyXMLNode& node)
{
    if (isForeignNode(node) || attribute(node, QStringLiteral("sync")) != QLatin1String("yes"))
        return QString();
    const QString path = unescaped(attribute(node, QStringLiteral("syncURL")));
    return path.isEmpty() ? QString() : platform::PathText::stringByExpandingTildeInPath(path);
}

// Calendars are tested before links, so a link whose location ends in ".calendar" opens as a
// document. A group that has no calendar below it and isn't one by its own location does nothing.
void openURL(const DyXMLNodeRef& node, DyCategoryOpening& opener)
{
    if (!node)
        return;
    if (isCalendar(*node) || isSmartGroup(*node))
        opener.openDocumentForCategory(node, true);
    else if (isLink(*node)) {
        const QUrl url = categoryURL(*node);
        if (url.isValid())
            opener.openURL(url);
    }
}

} // namespace CategoryExtensions
