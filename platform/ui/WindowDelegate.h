#pragma once

namespace platform {

class FieldEditor;
class Object;
class Window;

// What a window tells its delegate; every hook is optional.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(Window* window) { return true; }
    virtual void windowWillClose(Window* window) {}
    virtual void windowDidResize(Window* window) {}
    virtual void windowDidMove(Window* window) {}
    virtual void windowDidBecomeKey(Window* window) {}
    virtual void windowDidResignKey(Window* window) {}
    virtual void windowDidBecomeMain(Window* window) {}
    virtual void windowDidResignMain(Window* window) {}
    // Once per pass of the event loop while the window is visible, after
    // the application's update hook.
    virtual void windowDidUpdate(Window* window) {}
    // The editor for a text field of the window (not owned; it outlives its
    // use), or nullptr for the window's own.
    virtual FieldEditor* windowWillReturnFieldEditor(Window* window, Object* client) { return nullptr; }
};

} // namespace platform
