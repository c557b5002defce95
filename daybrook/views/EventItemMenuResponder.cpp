/*
 * Carries out the creation, conversion and move commands sent by the item menus. A command reads
 * its argument from the sending item, ignores the parent item of its own submenu, and is recorded
 * in the history before the selected event is checked. Changes to an existing event then pass
 * through preparedEventForCommand to the window's document. Creation runs from newItem through
 * newItemForCalendar to createItem, which inserts the item into the view, and opens the summary
 * for typing a moment later. No state is kept here; selection, day and document come from the
 * view.
 */
#include "daybrook/views/EventItemMenuResponder.h"

#include "daybrook/views/EventClientView.h"
#include "daybrook/views/EventItemMenu.h"

#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/EventItemCommands.h"
#include "daybrook/views/SummaryEditor.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Assertion.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/ui/Menu.h"

#include <QTimer>

using platform::MenuItem;

namespace {

// A sender that is no menu item counts as tag 0. That means Appointment for the class commands and
// no movement for moveByTimeAction.
int tagOf(platform::Object* sender)
{
    const auto* item = dynamic_cast<MenuItem*>(sender);
    return item ? item->tag() : 0;
}

// The names must match EventItemMenu::newItemArray; another name gives null, and createItem then
// gives up.
std::shared_ptr<Event> newEventOfClass(const QString& className)
{
    if (className == QLatin1String("ToDo"))
        return std::make_shared<ToDo>();
    if (className == QLatin1String("Note"))
        return std::make_shared<Note>();
    if (className == QLatin1String("Appointment"))
        return std::make_shared<Appointment>();
    return nullptr;
}

// The class a per-class menu item stands for (its tag is the class's
// index); nothing for a tag out of range, which no menu makes.
QString classNameForTag(int tag)
{
    const QStringList& classes = EventItemMenu::newItemArray();
    if (tag >= 0 && tag < classes.size())
        return classes[tag];
    // Should execution continue past the assertion, the null string tells the callers to stop.
    DY_ASSERT_FAILURE(QStringLiteral("Inconsistent tag %1 for creating item").arg(tag));
    return QString();
}

// How long after its creation a new item opens its summary for typing:
// the menu that created it has closed and the view has been laid out.
constexpr int kSummaryEditingDelayMs = 100;

} // namespace

// ================= New items

EventItemMenuResponder::ItemRef EventItemMenuResponder::createItem(EventClientView& view, const QString& className)
{
    std::shared_ptr<Event> event = newEventOfClass(className);
    if (!event || !view.dayModel())
        return nullptr;
    platform::CalendarDate start, end;
    // The view proposes the start and end, which can differ by class.
    view.startDateEndDateForClass(&start, &end, className);
    event->setUid(ObjectDyUniqueKeySupport::uidString());
    event->setStartTime(start);
    event->setEndTime(end);
    // The view may hand back a different event, so the item class and the item itself must be
    // derived from this result, not from the event built above.
    event = view.alignedEvent(event);
    ItemRef item = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*event));
    if (!item)
        return nullptr;
    // The item receives its event before the view takes it in.
    item->initWithEvent(event);
    view.insertEventItem(item, true, true);
    return item;
}

void EventItemMenuResponder::newItem(EventClientView& view, Sender sender)
{
    const int tag = tagOf(sender);
    // These tags belong to the parents of creation submenus. Returning before the history call
    // keeps a click on a parent out of the history.
    if (tag == EventItemMenu::NewMainMenuTag || tag == EventItemMenu::NewMenuTag)
        return;
    EventItemCommands::recordInHistory(view, QStringLiteral("Inserted Event"), QStringLiteral("newItem:"), sender);
    const QString className = classNameForTag(tag);
    if (className.isNull())
        return;
    // The null calendar ID leaves the selected calendar as it is.
    newItemForCalendar(view, className, QString());
}

void EventItemMenuResponder::newItemForCalendar(EventClientView& view, const QString& className, const QString& calendarID)
{
    // The calendar is switched before the document is asked whether it accepts an event for the
    // day.
    if (!calendarID.isNull())
        if (DyCalendarWindowControllerSupport* controller = view.windowController())
            controller->selectCalendarWithName(calendarID);
    DyEventEditingDocument* document = view.editingDocument();
    if (!document || !view.dayModel() || !document->canInsertEventForDate(view.dayModel()->date()))
        return;
    const ItemRef item = createItem(view, className);
    if (!item)
        return;
    // The frames are worked out again after the insertion, so that the new item is included.
    view.resetEventItemsFrames();
    view.setLayoutChanged(true);
    view.setNeedsDisplay(true);
    // The view or the item may be gone when the timer fires. Weak references let both be destroyed
    // in the meantime, and the summary is then not opened.
    const std::weak_ptr<EventClientView> weak = view.sharedAs<EventClientView>();
    const std::weak_ptr<EventItem> weakItem = item;
    QTimer::singleShot(kSummaryEditingDelayMs, [weak, weakItem] {
        const auto view = weak.lock();
        const auto created = weakItem.lock();
        if (view && created)
            view->performSummaryAction(created.get());
    });
}

QString EventItemMenuResponder::calendarIDForMenuItem(const MenuItem& item)
{
    // Items without a calendar object are identified by title, the same two cases that validation
    // distinguishes when it marks the selected calendar.
    if (const auto calendar = platform::fromVariant<DyCalendarRef>(item.representedObject()))
        return calendar->uniqueID();
    return item.title();
}

// ================= Convert and move

void EventItemMenuResponder::convertItem(EventClientView& view, Sender sender)
{
    const int tag = tagOf(sender);
    if (tag == EventItemMenu::ConvertMenuTag)
        return;
    EventItemCommands::recordInHistory(view, QStringLiteral("Convert Event"), QStringLiteral("convertItem:"), sender);
    const QString className = classNameForTag(tag);
    if (className.isNull())
        return;
    // The command is already in the history here, even if nothing is selected and no conversion
    // follows.
    const ItemRef item = view.selectedItem();
    if (!item || !item->event())
        return;
    // On a refusal the event is not converted and the view is merely redrawn.
    const auto prepared = EventItemCommands::preparedEventForCommand(view, item->event());
    if (!prepared) {
        view.setNeedsDisplay(true);
        return;
    }
    view.editingDocument()->convertEventToNewType(prepared, className, view.sharedAs<platform::Object>());
}

void EventItemMenuResponder::moveToCalendar(EventClientView& view, Sender sender)
{
    // A real menu item is required, since the target calendar is read from its object or title; a
    // tag alone would not name one.
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    if (!menuItem || menuItem->tag() == EventItemMenu::MoveMenuTag)
        return;
    // The event is taken before editing ends, so the command stays with it even if closing the
    // editor changes the selection.
    const ItemRef item = view.selectedItem();
    const auto event = item ? item->event() : nullptr;
    if (SummaryEditor::shared().isEditing())
        view.endEditing();
    EventItemCommands::recordInHistory(view, QStringLiteral("Moved Event"), QStringLiteral("moveToCalendar:"), sender);
    if (const auto prepared = EventItemCommands::preparedEventForCommand(view, event))
        view.editingDocument()->moveEventToCalendar(prepared, calendarIDForMenuItem(*menuItem), view.sharedAs<platform::Object>());
}

void EventItemMenuResponder::moveByTimeAction(EventClientView& view, Sender sender)
{
    // The tag is the interval in seconds, so 3600 asks for a shift of one hour. Zero also covers
    // senders that are no menu item.
    const int seconds = tagOf(sender);
    if (seconds == 0)
        return;
    // Validation disables the menu item during editing, but a command arriving another way still
    // has to close the editor first. The selected item is read afterwards.
    if (SummaryEditor::shared().isEditing())
        view.endEditing();
    EventItemCommands::recordInHistory(view, QStringLiteral("Moved Event"), QStringLiteral("moveByTimeAction:"), sender);
    const ItemRef item = view.selectedItem();
    if (!item || !item->event())
        return;
    if (const auto prepared = EventItemCommands::preparedEventForCommand(view, item->event()))
        view.editingDocument()->moveEventByInterval(prepared, seconds, view.sharedAs<platform::Object>());
}
