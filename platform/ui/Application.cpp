#include "platform/ui/Application.h"

#include "platform/core/RunLoopPassHook.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <memory>

#include <algorithm>

namespace platform {

namespace {

struct State {
    std::vector<Window*> windows;
    Window* key = nullptr;
    Window* main = nullptr;
    Responder* delegate = nullptr;
    std::function<void()> updateHook;
    // Made with the first window or hook, on the main thread's loop.
    std::unique_ptr<RunLoopPassHook> pass;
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

namespace {

void startUpdatePasses()
{
    if (!state().pass && QCoreApplication::instance())
        state().pass = std::make_unique<RunLoopPassHook>([] { Application::updateWindows(); });
}

} // namespace

void Application::setUpdateHook(std::function<void()> hook)
{
    state().updateHook = std::move(hook);
    startUpdatePasses();
}

void Application::updateWindows()
{
    if (const std::function<void()> hook = state().updateHook)
        hook();
    // A window closed by another's update is skipped, not touched.
    for (Window* window : windows()) {
        const auto& open = state().windows;
        if (std::find(open.begin(), open.end(), window) != open.end() && window->isVisible())
            window->update();
    }
}

void Application::windowOpened(Window* window)
{
    startUpdatePasses();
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
