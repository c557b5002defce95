/*
 * Carries out the commands given to the category outline: adding calendars and groups, deleting,
 * opening, reloading and revealing them, and enabling menu items. A new node gets its attributes
 * in addItemWithName and then goes to addNewData or insertNewData, which put it in the tree and
 * refresh the outline. The commands read the outline's selection anew at each call. Whether the
 * name column is editable steers doubleAction: it starts a name edit while the column is editable,
 * and opens or reloads the node otherwise. Deleting a calendar with changes stops at a question
 * about saving it.
 */
#include "daybrook/window/BookmarkController.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Menu.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"

#include <QFileInfo>

namespace Cat = CategoryExtensions;

namespace {

QString categoriesText(const QString& key)
{
    return platform::StringsTable::localizedString(key, QStringLiteral("Categories"));
}

QString defaultText(const QString& key)
{
    return platform::StringsTable::localizedString(key);
}

} // namespace

// ---------------------------------------------------------------- New nodes

DyXMLNodeRef BookmarkController::referenceForNewNode() const
{
    // The last selected node wins; with no selection it is the node of the last row. For an empty
    // or absent outline the result is null, and addNewData then inserts nothing.
    const DyXMLNodeList selected = selectedNodes();
    DyXMLNodeRef reference = selected.empty() ? nullptr : selected.back();
    if (!reference && m_outlineView && m_outlineView->numberOfRows() > 0)
        reference = nodeOf(m_outlineView->itemAtRow(m_outlineView->numberOfRows() - 1));
    if (!reference)
        DY_ASSERT_FAILURE(QStringLiteral("No item found to add a new one"));
    return reference;
}

// The label falls back in steps: the given name, a description of the address, then the localized
// "Bookmark". The node is returned even when no reference was found, and it then belongs to no
// tree.
DyXMLNodeRef BookmarkController::addItemWithName(const QString& name, const QUrl& href, const QUrl& local, const QString& type,
                                                 const std::optional<platform::CalendarDate>& lastLoaded, bool asChild, bool edit)
{
    const DyXMLNodeRef reference = referenceForNewNode();

    auto node = DyXMLElement::elementWithTagName(Cat::kCategoryTag);
    QString label = name;
    if (label.isEmpty() && href.isValid())
        label = StringDyXMLStringExtensions::URLStringDescription(href.toString());
    if (label.isEmpty())
        label = defaultText(QStringLiteral("Bookmark"));
    // Names are stored percent-escaped, the form outlineViewSetObjectValue also writes after a
    // rename.
    node->setStringValueForAttributeWithName(StringDyXMLURLStringExtensions::percentEscapeString(label), QStringLiteral("name"));
    if (lastLoaded) {
        platform::CalendarDate date = *lastLoaded;
        Cat::setLastLoaded(*node, date);
    }
    if (href.isValid() && !href.isEmpty()) {
        node->setStringValueForAttributeWithName(href.toString(), QStringLiteral("href"));
        // The type is "link" only for the moment: the type argument is written further down and
        // replaces it. With an http address and the type "iCalendar" the attribute ends as
        // "iCalendar"; with an empty type it stays "link".
        if (href.scheme() == QLatin1String("http") || href.scheme() == QLatin1String("webcal"))
            node->setStringValueForAttributeWithName(QStringLiteral("link"), QStringLiteral("type"));
    }
    if (local.isValid() && !local.isEmpty())
        node->setStringValueForAttributeWithName(local.toString(), QStringLiteral("local"));
    if (!type.isEmpty())
        node->setStringValueForAttributeWithName(type, QStringLiteral("type"));
    addNewData(node, reference, asChild, edit);
    return node;
}

DyXMLNodeRef BookmarkController::addItem(const DyXMLNodeRef& node, bool asChild)
{
    // The direct call to insertNewData skips addNewData's test for an expanded reference, which
    // would make the node a sibling of a collapsed calendar. Neither way opens the name for
    // editing.
    const DyXMLNodeRef reference = referenceForNewNode();
    // A calendar's window shows the calendars below it: one added as a child
    // of a selected calendar goes below it even while it is collapsed, so
    // that the window that asked for it shows it.
    if (asChild && reference && node != reference && Cat::isCalendar(*reference))
        insertNewData(node, reference.get(), false);
    else
        addNewData(node, reference, asChild, false);
    return node;
}

void BookmarkController::newCalendar(platform::Object*)
{
    newCalendarOfType(DyXMLCalendarDocumentType, true);
}

void BookmarkController::newiCalendar(platform::Object*)
{
    newCalendarOfType(DyiCalendarDocumentType, true);
}

void BookmarkController::newCalendarOfType(const QString& documentType, bool display)
{
    newCalendarWithName(QString(), documentType, display);
}

void BookmarkController::newCalendarWithName(const QString& name, const QString& documentType, bool)
{
    // An unknown document type gives an empty type, so no type attribute is written and an unnamed
    // calendar is labelled "New Calendar".
    const QString type = documentType == DyXMLCalendarDocumentType ? QStringLiteral("calendar")
                         : documentType == DyiCalendarDocumentType ? QStringLiteral("iCalendar")
                                                                   : QString();
    const DyXMLNodeList selected = selectedNodes();
    // Null when nothing is selected. asChild is then false and addItemWithName picks its own
    // reference, the last row, so the calendar goes under that row's parent.
    const DyXMLNodeRef reference = selected.empty() ? nullptr : selected.back();
    // Expanding comes before asChild is worked out, because that test and the one in addNewData
    // both ask whether the reference is expanded. A collapsed calendar with two children is opened
    // here and takes the new node as its third; a childless calendar is left as it is.
    if (reference && m_outlineView && (Cat::isGroup(*reference) || !childrenOf(reference.get()).empty())
        && !m_outlineView->isItemExpanded(reference.get()))
        m_outlineView->expandItem(reference);
    const QString label = defaultText(!name.isEmpty()                  ? name
                                      : type == QLatin1String("iCalendar") ? QStringLiteral("New iCalendar")
                                                                           : QStringLiteral("New Calendar"));
    // A group takes the new node even without an outline, another node only while its row is
    // expanded.
    const bool asChild = reference && (Cat::isGroup(*reference) || (m_outlineView && m_outlineView->isItemExpanded(reference.get())));
    // The new node's name is edited at once, unless the caller named it;
    // its file is made when it is first shown.
    addItemWithName(label, QUrl(), QUrl(), type, std::nullopt, asChild, name.isEmpty());
}

void BookmarkController::newGroupWithName(const QString& name)
{
    // With asChild false the group goes under the reference's parent, at the end of that parent's
    // children and not right after the reference. Its name is opened for editing only when the
    // caller gave none.
    addItemWithName(name.isEmpty() ? defaultText(QStringLiteral("New Group")) : name, QUrl(), QUrl(), QStringLiteral("group"),
                    std::nullopt, false, name.isEmpty());
}

// ---------------------------------------------------------------- Deleting

void BookmarkController::deleteCalendar(platform::Object*)
{
    if (!m_outlineView)
        return;
    // An open name edit has to end before its row goes away. Making the outline first responder
    // ends it in the ordinary way; when the window refuses, the edit is ended without asking.
    if (platform::Window* window = m_outlineView->window(); window && !window->makeFirstResponder(m_outlineView.get()))
        window->endEditingFor(nullptr);
    const DyXMLNodeRef node = selectedBookmark();
    // validateMenuItem disables the command for a node with children by the same test; this one
    // covers a call that does not come through the menu.
    if (!node || !childrenOf(node.get()).empty())
        return;
    if (m_outlineView->rowForItem(node) == 0) {
        tell(categoriesText(QStringLiteral("Deleting default calendar")),
             categoriesText(QStringLiteral("The first row must contain the default calendar and can't be removed.")));
        return;
    }
    if (Cat::isCalendar(*node)) {
        const DyCalendarRef calendar = calendarForFileNode(*node);
        // The answer arrives in saveChangedCalendarAnswer, which saves and hides the calendar but
        // leaves its node in the tree, so nothing is removed by this call.
        if (calendar && calendar->hasChanges()) {
            askToSave(node, categoriesText(QStringLiteral("Calendar %@ has changes.")).replace(QLatin1String("%@"), calendar->localizedName()));
            return;
        }
        // The toggle is announced while the node is still in the tree and its display attribute is
        // already false. A receiver that reads the node finds it hidden and can still follow its
        // parents.
        if ((calendar && calendar->isLoaded()) || Cat::shouldDisplay(*node)) {
            if (Cat::shouldDisplay(*node))
                setDisplay(node, false);
            postCategoryToggled(node);
        }
    }
    DyXMLNode* parent = node->parentNode();
    if (!parent)
        return;
    // The reload and the save below need a shared reference to the parent, while parentNode gives
    // a bare pointer.
    const DyXMLNodeRef parentRef = std::static_pointer_cast<DyXMLNode>(parent->shared_from_this());
    // The children are counted after this removal, so the full reload below also serves a parent
    // that has just lost its last child.
    parent->removeChild(node);
    // The whole list, or the part of the tree that changed (the shown rows are read again either way).
    if (parent == m_root.get() || childrenOf(parent).empty())
        m_outlineView->reloadData();
    else
        m_outlineView->reloadItem(parentRef, true);
    // The save starts from the parent, since the removed node no longer leads to the tree.
    saveChangesForItem(parentRef);
}

// ---------------------------------------------------------------- Opening, reloading, revealing

void BookmarkController::doubleAction(platform::Object* sender)
{
    const DyXMLNodeList selected = selectedNodes();
    if (selected.size() != 1 || !m_outlineView)
        return;
    const DyXMLNodeRef node = selected.front();
    platform::TableColumn* names = m_outlineView->tableColumnWithIdentifier(kNameColumn);
    // Name edits are off until a command allows one, and outlineViewSetObjectValue turns them off
    // again when a value arrives. A double click on a plain group allows one here; renameCalendar
    // does it for any node by setting the flag before it sends the outline's double action.
    if (names && !names->isEditable() && Cat::isGroup(*node) && !Cat::isDynamicCategory(*node))
        names->setEditable(true);
    if (names && names->isEditable()) {
        const int row = m_outlineView->rowForItem(node);
        const int column = m_outlineView->columnWithIdentifier(kNameColumn);
        if (row >= 0 && column >= 0)
            m_outlineView->editColumn(column, row, nullptr, true);
        else
            platform::log(QStringLiteral("edit invalid col: %1, row: %2").arg(column).arg(row));
        return;
    }
    if (Cat::isDynamicCategory(*node))
        reloadGroup(sender);
    else
        openInNewWindow(sender);
}

void BookmarkController::openInNewWindow(platform::Object*)
{
    // A dynamic category is reloaded instead of opened and plain groups are passed over, so a
    // mixed selection is allowed.
    for (const DyXMLNodeRef& node : selectedNodes()) {
        if (Cat::isDynamicCategory(*node))
            reloadItem(node);
        else if (Cat::isCalendar(*node) || Cat::isSmartGroup(*node) || Cat::isLink(*node))
            Cat::openURL(node, *this);
    }
}

void BookmarkController::openDocumentForCategory(const DyXMLNodeRef& node, bool display)
{
    DyCalendarController::sharedController().openDocumentForCategory(node, display);
}

void BookmarkController::openURL(const QUrl& url)
{
    // Addresses with these schemes go to the desktop as they are. Of the rest, file addresses go
    // on to the checks below and the others are just logged.
    static const QStringList handedOn{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                      QStringLiteral("webcal")};
    const QString scheme = url.scheme().toLower();
    if (handedOn.contains(scheme)) {
        platform::URLOpener::openURL(url);
        return;
    }
    if (!url.isLocalFile()) {
        platform::log(QStringLiteral("A link of the scheme \"%1\" is not opened").arg(scheme));
        return;
    }
    // Links come from other people's trees and from drops: a program or a
    // launcher is shown, never started.
    const QString path = url.toLocalFile();
    // isFile is needed because folders usually carry the execute permission too, and they are to
    // be opened. The suffix is compared without regard to case, so notes.DESKTOP is revealed like
    // notes.desktop, executable or not.
    const QFileInfo info(path);
    if ((info.isFile() && info.isExecutable()) || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        revealPath(path);
    else
        platform::URLOpener::openFile(path);
}

void BookmarkController::reloadItem(const DyXMLNodeRef& node)
{
    if (!node || !Cat::isDynamicCategory(*node))
        return;
    // The nodes are made anew before the outline reads them, and the row is expanded last so that
    // the fresh children show.
    Cat::reloadDynamicNodes(*node);
    if (m_outlineView) {
        m_outlineView->reloadItem(node, true);
        m_outlineView->expandItem(node);
    }
}

void BookmarkController::reloadGroup(platform::Object*)
{
    for (const DyXMLNodeRef& node : selectedNodes())
        reloadItem(node);
}

void BookmarkController::revealInFileManager(platform::Object*)
{
    const DyXMLNodeList selected = selectedNodes();
    if (selected.size() == 1 && Cat::isFileURL(*selected.front()))
        revealPath(Cat::categoryURL(*selected.front()).toLocalFile());
}

void BookmarkController::revealPath(const QString& path)
{
    // Selected in the desktop's file manager (its folder opens when no file manager answers).
    platform::URLOpener::selectFile(path);
}

void BookmarkController::publishDocument(platform::Object* sender)
{
    if (m_delegate)
        m_delegate->publishDocument(sender);
}

// ---------------------------------------------------------------- Menu validation

std::optional<bool> BookmarkController::validateMenuItem(platform::MenuItem& item)
{
    // node is set for exactly one selected node, so the tests on it fail for none and for several.
    // The action names come before the tags and decide even where the tag would answer otherwise.
    const DyXMLNodeList selected = selectedNodes();
    const DyXMLNodeRef node = selected.size() == 1 ? selected.front() : nullptr;
    const bool leaf = node && childrenOf(node.get()).empty();
    const QString action = item.action();
    if (action == QLatin1String("clear:") || action == QLatin1String("deleteCalendar:") || item.title() == defaultText(QStringLiteral("Delete")))
        return leaf;
    if (action == QLatin1String("publishDocument:"))
        return canPublishDocument();
    switch (item.tag()) {
    // The title follows what openInNewWindow will do, with its order of tests: a dynamic category
    // reads "Reload" whatever else it counts as. Two or more nodes enable the item without a look
    // at their kinds.
    case 0:
        if (selected.size() >= 2) {
            item.setTitle(defaultText(QStringLiteral("Open")));
            return true;
        }
        if (!node)
            return false;
        if (Cat::isDynamicCategory(*node)) {
            item.setTitle(defaultText(QStringLiteral("Reload")));
            return true;
        }
        if (Cat::isCalendar(*node) || Cat::isSmartGroup(*node)) {
            item.setTitle(defaultText(QStringLiteral("Open in New Window")));
            return true;
        }
        if (Cat::isLink(*node)) {
            item.setTitle(defaultText(QStringLiteral("Open")));
            return true;
        }
        return false;
    case 2:
    case 10:
    case 11:
        // outlineViewSetObjectValue refuses a new name for the subscribed calendars' node as well.
        return node && Cat::categoryName(*node) != kSubscribedCalendars;
    case 3:
        return leaf;
    case 4:
        // revealInFileManager also asks for one node with a file URL; here it must be a calendar
        // or a link too.
        return node && (Cat::isCalendar(*node) || Cat::isLink(*node)) && Cat::isFileURL(*node);
    case DyCategoryOutlineView::kColorMenuTag:
        return node && (Cat::isCalendar(*node) || Cat::isSmartGroup(*node));
    default:
        return true;
    }
}
