#include "daybrook/window/EventController.h"

#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/window/DyEventListTableView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Beep.h"

// ================= Deletion

bool EventController::canDeleteEvent(EventRef& event)
{
    if (!event || !m_delegate)
        return false;
    const DyCalendarRef calendar = DyCalendarManager::sharedCalendarManager().calendarForEvent(event);
    const bool sharedUnlocked = calendar && calendar->isSharedEditingEnabled() && !calendar->isLocked();
    if (!m_delegate->canDeleteEvent(event))
        return false;
    // The permission fetched and locked the shared calendar: its items are
    // new objects now, and the item is deleted in its fresh form.
    if (sharedUnlocked && calendar->isLocked()) {
        CalendarModel* model = document() ? document()->calendarModel() : nullptr;
        EventRef fresh = model ? model->searchEventWithIdentifier(event->uid(), calendar) : nullptr;
        if (!fresh)
            return false;
        event = std::move(fresh);
    }
    return true;
}

void EventController::deleteEvent(const EventRef& event, bool beep)
{
    EventRef item = event;
    if (!canDeleteEvent(item) || !item)
        return;
    if (item->isLocked()) {
        if (beep)
            platform::beep();
        return;
    }
    m_delegate->deleteEvent(item);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("EventDeleted"),
        QVariantMap{{QStringLiteral("Event"), platform::objectVariant(item.get())},
                    {QStringLiteral("Sender"), platform::objectVariant(this)}});
}

void EventController::clear(platform::Object*)
{
    const std::optional<EventList> selected = selectedEvents();
    if (!selected || selected->empty() || !m_delegate)
        return;
    if (selected->size() == 1) {
        deleteEvent(selected->front(), true);
        return;
    }
    // What the user confirms is what was counted now: a refetch while the
    // sheet is open must not change which items go.
    const EventList counted = *selected;
    const DyCalendarDocument* own = document();
    platform::Alert::Content content;
    content.style = platform::Alert::Style::Informational;
    content.messageText = platform::StringsTable::localizedString(QStringLiteral("Delete calendar entries"));
    content.informativeText = platform::StringsTable::localizedString(QStringLiteral("Delete %d events from document %@?"))
                                  .replace(QStringLiteral("%d"), QString::number(counted.size()))
                                  .replace(QStringLiteral("%@"), own ? own->documentRepositoryName() : QString());
    content.buttons = {platform::StringsTable::localizedString(QStringLiteral("Delete")), platform::StringsTable::localizedString(QStringLiteral("Cancel"))};
    std::weak_ptr<EventController> weak = sharedAs<EventController>();
    platform::Alert::beginSheetModalForWindow(content, m_delegate->eventListWindow(), [weak, counted](int returnCode) {
        if (const auto list = weak.lock())
            list->deleteSelectedEvents(returnCode, counted);
    });
}

void EventController::deleteSelectedEvents(int returnCode, const EventList& counted)
{
    if (returnCode != platform::Alert::kDefaultReturn)
        return;
    for (const EventRef& item : counted)
        if (item)
            deleteEvent(item);
}
