#pragma once

#include "daybrook/views/EventClientView.h"

// The base of the item views inside one day cell (time grids, strips, the
// item list of a month cell): items, their selection and the item
// notifications are on; a selection also selects the enclosing day cell; a
// double-clicked item opens the inspector; the floating item info window
// follows the window when it moves or becomes main again.
class DefaultDayClientView : public EventClientView {
public:
    using EventClientView::EventClientView;
    ~DefaultDayClientView() override;

    QString className() const override { return QStringLiteral("DefaultDayClientView"); }

    // The frame less the layout's margins.
    static Size contentSizeForFrameSize(const Size& size, const CalendarLayout* layout);

    bool wantsEventNotifications() const override { return true; }
    bool postEventSelectionNotification() const override { return true; }
    bool canHaveItems() const override { return true; }
    bool canSelectItems() const override { return true; }

    // Also follows every window's moves and main-window changes (the
    // handlers keep to the view's own window).
    void resetObserverForWindow(platform::Window* window) override;

    // Also wanted when the view is selected inside a day cell that is not.
    bool needsSelection(bool flag) const override;
    // Selecting the view selects its day cell too, once.
    bool delegateSelection(bool flag) override;

    // Scrolls so that the view stands centred across its superview.
    virtual void centerInSuperview();
    // Opens the inspector panel (the application's "showInspectorPanelAction:").
    bool performItemDoubleAction(platform::Object* sender) override;
    // Frames nothing; the time grid frames itself when printed.
    virtual void drawViewFrame(View* view) {}

    // The info window follows only while the view has the keyboard.
    void windowDidMove(const platform::Notification& notification) override;
    virtual void windowDidBecomeMain(const platform::Notification& notification);

private:
    // The notification is about the view's own window and the view shows
    // the info window.
    bool concernsInfoWindow(const platform::Notification& notification) const;
    bool infoWindowIsVisible() const;
};
