#include "daybrook/app/CalendarDocument.h"

#include "daybrook/app/Event+ScriptingSupport.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Log.h"

namespace {

// "events" gives "Events", as the handlers' names have it.
QString handlerKey(const QString& key) { return key.left(1).toUpper() + key.mid(1); }

QString summaryText(const Event& event) { return event.summary() ? event.summary()->string() : QString(); }

// The item a script changes: after the same permission test as any edit,
// the model's own object when it shows the item (a shared calendar's fresh
// copy), else the item itself, as a script reaches every item of the
// calendar and not only those of the shown days.
CalendarDocument::EventRef scriptTarget(CalendarDocument& document, const CalendarDocument::EventRef& event)
{
    if (!event || !document.canUpdateEvent(event))
        return nullptr;
    const auto shown = document.calendarModel() ? document.calendarModel()->eventSimilar(event) : nullptr;
    return shown ? shown : event;
}

} // namespace

CalendarDocument::EventList CalendarDocument::scriptElements(const QString& key)
{
    std::optional<DyXMLNodeList> elements;
    if (key == u"events")
        elements = events();
    else if (key == u"todos")
        elements = todos();
    else if (key == u"notes")
        elements = notes();
    EventList items;
    if (!elements)
        return items;
    for (const auto& element : *elements) {
        const auto* record = dynamic_cast<const DyXMLGenericRecord*>(element.get());
        if (const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr)
            items.push_back(event);
    }
    return items;
}

std::optional<qsizetype> CalendarDocument::indexOfScriptElement(const QString& key, qint64 index)
{
    const auto count = qsizetype(scriptElements(key).size());
    // Taken as unsigned, so a negative index is out of bounds too.
    if (quint64(index) < quint64(count))
        return qsizetype(index);
    platform::log(QStringLiteral("%1: index %2 is out of bounds of (%3) documents").arg(key).arg(index).arg(count));
    return std::nullopt;
}

void CalendarDocument::insertInScriptElements(const QString& key, const EventRef& event, qint64 index)
{
    EventScriptingSupport::debugLog(
        QStringLiteral("insertIn%1:%2 atIndex:%3").arg(handlerKey(key), summaryText(*event)).arg(index));
    insertEventSender(event, nullptr);
    setSelectedEvent(event);
}

void CalendarDocument::addInScriptElements(const QString& key, const EventRef& event)
{
    EventScriptingSupport::debugLog(QStringLiteral("addIn%1:%2").arg(handlerKey(key), summaryText(*event)));
    insertEventSender(event, nullptr);
}

bool CalendarDocument::setScriptProperty(const EventRef& event, const QString& key, const QString& value, QString* error)
{
    // Tried on a copy first: a refused key or text leaves the item as it was.
    const auto trial = std::make_shared<Event>();
    if (!event || !EventScriptingSupport::takeScriptValue(*trial, key, value, error))
        return false;
    const EventRef target = scriptTarget(*this, event);
    if (!target) {
        *error = QStringLiteral("the item may not be changed");
        return false;
    }
    // New times move the item between days in every model that shows it.
    if (key == u"startTime" || key == u"endTime") {
        const platform::CalendarDate start = key == u"startTime" ? trial->startTime() : target->startTime();
        const platform::CalendarDate end = key == u"endTime" ? trial->endTime() : target->endTime();
        if (start.toMSecsSinceEpoch() == target->startTime().toMSecsSinceEpoch() && end.isValid() == target->endTime().isValid()
            && end.toMSecsSinceEpoch() == target->endTime().toMSecsSinceEpoch())
            return true;
        if (!updateEvent(target, start, end, nullptr)) {
            *error = QStringLiteral("the calendar refuses these times");
            return false;
        }
        return true;
    }
    willUpdateEventKey(target, key);
    EventScriptingSupport::takeScriptValue(*target, key, value, error);
    updateEvent(target);
    postItemNotification(kEventChanged, itemDictionary(target, nullptr, key));
    return true;
}

bool CalendarDocument::addAttachmentToEvent(const EventRef& event, const QString& href, const QString& summary)
{
    const EventRef target = scriptTarget(*this, event);
    if (!target)
        return false;
    auto attachment = std::make_shared<Attachment>();
    attachment->setHref(href);
    attachment->setSummary(EventScriptingSupport::coerceAttributedStringValue(summary));
    addAttachments({attachment}, target, nullptr);
    return true;
}

bool CalendarDocument::addAttachmentCommand(const QString& href, const QString& summary)
{
    EventScriptingSupport::debugLog(QStringLiteral("addAttachmentCommand: %1 %2").arg(href, summary));
    return addAttachmentToEvent(selectedEvent(), StringDyXMLURLStringExtensions::percentEscapeString(href), summary);
}
