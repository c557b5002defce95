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
#include "platform/ui/Beep.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/Window.h"

#include <QColor>

using platform::MenuItem;
using namespace DyChangeRecord;

namespace {

const QString kColor = QStringLiteral("color");
const QString kLocked = QStringLiteral("locked");
// Tags above this belong to the items that only carry a submenu.
constexpr int kHighestValueTag = 900;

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

QVariantMap EventAttributeActions::changeRecord(EventClientView& view, EventItem& item, const QString& key, const QString& action)
{
    platform::CalendarDate start, end;
    view.eventItemStartsEnds(item, nullptr, &start, &end);
    auto* document = dynamic_cast<platform::Object*>(view.document());
    return {{kEvent, platform::toVariant(item.event())},
            {kKey, key},
            {kTarget, platform::toVariant(view.sharedAs<platform::Object>())},
            {kAction, action},
            {kDocument, document ? platform::toVariant(document->weak_from_this().lock()) : QVariant()},
            {kStart, platform::toVariant(start)},
            {kEnd, platform::toVariant(end)}};
}

void EventAttributeActions::applyChangeRecord(EventClientView& view, const EventRef& event, const QVariantMap& record)
{
    const EventRef series = view.seriesForEvent(event);
    if (series && series->recurrence() && view.dayModel()) {
        QVariantMap forSeries = record;
        forSeries.insert(kEvent, platform::toVariant(series));
        view.updateRepeatedEvent(series, view.dayModel()->date(), forSeries);
        return;
    }
    view.performChangeWithDictionary(record.value(kAction).toString(), record);
}

// ================= Actions

void EventAttributeActions::cloneItem(EventClientView& view, Sender sender)
{
    const ItemRef selected = view.selectedItem();
    if (!view.canUpdateEvent(selected ? selected->event() : nullptr))
        return;
    EventItemCommands::recordInHistory(view, QStringLiteral("Duplicate Event"), QStringLiteral("cloneItem:"), sender);
    const ItemRef item = view.selectedItem();
    if (!item || !item->event() || !item->isSplitable())
        return;
    // A duplicate is an item of its own: a new uid, and no occurrence it replaces.
    const EventRef copy = item->event()->copyAsNewItem();
    copy->setRecurid(platform::CalendarDate());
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

void EventAttributeActions::setColorForItem(EventClientView& view, const std::optional<platform::Color>& color, EventItem& item)
{
    const EventRef event = item.event();
    if (!event)
        return;
    // No colour is white, which is stored as no colour.
    const QString wanted = DyXMLColorExtensions::xmlAttributeString(color.value_or(platform::Color::whiteColor()).toRGBColor());
    if (!event->color().isEmpty() && DyXMLColorExtensions::colorFromXMLAttributeString(event->color())
        && DyXMLColorExtensions::xmlAttributeString(*DyXMLColorExtensions::colorFromXMLAttributeString(event->color())) == wanted)
        return;
    QVariantMap record = changeRecord(view, item, kColor, QStringLiteral("updateColorWithDictionary:"));
    record.insert(kColor, wanted);
    applyChangeRecord(view, event, record);
}

void EventAttributeActions::setPriorityFromMenuItem(EventClientView& view, Sender sender)
{
    setValueFromMenuItem(view, sender, {QStringLiteral("Changed Priority"), QStringLiteral("setPriorityFromMenuItem:"),
                                  QStringLiteral("priority"), QStringLiteral("updatePriorityWithDictionary:")},
                         [](const Event& event, int value) { return event.priorityType() != value; });
}

void EventAttributeActions::setStatusFromMenuItem(EventClientView& view, Sender sender)
{
    // Only kinds with a status take one.
    setValueFromMenuItem(view, sender, {QStringLiteral("Changed Status"), QStringLiteral("setStatusFromMenuItem:"),
                                  QStringLiteral("status"), QStringLiteral("updateStatusWithDictionary:")},
                         [](const Event& event, int value) { return event.statusTable() && event.statusType() != value; });
}

void EventAttributeActions::setValueFromMenuItem(EventClientView& view, Sender sender, const ValueAction& action,
                                                 const std::function<bool(const Event&, int)>& changes)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    if (!menuItem || menuItem->tag() > kHighestValueTag)
        return;
    EventItemCommands::recordInHistory(view, action.historyName, action.action, sender);
    const ItemRef item = view.selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!event || !changes(*event, menuItem->tag()))
        return;
    QVariantMap record = changeRecord(view, *item, action.key, action.apply);
    record.insert(action.key, menuItem->tag());
    record.insert(QStringLiteral("sender"), platform::toVariant(sender->weak_from_this().lock()));
    applyChangeRecord(view, event, record);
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
    const EventClientView::EventRef target = document->prepareUpdateEvent(event);
    if (!target || !view.willUpdateEvent(target, key))
        return false;
    document->willUpdateEventKey(target, key);
    change(*target);
    document->updateEvent(target);
    *changed = target;
    return true;
}

} // namespace

bool EventAttributeActions::updateColorWithDictionary(EventClientView& view, const QVariantMap& record)
{
    const QString color = record.value(kColor).toString();
    const bool none = color == whiteString();
    EventRef changed;
    if (!applyKeyChange(view, record, [&](Event& event) { event.setColor(none ? QString() : color); }, &changed))
        return false;
    if (const ItemRef item = view.selectedItem()) {
        const auto rgb = DyXMLColorExtensions::colorFromXMLAttributeString(color);
        item->setBackgroundColor(none || !rgb ? std::nullopt : std::optional(platform::Color::fromRGBColor(*rgb)));
        view.setNeedsDisplayInRect(item->frame());
    }
    postEventChanged(view, changed, kColor);
    return true;
}

bool EventAttributeActions::updatePriorityWithDictionary(EventClientView& view, const QVariantMap& record)
{
    const int priority = record.value(record.value(kKey).toString()).toInt();
    EventRef changed;
    if (!applyKeyChange(view, record, [&](Event& event) { event.setPriority(Event::priorityStringForType(priority)); },
                        &changed))
        return false;
    postEventChanged(view, changed, record.value(kKey).toString());
    if (const ItemRef item = view.selectedItem())
        view.setNeedsDisplayInRect(item->frame());
    return true;
}

bool EventAttributeActions::updateEventWithDictionary(EventClientView& view, const QVariantMap& record)
{
    const QString key = record.value(kKey).toString();
    EventRef changed;
    if (!applyKeyChange(view, record, [&](Event& event) { event.takeValue(record.value(QStringLiteral("value")), key); },
                        &changed))
        return false;
    postEventChanged(view, changed, key);
    view.setNeedsDisplay(true);
    return true;
}

bool EventAttributeActions::updateStatusWithDictionary(EventClientView& view, const QVariantMap& record)
{
    const ItemRef item = view.selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!view.canUpdateEvent(event))
        return false;
    const platform::Rect frame = item->frame();
    DyEventEditingDocument* document = view.editingDocument();
    const bool allowed = document && view.willUpdateEvent(event, record.value(kKey).toString());
    if (allowed) {
        QVariantMap applied = record;
        if (platform::fromVariant<EventRef>(record.value(kEvent)) != event)
            applied.insert(kEvent, platform::toVariant(event));
        document->updateStatusWithDictionary(applied);
    }
    view.setNeedsDisplayInRect(frame);
    return allowed;
}

namespace {

using Apply = bool (*)(EventClientView&, const QVariantMap&);

const std::pair<QLatin1String, Apply> kOperations[] = {
    {QLatin1String("updateColorWithDictionary:"), &EventAttributeActions::updateColorWithDictionary},
    {QLatin1String("updatePriorityWithDictionary:"), &EventAttributeActions::updatePriorityWithDictionary},
    {QLatin1String("updateStatusWithDictionary:"), &EventAttributeActions::updateStatusWithDictionary},
    {QLatin1String("updateEventWithDictionary:"), &EventAttributeActions::updateEventWithDictionary},
};

} // namespace

bool EventAttributeActions::hasChangeOperation(const QString& action)
{
    for (const auto& [name, apply] : kOperations)
        if (action == name)
            return true;
    return false;
}

bool EventAttributeActions::applyChange(EventClientView& view, const QString& action, const QVariantMap& record)
{
    for (const auto& [name, apply] : kOperations)
        if (action == name)
            return apply(view, record);
    return false;
}

void EventAttributeActions::showNoteEditor(EventClientView& view, Sender)
{
    BannerController& banner = *BannerController::sharedBannerController();
    const ItemRef item = view.selectedItem();
    if (!item) {
        banner.setEvent(nullptr);
        banner.fadeOutWindow();
        return;
    }
    banner.setEditNote(&view);
    banner.setEvent(item->event());
    banner.toggleWindowWithFrame(item->frame().insetBy(1, 0), platform::Size(), &view);
}
