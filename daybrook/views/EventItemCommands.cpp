/*
 * Gives calendar views their menu and keyboard commands and runs each one by name. A view reaches
 * its command object through forView, which goes to the window controller, so views with the same
 * controller share one object and the view a command acts on is passed in with each call.
 * namedCommands is the table that ties a name such as "copy:" to a method on one part of that
 * object: menu commands, attributes, pasteboard or attachments. Two helpers serve commands that
 * change data: preparedEventForCommand gets an event ready for a change and asks the view to
 * agree, and recordInHistory registers an action with the history manager.
 */
#include "daybrook/views/EventItemCommands.h"

#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/EventClientView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Menu.h"

EventItemCommands::EventItemCommands() = default;
EventItemCommands::~EventItemCommands() = default;

// Creates the command object on the first call and keeps it in m_itemCommands, so later calls on
// the same controller return the same object. The reference stays good only while something still
// holds that shared pointer; don't keep it beyond the controller.
EventItemCommands& DyCalendarWindowControllerSupport::itemCommands()
{
    if (!m_itemCommands)
        m_itemCommands = std::make_shared<EventItemCommands>();
    return *m_itemCommands;
}

EventItemCommands& EventItemCommands::forView(const EventClientView& view)
{
    if (DyCalendarWindowControllerSupport* controller = view.windowController())
        return controller->itemCommands();
    // Views without a window controller all share this single object, which lives until the
    // program ends. State left in it by one such view is seen by the next, and a view that later
    // gains a controller switches to that controller's object.
    static EventItemCommands unattached;
    return unattached;
}

namespace {

// Adds the commands of one part of the window's item commands, each by name.
template <class Part>
void addCommands(std::vector<EventItemCommands::NamedCommand>& list, Part& (EventItemCommands::*part)(),
                 std::initializer_list<std::pair<const char*, void (Part::*)(EventClientView&, EventItemCommands::Sender)>> commands)
{
    // An entry stores the accessor of the part, not the part itself, so the table belongs to no
    // window. For "copy:" the call becomes all.pasteboard().copy(view, sender), with the part
    // fetched from whichever object is passed in. The method = method capture is needed because
    // C++17 lambdas cannot capture a structured binding directly.
    for (const auto& [name, method] : commands)
        list.push_back({QString::fromLatin1(name),
                        [part, method = method](EventItemCommands& all, EventClientView& view, EventItemCommands::Sender sender) {
                            ((all.*part)().*method)(view, sender);
                        }});
}

} // namespace

const std::vector<EventItemCommands::NamedCommand>& EventItemCommands::namedCommands()
{
    // Built once, on the first call, and constant from then on, so callers may hold the returned
    // reference.
    static const std::vector<NamedCommand> commands = [] {
        // Entries keep the order in which they are added, and nothing checks for a repeated name:
        // a duplicate would simply become a second entry.
        std::vector<NamedCommand> list;
        addCommands<EventItemMenuResponder>(list, &EventItemCommands::menuCommands,
                                            {
                                                {"newItem:", &EventItemMenuResponder::newItem},
                                                {"convertItem:", &EventItemMenuResponder::convertItem},
                                                {"moveToCalendar:", &EventItemMenuResponder::moveToCalendar},
                                                {"moveByTimeAction:", &EventItemMenuResponder::moveByTimeAction},
                                            });
        // One command per class name: a name Foo would give "newFooForCalendar:". The lambda
        // copies className because the loop reference is gone by the time the command runs. Names
        // added to newItemArray after the table is built get no entry.
        for (const QString& className : EventItemMenu::newItemArray())
            list.push_back({QStringLiteral("new%1ForCalendar:").arg(className), [className](EventItemCommands& all, EventClientView& view, Sender sender) {
                                // The calendar is read from the chosen menu item, so a null sender
                                // or one of another type does nothing.
                                if (const auto* item = dynamic_cast<platform::MenuItem*>(sender))
                                    all.menuCommands().newItemForCalendar(view, className, EventItemMenuResponder::calendarIDForMenuItem(*item));
                            }});
        addCommands<EventAttributeActions>(list, &EventItemCommands::attributes,
                                           {
                                               {"cloneItem:", &EventAttributeActions::cloneItem},
                                               {"toggleEndTime:", &EventAttributeActions::toggleEndTime},
                                               {"toggleLocked:", &EventAttributeActions::toggleLocked},
                                               {"colorMenuAction:", &EventAttributeActions::colorMenuAction},
                                               {"changeColor:", &EventAttributeActions::changeColor},
                                               {"setPriorityFromMenuItem:", &EventAttributeActions::setPriorityFromMenuItem},
                                               {"setStatusFromMenuItem:", &EventAttributeActions::setStatusFromMenuItem},
                                               {"showNoteEditor:", &EventAttributeActions::showNoteEditor},
                                           });
        // Four names lead to clear, so a change to that method alters the menu command and both
        // delete keys alike.
        addCommands<EventItemPasteboard>(list, &EventItemCommands::pasteboard,
                                         {
                                             {"copy:", &EventItemPasteboard::copy},
                                             {"cut:", &EventItemPasteboard::cut},
                                             {"paste:", &EventItemPasteboard::paste},
                                             {"clear:", &EventItemPasteboard::clear},
                                             {"deleteItem:", &EventItemPasteboard::clear},
                                             {"deleteBackward:", &EventItemPasteboard::clear},
                                             // The Delete key deletes the selected item as Backspace does.
                                             {"deleteForward:", &EventItemPasteboard::clear},
                                         });
        addCommands<EventAttachmentCommands>(
            list, &EventItemCommands::attachments,
            {
                {"openAttachmentByMenuItem:", &EventAttachmentCommands::openAttachmentByMenuItem},
                {"revealAttachmentFromMenuInFileManager:", &EventAttachmentCommands::revealAttachmentFromMenuInFileManager},
                {"openAllAttachmentsFromMenu:", &EventAttachmentCommands::openAllAttachmentsFromMenu},
                {"deleteAttachmentFromMenu:", &EventAttachmentCommands::deleteAttachmentFromMenu},
                {"deleteAllAttachmentsFromMenu:", &EventAttachmentCommands::deleteAllAttachmentsFromMenu},
                {"addAttachmentFromMenuItem:", &EventAttachmentCommands::addAttachmentFromMenuItem},
                {"deleteAllAttendeesFromMenu:", &EventAttachmentCommands::deleteAllAttendeesFromMenu},
                {"abDeleteAttendee:", &EventAttachmentCommands::abDeleteAttendee},
                {"addAttendeeFromMenuItem:", &EventAttachmentCommands::addAttendeeFromMenuItem},
                {"addEventWithTemplate:", &EventAttachmentCommands::addEventWithTemplate},
                {"addEventAsTemplate:", &EventAttachmentCommands::addEventAsTemplate},
                {"openAttachmentFromMenu:", &EventAttachmentCommands::openAttachmentFromMenu},
                {"abLocationSelected:", &EventAttachmentCommands::abLocationSelected},
            });
        // The parent items of the Attachments submenu only note that they were chosen.
        list.push_back({QStringLiteral("attachmentMenuAction:"), [](EventItemCommands&, EventClientView&, Sender sender) {
                            // With no sender, the text after the colon is left empty.
                            platform::log(QStringLiteral("attachmentMenuAction: %1").arg(sender ? sender->description() : QString()));
                        }});
        return list;
    }();
    return commands;
}

void EventItemCommands::recordInHistory(EventClientView& view, const QString& name, const QString& action, Sender sender)
{
    DyHistoryManager& history = DyHistoryManager::historyManager();
    // While the history manager is invoking, a command that comes through here must not register
    // itself again, so nothing is recorded.
    if (history.isInvoking())
        return;
    // Takes shared ownership of the sender. If no shared pointer owns it, lock() yields null,
    // where shared_from_this would throw; the action is then recorded without a sender.
    const platform::ObjectRef senderRef = sender ? sender->weak_from_this().lock() : nullptr;
    // Only name is localized, as the text for the entry; action is passed on unchanged.
    history.registerWithTarget(view.sharedAs<platform::Responder>(), platform::StringsTable::localizedString(name), senderRef)
        .recordAction(action, senderRef);
}

// Returns the event a command should change, or null if it must not go ahead: there is no editing
// document, no event, the document prepares nothing, or the view refuses. Callers should change
// the returned event, which need not be the object they passed in.
std::shared_ptr<Event> EventItemCommands::preparedEventForCommand(EventClientView& view, const std::shared_ptr<Event>& event)
{
    DyEventEditingDocument* document = view.editingDocument();
    const std::shared_ptr<Event> prepared = document && event ? document->prepareUpdateEvent(event) : nullptr;
    // The view is asked about the prepared event, so preparation has already run when it refuses.
    return prepared && view.willUpdateEvent(prepared, QString()) ? prepared : nullptr;
}
