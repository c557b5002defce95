/*
 * Handles what the user changes in the outline's rows (names, display check boxes and colours) and
 * prepares the cells that show them. A change is written to the node's attributes and then saved,
 * with a notification when a toggle concerns the window. Where a question is needed, the method
 * returns after asking, and the matching answer method finishes the change or takes it back. The
 * name column is editable for one edit at a time: a command turns it on, and
 * outlineViewSetObjectValue turns it off.
 */
#include "daybrook/window/BookmarkController.h"

#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/views/CategoryColorSwitchCell.h"
#include "daybrook/views/ImageAndTextCell.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationActivation.h"
#include "platform/ui/Color.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/Menu.h"

#include <QColor>
#include <QFileInfo>

namespace Cat = CategoryExtensions;
using StringDyXMLURLStringExtensions::percentEscapeString;

namespace {

const QString kCategoriesTable = QStringLiteral("Categories");

QString text(const QString& key)
{
    return platform::StringsTable::localizedString(key, kCategoriesTable);
}

// "Ok" and "Cancel" are looked up in the default table, the other buttons in the Categories table.
QString button(const QString& key)
{
    return key == QLatin1String("Ok") || key == QLatin1String("Cancel") ? platform::StringsTable::localizedString(key)
                                                                         : text(key);
}

// Fills the placeholders from left to right, one value each, so the values must come in the order
// of the text and match its placeholders in number.
QString filled(QString format, const QStringList& values)
{
    for (const QString& value : values)
        format.replace(format.indexOf(QLatin1String("%@")), 2, value);
    return format;
}

// The file path of a node's "href" with symbolic links resolved, when it is a file URL.
QString resolvedHrefPath(const DyXMLNode& node)
{
    const QUrl url = platform::URLText::urlWithString(Cat::originalURLString(node));
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return QString();
    const QString path = url.toLocalFile();
    // The canonical path is empty for a missing file. The plain path is returned then, which lets
    // setDisplayValue notice that the file is gone and name it in its question.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

} // namespace

std::optional<bool> BookmarkController::outlineViewShouldEditTableColumn(platform::OutlineView*, platform::TableColumn* column,
                                                                         const platform::ObjectRef&)
{
    if (!column)
        return false;
    // True here does not start an edit by itself: the column's own editable flag, off between
    // commands, has its say too.
    if (column->identifier() == kNameColumn)
        return true;
    // The check boxes take clicks only while the program is active.
    if (column->identifier() == kShouldDisplayColumn)
        return platform::ApplicationActivation::isActive();
    return false;
}

std::optional<bool> BookmarkController::outlineViewTextShouldEndEditing(platform::OutlineView*, const QString& typed)
{
    // An empty name may end the edit, because outlineViewSetObjectValue drops it and the old name
    // stays.
    if (typed.isEmpty())
        return true;
    const DyXMLNodeRef found = categoryMatching(typed, QStringLiteral("name"));
    // Finding the selected node itself means the name was not changed. Any other match keeps the
    // field open, so that the user can type another name.
    if (found && found != selectedBookmark()) {
        tell(text(QStringLiteral("Rename Calendar")),
             filled(text(QStringLiteral("A calendar with name %@ already exists. Please enter a new name.")), {typed}));
        return false;
    }
    return true;
}

void BookmarkController::outlineViewSetObjectValue(platform::OutlineView*, const QVariant& value, platform::TableColumn* column,
                                                   const platform::ObjectRef& item)
{
    const DyXMLNodeRef node = nodeOf(item);
    if (!node || !column)
        return;
    if (column->identifier() == kShouldDisplayColumn) {
        // Any value but zero counts as on. The saving and the questions are left to
        // setDisplayValue.
        setDisplayValue(node, value.toInt() != 0);
        return;
    }
    if (column->identifier() != kNameColumn)
        return;
    // Every name edit needs a new start by a command.
    if (platform::TableColumn* names = m_outlineView ? m_outlineView->tableColumnWithIdentifier(kNameColumn) : nullptr)
        names->setEditable(false);

    const QString typed = value.toString();
    const QString oldName = Cat::categoryName(*node);
    if (typed.isEmpty() || oldName == kSubscribedCalendars)
        return;
    // The field's check compares with the selected node, this one with the node being set. A name
    // used elsewhere is dropped here without a message.
    if (const DyXMLNodeRef found = categoryMatching(typed, QStringLiteral("name")); found && found != node)
        return;
    const QString escaped = percentEscapeString(typed);
    // The label changes before any question is asked, so renameCalendarAnswer has to put the old
    // name back on Cancel.
    CategoryEditingExtensions::setCategoryLabel(*node, escaped);

    if (Cat::isCalendar(*node)) {
        // The question comes only when the file's name without extension differs from the typed
        // one. For Work.calendar, typing "Work" goes straight to the save, while "Home" asks.
        const QUrl url = platform::URLText::urlWithString(Cat::categoryURLString(*node));
        if (url.isValid() && !url.isEmpty()
            && platform::PathText::stringByDeletingPathExtension(platform::PathText::lastPathComponent(url.path())) != typed) {
            // Carries the new name escaped and the old one as shown, since the answer is handled
            // after this method has returned.
            const QVariantMap context{{QStringLiteral("node"), platform::toVariant(node)},
                                      {QStringLiteral("newName"), escaped},
                                      {QStringLiteral("oldName"), oldName}};
            ask(text(QStringLiteral("Rename Calendar")),
                filled(text(QStringLiteral("Should the name of the corresponding calendar file be set to %@?")), {typed}),
                {text(QStringLiteral("Rename File")), button(QStringLiteral("Cancel")), text(QStringLiteral("Don't Rename File"))},
                [this, context](int code) { renameCalendarAnswer(code, context); });
            // Nothing is saved yet; renameCalendarAnswer saves for both answers that keep the new
            // name.
            return;
        }
    }
    if (calendarForNode(node) && m_delegate) {
        const QString local = Cat::localURLString(*node);
        // The local copy's address goes before the original one, as it does in
        // renameCalendarAnswer.
        m_delegate->setSelectedDocumentPath(DyDocumentLocation::withName(local.isEmpty() ? Cat::originalURLString(*node) : local));
    }
    saveChangesForItem(node);
}

void BookmarkController::renameCalendarAnswer(int returnCode, const QVariantMap& context)
{
    const DyXMLNodeRef node = platform::fromVariant<DyXMLNodeRef>(context.value(QStringLiteral("node")));
    if (!node)
        return;
    // The same attribute is read before and after the file name is set, so the two values can be
    // compared. It is "local" when the node has one and "href" otherwise.
    const QString key = node->attributeForName(QStringLiteral("local")) ? QStringLiteral("local") : QStringLiteral("href");
    const QString oldValue = node->attributeValueForName(key);
    const DyCalendarRef calendar = calendarForNode(node);
    if (returnCode == platform::Alert::kDefaultReturn) {
        // Unsaved changes are written first, while the calendar still has its old location.
        if (calendar && calendar->hasChanges() && m_delegate)
            m_delegate->saveDocument();
        CategoryEditingExtensions::setCategoryFileName(*node, context.value(QStringLiteral("newName")).toString());
        const QString newValue = node->attributeValueForName(key);
        // An unchanged value means the file name was not altered, and the calendar and the
        // delegate then keep their location. Otherwise both are moved to the new one, the delegate
        // by the old path under which it knows the document.
        if (calendar && newValue != oldValue) {
            if (const QUrl url = platform::URLText::urlWithString(newValue); url.isValid())
                calendar->setLocation(DyDocumentLocation::withURL(url));
            if (m_delegate)
                m_delegate->setPathForDocumentRegisteredWithPath(DyDocumentLocation::withName(newValue),
                                                                 DyDocumentLocation::withName(oldValue));
        }
        saveChangesForItem(node);
    } else if (returnCode == platform::Alert::kOtherReturn) {
        // The calendar keeps its file and only its label is new, so the old path is selected again
        // and the new label is saved.
        if (calendar && m_delegate)
            m_delegate->setSelectedDocumentPath(DyDocumentLocation::withName(oldValue));
        saveChangesForItem(node);
    } else {
        // The name goes back in the stored (escaped) form it had.
        node->setStringValueForAttributeWithName(percentEscapeString(context.value(QStringLiteral("oldName")).toString()),
                                                 QStringLiteral("name"));
    }
    // Runs after all three answers, because the row may show a name that has just been put back.
    reloadKeepingSelection();
}

// ---------------------------------------------------------------- Display check boxes

void BookmarkController::changedCalendars(std::vector<DyCalendarRef>& calendars, const DyXMLNodeRef& start) const
{
    // Without this test a null start would mean the top level to childrenOf, and the whole list
    // would be searched.
    if (!start)
        return;
    // The start node itself is not examined. Calendars can have children too, so the search goes
    // below them as well as below groups.
    for (const DyXMLNodeRef& child : childrenOf(start.get())) {
        if (Cat::isCalendar(*child))
            if (const DyCalendarRef calendar = calendarForFileNode(*child); calendar && calendar->hasChanges())
                calendars.push_back(calendar);
        if (!childrenOf(child.get()).empty())
            changedCalendars(calendars, child);
    }
}

void BookmarkController::setDisplay(const DyXMLNodeRef& node, bool display)
{
    // Changes the attribute and nothing else; the callers save and notify, and some of them set it
    // back after an answer.
    node->setStringValueForAttributeWithName(display ? QStringLiteral("true") : QStringLiteral("false"), QStringLiteral("display"));
}

void BookmarkController::askToSave(const DyXMLNodeRef& node, const QString& message)
{
    // The node is held by a shared reference until the answer comes, but the controller only by a
    // plain pointer, so it must still exist then.
    ask(text(QStringLiteral("Save Calendar")), message, {text(QStringLiteral("Save")), button(QStringLiteral("Cancel"))},
        [this, node](int code) { saveChangedCalendarAnswer(code, node); });
}

void BookmarkController::setDisplayValue(const DyXMLNodeRef& node, bool display)
{
    const bool smartGroup = Cat::isSmartGroup(*node);
    const bool calendarNode = Cat::isCalendar(*node);
    if (!smartGroup && !calendarNode)
        return;
    // Hiding a group hides what is below it, so its whole subtree is searched for unsaved
    // calendars. The attribute is not touched before the question; saveChangedCalendarAnswer sets
    // it to false once the save has been asked for.
    if (!display && smartGroup) {
        std::vector<DyCalendarRef> changed;
        changedCalendars(changed, node);
        if (!changed.empty()) {
            askToSave(node, filled(text(QStringLiteral("Some calendars in group %@ has changes.")), {Cat::categoryName(*node)}));
            return;
        }
    }
    if (!display && calendarNode) {
        if (const DyCalendarRef calendar = calendarForFileNode(*node); calendar && calendar->hasChanges()) {
            askToSave(node, filled(text(QStringLiteral("Calendar %@ has changes.")), {calendar->localizedName()}));
            return;
        }
    }
    // Set before the file is looked for. Should the file be missing, handleMissingCalendarAnswer
    // leaves the value for Create and turns it off for the other answers.
    setDisplay(node, display);
    if (display && calendarNode) {
        const QString path = resolvedHrefPath(*node);
        const QString extension = platform::PathText::pathExtension(path);
        // The question is only for calendar files on this machine. A remote address gives an empty
        // path and goes on to verifyPathAndSave.
        if (!path.isEmpty() && (extension == QLatin1String("ics") || extension == QLatin1String("calendar"))
            && !QFileInfo::exists(path)) {
            ask(text(QStringLiteral("Missing Calendar")),
                filled(text(QStringLiteral("Can't find calendar %@ with path %@")),
                       {text(Cat::categoryName(*node)), path}),
                {text(QStringLiteral("Create")), button(QStringLiteral("Cancel")), text(QStringLiteral("Show in File Manager"))},
                [this, node](int code) { handleMissingCalendarAnswer(code, node); });
            return;
        }
        CategoryEditingExtensions::verifyPathAndSave(*node, false);
    }
    saveChangesForItem(node);
    // The node is saved before the notification, which is held back for a calendar that this
    // window does not show.
    if (toggleMattersToWindow(node))
        postCategoryToggled(node);
}

bool BookmarkController::toggleMattersToWindow(const DyXMLNodeRef& node) const
{
    // A smart group counts wherever it stands. A calendar counts when its parent is a calendar
    // belonging to the window's document, or a smart group that is displayed itself; below a
    // hidden smart group its toggle changes nothing here.
    if (Cat::isSmartGroup(*node))
        return true;
    const DyXMLNode* parent = node->parentNode();
    if (!parent || !parent->isElementNode())
        return false;
    const DyCalendarDocumentRef document = m_delegate ? m_delegate->document() : nullptr;
    DyCalendarManager& registry = DyCalendarManager::sharedCalendarManager();
    if (const DyCalendarRef calendar = registry.calendarWithName(Cat::categoryName(*parent));
        calendar && document && registry.isCalendarChildOfDocument(calendar, document))
        return true;
    return Cat::isSmartGroup(*parent) && Cat::shouldDisplay(*parent);
}

void BookmarkController::postCategoryToggled(const DyXMLNodeRef& node)
{
    QVariantMap info = senderDictionary();
    info.insert(QStringLiteral("Category"), platform::toVariant(node));
    platform::NotificationCenter::defaultCenter().postNotificationName(kCategoryToggled, info);
}

void BookmarkController::saveChangedCalendarAnswer(int returnCode, const DyXMLNodeRef& node)
{
    if (returnCode != platform::Alert::kDefaultReturn || !node) {
        // Nothing was written before the question, so a redraw is enough to bring the check box
        // back to the stored value.
        update();
        return;
    }
    // The save comes before the calendar is hidden and its toggle announced, so that the changes
    // are kept before anyone acts on the notification.
    if (m_delegate)
        m_delegate->saveDocument();
    setDisplay(node, false);
    saveChangesForItem(node);
    postCategoryToggled(node);
    update();
}

void BookmarkController::handleMissingCalendarAnswer(int returnCode, const DyXMLNodeRef& node)
{
    if (!node)
        return;
    if (returnCode == platform::Alert::kDefaultReturn) {
        // The display attribute is already true from setDisplayValue; what remains is the path,
        // the save and the notification that were put off for the question.
        CategoryEditingExtensions::verifyPathAndSave(*node, false);
        saveChangesForItem(node);
        if (toggleMattersToWindow(node))
            postCategoryToggled(node);
    } else {
        // Cancel and Show in File Manager both take back the mark, which had not been saved yet.
        setDisplay(node, false);
        if (returnCode == platform::Alert::kOtherReturn && !Cat::originalURLString(*node).isEmpty()) {
            const QString path = resolvedHrefPath(*node);
            // A path that cannot be resolved to a local file is replaced by the address as it is
            // stored.
            revealPath(path.isEmpty() ? Cat::originalURLString(*node) : path);
        }
    }
    reloadKeepingSelection();
}

// ---------------------------------------------------------------- Starting a rename

void BookmarkController::renameCalendar(platform::Object*)
{
    if (!m_outlineView)
        return;
    // The order matters: doubleAction starts an edit only if it finds the column editable, and
    // would otherwise open the node. The flag stays set until outlineViewSetObjectValue clears it.
    if (platform::TableColumn* names = m_outlineView->tableColumnWithIdentifier(kNameColumn))
        names->setEditable(true);
    platform::Responder* target = m_outlineView->target();
    if (!m_outlineView->doubleAction().isEmpty())
        platform::Application::sendAction(m_outlineView->doubleAction(), target, this);
}

// ---------------------------------------------------------------- Rows

DyXMLNodeRef BookmarkController::documentNodeForNode(const DyXMLNodeRef&) const
{
    // The answer depends on the window's document alone and is the same for every row. The
    // calendar's own category is preferred, and the search by address serves a document without
    // one.
    const DyCalendarDocumentRef document = m_delegate ? m_delegate->document() : nullptr;
    if (!document)
        return nullptr;
    if (const DyCalendarRef calendar = document->calendar(); calendar && calendar->category())
        return calendar->category();
    return DyCalendarController::sharedController().categoryMatchingURLString(DyCalendarController::urlStringForDocument(*document));
}

void BookmarkController::outlineViewWillDisplayCell(platform::OutlineView*, platform::Cell* cell, platform::TableColumn* column,
                                                    const platform::ObjectRef& item)
{
    const DyXMLNodeRef node = nodeOf(item);
    if (!node || !cell || !column)
        return;
    std::optional<platform::Color> color;
    // The colour stays unset when the stored string is not a readable colour.
    if (const auto rgb = DyXMLColorExtensions::colorFromXMLAttributeString(Cat::colorString(*node)))
        color = platform::Color::fromRGBColor(*rgb);
    const DyCalendarDocumentRef document = m_delegate ? m_delegate->document() : nullptr;
    DyCalendarManager& registry = DyCalendarManager::sharedCalendarManager();

    if (column->identifier() == kShouldDisplayColumn) {
        auto* box = dynamic_cast<CategoryColorSwitchCell*>(cell);
        if (!box)
            return;
        // Other nodes have nothing to switch, so the box is emptied of colour, image and state,
        // which may be left from a row drawn before.
        if (!Cat::isCalendar(*node) && !Cat::isSmartGroup(*node)) {
            box->setColor(std::nullopt);
            box->setCategoryMixedState(false);
            box->setState(-1);
            box->setEnabled(false);
            box->setImage(nullptr);
            return;
        }
        const DyXMLNodeRef own = documentNodeForNode(node);
        const bool shown = Cat::shouldDisplay(*node);
        const bool isOwn = own && node == own;
        const bool inside = own && !isOwn && node->isDescendantOfNode(own.get());
        // The window's own node has state 1, a node below it 1 or 0 by its display attribute, and
        // a node elsewhere -1. If Work is the window's calendar and a hidden Travel lies below it,
        // Work gets 1 and Travel 0.
        box->setState(isOwn ? 1 : inside ? (shown ? 1 : 0) : -1);
        bool partial;
        if (shown) {
            const DyCalendarRef calendar = registry.calendarWithName(Cat::categoryName(*node));
            // A calendar marked for display is drawn mixed while it is not registered as a child
            // of the window's document. The window's own node and smart groups are left out of
            // this.
            partial = !isOwn && !Cat::isSmartGroup(*node)
                      && !(calendar && document && registry.isCalendarChildOfDocument(calendar, document));
        } else {
            // A node that is switched off is drawn mixed when something below it is to be
            // displayed.
            partial = !isOwn && Cat::hasItemsToDisplay(*node);
        }
        box->setCategoryMixedState(partial);
        box->setColor(color);
        // Only nodes below the window's own one can be switched, so the window's own box is on but
        // cannot be clicked.
        box->setEnabled(inside);
        box->setEditable(platform::ApplicationActivation::isActive());
        return;
    }
    if (column->identifier() != kNameColumn)
        return;
    auto* label = dynamic_cast<ImageAndTextCell*>(cell);
    if (!label)
        return;
    platform::Font font = label->font();
    // Bold is taken off first, because the cell's font may still have it from another row; it is
    // added again below for the calendar whose address is that of the window's document.
    font = font.withTraits(font.traits() & ~platform::FontTraitMask(platform::BoldFontMask));
    label->setBackgroundColor(color);
    if (!Cat::isCalendar(*node)) {
        label->setClickable(false);
        label->setIsLocked(false);
    } else {
        label->setClickable(true);
        label->setClicked(Cat::shouldDisplay(*node));
        if (document) {
            const QString documentURL = DyCalendarController::urlStringForDocument(*document);
            if (!documentURL.isEmpty() && categoryMatching(node, documentURL, QStringLiteral("url")))
                font = font.addingTraits(platform::BoldFontMask);
        }
        const DyCalendarRef calendar = registry.calendarForIdentifier(Cat::uniqueID(*node));
        // The lock needs both: the node is marked as shared and its calendar is registered and
        // locked. A shared calendar that is not registered shows no lock.
        label->setIsLocked(Cat::shared(*node) == QLatin1String("yes") && calendar && calendar->isLocked());
    }
    label->setDrawShadow(true);
    label->setFont(font);
    label->setImageForCategory(*node);
}

// ---------------------------------------------------------------- Colours

void BookmarkController::setColor(const std::optional<platform::Color>& color)
{
    const DyXMLNodeRef node = selectedBookmark();
    if (!node)
        return;
    QString stored = color ? DyXMLColorExtensions::xmlAttributeString(color->toRGBColor()) : QString();
    // White is stored as no colour at all, so choosing white removes the attribute.
    if (stored == QLatin1String("#ffffff"))
        stored.clear();
    // Choosing the colour already stored causes neither a save nor a redraw.
    if (stored == Cat::colorString(*node))
        return;
    if (stored.isEmpty())
        node->removeAttributeValueWithName(QStringLiteral("color"));
    else
        node->setStringValueForAttributeWithName(stored, QStringLiteral("color"));
    saveChangesForCategory(node, QStringLiteral("Color"));
    // The children keep their own colours, so just this row is reloaded.
    if (m_outlineView)
        m_outlineView->reloadItem(node, false);
}

void BookmarkController::colorMenuAction(platform::Object* sender)
{
    const auto* item = dynamic_cast<platform::MenuItem*>(sender);
    if (!item)
        return;
    const QVariant object = item->representedObject();
    // An item without a valid QColor is the way to clear the colour.
    if (object.metaType() == QMetaType::fromType<QColor>() && object.value<QColor>().isValid())
        setColor(platform::Color::fromQt(object.value<QColor>()));
    else
        setColor(std::nullopt);
}

void BookmarkController::changeColor(platform::Object* sender)
{
    // A sender other than a colour panel is ignored, whereas colorMenuAction clears the colour
    // when its item has none.
    if (const auto* panel = dynamic_cast<platform::ColorPanel*>(sender))
        setColor(panel->color());
}
