/*
 * Builds a page from four reminder panes with a footer button below them, and forwards the two
 * default-value actions to the panes. The static registrations enter the class and its interface
 * builder by name when the program loads. The builder gives the button back to the page, and
 * updateEvent() later sets whether it is enabled. The page doesn't include the panes' types: it
 * finds them by class name and reaches them through action names.
 */
#include "daybrook/inspector/InspectorAlarmController.h"

#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBuilders.h"

namespace {

// The display and email panes register with ClassRegistry under exactly these strings, so renaming
// one of those classes means changing the string here too.
const QString kDisplay = QStringLiteral("InspectorAlarmDisplayController");
const QString kSound = QStringLiteral("InspectorAlarmSoundController");
const QString kEmail = QStringLiteral("InspectorAlarmEmailController");
const QString kURL = QStringLiteral("InspectorAlarmURLController");

constexpr double kFooterHeight = 36;
constexpr double kButtonWidth = 120;

const platform::ClassRegistration<InspectorViewController, InspectorAlarmController> alarmRegistration(
    QStringLiteral("InspectorAlarmController"));

// The list's interface, and a band under the panes with "Use Defaults".
bool buildAlarmInterface(platform::Object& owner)
{
    auto* page = dynamic_cast<InspectorAlarmController*>(&owner);
    // The list interface has to be built before the footer, whose width is taken from the frame of
    // contentView().
    if (!page || !InspectorViewListController::buildListInterface(owner))
        return false;
    auto footer = std::make_shared<platform::View>(platform::Rect(0, 0, page->contentView()->frame().size.width, kFooterHeight));
    auto button = std::make_shared<platform::Button>(platform::Rect(8, 7, kButtonWidth, 22));
    button->setTitle(platform::StringsTable::localizedString(QStringLiteral("Use Defaults")));
    button->setAction(QStringLiteral("useDefaultValues:"), page);
    footer->addSubview(button);
    page->setUseDefaultsButton(button);
    page->setFooterView(footer);
    return true;
}

const platform::ViewBuilders::Registration alarmInterface(InspectorAlarmController::kNibName, buildAlarmInterface);

} // namespace

InspectorAlarmController::InspectorAlarmController()
{
    // The footer button names its action as a string, so "useDefaultValues:" must stay the same
    // here and in buildAlarmInterface().
    registerAction(QStringLiteral("setDefaultValues:"), [this](platform::Object* sender) { setDefaultValues(sender); });
    registerAction(QStringLiteral("useDefaultValues:"), [this](platform::Object* sender) { useDefaultValues(sender); });
}

QStringList InspectorAlarmController::controllerClassNames() const { return {kDisplay, kSound, kEmail, kURL}; }

InspectorViewController* InspectorAlarmController::displayController() const { return controllerNamed(kDisplay); }
InspectorViewController* InspectorAlarmController::soundController() const { return controllerNamed(kSound); }
InspectorViewController* InspectorAlarmController::emailController() const { return controllerNamed(kEmail); }
InspectorViewController* InspectorAlarmController::URLController() const { return controllerNamed(kURL); }

bool InspectorAlarmController::canInspectEvent(const std::shared_ptr<Event>& event) const
{
    return event && event->startTime().isValid();
}

QString InspectorAlarmController::messageToInspectEvent(const std::shared_ptr<Event>& event) const
{
    // Without an item the base class supplies the message, as it does for an item that has a start
    // time.
    if (event && !event->startTime().isValid())
        return platform::StringsTable::localizedString(QStringLiteral("Alarms can't be set because event has no start time"));
    return InspectorViewListController::messageToInspectEvent(event);
}

void InspectorAlarmController::updateEvent(const std::shared_ptr<Event>& event)
{
    InspectorViewListController::updateEvent(event);
    // The button is null until the builder has run. "AlarmDisplay" stands for the whole set of
    // defaults: if only another pane had stored values, the button would stay disabled.
    if (m_useDefaultsButton)
        m_useDefaultsButton->setEnabled(platform::UserDefaults::standard().objectForKey(kAlarmDisplayKey).isValid());
}

void InspectorAlarmController::setDefaultValues(platform::Object* sender)
{
    sendToReminderPanes(QStringLiteral("setDefaultValues:"), sender);
}

void InspectorAlarmController::useDefaultValues(platform::Object* sender)
{
    sendToReminderPanes(QStringLiteral("useDefaultValues:"), sender);
}

void InspectorAlarmController::sendToReminderPanes(const QString& action, platform::Object* sender)
{
    // A pane that doesn't know the action is skipped, so a new pane can join the list without
    // offering defaults.
    for (const auto& pane : controllers())
        if (pane->respondsToAction(action))
            pane->performAction(action, sender);
}
