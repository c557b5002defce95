/*
 * Connects an item view with the day cell around it, with its window and with the item info
 * window. Entering a window subscribes the view to two window notifications; both handlers first
 * drop those that are not about its own window, then push the selected item, or null, to the info
 * window. Selection travels outward: the view takes it first and then passes it on to the cell.
 */
#include "daybrook/views/DefaultDayClientView.h"

#include "daybrook/model/CalendarLayout.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

DefaultDayClientView::~DefaultDayClientView()
{
    // The handlers capture a bare this, so none may stay registered once the view is gone.
    platform::NotificationCenter::defaultCenter().removeObserver(observerKey());
}

platform::Size DefaultDayClientView::contentSizeForFrameSize(const Size& size, const CalendarLayout* layout)
{
    if (!layout)
        return size;
    return Size(size.width - (layout->leftMargin() + layout->rightMargin()),
                size.height - (layout->topMargin() + layout->bottomMargin()));
}

void DefaultDayClientView::resetObserverForWindow(platform::Window* window)
{
    EventClientView::resetObserverForWindow(window);
    if (!window)
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto self = sharedAs<CalendarClientView>();
    using Handler = void (DefaultDayClientView::*)(const platform::Notification&);
    const std::pair<QString, Handler> observations[] = {
        {platform::Window::DidBecomeMainNotification, &DefaultDayClientView::windowDidBecomeMain},
        {platform::Window::DidMoveNotification, &DefaultDayClientView::windowDidMove},
    };
    for (const auto& [name, handler] : observations) {
        // Once, however often the view enters a window.
        center.removeObserver(observerKey(), name, QVariant());
        center.addObserver(self, name, QVariant(), [this, handler](const platform::Notification& n) { (this->*handler)(n); });
    }
}

bool DefaultDayClientView::needsSelection(bool flag) const
{
    // For a deselection the view's own state decides alone; the cell is looked at only when flag
    // is true.
    if (flag != isSelected())
        return true;
    const auto* cell = dynamic_cast<const CalendarClientView*>(containerView());
    return flag && cell && !cell->isSelected();
}

bool DefaultDayClientView::delegateSelection(bool flag)
{
    if (!EventClientView::delegateSelection(flag))
        return false;
    // The bit is stored by now: only a cell not selected yet is asked.
    if (flag && needsSelection(true))
        if (auto* cell = dynamic_cast<EventClientView*>(containerView()))
            cell->delegateSelection(true);
    return true;
}

void DefaultDayClientView::centerInSuperview()
{
    const View* parent = superview();
    if (!parent)
        return;
    // The visible part is as wide as the parent and taken from the middle: a view 1000 wide in a
    // parent of 400 scrolls to x = 300, width 400. A view narrower than its parent gives a
    // negative x.
    const double width = parent->frame().width();
    scrollRectToVisible(Rect((frame().width() - width) * 0.5, 0, width, frame().height()));
}

bool DefaultDayClientView::performItemDoubleAction(platform::Object*)
{
    platform::Application::sendAction(QStringLiteral("showInspectorPanelAction:"), nullptr, this);
    return true;
}

bool DefaultDayClientView::concernsInfoWindow(const platform::Notification& notification) const
{
    return wantsInfoWindow() && window() && notification.objectRef().get() == window();
}

bool DefaultDayClientView::infoWindowIsVisible() const
{
    const platform::Window* info = infoWindow();
    return info && info->isVisible();
}

void DefaultDayClientView::windowDidMove(const platform::Notification& notification)
{
    if (!concernsInfoWindow(notification))
        return;
    // With no item selected a move updates nothing, even while the info window shows.
    if (window()->firstResponder() == this && infoWindowIsVisible() && selectedItem())
        updateInfoForItem(selectedItem().get(), wantsRichAnimation());
}

void DefaultDayClientView::windowDidBecomeMain(const platform::Notification& notification)
{
    if (!concernsInfoWindow(notification))
        return;
    const ItemRef item = selectedItem();
    // A view that has the keyboard, or cannot take it, shows its item even when the info window is
    // hidden, but clears the window only if it is visible. When another responder has the
    // keyboard, this view at most clears it, and only while selected without an item.
    if (!acceptsFirstResponder() || window()->firstResponder() == this) {
        if (item)
            updateInfoForItem(item.get(), wantsRichAnimation());
        else if (infoWindowIsVisible())
            updateInfoForItem(nullptr, wantsRichAnimation());
    } else if (isSelected() && !item && infoWindowIsVisible()) {
        updateInfoForItem(nullptr, wantsRichAnimation());
    }
}
