/*
 * Passes a calendar window's list edits on to whatever document the window has at that moment, and
 * adds picked attendees to the selected item. The document is looked up afresh for each edit and
 * cast to the type that offers it; when there is none or the cast fails, the edit is dropped
 * quietly and canDeleteEvent() answers false. Deleting and adding attendees need a
 * DyEventEditingDocument, while inserting and the two path edits need a CalendarWindowDocument.
 */
#include "daybrook/window/WindowDocumentEdits.h"

#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/CalendarWindowDocument.h"
#include "daybrookLogic/Event.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Document.h"
#include "platform/ui/Window.h"

const ObservedPosts<WindowDocumentEdits>& WindowDocumentEdits::observedPosts()
{
    static const ObservedPosts<WindowDocumentEdits> posts{
        {QStringLiteral("DyABRecordsSelected"), &WindowDocumentEdits::attendeesSelected}};
    return posts;
}

DyCalendarDocumentRef WindowDocumentEdits::document() const { return m_window.document(); }

bool WindowDocumentEdits::canDeleteEvent(const EventRef& event)
{
    // The base class is named in the call because the window controller's own document() returns
    // the calendar document, not the platform document the cast starts from.
    auto* editing = dynamic_cast<DyEventEditingDocument*>(m_window.platform::WindowController::document());
    return editing && editing->canDeleteEvent(event);
}

void WindowDocumentEdits::deleteEvent(const EventRef& event)
{
    if (auto* editing = dynamic_cast<DyEventEditingDocument*>(m_window.platform::WindowController::document()))
        editing->deleteEvent(event);
}

void WindowDocumentEdits::insertEvents(const EventList& events)
{
    if (auto* own = dynamic_cast<CalendarWindowDocument*>(m_window.platform::WindowController::document()))
        own->insertEvents(events);
}

void WindowDocumentEdits::setSelectedDocumentPath(const DyDocumentLocation& path)
{
    if (auto* own = dynamic_cast<CalendarWindowDocument*>(m_window.platform::WindowController::document()))
        own->setSelectedDocumentPath(path);
}

void WindowDocumentEdits::saveDocument()
{
    if (platform::Document* own = m_window.platform::WindowController::document())
        own->saveDocument(&m_window);
}

void WindowDocumentEdits::setPathForDocumentRegisteredWithPath(const DyDocumentLocation& path,
                                                               const DyDocumentLocation& oldPath)
{
    if (auto* own = dynamic_cast<CalendarWindowDocument*>(m_window.platform::WindowController::document()))
        own->setPathForDocumentRegisteredWithPath(path, oldPath);
}

void WindowDocumentEdits::attendeesSelected(const platform::Notification& notification)
{
    // Only the main window acts, so one choice of people does not land in several open windows.
    // The loaded check comes first, so window() is used only once the window exists.
    if (!m_window.isWindowLoaded() || !m_window.window()->isMainWindow())
        return;
    auto* editing = dynamic_cast<DyEventEditingDocument*>(m_window.platform::WindowController::document());
    if (!editing)
        return;
    const std::shared_ptr<Event> event = editing->prepareUpdateEvent(m_window.selectedEvent());
    std::vector<platform::ObjectRef> attendees;
    for (const QVariant& value : notification.object.toList())
        if (platform::ObjectRef attendee = platform::objectFromVariant(value))
            attendees.push_back(std::move(attendee));
    if (!event || attendees.empty())
        return;
    // With no item or no usable attendee the method has already ended silently; the beep is kept
    // for a locked item that people were to be added to.
    if (event->isLocked()) {
        platform::beep();
        return;
    }
    editing->addAttachments(attendees, event, m_window.sharedAs<platform::Object>());
}
