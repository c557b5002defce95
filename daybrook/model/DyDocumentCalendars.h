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
    // The first calendar whose used URL equals the URL, or whose "href" has
    // the URL's host and path.
    DyCalendarRef calendarForURL(const QUrl& url) const;
    // A URL text, or a path (a document path is reduced to its package).
    DyCalendarRef calendarForURLString(const QString& text) const;

private:
    DyCalendarDocumentRef m_document;
    std::optional<DyCalendarList> m_calendars;
};
