#pragma once

#include "daybrook/views/EventAttachmentCommands.h"
#include "daybrook/views/EventAttributeActions.h"
#include "daybrook/views/EventItemMenu.h"
#include "daybrook/views/EventItemMenuResponder.h"
#include "daybrook/views/EventItemPasteboard.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Event;
class EventClientView;
namespace platform {
class Object;
} // namespace platform

// The commands of a window's items: the item menus and their validation,
// the commands those menus send (new, convert, move), the attribute actions
// of the menus and the keys, the pasteboard commands of the Edit menu, and
// the commands of the Attachments and template menus. One object per
// calendar window (its controller keeps it);
// every command acts on the selected item of the item view that received
// it, and changes it through the window's document. The item views keep
// answering the commands by name, so that menus, keys and the action
// history reach them along the responder chain; each name is performed here.
class EventItemCommands {
public:
    using Sender = platform::Object*;
    using Command = std::function<void(EventItemCommands&, EventClientView&, Sender)>;
    struct NamedCommand {
        QString name;
        Command perform;
    };

    EventItemCommands();
    ~EventItemCommands();
    EventItemCommands(const EventItemCommands&) = delete;
    EventItemCommands& operator=(const EventItemCommands&) = delete;

    // The object of the view's window; a view outside a calendar window
    // (no window controller) shares one object with every other such view.
    static EventItemCommands& forView(const EventClientView& view);

    // Every command by the name the responder chain sends.
    static const std::vector<NamedCommand>& namedCommands();

    // Records the command under its history name with the view as target and
    // the sender, before its checks, so that the history can apply it to
    // another item; nothing while the history itself applies one.
    static void recordInHistory(EventClientView& view, const QString& name, const QString& action, Sender sender);
    // The document's own object for a change by a command and the view's
    // consent; nothing when either refuses.
    static std::shared_ptr<Event> preparedEventForCommand(EventClientView& view, const std::shared_ptr<Event>& event);

    EventItemMenu& menu() { return m_menu; }
    EventItemMenuResponder& menuCommands() { return m_menuCommands; }
    EventAttributeActions& attributes() { return m_attributes; }
    EventItemPasteboard& pasteboard() { return m_pasteboard; }
    EventAttachmentCommands& attachments() { return m_attachments; }

private:
    EventItemMenu m_menu;
    EventItemMenuResponder m_menuCommands;
    EventAttributeActions m_attributes;
    EventItemPasteboard m_pasteboard;
    EventAttachmentCommands m_attachments;
};
