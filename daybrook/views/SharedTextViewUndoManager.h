#pragma once

#include <memory>

namespace platform {
class UndoManager;
class Window;
} // namespace platform

// The one undo manager of typing in the calendar windows' text views: every
// window's in-place editor and text panes record their typing steps here,
// apart from the documents' histories, and the in-place editor clears it when
// an edit ends, so typing steps never outlive the text view they were typed in.
namespace SharedTextViewUndoManager {

// Made on first use, kept for the life of the process.
std::shared_ptr<platform::UndoManager> shared();

// The manager the Undo and Redo of a window work on: the shared one while a
// text view has the keyboard focus, otherwise the window's document's (or
// none without a document).
platform::UndoManager* undoManagerForWindow(platform::Window* window);

} // namespace SharedTextViewUndoManager
