/*
 * Picks the message that explains why no repetition rule is shown, taking the item from the pane's
 * delegate and not from the rule passed in.
 */
#include "daybrook/inspector/InspectorNoSubviewController.h"

#include "daybrook/inspector/InspectorViewController.h"
#include "daybrookLogic/Event.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/TextField.h"

QString InspectorNoSubviewController::messageKeyForEvent(const Event& event)
{
    // The order matters: an item without start time gets this reason even if it also has a
    // recurid.
    if (!event.startTime().isValid())
        return QStringLiteral("Event has no start time and can't set to repeat");
    if (event.recurid().isValid())
        return QStringLiteral("Events being part of a serie can't set to repeat");
    return QStringLiteral("Event is not set to repeat");
}

void InspectorNoSubviewController::updateRecurrence(const std::shared_ptr<Recurrence>&)
{
    const std::shared_ptr<Event> event = delegate() ? delegate()->event() : nullptr;
    // Without an item the message is emptied.
    if (m_messageField)
        m_messageField->setStringValue(event ? platform::StringsTable::localizedString(messageKeyForEvent(*event)) : QString());
}
