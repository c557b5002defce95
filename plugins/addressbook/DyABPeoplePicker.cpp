/*
 * Lists the address book's groups and people in two tables and hands the chosen records on as
 * attendees. reload() is the centre: it rebuilds m_groups and m_people from the selected group row
 * and the search text, and the table callbacks read those lists by row. Adding and cancelling
 * depend on m_modal and m_selectionResponder, which showModalForSender sets before its run starts:
 * an addition goes to the responder in a modal run and out as a notification otherwise. The
 * controls reach their methods through action names, registered in the constructor and assigned in
 * makeWindow.
 */
#include <plugins/addressbook/DyABPeoplePicker.h>

#include <plugins/addressbook/ABAddressBook.h>
#include <plugins/addressbook/AddressBookSupport.h>

#include <daybrookLogic/Attendee.h>
#include <platform/core/KeyValueCoding.h>
#include <platform/core/Log.h>
#include <platform/core/NotificationCenter.h>
#include <platform/core/StringsTable.h>
#include <platform/ui/Application.h>
#include <platform/ui/Button.h>
#include <platform/ui/Panel.h>
#include <platform/ui/SearchField.h>
#include <platform/ui/TableColumn.h>
#include <platform/ui/URLOpener.h>
#include <platform/ui/Window.h>

namespace AddressBookPlugIn {

namespace {

using platform::Rect;

QString pickerText(const QString& english) { return platform::StringsTable::localizedString(english, QStringLiteral("ABSupport")); }

ABAddressBook& addressBook() { return ABAddressBook::sharedAddressBook(); }

// The multiple flag also decides the resizing: the groups table (false) keeps its width and grows
// in height, while the people table (true) takes the extra width too. The owner is data source and
// delegate of both, so its callbacks tell the tables apart by pointer.
std::shared_ptr<platform::TableView> makeTable(const Rect& frame, DyABPeoplePicker* owner, bool multiple)
{
    auto table = std::make_shared<platform::TableView>(frame);
    auto column = std::make_shared<platform::TableColumn>(QStringLiteral("name"));
    column->setEditable(false);
    table->addTableColumn(column);
    table->setHeaderVisible(false);
    table->setAllowsMultipleSelection(multiple);
    table->setDataSource(owner);
    table->setDelegate(owner);
    table->setAutoresizingMask(platform::ViewHeightSizable | (multiple ? platform::ViewWidthSizable : 0u));
    return table;
}

std::shared_ptr<platform::Button> makeButton(const Rect& frame, const QString& title, const QString& action, DyABPeoplePicker* target)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title);
    button->setAction(action, target);
    return button;
}

} // namespace

// Made at the first call. The shared pointer itself lives on the heap and is never deleted, so the
// picker is not torn down among the static destructors at exit.
const std::shared_ptr<DyABPeoplePicker>& DyABPeoplePicker::sharedPeoplePicker()
{
    // Kept until the process ends.
    static const auto* shared = new std::shared_ptr<DyABPeoplePicker>(std::make_shared<DyABPeoplePicker>());
    return *shared;
}

// These names must match the strings makeWindow gives the controls, letter for letter and with the
// colon. A search has no method of its own, as reload() reads the field itself.
DyABPeoplePicker::DyABPeoplePicker()
{
    registerAction(QStringLiteral("addButtonAction:"), [this](platform::Object* sender) { addButtonAction(sender); });
    registerAction(QStringLiteral("cancel:"), [this](platform::Object* sender) { cancel(sender); });
    registerAction(QStringLiteral("editInAddressBook:"), [this](platform::Object* sender) { editInAddressBook(sender); });
    registerAction(QStringLiteral("selectInAddressBook:"), [this](platform::Object* sender) { selectInAddressBook(sender); });
    registerAction(QStringLiteral("searchPeople:"), [this](platform::Object*) { reload(); });
}

std::shared_ptr<platform::Window> DyABPeoplePicker::makeWindow()
{
    // A panel: it never becomes the main window, so the calendar window
    // that is main while people are picked is the one that takes them.
    auto window = std::make_shared<platform::Panel>(
        Rect(0, 0, 560, 400), platform::TitledWindowMask | platform::ClosableWindowMask | platform::ResizableWindowMask);
    window->setTitle(platform::StringsTable::localizedString(QStringLiteral("Address Book")));
    platform::View& content = *window->contentView();
    m_search = std::make_shared<platform::SearchField>(Rect(340, 364, 208, 24));
    m_search->setAutoresizingMask(platform::ViewMinXMargin | platform::ViewMinYMargin);
    m_search->setAction(QStringLiteral("searchPeople:"), this);
    content.addSubview(m_search);
    // The tables span 52 to 352, between the 44 high button row at the bottom and the search field
    // at 364. The people table ends at 184 + 364 = 548, which leaves the margin of 12 in the width
    // of 560.
    m_groupsTable = makeTable(Rect(12, 52, 160, 300), this, false);
    content.addSubview(m_groupsTable);
    m_peopleTable = makeTable(Rect(184, 52, 364, 300), this, true);
    content.addSubview(m_peopleTable);

    // The row of buttons, the add button last, as the picker's accessory.
    auto accessory = std::make_shared<platform::View>(Rect(0, 0, 560, 44));
    accessory->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewMaxYMargin);
    accessory->addSubview(makeButton(Rect(12, 10, 90, 26), pickerText(QStringLiteral("Edit")), QStringLiteral("editInAddressBook:"), this));
    accessory->addSubview(
        makeButton(Rect(108, 10, 130, 26), pickerText(QStringLiteral("Show Card")), QStringLiteral("selectInAddressBook:"), this));
    accessory->addSubview(makeButton(Rect(368, 10, 90, 26), pickerText(QStringLiteral("Cancel")), QStringLiteral("cancel:"), this));
    m_addButton = makeButton(Rect(464, 10, 84, 26), pickerText(QStringLiteral("Add")), QStringLiteral("addButtonAction:"), this);
    accessory->addSubview(m_addButton);
    content.addSubview(accessory);
    return window;
}

void DyABPeoplePicker::windowDidLoad()
{
    m_groupsTable->selectRow(0, false);
    reload();
}

void DyABPeoplePicker::reload()
{
    // The group has to be taken before m_groups is cleared, since the selected row refers to the
    // old list; the local reference keeps it usable afterwards. Row 3 means m_groups[2], because
    // row 0 is "All". Row 0 or no selection gives null, which lets everyone through.
    const ABRecordRef group = m_groupsTable && m_groupsTable->selectedRow() > 0 ? m_groups[size_t(m_groupsTable->selectedRow() - 1)] : nullptr;
    const QString search = m_search ? m_search->stringValue().trimmed() : QString();
    const auto support = AddressBookSupport::sharedABSupport();
    m_groups.clear();
    m_people.clear();
    for (const ABRecordRef& record : addressBook().records()) {
        if (record->isGroup()) {
            m_groups.push_back(record);
            continue;
        }
        if (group && !group->memberKeys().contains(record->key()))
            continue;
        // An empty search matches everyone; otherwise the name or one of the email addresses must
        // contain the text, so "ann" finds "Joanna". Without a support instance there are no names
        // to compare, but the addresses still count.
        bool matches = search.isEmpty() || (support && support->nameForRecord(record).contains(search, Qt::CaseInsensitive));
        for (const ABRecord::LabeledValue& email : record->emails())
            matches = matches || email.value.contains(search, Qt::CaseInsensitive);
        if (matches)
            m_people.push_back(record);
    }
    if (m_groupsTable)
        m_groupsTable->reloadData();
    if (m_peopleTable)
        m_peopleTable->reloadData();
}

// The groups table has one row more than there are groups, for "All": four groups make five rows.
int DyABPeoplePicker::numberOfRowsInTableView(platform::TableView* table)
{
    return table == m_groupsTable.get() ? int(m_groups.size()) + 1 : int(m_people.size());
}

QVariant DyABPeoplePicker::tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn*, int row)
{
    const auto support = AddressBookSupport::sharedABSupport();
    if (table == m_groupsTable.get())
        return row == 0 ? pickerText(QStringLiteral("All")) : m_groups.at(size_t(row - 1))->groupName();
    return support && row >= 0 && size_t(row) < m_people.size() ? support->nameForRecord(m_people[size_t(row)]) : QString();
}

void DyABPeoplePicker::tableViewSelectionDidChange(const platform::Notification& notification)
{
    // Another group lists its own people.
    if (notification.objectRef().get() == m_groupsTable.get()) {
        // The row is remembered because reload() refreshes the groups table as well. It is
        // selected again only if the reload changed it, which avoids a needless further selection
        // change.
        const int row = m_groupsTable->selectedRow();
        reload();
        if (row >= 0 && m_groupsTable->selectedRow() != row)
            m_groupsTable->selectRow(row, false);
    }
}

std::vector<ABRecordRef> DyABPeoplePicker::selectedRecords() const
{
    std::vector<ABRecordRef> selected;
    if (m_peopleTable)
        for (int row : m_peopleTable->selectedRows())
            if (size_t(row) < m_people.size())
                selected.push_back(m_people[size_t(row)]);
    return selected;
}

// Row 0 is skipped because "All" stands for no record. With "All" selected and no person chosen,
// addButtonAction therefore ends up with an empty selection and adds nothing.
std::vector<ABRecordRef> DyABPeoplePicker::selectedGroups() const
{
    std::vector<ABRecordRef> selected;
    if (m_groupsTable)
        for (int row : m_groupsTable->selectedRows())
            if (row > 0 && size_t(row - 1) < m_groups.size())
                selected.push_back(m_groups[size_t(row - 1)]);
    return selected;
}

void DyABPeoplePicker::selectGroup(const ABRecordRef& group)
{
    if (!window()) {
        platform::log(QStringLiteral("selectGroup in AddressBook failed: No window loaded!"));
        return;
    }
    // Brings m_groups up to date first, so that the index found below agrees with the rows of the
    // table.
    reload();
    const auto found = std::find(m_groups.begin(), m_groups.end(), group);
    if (found == m_groups.end())
        return;
    // The group at index 2 is in row 3, after "All". The people are deselected because
    // addButtonAction and openSelectedCard prefer a selected person to a group.
    m_groupsTable->selectRow(int(found - m_groups.begin()) + 1, false);
    m_peopleTable->deselectAll();
}

void DyABPeoplePicker::selectRecord(const ABRecordRef& person)
{
    if (!window()) {
        platform::log(QStringLiteral("selectRecord in AddressBook failed: No window loaded!"));
        return;
    }
    // Both filters are lifted before the reload, since a search text or another group could keep
    // the person out of m_people. People have no extra first row, so index and row are the same
    // here.
    m_search->setStringValue(QString());
    m_groupsTable->selectRow(0, false);
    reload();
    const auto found = std::find(m_people.begin(), m_people.end(), person);
    if (found != m_people.end())
        m_peopleTable->selectRow(int(found - m_people.begin()), false);
}

void DyABPeoplePicker::showWindow(platform::Object* sender)
{
    window();
    reload();
    platform::WindowController::showWindow(sender);
}

void DyABPeoplePicker::showModalForSender(const std::shared_ptr<DyABSelection>& responder)
{
    // Responder and mode must be set before the run, because the buttons pressed during it read
    // them. runModalForWindow blocks until then.
    m_selectionResponder = responder;
    m_modal = true;
    platform::Window* shown = window();
    if (m_groupsTable->selectedRow() < 0)
        m_groupsTable->selectRow(0, false);
    reload();
    platform::Application::runModalForWindow(*shown);
    m_modal = false;
}

void DyABPeoplePicker::addButtonAction(platform::Object*)
{
    std::vector<ABRecordRef> selection = selectedRecords();
    // Groups count only when no person is chosen.
    if (selection.empty())
        selection = selectedGroups();
    const auto support = AddressBookSupport::sharedABSupport();
    const auto attendees = support && !selection.empty() ? support->attendeesFromArray(selection) : std::nullopt;
    // With nothing to add the method leaves everything as it is, so a modal run goes on and the
    // user can choose again.
    if (!attendees || attendees->empty())
        return;
    if (m_modal) {
        // The responder is locked before the member is reset, and told last, when the run has been
        // stopped and the window is out. With member and mode already cleared, a later cancel()
        // neither aborts a run nor reports this selection as aborted.
        const auto responder = m_selectionResponder.lock();
        m_selectionResponder.reset();
        m_modal = false;
        platform::Application::stopModal();
        window()->orderOut();
        if (responder)
            responder->recordsSelected(*attendees);
        return;
    }
    // A modeless addition posts one notification for the whole selection, with the attendees as a
    // list, not one for each attendee.
    QVariantList objects;
    for (const auto& attendee : *attendees)
        objects.append(platform::toVariant(attendee));
    platform::NotificationCenter::defaultCenter().postNotificationName(kRecordsSelectedNotification, objects);
}

void DyABPeoplePicker::cancel(platform::Object*)
{
    if (m_modal) {
        m_modal = false;
        platform::Application::abortModal();
    }
    // Reset before the call, so that a second cancel, such as closing the window after pressing
    // Cancel, finds no responder and sends nothing. A responder that has gone meanwhile is passed
    // over.
    const auto responder = m_selectionResponder.lock();
    m_selectionResponder.reset();
    if (responder)
        responder->selectionAborted(this);
}

// A closed window is gone for good: the picker is put away instead, to be
// shown again.
bool DyABPeoplePicker::windowShouldClose(platform::Window* closing)
{
    cancel(nullptr);
    closing->orderOut();
    return false;
}

void DyABPeoplePicker::openSelectedCard()
{
    std::vector<ABRecordRef> selection = selectedRecords();
    if (selection.empty())
        selection = selectedGroups();
    // Of several selected records the first one is opened. An empty selection or a record without
    // a path opens nothing.
    const QString path = selection.empty() ? QString() : addressBook().pathForRecord(selection.front());
    if (!path.isEmpty())
        platform::URLOpener::openFile(path);
}

void DyABPeoplePicker::editInAddressBook(platform::Object*) { openSelectedCard(); }

void DyABPeoplePicker::selectInAddressBook(platform::Object*) { openSelectedCard(); }

} // namespace AddressBookPlugIn
