#pragma once

#include "daybrook/views/DySharedTimebarSupport.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>

class CalendarLayout;
class Timebar;
namespace platform {
class View;
class Window;
} // namespace platform

// The process-wide registry that gives all time grids of one window the same
// hour scale, and the window's item views one shared in-place editor. An
// entry belongs to a document's file and a layout type ("WeekVertical"):
// two windows of one document in the same layout type share it, and closing
// the document drops the entries of all its layout types, never those of
// another document (the key is the pair, not the two texts run together).
namespace SharedTimebarExtensions {

using Key = std::pair<QString, QString>;

// The window's key: its document's file name and the layout type of its
// calendar view; none without either.
std::optional<Key> keyForWindow(platform::Window* window);
// The layout of the window's calendar view (nullptr without one).
CalendarLayout* layoutForWindow(platform::Window* window);

std::shared_ptr<Timebar> sharedTimebarForWindow(platform::Window* window);
// The scale of a time grid entering the window: the registered one given the
// window's layout, else a new one (kept when the window has a key), sized
// for the frame. Without a window layout the given layout serves.
std::shared_ptr<Timebar> sharedTimebarForWindow(platform::Window* window, const CalendarLayout* layout,
                                                const platform::Rect& frame);

std::shared_ptr<platform::View> sharedEditorForWindow(platform::Window* window);
// Keeps the editor for the window; no editor leaves the entry as it is.
void setEditorForWindow(const std::shared_ptr<platform::View>& editor, platform::Window* window);

// Drops every entry of the window's document.
void removeTimebarForWindow(platform::Window* window);
// The number of entries (for tests and logs).
int registeredCount();

// The registry as the documents reach it from below the views.
std::shared_ptr<DySharedTimebarSupport> sharedService();

} // namespace SharedTimebarExtensions
