/*
 * Edits the recipient of an email reminder in one of two forms: a text field, or a pop-up with the
 * addresses of the matching address book record. configEmailControllsForReminder() chooses the
 * form, and other methods find out which one is in use by asking whether a control has a
 * superview. The reminder keeps the address percent-escaped while the controls hold it unescaped,
 * so it is converted on the way in and out. A choice from the menu or the people picker ends in
 * updateReminderAction().
 */
#include "daybrook/inspector/InspectorAlarmEmailController.h"

#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/interchange/DyABSupport.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"

using platform::Rect;
using StringDyXMLURLStringExtensions::percentEscapeString;
using StringDyXMLURLStringExtensions::unpercentEscapeString;

namespace {

constexpr double kEmailPaneHeight = 84;
const QString kMailtoPrefix = QStringLiteral("mailto:");
const QString kAddressBookLink = QStringLiteral("addressbook://");

const platform::ClassRegistration<InspectorViewController, InspectorAlarmEmailController> emailRegistration(
    QStringLiteral("InspectorAlarmEmailController"));

bool buildEmailInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorAlarmEmailController*>(&owner);
    if (!pane)
        return false;
    const auto view = InspectorAlarmInstanceController::buildBaseInterface(*pane, kEmailPaneHeight);
    pane->alarmUseButton()->setTitle(platform::StringsTable::localizedString(QStringLiteral("Send email to:")));
    const double y = InspectorAlarmInstanceController::kArgumentRow;
    InspectorAlarmEmailController::EmailOutlets o;
    // The text field and the pop-up share one rectangle, since they take turns in the same place.
    o.emailAddressField = std::make_shared<platform::TextField>(Rect(26, y, 260, 22));
    o.emailAddressField->setAction(QStringLiteral("emailAddressAction:"), pane);
    o.setEmailButton = std::make_shared<platform::Button>(Rect(292, y, 80, 22));
    o.setEmailButton->setTitle(platform::StringsTable::localizedString(QStringLiteral("Choose…")));
    o.setEmailButton->setAction(QStringLiteral("setEmailAction:"), pane);
    // Off screen until the pop-up form is chosen.
    o.emailPopUpButton = std::make_shared<platform::PopUpButton>(Rect(26, y, 260, 22));
    o.emailPopUpButton->setAction(QStringLiteral("emailFromMenuSelected:"), pane);
    view->addSubview(o.emailAddressField);
    view->addSubview(o.setEmailButton);
    view->addSubview(o.emailPopUpButton);
    pane->setEmailOutlets(o);
    return true;
}

const platform::ViewBuilders::Registration emailInterface(InspectorAlarmEmailController::kNibName, buildEmailInterface);

} // namespace

InspectorAlarmEmailController::InspectorAlarmEmailController()
{
    // These names must match the ones buildEmailInterface() gives to the controls.
    registerAction(QStringLiteral("emailAddressAction:"), [this](platform::Object* sender) { emailAddressAction(sender); });
    registerAction(QStringLiteral("setEmailAction:"), [this](platform::Object* sender) { setEmailAction(sender); });
    registerAction(QStringLiteral("emailFromMenuSelected:"), [this](platform::Object* sender) { emailFromMenuSelected(sender); });
}

InspectorAlarmEmailController::~InspectorAlarmEmailController() = default;

// Returns this pane's controls added to the base's, not controllers. The button's entry is null
// once awakeFromNib() has dropped it, so a caller must expect null entries.
std::vector<std::shared_ptr<platform::View>> InspectorAlarmEmailController::controllers() const
{
    std::vector<std::shared_ptr<platform::View>> controls = InspectorAlarmInstanceController::controllers();
    controls.push_back(m_e.emailAddressField);
    controls.push_back(m_e.setEmailButton);
    controls.push_back(m_e.emailPopUpButton);
    return controls;
}

void InspectorAlarmEmailController::awakeFromNib()
{
    InspectorAlarmInstanceController::awakeFromNib();
    // Without an address book there is nothing to choose from, so the button leaves the view for
    // good. Later code tests the pointer for null.
    if (!DyABSupport::sharedAddressBook()) {
        takeOut(m_e.setEmailButton);
        m_e.setEmailButton.reset();
    }
    // Only taken out of the view: the pointer is kept so that the pop-up can be put back. The flag
    // below merely permits the pop-up form, which also needs a matching record.
    takeOut(m_e.emailPopUpButton);
    m_usePopUpButton = true;
}

bool InspectorAlarmEmailController::popUpShown() const
{
    return m_e.emailPopUpButton && m_e.emailPopUpButton->superview();
}

QString InspectorAlarmEmailController::shownArgument() const
{
    // A stored reminder wins even if its address is empty; the default counts only while there is
    // no reminder.
    const std::shared_ptr<Reminder> stored = reminder();
    return stored ? unpercentEscapeString(stored->actionString()) : defaultActionString();
}

QString InspectorAlarmEmailController::actionString() const
{
    QString address;
    if (m_e.emailAddressField && m_e.emailAddressField->superview()) {
        address = m_e.emailAddressField->stringValue();
        // A typed "mailto:ann" has the prefix at 0, so mid(7) leaves "ann". Text in front of the
        // prefix is dropped with it. If neither control is in the view, the address stays empty.
        if (const qsizetype at = address.indexOf(kMailtoPrefix); at >= 0)
            address = address.mid(at + kMailtoPrefix.size());
    } else if (popUpShown()) {
        address = m_e.emailPopUpButton->representedObjectOfSelectedItem().toString();
    }
    return percentEscapeString(address);
}

QString InspectorAlarmEmailController::defaultActionString() const
{
    const QString organizer = platform::UserDefaults::standard().stringForKey(kOrganizerKey);
    return organizer.isEmpty() ? QStringLiteral("") : organizer;
}

void InspectorAlarmEmailController::configEmailControllsForReminder(const std::shared_ptr<Reminder>&)
{
    // The reminder passed in is not used; shownArgument() reads the stored one itself.
    const QString argument = shownArgument();
    const std::shared_ptr<DyABSupport> addressBook = DyABSupport::sharedAddressBook();
    // An empty argument is not searched for. Without a record both the attendee and the menu
    // become null, which leads to the text form below.
    const ABRecordRef record = addressBook && !argument.isEmpty() ? addressBook->searchWithString(argument) : nullptr;
    m_attendee = record ? addressBook->attendeeFromRecord(record) : nullptr;
    const std::shared_ptr<platform::Menu> menu = record ? addressBook->emailMenuForRecord(record, QString()) : nullptr;
    // The pop-up form needs all three: the user has not switched to typing for this item, the
    // record yields an attendee, and it yields a menu.
    if (m_usePopUpButton && m_attendee && menu) {
        usePopUpForm(m_e.emailAddressField, m_e.setEmailButton, m_e.emailPopUpButton);
        if (popUpShown()) {
            fillPopUp(*m_e.emailPopUpButton, *menu);
            // Below the addresses come two commands, which emailFromMenuSelected() tells from
            // addresses by their represented object.
            m_e.emailPopUpButton->addSeparatorItem();
            addCommand(*m_e.emailPopUpButton, kSelectCommand);
            addCommand(*m_e.emailPopUpButton, kTextInputCommand);
        }
        return;
    }
    useTextForm(m_e.emailAddressField, m_e.setEmailButton, m_e.emailPopUpButton);
}

void InspectorAlarmEmailController::configControllsForEvent(const std::shared_ptr<Event>& item)
{
    InspectorAlarmInstanceController::configControllsForEvent(item);
    configEmailControllsForReminder(item ? item->reminderForAction(identifier()) : nullptr);
}

void InspectorAlarmEmailController::willSetEvent(const std::shared_ptr<Event>& item)
{
    // A switch to typing lasts only as long as the same item is shown. This must run while event()
    // still returns the previous item, or the change would go unnoticed.
    if (item != event())
        m_usePopUpButton = true;
}

void InspectorAlarmEmailController::updateReminder(const std::shared_ptr<Reminder>& shown)
{
    InspectorAlarmInstanceController::updateReminder(shown);
    const bool enabled = controlsEnabled(shown);
    alarmUseButton()->setTitle(platform::StringsTable::localizedString(QStringLiteral("Send email to:")));
    const QString argument = shownArgument();
    if (m_e.emailAddressField && m_e.emailAddressField->superview()) {
        m_e.emailAddressField->setStringValue(argument);
        m_e.emailAddressField->setEnabled(enabled);
    } else if (popUpShown()) {
        // The lookup uses the unescaped argument. If the menu doesn't contain it, the index is
        // negative and the first item is selected instead.
        const int index = m_e.emailPopUpButton->indexOfItemWithRepresentedObject(argument);
        m_e.emailPopUpButton->selectItemAtIndex(index >= 0 ? index : 0);
        m_e.emailPopUpButton->setEnabled(enabled);
    }
    if (m_e.setEmailButton)
        m_e.setEmailButton->setEnabled(enabled);
}

void InspectorAlarmEmailController::setDefaultValues(platform::Object* sender)
{
    InspectorAlarmInstanceController::setDefaultValues(sender);
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // Runs after the base has stored the pane's values, since it copies the "Action" default to
    // the key that defaultActionString() reads.
    defaults.setObject(defaults.stringForKey(defaultKey(QStringLiteral("Action"))), kOrganizerKey);
}

void InspectorAlarmEmailController::setEmailAction(platform::Object*)
{
    const std::shared_ptr<DyABSupport> addressBook = DyABSupport::sharedAddressBook();
    if (!event() || !addressBook)
        return;
    if (platform::FieldEditor* editor = m_e.emailAddressField ? m_e.emailAddressField->currentEditor() : nullptr)
        editor->setSelectedRange({0, editor->string().size()});
    // The pane passes itself along to receive the choice, which recordsSelected() handles.
    addressBook->showModalPeoplePicker(sharedAs<InspectorAlarmEmailController>());
}

void InspectorAlarmEmailController::emailFromMenuSelected(platform::Object*)
{
    if (!popUpShown())
        return;
    const QString chosen = m_e.emailPopUpButton->representedObjectOfSelectedItem().toString();
    if (chosen == kSelectCommand) {
        const std::shared_ptr<DyABSupport> addressBook = DyABSupport::sharedAddressBook();
        if (!addressBook)
            return;
        // The command item does not stay selected.
        if (const std::shared_ptr<Reminder> stored = reminder()) {
            // Unescaped before the search, because the menu's represented objects are plain
            // addresses.
            const int index =
                m_e.emailPopUpButton->indexOfItemWithRepresentedObject(unpercentEscapeString(stored->actionString()));
            m_e.emailPopUpButton->selectItemAtIndex(index >= 0 ? index : 0);
        }
        addressBook->showModalPeoplePicker(sharedAs<InspectorAlarmEmailController>());
    } else if (chosen == kTextInputCommand) {
        const std::shared_ptr<Reminder> stored = reminder();
        // The field starts with the stored address, or empty without a reminder. The flag is
        // cleared only if the switch succeeded; it then keeps configEmailControllsForReminder()
        // from bringing the pop-up back for this item.
        if (switchToTyping(m_e.emailAddressField, m_e.setEmailButton, m_e.emailPopUpButton,
                           stored ? unpercentEscapeString(stored->actionString()) : QString()))
            m_usePopUpButton = false;
    } else {
        // Anything other than the two commands is an address, and actionString() reads it from the
        // selected item.
        updateReminderAction(nullptr);
    }
}

void InspectorAlarmEmailController::recordsSelected(const std::vector<std::shared_ptr<Attendee>>& attendees)
{
    const std::shared_ptr<DyABSupport> addressBook = DyABSupport::sharedAddressBook();
    // Only the first chosen record counts; an empty choice changes nothing.
    if (attendees.empty() || !attendees.front() || !addressBook)
        return;
    QString id = attendees.front()->src();
    if (const qsizetype at = id.indexOf(kAddressBookLink); at >= 0)
        id = id.mid(at + kAddressBookLink.size());
    const ABRecordRef record = addressBook->searchWithString(id);
    QString address = addressBook->defaultEmailAddressForRecord(record);
    // A record without a default email address, such as a group, is represented by its group name.
    if (address.isEmpty())
        address = addressBook->defaultGroupNameForRecord(record);
    const std::shared_ptr<Reminder> stored = reminder();
    // Choosing the address that is already stored ends here, before the controls or the reminder
    // are touched.
    if (address.isEmpty() || (stored && unpercentEscapeString(stored->actionString()) == address))
        return;
    if (popUpShown()) {
        // The old menu belongs to the previous record, so it gives way to a single item. Its
        // represented object must be set as well, because actionString() reads that and not the
        // title.
        m_e.emailPopUpButton->removeAllItems();
        m_e.emailPopUpButton->addItemWithTitle(address);
        m_e.emailPopUpButton->setRepresentedObjectOfItemAtIndex(address, 0);
        m_e.emailPopUpButton->selectItemAtIndex(0);
    } else if (m_e.emailAddressField) {
        m_e.emailAddressField->setStringValue(address);
    }
    // Picking a record permits the pop-up form again, even if the user had switched to typing
    // before.
    m_usePopUpButton = true;
    // Has to follow the changes to the controls, since actionString() takes the address from
    // whichever one is in the view.
    updateReminderAction(nullptr);
}
