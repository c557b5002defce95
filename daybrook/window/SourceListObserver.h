#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "daybrook/window/NamedCommands.h"

class CalendarWindowController;
namespace platform {
struct Notification;
} // namespace platform

// Keeps a calendar window in step with the source lists: a calendar
// selected in the window's own list becomes the document's selected
// calendar, a calendar renamed names the window anew, a calendar shown or
// hidden reloads the document, and a reload asked for the window's
// document (or one of its calendars, by another window) is done. One per
// window, owned by its controller, which observes the posts for it.
// Main thread only.
class SourceListObserver {
public:
    // The post that asks the windows of a document to load it again.
    static inline const QString kReloadDocument = QStringLiteral("DyReloadDocument");

    explicit SourceListObserver(CalendarWindowController& window) : m_window(window) {}
    SourceListObserver(const SourceListObserver&) = delete;
    SourceListObserver& operator=(const SourceListObserver&) = delete;

    static const ObservedPosts<SourceListObserver>& observedPosts();

    void categorySelected(const platform::Notification& notification);
    void categoriesChanged(const platform::Notification& notification);
    void categoryToggled(const platform::Notification& notification);
    void reloadNotification(const platform::Notification& notification);
    // The node's calendar (when it is one of the document's) becomes the
    // document's selected calendar; the window's title follows.
    void setSelectedCategory(const DyXMLNodeRef& node);

private:
    CalendarWindowController& m_window;
};
