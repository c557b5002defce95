/*
 * Runs the toolbar search and shows its results in the window's event list. A search takes its
 * text from the sending field or, without a sender, from the toolbar's field, asks the document
 * for matching nodes and passes their events to the list. Any other sender, such as a menu item,
 * starts no search but brings the field into view and gives it the focus.
 */
#include "daybrook/window/WindowSearch.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/EventController.h"
#include "daybrookLogic/Event.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ToolbarItem.h"
#include "platform/ui/Window.h"

#include <QToolBar>

#include <algorithm>

namespace {

// The first text field at or below the view.
platform::TextField* textFieldIn(platform::View* view)
{
    // Ends the recursion and also lets callers pass the view of a toolbar item that has none.
    if (!view)
        return nullptr;
    if (auto* field = dynamic_cast<platform::TextField*>(view))
        return field;
    for (const auto& subview : view->subviews())
        if (platform::TextField* field = textFieldIn(subview.get()))
            return field;
    return nullptr;
}

} // namespace

// Walks from window to toolbar to item to field anew on each call, since the user can change the
// toolbar; a missing link gives null. The views own the field, so the pointer is not for keeping.
platform::TextField* WindowSearch::searchTextField() const
{
    platform::Window* window = m_window.isWindowLoaded() ? m_window.window() : nullptr;
    const auto& toolbar = window ? window->toolbar() : nullptr;
    const auto item = toolbar ? toolbar->itemWithIdentifier(QStringLiteral("SearchPanel")) : nullptr;
    return item ? textFieldIn(item->view().get()) : nullptr;
}

QString WindowSearch::searchString() const
{
    const platform::TextField* field = searchTextField();
    return field ? field->stringValue() : QString();
}

void WindowSearch::search(platform::Object* sender)
{
    const auto* field = dynamic_cast<platform::TextField*>(sender);
    // The cast gives null both for no sender and for a sender of another kind; the second test
    // lets only the former search.
    if (field || !sender) {
        EventController* list = m_window.eventController();
        if (!list)
            return;
        const QString text = field ? field->stringValue() : searchString();
        // An empty text means leaving the search, so the list is reset and the document isn't
        // asked.
        if (text.isEmpty()) {
            list->resetSearch(sender);
            return;
        }
        const DyCalendarDocumentRef owner = m_window.document();
        const auto found = owner ? owner->itemsWithSearchString(text) : std::nullopt;
        // Stays empty when there is no document or no match, and is still handed to the list
        // below, so that an earlier result doesn't remain on show.
        EventController::EventList events;
        if (found)
            for (const DyXMLNodeRef& element : *found) {
                // Nodes that aren't records, and records not bound to an Event, are dropped from
                // the result.
                const auto* record = dynamic_cast<const DyXMLGenericRecord*>(element.get());
                if (auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr)
                    events.push_back(std::move(event));
            }
        // The results are seen in the event list beside the source list.
        if (m_window.bookmarkState() != 2 && m_window.respondsToAction(QStringLiteral("openBookmark:")))
            m_window.performAction(QStringLiteral("openBookmark:"), &m_window);
        list->setSearchArray(events);
        return;
    }

    // The menu's Find: the field comes into view, then takes the keys.
    platform::Window* window = m_window.window();
    if (!window)
        return;
    platform::TextField* searchField = searchTextField();
    const auto& toolbar = window->toolbar();
    // A hidden toolbar counts as no bar: the window then keeps its size.
    QToolBar* bar = toolbar && toolbar->isVisible() ? toolbar->qToolBar() : nullptr;
    if (searchField && bar) {
        // The bar hides what does not fit: the window widens just enough for
        // all of the bar, never past its screen, however often Find is chosen.
        const platform::Rect frame = window->frame();
        const double needed = bar->sizeHint().width();
        const platform::Rect screen = platform::Screen::visibleFrame();
        if (needed > frame.width()) {
            const double width = std::min(needed, screen.width());
            // Moves the window left just as far as its right edge needs. On a screen from 0 to
            // 1440, a window at x 1000 that must be 900 wide goes to min(1000, 540) = 540; the
            // outer max keeps the left edge on the screen.
            const double x = std::max(screen.x(), std::min(frame.x(), screen.maxX() - width));
            window->setFrame(platform::Rect(x, frame.y(), width, frame.height()), true);
        }
    }
    // The focus is requested only when there is a field; if there is none or it refuses, whatever
    // is being edited in the window is ended instead.
    if (!searchField || !window->makeFirstResponder(searchField))
        window->endEditingFor(nullptr);
}
