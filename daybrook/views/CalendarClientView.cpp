/*
 * Keeps a day view in step with its day model by listening for fetch announcements. Initialisation
 * registers the view, entering a window registers it again, and the destructor removes it. An
 * announcement for the view's own model marks the layout as changed and asks for a redraw.
 */
#include "daybrook/views/CalendarClientView.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"

CalendarClientView::CalendarClientView(const Rect& frame) : CalendarSubview(frame) {}

CalendarClientView::~CalendarClientView()
{
    // The registered callback holds a raw pointer to this view, so no registration may outlive it.
    platform::NotificationCenter::defaultCenter().removeObserver(observerKey());
}

void CalendarClientView::initWithDayModel(const std::shared_ptr<DayModel>& dayModel, const CalendarLayoutRef& layout)
{
    initView();
    setAutoresizesSubviews(true);
    setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    setCalendarLayout(layout);
    setDayModel(dayModel);
    observeDayModelFetched();
}

platform::Size CalendarClientView::collapsedSizeForFrameSize(const Size& size, const CalendarLayout* layout)
{
    if (layout && layout->isVertical())
        return Size(37, size.height);
    return Size(size.width, 50);
}

void CalendarClientView::observeDayModelFetched()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removing first makes repeated calls harmless: initialisation followed by entering a window
    // still leaves one registration, not two relayouts per fetch.
    center.removeObserver(observerKey(), DayModelFetchedNotification, QVariant());
    center.addObserver(sharedAs<CalendarClientView>(), DayModelFetchedNotification, QVariant(),
                       [this](const platform::Notification& n) { dayModelFetched(n); });
}

void CalendarClientView::dayModelFetched(const platform::Notification& notification)
{
    // The registration names no model, so the filter is here, by identity; setDayModel therefore
    // needs no new registration.
    if (!m_dayModel || notification.objectRef().get() != m_dayModel.get())
        return;
    setLayoutChanged(true);
    setNeedsDisplay(true);
}

void CalendarClientView::testTimer(platform::Timer& timer)
{
    platform::log(QStringLiteral("test timer: %1").arg(timer.description()));
}

void CalendarClientView::setSelected(bool flag)
{
    // Must run before the store, since the default test compares flag with m_selected.
    if (!needsSelection(flag))
        return;
    m_selected = flag;
    if (autoselectClientView())
        setNeedsDisplay(true);
}

void CalendarClientView::viewWillMoveToWindow(platform::Window* window)
{
    CalendarSubview::viewWillMoveToWindow(window);
    // A view that left a window and comes back (a month cell's list moving
    // into its clip view) hears its day's fetches again.
    if (window)
        observeDayModelFetched();
}
