/*
 * Writes one value into an event, but only once the delegate's canUpdateEvent agrees. The document
 * hears of the key before the change, the delegate after it.
 */
#include "daybrook/inspector/InspectorViewController.h"

#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"

bool InspectorViewController::storeValueForKey(std::shared_ptr<Event> event, const QVariant& value, const QString& key)
{
    InspectorViewDelegate* inspector = delegate();
    // The event is tested again in case that call leaves it empty.
    if (!event || !inspector || !inspector->canUpdateEvent(event) || !event)
        return false;
    if (DyEventEditingDocument* document = inspector->inspectedDocument())
        document->willUpdateEventKey(event, key);
    event->takeValue(value, key);
    inspector->updateEventKey(event, key);
    return true;
}
