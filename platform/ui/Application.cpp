/*
 * Keeps the process-wide record of open, key and main windows and uses it to route actions, menu
 * validation and Command keys to whoever answers them. Windows report their changes through
 * windowOpened, windowClosed, setKeyWindow and setMainWindow; the lookups read that state afresh
 * on each call. The same record drives the update passes, run from a hook on the event loop. Modal
 * runs have a stack of their own, where each entry belongs to a runModalForWindow call still
 * waiting in its event loop.
 */
#include "platform/ui/Application.h"

#include "platform/core/InstalledService.h"
#include "platform/core/RunLoopPassHook.h"
#include "platform/ui/DocumentController.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <memory>

#include <algorithm>

namespace platform {

namespace {

// The window and delegate pointers are not owned. A closing window must be reported to
// windowClosed, or its pointers here would dangle.
struct State {
    std::vector<Window*> windows;
    Window* key = nullptr;
    Window* main = nullptr;
    Responder* delegate = nullptr;
    std::shared_ptr<Menu> mainMenu;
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
    // An explicit target is final: when it does not answer the action, nobody else is asked.
    if (target)
        return target->respondsToAction(action) ? target : nullptr;
    Window* key = keyWindow();
    Window* main = mainWindow();
    // When one window is both key and main, the second entry is nullptr, so its chain is walked
    // once.
    for (Window* window : {key, main == key ? nullptr : main}) {
        if (!window)
            continue;
        Responder* start = window->firstResponder() ? window->firstResponder() : window;
        if (Responder* found = start->targetForAction(action))
            return found;
    }
    if (Responder* delegate = delegateResponder(); delegate && delegate->respondsToAction(action))
        return delegate;
    // Last the document controller, which opens and makes documents
    // ("openDocument:", "newDocument:") whatever window is in front.
    if (const auto documents = InstalledService<DocumentController>::get(); documents && documents->respondsToAction(action))
        return documents.get();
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
    // A performer that gives no answer (nullopt) leaves the item enabled.
    return performer->validateUserInterfaceItem(item).value_or(true);
}

bool Application::validateMenuItem(MenuItem& item)
{
    // With an action, the responder that would perform it is the one that judges the item, so an
    // item is not enabled by a responder the action would not reach.
    if (!item.action().isEmpty()) {
        Responder* performer = targetForAction(item.action(), item.target());
        return performer && performer->validateMenuItem(item).value_or(true);
    }
    // Without an action the item can only open a submenu, which a validator
    // may give it now.
    if (Responder* target = item.target())
        return target->validateMenuItem(item).value_or(item.hasSubmenu());
    Window* key = keyWindow();
    Window* main = mainWindow();
    for (Window* window : {key, main == key ? nullptr : main}) {
        if (!window)
            continue;
        // The chain is walked by hand, as there is no action name to search by. The first
        // responder with an answer settles it, even when that answer is false; nullopt passes the
        // item on.
        for (Responder* r = window->firstResponder() ? window->firstResponder() : window; r; r = r->nextResponder())
            if (const std::optional<bool> answer = r->validateMenuItem(item))
                return *answer;
    }
    if (Responder* delegate = delegateResponder())
        if (const std::optional<bool> answer = delegate->validateMenuItem(item))
            return *answer;
    // Read after the validators have run, so it counts a submenu one of them has just attached.
    return item.hasSubmenu();
}

const std::shared_ptr<Menu>& Application::mainMenu()
{
    return state().mainMenu;
}

void Application::setMainMenu(const std::shared_ptr<Menu>& menu)
{
    state().mainMenu = menu;
}

bool Application::performKeyEquivalent(const Event& event, Window* window)
{
    // Keys without Command are left to the caller, as are those neither menu takes.
    if (event.type() != EventType::KeyDown || !(event.modifierFlags() & CommandKeyMask))
        return false;
    // The main menu may be replaced by one of its own actions: keep it alive.
    const std::shared_ptr<Menu> windowMenu = window ? window->menu() : nullptr;
    if (windowMenu && windowMenu->performKeyEquivalent(event))
        return true;
    const std::shared_ptr<Menu> main = mainMenu();
    return main && main->performKeyEquivalent(event);
}

namespace {

void startUpdatePasses()
{
    // The hook needs an application object. Without one nothing is made, and the next window
    // opened or hook set tries again.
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
    // Calls a copy, so a hook may replace or remove itself while it runs.
    if (const std::function<void()> hook = state().updateHook)
        hook();
    // A window closed by another's update is skipped, not touched.
    for (Window* window : windows()) {
        const auto& open = state().windows;
        if (std::find(open.begin(), open.end(), window) != open.end() && window->isVisible())
            window->update();
    }
}

// Safe to call again for a window already listed: it keeps its place, which keeps the list oldest
// first.
void Application::windowOpened(Window* window)
{
    startUpdatePasses();
    auto& windows = state().windows;
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.push_back(window);
}

namespace {

struct ModalRun {
    Window* window;
    QEventLoop* loop;
    int code;
};

std::vector<ModalRun>& modalRuns()
{
    static std::vector<ModalRun> runs;
    return runs;
}

// Stores the code and asks the loop to exit. The entry stays on the stack until runModalForWindow
// has read the code and removed it.
void endInnermostRun(int code)
{
    if (modalRuns().empty())
        return;
    ModalRun& run = modalRuns().back();
    run.code = code;
    run.loop->exit();
}

} // namespace

int Application::runModalForWindow(Window& window)
{
    // The widget may be deleted during the run; the QPointer then turns null and the restoring
    // below is skipped.
    QPointer<QWidget> host = window.host();
    // Qt takes a change of modality only while the window is hidden.
    const bool wasVisible = host && host->isVisible();
    if (wasVisible)
        host->hide();
    if (host)
        host->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The code starts as aborted, so a run ended by closing its window returns -1001 without
    // anyone setting it.
    modalRuns().push_back({&window, &loop, kRunAbortedResponse});
    window.makeKeyAndOrderFront();
    loop.exec();
    // Nested loops return innermost first, so the last entry is this call's own again. It is
    // looked up anew because a nested run may have moved the vector's storage.
    const int code = modalRuns().back().code;
    modalRuns().pop_back();
    if (host) {
        // Visibility is asked again, not taken from wasVisible: a window closed during the run
        // must not reappear.
        const bool visible = host->isVisible();
        if (visible)
            host->hide();
        host->setWindowModality(Qt::NonModal);
        if (visible)
            host->show();
    }
    return code;
}

void Application::stopModal() { endInnermostRun(kRunStoppedResponse); }

void Application::stopModalWithCode(int code) { endInnermostRun(code); }

void Application::abortModal() { endInnermostRun(kRunAbortedResponse); }

Window* Application::modalWindow() { return modalRuns().empty() ? nullptr : modalRuns().back().window; }

// Leaves run.code alone, so stopModal() followed by closing the window still gives -1000. Runs of
// other windows go on.
void Application::windowClosed(Window* window)
{
    for (ModalRun& run : modalRuns())
        if (run.window == window)
            run.loop->exit();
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
