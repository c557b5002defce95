// The page of a window: selection, now marker, item selection, fonts and
// the transition state. Its frame animation and resizing are in
// CalendarView+Resizing.cpp.
#include "daybrook/views/CalendarView.h"

#include "DyFoundation/DayUtilities.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/SimpleClientView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"

#include <cmath>

using platform::CalendarDate;

CalendarView::CalendarView(const Rect& frame) : DyCalContainer(frame) {}

CalendarView::~CalendarView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The order matters: ending an animation runs cleanupAnimatedViews, which may install a clock
    // timer for today's view. Releasing the clock timer last catches that one too.
    releaseAnimationTimer();
    releaseTimer();
}

void CalendarView::resetObserverForWindow(platform::Window* window)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Dropping the old registrations first keeps a page that moves between windows from handling a
    // notification twice. A page that leaves its window ends up with none.
    center.removeObserver(this);
    if (!window)
        return;
    auto self = std::static_pointer_cast<CalendarView>(sharedView());
    // The handlers hold the page weakly, so a stored handler does not keep it alive.
    std::weak_ptr<CalendarView> weak = self;
    center.addObserver(self, EventClientView::EventSelectedNotification, QVariant(),
                       [weak](const platform::Notification& n) {
                           if (auto view = weak.lock())
                               view->eventSelected(n);
                       });
    // The handler itself ignores every sender but the page's enclosing scroll view.
    center.addObserver(self, View::FrameDidChangeNotification, QVariant(), [weak](const platform::Notification& n) {
        if (auto view = weak.lock())
            view->scrollViewFrameChanged(n);
    });
}

void CalendarView::viewWillMoveToWindow(platform::Window* window)
{
    DyCalContainer::viewWillMoveToWindow(window);
    resetObserverForWindow(window);
}

void CalendarView::awakeFromNib()
{
    // Without these notifications scrollViewFrameChanged would not hear of the scroll view's new
    // size.
    if (platform::ScrollView* scroll = enclosingScrollView())
        scroll->setPostsFrameChangedNotifications(true);
    setResizeMode(WidthAndHeightFixed);
}

// ================= Now marker

void CalendarView::releaseTimer()
{
    if (!m_clockTimer)
        return;
    m_clockTimer->invalidate();
    m_clockTimer.reset();
}

void CalendarView::installTimerForView(SimpleClientView& view)
{
    // The page has one clock timer, so the view installed last owns it. The old timer stops even
    // when the new view asks for none with an interval of 0.
    releaseTimer();
    const double interval = view.needsTimerInterval();
    if (interval == 0.0)
        return;
    // Day views can be replaced while the timer repeats; once its view is gone, a tick does
    // nothing.
    std::weak_ptr<View> weak = view.sharedView();
    m_clockTimer = platform::Timer::scheduledTimer(
        interval,
        [weak](platform::Timer& timer) {
            if (auto target = std::dynamic_pointer_cast<SimpleClientView>(weak.lock()))
                target->timerFired(timer);
        },
        QVariant(), true);
}

bool CalendarView::showsToday(const SimpleClientView& view)
{
    return view.dayModel() && DayUtilities::isToday(view.dayModel()->date());
}

// ================= Day views and the selection

void CalendarView::addClientView(SimpleClientView& view)
{
    // The view that holds the selected date: the day's cell, or on a year
    // page the cell of its month.
    view.setSelected(view.dayModel() && view.containsDate(selectedDate()));
    if (showsToday(view))
        installTimerForView(view);
}

void CalendarView::resetClientView(SimpleClientView& view)
{
    // Every day view takes day models, so today's view always gets the timer here.
    addClientView(view);
}

void CalendarView::setCalendarModel(const std::shared_ptr<CalendarModel>& model)
{
    // Stopped before the base call, so that a timer installed for a new day view during that call
    // survives.
    releaseTimer();
    DyCalContainer::setCalendarModel(model);
}

// Returns the first day view that contains the date, or null for an invalid date or one off the
// page.
SimpleClientView* CalendarView::clientViewForDate(const CalendarDate& date) const
{
    if (!dayViews() || !date.isValid())
        return nullptr;
    for (const auto& view : *dayViews())
        if (view->containsDate(date))
            return view.get();
    return nullptr;
}

bool CalendarView::needsSelectionForDate(const CalendarDate& date) const
{
    // Compares views, not dates: two days in the same month cell of a year page need no new
    // selection. Two dates that are both off the page give null twice, so the answer is false as
    // well.
    return clientViewForDate(date) != clientViewForDate(selectedDate());
}

void CalendarView::setSelectedDate(const CalendarDate& date)
{
    // Both views are looked up before the base call, since selectedDate() still gives the old date
    // here.
    SimpleClientView* oldView = clientViewForDate(selectedDate());
    SimpleClientView* newView = clientViewForDate(date);
    DyCalContainer::setSelectedDate(date);
    // The new date is stored by now even if the view stays the same; only the view changes are
    // skipped. Returning before setUpdatingViews(true) keeps that flag paired with its reset
    // below.
    if (oldView == newView)
        return;
    setUpdatingViews(true);
    if (oldView) {
        // The inner client view carries a selected flag of its own, which must be cleared along
        // with that of the day view.
        if (auto* client = dynamic_cast<CalendarClientView*>(oldView->clientView()); client && client->isSelected())
            client->setSelected(false);
        if (oldView->isSelected())
            oldView->setSelected(false);
    }
    // With collapsing views the selected day decides which view expands (see shouldExpandView), so
    // a new selection changes the layout.
    if (dayViews() && !dayViews()->empty() && calendarLayout() && calendarLayout()->autoCollapseViews())
        setLayoutChanged(true);
    if (newView && newView->needsSelectionForDate(selectedDate()) && !newView->isSelected())
        newView->setSelected(true);
    setUpdatingViews(false);
}

bool CalendarView::shouldExpandView(const SimpleClientView& view)
{
    return DyCalContainer::shouldExpandView(view) && view.dayModel()
           && DayUtilities::isSameDay(view.dayModel()->date(), selectedDate());
}

// Stops at the first view whose model has the selected day. A day view with a selected item
// answers itself; otherwise its inner event view answers if it has a selected item or is selected,
// and failing that the day view does. Null means no view shows that day.
platform::View* CalendarView::selectedClientView() const
{
    if (!dayViews())
        return nullptr;
    for (const auto& view : *dayViews()) {
        if (!view->dayModel() || !DayUtilities::isSameDay(view->dayModel()->date(), selectedDate()))
            continue;
        if (view->selectedItem())
            return view.get();
        auto* client = dynamic_cast<EventClientView*>(view->clientView());
        if (!client)
            return view.get();
        if (client->selectedItem() || client->isSelected())
            return client;
        return view.get();
    }
    return nullptr;
}

// ================= Items and fonts

void CalendarView::eventSelected(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const platform::ObjectRef sender = platform::objectFromVariant(info.value(QStringLiteral("Sender")));
    platform::Window* window = dynamic_cast<platform::Window*>(platform::objectFromVariant(info.value(QStringLiteral("Window"))).get());
    // The sender's window counts only when the "Window" key is absent. A key that holds something
    // other than a window leaves the pointer null, and the notification is dropped.
    if (!info.contains(QStringLiteral("Window")))
        if (auto* senderView = dynamic_cast<View*>(sender.get()))
            window = senderView->window();
    // Pages in other windows may receive the same notification; only the page in the window
    // concerned passes it on.
    if (!window || window != this->window())
        return;
    if (auto* controller = dynamic_cast<DyCalendarWindowControllerSupport*>(window->delegate())) {
        const auto event = std::dynamic_pointer_cast<Event>(platform::objectFromVariant(info.value(QStringLiteral("Event"))));
        // An object that is not an Event arrives here as null and is passed on as such.
        controller->setSelectedEvent(event);
    }
}

void CalendarView::resetView(SimpleClientView& view)
{
    // Only marks the inner view; a CalendarSubview lays itself out at its next drawing.
    if (auto* client = dynamic_cast<CalendarSubview*>(view.clientView()))
        client->setLayoutChanged(true);
    view.setNeedsDisplay(true);
}

void CalendarView::updateViews(bool flag)
{
    // Without the flag the day views are left alone and just the page is redrawn.
    if (flag && dayViews())
        for (const auto& view : *dayViews()) {
            resetView(*view);
            view->update();
        }
    setNeedsDisplay(true);
}

void CalendarView::changeFont(platform::Object* sender)
{
    const platform::Font current = DyXMLUserDefaultAttributes::displayUserFont();
    auto* manager = dynamic_cast<platform::FontManager*>(sender);
    const platform::Font converted = manager ? manager->convertFont(current) : current;
    // Only the size of the converted font is used; its family and style are ignored.
    const float size = DyXMLUserDefaultAttributes::normalizedFontSize(converted.pointSize());
    // A size that normalizes to the current one changes nothing, so the user hears a beep and no
    // preference is written.
    if (size == current.pointSize()) {
        platform::beep();
        return;
    }
    // The stored size is a whole number: 12.5 would be kept as 12. It is written before the
    // attributes are reset and the views updated, so that both work from the new size.
    platform::UserDefaults::standard().setObject(int(std::trunc(size)), kCurrentFontSize);
    DyXMLUserDefaultAttributes::resetDefaultUserAttributes();
    updateViews(true);
}

bool CalendarView::respondsToAction(const QString& action) const
{
    return action == kChangeFontAction || DyCalContainer::respondsToAction(action);
}

bool CalendarView::performAction(const QString& action, platform::Object* sender)
{
    if (action == kChangeFontAction) {
        changeFont(sender);
        // The action counts as handled even when changeFont only beeped.
        return true;
    }
    return DyCalContainer::performAction(action, sender);
}

// ================= Transition state

void CalendarView::drawRect(const Rect& rect)
{
    // The base drawing is held back while a transition runs.
    if (m_transitionState == RunningTransition)
        return;
    // The first drawing after a transition only returns the state to NoTransition; the one after
    // it draws the page again.
    if (m_transitionState == EndTransition) {
        m_transitionState = NoTransition;
        return;
    }
    DyCalContainer::drawRect(rect);
}
