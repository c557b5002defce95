/*
 * Handles the menu and panel actions that change attributes of the selected item, and carries out
 * the resulting changes on the document. Colour, priority and status actions build a change
 * record, a map naming the event, the key and the operation, and pass it to applyChangeRecord,
 * which sends it either to the repeated-event path or to performChangeWithDictionary. The
 * WithDictionary methods read such a record back, and those for colour, priority and general
 * values share applyKeyChange, which keeps the steps in one order. Duplicating, toggling the end
 * time and toggling the lock work directly on the item and use no record.
 */
#include "daybrook/views/EventClientView.h"

#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/DyPreferencesSupport.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/Window.h"

#include <QColor>

using platform::MenuItem;
using namespace DyChangeRecord;

namespace {

// Doubles as the kKey value and as the name of the record entry that holds the colour, so
// setColorForItem and updateColorWithDictionary must agree on it.
const QString kColor = QStringLiteral("color");
const QString kLocked = QStringLiteral("locked");
// Tags above this belong to the items that only carry a submenu.
constexpr int kHighestValueTag = 900;

// Goes through the same RGB conversion and formatter as setColorForItem, so that
// updateColorWithDictionary can recognise white by comparing strings.
QString whiteString()
{
    return DyXMLColorExtensions::xmlAttributeString(platform::Color::whiteColor().toRGBColor());
}

} // namespace

// Applies the view's lock rule to one change. A locked event refuses every key but kLocked, with a
// beep; without that exception a locked event could not be unlocked again. A null event is refused
// silently. An empty key, as toggleEndTime passes, counts as an ordinary change and is refused on
// a locked event.
bool EventClientView::willUpdateEvent(const EventRef& event, const QString& key)
{
    if (!event)
        return false;
    if (event->isLocked() && key != kLocked) {
        platform::beep();
        return false;
    }
    return true;
}

// Callers post this after the document's updateEvent, so observers that read the event find the
// new value. The Sender entry carries this view, which lets an observer tell its own changes from
// those of other views.
void EventClientView::postEventChanged(const EventRef& event, const QString& key)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(
        EventChangedNotification, QVariantMap{{QStringLiteral("Event"), platform::toVariant(event)},
                                              {QStringLiteral("Key"), key},
                                              {QStringLiteral("Sender"), platform::toVariant(sharedAs<platform::Object>())}});
}

// Builds the part of a record that all operations share. The caller still has to insert the new
// value under the same name as the key: a priority of 3 travels as kKey = "priority" plus
// "priority" = 3.
QVariantMap EventClientView::changeRecord(EventItem& item, const QString& key, const QString& action)
{
    platform::CalendarDate start, end;
    eventItemStartsEnds(item, nullptr, &start, &end);
    // The document is reached through an interface, so it is cast to Object before it can be
    // stored; if the cast fails, the record carries an empty value under kDocument.
    auto* document = dynamic_cast<platform::Object*>(this->document());
    return {{kEvent, platform::toVariant(item.event())},
            {kKey, key},
            {kTarget, platform::toVariant(sharedAs<platform::Object>())},
            {kAction, action},
            {kDocument, document ? platform::toVariant(document->weak_from_this().lock()) : QVariant()},
            {kStart, platform::toVariant(start)},
            {kEnd, platform::toVariant(end)}};
}

// Chooses the path for a finished record. An event whose series has a recurrence goes to
// updateRepeatedEvent with the date of the shown day; any other event, or a view without a day
// model, has the operation named in kAction performed directly.
void EventClientView::applyChangeRecord(const EventRef& event, const QVariantMap& record)
{
    const EventRef series = seriesForEvent(event);
    if (series && series->recurrence() && dayModel()) {
        // The caller's record is const and names the single event, so a copy is made in which
        // kEvent is the series, matching the first argument of updateRepeatedEvent.
        QVariantMap forSeries = record;
        forSeries.insert(kEvent, platform::toVariant(series));
        updateRepeatedEvent(series, dayModel()->date(), forSeries);
        return;
    }
    performChangeWithDictionary(record.value(kAction).toString(), record);
}

// ================= Actions

void EventClientView::cloneItem(platform::Object* sender)
{
    const ItemRef selected = selectedItem();
    if (!canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    // The selection is read again after this call, so the rest works on the item selected at that
    // point and not on the one checked above. The other actions here follow the same pattern.
    recordInHistory(QStringLiteral("Duplicate Event"), QStringLiteral("cloneItem:"), sender);
    const ItemRef item = selectedItem();
    if (!item || !item->event() || !item->isSplitable())
        return;
    // A duplicate is an item of its own: a new uid, and no occurrence it replaces.
    const EventRef copy = item->event()->copyAsNewItem();
    // Must be cleared on the copy before the new item is built from it; with the old value the
    // copy would still refer to an occurrence.
    copy->setRecurid(platform::CalendarDate());
    const ItemRef duplicate = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*copy));
    if (!duplicate)
        return;
    duplicate->initWithEvent(copy);
    insertEventItem(duplicate, true, true);
}

void EventClientView::toggleEndTime(platform::Object* sender)
{
    const ItemRef selected = selectedItem();
    if (!canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    recordInHistory(QStringLiteral("Toggled End Time"), QStringLiteral("toggleEndTime:"), sender);
    const ItemRef item = selectedItem();
    if (!item || !willUpdateEvent(item->event(), QString()))
        return;
    // Items of a day or longer keep their end.
    if (item->duration() < 86400.0) {
        toggleEndTimeForItem(*item);
        updateEventItem(*item, std::nullopt);
    }
}

// Flips the lock without a change record, so a repeated event is not routed through
// applyChangeRecord here. The steps follow the same order as applyKeyChange: announce the key to
// the document, change the event, write it, then post.
void EventClientView::toggleLocked(platform::Object* sender)
{
    const ItemRef selected = selectedItem();
    if (!canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    recordInHistory(QStringLiteral("Changed Lock"), QStringLiteral("toggleLocked:"), sender);
    const ItemRef item = selectedItem();
    DyEventEditingDocument* document = editingDocument();
    const EventRef event = item ? item->event() : nullptr;
    if (!event || !document || !willUpdateEvent(event, kLocked))
        return;
    // Has to come before lock or unlock, while the event still holds its old state; afterwards the
    // document could no longer see what is being replaced.
    document->willUpdateEventKey(event, kLocked);
    if (event->isLocked())
        event->unlock();
    else
        event->lock();
    document->updateEvent(event);
    postEventChanged(event, kLocked);
    setNeedsDisplayInRect(item->frame());
}

void EventClientView::colorMenuAction(platform::Object* sender)
{
    const ItemRef selected = selectedItem();
    if (!canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    recordInHistory(QStringLiteral("Changed Color"), QStringLiteral("colorMenuAction:"), sender);
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    const ItemRef item = selectedItem();
    if (!menuItem || !item || !willUpdateEvent(item->event(), kColor))
        return;
    const QVariant object = menuItem->representedObject();
    // Stays empty when the menu item carries no valid QColor. That is a legitimate choice and not
    // an error: setColorForItem reads it as white, which removes the stored colour.
    std::optional<platform::Color> color;
    if (object.canConvert<QColor>() && object.value<QColor>().isValid())
        color = platform::Color::fromQt(object.value<QColor>());
    setColorForItem(color, *item);
}

void EventClientView::changeColor(platform::Object* sender)
{
    const ItemRef selected = selectedItem();
    if (!canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    recordInHistory(QStringLiteral("Changed Color"), QStringLiteral("changeColor:"), sender);
    const auto* panel = dynamic_cast<platform::ColorPanel*>(sender);
    const ItemRef item = selectedItem();
    // The panel does not name a target view, so only the view that is its window's first responder
    // reacts. Without this test, other views receiving the action would recolour their own
    // selected items too.
    if (!item || !panel || !window() || window()->firstResponder() != this)
        return;
    // The panel serves the inspector or the preferences while they edit a colour with it.
    const auto inspector = DyInspectorSupport::sharedInspectorController();
    const auto preferences = DyPreferencesSupport::sharedPreferencesController();
    if ((inspector && inspector->isEditingColor()) || (preferences && preferences->isEditingColor()))
        return;
    if (willUpdateEvent(item->event(), kColor))
        setColorForItem(panel->color(), *item);
}

// Turns a chosen colour into a record, or does nothing if the event already has it. The stored
// string is parsed and formatted again before the comparison, so two spellings of one colour count
// as equal and cause no change.
void EventClientView::setColorForItem(const std::optional<platform::Color>& color, EventItem& item)
{
    const EventRef event = item.event();
    if (!event)
        return;
    // No colour is white, which is stored as no colour.
    const QString wanted = DyXMLColorExtensions::xmlAttributeString(color.value_or(platform::Color::whiteColor()).toRGBColor());
    if (!event->color().isEmpty() && DyXMLColorExtensions::colorFromXMLAttributeString(event->color())
        && DyXMLColorExtensions::xmlAttributeString(*DyXMLColorExtensions::colorFromXMLAttributeString(event->color())) == wanted)
        return;
    QVariantMap record = changeRecord(item, kColor, QStringLiteral("updateColorWithDictionary:"));
    record.insert(kColor, wanted);
    applyChangeRecord(event, record);
}

// The menu item's tag is the priority type itself. The lambda stops the action when the event
// already has that type, so choosing the current priority writes nothing.
void EventClientView::setPriorityFromMenuItem(platform::Object* sender)
{
    setValueFromMenuItem(sender, {QStringLiteral("Changed Priority"), QStringLiteral("setPriorityFromMenuItem:"),
                                  QStringLiteral("priority"), QStringLiteral("updatePriorityWithDictionary:")},
                         [](const Event& event, int value) { return event.priorityType() != value; });
}

void EventClientView::setStatusFromMenuItem(platform::Object* sender)
{
    // Only kinds with a status take one.
    setValueFromMenuItem(sender, {QStringLiteral("Changed Status"), QStringLiteral("setStatusFromMenuItem:"),
                                  QStringLiteral("status"), QStringLiteral("updateStatusWithDictionary:")},
                         [](const Event& event, int value) { return event.statusTable() && event.statusType() != value; });
}

// Shared body of the priority and status actions. The tag is the new value, stored under
// action.key; changes decides whether the event would really differ. The lock and the document's
// consent are not tested here but later, when the record is applied. A tag of 900 still counts as
// a value, 901 does not.
void EventClientView::setValueFromMenuItem(platform::Object* sender, const ValueAction& action,
                                           const std::function<bool(const Event&, int)>& changes)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    if (!menuItem || menuItem->tag() > kHighestValueTag)
        return;
    recordInHistory(action.historyName, action.action, sender);
    const ItemRef item = selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!event || !changes(*event, menuItem->tag()))
        return;
    QVariantMap record = changeRecord(*item, action.key, action.apply);
    record.insert(action.key, menuItem->tag());
    // sender is known to be non-null here, because the cast to MenuItem above succeeded. The weak
    // lock yields an empty reference instead of throwing if no shared pointer owns the sender.
    record.insert(QStringLiteral("sender"), platform::toVariant(sender->weak_from_this().lock()));
    applyChangeRecord(event, record);
}

// ================= Apply operations

namespace {

// The order of every change of one key: the document's consent and its own
// object, the view's rule, the undo step, the change, the write and the
// announcement.
template <class Change>
bool applyKeyChange(EventClientView& view, const QVariantMap& record, Change change, EventClientView::EventRef* changed)
{
    DyEventEditingDocument* document = view.editingDocument();
    const auto event = platform::fromVariant<EventClientView::EventRef>(record.value(kEvent));
    const QString key = record.value(kKey).toString();
    if (!document || !event || !view.canUpdateEvent(event))
        return false;
    // The document may hand back a different object from the one in the record. The lock test, the
    // change and the write must all use this target, and callers receive it through changed for
    // their notification; changed is left untouched when the function returns false.
    const EventClientView::EventRef target = document->prepareUpdateEvent(event);
    if (!target || !view.willUpdateEvent(target, key))
        return false;
    // Last step before the event is altered. The refusals all lie above this line, so a rejected
    // change leaves neither an announced key nor a half-made edit.
    document->willUpdateEventKey(target, key);
    change(*target);
    document->updateEvent(target);
    *changed = target;
    return true;
}

} // namespace

// Stores the colour and then brings the selected item's background into line. White is written as
// a null string, so an event set to white and one with its colour removed end up the same. Nothing
// on screen changes if applyKeyChange refuses.
bool EventClientView::updateColorWithDictionary(const QVariantMap& record)
{
    const QString color = record.value(kColor).toString();
    const bool none = color == whiteString();
    EventRef changed;
    if (!applyKeyChange(*this, record, [&](Event& event) { event.setColor(none ? QString() : color); }, &changed))
        return false;
    if (const ItemRef item = selectedItem()) {
        const auto rgb = DyXMLColorExtensions::colorFromXMLAttributeString(color);
        // An empty background is used both for white and for a string that can't be parsed, so a
        // bad colour value never reaches fromRGBColor.
        item->setBackgroundColor(none || !rgb ? std::nullopt : std::optional(platform::Color::fromRGBColor(*rgb)));
        setNeedsDisplayInRect(item->frame());
    }
    postEventChanged(changed, kColor);
    return true;
}

bool EventClientView::updatePriorityWithDictionary(const QVariantMap& record)
{
    // Reads in two steps: kKey gives the entry's name, and that entry gives the number. With kKey
    // = "priority" and "priority" = 3 this yields 3; a missing entry yields 0. The number is
    // turned into its priority string only when it is set on the event.
    const int priority = record.value(record.value(kKey).toString()).toInt();
    EventRef changed;
    if (!applyKeyChange(*this, record, [&](Event& event) { event.setPriority(Event::priorityStringForType(priority)); },
                        &changed))
        return false;
    postEventChanged(changed, record.value(kKey).toString());
    if (const ItemRef item = selectedItem())
        setNeedsDisplayInRect(item->frame());
    return true;
}

// General form for any key the event accepts through takeValue. Unlike the colour and priority
// operations it reads the new value from the fixed entry "value", not from an entry named after
// the key. The whole view is redrawn, since the key may affect more than one item's frame.
bool EventClientView::updateEventWithDictionary(const QVariantMap& record)
{
    const QString key = record.value(kKey).toString();
    EventRef changed;
    if (!applyKeyChange(*this, record, [&](Event& event) { event.takeValue(record.value(QStringLiteral("value")), key); },
                        &changed))
        return false;
    postEventChanged(changed, key);
    setNeedsDisplay(true);
    return true;
}

// Leaves the change itself to the document instead of using applyKeyChange, and works on the
// selected item's event. The return value says whether the change was permitted and handed over,
// not what the document made of it.
bool EventClientView::updateStatusWithDictionary(const QVariantMap& record)
{
    const ItemRef item = selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!canUpdateEvent(event))
        return false;
    // Taken before the change, so the area redrawn at the end is the one the item occupied when
    // the operation began.
    const Rect frame = item->frame();
    DyEventEditingDocument* document = editingDocument();
    const bool allowed = document && willUpdateEvent(event, record.value(kKey).toString());
    if (allowed) {
        QVariantMap applied = record;
        // The document must act on the event that was just checked. If the record names another
        // one, a copy of the record with the selected event in its place is passed on.
        if (platform::fromVariant<EventRef>(record.value(kEvent)) != event)
            applied.insert(kEvent, platform::toVariant(event));
        document->updateStatusWithDictionary(applied);
    }
    setNeedsDisplayInRect(frame);
    return allowed;
}
