#include "daybrook/app/CalendarDocument.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLControl/DyXMLKeyDescription.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/EventElementSpan.h"
#include "daybrook/model/OverdueItemMover.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/SlicedWork.h"
#include "platform/ui/WindowController.h"

#include <algorithm>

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
    if (m_timerSlices && m_timerSlices->isRunning() && event)
        m_timerItemsDeleted.push_back(event.get());
    if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController(); alarms && event)
        alarms->updateAndRemoveTimerForEvent(event);
}

bool CalendarDocument::offerAlarmsOfElement(const DyXMLNodeRef& element)
{
    const auto* record = dynamic_cast<const DyXMLGenericRecord*>(element.get());
    const auto alarms = DyAlarmControllerSupport::sharedAlarmController();
    if (!record || !alarms)
        return !alarms;
    // Only a plain appointment reads the same from its element as made:
    // others may be moved along or belong to a series. A tentative one is
    // moved along only when the user asks for it.
    const std::optional<EventElementSpan> span = EventElementSpan::of(*record);
    if (!span || (span->mayMove && OverdueItemMover::OverdueMoves::current().tentativeAppointments))
        return false;
    // The item as binding would make it, read from the element without
    // binding it, and gone again once its alarms are offered.
    const auto item = std::dynamic_pointer_cast<Event>(DyXMLDomainClassRegistry::shared().create(record->name()));
    if (!item || !DyXMLKeyDescription::descriptionForClass(item->className()))
        return false;
    DyXMLGenericRecord::initInstance(*item, *record);
    const QString source =
        DyAlarmControllerSupport::sourceOfCalendar(DyCalendarManager::sharedCalendarManager().calendarForEvent(element).get());
    return alarms->offerAlarmsOfUnkeptItem(*item, source, platform::toVariant(self()));
}

void CalendarDocument::updateTimerForElement(const DyXMLNodeRef& element)
{
    const auto* record = dynamic_cast<const DyXMLGenericRecord*>(element.get());
    // Binding every item of a large calendar only to find it has no
    // reminders would cost more than the registration itself; nor is an
    // item made for alarms days away (they are read from its element).
    if (!record || (!record->hasUserObject() && !EventElementSpan::mayHaveReminders(*record)))
        return;
    if (!record->hasUserObject() && offerAlarmsOfElement(element))
        return;
    const auto event = std::dynamic_pointer_cast<Event>(record->boundUserObject());
    if (event && !event->reminders().empty())
        updateTimerForEvent(event);
}

void CalendarDocument::updateTimers(const std::optional<DyXMLNodeList>& items)
{
    if (!items)
        return;
    for (const DyXMLNodeRef& element : *items)
        updateTimerForElement(element);
}

void CalendarDocument::stopTimerSlices()
{
    m_timerSlices.reset();
    m_timerItems.clear();
    m_nextTimerItem = 0;
    m_timerItemsDeleted.clear();
}

void CalendarDocument::updateTimers()
{
    stopTimerSlices();
    if (!m_calendarModel || !m_calendarModel->hasData())
        return;
    updateTimers(events());
    updateTimers(todos());
    updateTimers(notes());
    if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController())
        alarms->update();
}

void CalendarDocument::updateTimersInSlices()
{
    stopTimerSlices();
    if (!m_calendarModel || !m_calendarModel->hasData())
        return;
    // A calendar of events alone hands its list over whole: a copy of a
    // large calendar's would cost its start a reference an item.
    std::optional<DyXMLNodeList> lists[] = {events(), todos(), notes()};
    for (std::optional<DyXMLNodeList>& items : lists)
        if (items && m_timerItems.empty())
            m_timerItems = std::move(*items);
        else if (items)
            m_timerItems.insert(m_timerItems.end(), items->begin(), items->end());
    const std::weak_ptr<CalendarDocument> weak = self();
    m_timerSlices = std::make_unique<platform::SlicedWork>(
        [this] {
            if (m_nextTimerItem >= m_timerItems.size())
                return false;
            const DyXMLNodeRef element = std::exchange(m_timerItems[m_nextTimerItem++], nullptr);
            const auto* record = dynamic_cast<const DyXMLGenericRecord*>(element.get());
            const platform::Object* bound = record ? record->userObjectRef().get() : nullptr;
            const bool deleted = bound && std::find(m_timerItemsDeleted.begin(), m_timerItemsDeleted.end(), bound)
                                              != m_timerItemsDeleted.end();
            if (!deleted)
                updateTimerForElement(element);
            return m_nextTimerItem < m_timerItems.size();
        },
        [weak] {
            // Once, after the last item (the document may close in between).
            if (const auto document = weak.lock()) {
                document->m_timerItems.clear();
                document->m_timerItemsDeleted.clear();
                if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController())
                    alarms->update();
            }
        });
    m_timerSlices->start();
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
