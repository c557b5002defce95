/*
 * Keeps one document's list of calendars, matching by identifier to add, replace or remove and by
 * address to resolve a location. The list is unset until the first calendar is added, and stays
 * set, though empty, after the last is removed.
 */
#include "daybrook/model/DyDocumentCalendars.h"

#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/URLText.h"

QString DyDocumentCalendars::className() const { return QStringLiteral("DyDocumentCalendars"); }

std::shared_ptr<DyDocumentCalendars> DyDocumentCalendars::documentWithCalendar(const DyCalendarDocumentRef& document,
                                                                               const DyCalendarRef& calendar)
{
    auto record = std::make_shared<DyDocumentCalendars>();
    record->setDocument(document);
    record->addCalendar(calendar);
    return record;
}

unsigned DyDocumentCalendars::indexOfCalendar(const DyCalendarRef& calendar) const
{
    if (!calendar || !m_calendars)
        return NotFound;
    const QString uid = calendar->uniqueID();
    // Two calendars without an identifier would otherwise compare equal and one would replace the
    // other.
    if (uid.isEmpty())
        return NotFound;
    for (size_t i = 0; i < m_calendars->size(); ++i)
        if ((*m_calendars)[i]->uniqueID() == uid)
            return unsigned(i);
    return NotFound;
}

void DyDocumentCalendars::addCalendar(const DyCalendarRef& calendar)
{
    if (!calendar)
        return;
    if (!m_calendars)
        m_calendars.emplace();
    const unsigned index = indexOfCalendar(calendar);
    // NotFound also covers a calendar without an identifier, which is therefore appended. A
    // replacement keeps its predecessor's position, so the order of the list is stable.
    if (index == NotFound)
        m_calendars->push_back(calendar);
    else
        (*m_calendars)[index] = calendar;
}

void DyDocumentCalendars::removeCalendar(const DyCalendarRef& calendar)
{
    // An unset list gives NotFound too, so the erase below always has a list to work on.
    const unsigned index = indexOfCalendar(calendar);
    if (index != NotFound)
        m_calendars->erase(m_calendars->begin() + index);
}

DyCalendarRef DyDocumentCalendars::calendarForID(const QString& uid) const
{
    if (!m_calendars || uid.isEmpty())
        return nullptr;
    for (const auto& calendar : *m_calendars)
        if (calendar->uniqueID() == uid)
            return calendar;
    return nullptr;
}

DyCalendarRef DyDocumentCalendars::calendarForURL(const DyDocumentLocation& location) const
{
    if (!m_calendars || location.isNull())
        return nullptr;
    const QUrl& url = location.url();
    for (const auto& calendar : *m_calendars) {
        // Both tests run on one calendar before the next is tried, so an earlier address match
        // wins over a later exact location.
        if (calendar->usedLocation() == location)
            return calendar;
        // Its address, whatever scheme it was written with ("webcal" is
        // "http"); a calendar on another host is another calendar.
        const QUrl original = calendar->originalLocation().url();
        // Port and query are not compared either. File URLs without a host are matched by path
        // alone.
        if (original.isValid() && original.host() == url.host() && original.path() == url.path())
            return calendar;
    }
    return nullptr;
}
