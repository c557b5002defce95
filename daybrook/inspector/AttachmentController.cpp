/*
 * Shows the attendees or the attachments of one calendar item in a table and lets the user add,
 * rename, relink, open, reveal, move and delete them. The shown item (m_event) and the chosen
 * group (m_useAttachments) are the shared state: displayedElements turns them into a list, and
 * table rows are indexes into that list. An edit runs through change, which asks for permission,
 * announces the edit to the document, applies it and reports it; addFileAttachments takes the same
 * steps for an item handed to it. Reporting ends in setEvent, which reloads the table, so callers
 * put the selection back afterwards. Panels and alerts answer later through callbacks that hold
 * the controller weakly.
 */
#include "daybrook/inspector/AttachmentController.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/inspector/InspectorFlippedView.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/views/AlertExtensions.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrook/views/AttachmentLinks.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/DyImageView.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TableColumn.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

using platform::Rect;
using StringDyXMLURLStringExtensions::percentEscapeString;

namespace {

// Nothing refers to this object by name; it exists for what its constructor does, tying the class
// name to this controller.
const platform::ClassRegistration<DyAttachmentTableSupport, AttachmentController> tableRegistration(
    DyAttachmentTableSupport::kClassName);

// Passed to the inspector with the changes reported from here, for attendees as well as
// attachments.
const QString kTableChangeKey = QStringLiteral("Attachment");

constexpr double kTableWidth = 400;
constexpr double kTableHeight = 220;
constexpr double kTableMargin = 8;
constexpr double kTableButtonWidth = 90;

// The key is the English wording itself, so changing a literal at a call also changes which entry
// of the strings table is looked up.
QString tableText(const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); }

// Escapes resolved for showing; text whose escapes are broken shows as it is.
QString unescaped(const QString& value)
{
    // A null result means the escapes could not be resolved. An empty but non-null result is a
    // valid answer and is kept, so the test must stay isNull and not isEmpty.
    const QString plain = StringDyXMLURLStringExtensions::unpercentEscapeString(value);
    return plain.isNull() ? value : plain;
}

QString nameWithoutExtension(const QString& path)
{
    // The last component is taken first, so a dot in a folder name can't be mistaken for an
    // extension: "/docs.old/plan.pdf" gives "plan".
    return platform::PathText::stringByDeletingPathExtension(platform::PathText::lastPathComponent(path));
}

// The element's link ("href"): a web, mail or file address.
QString hrefOf(const platform::Object* element)
{
    // dynamic_cast gives null for a null pointer, so a null element falls through to the null
    // string at the end.
    if (const auto* attachment = dynamic_cast<const Attachment*>(element))
        return attachment->href();
    if (const auto* attendee = dynamic_cast<const Attendee*>(element))
        return attendee->href();
    // Null and not merely empty: the Open menu item tells an element without a link by isNull.
    return QString();
}
QString srcOf(const platform::Object* element)
{
    // Only attendees carry a src. For an attachment the result is null, which sends shownAddress
    // and openAttachment on to the href.
    const auto* attendee = dynamic_cast<const Attendee*>(element);
    return attendee ? attendee->src() : QString();
}
// What the address field shows: an attendee's record link before its mail address.
QString shownAddress(const platform::Object* element)
{
    const QString src = srcOf(element);
    return unescaped(src.isEmpty() ? hrefOf(element) : src);
}
// The text of the table's text column.
QString shownText(const platform::Object* element)
{
    if (const auto* attachment = dynamic_cast<const Attachment*>(element))
        return AttachmentDrawingExtensions::labelString(*attachment);
    // An attendee's name is stored percent-escaped and an attachment's summary as plain text, so
    // only the name is unescaped here. tableViewSetObjectValue does the reverse when a row is
    // renamed.
    if (const auto* attendee = dynamic_cast<const Attendee*>(element))
        return unescaped(attendee->name());
    return QString();
}
std::shared_ptr<platform::Image> pictureOf(const platform::Object* element)
{
    if (const auto* attachment = dynamic_cast<const Attachment*>(element))
        return AttachmentDrawingExtensions::image(*attachment);
    if (const auto* attendee = dynamic_cast<const Attendee*>(element))
        return AttachmentDrawingExtensions::addressBookImage(*attendee);
    return nullptr;
}

template <class T> AttachmentController::Elements elementsOf(const std::vector<std::shared_ptr<T>>& list)
{
    // The new list shares its elements with the item: changing an element through it changes the
    // item's own element, while adding to or removing from the list leaves the item alone.
    return AttachmentController::Elements(list.begin(), list.end());
}
template <class T> std::vector<std::shared_ptr<T>> onlyOf(const AttachmentController::Elements& elements)
{
    // Elements of another type are dropped and the rest keep their order.
    std::vector<std::shared_ptr<T>> list;
    for (const auto& element : elements)
        if (auto typed = std::dynamic_pointer_cast<T>(element))
            list.push_back(std::move(typed));
    return list;
}

std::shared_ptr<platform::Button> tableButton(platform::View& view, double x, double y, const QString& title, const QString& action,
                                         platform::Responder* target)
{
    // The action has to be one of the names registered in the constructor, since the target finds
    // its method by that text.
    auto made = std::make_shared<platform::Button>(Rect(x, y, kTableButtonWidth, 24));
    made->setTitle(title);
    made->setAction(action, target);
    view.addSubview(made);
    return made;
}

} // namespace

AttachmentController::AttachmentController()
{
    // Ties an action name to a method. Controls and menu items send their action as text, so these
    // names must match, colon included, the ones that buildInterface and awakeFromNib hand out.
    const auto action = [this](const char* name, void (AttachmentController::*perform)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, perform](platform::Object* sender) { (this->*perform)(sender); });
    };
    action("urlHelpAction:", &AttachmentController::urlHelpAction);
    action("addAttachment:", &AttachmentController::addAttachment);
    action("openAttachment:", &AttachmentController::openAttachment);
    action("revealInFileManager:", &AttachmentController::revealInFileManager);
    action("clear:", &AttachmentController::clear);
    action("moveToGroup:", &AttachmentController::moveToGroup);
    action("urlStringAction:", &AttachmentController::urlStringAction);
    action("doubleAction:", &AttachmentController::doubleAction);
    action("imageDragged:", &AttachmentController::imageDragged);
    action("setDisplayGroup:", &AttachmentController::setDisplayGroup);
    // The order matters: awakeFromNib works on the table, the group switch and the buttons, which
    // exist only after buildInterface.
    buildInterface();
    awakeFromNib();
}

AttachmentController::~AttachmentController()
{
    // The table knows this controller by plain pointer only, and whoever holds the content view
    // can keep the table alive for longer. Without these two calls it would then ask a destroyed
    // object for its rows.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

std::shared_ptr<platform::View> AttachmentController::contentView() const { return m_view; }

// ================= The interface

// From the top: the group switch, the table, the picture beside the
// address field, then the add, delete and open buttons.
void AttachmentController::buildInterface()
{
    m_view = std::make_shared<InspectorFlippedView>(Rect(0, 0, kTableWidth, kTableHeight));
    m_view->setAutoresizesSubviews(true);
    // The usable width between the margins: 400 - 2 * 8 = 384.
    const double inner = kTableWidth - 2 * kTableMargin;

    auto prototype = std::make_shared<platform::ButtonCell>();
    prototype->setButtonType(platform::ButtonType::PushOnPushOff);
    m_displayGroupMatrix =
        std::make_shared<platform::Matrix>(Rect(kTableMargin, 6, inner, 20), platform::MatrixMode::Radio, prototype, 1, 2);
    // Two cells of 192 with no spacing fill the 384 exactly.
    m_displayGroupMatrix->setCellSize(platform::Size(inner / 2, 20));
    m_displayGroupMatrix->setIntercellSpacing(platform::Size(0, 0));
    // The tags name the groups for the rest of the code; setUseAttachments, updateGroupTitles and
    // setDisplayGroup go by tag, so the cells could change places without further edits.
    m_displayGroupMatrix->cellAtRow(0, 0)->setTag(AttendeesTag);
    m_displayGroupMatrix->cellAtRow(0, 1)->setTag(AttachmentsTag);
    m_displayGroupMatrix->setAction(QStringLiteral("setDisplayGroup:"), this);
    m_view->addSubview(m_displayGroupMatrix);

    m_tableView = std::make_shared<platform::TableView>(Rect(kTableMargin, 32, inner, 110));
    m_tableView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    auto image = std::make_shared<platform::TableColumn>(kImageColumn);
    image->setWidth(24);
    // With this column closed to editing, a double click on the picture is left to open the
    // element, while one on the text edits it (see doubleAction).
    image->setEditable(false);
    m_tableView->addTableColumn(image);
    auto summary = std::make_shared<platform::TableColumn>(kSummaryColumn);
    // 384 - 30 = 354; with the picture's 24 the columns take 378 of the table's 384.
    summary->setWidth(inner - 30);
    summary->setEditable(true);
    m_tableView->addTableColumn(summary);
    m_tableView->setHeaderVisible(false);
    m_tableView->setRowHeight(20);
    m_tableView->setAllowsMultipleSelection(true);
    m_view->addSubview(m_tableView);

    m_imageView = std::make_shared<DyImageView>(Rect(kTableMargin, 148, 32, 32));
    m_view->addSubview(m_imageView);
    m_urlField = std::make_shared<platform::TextField>(Rect(kTableMargin + 40, 153, inner - 40, 22));
    m_urlField->setAutoresizingMask(platform::ViewWidthSizable);
    m_urlField->setAction(QStringLiteral("urlStringAction:"), this);
    m_view->addSubview(m_urlField);

    // The buttons start at x = 8, 104 and 200, which is the margin plus steps of 90 + 6.
    m_addButton = tableButton(*m_view, kTableMargin, 188, tableText("New..."), QStringLiteral("urlHelpAction:"), this);
    m_deleteButton = tableButton(*m_view, kTableMargin + kTableButtonWidth + 6, 188, tableText("Delete"), QStringLiteral("clear:"), this);
    m_openButton = tableButton(*m_view, kTableMargin + 2 * (kTableButtonWidth + 6), 188, tableText("Open"), QStringLiteral("openAttachment:"), this);

    m_contextMenu = std::make_shared<platform::Menu>();
    const std::pair<const char*, const char*> items[] = {{"Open", "openAttachment:"},
                                                         {"New...", "urlHelpAction:"},
                                                         {"Reveal in File Manager", "revealInFileManager:"},
                                                         {"Delete", "clear:"},
                                                         {"Move to", "moveToGroup:"}};
    // The tags count up from OpenItem in the order of the array, and validateMenuItem switches on
    // them. A new entry therefore needs its tag at the same place in the sequence, or the items
    // after it are validated as something else.
    int tag = OpenItem;
    for (const auto& [title, name] : items)
        m_contextMenu->addItemWithTitle(tableText(title), QString::fromLatin1(name), tag++)->setTarget(this);
    m_tableView->setMenu(m_contextMenu);
}

void AttachmentController::awakeFromNib()
{
    for (const auto& column : m_tableView->tableColumns()) {
        if (column->identifier() == kImageColumn) {
            // An image cell draws the picture that tableViewWillDisplayCell puts into it.
            column->setDataCell(std::make_shared<platform::Cell>(platform::CellType::Image));
        } else if (const auto& cell = column->dataCell()) {
            cell->setFont(platform::QtFont::systemFontOfSize(12.0f));
            column->setDataCell(cell);
        }
    }
    // From here on the table calls back into this controller, so m_tableView must be set already;
    // m_event may still be null, which reads as zero rows.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // A single click sends no action of its own; the call is there to name the target, and the
    // next line sets what a double click sends.
    m_tableView->setAction(QString(), this);
    m_tableView->setDoubleAction(QStringLiteral("doubleAction:"));
    // Starts with the attendees. setEvent switches over when the first item has attachments only.
    setUseAttachments(false);
    updateGroupTitles();
    m_addButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_openButton->setEnabled(false);
}

// ================= Showing an item

void AttachmentController::setEvent(const EventRef& event)
{
    // Compares the object and not its content. updateEvent calls this again with the same item
    // after an edit, and then the group stays and no row is chosen here; the titles and rows are
    // still refreshed, because their number may have changed.
    const bool changed = event != m_event;
    if (changed) {
        m_event = event;
        m_tableView->deselectAll();
        // A new item shows the group it has elements in; the same item
        // keeps the group its user chose, also when a change empties it.
        const bool attachments = event && !event->attachments().empty();
        // With attachments on show, an item with 0 attachments and 2 attendees switches to the
        // attendees. An item with elements in both groups, or in neither, leaves the group as it
        // was.
        const bool attendees = event && !event->attendees().empty();
        if (m_useAttachments && !attachments && attendees)
            setUseAttachments(false);
        else if (!m_useAttachments && !attendees && attachments)
            setUseAttachments(true);
    }
    updateGroupTitles();
    m_tableView->reloadData();
    // A new item starts on its first row. Otherwise the controls are brought up to date directly,
    // which also clears them when there is no item or no row.
    if (changed && m_tableView->numberOfRows() > 0)
        selectRow(0);
    else
        updateUI();
}

void AttachmentController::updateGroupTitles()
{
    const auto titled = [this](int tag, const char* name, std::size_t count) {
        // Three attendees give "Attendees (3)". Without an item the count is 0.
        if (const platform::CellRef cell = m_displayGroupMatrix->cellWithTag(tag))
            cell->setTitle(QStringLiteral("%1 (%2)").arg(tableText(name)).arg(count));
    };
    titled(AttendeesTag, "Attendees", m_event ? m_event->attendees().size() : 0);
    titled(AttachmentsTag, "Attachments", m_event ? m_event->attachments().size() : 0);
    m_displayGroupMatrix->setNeedsDisplay(true);
}

void AttachmentController::setUseAttachments(bool flag)
{
    // The flag and the switch must agree, so the flag is changed here only. The table is not
    // reloaded: until the caller does that, its rows still stand for the other group.
    m_useAttachments = flag;
    m_displayGroupMatrix->selectCellWithTag(flag ? AttachmentsTag : AttendeesTag);
}

void AttachmentController::setDisplayGroup(platform::Object*)
{
    const platform::CellRef cell = m_displayGroupMatrix->selectedCell();
    // No selected cell counts as the attachments group.
    const bool attachments = !cell || cell->tag() != AttendeesTag;
    if (attachments == m_useAttachments)
        return;
    // A cell still being edited must deliver its text before the group changes:
    // tableViewSetObjectValue looks its row up in the displayed group, so a late commit would
    // rename the element on the same row of the other group. If the window can't take the focus,
    // the editing is ended by force.
    if (platform::Window* window = m_tableView->window(); window && !window->makeFirstResponder(window))
        window->endEditingFor(nullptr);
    m_tableView->deselectAll();
    setUseAttachments(attachments);
    m_tableView->reloadData();
    if (m_tableView->numberOfRows() > 0)
        selectRow(0);
    // Needed for an empty group as well, where no row gets selected and the address field, picture
    // and buttons would keep the former element.
    updateUI();
}

void AttachmentController::selectRow(int row)
{
    // Callers rely on this check: they pass numberOfRows() - 1, which is -1 for an empty table, or
    // a row remembered from before an edit that may have shortened the list.
    if (row >= 0 && row < m_tableView->numberOfRows())
        m_tableView->selectRow(row, false);
}

// ================= Selection

std::optional<AttachmentController::Elements> AttachmentController::displayedElements() const
{
    // No item and an empty group both give nullopt, so a list that is returned has at least one
    // element. It is built anew on each call, which lets a caller hold on to it while the item
    // itself changes.
    if (!m_event)
        return std::nullopt;
    Elements elements = m_useAttachments ? elementsOf(m_event->attachments()) : elementsOf(m_event->attendees());
    if (elements.empty())
        return std::nullopt;
    return elements;
}

AttachmentController::ElementRef AttachmentController::selectedElement() const
{
    const auto elements = displayedElements();
    const int row = m_tableView->selectedRow();
    // Null unless exactly one row is selected. The comparison with the list's size matters when
    // the item has already lost elements and the table has not been reloaded yet.
    if (!elements || m_tableView->numberOfSelectedRows() != 1 || row < 0 || std::size_t(row) >= elements->size())
        return nullptr;
    return (*elements)[std::size_t(row)];
}

std::shared_ptr<Attachment> AttachmentController::selectedAttachment() const
{
    // Null also while the attendees are shown, so a caller needs no check of the group.
    return m_useAttachments ? std::dynamic_pointer_cast<Attachment>(selectedElement()) : nullptr;
}

std::shared_ptr<Attendee> AttachmentController::selectedAttendee() const
{
    return m_useAttachments ? nullptr : std::dynamic_pointer_cast<Attendee>(selectedElement());
}

std::optional<AttachmentController::Elements> AttachmentController::selectedElements() const
{
    const auto elements = displayedElements();
    if (!elements)
        return std::nullopt;
    // Unlike selectedElement this takes several rows. Rows beyond the list are skipped, and a
    // result with nothing in it becomes nullopt, so a returned selection is never empty.
    Elements selected;
    for (const int row : m_tableView->selectedRows())
        if (row >= 0 && std::size_t(row) < elements->size())
            selected.push_back((*elements)[std::size_t(row)]);
    if (selected.empty())
        return std::nullopt;
    return selected;
}

void AttachmentController::showSelectionOf(const ElementRef& element)
{
    // A null element empties the field and the picture.
    m_urlField->setStringValue(element ? shownAddress(element.get()) : QString());
    m_imageView->setImage(element ? pictureOf(element.get()) : nullptr);
    m_imageView->setNeedsDisplay(true);
}

void AttachmentController::updateUI()
{
    const ElementRef element = selectedElement();
    showSelectionOf(element);
    // Adding needs only an item; deleting and opening by button need exactly one selected element.
    m_addButton->setEnabled(element || m_event);
    m_deleteButton->setEnabled(bool(element));
    m_openButton->setEnabled(bool(element));
}

// ================= Table data source and delegate

int AttachmentController::numberOfRowsInTableView(platform::TableView* table)
{
    // A table other than this controller's own has no rows.
    const auto elements = table == m_tableView.get() ? displayedElements() : std::nullopt;
    return elements ? int(elements->size()) : 0;
}

QVariant AttachmentController::tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column, int row)
{
    const auto elements = table == m_tableView.get() && column ? displayedElements() : std::nullopt;
    // An invalid value leaves the cell empty when the row has no element any more.
    if (!elements || row < 0 || std::size_t(row) >= elements->size())
        return QVariant();
    const ElementRef& element = (*elements)[std::size_t(row)];
    // The picture travels as the cell's object value and is unpacked again in
    // tableViewWillDisplayCell, so both must use the same type, a shared pointer to an Image.
    if (column->identifier() == kImageColumn)
        return platform::toVariant(pictureOf(element.get()));
    return shownText(element.get());
}

void AttachmentController::tableViewWillDisplayCell(platform::TableView* table, platform::Cell* cell, platform::TableColumn* column,
                                                    int)
{
    if (table == m_tableView.get() && cell && column && column->identifier() == kImageColumn)
        cell->setImage(platform::fromVariant<std::shared_ptr<platform::Image>>(cell->objectValue()));
}

void AttachmentController::tableViewSetObjectValue(platform::TableView* table, const QVariant& value, platform::TableColumn* column,
                                                   int row)
{
    const auto elements = table == m_tableView.get() && column && column->identifier() == kSummaryColumn ? displayedElements()
                                                                                                         : std::nullopt;
    // Also ends here for the picture column, for which the list above is left out.
    if (!elements || row < 0 || std::size_t(row) >= elements->size())
        return;
    const ElementRef element = (*elements)[std::size_t(row)];
    const QString name = value.toString();
    // Leaving the cell without typing delivers the text it showed. Stopping here keeps that from
    // becoming a change of the document; an empty name is ignored, and the old one stays.
    if (name.isEmpty() || name == shownText(element.get()))
        return;
    change([&](Event&) {
        if (auto* attachment = dynamic_cast<Attachment*>(element.get()))
            attachment->setSummary(platform::AttributedString(name));
        else if (auto* attendee = dynamic_cast<Attendee*>(element.get()))
            attendee->setName(percentEscapeString(name));
    });
    // The edit has reloaded the table, so the renamed row is selected again.
    selectRow(row);
}

void AttachmentController::tableViewSelectionDidChange(const platform::Notification&)
{
    const ElementRef element = m_tableView->numberOfSelectedRows() == 1 ? selectedElement() : nullptr;
    showSelectionOf(element);
    // The title tells what urlHelpAction will do: with one attachment selected it sets that
    // attachment's file, otherwise it adds something new.
    m_addButton->setTitle(element && m_useAttachments ? tableText("Set...") : tableText("New..."));
    m_addButton->setEnabled(element || m_event);
    m_deleteButton->setEnabled(bool(element));
    m_openButton->setEnabled(bool(element));
    // Runs on selection and not only on opening, so moving to an attendee can bring up the
    // question about a missing record.
    if (auto attendee = std::dynamic_pointer_cast<Attendee>(element); attendee && !m_useAttachments)
        checkAddressBookLink(attendee);
}

// A link to a record the address book no longer has is offered for removal;
// without the address book there is nothing to check against.
void AttachmentController::checkAddressBookLink(const std::shared_ptr<Attendee>& attendee)
{
    const auto addressBook = DyABSupport::sharedAddressBook();
    const QString src = attendee->src();
    const QString href = attendee->href();
    if (!addressBook || (src.isEmpty() && href.isEmpty()))
        return;
    // The record link is tried first, and a hit settles the matter.
    if (!src.isEmpty() && addressBook->searchWithString(StringDyXMLStringExtensions::addressBookUID(src)))
        return;
    // The mail address is the second chance: a person found by it raises no question, even if the
    // record link leads nowhere.
    if (!href.isEmpty()) {
        const auto record = addressBook->searchWithString(StringDyXMLStringExtensions::emailAddress(href));
        if (record && addressBook->attendeeFromRecord(record))
            return;
    }
    // Only a record link can be removed, so an attendee who has just an unknown mail address is
    // not asked about.
    if (src.isEmpty())
        return;
    // The answer comes later, when the inspector may be gone; the weak pointer then makes it do
    // nothing. The attendee is held strongly, so it stays valid until the answer.
    const std::weak_ptr<AttachmentController> weak = sharedAs<AttachmentController>();
    AlertExtensions::ask(weak, nullptr, tableText("Attendee not found in Address Book"),
                         tableText("The indentifier to lookup this attendee was not found in Address Book. It's recommended to "
                              "remove this ID."),
                         {tableText("Remove ID"), tableText("Cancel")}, [weak, attendee](int code) {
                             if (const auto self = weak.lock())
                                 self->removeAttendeeID(code, attendee);
                         });
}

void AttachmentController::removeAttendeeID(int returnCode, const std::shared_ptr<Attendee>& attendee)
{
    if (returnCode != platform::Alert::kDefaultReturn || !m_event || !attendee)
        return;
    const int row = m_tableView->selectedRow();
    // With src empty, shownAddress falls back to the attendee's mail address.
    change([&](Event&) { attendee->setSrc(QString()); });
    selectRow(row);
}

std::optional<bool> AttachmentController::validateMenuItem(platform::MenuItem& item)
{
    const ElementRef element = selectedElement();
    switch (item.tag()) {
    case OpenItem:
        return m_event && element && !hrefOf(element.get()).isNull();
    case AddItem:
        // Follows the same rule as the add button's title for attachments, since both lead to
        // urlHelpAction.
        item.setTitle(m_useAttachments ? (element ? tableText("Set...") : tableText("New...")) : tableText("New"));
        return bool(m_event);
    case RevealItem: {
        // An attachment's link must name a local file to be revealed; a web or mail address leaves
        // the item disabled, and so does a selection of several rows.
        const QString href = element ? hrefOf(element.get()) : QString();
        return !href.isEmpty() && platform::URLText::urlWithString(href).isLocalFile();
    }
    case DeleteItem:
        // Deleting takes several rows at once, so this counts the selection instead of asking for
        // the single element.
        return m_event && m_tableView->numberOfSelectedRows() > 0;
    case MoveItem:
        // The title names the group that is not on show, which is where the elements go.
        item.setTitle(QStringLiteral("%1 %2").arg(tableText("Move to"), m_useAttachments ? tableText("Attendees") : tableText("Attachments")));
        item.setAction(QStringLiteral("moveToGroup:"));
        return bool(m_event);
    default:
        // Items with other tags stay enabled.
        return true;
    }
}

// ================= The edit protocol

DyEventEditingDocument* AttachmentController::documentForEvent(const EventRef& event) const
{
    // Null without an item or an inspector; callers take that as "can't be edited".
    return event && m_inspector ? m_inspector->documentForEvent(event) : nullptr;
}

bool AttachmentController::canUpdateEvent(EventRef& event)
{
    // The item goes in and out by reference: the inspector may put another one in its place, and
    // the caller must go on with that one. A false result means that nothing may be edited.
    if (!event || !m_inspector)
        return false;
    // As in the item views: a locked item keeps its links until unlocked.
    if (event->isLocked()) {
        platform::beep();
        return false;
    }
    // Kept for comparison, because the next call can replace the item.
    const EventRef asked = event;
    if (!m_inspector->canUpdateEvent(event) || !event)
        return false;
    // The replacement becomes the shown item, so m_event and the item about to be edited are the
    // same again; updateEvent refreshes the table only in that case.
    if (event != asked)
        setEvent(event);
    return true;
}

void AttachmentController::updateEvent(const EventRef& event)
{
    if (!event || !m_inspector || !documentForEvent(event))
        return;
    // The inspector hears of the change before the table is rebuilt. An item that is not on show
    // is reported too, but leaves the table alone.
    m_inspector->updateEventKey(event, kTableChangeKey);
    if (event == m_event)
        setEvent(event);
}

template <class Change> bool AttachmentController::change(Change&& apply)
{
    // A copy, since canUpdateEvent may replace it; m_event follows through setEvent.
    EventRef event = m_event;
    DyEventEditingDocument* document = nullptr;
    // The permission comes first, because the document is looked up for the item that
    // canUpdateEvent settled on. On false, apply has not run and the item is untouched.
    if (!canUpdateEvent(event) || !(document = documentForEvent(event)))
        return false;
    // Has to come before apply, while the item still holds its old state; updateEvent closes the
    // edit afterwards. A change made outside this pair would not be announced to the document.
    document->willUpdateEvent(event);
    apply(*event);
    updateEvent(event);
    return true;
}

// ================= Adding

void AttachmentController::urlHelpAction(platform::Object* sender)
{
    // Attendees have no file to choose, so this goes on to the people picker or a new attendee.
    if (!m_useAttachments) {
        addAttachment(sender);
        return;
    }
    const std::shared_ptr<Attachment> attachment = selectedAttachment();
    if (!attachment) {
        if (!m_event)
            return;
        // The panel's files belong to the item shown now, even if the inspector has moved on to
        // another by the time it closes.
        const EventRef event = m_event;
        const std::weak_ptr<AttachmentController> weak = sharedAs<AttachmentController>();
        runOpenPanel(QString(), QString(), [weak, event](int code, const QStringList& files) {
            if (const auto self = weak.lock())
                self->addAttachmentsDidEnd(code, files, event);
        });
        return;
    }
    // The panel starts at the file the address field names.
    const QString typed = m_urlField->stringValue();
    // The field shows the address unescaped, so it is escaped again before being read as a URL; a
    // space in a file name would otherwise spoil it.
    const QUrl url = typed.isEmpty() ? QUrl() : platform::URLText::urlWithString(percentEscapeString(typed));
    const bool isFile = url.isValid() && url.isLocalFile();
    QString path;
    // A file address gives its local path, another address the path part of its URL, and text
    // without a scheme is taken as a path itself. For the file address of /docs/plan.pdf the panel
    // starts in /docs with plan.pdf; when it is not a file address, only the name is passed on.
    if (url.isValid() && !url.scheme().isEmpty())
        path = isFile ? DyDocumentLocation::resolvedPath(url.toLocalFile()) : url.path();
    else if (!typed.isEmpty())
        path = DyDocumentLocation::resolvedPath(typed);
    // An empty field, or an address without a path, offers nothing to start from, so a new
    // attachment without a file is added instead.
    if (path.isEmpty()) {
        addAttachment(sender);
        return;
    }
    const std::weak_ptr<AttachmentController> weak = sharedAs<AttachmentController>();
    runOpenPanel(isFile ? platform::PathText::stringByDeletingLastPathComponent(path) : QString(),
                 platform::PathText::lastPathComponent(path), [weak, attachment](int code, const QStringList& files) {
                     if (const auto self = weak.lock())
                         self->setAttachmentDidEnd(code, files, attachment);
                 });
}

void AttachmentController::runOpenPanel(const QString& directory, const QString& file,
                                        std::function<void(int, const QStringList&)> end)
{
    // One panel at a time: a second request is dropped and its end is not called.
    if (m_openPanel && m_openPanel->isRunning())
        return;
    auto panel = std::make_shared<platform::OpenPanel>();
    // The member keeps the panel alive while its sheet is open. The callback holds it weakly,
    // because a strong pointer in there would have the panel own itself.
    m_openPanel = panel;
    panel->setCanChooseDirectories(true);
    panel->setAllowsMultipleSelection(true);
    const std::weak_ptr<platform::OpenPanel> weakPanel = panel;
    panel->beginSheetForDirectory(directory, file, m_tableView->window(), [weakPanel, end](int code) {
        const auto running = weakPanel.lock();
        // The end function is called in any case; if the panel is gone it gets the code with no
        // files.
        end(code, running ? running->filenames() : QStringList());
    });
}

void AttachmentController::addAttachmentsDidEnd(int returnCode, const QStringList& filenames, const EventRef& event)
{
    EventRef item = event;
    // The permission is asked only after OK, so cancelling neither beeps nor bothers the
    // inspector.
    if (returnCode == platform::OpenPanel::kOKButton && canUpdateEvent(item))
        addFileAttachments(filenames, item);
}

void AttachmentController::addFileAttachments(const QStringList& paths, const EventRef& event)
{
    // Takes the steps of change by hand, since change works on m_event and this item may be a
    // different one. The caller must have had a yes from canUpdateEvent.
    DyEventEditingDocument* document = documentForEvent(event);
    if (paths.isEmpty() || !event || !document)
        return;
    const auto attachments = AttachmentLinks::fileAttachments(paths);
    document->willUpdateEvent(event);
    AttachmentLinks::addElements(*event, Elements(attachments.begin(), attachments.end()));
    updateEvent(event);
    selectRow(m_tableView->numberOfRows() - 1);
}

void AttachmentController::addAttachment(platform::Object*)
{
    if (!m_event)
        return;
    if (!m_useAttachments)
        if (const auto addressBook = DyABSupport::sharedAddressBook()) {
            addressBook->showPeoplePicker(this);
            return;
        }
    // m_event can be used inside: if the item was replaced, canUpdateEvent has already made the
    // replacement the shown one.
    change([this](Event&) {
        addAttachmentToEvent(m_event, QString(), m_useAttachments ? tableText("Attachment") : tableText("Attendee"));
    });
    selectRow(m_tableView->numberOfRows() - 1);
}

void AttachmentController::addAttachmentToEvent(const EventRef& event, const QString& path, const QString& summary)
{
    // Does not announce the edit itself, so it has to be called from within change. An empty
    // summary adds nothing, and the path counts for attachments only.
    if (!event || summary.isEmpty())
        return;
    ElementRef element;
    if (m_useAttachments) {
        auto attachment = std::make_shared<Attachment>();
        if (!path.isEmpty())
            attachment->setHref(AttachmentLinks::fileAddress(path));
        attachment->setSummary(platform::AttributedString(summary));
        element = attachment;
    } else {
        auto attendee = std::make_shared<Attendee>();
        attendee->setName(summary);
        element = attendee;
    }
    AttachmentLinks::addElements(*event, {element});
}

// ================= Setting a file and an address

void AttachmentController::setAttachmentDidEnd(int returnCode, const QStringList& filenames,
                                               const std::shared_ptr<Attachment>& attachment)
{
    EventRef event = m_event;
    // The panel allows several files, but one attachment can take only one, so any other number
    // changes nothing. canUpdateEvent stands last because it can beep or replace the shown item.
    if (returnCode != platform::OpenPanel::kOKButton || !attachment || filenames.size() != 1 || !canUpdateEvent(event))
        return;
    const QString chosen = filenames.front();
    const QString present = AttachmentDrawingExtensions::labelString(*attachment);
    // With the label "plan" and the chosen file /docs/plan.pdf there is nothing to rename: only
    // the link is set, and the empty name tells updateElement to leave the summary alone.
    if (nameWithoutExtension(chosen) == present) {
        updateElement(attachment, QString(), AttachmentLinks::fileAddress(chosen));
        return;
    }
    const std::weak_ptr<AttachmentController> weak = sharedAs<AttachmentController>();
    AlertExtensions::ask(weak, nullptr, tableText("Rename attachment"),
                         tableText("Also rename attachment from %1 to %2").arg(present, nameWithoutExtension(chosen)),
                         {tableText("Rename"), tableText("Don't rename"), tableText("Cancel")}, [weak, attachment, chosen](int code) {
                             if (const auto self = weak.lock())
                                 self->renameElement(code, attachment, chosen);
                         });
}

void AttachmentController::renameElement(int returnCode, const ElementRef& element, const QString& filename)
{
    // Cancel gives up the new file as well, not only the new name.
    if (returnCode == platform::Alert::kOtherReturn || !m_event || !element)
        return;
    const QString address = AttachmentLinks::fileAddress(filename);
    // "Don't rename" passes an empty name, so the link changes and the text stays.
    updateElement(element, returnCode == platform::Alert::kDefaultReturn ? bestNameForURLString(address) : QString(), address);
}

QString AttachmentController::bestNameForURLString(const QString& address)
{
    const QUrl url = platform::URLText::urlWithString(address);
    // The path stays escaped until the last line, so escapes are resolved only once:
    // "/docs/100%25.pdf" becomes "100%25" and then "100%".
    QString name = nameWithoutExtension(url.isValid() && !url.path().isEmpty() ? url.path(QUrl::FullyEncoded) : address);
    // A name of one character or none says too little, as for an address whose path is just "/",
    // so the host is used.
    if (!address.isEmpty() && name.size() <= 1)
        name = url.host();
    // A file address without a host ends here: for /a.pdf the name "a" is too short and the host
    // is empty, so the whole address serves as the name.
    if (name.size() <= 1)
        name = address;
    return unescaped(name);
}

void AttachmentController::updateElement(const ElementRef& element, const QString& name, const QString& urlString)
{
    if (!m_event || !element)
        return;
    // Read before the edit, which reloads the table; selectRow brings the row back at the end.
    const int row = m_tableView->selectedRow();
    change([&](Event&) {
        if (auto* attachment = dynamic_cast<Attachment*>(element.get())) {
            if (!name.isEmpty())
                attachment->setSummary(platform::AttributedString(nameWithoutExtension(name)));
            // The link is set in either case, while an empty name keeps the present text.
            attachment->setHref(urlString);
        } else if (auto* attendee = dynamic_cast<Attendee*>(element.get())) {
            if (!name.isEmpty())
                attendee->setName(percentEscapeString(name));
            attendee->setHref(urlString);
        }
    });
    selectRow(row);
}

void AttachmentController::urlStringAction(platform::Object*)
{
    const ElementRef element = selectedElement();
    if (!element)
        return;
    QString typed = m_urlField->stringValue();
    // A bare mail address typed for an attendee gets its scheme here; text that already contains a
    // colon is taken as a complete address.
    if (!m_useAttachments && !typed.isEmpty() && !typed.contains(u':'))
        typed = QStringLiteral("mailto:") + typed;
    const QString address = percentEscapeString(typed);
    // Both sides are in escaped form, so confirming the field without a change makes no edit.
    // Emptying the field does not remove the link.
    if (address.isEmpty() || address == hrefOf(element.get()))
        return;
    const int row = m_tableView->selectedRow();
    change([&](Event&) {
        if (auto* attachment = dynamic_cast<Attachment*>(element.get()))
            attachment->setHref(address);
        else if (auto* attendee = dynamic_cast<Attendee*>(element.get()))
            attendee->setHref(address);
    });
    selectRow(row);
}

// ================= Opening and revealing

void AttachmentController::doubleAction(platform::Object* sender)
{
    const int column = m_tableView->clickedColumn();
    const int row = m_tableView->selectedRow();
    // One selected row and an editable cell under the click start editing. A click outside the
    // columns, on the picture or with several rows selected falls through to opening.
    if (m_tableView->numberOfSelectedRows() == 1 && column >= 0 && row >= 0 && m_tableView->canEditCell(column, row)) {
        m_tableView->editColumn(column, row, nullptr, true);
        return;
    }
    openAttachment(sender);
}

void AttachmentController::openAttachment(platform::Object*)
{
    const auto elements = selectedElements();
    if (!elements)
        return;
    const auto addressBook = DyABSupport::sharedAddressBook();
    for (const ElementRef& element : *elements) {
        // A person of the address book opens there: the plug-in opens the
        // record's card (a link's record id keeps its case, which a URL's
        // host would not).
        if (const QString src = srcOf(element.get()); !src.isEmpty()) {
            // If the address book is missing or refuses the link, the link is opened like any
            // other address. The continue keeps the person's mail address from being opened as
            // well.
            if (!addressBook || !addressBook->openRecordLink(src))
                AttachmentLinks::openAddress(src);
            continue;
        }
        QString address = hrefOf(element.get());
        if (address.isEmpty())
            continue;
        if (!m_useAttachments) {
            if (!address.contains(u':'))
                address = QStringLiteral("mailto:") + address;
            // The address book is offered the mail address only when a single attendee is
            // selected; with several, their addresses are opened one after another.
            if (elements->size() == 1 && addressBook && addressBook->handleAddress(address, QStringLiteral("open")))
                return;
        } else if (const qsizetype at = address.indexOf(QLatin1String("mailref:")); at >= 0) {
            // A mail's reference opens nothing here.
            platform::log(QStringLiteral("mailref: %1").arg(address.mid(at + 8)));
            return;
        }
        AttachmentLinks::openAddress(address);
    }
}

void AttachmentController::revealInFileManager(platform::Object*)
{
    if (m_useAttachments) {
        // Null with no row or several rows selected, and then nothing is revealed.
        if (const auto attachment = selectedAttachment())
            AttachmentLinks::revealAddress(attachment->href());
    } else if (const auto attendee = selectedAttendee()) {
        AttachmentLinks::revealAddress(attendee->src());
    }
}

void AttachmentController::imageDragged(platform::Object*)
{
    const auto image = m_imageView->image();
    platform::log(QStringLiteral("imageDragged: %1").arg(image ? image->name() : QString()));
}

// ================= Removing and moving

void AttachmentController::clear(platform::Object*)
{
    // Must be read before deselectAll, which empties the selection it is built from.
    const auto elements = selectedElements();
    if (!elements)
        return;
    // Deselected before the edit, so the old row numbers don't come to mean the elements that move
    // up into the gaps.
    m_tableView->deselectAll();
    change([&](Event& event) { AttachmentLinks::removeElements(event, *elements); });
}

void AttachmentController::moveToGroup(platform::Object*)
{
    // Nothing selected moves nothing, and is no change at all.
    const auto elements = selectedElements();
    if (!elements)
        return;
    m_tableView->deselectAll();
    // Removing and adding share one change, so the move is announced to the document as a single
    // edit. The table stays on the group the elements came from.
    change([&](Event& event) {
        if (m_useAttachments) {
            std::vector<std::shared_ptr<Attendee>> moved;
            for (const auto& attachment : onlyOf<Attachment>(*elements)) {
                auto attendee = std::make_shared<Attendee>();
                // The two types keep their text differently: the label is escaped to become a name
                // here, and the other branch unescapes the name to make a summary.
                attendee->setName(percentEscapeString(AttachmentDrawingExtensions::labelString(*attachment)));
                attendee->setHref(attachment->href());
                moved.push_back(std::move(attendee));
            }
            // Removes the whole selection and then adds the new elements built from it.
            AttachmentLinks::removeElements(event, *elements);
            AttachmentLinks::addElements(event, Elements(moved.begin(), moved.end()));
        } else {
            std::vector<std::shared_ptr<Attachment>> moved;
            for (const auto& attendee : onlyOf<Attendee>(*elements)) {
                // A new object is needed because the groups hold different types. Only the mail
                // address and the name are taken along; the attendee's src is not.
                auto attachment = std::make_shared<Attachment>();
                attachment->setHref(attendee->href());
                attachment->setSummary(platform::AttributedString(unescaped(attendee->name())));
                moved.push_back(std::move(attachment));
            }
            AttachmentLinks::removeElements(event, *elements);
            AttachmentLinks::addElements(event, Elements(moved.begin(), moved.end()));
        }
    });
}
