/*
 * Finds calendars by the key of their used location and items by uid, in linear scans that keep no
 * state between calls. The search across entities repeats the single-entity one, which reads its
 * elements from the default editing context.
 */
#include "daybrook/model/CalendarSearch.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/CalendarEntities.h"
#include "daybrookLogic/Event.h"

namespace CalendarSearch {

DyCalendarRef searchCalendar(const DyCalendarRef& calendar, const DyCalendarList& calendars)
{
    const QString url = calendar ? calendar->usedLocation().key() : QString();
    // Two empty keys compare equal, so without this a calendar lacking a location would match the
    // first listed one that also lacks it.
    if (url.isEmpty())
        return nullptr;
    for (const DyCalendarRef& candidate : calendars)
        if (candidate && candidate->usedLocation().key() == url)
            return candidate;
    return nullptr;
}

std::shared_ptr<Event> eventWithIdentifier(const QString& identifier, const DyCalendarRef& calendar,
                                           const QString& entity)
{
    // An item without a uid is never what a search for "no identifier" means.
    const QString url = calendar ? calendar->usedLocation().key() : QString();
    if (identifier.isEmpty() || url.isEmpty())
        return nullptr;
    const auto elements = DyXMLEditingContext::defaultEditingContext().elementsForDocumentPath(DyDocumentLocation::withSearchPath(url), entity);
    if (!elements)
        return nullptr;
    for (const DyXMLNodeRef& element : *elements) {
        // Asking the record for the uid binds its item on first use.
        const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
        // A matching uid whose user object is no Event does not end the search: a later element
        // with the same uid can still answer.
        if (record && record->valueForKey(QStringLiteral("uid")).toString() == identifier)
            if (auto event = std::dynamic_pointer_cast<Event>(record->userObjectRef()))
                return event;
    }
    return nullptr;
}

std::shared_ptr<Event> searchEventWithIdentifier(const QString& identifier, const DyCalendarRef& calendar)
{
    // When two entities hold the same uid, their order here decides, as the first hit ends the
    // search.
    for (const QString& entity : CalendarEntities::all())
        if (auto event = eventWithIdentifier(identifier, calendar, entity))
            return event;
    return nullptr;
}

} // namespace CalendarSearch
