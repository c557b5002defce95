#include "daybrook/app/CalendarDocument.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/EventElementSpan.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/ui/WindowController.h"

void CalendarDocument::updateTimerForEvent(const EventRef& event)
{
    const auto alarms = DyAlarmControllerSupport::sharedAlarmController();
    if (!alarms || !event)
        return;
    alarms->updateTimerWithUserInfo(
        {{QStringLiteral("event"), platform::toVariant(event)}, {QStringLiteral("sender"), platform::toVariant(self())}});
}

void CalendarDocument::removeTimerForEvent(const EventRef& event)
{
    if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController(); alarms && event)
        alarms->updateAndRemoveTimerForEvent(event);
}

void CalendarDocument::updateTimers(const std::optional<DyXMLNodeList>& items)
{
    if (!items)
        return;
    for (const DyXMLNodeRef& element : *items) {
        const auto* record = dynamic_cast<const DyXMLGenericRecord*>(element.get());
        // An item not made yet is made only when its element holds reminders.
        if (!record || (!record->hasUserObject() && !EventElementSpan::mayHaveReminders(*record)))
            continue;
        const auto event = std::dynamic_pointer_cast<Event>(record->boundUserObject());
        if (event && !event->reminders().empty())
            updateTimerForEvent(event);
    }
}

void CalendarDocument::updateTimers()
{
    if (!m_calendarModel || !m_calendarModel->hasData())
        return;
    updateTimers(events());
    updateTimers(todos());
    updateTimers(notes());
    if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController())
        alarms->update();
}

void CalendarDocument::updateViews(bool flag)
{
    if (!m_calendarModel || !m_calendarModel->hasData())
        return;
    for (const auto& controller : windowControllers())
        if (auto* calendarWindow = dynamic_cast<DyCalendarWindowControllerSupport*>(controller.get()))
            calendarWindow->updateViews(flag);
}

void CalendarDocument::updateDisplay(bool flag)
{
    updateTimers();
    updateViews(flag);
}
