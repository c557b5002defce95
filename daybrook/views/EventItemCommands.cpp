#include "daybrook/views/EventItemCommands.h"

#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/EventClientView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/StringsTable.h"

EventItemCommands::EventItemCommands() = default;
EventItemCommands::~EventItemCommands() = default;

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
    static EventItemCommands unattached;
    return unattached;
}

const std::vector<EventItemCommands::NamedCommand>& EventItemCommands::namedCommands()
{
    using Attribute = void (EventAttributeActions::*)(EventClientView&, Sender);
    static const std::vector<NamedCommand> commands = [] {
        std::vector<NamedCommand> list;
        const std::pair<const char*, Attribute> attributeActions[] = {
            {"cloneItem:", &EventAttributeActions::cloneItem},
            {"toggleEndTime:", &EventAttributeActions::toggleEndTime},
            {"toggleLocked:", &EventAttributeActions::toggleLocked},
            {"colorMenuAction:", &EventAttributeActions::colorMenuAction},
            {"changeColor:", &EventAttributeActions::changeColor},
            {"setPriorityFromMenuItem:", &EventAttributeActions::setPriorityFromMenuItem},
            {"setStatusFromMenuItem:", &EventAttributeActions::setStatusFromMenuItem},
        };
        for (const auto& [name, method] : attributeActions)
            list.push_back({QString::fromLatin1(name), [method = method](EventItemCommands& commands, EventClientView& view,
                                                                       Sender sender) {
                                (commands.attributes().*method)(view, sender);
                            }});
        return list;
    }();
    return commands;
}

void EventItemCommands::recordInHistory(EventClientView& view, const QString& name, const QString& action, Sender sender)
{
    DyHistoryManager& history = DyHistoryManager::historyManager();
    if (history.isInvoking())
        return;
    const platform::ObjectRef senderRef = sender ? sender->weak_from_this().lock() : nullptr;
    history.registerWithTarget(view.sharedAs<platform::Responder>(), platform::StringsTable::localizedString(name), senderRef)
        .recordAction(action, senderRef);
}

std::shared_ptr<Event> EventItemCommands::preparedEventForCommand(EventClientView& view, const std::shared_ptr<Event>& event)
{
    DyEventEditingDocument* document = view.editingDocument();
    const std::shared_ptr<Event> prepared = document && event ? document->prepareUpdateEvent(event) : nullptr;
    return prepared && view.willUpdateEvent(prepared, QString()) ? prepared : nullptr;
}
