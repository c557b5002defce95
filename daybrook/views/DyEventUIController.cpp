/*
 * Forwards row questions to the delegate and answers with an empty value, zero or false while none
 * is set, so a view may ask before its owner is connected.
 */
#include "daybrook/views/DyEventUIController.h"

void DyEventUIController::awakeFromNib()
{
    // The view is passed on even when null, so configView overrides must accept null.
    configView(controllerView());
}

platform::ObjectRef DyEventUIController::eventAtIndex(int index)
{
    return m_delegate ? m_delegate->eventAtIndex(index) : nullptr;
}

QVariant DyEventUIController::objectAtIndex(int index)
{
    return m_delegate ? m_delegate->objectAtIndex(index) : QVariant();
}

platform::CalendarDate DyEventUIController::occurrenceAtIndex(int index)
{
    return m_delegate ? m_delegate->occurrenceAtIndex(index) : platform::CalendarDate();
}

int DyEventUIController::numberOfEventsInView(platform::View* view)
{
    return m_delegate ? m_delegate->numberOfEventsInView(view) : 0;
}

bool DyEventUIController::postNotification()
{
    return m_delegate && m_delegate->postNotification();
}
