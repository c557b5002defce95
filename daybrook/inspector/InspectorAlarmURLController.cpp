/*
 * Shows, edits and stores the URL of a reminder in one of two forms, a pop-up or a typed field,
 * that share one place in the pane. m_usePopUpButton says which form the next refill puts in,
 * while the code that reads or fills the controls looks at which one is in the view. The form
 * therefore has to be placed by configControllsForEvent before updateReminder can fill it. Text is
 * unescaped in the controls and percent-escaped in the reminder, with shownArgument and
 * actionString as the two crossings. The open panel ends in setURLDidEnd, which writes its file
 * into the shown form and commits.
 */
#include "daybrook/inspector/InspectorAlarmURLController.h"

#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/WorkspaceIcons.h"

#include <QUrl>

using platform::Rect;
using StringDyXMLURLStringExtensions::percentEscapeString;
using StringDyXMLURLStringExtensions::unpercentEscapeString;

namespace {

constexpr double kURLPaneHeight = 84;
// The only return code on which setURLDidEnd takes the panel's file.
constexpr int kURLPanelOK = 1;

const platform::ClassRegistration<InspectorViewController, InspectorAlarmURLController> urlRegistration(
    QStringLiteral("InspectorAlarmURLController"));

bool buildURLInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorAlarmURLController*>(&owner);
    if (!pane)
        return false;
    const auto view = InspectorAlarmInstanceController::buildBaseInterface(*pane, kURLPaneHeight);
    pane->alarmUseButton()->setTitle(platform::StringsTable::localizedString(QStringLiteral("Open File:")));
    const double y = InspectorAlarmInstanceController::kArgumentRow;
    InspectorAlarmURLController::URLOutlets o;
    o.URLAddressField = std::make_shared<platform::TextField>(Rect(26, y, 260, 22));
    o.URLAddressField->setAction(QStringLiteral("URLAddressAction:"), pane);
    o.setURLButton = std::make_shared<platform::Button>(Rect(292, y, 80, 22));
    o.setURLButton->setTitle(platform::StringsTable::localizedString(QStringLiteral("Choose…")));
    o.setURLButton->setAction(QStringLiteral("setURLAction:"), pane);
    // Same frame as the address field, because one replaces the other; both end at 286, 6 before
    // the choose button at 292.
    o.URLPopUpButton = std::make_shared<platform::PopUpButton>(Rect(26, y, 260, 22));
    o.URLPopUpButton->setAction(QStringLiteral("URLFromMenuSelected:"), pane);
    view->addSubview(o.URLAddressField);
    view->addSubview(o.setURLButton);
    view->addSubview(o.URLPopUpButton);
    pane->setURLOutlets(o);
    return true;
}

const platform::ViewBuilders::Registration urlInterface(InspectorAlarmURLController::kNibName, buildURLInterface);

// The file's icon at the size of a menu item's.
std::shared_ptr<platform::Image> menuIconForFile(const QString& path)
{
    std::shared_ptr<platform::Image> icon = platform::Workspace::iconForFile(path);
    if (icon)
        icon->setSize(platform::Size(16, 16));
    return icon;
}

} // namespace

InspectorAlarmURLController::InspectorAlarmURLController()
{
    registerAction(QStringLiteral("URLAddressAction:"), [this](platform::Object* sender) { URLAddressAction(sender); });
    registerAction(QStringLiteral("setURLAction:"), [this](platform::Object* sender) { setURLAction(sender); });
    registerAction(QStringLiteral("URLFromMenuSelected:"), [this](platform::Object* sender) { URLFromMenuSelected(sender); });
}

InspectorAlarmURLController::~InspectorAlarmURLController() = default;

std::vector<std::shared_ptr<platform::View>> InspectorAlarmURLController::controllers() const
{
    std::vector<std::shared_ptr<platform::View>> controls = InspectorAlarmInstanceController::controllers();
    controls.push_back(m_u.URLAddressField);
    controls.push_back(m_u.setURLButton);
    controls.push_back(m_u.URLPopUpButton);
    return controls;
}

void InspectorAlarmURLController::awakeFromNib()
{
    InspectorAlarmInstanceController::awakeFromNib();
    // After the base's set-up, which remembers the controls' frames: the pop-up must still be in
    // the view then, so that it has a frame to come back to.
    takeOut(m_u.URLPopUpButton);
    m_usePopUpButton = true;
}

// Compares with event() while that is still the previous item. Another item starts in the pop-up
// form again; the same item set anew keeps the form, so a user who chose to type stays in the
// field.
void InspectorAlarmURLController::willSetEvent(const std::shared_ptr<Event>& item)
{
    if (item != event())
        m_usePopUpButton = true;
}

bool InspectorAlarmURLController::popUpShown() const { return m_u.URLPopUpButton && m_u.URLPopUpButton->superview(); }

// The argument as the controls show it, unescaped: the stored reminder's, or the default's when
// there is none. The pop-up's represented objects use this same form, which is what lets them be
// looked up by it.
QString InspectorAlarmURLController::shownArgument() const
{
    const std::shared_ptr<Reminder> stored = reminder();
    return unpercentEscapeString(stored ? stored->actionString() : defaultActionString());
}

// Reads the form that is in the view, not m_usePopUpButton, since the flag may already name the
// form of the next refill. A command's represented object is its own text, so without the check
// "Set..." would be stored as a URL.
QString InspectorAlarmURLController::actionString() const
{
    QString url;
    if (m_u.URLAddressField && m_u.URLAddressField->superview()) {
        url = m_u.URLAddressField->stringValue();
    } else if (popUpShown()) {
        url = m_u.URLPopUpButton->representedObjectOfSelectedItem().toString();
        if (url == kSetCommand || url == kTextInputCommand)
            url = QStringLiteral("");
    }
    return percentEscapeString(url);
}

// Rebuilds the pop-up from shownArgument; the parameter is not used. With a URL the items are the
// URL at 0, a separator at 1 and the two commands at 2 and 3; with an empty argument the commands
// stand at 0 and 1.
void InspectorAlarmURLController::configURLControllsForReminder(const std::shared_ptr<Reminder>&)
{
    const QString argument = shownArgument();
    if (!m_usePopUpButton) {
        useTextForm(m_u.URLAddressField, m_u.setURLButton, m_u.URLPopUpButton);
        return;
    }
    usePopUpForm(m_u.URLAddressField, m_u.setURLButton, m_u.URLPopUpButton);
    if (!popUpShown())
        return;
    platform::PopUpButton& popUp = *m_u.URLPopUpButton;
    popUp.removeAllItems();
    const QUrl url = argument.isEmpty() ? QUrl() : QUrl(percentEscapeString(argument));
    QString title = argument;
    if (url.isLocalFile())
        title = platform::PathText::lastPathComponent(url.toLocalFile());
    else if (url.scheme() == QLatin1String("http"))
        title = url.host();
    if (!title.isEmpty()) {
        popUp.addItemWithTitle(title);
        // The title is shortened, so the full URL travels as the represented object; actionString
        // and the look-up in updateReminder depend on it.
        popUp.setRepresentedObjectOfItemAtIndex(argument, 0);
        if (url.isLocalFile())
            popUp.setImageOfItemAtIndex(menuIconForFile(url.toLocalFile()), 0);
        popUp.addSeparatorItem();
    }
    addCommand(popUp, kSetCommand);
    addCommand(popUp, kTextInputCommand);
}

void InspectorAlarmURLController::configControllsForEvent(const std::shared_ptr<Event>& item)
{
    InspectorAlarmInstanceController::configControllsForEvent(item);
    configURLControllsForReminder(item ? item->reminderForAction(identifier()) : nullptr);
}

void InspectorAlarmURLController::updateReminder(const std::shared_ptr<Reminder>& shown)
{
    InspectorAlarmInstanceController::updateReminder(shown);
    const bool enabled = controlsEnabled(shown);
    // Decided by the stored reminder alone: an address among the defaults does not change the
    // title.
    const bool mails = shown && StringDyXMLStringExtensions::isValidEmailAddress(unpercentEscapeString(shown->actionString()));
    alarmUseButton()->setTitle(platform::StringsTable::localizedString(mails ? QStringLiteral("Send email to:")
                                                                             : QStringLiteral("Open File:")));
    const QString argument = shownArgument();
    if (m_u.URLAddressField && m_u.URLAddressField->superview()) {
        m_u.URLAddressField->setStringValue(argument);
        m_u.URLAddressField->setEnabled(enabled);
    } else if (popUpShown()) {
        // An empty argument is not looked up. It falls back to item 0, which is then "Set...", and
        // actionString reads that as an empty URL.
        const int index = argument.isEmpty() ? -1 : m_u.URLPopUpButton->indexOfItemWithRepresentedObject(argument);
        m_u.URLPopUpButton->selectItemAtIndex(index >= 0 ? index : 0);
        m_u.URLPopUpButton->setEnabled(enabled);
    }
    if (m_u.setURLButton)
        m_u.setURLButton->setEnabled(enabled);
}

void InspectorAlarmURLController::setURLAction(platform::Object*)
{
    // One panel at a time: a second request while the sheet is up would replace m_panel and lose
    // the running one.
    if (!event() || (m_panel && m_panel->isRunning()))
        return;
    const QString argument = unpercentEscapeString(actionString());
    const QUrl url = argument.isEmpty() ? QUrl() : QUrl(percentEscapeString(argument));
    QString folder;
    QString name;
    if (url.isLocalFile()) {
        folder = platform::PathText::stringByDeletingLastPathComponent(url.toLocalFile());
        name = platform::PathText::lastPathComponent(url.toLocalFile());
    }
    m_panel = std::make_shared<platform::OpenPanel>();
    m_panel->setCanChooseDirectories(false);
    m_panel->setAllowsMultipleSelection(false);
    // The pane owns the panel and the panel gets the callback, so strong captures could keep both
    // alive in a ring. If either is gone when the sheet ends, the answer is dropped.
    const std::weak_ptr<InspectorAlarmURLController> weak = sharedAs<InspectorAlarmURLController>();
    const std::weak_ptr<platform::OpenPanel> panel = m_panel;
    platform::Window* window = contentView() ? contentView()->window() : nullptr;
    m_panel->beginSheetForDirectory(folder, name, window, [weak, panel](int returnCode) {
        const auto pane = weak.lock();
        const auto running = panel.lock();
        if (pane && running)
            pane->setURLDidEnd(running.get(), returnCode);
    });
}

// Cancelling, or an answer of other than exactly one file, leaves the controls and the reminder as
// they were.
void InspectorAlarmURLController::setURLDidEnd(platform::OpenPanel* panel, int returnCode)
{
    if (!panel || returnCode != kURLPanelOK || panel->filenames().size() != 1)
        return;
    const QString path = panel->filenames().front();
    const QUrl url = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    const QString text = url.isValid() ? unpercentEscapeString(url.toString(QUrl::FullyEncoded)) : QString();
    if (popUpShown()) {
        platform::PopUpButton& popUp = *m_u.URLPopUpButton;
        popUp.removeAllItems();
        popUp.addItemWithTitle(platform::PathText::lastPathComponent(path));
        if (url.isValid()) {
            popUp.setRepresentedObjectOfItemAtIndex(text, 0);
            popUp.setImageOfItemAtIndex(menuIconForFile(path), 0);
        }
        // Selected before the commit below, because actionString reads the selected item.
        popUp.selectItemAtIndex(0);
    } else if (m_u.URLAddressField) {
        m_u.URLAddressField->setStringValue(text);
    }
    // Set before the commit, so that the refill it brings shows the chosen file in the pop-up even
    // when the panel was opened from the typed form.
    m_usePopUpButton = true;
    updateReminderAction(nullptr);
}

void InspectorAlarmURLController::URLFromMenuSelected(platform::Object* sender)
{
    if (!popUpShown())
        return;
    // Choosing the URL's own item matches neither command and changes nothing.
    const QString chosen = m_u.URLPopUpButton->representedObjectOfSelectedItem().toString();
    if (chosen == kSetCommand) {
        // Back on the stored URL first, so that no commit made while the
        // panel is up stores "url" without its argument.
        const QString argument = shownArgument();
        const int index = argument.isEmpty() ? -1 : m_u.URLPopUpButton->indexOfItemWithRepresentedObject(argument);
        m_u.URLPopUpButton->selectItemAtIndex(index >= 0 ? index : 0);
        setURLAction(sender);
    } else if (chosen == kTextInputCommand) {
        const std::shared_ptr<Reminder> stored = reminder();
        // The field starts with the stored URL, or empty without a reminder; the default is not
        // offered here. The flag is cleared only when the form really changed, and later refills
        // of the same item then keep the field.
        if (switchToTyping(m_u.URLAddressField, m_u.setURLButton, m_u.URLPopUpButton,
                           stored ? unpercentEscapeString(stored->actionString()) : QStringLiteral("")))
            m_usePopUpButton = false;
    }
}
