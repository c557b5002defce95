/*
 * Presents the events of one day as items and keeps them in step with the day model, the layout
 * and the notifications about events and calendars. The item list is built on first request: an
 * item is made per event, given its colours, switches and occurrence times, measured, placed and
 * only then added. Controller, document and calendar model are reached through the window's
 * delegate, so without a window those lookups give null. Observers follow the window too, set up
 * on entering one and dropped on leaving. Dragging, summary editing, menus and commands are passed
 * on to helpers that get this view as an argument.
 */
#include "daybrook/views/EventClientView.h"

#include "Datefold/InfoWindow.h"
#include "daybrook/views/DyEventEditingDocument.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarManager.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/views/BannerController.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/EventItemCommands.h"
#include "daybrook/views/EventItemMenu.h"
#include "daybrook/views/EventItemPasteboard.h"
#include "daybrook/views/ItemDragging.h"
#include "daybrook/views/SummaryEditor.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Document.h"
#include "platform/ui/PasteboardTypes.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

using platform::CalendarDate;
using platform::Color;

platform::Rect DyRectFromPoints(const platform::Point& a, const platform::Point& b)
{
    return platform::rectFromPoints(a, b);
}

EventClientView::EventClientView(const Rect& frame) : CalendarClientView(frame)
{
    // A new view starts unbuilt, to be laid out at its first drawing.
    setLayoutChanged(true);
    registerNavigationActions();
    registerInfoActions();
    // The item commands are the window's; the view answers them by name.
    // The table lives as long as the process: each action holds only its entry.
    for (const EventItemCommands::NamedCommand& command : EventItemCommands::namedCommands())
        registerAction(command.name, [this, entry = &command](platform::Object* sender) {
            // The command object is looked up when the action runs, not when it is registered, so
            // nothing is asked of the window while the view is still being constructed.
            entry->perform(EventItemCommands::forView(*this), *this, sender);
        });
}

EventClientView::~EventClientView()
{
    // An edit of a view that goes ends without a commit.
    SummaryEditor::shared().release(*this);
    // The handlers from observeItemNotifications() hold a bare pointer to this view, so they are
    // withdrawn before the view is gone.
    platform::NotificationCenter::defaultCenter().removeObserver(observerKey());
    removeAllToolTips();
}

// ================= Creation and the window

void EventClientView::initView()
{
    CalendarClientView::initView();
    if (wantsDragging())
        registerForDraggedTypes({XMLPasteboardType, platform::StringPboardType, platform::FilenamesPboardType,
                                 platform::URLPboardType, QStringLiteral("ABVCardStringPBoardType"),
                                 QStringLiteral("Platform VCard pasteboard type")});
}

void EventClientView::viewWillMoveToWindow(platform::Window* window)
{
    CalendarClientView::viewWillMoveToWindow(window);
    // The window is handed over as an argument because window() need not name the new one before
    // the move is done. Null means the view is leaving its window.
    resetObserverForWindow(window);
    removeAllToolTips();
}

// With no window, everything registered under this view's observer key is dropped, whoever
// registered it. A direct move from one window to another does not pass through that branch; the
// registrations are then renewed one by one in observeItemNotifications().
void EventClientView::resetObserverForWindow(platform::Window* window)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    if (!window) {
        m_autoFormat = false;
        center.removeObserver(observerKey());
        return;
    }
    m_autoFormat = true;
    if (wantsEventNotifications())
        observeItemNotifications();
}

void EventClientView::observeItemNotifications()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto self = sharedAs<CalendarClientView>();
    using Handler = void (EventClientView::*)(const platform::Notification&);
    // Pairs a notification name with the member function that answers it. To observe another one,
    // add a row here; the loop takes care of removing and adding it.
    const std::pair<QString, Handler> observations[] = {
        {EventChangedNotification, &EventClientView::eventChanged},
        {EventSelectedNotification, &EventClientView::eventSelected},
        {EventInsertedNotification, &EventClientView::eventInserted},
        {EventDeletedNotification, &EventClientView::eventDeleted},
        {CategoriesChangedNotification, &EventClientView::calendarChanged},
    };
    for (const auto& [name, handler] : observations) {
        // Registered once, however often the view enters a window.
        center.removeObserver(observerKey(), name, QVariant());
        center.addObserver(self, name, QVariant(), [this, handler](const platform::Notification& n) { (this->*handler)(n); });
    }
}

void EventClientView::viewDidMoveToWindow()
{
    CalendarClientView::viewDidMoveToWindow();
    reselectSelectedEvent();
    platform::Window* window = this->window();
    if (!window || !isSelected() || !acceptsFirstResponder())
        return;
    platform::Responder* first = window->firstResponder();
    // Focus held by a table view is left alone, so a list the user is working in does not lose the
    // keyboard when this view appears. The class name is compared exactly, so a subclass reporting
    // another name does give up the focus.
    if (first != this && first->className() != QLatin1String("NSTableView"))
        window->makeFirstResponder(this);
}

void EventClientView::setDayModel(const std::shared_ptr<DayModel>& model)
{
    CalendarClientView::setDayModel(model);
    update();
}

void EventClientView::setCalendarLayout(const CalendarLayoutRef& layout)
{
    // Compares the references, not the contents: a layout that was changed in place and is passed
    // in again causes no redraw from here.
    if (layout == calendarLayout())
        return;
    CalendarClientView::setCalendarLayout(layout);
    update();
}

bool EventClientView::acceptsFirstMouse(const platform::Event*) const
{
    const auto* controller = windowController();
    return controller && controller->acceptsFirstMouse();
}

// ================= Geometry

platform::Rect EventClientView::eventItemRect() const
{
    const Rect f = frame();
    const CalendarLayout* layout = calendarLayout().get();
    if (!layout)
        return f;
    const int left = layout->leftMargin();
    const int right = layout->rightMargin();
    const int top = layout->topMargin();
    const int bottom = layout->bottomMargin();
    // Based on frame(), not bounds(), so the origin of the view is part of the result. A frame at
    // (0, 0) of 200 by 400 with margins left 10, right 5, top 20 and bottom 10 gives (10, 20) with
    // a size of 185 by 370.
    return Rect(f.x() + left, f.y() + top, f.width() - (left + right), f.height() - (top + bottom));
}

// The overload that works out the item's new place runs even when display is false; the flag only
// decides whether a repaint is requested.
void EventClientView::checkIntersectionForItem(EventItem& item, const Rect& rect, bool display)
{
    const Rect before = item.drawRect();
    const Rect after = item.drawRectForRect(checkIntersectionForItem(item, rect));
    if (!display)
        return;
    // Covers the item's old and new place at once, so no trace of the old one stays on screen. An
    // item going from y 100-140 to y 120-180 repaints y 100-180, across the full width of the
    // view, neighbours in that band included.
    const Rect band = before.united(after);
    const Rect b = bounds();
    setNeedsDisplayInRect(Rect(b.x(), band.y(), b.width(), band.height()));
}

// Clips first and converts afterwards, so the result is in the coordinates of the view passed in.
// Another client view is asked for its own editing view, whose editable rectangle sets the limit;
// a view of any other kind limits by its visible part. Null gives an empty rectangle.
platform::Rect EventClientView::editingRect(const Rect& rect, View* view) const
{
    if (!view)
        return Rect();
    const auto* target = dynamic_cast<const EventClientView*>(view);
    View* editing = target ? target->editingView() : view;
    const auto* editingItems = dynamic_cast<const EventClientView*>(editing);
    const Rect editable = editingItems ? editingItems->editableRect() : editing->visibleRect();
    return convertRectToView(rect.intersection(editable), view);
}

// Without a selected item the limit is the whole editing view. With one, a side is cut down only
// if the item comes within 2 points of that edge, so the result depends on the current selection.
platform::Size EventClientView::maxTextViewSize()
{
    View* editing = editingView();
    const Rect b = editing->bounds();
    Size size = b.size;
    if (!m_selectedItem)
        return size;
    const Rect r = editingRect(m_selectedItem->contentRect(), editing);
    if (r.maxX() >= b.maxX() - 2)
        size.width = b.width() - 2;
    // In an editing view 500 high with its origin at 0, an item from y 460 to 499 passes the test,
    // as 499 is at least 498, and leaves 500 - 2 - 460 = 38 for the text. An item ending at 400
    // keeps the full 500.
    if (r.maxY() >= b.maxY() - 2)
        size.height = b.maxY() - 2 - r.y();
    return size;
}

// ================= The item list

DayModel::EventList EventClientView::eventsToDisplay() const
{
    return dayModel() ? dayModel()->events() : DayModel::EventList();
}

// Builds the list on first use and returns the kept one afterwards, even if it is empty. No value
// means that no list could be made: the view takes no items, has no window or the day has no
// events. That outcome is not kept, so the next call tries again. The caller gets a copy of the
// list, though the items in it are shared: adding to the copy does not change the view.
std::optional<EventClientView::ItemList> EventClientView::eventItems()
{
    if (m_eventItems)
        return m_eventItems;
    if (!canHaveItems() || !window())
        return std::nullopt;
    const DayModel::EventList events = eventsToDisplay();
    if (events.empty())
        return std::nullopt;
    // Installed before any item is made, so that the hooks see the list as
    // built so far and a request during the loop starts no second build.
    ItemList items;
    items.reserve(events.size());
    setEventItems(items);
    // Read once for the whole list, forgotten however the loop ends.
    m_switchesWhileBuilding = itemSwitches();
    const auto forget = qScopeGuard([this] { m_switchesWhileBuilding.reset(); });
    for (const EventRef& event : events) {
        // An event whose kind has no item class cannot be shown.
        ItemRef item = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*event));
        if (!item)
            continue;
        item->initWithEvent(event);
        // Only prepares and places the item, since insert is false; adding it to the list is left
        // to the lines below. A hook called in here therefore does not find the item in the list
        // yet.
        insertEventItem(item, false, false);
        // Tested on each pass because a hook may have discarded the list in the meantime.
        if (m_eventItems)
            m_eventItems->push_back(item);
    }
    return m_eventItems;
}

void EventClientView::setEventItems(const std::optional<ItemList>& items)
{
    m_eventItems = items;
}

// Adds an item as it stands, without the preparation insertEventItem() does and without telling
// the document. If there was no list, this starts one, and eventItems() will then return it
// instead of building from the day's events.
void EventClientView::addEventItem(const ItemRef& item)
{
    if (!m_eventItems)
        m_eventItems = ItemList();
    m_eventItems->push_back(item);
    setLayoutChanged(true);
}

// Serves two callers: the list being built, with insert false, needs an item prepared and placed;
// a new event, with insert true, must also enter the list and the document. The preparation comes
// first in both cases, so the item has its switches, margins and times before it is measured and
// placed.
void EventClientView::insertEventItem(const ItemRef& item, bool insert, bool select)
{
    if (!item)
        return;
    willInsertEventItem(*item);
    verifyDimensionsForItem(*item);
    resetEventItem(*item);
    if (insert) {
        // The list is taken before the event enters the document, so that
        // the new item is in it exactly once.
        eventItems();
        // There may still be no list after the call above, for instance on a day without events;
        // the new item then starts one.
        if (m_eventItems)
            m_eventItems->push_back(item);
        else
            m_eventItems = ItemList{item};
        // The document announces the insertion with this view as sender,
        // which the view itself then ignores.
        if (DyEventEditingDocument* document = editingDocument())
            document->insertEventSender(item->event(), sharedAs<platform::Object>());
    }
    checkIntersectionForItem(*item, item->frame(), false);
    if (insert)
        setLayoutChanged(true);
    // Selecting comes last, when the item has been placed and, if inserted, is already in the list
    // and the document.
    if (select)
        setSelectedItem(item);
}

// While a list is being built this returns the copy read at its start, so the layout is not
// searched again for every item. Without a layout the defaults of ItemSwitches apply.
EventClientView::ItemSwitches EventClientView::itemSwitches() const
{
    if (m_switchesWhileBuilding)
        return *m_switchesWhileBuilding;
    ItemSwitches switches;
    const CalendarLayout* layout = calendarLayout().get();
    if (!layout)
        return switches;
    // A key missing from the layout takes the second argument; one that is present counts even
    // when it says false. With no entries at all, colours, priority and status are on while
    // location and notes are off.
    auto flag = [layout](const char* key, bool absent) {
        const QVariant value = layout->layoutValueForKey(QString::fromLatin1(key));
        return value.isValid() ? value.toBool() : absent;
    };
    switches.colors = flag("display-colors", true);
    switches.time = layout->showTime();
    switches.location = flag("display-location", false);
    switches.notes = flag("display-note", false);
    switches.priority = flag("display-priority", true);
    switches.status = flag("display-status", true);
    return switches;
}

void EventClientView::willInsertEventItem(EventItem& item)
{
    const std::shared_ptr<Event>& event = item.event();
    const ItemSwitches switches = itemSwitches();

    const std::optional<Color> color = colorForItem(item);
    // White counts as having no background, just as a missing colour does or colours being
    // switched off.
    if (switches.colors && color && *color != Color::whiteColor()) {
        item.setBackgroundColor(color);
        item.setDrawBackground(true);
    } else {
        item.setDrawBackground(false);
    }

    item.setDisplayTime(switches.time);
    item.setDisplayLocation(switches.location);
    item.setDisplayNotes(switches.notes);
    item.setDisplayPriority(switches.priority);
    item.setDisplayStatus(switches.status);
    item.setMargin(itemMarginRect());
    item.setPadding(itemPaddingRect());

    const CalendarDate day = dayModel() ? dayModel()->date() : CalendarDate();
    CalendarDate occurrenceStart;
    CalendarDate occurrenceEnd;
    // An occurrence on a day other than the event's original one shows that day's times instead of
    // those the event was created with. In the other cases the item's own times are reset to
    // invalid dates, so none are left from an earlier day.
    if (event && day.isValid() && event->recurrence() && !RecurrenceValidation::isOriginalForDate(*event, day)
        && RecurrenceValidation::isRepeatedOnDay(*event, day, &occurrenceStart, &occurrenceEnd)) {
        item.setStartTime(occurrenceStart);
        item.setEndTime(occurrenceEnd);
    } else {
        item.setStartTime(CalendarDate());
        item.setEndTime(CalendarDate());
    }

    if (event && day.isValid() && EventDateExtensions::durationType(*event) > EventDateExtensions::OneDay
        && wantsDrawFollowUpItems()) {
        const CalendarDate start = item.startTime();
        CalendarDate end = item.endTime();
        // An item that ends at midnight ends on the day before.
        if (end.isValid() && DayUtilities::isDayAligned(end))
            end = DayUtilities::endsOnDate(end);
        // The end was moved off midnight first, so an item from Monday 22:00 to Tuesday 00:00
        // counts as lying within Monday and gets no follow-up marks. An item with no valid end is
        // treated as continuing.
        if (!end.isValid() || !DayUtilities::isSameDay(start, end)) {
            // The second flag starts as false and turns true on the day of the start itself. For
            // Monday 22:00 to Wednesday 10:00, Monday gets starts (true, true), Tuesday keeps
            // (true, false), and Wednesday keeps (true, false) and also gets ends (true, true).
            item.setFollowUpStarts(true, false);
            if (DayUtilities::isSameDay(start, day))
                item.setFollowUpStarts(true, true);
            if (end.isValid() && DayUtilities::isSameDay(end, day))
                item.setFollowUpEnds(true, true);
        }
    }
}

// Tag 0 stands for having no tool tip, which is how deleteEventItem() reads it. The tool tip
// itself is not removed from the view here, so an item that still has one must have it removed
// before its tag is cleared.
void EventClientView::resetEventItem(EventItem& item)
{
    item.synchronize();
    item.setToolTipTag(0);
    item.setTipRect(Rect());
}

// Takes the item off the view only; the event stays in the document. The tool tip and the
// selection are given up before the item leaves the list, so neither refers to an item that is no
// longer shown.
void EventClientView::deleteEventItem(const ItemRef& item)
{
    if (!item)
        return;
    // The item's frame is united with the bounds so that a part reaching beyond them is repainted
    // too.
    setNeedsDisplayInRect(bounds().united(item->frame()));
    if (item->toolTipTag())
        removeToolTip(item->toolTipTag());
    if (item == m_selectedItem)
        setSelectedItem(nullptr);
    setLayoutChanged(true);
    if (m_eventItems)
        m_eventItems->erase(std::remove(m_eventItems->begin(), m_eventItems->end(), item), m_eventItems->end());
}

// Gives the whole day as a range whose end is the start of the next day: 5 March yields 5 March
// 0:00 to 6 March 0:00. Either pointer may be null. Without a valid day both are left untouched,
// so callers should set them beforehand.
void EventClientView::startDateEndDateForClass(CalendarDate* start, CalendarDate* end, const QString&) const
{
    const CalendarDate day = dayModel() ? dayModel()->date() : CalendarDate();
    if (!day.isValid())
        return;
    const CalendarDate first = DayUtilities::firstOfDay(day);
    if (start)
        *start = first;
    if (end)
        *end = DayUtilities::nextDay(first);
}

bool EventClientView::acceptsEvent(const Event& event) const
{
    if (!dayModel())
        return false;
    const CalendarDate day = dayModel()->date();
    // The event's own dates are tried first, then its repetitions: a weekly event that began on a
    // Monday is accepted on a later Monday through the second test alone.
    return EventDateExtensions::intersectsWithDate(event, day)
        || (event.recurrence() && RecurrenceValidation::isRepeatedOnDay(event, day));
}

bool EventClientView::containsDate(const CalendarDate& date) const
{
    return dayModel() && DayUtilities::isSameDay(dayModel()->date(), date);
}

// ================= Colours

std::optional<Color> EventClientView::colorForItem(const EventItem& item) const
{
    return item.event() ? colorForEvent(*item.event()) : std::nullopt;
}

std::optional<Color> EventClientView::colorForEvent(const Event& event) const
{
    if (!event.color().isEmpty()) {
        const auto own = DyXMLColorExtensions::colorFromXMLAttributeString(event.color());
        // An event's own colour takes precedence over its calendar's. One that cannot be read
        // gives no colour; it does not fall back to the calendar.
        return own ? std::optional<Color>(Color::fromRGBColor(*own)) : std::nullopt;
    }
    return calendarColorForEvent(&event);
}

// Distinguishes two kinds of missing colour: white for a calendar or category that was found but
// has no colour, no value when neither was found. calendarChanged() relies on the difference. An
// event that belongs to no calendar location takes the colour of the selected calendar, if there
// is one.
std::optional<Color> EventClientView::calendarColorForEvent(const Event* event) const
{
    if (!event)
        return std::nullopt;
    auto toColor = [](const std::optional<platform::RGBColor>& rgb) {
        return rgb ? std::optional<Color>(Color::fromRGBColor(*rgb)) : std::nullopt;
    };
    // The calendar of the document that holds the event: its package folder.
    const DyDocumentLocation owner = DyXMLDocumentManager::locationOfObject(event).calendar();
    if (owner.isNull()) {
        const CalendarModel* model = calendarModel();
        // The conditional yields a value, not a reference into the model, and binding it to a
        // const reference keeps it alive to the end of the block.
        const DyCalendarRef& selected = model ? model->selectedCalendar() : DyCalendarRef();
        return selected ? toColor(selected->color()) : std::nullopt;
    }
    if (const DyCalendarRef calendar = DyCalendarManager::sharedCalendarManager().calendarAt(owner))
        return calendar->color() ? toColor(calendar->color()) : Color::whiteColor();
    // A location that matches no known calendar may still be a category, which is looked up by the
    // same key.
    const DyXMLNodeRef node = DyCalendarController::sharedController().categoryMatchingURLString(owner.key());
    if (!node)
        return std::nullopt;
    const auto color = DyXMLColorExtensions::colorFromXMLAttributeString(CategoryExtensions::colorString(*node));
    return color ? toColor(color) : Color::whiteColor();
}

void EventClientView::calendarChanged(const platform::Notification& notification)
{
    if (notification.objectDictionary().value(QStringLiteral("Key")).toString() != QLatin1String("Color"))
        return;
    const auto items = eventItems();
    if (!items || items->empty())
        return;
    for (const ItemRef& item : *items) {
        const std::optional<Color> color = colorForItem(*item);
        // No colour found leaves the item as it was, whereas white below takes its background
        // colour away.
        if (!color)
            continue;
        if (*color == Color::whiteColor()) {
            item->setBackgroundColor(std::nullopt);
        } else {
            item->setBackgroundColor(color);
            item->setDrawBackground(true);
        }
    }
    setNeedsDisplay(true);
}

// ================= The window's controller and document

DyCalendarWindowControllerSupport* EventClientView::windowController() const
{
    platform::Window* window = this->window();
    return window ? dynamic_cast<DyCalendarWindowControllerSupport*>(window->delegate()) : nullptr;
}

DyCalendarDocument* EventClientView::document() const
{
    // The delegate has to be a WindowController as well as a calendar controller for a document to
    // be found. Otherwise this is null, and so are editingDocument() and calendarModel(), which
    // build on it; callers must check.
    auto* controller = dynamic_cast<platform::WindowController*>(windowController());
    return controller ? dynamic_cast<DyCalendarDocument*>(controller->document()) : nullptr;
}

DyEventEditingDocument* EventClientView::editingDocument() const
{
    return dynamic_cast<DyEventEditingDocument*>(document());
}

CalendarModel* EventClientView::calendarModel() const
{
    const DyCalendarDocument* document = this->document();
    return document ? document->calendarModel() : nullptr;
}

bool EventClientView::documentContainsEvent(const EventRef& event) const
{
    const DyCalendarDocument* document = this->document();
    return document && document->documentContainsEvent(event);
}

// ================= Info window and visibility

platform::WindowController* EventClientView::infoWindowController() const
{
    return BannerController::sharedBannerController().get();
}

platform::Window* EventClientView::infoWindow() const
{
    const platform::WindowController* controller = wantsInfoWindow() ? infoWindowController() : nullptr;
    // Asking never makes the window: a window not made yet shows nothing.
    return controller && controller->isWindowLoaded() ? const_cast<platform::WindowController*>(controller)->window()
                                                      : nullptr;
}

void EventClientView::updateInfoForItem(EventItem* item, bool animate)
{
    updateInfoForItem(item, animate,
                      item ? std::optional<QVariantMap>(QVariantMap{{QStringLiteral("showTime"), true}}) : std::nullopt);
}

// Here an item changes nothing: only a null item has an effect, taking a visible info window off
// the screen. The animation flag and the options are not used at this level.
void EventClientView::updateInfoForItem(EventItem* item, bool, const std::optional<QVariantMap>&)
{
    platform::Window* info = infoWindow();
    if (!info || item || !info->isVisible())
        return;
    platform::log(QStringLiteral("EventClientView: infoWindow orderOut:"));
    info->orderOut();
}

bool EventClientView::wantsRichAnimation()
{
    return platform::UserDefaults::standard().boolForKey(QStringLiteral("AnimateHours"));
}

bool EventClientView::isVisibleItem(const EventItem* item) const
{
    // A null item counts as visible, so there is nothing to scroll to.
    return !item || item->frame().intersects(visibleRect());
}

void EventClientView::windowDidMove(const platform::Notification& notification)
{
    const platform::Window* info = infoWindow();
    if (window() && notification.objectRef().get() == window() && info && info->isVisible())
        updateInfoForItem(selectedItem().get(), wantsRichAnimation());
}

// Also called without an item, to put the info window away after the selection is cleared. The
// scrolling and repainting are done whatever window this is; the info window is touched only from
// the main window.
void EventClientView::scrollItemToVisible(EventItem* item)
{
    if (item) {
        if (!isVisibleItem(item))
            scrollRectToVisible(item->frame());
        setNeedsDisplayInRect(item->drawRect());
    }
    // The info window belongs to the main window's selection alone.
    const platform::Window* window = this->window();
    if (!wantsInfoWindow() || !window || !window->isMainWindow())
        return;
    const bool animate = wantsRichAnimation();
    const InfoWindow* shared = InfoWindow::infoWindow();
    const bool sharedVisible = shared && shared->isVisible();
    // With the keyboard focus the view may update the window for an item or hide it. Without the
    // focus it may only hide it, and only while it is the selected view, so that it does not take
    // away what another view is showing.
    if (window->firstResponder() == this) {
        if (item)
            updateInfoForItem(item, animate);
        else if (sharedVisible)
            updateInfoForItem(nullptr, animate);
    } else if (!item && sharedVisible && isSelected()) {
        updateInfoForItem(nullptr, animate);
    }
}

void EventClientView::beginItemMovement(EventItem* item, const platform::Event&, ResizeType)
{
    if (wantsInfoWindow())
        updateInfoForItem(item, false);
}

void EventClientView::endItemMovement(EventItem* item, const platform::Event& event, ResizeType)
{
    platform::Window* info = infoWindow();
    // Only releasing the left button refreshes the info window; a movement that ends through
    // another kind of event leaves it as it is.
    if (wantsInfoWindow() && info && info->isVisible() && event.type() == platform::EventType::LeftMouseUp)
        updateInfoForItem(item, false);
}

void EventClientView::didMoveItem(EventItem* item, ResizeType)
{
    if (!item)
        return;
    resetToolTipForItem(item, true);
    item->setNeedsLayout(true);
}

void EventClientView::didUpdateEventItem(EventItem* item)
{
    if (!item)
        return;
    resetToolTipForItem(item, window() && window()->firstResponder() == this);
    item->setNeedsLayout(true);
}

// ================= Item actions

namespace {
// Gives null for a sender that is not an item, which the item actions answer with false.
EventItem* itemOf(platform::Object* sender)
{
    return dynamic_cast<EventItem*>(sender);
}
} // namespace

bool EventClientView::performTipRectAction(platform::Object* sender)
{
    EventItem* item = itemOf(sender);
    return item && item->performTipRectAction(this);
}

bool EventClientView::performToggleAction(platform::Object* sender)
{
    EventItem* item = itemOf(sender);
    return item && item->performToggleAction(this);
}

bool EventClientView::performItemDoubleAction(platform::Object* sender)
{
    EventItem* item = itemOf(sender);
    return item && item->performItemDoubleAction(this);
}

void EventClientView::performRubberbandAction(platform::Object* sender, const platform::Event& event)
{
    // Only a rubber band drawn in this view itself opens the menu; an action sent by an item or
    // another view is ignored.
    if (sender == this && wantsRubberbandRect())
        popUpContextMenuWithEvent(event);
}

// Tries three things in turn: the item's own handling, a menu of its attachments and, if no menu
// came up, the item's double action. For an item the answer is therefore true whichever of them
// took effect.
bool EventClientView::performAttachmentAction(platform::Object* sender)
{
    EventItem* item = itemOf(sender);
    if (!item)
        return false;
    if (item->performAttachmentAction(this))
        return true;
    if (!popUpAttachmentMenuForItem(*item))
        item->performItemDoubleAction(this);
    return true;
}

// ================= Summary editing

bool EventClientView::performItemAction(platform::Object* sender)
{
    return performItemDoubleAction(sender);
}

bool EventClientView::performSummaryAction(platform::Object* sender)
{
    auto* item = dynamic_cast<EventItem*>(sender);
    DY_ASSERT(item, QStringLiteral("trying to edit summary for nil item"));
    if (item)
        SummaryEditor::shared().beginEditing(*this, *item);
    // True is returned for a sender that is no item as well, so the action counts as handled
    // either way.
    return true;
}

void EventClientView::endEditing()
{
    SummaryEditor::shared().endEditing(*this);
}

void EventClientView::pasteboardProvideDataForType(platform::Pasteboard& pasteboard, const QString& type)
{
    EventItemPasteboard::provideDataForType(*this, pasteboard, type);
}

// ================= Drag and drop (ItemDragging does the work)

unsigned EventClientView::draggingSourceOperationMaskForLocal(bool isLocal)
{
    return isLocal ? platform::DragOperationCopy : platform::DragOperationGeneric;
}

bool EventClientView::acceptsDragSource(const platform::DraggingInfo& info) const
{
    // Refuses only drags that began in this very view; one from another view of the same class is
    // accepted.
    return info.draggingSource() != static_cast<const platform::Object*>(static_cast<const View*>(this));
}

void EventClientView::startDraggingAt(const Point& point, const Point& offset, const platform::Event& event, View* sourceView)
{
    // A fresh ItemDragging is made for each step of a drag, so nothing kept in its own members
    // lasts from entering to dropping. Whatever must survive between steps has to be stored
    // elsewhere.
    ItemDragging(*this).startDraggingAt(point, offset, event, sourceView);
}

unsigned EventClientView::draggingEntered(platform::DraggingInfo& info)
{
    return ItemDragging(*this).draggingEntered(info);
}

std::optional<unsigned> EventClientView::draggingUpdated(platform::DraggingInfo& info)
{
    return ItemDragging(*this).draggingUpdated(info);
}

void EventClientView::draggingExited(platform::DraggingInfo& info)
{
    ItemDragging(*this).draggingExited(info);
}

bool EventClientView::performDragOperation(platform::DraggingInfo& info)
{
    return ItemDragging(*this).performDragOperation(info);
}

void EventClientView::concludeDragOperation(platform::DraggingInfo& info)
{
    ItemDragging(*this).concludeDragOperation(info);
}

// ================= The item menus, asked of the view as their responder

std::shared_ptr<platform::Menu> EventClientView::menuForEvent(const platform::Event& event)
{
    return EventItemCommands::forView(*this).menu().menuForEvent(*this, event);
}

std::optional<bool> EventClientView::validateMenuItem(platform::MenuItem& item)
{
    // The item commands answer first; the base class is asked only if they have no opinion, and an
    // item unknown to both is enabled. The result therefore always holds a value.
    if (const std::optional<bool> answer = EventItemCommands::forView(*this).menu().validateMenuItem(*this, item))
        return answer;
    return CalendarClientView::validateMenuItem(item).value_or(true);
}

void EventClientView::menuNeedsUpdate(platform::Menu& menu)
{
    EventItemCommands::forView(*this).menu().menuNeedsUpdate(*this, menu);
}
