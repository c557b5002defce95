/*
 * Shows an event's start and end on the clock in the shared info window, and fades that window out
 * when the event is taken away.
 */
#include "daybrook/views/ClockController.h"

#include "Datefold/ClockView.h"
#include "Datefold/InfoWindow.h"
#include "daybrookLogic/Event.h"

const std::shared_ptr<ClockController>& ClockController::sharedClockController()
{
    // The initialiser of the static runs once, so the controller is installed once, before the
    // first caller receives it.
    static const auto shared = [] {
        auto controller = std::make_shared<ClockController>();
        DyClockControllerSupport::install(controller);
        return controller;
    }();
    return shared;
}

std::shared_ptr<platform::Window> ClockController::makeWindow()
{
    // The result shares ownership of the existing info window; no second window is made here.
    return std::dynamic_pointer_cast<platform::Window>(InfoWindow::infoWindow()->shared_from_this());
}

ClockView* ClockController::clockView()
{
    // The cast gives null both when there is no window and when it is of another type, so callers
    // must test the result, as updateUI does.
    auto* info = dynamic_cast<InfoWindow*>(window());
    return info ? info->clockView() : nullptr;
}

bool ClockController::acceptsEvent(const std::shared_ptr<Event>& event) const
{
    return event && !event->isBannerEvent();
}

void ClockController::setEvent(const std::shared_ptr<Event>& event)
{
    EventWindowController::setEvent(event);
    if (!event)
        fadeOutWindow();
}

void ClockController::fadeOutWindow()
{
    if (auto* info = dynamic_cast<InfoWindow*>(window()))
        info->fadeOutWindow();
}

void ClockController::orderOut()
{
    if (platform::Window* shown = window())
        shown->orderOut();
}

void ClockController::updateUI()
{
    ClockView* clock = clockView();
    if (!clock)
        return;
    const std::shared_ptr<Event>& shown = event();
    clock->setStart(shown ? shown->startTime() : platform::CalendarDate(),
                    shown ? shown->endTime() : platform::CalendarDate());
    clock->hideHandle();
}
