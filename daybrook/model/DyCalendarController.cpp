/*
 * Keeps the tree of calendar categories and answers questions about it. The tree is read on first
 * use, from a copy of the application's template if the user has no file yet, and its root is then
 * held in one process-wide variable. Searches walk it depth first and compare identifiers, names
 * or addresses; collections gather the calendars to load or to sync. When a sync ends, its
 * calendars are merged into the tree by identifier, and new ones get a file location of their own.
 * Loading requests go on to the calendar manager's loader.
 */
#include "daybrook/model/DyCalendarController.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/CategoryNodeExtensions.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyDocumentControllerSupport.h"
#include "daybrook/model/DyFolderSettings.h"
#include "daybrook/model/StringDyStringCompareExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/Resources.h"
#include "platform/core/URLText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Cat = CategoryExtensions;
using platform::PathText::pathExtension;


namespace {

const QString kCategories = QStringLiteral("categories");
const QString kHref = QStringLiteral("href");
const QString kLocal = QStringLiteral("local");
const QString kUid = QStringLiteral("uid");
const QString kName = QStringLiteral("name");
const QString kSync = QStringLiteral("sync");
const QString kDisplay = QStringLiteral("display");
const QString kSubscribedCalendars = QStringLiteral("Subscribed Calendars");

// The root element of the tree, held for the life of the process once read;
// its children are the tree list.
DyXMLNodeRef& heldRoot()
{
    static DyXMLNodeRef root;
    return root;
}

QString attribute(const DyXMLNode& node, const QString& name) { return node.attributeValueForName(name); }

bool isCalendarFileExtension(const QString& extension)
{
    return extension == QLatin1String("calendar") || extension == DyiCalendarDocumentExtension
           || extension == DyvCalDocumentExtension;
}

// Takes off one slash at most: "a//" becomes "a/".
QString withoutTrailingSlash(QString text)
{
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// The package a node without "href" stands for: its name (percent escapes
// removed, made one safe file name, as the node's file is made) with the
// extension "calendar" in the documents folder.
QUrl namedPackageURL(const DyXMLNode& node)
{
    const QString stored = attribute(node, kName);
    QString name = StringDyXMLURLStringExtensions::unpercentEscapeString(stored);
    // A null result from the unescaping leaves the stored name in use as it stands.
    if (name.isNull())
        name = stored;
    const QString folder = DyFolderSettings::folderForKey(QStringLiteral("DocumentPath"));
    // Without a name or a documents folder the URL is empty; callers find that out with isValid().
    if (name.isEmpty() || folder.isEmpty())
        return {};
    // The name "My%20Work" in the folder "/docs" gives "/docs/My Work.calendar", as long as
    // safePathComponent leaves the name alone.
    return DyDocumentLocation::withPath(platform::PathText::stringByAppendingPathComponent(
                                            folder, platform::PathText::safePathComponent(name) + QStringLiteral(".calendar")))
        .url();
}

// Depth first in document order below the start node; the first element
// that passes the test.
template <class Test> DyXMLNodeRef searchBelow(const DyXMLNode& start, Test test)
{
    // The start node itself is not tested; a caller that wants it included checks it first, as
    // categoryMatchingKey does. A child that is no element is left out.
    DyXMLNodeRef found;
    DyXMLNode::forEachDescendant(start, [&](const DyXMLNodeRef& child) {
        if (!child->isElementNode())
            return DyXMLNode::Walk::Skip;
        if (test(*child)) {
            found = child;
            return DyXMLNode::Walk::Stop;
        }
        return DyXMLNode::Walk::Descend;
    });
    return found;
}

// Every element below the start node, parents before their children.
template <class Visit> void visitBelow(const DyXMLNode& start, Visit visit)
{
    DyXMLNode::forEachDescendant(start, [&](const DyXMLNodeRef& child) {
        if (!child->isElementNode())
            return DyXMLNode::Walk::Skip;
        visit(child);
        return DyXMLNode::Walk::Descend;
    });
}

// Chooses the comparison by key. An empty key, "url" and "local" compare addresses; "name" also
// accepts the identifier and the localized name; other keys compare the attribute's exact text.
// With the key "uid" and the value "A1" only a node whose "uid" is "A1" passes. For such keys a
// missing or empty attribute does not match, not even an empty value.
bool matchesKey(DyXMLNode& node, const QString& value, const QString& key)
{
    if (key.isEmpty() || key == QLatin1String("url") || key == kLocal)
        return DyCalendarController::isCategoryURLString(node, value);
    if (key == kName)
        return DyCalendarController::isCategoryName(node, value);
    const QString text = attribute(node, key);
    return !text.isEmpty() && text == value;
}

// Where a calendar new to the tree gets its file: the location its name and
// kind give, or, when another calendar's file is already there, the first
// free name "name-1", "name-2", ... so that two calendars of one name never
// share a file.
QString freeLocationForNode(const DyXMLNode& node)
{
    const QString location = CategoryEditingExtensions::verifiedPath(node, QString(), QString());
    const QUrl url = platform::URLText::urlWithString(location);
    // Only a local file can be checked for a clash on disk; another kind of address is taken as it
    // is.
    if (!url.isLocalFile())
        return location;
    const QUrl current = DyDocumentLocation::checkedURLWithString(Cat::categoryURLString(node));
    auto isTaken = [&](const QUrl& candidate) {
        const QString path = candidate.toLocalFile();
        if (!QFileInfo::exists(path))
            return false;
        // The node's own present file does not count as taken, so a calendar that is already in
        // the right place keeps its name. Both paths are resolved first, so that two spellings of
        // one path compare equal.
        return !(current.isLocalFile()
                 && DyDocumentLocation::resolvedPath(current.toLocalFile()) == DyDocumentLocation::resolvedPath(path));
    };
    if (!isTaken(url))
        return location;
    const QString name = attribute(node, kName);
    // If the file for "Work" is taken, "Work-1" is tried, then "Work-2", up to "Work-1000". If all
    // of these are taken, the node's present address is returned.
    for (int counter = 1; counter <= 1000; ++counter) {
        const QString candidate =
            CategoryEditingExtensions::verifiedPath(node, QString(), QStringLiteral("%1-%2").arg(name).arg(counter));
        if (!isTaken(platform::URLText::urlWithString(candidate)))
            return candidate;
    }
    return Cat::categoryURLString(node);
}

} // namespace

QString DyCalendarController::className() const { return QStringLiteral("DyCalendarController"); }

DyCalendarController& DyCalendarController::sharedController()
{
    static const std::shared_ptr<DyCalendarController> shared = [] {
        std::shared_ptr<DyCalendarController> controller(new DyCalendarController);
        // Loads the tree before the controller starts to listen for finished syncs.
        categories();
        // The callback captures a weak reference, so that it does not keep the controller alive by
        // itself, and it does nothing once the controller is gone.
        std::weak_ptr<DyCalendarController> weak = controller;
        platform::NotificationCenter::defaultCenter().addObserver(
            controller, QStringLiteral("DySyncFinished"), QVariant(), [weak](const platform::Notification& notification) {
                const auto self = weak.lock();
                if (!self)
                    return;
                // A failed merge has reached the assertion hook already; the
                // poster of the notification goes on.
                try {
                    self->syncFinished(notification);
                } catch (const platform::Exception& exception) {
                    platform::log(QStringLiteral("DyCalendarController: sync merge stopped: %1").arg(exception.reason()));
                }
            });
        return controller;
    }();
    return *shared;
}

// ---------------------------------------------------------------- The tree

QString DyCalendarController::categoriesPath()
{
    // Without a configured library folder the file lies in "daybrook" below the user's generic
    // data folder, on Linux usually ~/.local/share/daybrook.
    QString folder = DyFolderSettings::folderForKey(QStringLiteral("LibraryPath"));
    if (folder.isEmpty())
        folder = platform::PathText::stringByAppendingPathComponent(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QStringLiteral("daybrook"));
    return DyDocumentLocation::resolvedPath(platform::PathText::stringByAppendingPathComponent(
        folder, kCategories + QLatin1Char('.') + DyXMLCalendarDocumentExtension));
}

std::optional<DyXMLNodeList> DyCalendarController::categories()
{
    DyXMLNodeRef& root = heldRoot();
    // Once a root is held the file is not looked at again until forgetCategories is called. The
    // children are asked for on each call, so the list follows changes made to the tree.
    if (root)
        return root->childNodes();
    const QString path = categoriesPath();
    if (!QFileInfo::exists(path)) {
        // First start: the application's template becomes the user's tree.
        const QByteArray data = platform::Resources::dataForResource(kCategories, DyXMLCalendarDocumentExtension);
        if (!data.isNull()) {
            // The folder must exist before the file can be written into it. A failed copy is only
            // logged, and the load below is tried all the same.
            QDir().mkpath(platform::PathText::stringByDeletingLastPathComponent(path));
            QString error;
            if (!platform::AtomicFile::writeFileAtomically(path, data, &error))
                platform::log(QStringLiteral("can't copy the categories template to %1: %2").arg(path, error));
        }
    }
    const auto elements = DyXMLEditingContext::defaultEditingContext().loadElementsForDocumentPath(
        DyDocumentLocation::withSearchPath(platform::PathText::stringByDeletingLastPathComponent(path)), kCategories);
    // Without a first element that has a parent there is no root to hold: the result goes out as
    // it came, and the next call loads again.
    if (!elements || elements->empty() || !elements->front() || !elements->front()->parentNode())
        return elements;
    // The parent of the first element is the root. Holding a shared reference keeps the tree's
    // root alive after the loaded list is gone.
    root = elements->front()->parentNode()->sharedAs<DyXMLNode>();
    return root->childNodes();
}

DyXMLNodeRef DyCalendarController::rootCategory()
{
    // categories() must come first, because it is what fills the held root. A tree without
    // children counts as no tree, and the result is also null if the loaded elements had no
    // parent.
    const auto list = categories();
    if (!list || list->empty())
        return nullptr;
    return heldRoot();
}

// Drops only the reference held here, so that the next categories() goes back to the editing
// context for the tree. Nothing is written first.
void DyCalendarController::forgetCategories() { heldRoot().reset(); }

// ---------------------------------------------------------------- Documents

QUrl DyCalendarController::urlForDocument(const DyCalendarDocument& document)
{
    return DyDocumentLocation::checkedURLWithString(document.documentRepositoryName());
}

QString DyCalendarController::urlStringForDocument(const DyCalendarDocument& document)
{
    const DyDocumentLocation location = DyDocumentLocation::withString(document.documentRepositoryName());
    // A repository name that gives no location is returned unchanged, so there is still a text to
    // search the tree with.
    return location.isNull() ? document.documentRepositoryName() : location.calendarPath();
}

QString DyCalendarController::documentTypeForCategory(const DyXMLNode& node)
{
    // A node without "href" has no extension and so counts as an XML calendar, which fits the
    // ".calendar" package it stands for.
    const QString extension = pathExtension(attribute(node, kHref));
    if (extension == DyiCalendarDocumentExtension)
        return DyiCalendarDocumentType;
    if (extension == DyvCalDocumentExtension)
        return DyvCalDocumentType;
    return DyXMLCalendarDocumentType;
}

DyCalendarDocumentRef DyCalendarController::openDocumentForCategory(const DyXMLNodeRef& node, const QString& type,
                                                                    bool display)
{
    if (!node)
        return nullptr;
    // Runs before anything is opened, because the node may only get its file here. An empty or
    // invalid path ends the call with null.
    const QString path = CategoryEditingExtensions::verifyPath(*node);
    if (path.isEmpty())
        return nullptr;
    const QUrl url = platform::URLText::urlWithString(path);
    if (!url.isValid())
        return nullptr;
    const auto documents = DyDocumentControllerSupport::sharedDocumentController();
    if (!documents)
        return nullptr;
    // The type matters only for a document made without display; the displaying call is not given
    // it.
    return display ? documents->openDocumentWithContentsOfURL(url, true)
                   : documents->makeDocumentWithContentsOfURL(url, type);
}

DyCalendarDocumentRef DyCalendarController::openDocumentForCategory(const DyXMLNodeRef& node, bool display)
{
    return node ? openDocumentForCategory(node, documentTypeForCategory(*node), display) : nullptr;
}

// ---------------------------------------------------------------- Node tests

bool DyCalendarController::isCategoryName(DyXMLNode& node, const QString& text)
{
    // uniqueID makes an identifier on a node that has none, so even a search by name can change
    // the nodes it visits.
    return text == Cat::uniqueID(node) || text == Cat::categoryName(node) || text == Cat::localizedName(node);
}

bool DyCalendarController::isCategoryURLString(const DyXMLNode& node, const QString& urlText)
{
    if (Cat::isGroup(node))
        return false;
    if (node.attributeForName(kHref)) {
        const QString href = attribute(node, kHref);
        // The extension of "href" decides for both addresses: if it is no calendar extension, a
        // matching "local" does not help.
        if (!isCalendarFileExtension(pathExtension(href)))
            return false;
        // Either address is enough, so a subscription is found by the address of its local copy as
        // well as by its own.
        if (node.attributeForName(kLocal) && DyDocumentLocation::isEqualToURLString(attribute(node, kLocal), urlText))
            return true;
        return DyDocumentLocation::isEqualToURLString(href, urlText);
    }
    // Reached only when the attribute is absent. An "href" that is present but empty has no
    // calendar extension and has already failed above.
    const QUrl package = namedPackageURL(node);
    if (!package.isValid())
        return false;
    return DyDocumentLocation::isEqualToURLString(withoutTrailingSlash(DyDocumentLocation::absoluteString(package)), urlText);
}

bool DyCalendarController::categoryMatching(DyXMLNode& node, const QString& text)
{
    // The address is compared first because that leaves the node unchanged; the name test may give
    // it an identifier.
    return isCategoryURLString(node, text) || isCategoryName(node, text);
}

// ---------------------------------------------------------------- Searches

DyXMLNodeRef DyCalendarController::categoryMatchingKey(const DyXMLNodeRef& start, const QString& value,
                                                       const QString& key)
{
    if (!start)
        return nullptr;
    // The start node is tested before its descendants, so it wins over a match further down.
    if (start->isElementNode() && matchesKey(*start, value, key))
        return start;
    return searchBelow(*start, [&](DyXMLNode& node) { return matchesKey(node, value, key); });
}

DyXMLNodeRef DyCalendarController::categoryMatchingNode(const DyXMLNodeRef& start, const DyXMLNodeRef& node)
{
    if (!start || !node)
        return nullptr;
    // The start node is left out here, unlike in categoryMatchingKey.
    return searchBelow(*start, [&](DyXMLNode& candidate) {
        return CategoryEditingExtensions::categorySimilar(candidate, node) != nullptr;
    });
}

DyXMLNodeRef DyCalendarController::searchByIdentifierOrURL(const DyXMLNodeRef& start, const QString& value,
                                                           const QString& key)
{
    // A match at or below the start node wins, even over a subscription. Only when that fails, or
    // there is no start node, does the search go on to the subscriptions and then to the whole
    // tree.
    if (start)
        if (DyXMLNodeRef found = categoryMatchingKey(start, value, key))
            return found;
    const DyXMLNodeRef root = rootCategory();
    if (!root)
        return nullptr;
    // Subscriptions first: a subscription wins over a node elsewhere that
    // has the same identifier or address.
    if (const DyXMLNodeRef group = categoryMatchingKey(root, kSubscribedCalendars, kName))
        if (DyXMLNodeRef found = categoryMatchingKey(group, value, key))
            return found;
    return categoryMatchingKey(root, value, key);
}

DyXMLNodeRef DyCalendarController::categoryMatchingID(const DyXMLNodeRef& start, const QString& uid)
{
    return searchByIdentifierOrURL(start, uid, kUid);
}

DyXMLNodeRef DyCalendarController::categoryMatchingURLString(const DyXMLNodeRef& start, const QString& urlText)
{
    return searchByIdentifierOrURL(start, urlText, QStringLiteral("url"));
}

DyXMLNodeRef DyCalendarController::categoryMatchingURLString(const QString& urlText)
{
    const DyXMLNodeRef root = rootCategory();
    return root ? categoryMatchingURLString(root, urlText) : nullptr;
}

DyXMLNodeRef DyCalendarController::categoryMatchingURL(const QUrl& url)
{
    return categoryMatchingURLString(DyDocumentLocation::absoluteString(url));
}

DyXMLNodeRef DyCalendarController::categorySimilar(const DyXMLNodeRef& node)
{
    const DyXMLNodeRef defaultNode = defaultCategory();
    // defaultCategory picks from the top level, so its parent is the root and the search covers
    // everything below it. Without a default calendar there is no result, even if a similar node
    // exists deeper down.
    DyXMLNode* parent = defaultNode ? defaultNode->parentNode() : nullptr;
    return parent ? categoryMatchingNode(parent->sharedAs<DyXMLNode>(), node) : nullptr;
}

// ---------------------------------------------------------------- Collections

void DyCalendarController::addCalendarsToLoad(QStringList& list, const DyXMLNodeRef& start)
{
    if (!start)
        return;
    visitBelow(*start, [&](const DyXMLNodeRef& node) {
        // Only the exact text "true" counts as shown. Returning leaves out just this node: the
        // walk still goes down to its children, unlike DyCalendar::addCalendarsToLoad, where a
        // hidden calendar or smart group hides what is below it.
        if (attribute(*node, kDisplay) != QLatin1String("true"))
            return;
        // Called for its effect alone: a shown node without an identifier gets one.
        Cat::uniqueID(*node);
        const QString href = attribute(*node, kHref);
        if (!href.isEmpty())
            list.append(href);
    });
}

std::optional<QStringList> DyCalendarController::calendarsToLoadForDocument(const DyCalendarDocument& document)
{
    const DyXMLNodeRef start = categoryMatchingURLString(urlStringForDocument(document));
    if (!start)
        return std::nullopt;
    QStringList list;
    addCalendarsToLoad(list, start);
    // An unknown document and one with nothing to load look the same to the caller; a list that is
    // returned has at least one entry. The document's own node is not in it, as the walk starts
    // below that node.
    return list.isEmpty() ? std::nullopt : std::optional<QStringList>(list);
}

bool DyCalendarController::addCalendarsToSync(DyCalendarList& list, const DyXMLNodeRef& start)
{
    // Tells calendarsToSync that the tree has changed and must be written.
    bool gaveIdentifier = false;
    if (!start)
        return gaveIdentifier;
    visitBelow(*start, [&](const DyXMLNodeRef& node) {
        const QString href = attribute(*node, kHref);
        const QString sync = attribute(*node, kSync);
        // All three are needed: the node is a calendar, has an address and has "sync" set to a
        // true value. A node that fails is left out, but its children are still visited.
        if (!Cat::isCalendar(*node) || href.isEmpty() || !StringDyStringCompareExtensions::isTrue(sync))
            return;
        // The session matches its calendars to the tree by identifier: the
        // tree node must carry the one its copy goes out with.
        if (attribute(*node, kUid).isEmpty()) {
            Cat::uniqueID(*node);
            gaveIdentifier = true;
        }
        // An address can carry a user name and password, so these are taken out before it is
        // logged.
        platform::log(QStringLiteral("adding node: %1 sync: %2").arg(platform::URLText::stringWithoutUserInfo(href), sync));
        // A copy, so that the session's calendar never changes the tree.
        list.push_back(DyCalendar::calendarWithCategory(node->cloneNode(false)));
    });
    return gaveIdentifier;
}

std::optional<DyCalendarList> DyCalendarController::calendarsToSync()
{
    const DyXMLNodeRef root = rootCategory();
    if (!root)
        return std::nullopt;
    DyCalendarList list;
    // The file is written only if a node got a new identifier, so that the same identifier is
    // there on the next start. A failed write is logged and the sync goes on with the identifiers
    // in memory.
    if (addCalendarsToSync(list, root)) {
        QString error;
        if (!CategoryNodeExtensions::writeOwnerDocument(*root, &error))
            platform::log(QStringLiteral("Can't write categories to file %1: %2").arg(categoriesPath(), error));
    }
    platform::log(QStringLiteral("%1 calendars to sync").arg(list.size()));
    return list.empty() ? std::nullopt : std::optional<DyCalendarList>(std::move(list));
}

bool DyCalendarController::hasSharedCalendar()
{
    const DyXMLNodeRef root = rootCategory();
    bool shared = false;
    if (root)
        visitBelow(*root, [&](const DyXMLNodeRef& node) {
            // Once one calendar has passed, the tests are skipped for the rest, though the walk
            // itself runs to the end. A calendar marked as shared counts only if it has a valid
            // publishing URL.
            shared = shared || (Cat::isCalendar(*node) && StringDyStringCompareExtensions::isTrue(Cat::shared(*node)) &&
                                Cat::publishingURL(*node).isValid());
        });
    return shared;
}

// ---------------------------------------------------------------- The default calendar

QString DyCalendarController::fileNameForCategory(const DyXMLNode& node)
{
    if (Cat::isGroup(node))
        return QString();
    const QString href = attribute(node, kHref);
    if (href.isEmpty()) {
        // Without an "href" the file name comes from the package that the node's name stands for,
        // the same one isCategoryURLString compares with.
        const QUrl package = namedPackageURL(node);
        return package.isValid() ? DyDocumentLocation::documentPathForKey(DyDocumentLocation::absoluteString(package))
                                 : QString();
    }
    if (!isCalendarFileExtension(pathExtension(href)))
        return QString();
    // A valid address that is no local file serves as the key as it stands, while a file URL first
    // goes through DyDocumentLocation to get its key. Text that is neither is returned unchanged.
    const QUrl url = platform::URLText::urlWithString(href);
    if (url.isValid() && !url.isLocalFile())
        return DyDocumentLocation::documentPathForKey(href);
    if (url.isLocalFile())
        return DyDocumentLocation::documentPathForKey(
            DyDocumentLocation::withPath(url.toLocalFile()).key());
    return href;
}

DyXMLNodeRef DyCalendarController::defaultCategory()
{
    const auto list = categories();
    // A tree without categories is an assertion failure, whereas a tree that merely has no fitting
    // calendar gives null, which callers must handle.
    if (!list || list->empty())
        DY_ASSERT_FAILURE(QStringLiteral("No categories found"));
    // Looks at the top level only and takes the first fit in tree order; whether the node is shown
    // plays no part. With a group, a node for "a.html" and one for "Work.ics" in this order, the
    // last is chosen.
    for (const DyXMLNodeRef& node : *list) {
        if (!node || !node->isElementNode() || Cat::isGroup(*node))
            continue;
        const QString href = attribute(*node, kHref);
        if (href.isEmpty() || isCalendarFileExtension(pathExtension(href)))
            return node;
    }
    return nullptr;
}

QString DyCalendarController::defaultCategoryFileName()
{
    const DyXMLNodeRef node = defaultCategory();
    return node ? fileNameForCategory(*node) : QString();
}

// ---------------------------------------------------------------- Sync

void DyCalendarController::syncFinished(const platform::Notification& notification)
{
    // The notification's object must be the session's document; anything else is logged and the
    // tree stays as it is.
    const auto session = std::dynamic_pointer_cast<DyCalendarDocument>(notification.objectRef());
    if (!session) {
        platform::log(QStringLiteral("DyCalendarController: syncFinished without a session document"));
        return;
    }
    // Without a default calendar the new calendars go to the top of the tree.
    DyXMLNodeRef parent = defaultCategory();
    if (!parent)
        parent = rootCategory();
    if (!parent)
        return;
    platform::log(QStringLiteral("sync finished add new to category: %1").arg(attribute(*parent, kName)));

    const DyXMLNodeRef root = rootCategory();
    bool changed = false;
    bool toggled = false;
    for (const DyCalendarRef& calendar : session->calendars()) {
        const DyXMLNodeRef node = calendar ? calendar->category() : nullptr;
        if (!node)
            continue;
        const QString uid = attribute(*node, kUid);
        // calendarsToSync hands out copies, so the tree's own node has to be found by identifier,
        // not by comparing pointers. A node without an identifier finds no partner and is treated
        // as new.
        const DyXMLNodeRef other = uid.isEmpty() ? nullptr : categoryMatchingKey(root, uid, kUid);
        if (other && other != node) {
            // A "yes" in the tree is left alone; another value is replaced by the session's, so
            // "no" in the tree and "yes" in the session gives "yes".
            if (attribute(*other, kSync) != QLatin1String("yes")) {
                changed = true;
                other->setStringValueForAttributeWithName(attribute(*node, kSync), kSync);
            }
            if (attribute(*other, kDisplay) != QLatin1String("true")) {
                toggled = true;
                other->setStringValueForAttributeWithName(attribute(*node, kDisplay), kDisplay);
            }
            platform::log(QStringLiteral("DyCalendarController: syncFinished found category: %1 for: %2")
                              .arg(attribute(*other, kName), attribute(*node, kName)));
            continue;
        }
        if (other)
            continue; // the session's node is the tree's own
        // No node in the tree has this identifier, so the calendar is new: the tree must be
        // written, and both notifications go out.
        changed = true;
        toggled = true;
        // Kept for the log line below, because the rename changes the node's address.
        const QString oldRef = attribute(*node, kHref);
        // Must run before the rename, since it reads the node's present address to tell its own
        // file from another calendar's.
        const QString newRef = freeLocationForNode(*node);
        CategoryEditingExtensions::renameToURI(*node, newRef);
        // The node is moved, not copied, so it leaves its old parent before it is inserted. The
        // local reference keeps it alive in between.
        if (DyXMLNode* oldParent = node->parentNode())
            oldParent->removeChild(node);
        // Index 0 puts the node before the parent's other children, so new calendars A and B, met
        // in this order, end up as B, A.
        parent->insertChild(node, 0);
        platform::log(QStringLiteral("DyCalendarController: syncFinished for calendar: %1 oldRef: %2 newRef:%3")
                          .arg(attribute(*node, kName), platform::URLText::stringWithoutUserInfo(oldRef),
                               platform::URLText::stringWithoutUserInfo(attribute(*node, kHref))));
    }
    if (!changed)
        return;
    QString error;
    // Written once after the loop, for all merged calendars together. A failed write is only
    // logged, and the notifications still go out, since the tree in memory has changed.
    if (!CategoryNodeExtensions::writeOwnerDocument(*parent, &error))
        platform::log(QStringLiteral("Can't write categories to file %1").arg(categoriesPath()));
    const QVariant sender = platform::toVariant(sharedAs<DyCalendarController>());
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postNotificationName(QStringLiteral("CategoriesChanged"), QVariantMap{{QStringLiteral("Sender"), sender}});
    // Names the parent that took the new calendars, not the single calendars.
    if (toggled)
        center.postNotificationName(QStringLiteral("CategoryToggled"),
                                    QVariantMap{{QStringLiteral("Sender"), sender},
                                                {QStringLiteral("Category"), platform::toVariant(parent)}});
}

// ================= CalendarDocumentController_URLLoading

// Loading is the calendar manager's: the tree controller only hands on.

void DyCalendarController::startLoadForDocument(const DyCalendarDocumentRef& document)
{
    // Goes to the manager's loader, as do the three calls below; the document is passed on
    // unchecked.
    DyCalendarManager::sharedCalendarManager().loader().startLoadForDocument(document);
}

void DyCalendarController::reloadCalendarsForDocument(const DyCalendarDocumentRef& document)
{
    DyCalendarManager::sharedCalendarManager().loader().reloadCalendarsForDocument(document);
}

void DyCalendarController::removeLoadedDocument(const DyCalendarDocumentRef& document)
{
    DyCalendarManager::sharedCalendarManager().loader().removeLoadedDocument(document);
}

// Clears the loader's cache only. The tree held here stays, and forgetCategories is what drops it.
void DyCalendarController::clearCache() { DyCalendarManager::sharedCalendarManager().loader().clearCache(); }
