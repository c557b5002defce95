/*
 * Places nodes in the category tree and runs the drags that move or export them. A drag starts in
 * outlineViewWriteItems, which keeps the nodes in m_draggedNodes and puts a marker type and their
 * addresses on the pasteboard. At the other end dropForDraggingInfo turns the pasteboard into a
 * CategoryDrop, validateDrop judges the place, and acceptDrop settles the parent and index for
 * performDropOperation. That call moves the nodes the source controller remembers, or builds new
 * ones from dropped addresses. Child indexes count elements and leave out the text between them.
 */
#include "daybrook/window/BookmarkController.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/DyFolderSettings.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PasteboardTypes.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Cat = CategoryExtensions;

// ---------------------------------------------------------------- Placing new nodes

void BookmarkController::addNewData(const DyXMLNodeRef& node, const DyXMLNodeRef& reference, bool asChild, bool editName)
{
    if (!node || !reference || node == reference)
        return;
    // asChild is a wish: it holds for a group or an expanded reference. Under a collapsed calendar
    // the node would not be seen, so it becomes a sibling, appended to the children of the
    // reference's parent.
    DyXMLNode* parent = reference->parentNode();
    if (asChild && (Cat::isGroup(*reference) || (m_outlineView && m_outlineView->isItemExpanded(reference.get()))))
        parent = reference.get();
    insertNewData(node, parent, editName);
}

void BookmarkController::insertNewData(const DyXMLNodeRef& node, DyXMLNode* parent, bool editName)
{
    if (!node || !parent || node.get() == parent)
        return;
    // A node already under that parent keeps its place.
    if (node->parentNode() != parent) {
        // The node leaves its old parent before it joins the new one, so it is not listed under
        // two. The caller's reference keeps it alive in between.
        if (DyXMLNode* old = node->parentNode())
            old->removeChildIdenticalTo(node.get());
        parent->appendChild(node);
    }
    // Posted even when the node kept its place or there is no outline to refresh.
    platform::NotificationCenter::defaultCenter().postNotificationName(kCategoriesChanged, senderDictionary());
    if (!m_outlineView)
        return;
    m_outlineView->reloadData();
    // The subscribed calendars' node keeps its name, so no edit is started for it.
    if (!editName
        || Cat::categoryName(*node) == platform::StringsTable::localizedString(kSubscribedCalendars, QStringLiteral("Categories")))
        return;
    // The row can be asked for only after the reload above. It is negative when the node has no
    // row, as under a collapsed parent, and the node then stays in the tree unselected.
    const int row = m_outlineView->rowForItem(node);
    const int column = m_outlineView->columnWithIdentifier(kNameColumn);
    if (row < 0 || column < 0)
        return;
    m_outlineView->selectRow(row, false);
    m_outlineView->editColumn(column, row, nullptr, true);
}

void BookmarkController::addNewDataToSelection(const DyXMLNodeRef& node)
{
    DyXMLNodeRef reference = selectedBookmark();
    if (!reference) {
        // With nothing selected the first top-level node serves as the reference. In an empty tree
        // there is none, and addNewData then does nothing.
        const DyXMLNodeList top = childrenOf(nullptr);
        reference = top.empty() ? nullptr : top.front();
    }
    addNewData(node, reference);
}

bool BookmarkController::canPublishDocument() const
{
    const DyXMLNodeList selected = selectedNodes();
    return selected.size() == 1 && m_delegate && m_delegate->canPublish() && calendarForNode(selected.front());
}

// ---------------------------------------------------------------- Items and the inspector

void BookmarkController::setSelectedEvent(const std::shared_ptr<Event>& event)
{
    const std::shared_ptr<DyXMLElement> element = event ? event->XMLElement() : nullptr;
    // The selection moves only when the event's element needs it; a null event leaves it alone.
    if (element && needsSelectionForElement(element.get()))
        selectCategoryForElement(element.get(), true);
}

void BookmarkController::showInspector(platform::Object*)
{
    const DyXMLNodeRef node = selectedBookmark();
    if (!node)
        return;
    // The inspector is brought up before the notification that carries the node is posted. Without
    // an inspector controller the notification still goes out.
    if (const auto inspector = DyInspectorSupport::sharedInspectorController())
        inspector->showInspectorByIdentifier(QStringLiteral("Category"));
    QVariantMap info = senderDictionary();
    info.insert(QStringLiteral("Category"), platform::toVariant(node));
    platform::NotificationCenter::defaultCenter().postNotificationName(kCategorySelected, info);
}

// ---------------------------------------------------------------- Drag and drop

namespace {

QString resolved(const QString& path)
{
    // canonicalFilePath answers empty for a path that does not exist; the path is then used
    // unresolved, as for a package not yet written.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

QString documentsFolder()
{
    return resolved(DyFolderSettings::folderForKey(QStringLiteral("DocumentPath")));
}

// The index of the node among the element children of its parent; -1 when it is none of them.
int elementIndex(const DyXMLNode& parent, const DyXMLNode* node)
{
    // Text nodes are not counted, which matches the index insertNodes expects. Among the children
    // text, A, text, B the node B has index 1 although it is the fourth child.
    int index = 0;
    for (const DyXMLNodeRef& child : parent.childNodes()) {
        if (!child || !child->isElementNode())
            continue;
        if (child.get() == node)
            return index;
        ++index;
    }
    return -1;
}

} // namespace

// Nodes without a usable address are left out, so the result can be shorter than the list given
// and its places do not match the nodes' places.
QStringList BookmarkController::urlStringsForNodes(const DyXMLNodeList& nodes)
{
    QStringList urls;
    for (const DyXMLNodeRef& node : nodes) {
        if (!node)
            continue;
        const QString href = Cat::originalURLString(*node);
        if (href.isEmpty()) {
            // A node without an address stands for a package named after it in the documents
            // folder: "Work" gives Work.calendar there. The name passes through safePathComponent
            // because it becomes one part of a path.
            const QString name = node->attributeValueForName(QStringLiteral("name"));
            if (name.isEmpty())
                continue;
            const QString package = platform::PathText::stringByAppendingPathComponent(
                documentsFolder(), platform::PathText::safePathComponent(name) + QStringLiteral(".calendar"));
            urls << platform::URLText::fileURLWithPath(resolved(package)).toString(QUrl::FullyEncoded);
            continue;
        }
        const QUrl url = platform::URLText::urlWithString(href);
        // A bare card.vcf is how nodeForDroppedURL stores a copied card, so its full address has
        // to be worked out from the node.
        if ((!url.isValid() || url.scheme().isEmpty()) && platform::PathText::pathExtension(href) == QLatin1String("vcf")) {
            urls << Cat::vCardURL(*node).toString(QUrl::FullyEncoded);
            continue;
        }
        if (!url.isValid())
            continue;
        // A relative address is handed out as written, since there is no scheme to build a full
        // one from.
        urls << (url.scheme().isEmpty() ? href : url.toString(QUrl::FullyEncoded));
    }
    return urls;
}

QStringList BookmarkController::beginDragOfNodes(const DyXMLNodeList& nodes)
{
    // Keeps the nodes alive for the whole drag. The drop reads them back through draggedNodes, so
    // this list has to be set before the pasteboard is offered.
    m_draggedNodes = nodes;
    return urlStringsForNodes(nodes);
}

bool BookmarkController::validateDrop(const CategoryDrop& drop, const DyXMLNodeRef& proposed, int childIndex) const
{
    // Nothing goes before the default calendar, nor onto the top level as a whole.
    if (!proposed && (childIndex == -1 || childIndex == 0))
        return false;
    // Addresses from elsewhere and nodes of another list cannot make a loop in this tree, and
    // neither can a drop on the top level, which lies inside no node. Only a drag within this list
    // needs the test below.
    if (!drop.hasMarker || drop.source != this || !proposed)
        return true;
    // The tree stays a tree: no node goes into itself.
    for (const DyXMLNodeRef& dragged : m_draggedNodes)
        if (dragged && (dragged == proposed || proposed->isDescendantOfNode(dragged.get())))
            return false;
    return true;
}

// Turns the outline's place into a real parent and index: no target means the root, and an index
// of -1 means the first place. The result is false only when there is no root, so true does not
// tell that something was moved.
bool BookmarkController::acceptDrop(const CategoryDrop& drop, const DyXMLNodeRef& target, int childIndex)
{
    DyXMLNodeRef into = target;
    int index = childIndex;
    if (!into) {
        into = m_root;
        if (index == -1)
            index = 0;
    } else if (!childrenOf(into.get()).empty()) {
        if (index == -1)
            index = 0;
    } else {
        // A target without children has one possible place, whatever index came in.
        index = 0;
    }
    if (!into)
        return false;
    performDropOperation(drop, into, index);
    return true;
}

void BookmarkController::insertNodes(DyXMLNode& parent, const DyXMLNodeList& nodes, int index)
{
    // Before the element that has the index, skipping text between the elements.
    qsizetype position = parent.numberOfChildren();
    // With the children text, A, text, B, index 1 gives position 3, just before B. Index 2 matches
    // no element, so position keeps its starting value of 4 and the nodes go to the end.
    int seen = 0;
    for (qsizetype i = 0; i < parent.numberOfChildren(); ++i) {
        const DyXMLNodeRef& child = parent.childNodes()[size_t(i)];
        if (!child || !child->isElementNode())
            continue;
        if (seen++ == index) {
            position = i;
            break;
        }
    }
    parent.insertChildren(nodes, position);
}

DyXMLNodeRef BookmarkController::nodeForDroppedURL(const QString& text)
{
    const QUrl url = platform::URLText::urlWithString(text);
    if (!url.isValid())
        return nullptr;
    auto node = DyXMLElement::elementWithTagName(Cat::kCategoryTag);
    node->setStringValueForAttributeWithName(
        StringDyXMLURLStringExtensions::percentEscapeString(StringDyXMLStringExtensions::URLStringDescription(text)),
        QStringLiteral("name"));
    node->setStringValueForAttributeWithName(text, QStringLiteral("href"));
    const QString extension = platform::PathText::pathExtension(url.path());
    // The extension of the path decides the type: team.ics becomes an iCalendar, team.calendar a
    // calendar, and page.html a link.
    node->setStringValueForAttributeWithName(extension == QLatin1String("ics") || extension == QLatin1String("vcs") ? QStringLiteral("iCalendar")
                                             : extension == QLatin1String("calendar")                              ? QStringLiteral("calendar")
                                                                                                                   : QStringLiteral("link"),
                                             QStringLiteral("type"));
    if (url.isLocalFile() && extension == QLatin1String("vcf")) {
        node->setStringValueForAttributeWithName(QStringLiteral("link"), QStringLiteral("type"));
        // The card is kept in the vCard folder under its own (safe) file name.
        const QString source = url.toLocalFile();
        const QString name = platform::PathText::safePathComponent(platform::PathText::lastPathComponent(source));
        const QString folder = platform::PathText::stringByAppendingPathComponent(documentsFolder(), QStringLiteral("VCard"));
        QDir().mkpath(folder);
        // QFile::copy does not overwrite, so a card whose name is already taken is not copied. The
        // node then keeps the full address it was given above instead of the bare file name.
        if (QFileInfo::exists(source) && QFile::copy(source, platform::PathText::stringByAppendingPathComponent(folder, name)))
            node->setStringValueForAttributeWithName(name, QStringLiteral("href"));
    }
    return node;
}

void BookmarkController::performDropOperation(const CategoryDrop& drop, const DyXMLNodeRef& target, int childIndex)
{
    if (!target)
        return;
    int index = childIndex;
    if (drop.hasMarker) {
        if (!drop.source)
            return;
        // The source may be another window's controller; its remembered nodes are what is moved,
        // not the addresses on the pasteboard. The whole cover is checked before the first
        // removal, so a refused drop leaves the tree untouched.
        const DyXMLNodeList cover = DyXMLNode::minimumNodeCoverFromNodesInArray(drop.source->draggedNodes());
        for (const DyXMLNodeRef& node : cover)
            if (node && (node == target || target->isDescendantOfNode(node.get())))
                return;
        // The selection is noted before the nodes move and put back after the reload, by node and
        // not by row, because the rows shift.
        std::vector<platform::ObjectRef> remembered;
        for (const DyXMLNodeRef& node : selectedNodes())
            remembered.push_back(node);
        // Take the elements A, B, C, D with A and C dropped at index 3. Removing A (0 < 3) makes
        // the index 2; C is now at 1 (1 < 2), which makes it 1. Inserting there gives B, A, C, D,
        // with both just before D as asked.
        DyXMLNodeList moved;
        for (const DyXMLNodeRef& node : cover) {
            DyXMLNode* parent = node ? node->parentNode() : nullptr;
            if (!parent)
                continue;
            // Its own removal moves the later places of its parent up by one.
            if (parent == target.get() && elementIndex(*parent, node.get()) < index)
                --index;
            parent->removeChildIdenticalTo(node.get());
            moved.push_back(node);
        }
        insertNodes(*target, moved, index);
        saveChangesForItem(target);
        if (m_outlineView) {
            m_outlineView->reloadData();
            m_outlineView->selectItems(remembered, false);
        }
        return;
    }
    // Texts that are empty or no valid address are passed over. The save and the reload run once,
    // after the last of them.
    for (const QString& text : drop.urls)
        if (!text.isEmpty())
            if (const DyXMLNodeRef node = nodeForDroppedURL(text))
                insertNodes(*target, {node}, index);
    saveChangesForItem(target);
    if (m_outlineView) {
        m_outlineView->reloadData();
        m_outlineView->deselectAll();
    }
}

// ---------------------------------------------------------------- The outline's drags

bool BookmarkController::outlineViewWriteItems(platform::OutlineView*, const std::vector<platform::ObjectRef>& items,
                                               platform::Pasteboard& pasteboard)
{
    DyXMLNodeList nodes;
    for (const platform::ObjectRef& item : items)
        if (DyXMLNodeRef node = nodeOf(item))
            nodes.push_back(std::move(node));
    // Must run before the drag leaves this method, because it also fills m_draggedNodes. The
    // address type is declared only when there are addresses, so other programs are not offered an
    // empty list.
    const QStringList urls = beginDragOfNodes(nodes);
    QStringList types;
    if (!urls.isEmpty())
        types << platform::URLPboardType;
    types << kCategoryPasteboardType;
    pasteboard.declareTypes(types, nullptr);
    if (!urls.isEmpty())
        pasteboard.setPropertyList(urls, platform::URLPboardType);
    // The presence of the type is the whole message; dropForDraggingInfo looks for the type and
    // not at its data.
    pasteboard.setData(QByteArray(), kCategoryPasteboardType);
    return true;
}

BookmarkController::CategoryDrop BookmarkController::dropForDraggingInfo(platform::DraggingInfo& info)
{
    CategoryDrop drop;
    const auto pasteboard = info.draggingPasteboard();
    if (!pasteboard)
        return drop;
    // The marker is tested first because a drag from a category list usually carries addresses
    // too. Taking those would build new nodes instead of moving the dragged ones.
    drop.hasMarker = !pasteboard->availableTypeFromArray({kCategoryPasteboardType}).isNull();
    if (drop.hasMarker) {
        // The nodes are the dragging list's own: its outline's data source.
        if (const auto* outline = dynamic_cast<platform::OutlineView*>(info.draggingSource()))
            drop.source = dynamic_cast<BookmarkController*>(outline->outlineDataSource());
    } else if (!pasteboard->availableTypeFromArray({platform::URLPboardType}).isNull()) {
        drop.urls = pasteboard->propertyListForType(platform::URLPboardType).toStringList();
    }
    return drop;
}

unsigned BookmarkController::outlineViewValidateDrop(platform::OutlineView* outline, platform::DraggingInfo& info,
                                                     const platform::ObjectRef& item, int childIndex)
{
    const bool accepted = validateDrop(dropForDraggingInfo(info), nodeOf(item), childIndex);
    // The outline is told the proposed place again whether or not the drop is accepted.
    if (outline)
        outline->setDropItem(item, childIndex);
    return accepted ? platform::DragOperationGeneric : platform::DragOperationNone;
}

bool BookmarkController::outlineViewAcceptDrop(platform::OutlineView*, platform::DraggingInfo& info, const platform::ObjectRef& item,
                                               int childIndex)
{
    // The pasteboard is read afresh and validateDrop is not called again; performDropOperation
    // makes its own check against moving a node into itself.
    return acceptDrop(dropForDraggingInfo(info), nodeOf(item), childIndex);
}
