#pragma once

#include "daybrook/model/DyCalendarDocument.h"

#include <QUrl>
#include <optional>

// One document and the calendars it shows, at most one per identifier.
class DyDocumentCalendars : public platform::Object {
public:
    static constexpr unsigned NotFound = 2147483647u;

    QString className() const override;
    static std::shared_ptr<DyDocumentCalendars> documentWithCalendar(const DyCalendarDocumentRef& document,
                                                                     const DyCalendarRef& calendar);

    const DyCalendarDocumentRef& document() const { return m_document; }
    void setDocument(const DyCalendarDocumentRef& document) { m_document = document; }
    // Nothing before the first calendar.
    const std::optional<DyCalendarList>& calendars() const { return m_calendars; }

    // By identifier; calendars without one (no node) are never found.
    unsigned indexOfCalendar(const DyCalendarRef& calendar) const;
    // A calendar of a listed identifier takes that one's place.
    void addCalendar(const DyCalendarRef& calendar);
    void removeCalendar(const DyCalendarRef& calendar);
    DyCalendarRef calendarForID(const QString& uid) const;
    // The first calendar whose used location equals the location, or whose
    // "href" has the location's host and path.
    DyCalendarRef calendarForURL(const DyDocumentLocation& location) const;

private:
    DyCalendarDocumentRef m_document;
    std::optional<DyCalendarList> m_calendars;
};
