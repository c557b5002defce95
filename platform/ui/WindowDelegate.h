#pragma once

#include "platform/ui/Geometry.h"

#include <optional>

namespace platform {

class FieldEditor;
class Object;
class UndoManager;
class Window;

// What a window tells its delegate; every hook is optional.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(Window* window) { return true; }
    virtual void windowWillClose(Window* window) {}
    // The size the user resizes the content to; the answer is the size the
    // window takes (nothing: the proposed one). Not asked for frames set in code.
    virtual std::optional<Size> windowWillResizeToSize(Window* window, const Size& proposedSize) { return std::nullopt; }
    // The frame zooming takes the window to, given the visible frame of its
    // screen (nothing: that frame).
    virtual std::optional<Rect> windowWillUseStandardFrame(Window* window, const Rect& defaultFrame) { return std::nullopt; }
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
    // The history the window's Undo and Redo work on (not owned), or
    // nullptr for none.
    virtual UndoManager* windowWillReturnUndoManager(Window* window) { return nullptr; }
};

} // namespace platform
