/*
 * Shows and stores the item's location as a text pane, with the view built by the shared text pane
 * builder. An update shows either the location or the default value, and an edit goes back through
 * the standard store call.
 */
#include "daybrook/inspector/InspectorLocationController.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/ClassRegistry.h"
#include "platform/ui/ViewBuilders.h"

namespace {

const platform::ClassRegistration<InspectorViewController, InspectorLocationController> locationRegistration(
    QStringLiteral("InspectorLocationController"));
const platform::ViewBuilders::Registration locationInterface(QStringLiteral("InspectorLocation"),
                                                             InspectorTextViewController::buildTextPaneInterface);

} // namespace

void InspectorLocationController::updateEvent(const std::shared_ptr<Event>& event)
{
    const QString location = event ? event->location() : QString();
    if (location.isEmpty()) {
        updateDefaultValue();
        return;
    }
    // The flag is cleared because setValueForEvent stores nothing while the placeholder shows.
    setShowsPlaceholder(false);
    showText(platform::AttributedString(location, DyXMLUserDefaultAttributes::defaultXMLUserAttributes()), editingColor());
}

void InspectorLocationController::setValueForEvent(const platform::AttributedString& text, const std::shared_ptr<Event>& event)
{
    const QString typed = text.string();
    DY_ASSERT(event != nullptr, QStringLiteral("InspectorLocationController: event is nil in -setValue:forEvent: for key: location"));
    // An unchanged text makes no edit, nor does an empty one where no location was set.
    if (showsPlaceholder() || typed == event->location() || (typed.isEmpty() && event->location().isEmpty()))
        return;
    // An emptied text is passed as a null variant, not as an empty string.
    storeValueForKey(event, typed.isEmpty() ? QVariant() : QVariant(typed), identifier());
}
