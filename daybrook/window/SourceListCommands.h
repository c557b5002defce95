#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "daybrook/window/NamedCommands.h"

#include <QString>

class CalendarWindowController;
class Event;
namespace platform {
class Object;
} // namespace platform

// What a calendar window asks of its source list: the node selected or
// holding an item, new calendars and groups (opening the side panel so the
// new row can be seen), opening a calendar by name in a window of its own,
// and the template calendar. One per window, owned by its controller, which
// answers the commands by name. Main thread only.
class SourceListCommands {
public:
    explicit SourceListCommands(CalendarWindowController& window) : m_window(window) {}
    SourceListCommands(const SourceListCommands&) = delete;
    SourceListCommands& operator=(const SourceListCommands&) = delete;

    static const NamedCommands<SourceListCommands>& namedCommands();

    // The node selected in the source list, else the list's node of the document.
    DyXMLNodeRef selectedCategory() const;
    // The source list's node that holds the item; nothing when none does.
    DyXMLNodeRef categoryForEvent(const Event& event) const;
    void newBookmark(platform::Object* sender);
    void newGroup(platform::Object* sender);
    void selectCalendarWithName(const QString& identifier);
    // Opens the named calendar in a window of its own; false when the list has no such node.
    bool openCalendarWithName(const QString& name);
    void newCalendarWithName(const QString& name, const QString& type, bool display);
    void newGroupWithName(const QString& name);
    // Opens the template calendar, making its package when it was never made.
    void openTemplateCalendar(platform::Object* sender);

private:
    // Opens the source list (through the side panel's "openBookmark:").
    void openSourceList();
    // Opens a closed source list; its state then (0 closed, 1 opening, 2 open, 3 closing).
    int openingSourceListState();

    CalendarWindowController& m_window;
};
