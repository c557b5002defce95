// How a calendar window refreshes itself, its selected item, what the print
// panel asks of it and the calendars it shows. The window keeps no state for
// any of it: all is read from the document, its model, the page and the
// lists.

#include "daybrook/window/CalendarWindowController.h"

#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/printing/DyCalendarPrintSupport.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowDocument.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"
#include "daybrook/window/EventController.h"
#include "platform/core/Log.h"
#include "platform/ui/Document.h"

// ================= Refresh

void CalendarWindowController::updateViews(bool full)
{
    // Taken before anything is refreshed, so that the same event can be handed back to the event
    // list once that has been rebuilt.
    const std::shared_ptr<Event> event = selectedEvent();
    const int state = bookmarkState();
    // States 1 and 2 count as the lists being on show; 0, which showBookmarks takes as closed,
    // skips their refresh. The event list catches up later, since panelDidOpen updates it and sets
    // its selection again.
    const bool lists = state == 2 || state == 1;
    if (event)
        m_bookmarkController->selectCalendarForEvent(calendarModel() ? calendarModel()->selectedCalendar() : nullptr,
                                                     event, false);
    if (full) {
        m_calendarViewController->update();
        if (lists) {
            m_bookmarkController->update();
            m_eventController->updateViews(true);
            // The selection follows the list's update, the same order as in panelDidOpen. A null
            // event is passed on too.
            m_eventController->setSelectedEvent(event);
        }
    } else if (m_calendarView) {
        // A partial refresh only marks the page for redrawing; the page's controller and both
        // lists are left as they are.
        m_calendarView->setNeedsDisplay(true);
    }
    if (const auto loaded = DyLoadedCalendarsSupport::sharedCalendarController(); loaded && loaded->isVisible())
        loaded->update();
}

void CalendarWindowController::updateViewsForLoadedURL(const QUrl& url)
{
    // The model refetches first, so that the page drawn below already has the loaded URL's events.
    if (const auto model = calendarModel())
        model->refetchForLoadedURL(DyDocumentLocation::withURL(url));
    if (m_calendarView)
        m_calendarView->display();
}

void CalendarWindowController::updateViewsForUnloadedURL(const QUrl& url)
{
    if (const auto model = calendarModel())
        model->refetchForUnloadedURL(DyDocumentLocation::withURL(url));
    if (m_calendarView)
        m_calendarView->setNeedsDisplay(true);
}

// ================= Selection

std::shared_ptr<Event> CalendarWindowController::selectedEvent() const
{
    // The selection is read from the document's own model, not through calendarModel(), which asks
    // the page first. With no document or no model there is no selection.
    const DyCalendarDocument* own = calendarDocument();
    CalendarModel* model = own ? own->calendarModel() : nullptr;
    return model ? model->selectedEvent() : nullptr;
}

void CalendarWindowController::setSelectedEvent(const std::shared_ptr<Event>& event)
{
    // Pointers are compared, so a different object for the same event counts as a change, while
    // clearing an empty selection does nothing.
    if (event == selectedEvent())
        return;
    if (auto* own = dynamic_cast<CalendarWindowDocument*>(platform::WindowController::document()))
        own->setSelectedEvent(event);
    // Must come after the document has stored the event: this call takes no event and reads the
    // selection back through selectedEvent().
    selectCategoryAndExpand(false);
    synchronizeWindowTitleWithDocumentName();
    m_menus.updateMainMenuForEvent(event);
}

void CalendarWindowController::selectCategoryAndExpand(bool expand)
{
    // An event decides first, then a single selected item, then the document. With no event, one
    // selected item is kept, while none or two lead to the document's category.
    if (const std::shared_ptr<Event> event = selectedEvent()) {
        const auto model = calendarModel();
        m_bookmarkController->selectCalendarForEvent(model ? model->selectedCalendar() : nullptr, event, expand);
    } else if (m_bookmarkController->selectedItems().size() == 1) {
        // The user's own choice stays.
    } else if (const DyCalendarDocument* own = calendarDocument()) {
        m_bookmarkController->selectCategoryForDocument(*own, expand);
    }
}

platform::PrintInfo CalendarWindowController::printInfo() const
{
    // Without a document the shared print info answers, but setPrintInfo then drops its value and
    // leaves the shared one unchanged.
    platform::Document* owner = WindowController::document();
    return owner ? owner->printInfo() : platform::PrintInfo::sharedPrintInfo();
}

void CalendarWindowController::setPrintInfo(const platform::PrintInfo& info)
{
    if (platform::Document* owner = WindowController::document())
        owner->setPrintInfo(info);
}

void CalendarWindowController::windowWillClose(platform::Window* window)
{
    // A print panel bound to this window goes with it.
    if (const auto printing = DyCalendarPrintSupport::sharedPrintController())
        printing->delegateWillClose(*this);
    WindowController::windowWillClose(window);
}

// ================= Model and calendars

std::shared_ptr<CalendarModel> CalendarWindowController::calendarModel() const
{
    // The page's own model wins; the view controller's model stands in while there is no page or
    // the page has none.
    if (m_calendarView && m_calendarView->calendarModel())
        return m_calendarView->calendarModel();
    return m_calendarViewController->calendarModel();
}

QString CalendarWindowController::eventListTheme() const { return m_eventController->selectedDurationTheme(); }

QString CalendarWindowController::displayedCalendarType() const { return m_calendarViewController->calendarType(); }

std::vector<std::shared_ptr<DyCalendar>> CalendarWindowController::displayedCalendars() const
{
    const auto model = calendarModel();
    // Without a model the list is empty, so the lookups below can loop over it unchecked.
    return model ? model->calendars() : DyCalendarList();
}

bool CalendarWindowController::containsCalendar(const std::shared_ptr<DyCalendar>& calendar) const
{
    if (!calendar)
        return false;
    // Calendars match by isEqual, not by pointer, so a separate but equal object is found as well.
    for (const auto& shown : displayedCalendars())
        if (shown && shown->isEqual(calendar.get()))
            return true;
    return false;
}

std::shared_ptr<DyCalendar> CalendarWindowController::calendarWithPublicURL(const QUrl& url) const
{
    // The validity test keeps an empty URL from matching a calendar that has no publishing URL, as
    // two empty QUrls compare equal. The first match wins.
    for (const auto& shown : displayedCalendars())
        if (shown && shown->publishingURL().isValid() && shown->publishingURL() == url)
            return shown;
    return nullptr;
}

std::vector<std::shared_ptr<DyCalendar>> CalendarWindowController::syncedCalendars() const
{
    // The calendar's node carries the choice; the calendar object has no such key.
    std::vector<std::shared_ptr<DyCalendar>> synced;
    // Only the exact text "yes" counts; a calendar without a category node, or with "Yes", is left
    // out.
    for (const auto& shown : displayedCalendars())
        if (shown && shown->category() && shown->category()->attributeValueForName(QStringLiteral("sync")) == QStringLiteral("yes"))
            synced.push_back(shown);
    return synced;
}

QList<QUrl> CalendarWindowController::urlsToLoad() const
{
    const DyCalendarDocument* own = calendarDocument();
    const std::optional<QStringList> list = own ? DyCalendarController::sharedController().calendarsToLoadForDocument(*own)
                                                : std::nullopt;
    // The log tells a missing list, "(null)", from an empty one; the caller gets an empty result
    // for both.
    platform::log(QStringLiteral("calendarsToLoadForDocument: %1").arg(list ? list->join(QStringLiteral(", ")) : QStringLiteral("(null)")));
    QList<QUrl> urls;
    // Each text becomes one entry in the same order, with no check that it parses, so callers may
    // meet invalid URLs.
    for (const QString& text : list.value_or(QStringList()))
        urls << QUrl(text);
    return urls;
}
