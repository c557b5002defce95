#pragma once

#include "daybrook/model/DyCalendarDocuments.h"
#include "daybrook/model/DyDocumentCalendars.h"

#include <QHash>
#include <QUrl>
#include <optional>
#include <vector>

// The registry of the application's calendars: one registered calendar per
// identifier, the documents that use it and the calendars each document
// shows, so that a calendar is read once, shared by every document that shows
// it and closed when the last one lets it go. Calendars are told apart by
// identifier, never by name. Main thread only.
class DyCalendarManager : public platform::Object {
public:
    using CalendarRecords = std::vector<std::shared_ptr<DyCalendarDocuments>>;
    using DocumentRecords = std::vector<std::shared_ptr<DyDocumentCalendars>>;

    QString className() const override;
    static DyCalendarManager& sharedCalendarManager();

    const CalendarRecords& calendars() const { return m_calendars; }
    const DocumentRecords& documents() const { return m_documents; }
    // The path cache: document path of a whole URL (scheme, host and path) to
    // its calendar, so that two servers' calendars of one path stay two.
    const QHash<QString, DyCalendarRef>& pathCache() const { return m_pathCache; }

    void registerCalendar(const DyCalendarRef& calendar, const DyCalendarDocumentRef& document);
    void detachCalendar(const DyCalendarRef& calendar, const DyCalendarDocumentRef& document);
    void releaseCalendarsForDocument(const DyCalendarDocumentRef& document);
    // Drops unused calendars (never the template calendar's) and closes their
    // documents in the editing context.
    void cleanupUnusedCalendars();

    // --- Lookups
    std::shared_ptr<DyDocumentCalendars> documentCalendarsForDocument(const DyCalendarDocumentRef& document) const;
    std::shared_ptr<DyCalendarDocuments> calendarDocumentsForCalendar(const DyCalendarRef& calendar) const;
    DyCalendarRef cachedCalendarForCalendar(const DyCalendarRef& calendar) const;
    DyCalendarRef calendarForIdentifier(const QString& uid) const;
    DyCalendarRef calendarWithName(const QString& name) const;
    QString pathForCalendarWithName(const QString& name) const;
    DyCalendarRef calendarForDocument(const DyCalendarDocumentRef& document);
    DyCalendarRef calendarForDocumentPath(const QString& path);
    std::optional<DyCalendarList> calendarsForDocumentPath(const QString& path) const;
    std::optional<DyCalendarList> calendarsExcludingDocumentPath(const QString& path) const;
    DyCalendarRef calendarWithURL(const QUrl& url, const DyCalendarDocumentRef& document) const;
    DyCalendarRef calendarForEvent(const platform::ObjectRef& item);
    std::optional<std::vector<DyCalendarDocumentRef>> documentsForEvent(const platform::ObjectRef& item);
    static QString documentNameForObject(const platform::Object* object);
    static QUrl documentURLForObject(const platform::Object* object);
    static QString documentPathForObject(const platform::Object* object);
    static QUrl documentURLForEvent(const platform::Object* item);
    static QString documentPathForEvent(const platform::Object* item);
    // A path or URL text as the URL of its calendar: file URLs of the package,
    // symbolic links resolved; other URLs as they are; nothing for no text.
    static QUrl URLWithPathString(const QString& text);
    void setName(const QString& name, const QString& documentPath);

    // --- Predicates
    bool isIDChildOfDocument(const QString& uid, const DyCalendarDocumentRef& document) const;
    bool isCalendarChildOfDocument(const DyCalendarRef& calendar, const DyCalendarDocumentRef& document) const;
    bool isURLChildOfDocument(const QUrl& url, const DyCalendarDocumentRef& document) const;
    bool isURLStringChildOfDocument(const QString& text, const DyCalendarDocumentRef& document) const;
    bool isURLChildOfDocumentPath(const QUrl& url, const QString& path);
    bool isIDChildOfDocumentPath(const QString& uid, const QString& path);
    bool isCalendarChildOfDocumentPath(const DyCalendarRef& calendar, const QString& path);
    bool isURLStringChildOfDocumentPath(const QString& text, const QString& path);

    // Forgets every record and the path cache (tests).
    void reset();

private:
    static QString cacheKey(const QUrl& url);
    // Whether the path names a calendar whose URL is the path's.
    bool pathNamesItsCalendar(const QString& path);

    CalendarRecords m_calendars;
    DocumentRecords m_documents;
    QHash<QString, DyCalendarRef> m_pathCache;
};
