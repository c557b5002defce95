/*
 * Looks up, makes and drops the hour scale and the in-place editor that a window's views share,
 * kept in one process-wide map. A call turns its window into a key made of the document's file
 * name and the layout's key, so a window lacking either finds nothing and registers nothing.
 * Removal goes by the file name alone and therefore works without a layout. The scale lookup that
 * takes a layout also refreshes the scale it finds, so a change made through one window reaches
 * the others under the same key.
 */
#include "daybrook/views/SharedTimebarExtensions.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/Timebar.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <map>

namespace SharedTimebarExtensions {

namespace {

// Either pointer may be null: an entry is made by whichever of the scale or the editor is
// registered first, and the other is filled in later.
struct Entry {
    std::shared_ptr<Timebar> timebar;
    std::shared_ptr<platform::View> editor;
};

// Created on first use, kept for the life of the process.
std::map<Key, Entry>& registry()
{
    static std::map<Key, Entry> entries;
    return entries;
}

DyCalendarWindowControllerSupport* calendarController(platform::Window* window)
{
    return window ? dynamic_cast<DyCalendarWindowControllerSupport*>(window->delegate()) : nullptr;
}

QString documentFileName(platform::Window* window)
{
    auto* controller = window ? dynamic_cast<platform::WindowController*>(window->delegate()) : nullptr;
    const platform::Document* document = controller ? controller->document() : nullptr;
    return document ? document->fileName() : QString();
}

// The pointer leads into the map itself. Inserting other entries leaves it valid, but removing
// this entry ends it, so use it at once and do not store it.
const Entry* entryForWindow(platform::Window* window)
{
    const auto key = keyForWindow(window);
    if (!key)
        return nullptr;
    const auto found = registry().find(*key);
    return found == registry().end() ? nullptr : &found->second;
}

class Service : public DySharedTimebarSupport {
public:
    void removeTimebarForWindow(platform::Window* window) override
    {
        SharedTimebarExtensions::removeTimebarForWindow(window);
    }
};

} // namespace

std::optional<Key> keyForWindow(platform::Window* window)
{
    const QString fileName = documentFileName(window);
    const CalendarLayout* layout = layoutForWindow(window);
    if (fileName.isEmpty() || !layout)
        return std::nullopt;
    return Key(fileName, layout->layoutKey());
}

CalendarLayout* layoutForWindow(platform::Window* window)
{
    const auto* controller = calendarController(window);
    return controller ? controller->calendarLayout() : nullptr;
}

std::shared_ptr<Timebar> sharedTimebarForWindow(platform::Window* window)
{
    const Entry* entry = entryForWindow(window);
    return entry ? entry->timebar : nullptr;
}

std::shared_ptr<Timebar> sharedTimebarForWindow(platform::Window* window, const CalendarLayout* layout,
                                                const platform::Rect& frame)
{
    const auto key = keyForWindow(window);
    const CalendarLayout* windowLayout = layoutForWindow(window);
    const CalendarLayout* chosen = windowLayout ? windowLayout : layout;
    // The scale keeps its own copy: it reads the layout only when given one.
    auto copy = chosen ? chosen->copy() : nullptr;
    // An entry that holds just an editor yields a null scale here, so a scale is made and put into
    // that same entry, with its editor kept.
    std::shared_ptr<Timebar> timebar = sharedTimebarForWindow(window);
    if (!timebar) {
        timebar = std::make_shared<Timebar>(std::move(copy));
        // Without a key the new scale belongs to the caller alone, and the next call for such a
        // window makes another.
        if (key)
            registry()[*key].timebar = timebar;
    } else {
        timebar->setCalendarLayout(std::move(copy));
    }
    timebar->updateUnitsForFrameSize(frame.size);
    return timebar;
}

std::shared_ptr<platform::View> sharedEditorForWindow(platform::Window* window)
{
    const Entry* entry = entryForWindow(window);
    return entry ? entry->editor : nullptr;
}

void setEditorForWindow(const std::shared_ptr<platform::View>& editor, platform::Window* window)
{
    const auto key = keyForWindow(window);
    if (editor && key)
        registry()[*key].editor = editor;
}

void removeTimebarForWindow(platform::Window* window)
{
    const QString fileName = documentFileName(window);
    if (fileName.isEmpty())
        return;
    // Compares just the first half of the key, so the entries of one file under two layout types
    // go together. Views that still hold a scale or editor keep it alive through their own shared
    // pointer.
    std::erase_if(registry(), [&fileName](const auto& entry) { return entry.first.first == fileName; });
}

int registeredCount()
{
    return int(registry().size());
}

std::shared_ptr<DySharedTimebarSupport> sharedService()
{
    static const auto service = std::make_shared<Service>();
    return service;
}

} // namespace SharedTimebarExtensions
