#include "platform/ui/Application.h"

#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

struct State {
    std::vector<Window*> windows;
    Window* key = nullptr;
    Window* main = nullptr;
    Responder* delegate = nullptr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

Window* Application::keyWindow()
{
    return state().key;
}

Window* Application::mainWindow()
{
    return state().main;
}

std::vector<Window*> Application::windows()
{
    return state().windows;
}

Responder* Application::delegateResponder()
{
    return state().delegate;
}

void Application::setDelegateResponder(Responder* responder)
{
    state().delegate = responder;
}

Responder* Application::targetForAction(const QString& action, Responder* target)
{
    if (target)
        return target->respondsToAction(action) ? target : nullptr;
    Window* key = keyWindow();
    Window* main = mainWindow();
    for (Window* window : {key, main == key ? nullptr : main}) {
        if (!window)
            continue;
        Responder* start = window->firstResponder() ? window->firstResponder() : window;
        if (Responder* found = start->targetForAction(action))
            return found;
    }
    if (Responder* delegate = delegateResponder(); delegate && delegate->respondsToAction(action))
        return delegate;
    return nullptr;
}

bool Application::sendAction(const QString& action, Responder* target, Object* sender)
{
    Responder* performer = targetForAction(action, target);
    return performer && performer->performAction(action, sender);
}

bool Application::validateUserInterfaceItem(UserInterfaceItem& item, Responder* target)
{
    Responder* performer = targetForAction(item.action, target);
    if (!performer)
        return false;
    return performer->validateUserInterfaceItem(item).value_or(true);
}

void Application::windowOpened(Window* window)
{
    auto& windows = state().windows;
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.push_back(window);
}

void Application::windowClosed(Window* window)
{
    std::erase(state().windows, window);
    if (state().key == window)
        state().key = nullptr;
    if (state().main == window)
        state().main = nullptr;
}

void Application::setKeyWindow(Window* window)
{
    state().key = window;
}

void Application::setMainWindow(Window* window)
{
    state().main = window;
}

} // namespace platform
