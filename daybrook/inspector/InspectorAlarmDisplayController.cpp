/*
 * Registers the display reminder pane and its interface builder, which makes the base pane's
 * controls and changes only the title of the use button.
 */
#include "daybrook/inspector/InspectorAlarmDisplayController.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBuilders.h"

namespace {

constexpr double kDisplayPaneHeight = 58;

const platform::ClassRegistration<InspectorViewController, InspectorAlarmDisplayController> displayRegistration(
    QStringLiteral("InspectorAlarmDisplayController"));

bool buildDisplayInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorAlarmDisplayController*>(&owner);
    if (!pane)
        return false;
    // The base interface comes first, because the title on the next line goes to a button that
    // belongs to it.
    InspectorAlarmInstanceController::buildBaseInterface(*pane, kDisplayPaneHeight);
    pane->alarmUseButton()->setTitle(platform::StringsTable::localizedString(QStringLiteral("Message")));
    return true;
}

const platform::ViewBuilders::Registration displayInterface(InspectorAlarmDisplayController::kNibName, buildDisplayInterface);

} // namespace
