/*
 * Turns menu and colour panel commands into changes of the selected item's event, and carries such
 * changes out. Colour, priority and status take two steps: the action builds an ItemChange, which
 * goes either to the view's performChange or, for a repeating event, to its updateRepeatedEvent;
 * applyChange then writes a change by the type of its field. Duplicating, toggling the end time
 * and locking skip ItemChange and act at once. Editing actions record themselves in the history
 * before the later checks, so a recorded action may still change nothing. The class keeps no state
 * of its own; selection, document and day come from the view.
 */
#include "daybrook/views/EventAttributeActions.h"

#include "daybrook/views/EventClientView.h"
#include "daybrook/views/EventItemCommands.h"

#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/views/BannerController.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/DyPreferencesSupport.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Overloaded.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/Window.h"

#include <QColor>

using platform::MenuItem;

namespace {

const QString kColor = QStringLiteral("color");
const QString kLocked = QStringLiteral("locked");
// Tags above this belong to the items that only carry a submenu.
constexpr int kHighestValueTag = 900;

// The text white has after conversion to RGB. setColorForItem compares its wanted text with this
// one, so both must go through the same conversion and the same writer, or white would be stored
// as a real colour.
QString whiteString()
{
    return DyXMLColorExtensions::xmlAttributeString(platform::Color::whiteColor().toRGBColor());
}

} // namespace

void EventAttributeActions::postEventChanged(EventClientView& view, const EventRef& event, const QString& key)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(
        EventClientView::EventChangedNotification, QVariantMap{{QStringLiteral("Event"), platform::toVariant(event)},
                                              {QStringLiteral("Key"), key},
                                              {QStringLiteral("Sender"), platform::toVariant(view.sharedAs<platform::Object>())}});
}

// The times are asked of the view, not read from the event, and go into the change with the field.
// Only the field differs between callers, so colour, priority and status changes all carry the
// same start and end for an item.
ItemChange EventAttributeActions::changeOfItem(EventClientView& view, EventItem& item, ItemChange::Field field)
{
    platform::CalendarDate start, end;
    view.eventItemStartsEnds(item, nullptr, &start, &end);
    return view.changeOfEvent(item.event(), std::move(field), start, end);
}

void EventAttributeActions::applyOrAskAboutSeries(EventClientView& view, ItemChange change)
{
    // A repeating event needs both a series with a recurrence and a day model, since the question
    // is asked for the day shown. The change is pointed at the series before it is handed over. If
    // either is missing, the change goes straight to performChange with the event it came with.
    const EventRef series = view.seriesForEvent(change.event);
    if (series && series->recurrence() && view.dayModel()) {
        change.event = series;
        view.updateRepeatedEvent(series, view.dayModel()->date(), change);
        return;
    }
    view.performChange(change);
}

// ================= Actions

void EventAttributeActions::cloneItem(EventClientView& view, Sender sender)
{
    const ItemRef selected = view.selectedItem();
    if (!view.canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    EventItemCommands::recordInHistory(view, QStringLiteral("Duplicate Event"), QStringLiteral("cloneItem:"), sender);
    // The selection is read again after recording, and only this second reading is used for the
    // copy, so the item may differ from the one checked above. The other editing actions follow
    // the same pattern.
    const ItemRef item = view.selectedItem();
    if (!item || !item->event() || !item->isSplitable())
        return;
    // A duplicate is an item of its own: a new uid, and no occurrence it replaces.
    const EventRef copy = item->event()->copyAsNewItem();
    copy->setRecurid(platform::CalendarDate());
    // The item class is picked from the copy, not taken over from the original. When no item can
    // be made for that class name, nothing is inserted, though the history entry stays.
    const ItemRef duplicate = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*copy));
    if (!duplicate)
        return;
    duplicate->initWithEvent(copy);
    view.insertEventItem(duplicate, true, true);
}

void EventAttributeActions::toggleEndTime(EventClientView& view, Sender sender)
{
    const ItemRef selected = view.selectedItem();
    if (!view.canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    EventItemCommands::recordInHistory(view, QStringLiteral("Toggled End Time"), QStringLiteral("toggleEndTime:"), sender);
    const ItemRef item = view.selectedItem();
    if (!item || !view.willUpdateEvent(item->event(), QString()))
        return;
    // Items of a day or longer keep their end.
    if (item->duration() < 86400.0) {
        // Durations are in seconds and 86400 is 24 hours: an item of 23 hours (82800) is toggled,
        // one of exactly 24 hours is not. The view is told afterwards so that it takes up the
        // item's new state.
        item->toggleEndTime();
        view.updateEventItem(*item, std::nullopt);
    }
}

void EventAttributeActions::toggleLocked(EventClientView& view, Sender sender)
{
    const ItemRef selected = view.selectedItem();
    if (!view.canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    EventItemCommands::recordInHistory(view, QStringLiteral("Changed Lock"), QStringLiteral("toggleLocked:"), sender);
    const ItemRef item = view.selectedItem();
    DyEventEditingDocument* document = view.editingDocument();
    const EventRef event = item ? item->event() : nullptr;
    if (!event || !document || !view.willUpdateEvent(event, kLocked))
        return;
    // The document must hear of the key before the lock flips, while the event still has its old
    // value, and updateEvent must follow the flip. Listeners are told last, so they see the event
    // already written.
    document->willUpdateEventKey(event, kLocked);
    if (event->isLocked())
        event->unlock();
    else
        event->lock();
    document->updateEvent(event);
    postEventChanged(view, event, kLocked);
    view.setNeedsDisplayInRect(item->frame());
}

void EventAttributeActions::colorMenuAction(EventClientView& view, Sender sender)
{
    const ItemRef selected = view.selectedItem();
    if (!view.canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    EventItemCommands::recordInHistory(view, QStringLiteral("Changed Color"), QStringLiteral("colorMenuAction:"), sender);
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    const ItemRef item = view.selectedItem();
    if (!menuItem || !item || !view.willUpdateEvent(item->event(), kColor))
        return;
    const QVariant object = menuItem->representedObject();
    // A menu item without a valid colour leaves this empty, and setColorForItem reads empty as
    // white. Such an item therefore removes the event's colour instead of being ignored.
    std::optional<platform::Color> color;
    if (object.canConvert<QColor>() && object.value<QColor>().isValid())
        color = platform::Color::fromQt(object.value<QColor>());
    setColorForItem(view, color, *item);
}

void EventAttributeActions::changeColor(EventClientView& view, Sender sender)
{
    const ItemRef selected = view.selectedItem();
    if (!view.canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    EventItemCommands::recordInHistory(view, QStringLiteral("Changed Color"), QStringLiteral("changeColor:"), sender);
    const auto* panel = dynamic_cast<platform::ColorPanel*>(sender);
    const ItemRef item = view.selectedItem();
    // A colour panel can reach a view that is not being worked in, so the colour is taken only
    // while this view is its window's first responder. Without that test, picking a colour for
    // something else could recolour the selected item.
    if (!item || !panel || !view.window() || view.window()->firstResponder() != &view)
        return;
    // The panel serves the inspector or the preferences while they edit a colour with it.
    const auto inspector = DyInspectorSupport::sharedInspectorController();
    const auto preferences = DyPreferencesSupport::sharedPreferencesController();
    if ((inspector && inspector->isEditingColor()) || (preferences && preferences->isEditingColor()))
        return;
    if (view.willUpdateEvent(item->event(), kColor))
        setColorForItem(view, panel->color(), *item);
}

// Shared end of both colour actions. The colour is brought to its RGB text first, so that
// comparing, testing for white and storing all work on one form.
void EventAttributeActions::setColorForItem(EventClientView& view, const std::optional<platform::Color>& color, EventItem& item)
{
    const EventRef event = item.event();
    if (!event)
        return;
    // No colour is white, which is stored as no colour.
    const QString wanted = DyXMLColorExtensions::xmlAttributeString(color.value_or(platform::Color::whiteColor()).toRGBColor());
    // The stored text is parsed and written again before comparing, so two spellings of one colour
    // count as equal and cause no change. Stored text that cannot be parsed never counts as equal
    // and is replaced.
    if (!event->color().isEmpty() && DyXMLColorExtensions::colorFromXMLAttributeString(event->color())
        && DyXMLColorExtensions::xmlAttributeString(*DyXMLColorExtensions::colorFromXMLAttributeString(event->color())) == wanted)
        return;
    // The colour is read back from the wanted text, so the change holds exactly what that text can
    // express. If white was chosen, wanted equals whiteString() and the change holds no colour;
    // with red it holds the red parsed here.
    const auto rgb = DyXMLColorExtensions::colorFromXMLAttributeString(wanted);
    applyOrAskAboutSeries(view, changeOfItem(view, item, ItemChange::Color{wanted == whiteString() ? std::nullopt : rgb}));
}

void EventAttributeActions::setPriorityFromMenuItem(EventClientView& view, Sender sender)
{
    // The first function turns the tag into the field to store, the second says whether the event
    // would really change. The tag itself is the priority: tag 3 on an event of priority 3 changes
    // nothing.
    setValueFromMenuItem(view, sender,
                         {QStringLiteral("Changed Priority"), QStringLiteral("setPriorityFromMenuItem:"),
                          [](int tag) -> ItemChange::Field { return ItemChange::Priority{tag}; }},
                         [](const Event& event, int value) { return event.priorityType() != value; });
}

void EventAttributeActions::setStatusFromMenuItem(EventClientView& view, Sender sender)
{
    // Only kinds with a status take one.
    setValueFromMenuItem(view, sender,
                         {QStringLiteral("Changed Status"), QStringLiteral("setStatusFromMenuItem:"),
                          [](int tag) -> ItemChange::Field { return ItemChange::Status{tag}; }},
                         [](const Event& event, int value) { return event.statusTable() && event.statusType() != value; });
}

void EventAttributeActions::setValueFromMenuItem(EventClientView& view, Sender sender, const ValueAction& action,
                                                 const std::function<bool(const Event&, int)>& changes)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    // Checked before recording, so an item that only opens a submenu leaves no history entry. A
    // tag of 900 still counts as a value, 901 does not.
    if (!menuItem || menuItem->tag() > kHighestValueTag)
        return;
    EventItemCommands::recordInHistory(view, action.historyName, action.action, sender);
    const ItemRef item = view.selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!event || !changes(*event, menuItem->tag()))
        return;
    ItemChange change = changeOfItem(view, *item, action.field(menuItem->tag()));
    // The cast above succeeded, so sender is not null here. Locking the weak pointer gives an
    // empty reference, not an exception, if no shared pointer owns the sender. updateStatus passes
    // this reference on to the document.
    change.sender = sender->weak_from_this().lock();
    applyOrAskAboutSeries(view, std::move(change));
}

// ================= Apply operations

namespace {

// The order of every change of one key: the document's consent and its own
// object, the view's rule, the undo step, the change, the write and the
// announcement.
bool applyKeyChange(EventClientView& view, const ItemChange& change, EventClientView::EventRef* changed)
{
    DyEventEditingDocument* document = view.editingDocument();
    const QString key = change.key();
    if (!document || !change.event || !view.canUpdateEvent(change.event))
        return false;
    // The document may answer with another object than the one in the change, so every later step
    // uses target. It is handed back through changed only on success; callers must not use changed
    // after false.
    const EventClientView::EventRef target = document->prepareUpdateEvent(change.event);
    if (!target || !view.willUpdateEvent(target, key))
        return false;
    // This call has to come before applyValueTo, while the old value is still in place, and
    // updateEvent after it, when the new one is. Swapping them would show the document the wrong
    // value at each step.
    document->willUpdateEventKey(target, key);
    change.applyValueTo(*target);
    document->updateEvent(target);
    *changed = target;
    return true;
}

} // namespace

// Picks the operation by the type held in the field. There is no catch-all branch, so a new kind
// of field does not compile until it is given a case here. A change of time answers false and is
// left to the caller.
bool EventAttributeActions::applyChange(EventClientView& view, const ItemChange& change)
{
    return std::visit(platform::Overloaded{
                          // Times are the view's own change.
                          [&](const ItemChange::Time&) { return false; },
                          [&](const ItemChange::Color& color) { return updateColor(view, change, color); },
                          [&](const ItemChange::Priority& priority) { return updatePriority(view, change, priority); },
                          [&](const ItemChange::Status& status) { return updateStatus(view, change, status); },
                          [&](const ItemChange::Summary& summary) { return updateSummary(view, change, summary); }},
                      change.field);
}

bool EventAttributeActions::updateColor(EventClientView& view, const ItemChange& change, const ItemChange::Color& color)
{
    EventRef changed;
    if (!applyKeyChange(view, change, &changed))
        return false;
    // The drawn item keeps a background colour of its own, which must follow the event's. Without
    // a selected item the event is still changed and announced.
    if (const ItemRef item = view.selectedItem()) {
        // The same rule that decides what is stored decides here whether the item has a colour, so
        // drawing and data agree. The colour is dereferenced only when that stored text is not
        // empty.
        const bool none = ItemChange::storedColor(color.color).isEmpty();
        item->setBackgroundColor(none ? std::nullopt : std::optional(platform::Color::fromRGBColor(*color.color)));
        view.setNeedsDisplayInRect(item->frame());
    }
    postEventChanged(view, changed, change.key());
    return true;
}

bool EventAttributeActions::updatePriority(EventClientView& view, const ItemChange& change, const ItemChange::Priority&)
{
    EventRef changed;
    if (!applyKeyChange(view, change, &changed))
        return false;
    postEventChanged(view, changed, change.key());
    if (const ItemRef item = view.selectedItem())
        view.setNeedsDisplayInRect(item->frame());
    return true;
}

bool EventAttributeActions::updateSummary(EventClientView& view, const ItemChange& change, const ItemChange::Summary&)
{
    EventRef changed;
    if (!applyKeyChange(view, change, &changed))
        return false;
    postEventChanged(view, changed, change.key());
    // The whole view is redrawn, not just the selected item's frame as for a priority, so this
    // also works when nothing is selected.
    view.setNeedsDisplay(true);
    return true;
}

// Unlike its siblings this does not use applyKeyChange: the document's updateStatus does the write
// and gets the change's sender, and no EventChanged is posted from here.
bool EventAttributeActions::updateStatus(EventClientView& view, const ItemChange& change, const ItemChange::Status& status)
{
    const ItemRef item = view.selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!view.canUpdateEvent(event))
        return false;
    // Taken before the document is changed, so the area redrawn below is where the item stood at
    // the start. It is redrawn even when the change is refused.
    const platform::Rect frame = item->frame();
    DyEventEditingDocument* document = view.editingDocument();
    // The selected item's event, should the change name another object of it.
    const bool allowed = document && view.willUpdateEvent(event, change.key());
    if (allowed)
        document->updateStatus(event, status, change.sender);
    view.setNeedsDisplayInRect(frame);
    return allowed;
}

void EventAttributeActions::showNoteEditor(EventClientView& view, Sender)
{
    BannerController& banner = *BannerController::sharedBannerController();
    const ItemRef item = view.selectedItem();
    if (!item) {
        // The event is cleared before fading, so the banner does not keep hold of an item that is
        // no longer selected.
        banner.setEvent(nullptr);
        banner.fadeOutWindow();
        return;
    }
    // View and event are set before the window is toggled, so the banner already belongs to this
    // item when it is placed. The frame is narrowed by 1 on the left and right and keeps its
    // height.
    banner.setEditNote(&view);
    banner.setEvent(item->event());
    banner.toggleWindowWithFrame(item->frame().insetBy(1, 0), platform::Size(), &view);
}
