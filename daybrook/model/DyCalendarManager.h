#pragma once

#include "daybrook/model/DyCalendarDocuments.h"
#include "daybrook/model/DyCalendarLoader.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyDocumentCalendars.h"

#include <QByteArray>
#include <QHash>
#include <memory>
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
    DyDocumentLocation pathForCalendarWithName(const QString& name) const;
    DyCalendarRef calendarForDocument(const DyCalendarDocumentRef& document);
    // The calendar of a document's name (its first calendar) or of a
    // calendar's location.
    DyCalendarRef calendarForDocumentPath(const DyDocumentLocation& path);
    // The calendar at the location: one look-up in the path cache, else in
    // the documents' calendars.
    DyCalendarRef calendarAt(const DyDocumentLocation& calendar);
    // The calendars the document of that name shows; nothing for no such
    // document.
    std::optional<DyCalendarList> calendarsForDocumentPath(const DyDocumentLocation& path) const;
    // The same without the calendar at the name itself, unless it is the only one.
    std::optional<DyCalendarList> calendarsExcludingDocumentPath(const DyDocumentLocation& path) const;
    DyCalendarRef calendarWithURL(const DyDocumentLocation& location, const DyCalendarDocumentRef& document) const;
    // The calendar of the document holding the item's record: the record,
    // its document, the document's location, one look-up (calendarAt).
    DyCalendarRef calendarForEvent(const platform::ObjectRef& item);
    std::optional<std::vector<DyCalendarDocumentRef>> documentsForEvent(const platform::ObjectRef& item);
    // The calendar of the document path now lives at the location (its
    // local copy moves when it has one).
    void setName(const DyDocumentLocation& name, const DyDocumentLocation& documentPath);

    // --- Predicates
    bool isIDChildOfDocument(const QString& uid, const DyCalendarDocumentRef& document) const;
    bool isCalendarChildOfDocument(const DyCalendarRef& calendar, const DyCalendarDocumentRef& document) const;
    bool isURLChildOfDocument(const DyDocumentLocation& location, const DyCalendarDocumentRef& document) const;
    bool isURLChildOfDocumentPath(const DyDocumentLocation& location, const DyDocumentLocation& path);
    bool isIDChildOfDocumentPath(const QString& uid, const DyDocumentLocation& path);
    bool isCalendarChildOfDocumentPath(const DyCalendarRef& calendar, const DyDocumentLocation& path);

    // Forgets every record and the path cache (tests).
    void reset();

    // Loading is the registry's loader's work: callers hold it.
    using LoadRequest = DyCalendarLoader::LoadRequest;
    DyCalendarLoader& loader() { return *m_loader; }

    DyCalendarManager();
    ~DyCalendarManager() override;

private:
    // Whether the path names a calendar whose URL is the path's.
    bool pathNamesItsCalendar(const DyDocumentLocation& path);

    CalendarRecords m_calendars;
    DocumentRecords m_documents;
    QHash<QString, DyCalendarRef> m_pathCache;

    std::unique_ptr<DyCalendarLoader> m_loader;
};
