/*
 * Answers whether the panel may take the keyboard by looking at the application's key window at
 * the moment of the call; that window is not remembered, so two calls in a row can differ.
 */
#include "daybrook/inspector/DyInspectorPanel.h"

#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowDelegate.h"

DyInspectorPanel::DyInspectorPanel(const platform::Rect& contentRect, unsigned styleMask)
    : DyMetalicStylePanel(contentRect, styleMask)
{
}

bool DyInspectorPanel::isAlarmWindow(const platform::Window* window)
{
    const auto alarms = DyAlarmControllerSupport::sharedAlarmController();
    return window && alarms && alarms->alarmWindow() == window;
}

bool DyInspectorPanel::isCalendarWindow(const platform::Window* window)
{
    // Recognised by the type of its delegate, not by its own class.
    return window && dynamic_cast<DyCalendarWindowControllerSupport*>(window->delegate());
}

bool DyInspectorPanel::canBecomeKeyWindow() const
{
    // Tested first, so a key alarm window wins even over setAcceptsInput(true).
    if (isAlarmWindow(platform::Application::keyWindow()))
        return false;
    return acceptsInput();
}

bool DyInspectorPanel::acceptsInput() const
{
    return m_acceptsInput || isCalendarWindow(platform::Application::keyWindow());
}
