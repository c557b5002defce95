#include "daybrook/app/CalendarDocument.h"

#include "daybrook/app/CalendarDocumentController.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringFormat.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/WindowController.h"

// ================= Shared pieces

platform::ObjectRef CalendarDocument::lastWindowController() const
{
    return windowControllers().empty() ? nullptr : platform::ObjectRef(windowControllers().back());
}

std::vector<std::shared_ptr<CalendarModel>> CalendarDocument::otherModelsForEvent(const EventRef& event) const
{
    const auto controller = CalendarDocumentController::sharedCalendarDocumentController();
    if (!controller || !event)
        return {};
    return controller->calendarModelsForEvent(event, this).value_or(std::vector<std::shared_ptr<CalendarModel>>());
}

void CalendarDocument::setUndoActionName(const QString& key, const Event& event)
{
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(platform::StringFormat::formatText(
            platform::StringsTable::localizedString(key), {platform::StringsTable::localizedString(event.className())}));
}

void CalendarDocument::postItemNotification(const QString& name, const QVariantMap& dictionary)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(name, dictionary);
}

QVariantMap CalendarDocument::itemDictionary(const EventRef& event, const platform::ObjectRef& sender,
                                             const QString& key) const
{
    QVariantMap dictionary{{QStringLiteral("Event"), platform::toVariant(event)},
                           {QStringLiteral("Sender"), platform::toVariant(sender ? sender : lastWindowController())}};
    if (!sender)
        dictionary.insert(QStringLiteral("Inspector"), QStringLiteral("Inspector"));
    if (!key.isNull())
        dictionary.insert(QStringLiteral("Key"), key);
    return dictionary;
}

void CalendarDocument::updateEventInModels(const EventRef& event)
{
    if (!event || !m_calendarModel)
        return;
    // One change raises the sequence and writes the item once.
    m_calendarModel->updateEvent(event);
    for (const auto& model : otherModelsForEvent(event))
        if (model != m_calendarModel)
            model->sortDayModelsForEvent(*event);
}

// ================= Reminders

void CalendarDocument::updateReminder(const std::shared_ptr<Reminder>& reminder,
                                      const std::shared_ptr<Reminder>& replacement, const std::shared_ptr<Event>& event,
                                      const platform::ObjectRef& sender)
{
    if (!event)
        return;
    willUpdateReminder(reminder, replacement, event);
    event->removeFromReminders(reminder);
    event->addToReminders(replacement);
    updateEventInModels(event);
    updateWindowEditedState();
    postItemNotification(kEventChanged, itemDictionary(event, sender, QStringLiteral("reminder")));
    updateTimerForEvent(event);
}

void CalendarDocument::willUpdateReminder(const std::shared_ptr<Reminder>& reminder,
                                          const std::shared_ptr<Reminder>& replacement, const EventRef& event)
{
    platform::UndoManager* undo = undoManager();
    if (!undo || !event)
        return;
    std::weak_ptr<CalendarDocument> weak = self();
    undo->registerUndo(this, [weak, reminder, replacement, event] {
        if (const auto document = weak.lock())
            document->undoUpdateReminder(reminder, replacement, event);
    });
    setUndoActionName(QStringLiteral("Update Reminder"), *event);
}

void CalendarDocument::undoUpdateReminder(const std::shared_ptr<Reminder>& reminder,
                                          const std::shared_ptr<Reminder>& replacement, const EventRef& event)
{
    updateReminder(replacement, reminder, event, lastWindowController());
}
