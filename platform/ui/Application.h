#pragma once

#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Event;
class Menu;
class MenuItem;
class Window;

// The application's side of windows and actions: the key and main windows,
// and actions sent by name along the responder chains.
class Application {
public:
    static Window* keyWindow();
    static Window* mainWindow();
    // The open windows, oldest first.
    static std::vector<Window*> windows();

    // The responder after the windows' chains (the application's delegate);
    // not owned, cleared by passing nullptr.
    static Responder* delegateResponder();
    static void setDelegateResponder(Responder* responder);

    // Who performs action: target when it answers it; otherwise the first
    // that answers along the key window's chain (first responder, views,
    // window, its next responders), the main window's chain, then the
    // application's delegate. nullptr when nobody does.
    static Responder* targetForAction(const QString& action, Responder* target = nullptr);
    // Performs action on that target; false when there is none.
    static bool sendAction(const QString& action, Responder* target, Object* sender);
    // Whether an item sending its action is enabled now: there must be a
    // target, and a target that validates decides (it may also change the item).
    static bool validateUserInterfaceItem(UserInterfaceItem& item, Responder* target = nullptr);
    // The same for a menu item (Responder::validateMenuItem). An item
    // without an action goes to its target, else to the first responder
    // along the key window's chain, the main window's, then the delegate,
    // that judges it (and may give it a submenu); when none does it is
    // enabled exactly when it has a submenu.
    static bool validateMenuItem(MenuItem& item);

    // The application's menu bar menu (none until set); its key equivalents
    // come after the key window's own menu and before the responder chain.
    static const std::shared_ptr<Menu>& mainMenu();
    static void setMainMenu(const std::shared_ptr<Menu>& menu);
    // A key with Command: the key window's menu, then the main menu; true
    // when one of their items took it.
    static bool performKeyEquivalent(const Event& event, Window* window);

    // Runs once per pass of the main event loop, before the visible windows
    // are told that they were updated (Window::update); an empty hook
    // removes it. The application main loop installs the delegate's
    // applicationWillUpdate here.
    static void setUpdateHook(std::function<void()> hook);
    // One update pass: the hook, then each visible window once.
    static void updateWindows();

    // ---- Modal runs. The window is shown and made key, and until the run
    // ends the other windows take no input (the window's own sheets and
    // menus do); the call returns with the code the run ended with. Runs
    // nest: stopping or aborting ends the innermost. Closing the window
    // aborts its run.
    static constexpr int kRunStoppedResponse = -1000;
    static constexpr int kRunAbortedResponse = -1001;
    static int runModalForWindow(Window& window);
    // Ends the innermost run with kRunStoppedResponse, or with the code.
    static void stopModal();
    static void stopModalWithCode(int code);
    // Ends the innermost run with kRunAbortedResponse.
    static void abortModal();
    // The window of the innermost run; nullptr outside one.
    static Window* modalWindow();

    // Kept up to date by the windows.
    static void windowOpened(Window* window);
    static void windowClosed(Window* window);
    static void setKeyWindow(Window* window);
    static void setMainWindow(Window* window);
};

} // namespace platform
