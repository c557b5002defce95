#pragma once

#include <QString>

class CalendarWindowController;
namespace platform {
class Object;
class TextField;
} // namespace platform

// A calendar window's search: the toolbar's search field and the items of
// the window's document that hold its text, shown in the event list. One
// per window, owned by its controller, which answers "search:" by name and
// for the event list. Main thread only.
class WindowSearch {
public:
    explicit WindowSearch(CalendarWindowController& window) : m_window(window) {}
    WindowSearch(const WindowSearch&) = delete;
    WindowSearch& operator=(const WindowSearch&) = delete;

    // The toolbar's search field; nothing when the user took it out.
    platform::TextField* searchTextField() const;
    QString searchString() const;
    // From the field: shows the document's items holding its text in the
    // event list ("" leaves the search result); nil: the same with the
    // field's text; from a menu: brings the field into view and focuses it.
    void search(platform::Object* sender);

private:
    CalendarWindowController& m_window;
};
