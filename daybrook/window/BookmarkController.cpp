/*
 * Runs the outline of the category tree. The XML nodes under m_root are the model, and rows are
 * derived from them through childrenOf, so counts, indexes and look-ups agree on element nodes.
 * For the view to be set up, setOutlineView has to come before awakeFromNib, which also subscribes
 * to notifications and needs a shared_ptr owner for that. The look-up methods turn a URL,
 * identifier or element into a node, and expandParentForNode turns that node into a selected row.
 * Selection changes go out as kCategorySelected and saved edits as kCategoriesChanged, with the
 * sender attached so that the controller can ignore its own.
 */
#include "daybrook/window/BookmarkController.h"

#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/CategoryNodeExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/views/AlertExtensions.h"
#include "daybrook/views/CategoryColorSwitchCell.h"
#include "daybrook/views/DyCustomColorExtensions.h"
#include "daybrook/views/ImageAndTextCell.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Resources.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ApplicationActivation.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PasteboardTypes.h"
#include "platform/ui/QtFont.h"

#include <QTableView>
#include <algorithm>

namespace Cat = CategoryExtensions;

namespace {

const QString kSender = QStringLiteral("Sender");
const QString kCategory = QStringLiteral("Category");
const QString kName = QStringLiteral("name");
const QString kCategoriesTable = QStringLiteral("Categories");

} // namespace

BookmarkController::BookmarkController() : m_root(DyCalendarController::rootCategory())
{
    // Wraps a member function as an action handler. The handlers capture a plain this, so they
    // must not be run once the controller is gone.
    const auto on = [this](const QString& action, void (BookmarkController::*method)(platform::Object*)) {
        registerAction(action, [this, method](platform::Object* sender) { (this->*method)(sender); });
    };
    on(QStringLiteral("renameCalendar:"), &BookmarkController::renameCalendar);
    on(QStringLiteral("colorMenuAction:"), &BookmarkController::colorMenuAction);
    on(QStringLiteral("changeColor:"), &BookmarkController::changeColor);
    on(QStringLiteral("newCalendar:"), &BookmarkController::newCalendar);
    on(QStringLiteral("newiCalendar:"), &BookmarkController::newiCalendar);
    on(QStringLiteral("newGroup:"), &BookmarkController::newGroup);
    on(QStringLiteral("deleteCalendar:"), &BookmarkController::deleteCalendar);
    on(QStringLiteral("clear:"), &BookmarkController::deleteCalendar);
    on(QStringLiteral("doubleAction:"), &BookmarkController::doubleAction);
    on(QStringLiteral("openInNewWindow:"), &BookmarkController::openInNewWindow);
    on(QStringLiteral("reloadGroup:"), &BookmarkController::reloadGroup);
    on(QStringLiteral("revealInFileManager:"), &BookmarkController::revealInFileManager);
    on(QStringLiteral("publishDocument:"), &BookmarkController::publishDocument);
    on(QStringLiteral("showInspector:"), &BookmarkController::showInspector);
    // Kept for the menus that carry them; they have nothing to do here.
    registerAction(QStringLiteral("toggleAutoload:"), [](platform::Object*) {});
    registerAction(QStringLiteral("tableViewDidEndAllEditing:"), [](platform::Object*) {});
}

// The outline is held by a shared_ptr and can outlive the controller, yet it was given plain
// pointers to it as data source, delegate and action target. Each is cleared here, and the menu
// goes too because its items target this controller.
BookmarkController::~BookmarkController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_outlineView) {
        m_outlineView->setDataSource(static_cast<platform::OutlineDataSource*>(nullptr));
        m_outlineView->setDelegate(static_cast<platform::OutlineViewDelegate*>(nullptr));
        m_outlineView->setAction(QString(), nullptr);
        m_outlineView->unregisterDraggedTypes();
        m_outlineView->setMenu(nullptr);
    }
}

// Builds the menu from the bundled SourceList description. Returns null, after logging the reason,
// when the description cannot be read, so the caller has to cope with having no menu.
std::shared_ptr<platform::Menu> BookmarkController::makeContextMenu()
{
    QString error;
    const QVariant description = platform::PropertyList::propertyListFromData(
        platform::Resources::dataForResource(QStringLiteral("SourceList"), QStringLiteral("menu")), &error);
    if (!description.isValid()) {
        platform::log(QStringLiteral("the source list's menu does not read: %1").arg(error));
        return nullptr;
    }
    const auto menu = platform::Menu::menuWithDescription(description.toMap());
    for (const auto& item : menu->items()) {
        // The commands act on this list's selection, whatever has the
        // focus, and are enabled by its rules; the colours go the way of
        // the menu bar's, through the focused outline.
        if (item->isSeparatorItem())
            continue;
        item->setTarget(this);
        if (item->tag() == DyCategoryOutlineView::kColorMenuTag)
            item->setSubmenu(DyCustomColorExtensions::customColorListMenu());
    }
    return menu;
}

// Gives a shared reference to this object, or null when no shared_ptr owns it, which includes the
// time inside the constructor and destructor. Callers have to test the result.
std::shared_ptr<BookmarkController> BookmarkController::self()
{
    return std::dynamic_pointer_cast<BookmarkController>(weak_from_this().lock());
}

// ---------------------------------------------------------------- Set-up

void BookmarkController::setOutlineView(const std::shared_ptr<DyCategoryOutlineView>& outline)
{
    m_outlineView = outline;
}

platform::View* BookmarkController::controlView() const
{
    return m_outlineView.get();
}

// Prepares the outline, if there is one, and then subscribes to notifications. Columns that the
// view already has are reused, and missing ones are added, so both kinds of layout end up with the
// same cells and settings.
void BookmarkController::awakeFromNib()
{
    if (m_outlineView) {
        platform::TableColumn* check = m_outlineView->tableColumnWithIdentifier(kShouldDisplayColumn);
        if (!check) {
            auto column = std::make_shared<platform::TableColumn>(kShouldDisplayColumn);
            column->setWidth(18);
            m_outlineView->addTableColumn(column);
            // The local shared_ptr ends with this block, so the plain pointer used further down
            // relies on the view holding the column.
            check = column.get();
        }
        platform::TableColumn* name = m_outlineView->tableColumnWithIdentifier(kNameColumn);
        if (!name) {
            auto column = std::make_shared<platform::TableColumn>(kNameColumn);
            // Leaves room for the check box column but never goes below 60: a frame 200 wide gives
            // 178, while one 70 wide gives 60 instead of 48.
            column->setWidth(std::max(60.0, m_outlineView->frame().size.width - 22));
            m_outlineView->addTableColumn(column);
            name = column.get();
        }
        auto box = std::make_shared<CategoryColorSwitchCell>();
        box->setTitle(QString());
        box->setEditable(true);
        box->setButtonType(platform::ButtonType::Switch);
        box->setBezelStyle(2);
        box->setFont(platform::QtFont::systemFontOfSize(10));
        box->setAllowsMixedState(true);
        check->setDataCell(box);
        auto label = std::make_shared<ImageAndTextCell>(QString());
        label->setEditable(true);
        label->setFont(platform::QtFont::systemFontOfSize(11));
        name->setDataCell(label);
        // Names are edited only after a command asked for it.
        name->setEditable(false);
        m_outlineView->setOutlineTableColumn(name);
        // Names take the width the check boxes leave as the list is resized.
        m_outlineView->setAutoresizesOutlineColumn(true);
        m_outlineView->setHeaderVisible(false);
        m_outlineView->setAllowsMultipleSelection(true);
        m_outlineView->setAction(QString(), this);
        m_outlineView->setDoubleAction(QStringLiteral("doubleAction:"));
        m_outlineView->setDelegate(static_cast<platform::OutlineViewDelegate*>(this));
        m_outlineView->setDataSource(static_cast<platform::OutlineDataSource*>(this));
        m_outlineView->registerForDraggedTypes({kCategoryPasteboardType, platform::FilenamesPboardType, platform::URLPboardType});
        // A menu that was already attached to the view is kept; the default one is only a
        // fallback.
        if (!m_outlineView->menu())
            m_outlineView->setMenu(makeContextMenu());
    }

    // Without a shared_ptr owner there is nothing to hand to the notification centre, so the
    // outline is set up but no notification is observed.
    const auto me = self();
    if (!me)
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Earlier registrations are dropped first, so that running this method twice does not make
    // each handler run twice.
    center.removeObserver(this);
    // The handlers hold a weak reference and lock it for the length of the call. They therefore do
    // not keep the controller alive, and a notification that comes after its end does nothing.
    const std::weak_ptr<BookmarkController> weak = me;
    const auto observe = [&](const QString& name, void (BookmarkController::*handler)(const platform::Notification&)) {
        center.addObserver(me, name, QVariant(), [weak, handler](const platform::Notification& n) {
            if (const auto controller = weak.lock())
                ((*controller).*handler)(n);
        });
    };
    observe(kCategoriesChanged, &BookmarkController::categoriesChanged);
    observe(kCalendarUnlocked, &BookmarkController::unlockCalendar);
    observe(platform::ApplicationActivation::DidBecomeActiveNotification, &BookmarkController::appChanged);
    observe(platform::ApplicationActivation::DidResignActiveNotification, &BookmarkController::appChanged);
}

// ---------------------------------------------------------------- The tree

DyXMLNodeList BookmarkController::childrenOf(const DyXMLNode* node) const
{
    DyXMLNodeList children;
    // Null stands for the invisible root, matching the outline's habit of passing a null item for
    // the top level. Without a root the list is simply empty.
    if (!node)
        node = m_root.get();
    if (!node)
        return children;
    // A dynamic group reads its nodes from its document when first asked.
    const DyXMLNodeList& all = Cat::isDynamicCategory(*node) ? Cat::dynamicNodes(const_cast<DyXMLNode&>(*node)) : node->childNodes();
    // Text and other non-element nodes are left out. Row indexes therefore count elements only and
    // must not be used as indexes into childNodes().
    for (const DyXMLNodeRef& child : all)
        if (child && child->isElementNode())
            children.push_back(child);
    return children;
}

// Null when the item is null or is some other kind of object. Callers that treat null as the root
// have to tell these two cases apart themselves.
DyXMLNodeRef BookmarkController::nodeOf(const platform::ObjectRef& item) const
{
    return std::dynamic_pointer_cast<DyXMLNode>(item);
}

QVariantMap BookmarkController::senderDictionary() const
{
    return {{kSender, platform::objectVariant(this)}};
}

DyXMLNodeList BookmarkController::selectedNodes() const
{
    DyXMLNodeList nodes;
    if (m_outlineView)
        for (const platform::ObjectRef& item : m_outlineView->allSelectedItems())
            if (DyXMLNodeRef node = nodeOf(item))
                nodes.push_back(std::move(node));
    return nodes;
}

// With several rows selected, this is the first one that selectedNodes lists; with none it is
// null.
DyXMLNodeRef BookmarkController::selectedBookmark() const
{
    const DyXMLNodeList nodes = selectedNodes();
    return nodes.empty() ? nullptr : nodes.front();
}

// Prefers the first row on screen and falls back to the first top-level element when there is no
// outline or it has no rows yet.
DyXMLNodeRef BookmarkController::defaultCategory() const
{
    if (m_outlineView && m_outlineView->numberOfRows() > 0)
        return nodeOf(m_outlineView->itemAtRow(0));
    const DyXMLNodeList top = childrenOf(nullptr);
    return top.empty() ? nullptr : top.front();
}

// ---------------------------------------------------------------- Look-ups

DyXMLNodeRef BookmarkController::categoryMatching(const DyXMLNodeRef& start, const QString& value, const QString& key)
{
    return DyCalendarController::categoryMatchingKey(start, value, key);
}

// Tries the top-level nodes in document order and stops at the first that yields a match, so with
// duplicate values the earlier branch wins.
DyXMLNodeRef BookmarkController::categoryMatching(const QString& value, const QString& key) const
{
    // From the root, which itself is no node of the tree (and gets no identifier).
    for (const DyXMLNodeRef& top : childrenOf(nullptr))
        if (DyXMLNodeRef found = categoryMatching(top, value, key))
            return found;
    return nullptr;
}

DyXMLNodeRef BookmarkController::categoryForURLString(const DyXMLNodeRef& start, const QString& urlText) const
{
    if (!start)
        return nullptr;
    return DyCalendarController::sharedController().categoryMatchingURLString(start, urlText);
}

// The selected node is tried first, which spares the tree search and lets the selection win should
// two nodes carry the same identifier.
DyXMLNodeRef BookmarkController::categoryForID(const QString& uid) const
{
    if (const DyXMLNodeRef selected = selectedBookmark(); selected && Cat::uniqueID(*selected) == uid)
        return selected;
    return categoryMatching(uid, QStringLiteral("uid"));
}

// Builds a throwaway element from the attributes and looks for a node that resembles it, the
// selected one first.
DyXMLNodeRef BookmarkController::categorySimilar(const QVariantMap& attributes) const
{
    auto probe = DyXMLElement::elementWithTagName(Cat::kCategoryTag);
    // Empty values are not put on the probe, so an attribute without text places no condition on
    // the match.
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        if (const QString text = it.value().toString(); !text.isEmpty())
            probe->setStringValueForAttributeWithName(text, it.key());
    if (const DyXMLNodeRef selected = selectedBookmark(); selected && CategoryEditingExtensions::categorySimilar(*selected, probe))
        return selected;
    return DyCalendarController::categoryMatchingNode(m_root, probe);
}

// The order of the three searches decides which node wins when several fit: first from the
// selected node, then by the "local" attribute below the subscribed calendars, and last by the
// "url" attribute over the whole tree.
DyXMLNodeRef BookmarkController::categoryForURLString(const QString& urlText) const
{
    if (const DyXMLNodeRef selected = selectedBookmark())
        if (DyXMLNodeRef found = categoryForURLString(selected, urlText))
            return found;
    if (const DyXMLNodeRef subscribed = categoryMatching(kSubscribedCalendars, kName))
        if (DyXMLNodeRef found = categoryMatching(subscribed, urlText, QStringLiteral("local")))
            return found;
    return categoryMatching(urlText, QStringLiteral("url"));
}

QString BookmarkController::searchPathForPath(const QString& path)
{
    const qsizetype separator = path.indexOf(QLatin1String("://"));
    if (separator < 0)
        return path;
    return path.left(separator) + QLatin1String("://")
           + platform::PathText::stringByDeletingLastPathComponent(path.mid(separator + 3));
}

namespace {
// The key of the document holding the node; null for none.
QString ownerDocumentName(const DyXMLNode* node) { return DyXMLDocumentManager::locationOfObject(node).key(); }
} // namespace

// Goes from an element to its document's key, cuts the key down to the enclosing folder and looks
// for the category with that URL. An element without a document key gives null.
DyXMLNodeRef BookmarkController::categoryForElement(const DyXMLNode* element) const
{
    const QString name = ownerDocumentName(element);
    return name.isEmpty() ? nullptr : categoryForURLString(searchPathForPath(name));
}

DyXMLNodeRef BookmarkController::categoryForDocument(const DyCalendarDocument*) const
{
    const DyCalendarDocumentRef document = m_delegate ? m_delegate->document() : nullptr;
    if (!document)
        return nullptr;
    return categoryForURLString(DyCalendarController::urlStringForDocument(*document));
}

// Finds the model's calendar for a node whose URL is a local file. Other schemes, an empty path, a
// missing delegate or document, or a document without a model all give null.
DyCalendarRef BookmarkController::calendarForFileNode(const DyXMLNode& node) const
{
    const QUrl url = platform::URLText::urlWithString(Cat::categoryURLString(node));
    const DyCalendarDocumentRef document = m_delegate ? m_delegate->document() : nullptr;
    if (!url.isLocalFile() || url.toLocalFile().isEmpty() || !document || !document->calendarModel())
        return nullptr;
    return document->calendarModel()->calendarForPath(DyDocumentLocation::withURL(url));
}

// Adds the check that the node is a calendar at all; a null node or a group gives null before any
// URL is read.
DyCalendarRef BookmarkController::calendarForNode(const DyXMLNodeRef& node) const
{
    if (!node || !Cat::isCalendar(*node))
        return nullptr;
    return calendarForFileNode(*node);
}

QString BookmarkController::nameForCategory(const DyXMLNode& node)
{
    return Cat::localizedName(node);
}

// ---------------------------------------------------------------- Selecting

bool BookmarkController::rowIsSelectedAlone(int row) const
{
    // The comparison is with a list of exactly one row: for row 2, a selection of {2, 5} does not
    // count.
    return m_outlineView->selectedRows() == std::vector<int>{row};
}

// Makes the node visible, selects it alone and returns its row, or -1 if it cannot be shown.
// Closed ancestors are opened whatever expand says; expand only decides whether the node itself is
// opened as well. With A > B > C and only A showing, a call for C first calls itself for B, which
// opens A and selects B, and then opens B and selects C. Ancestors may thus be selected for a
// moment on the way.
int BookmarkController::expandParentForNode(const DyXMLNodeRef& node, bool expand)
{
    if (!node || !m_outlineView)
        return -1;
    for (;;) {
        if (const int row = m_outlineView->rowForItem(node); row >= 0) {
            // A row that is already the sole selection is not selected again.
            if (!rowIsSelectedAlone(row))
                m_outlineView->selectRow(row, false);
            if (expand && m_outlineView->isExpandable(node) && !m_outlineView->isItemExpanded(node.get()))
                m_outlineView->expandItem(node);
            // Asks for the row again instead of returning the earlier number, so the result still
            // holds if selecting or expanding moved rows.
            return m_outlineView->rowForItem(node);
        }
        DyXMLNode* parent = node->parentNode();
        // A top-level node has no ancestor that could be hiding it, so having no row means it is
        // not in the outline.
        if (!parent || parent == m_root.get())
            return -1;
        // shared_from_this requires that the parent is itself owned by a shared_ptr; the cast
        // brings the result back to the node type.
        const DyXMLNodeRef parentRef = std::static_pointer_cast<DyXMLNode>(parent->shared_from_this());
        if (m_outlineView->rowForItem(parentRef) < 0) {
            if (expandParentForNode(parentRef, expand) < 0)
                return -1;
        }
        // The parent has a row now: open it, unless it is open and still does not show the node.
        if (m_outlineView->isItemExpanded(parent) || !m_outlineView->isExpandable(parentRef))
            return m_outlineView->rowForItem(node) >= 0 ? expandParentForNode(node, expand) : -1;
        // With the parent open, the next pass either finds the node's row or gives up at the check
        // above.
        m_outlineView->expandItem(parentRef);
    }
}

// If no category matches, the present selection stays as it is.
void BookmarkController::selectCategoryForURLString(const QString& urlText, bool expand)
{
    if (const DyXMLNodeRef node = categoryForURLString(urlText))
        expandParentForNode(node, expand);
}

void BookmarkController::selectCategoryWithName(const QString& name, bool expand)
{
    if (const DyXMLNodeRef node = categoryWithName(name))
        expandParentForNode(node, expand);
}

// True when nothing is selected or when the selected node belongs to another document than the
// element. This keeps the selection from jumping while the user moves among elements of one
// document.
bool BookmarkController::needsSelectionForElement(const DyXMLNode* element) const
{
    const DyXMLNodeRef selected = selectedBookmark();
    if (!selected)
        return true;
    return ownerDocumentName(element) != ownerDocumentName(selected.get());
}

// Does nothing unless the event has an element and a calendar is given. An identifier that is not
// found passes null on, which expandParentForNode answers with -1.
void BookmarkController::selectCalendarForEvent(const DyCalendarRef& calendar, const std::shared_ptr<Event>& event, bool expand)
{
    const std::shared_ptr<DyXMLElement> element = event ? event->XMLElement() : nullptr;
    if (element && calendar && needsSelectionForElement(element.get()))
        expandParentForNode(categoryForID(calendar->uniqueID()), expand);
}

void BookmarkController::selectCategoryForElement(const DyXMLNode* element, bool expand)
{
    if (element && needsSelectionForElement(element))
        selectCategoryForURLString(searchPathForPath(ownerDocumentName(element)), expand);
}

void BookmarkController::selectCategoryForDocument(const DyCalendarDocument& document, bool expand)
{
    selectCategoryForURLString(document.documentRepositoryName(), expand);
}

// A null node means the first row. A node without a row gives -1 and is ignored, as is row 0 of an
// empty list; closed parents are not opened, unlike in expandParentForNode.
void BookmarkController::selectItem(const DyXMLNodeRef& node)
{
    if (!m_outlineView)
        return;
    const int row = node ? m_outlineView->rowForItem(node) : 0;
    if (row >= 0 && row < m_outlineView->numberOfRows())
        m_outlineView->selectRow(row, false);
}

// Scrolls only to a node that already has a row; one inside a closed group is left alone.
void BookmarkController::scrollNodeToVisible(const DyXMLNodeRef& node)
{
    if (m_outlineView)
        if (const int row = m_outlineView->rowForItem(node); row >= 0)
            m_outlineView->scrollRowToVisible(row);
}

void BookmarkController::scrollToVisible()
{
    scrollNodeToVisible(selectedBookmark());
}

// Reloads the rows and restores the selection by node, not by row number, because rows may have
// moved. The nodes are collected before the reload, and the shared references keep them alive
// through it.
void BookmarkController::reloadKeepingSelection()
{
    if (!m_outlineView)
        return;
    std::vector<platform::ObjectRef> selected;
    for (const DyXMLNodeRef& node : selectedNodes())
        selected.push_back(node);
    m_outlineView->reloadData();
    m_outlineView->selectItems(selected, false);
}

// ---------------------------------------------------------------- Data source, read side

int BookmarkController::outlineViewNumberOfChildrenOfItem(platform::OutlineView*, const platform::ObjectRef& item)
{
    const DyXMLNodeRef node = nodeOf(item);
    // An item that is not a node has to be stopped here, since childrenOf would take the resulting
    // null for the root and report the top level's count.
    if (item && !node)
        return 0;
    return int(childrenOf(node.get()).size());
}

platform::ObjectRef BookmarkController::outlineViewChildOfItem(platform::OutlineView*, int index, const platform::ObjectRef& item)
{
    // The list is built anew for each request with the same filter as the count, so an index is
    // good only as long as the tree has not changed since the rows were counted.
    const DyXMLNodeList children = childrenOf(nodeOf(item).get());
    if (children.empty())
        DY_ASSERT_FAILURE(QStringLiteral("Node has no childs"));
    if (index < 0 || index >= int(children.size()))
        DY_ASSERT_FAILURE(QStringLiteral("child index is out of bounds"));
    return children[size_t(index)];
}

bool BookmarkController::outlineViewIsItemExpandable(platform::OutlineView*, const platform::ObjectRef& item)
{
    const DyXMLNodeRef node = nodeOf(item);
    if (!node)
        return false;
    // A dynamic group counts as expandable without a look at its children, because asking
    // childrenOf would read its document just to draw the row. Other nodes need at least one
    // element child.
    return Cat::isDynamicCategory(*node) || (node->hasChildNodes() && !node->hasOnlyOneTextChild() && !childrenOf(node.get()).empty());
}

QVariant BookmarkController::outlineViewObjectValue(platform::OutlineView*, platform::TableColumn* column,
                                                    const platform::ObjectRef& item)
{
    const DyXMLNodeRef node = nodeOf(item);
    if (!node || !column)
        return {};
    // Calendars give 1 or 0 for the check box; groups give an invalid value, which keeps them
    // apart from a calendar that is switched off.
    if (column->identifier() == kShouldDisplayColumn)
        return Cat::isCalendar(*node) ? QVariant(Cat::shouldDisplay(*node) ? 1 : 0) : QVariant();
    if (column->identifier() == kName)
        return nameForCategory(*node);
    // Any other column shows the attribute named by its identifier. Percent escapes are decoded
    // before the look-up in the strings table, so "My%20Work" is looked up as "My Work".
    const QString text = QUrl::fromPercentEncoding(node->attributeValueForName(column->identifier()).toUtf8());
    return platform::StringsTable::localizedString(text, kCategoriesTable);
}

void BookmarkController::outlineViewSelectionDidChange(const platform::Notification& notification)
{
    // Selection changes of other outlines are ignored.
    if (!m_outlineView || notification.objectRef().get() != m_outlineView.get())
        return;
    QVariantMap info = senderDictionary();
    // The category entry is left out when nothing is selected, so observers have to allow for its
    // absence.
    if (const DyXMLNodeRef node = selectedBookmark())
        info.insert(kCategory, platform::toVariant(node));
    platform::NotificationCenter::defaultCenter().postNotificationName(kCategorySelected, info);
}

// ---------------------------------------------------------------- Saving

bool BookmarkController::writeTree(const DyXMLNodeRef& node)
{
    if (!node)
        return false;
    QString reason;
    if (CategoryNodeExtensions::writeOwnerDocument(*node, &reason))
        return true;
    const DyXMLDocument* document = node->ownerDocument();
    // User name and password are taken out of the document's URL before it is shown.
    tell(platform::StringsTable::localizedString(QStringLiteral("Can't write categories to file %@"), kCategoriesTable)
             .replace(QLatin1String("%@"), document ? platform::URLText::stringWithoutUserInfo(document->name()) : QString()),
         reason);
    return false;
}

// The change is announced only after the write succeeded, so observers do not react to something
// that was not stored.
bool BookmarkController::saveChangesForItem(const DyXMLNodeRef& node)
{
    if (!writeTree(node))
        return false;
    platform::NotificationCenter::defaultCenter().postNotificationName(kCategoriesChanged, senderDictionary());
    return true;
}

// Works like saveChangesForItem, but the notification also carries the key under "Key".
bool BookmarkController::saveChangesForCategory(const DyXMLNodeRef& node, const QString& key)
{
    if (!writeTree(node))
        return false;
    QVariantMap info = senderDictionary();
    info.insert(QStringLiteral("Key"), key.isEmpty() ? QStringLiteral("") : key);
    platform::NotificationCenter::defaultCenter().postNotificationName(kCategoriesChanged, info);
    return true;
}

void BookmarkController::ask(const QString& title, const QString& message, const QStringList& buttons,
                             std::function<void(int)> answer)
{
    // The answer comes only while the window keeps the controller.
    AlertExtensions::ask(self(), nullptr, title, message, buttons, std::move(answer));
}

// A message with a single button; no answer handler is given because there is nothing to decide.
void BookmarkController::tell(const QString& title, const QString& message)
{
    ask(title, message, {platform::StringsTable::localizedString(QStringLiteral("Ok"))}, nullptr);
}

// ---------------------------------------------------------------- Notifications

void BookmarkController::categoriesChanged(const platform::Notification& notification)
{
    // A notification without a sender yields null, which differs from this and so causes a reload.
    // Changes this controller announced itself are skipped, so code that makes them has to bring
    // the outline up to date on its own.
    const platform::ObjectRef sender = platform::objectFromVariant(notification.objectDictionary().value(kSender));
    if (sender.get() != this)
        reloadKeepingSelection();
}

void BookmarkController::unlockCalendar(const platform::Notification&)
{
    reloadKeepingSelection();
}

// Runs both when the application becomes active and when it stops being so, and repaints in either
// case.
void BookmarkController::appChanged(const platform::Notification&)
{
    update();
}

// Only schedules a repaint of the visible area; rows are not read again, for which
// reloadKeepingSelection is needed.
void BookmarkController::update()
{
    if (m_outlineView && m_outlineView->tableWidget())
        m_outlineView->tableWidget()->viewport()->update();
}
