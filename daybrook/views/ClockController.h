#pragma once

#include "daybrook/views/DyClockControllerSupport.h"
#include "daybrook/views/EventWindowController.h"

class ClockView;
class InfoWindow;

// The controller of the floating clock window that shows an item's times
// while the item is moved in a time grid. Its window is the shared info
// window, whose content is the clock face. It follows no calendar window
// by itself: the time-grid view sets its event. Without an event the window
// fades out.
class ClockController : public EventWindowController, public DyClockControllerSupport {
public:
    QString className() const override { return QStringLiteral("ClockController"); }

    // The one controller, made on first use and kept for the life of the
    // application; it is then also the clock others ask to go.
    static const std::shared_ptr<ClockController>& sharedClockController();

    ClockView* clockView();

    // Only items shorter than a day: a day-long item shows no clock.
    bool acceptsEvent(const std::shared_ptr<Event>& event) const override;
    void setEvent(const std::shared_ptr<Event>& event) override;
    // The shared info window fades out.
    void fadeOutWindow() override;

    // DyClockControllerSupport
    void orderOut() override;

protected:
    std::shared_ptr<platform::Window> makeWindow() override;
    // The shared window is made in code: nothing to follow from loading.
    void windowDidLoad() override {}
    // The event's start and end on the clock (none without one), hands hidden.
    void updateUI() override;
};
