/*
 * Carries out the commands of the item menus: creating, converting and moving items, and opening
 * attachments and map locations. registerItemActions binds action names to the methods, which read
 * their argument from the menu item's tag, title or represented object. New items pass from
 * newItem or a per-calendar action through newItemForCalendar to createItem, which inserts them
 * into the view. Conversions and moves first obtain an event from
 * EventItemCommands::preparedEventForCommand and then hand it to the editing document.
 */
#include "daybrook/views/EventClientView.h"

#include "daybrook/interchange/StringDyGoogleStringExtensions.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/EventItemCommands.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/DyScriptLoaderSupport.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Assertion.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/URLOpener.h"
#include "daybrook/views/SummaryEditor.h"

#include <QTimer>
#include <QUrl>

using platform::MenuItem;
using namespace DyChangeRecord;

namespace {

// Yields 0 for a null sender or one that is not a menu item, which moveByTimeAction takes to mean
// no move.
int tagOf(platform::Object* sender)
{
    const auto* item = dynamic_cast<MenuItem*>(sender);
    return item ? item->tag() : 0;
}

// Class names are matched exactly, including case. Any other name gives null, and createItem then
// stops before it has touched the view, so a new kind of item needs a branch here as well as an
// entry in newItemArray.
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

// How long after its creation a new item opens its summary for typing:
// the menu that created it has closed and the view has been laid out.
constexpr int kSummaryEditingDelayMs = 100;

} // namespace

// Fills the table that maps action names to methods. The names, with their trailing colon, must
// match those the menus send; most methods here also pass the same name to recordInHistory.
void EventClientView::registerItemActions()
{
    using Sender = platform::Object*;
    const std::pair<const char*, void (EventClientView::*)(Sender)> actions[] = {
        {"newItem:", &EventClientView::newItem},
        {"convertItem:", &EventClientView::convertItem},
        {"moveToCalendar:", &EventClientView::moveToCalendar},
        {"moveByTimeAction:", &EventClientView::moveByTimeAction},
        {"openAttachmentFromMenu:", &EventClientView::openAttachmentFromMenu},
        {"abLocationSelected:", &EventClientView::abLocationSelected},
        {"showNoteEditor:", &EventClientView::showNoteEditor},
        {"showInspector:", &EventClientView::showInspector},
        {"showInspectorByTag:", &EventClientView::showInspectorByTag},
    };
    // The method pointer is captured by an initialiser because C++17 does not let a lambda capture
    // a structured binding by its name.
    for (const auto& [name, method] : actions)
        registerAction(QString::fromLatin1(name), [this, method = method](Sender sender) { (this->*method)(sender); });
    for (const QString& className : newItemArray())
        registerAction(QStringLiteral("new%1ForCalendar:").arg(className), [this, className](Sender sender) {
            if (const auto* item = dynamic_cast<MenuItem*>(sender))
                newItemForCalendar(className, calendarIDForMenuItem(*item));
        });
    // Only writes the sender to the log; opening the attachment is the work of
    // openAttachmentFromMenu.
    registerAction(QStringLiteral("attachmentMenuAction:"), [](Sender sender) {
        platform::log(QStringLiteral("attachmentMenuAction: %1").arg(sender ? sender->description() : QString()));
    });
}

// ================= New items

EventClientView::ItemRef EventClientView::createItem(const QString& className)
{
    EventRef event = newEventOfClass(className);
    if (!event || !dayModel())
        return nullptr;
    platform::CalendarDate start, end;
    startDateEndDateForClass(&start, &end, className);
    event->setUid(ObjectDyUniqueKeySupport::uidString());
    event->setStartTime(start);
    event->setEndTime(end);
    // The returned event replaces the local one, because alignment may give back another object.
    // Both the item class and the item itself must come from the aligned event.
    event = alignedEvent(event);
    ItemRef item = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*event));
    if (!item)
        return nullptr;
    item->initWithEvent(event);
    insertEventItem(item, true, true);
    return item;
}

void EventClientView::newItem(platform::Object* sender)
{
    const int tag = tagOf(sender);
    // These tags mark the entries that open the submenus, not a class to create, so they leave
    // before the history entry is made.
    if (tag == NewMainMenuTag || tag == NewMenuTag)
        return;
    EventItemCommands::recordInHistory(*this, QStringLiteral("Inserted Event"), QStringLiteral("newItem:"), sender);
    const QStringList& classes = newItemArray();
    // The tag is an index into newItemArray: with three classes, 0 to 2 are accepted, while -1 and
    // 3 are reported and ignored. Menus must therefore list the classes in the order of that
    // array.
    if (tag < 0 || tag >= classes.size()) {
        DY_ASSERT_FAILURE(QStringLiteral("Inconsistent tag %1 for creating item").arg(tag));
        return;
    }
    // A null calendar ID leaves the current calendar selection as it is.
    newItemForCalendar(classes[tag], QString());
}

// Selects the calendar if one is given, creates the item and opens its summary for typing. The
// calendar is selected before canInsertEventForDate is asked, so the question is put with the new
// selection in place.
void EventClientView::newItemForCalendar(const QString& className, const QString& calendarID)
{
    if (!calendarID.isNull())
        if (DyCalendarWindowControllerSupport* controller = windowController())
            controller->selectCalendarWithName(calendarID);
    DyEventEditingDocument* document = editingDocument();
    if (!document || !dayModel() || !document->canInsertEventForDate(dayModel()->date()))
        return;
    const ItemRef item = createItem(className);
    if (!item)
        return;
    // The new item changes how the others are placed, so the frames are reset and the layout is
    // marked as changed; without that mark layoutSubviews returns early.
    resetEventItemsFrames();
    setLayoutChanged(true);
    setNeedsDisplay(true);
    // The view may close or the item may be deleted during the delay. Weak references keep the
    // timer from prolonging either life, and the summary opens only if both still exist.
    const std::weak_ptr<EventClientView> weak = sharedAs<EventClientView>();
    const std::weak_ptr<EventItem> weakItem = item;
    QTimer::singleShot(kSummaryEditingDelayMs, [weak, weakItem] {
        const auto view = weak.lock();
        const auto created = weakItem.lock();
        if (view && created)
            view->performSummaryAction(created.get());
    });
}

// Menu items that carry a calendar object give its unique ID; for the rest the title itself serves
// as the identifier, so retitling such an entry changes which calendar it addresses.
QString EventClientView::calendarIDForMenuItem(const MenuItem& item)
{
    if (const auto calendar = platform::fromVariant<DyCalendarRef>(item.representedObject()))
        return calendar->uniqueID();
    return item.title();
}

// ================= Convert and move

void EventClientView::convertItem(platform::Object* sender)
{
    const int tag = tagOf(sender);
    if (tag == ConvertMenuTag)
        return;
    EventItemCommands::recordInHistory(*this, QStringLiteral("Convert Event"), QStringLiteral("convertItem:"), sender);
    const QStringList& classes = newItemArray();
    if (tag < 0 || tag >= classes.size()) {
        DY_ASSERT_FAILURE(QStringLiteral("Inconsistent tag %1 for creating item").arg(tag));
        return;
    }
    const ItemRef item = selectedItem();
    if (!item || !item->event())
        return;
    const EventRef prepared = EventItemCommands::preparedEventForCommand(*this, item->event());
    // Without a prepared event the conversion is dropped, and the view is redrawn to show the
    // unchanged state.
    if (!prepared) {
        setNeedsDisplay(true);
        return;
    }
    editingDocument()->convertEventToNewType(prepared, classes[tag], sharedAs<platform::Object>());
}

// The target calendar comes from the menu item through calendarIDForMenuItem. An open summary
// editor is closed before the event is prepared, so that no edit is still running on an item that
// is about to move.
void EventClientView::moveToCalendar(platform::Object* sender)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    if (!menuItem || menuItem->tag() == MoveMenuTag)
        return;
    const ItemRef item = selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (SummaryEditor::shared().isEditing())
        endEditing();
    EventItemCommands::recordInHistory(*this, QStringLiteral("Moved Event"), QStringLiteral("moveToCalendar:"), sender);
    if (const EventRef prepared = EventItemCommands::preparedEventForCommand(*this, event))
        editingDocument()->moveEventToCalendar(prepared, calendarIDForMenuItem(*menuItem), sharedAs<platform::Object>());
}

void EventClientView::moveByTimeAction(platform::Object* sender)
{
    // The tag itself is the interval and is passed on unscaled, so a tag of 3600 moves the event
    // by 3600.
    const int seconds = tagOf(sender);
    if (seconds == 0)
        return;
    if (SummaryEditor::shared().isEditing())
        endEditing();
    EventItemCommands::recordInHistory(*this, QStringLiteral("Moved Event"), QStringLiteral("moveByTimeAction:"), sender);
    // Read only after editing has ended and the history entry is made, so the move applies to the
    // item selected by then.
    const ItemRef item = selectedItem();
    if (!item || !item->event())
        return;
    if (const EventRef prepared = EventItemCommands::preparedEventForCommand(*this, item->event()))
        editingDocument()->moveEventByInterval(prepared, seconds, sharedAs<platform::Object>());
}

// ================= Attendees and attachments

void EventClientView::openAttachmentFromMenu(platform::Object* sender)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    const ItemRef item = selectedItem();
    if (!menuItem || !item || !item->event())
        return;
    const auto elements = AttachmentDrawingExtensions::allAttachments(*item->event());
    std::shared_ptr<platform::Object> element;
    // The entry is identified by its text alone, so the menu must have been built with the same
    // labelString functions. If two elements share a label, the first in the list is taken.
    for (const auto& candidate : elements) {
        const auto* attendee = dynamic_cast<const Attendee*>(candidate.get());
        const auto* attachment = dynamic_cast<const Attachment*>(candidate.get());
        const QString label = attendee ? AttachmentDrawingExtensions::labelString(*attendee)
                              : attachment ? AttachmentDrawingExtensions::labelString(*attachment)
                                           : QString();
        if (label == menuItem->title()) {
            element = candidate;
            break;
        }
    }
    if (!element)
        return;
    QString action = item->actionStringForAttachment(*element);
    if (dynamic_cast<const Attendee*>(element.get())) {
        // Attendees are opened as mail: an action "x" becomes "mailto:x", while one that already
        // contains the scheme is kept, which avoids a doubled prefix.
        if (!action.contains(QLatin1String("mailto:")))
            action = QStringLiteral("mailto:") + action;
    } else if (startFindMailScript(action)) {
        return;
    }
    if (action.isEmpty())
        return;
    const QUrl url(action);
    if (url.isValid())
        platform::URLOpener::openURL(url);
}

// Returns true once the action is recognised as findmail, even if no script loader is available,
// so the caller does not go on to open it as a URL.
bool EventClientView::startFindMailScript(const QString& action)
{
    const qsizetype at = action.indexOf(QLatin1String("findmail:"));
    if (at < 0)
        return false;
    // The message id goes to the script as data, never into its text.
    const QString messageId = action.mid(at + 9);
    platform::log(QStringLiteral("findmail: %1 ").arg(messageId));
    if (const auto loader = DyScriptLoaderSupport::sharedScriptLoader())
        loader->startScript(QStringLiteral("FindMailScript"), {{QStringLiteral("Message-ID"), messageId}});
    return true;
}

void EventClientView::abLocationSelected(platform::Object* sender)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    if (!menuItem)
        return;
    // The location text travels as the represented object, not the title, so the visible label can
    // differ from what is looked up. A URL that is not valid is dropped without a message.
    const QUrl url = StringDyGoogleStringExtensions::googleMapActionURL(menuItem->representedObject().toString());
    if (url.isValid())
        platform::URLOpener::openURL(url);
}
