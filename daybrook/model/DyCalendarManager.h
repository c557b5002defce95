#pragma once

#include "daybrook/model/DyCalendarDocuments.h"
#include "daybrook/model/DyCalendarLoader.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyDocumentCalendars.h"

#include <QByteArray>
#include <QHash>
#include <QUrl>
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
    QString pathForCalendarWithName(const QString& name) const;
    DyCalendarRef calendarForDocument(const DyCalendarDocumentRef& document);
    // The calendar of a path or URL text (a document's own name, or a
    // calendar's path as the user or a file wrote it).
    DyCalendarRef calendarForDocumentPath(const QString& path);
    // The calendar at the location: one look-up in the path cache, else in
    // the documents' calendars.
    DyCalendarRef calendarAt(const DyDocumentLocation& calendar);
    std::optional<DyCalendarList> calendarsForDocumentPath(const QString& path) const;
    std::optional<DyCalendarList> calendarsExcludingDocumentPath(const QString& path) const;
    DyCalendarRef calendarWithURL(const QUrl& url, const DyCalendarDocumentRef& document) const;
    // The calendar of the document holding the item's record: the record,
    // its document, the document's location, one look-up (calendarAt).
    DyCalendarRef calendarForEvent(const platform::ObjectRef& item);
    std::optional<std::vector<DyCalendarDocumentRef>> documentsForEvent(const platform::ObjectRef& item);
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

    // --- Loading: the registry's loader does the work (DyCalendarLoader);
    // these forward to it.
    using LoadRequest = DyCalendarLoader::LoadRequest;
    DyCalendarLoader& loader() { return *m_loader; }

    DyCalendarManager();
    ~DyCalendarManager() override;

    void startLoadForDocument(const DyCalendarDocumentRef& document) { m_loader->startLoadForDocument(document); }
    void reloadCalendarsForDocument(const DyCalendarDocumentRef& document) { m_loader->reloadCalendarsForDocument(document); }
    void loadCalendarsForDocument(const DyCalendarDocumentRef& document, bool forceAll)
    {
        m_loader->loadCalendarsForDocument(document, forceAll);
    }
    DyCalendarList unloadedCalendarsForDocument(const DyCalendarDocumentRef& document, DyCalendarList& cachedCalendars)
    {
        return m_loader->unloadedCalendarsForDocument(document, cachedCalendars);
    }
    void addCalendarsToLoad(const DyCalendarList& calendars, const DyCalendarDocumentRef& document)
    {
        m_loader->addCalendarsToLoad(calendars, document);
    }
    void addCachedCalendars(const DyCalendarList& calendars, const DyCalendarDocumentRef& document)
    {
        m_loader->addCachedCalendars(calendars, document);
    }
    QUrl localURLForCalendar(const QUrl& url, const DyCalendarRef& calendar) const
    {
        return m_loader->localURLForCalendar(url, calendar);
    }
    static QString downloadFolder() { return DyCalendarLoader::downloadFolder(); }
    void loadCalendarsWithUserInfo(const LoadRequest& request) { m_loader->loadCalendarsWithUserInfo(request); }
    void loadNextURLForDocument(const DyCalendarDocumentRef& document) { m_loader->loadNextURLForDocument(document); }
    std::optional<DyLoadEntry> nextURLToLoad(QString* localPath) const { return m_loader->nextURLToLoad(localPath); }
    void setFinishedWithURL(const QUrl& url, const QUrl& destination) { m_loader->setFinishedWithURL(url, destination); }
    void cancelLoading(const QUrl& url) { m_loader->cancelLoading(url); }
    void URLResourceDataDidBecomeAvailable(const QUrl& url, const QByteArray& bytes)
    {
        m_loader->URLResourceDataDidBecomeAvailable(url, bytes);
    }
    void URLResourceDidFinishLoading(const QUrl& url) { m_loader->URLResourceDidFinishLoading(url); }
    void URLResourceDidFinishLoading(const QUrl& url, const QUrl& destination)
    {
        m_loader->URLResourceDidFinishLoading(url, destination);
    }
    void URLResourceDidCancelLoading(const QUrl& url) { m_loader->URLResourceDidCancelLoading(url); }
    void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason)
    {
        m_loader->URLResourceDidFailLoadingWithReason(url, reason);
    }
    void URLWillRedirectToURL(const QUrl& url, const QUrl& newURL) { m_loader->URLWillRedirectToURL(url, newURL); }
    platform::Window* downloadWindowForAuthenticationURL(const QUrl& url)
    {
        return m_loader->downloadWindowForAuthenticationURL(url);
    }
    void checkFinishedURL(const QUrl& url) { m_loader->checkFinishedURL(url); }
    DyLoadList checkFailedURLS() const { return m_loader->checkFailedURLS(); }
    void finishLoadForDocument(const DyCalendarDocumentRef& document) { m_loader->finishLoadForDocument(document); }
    void resetSuspendedURLs() { m_loader->resetSuspendedURLs(); }
    void updateLoadDictForURL(const QUrl& url, const QString& status) { m_loader->updateLoadDictForURL(url, status); }
    void updateLoadDictForURLWithValue(const QUrl& url, const QVariant& value, const QString& key)
    {
        m_loader->updateLoadDictForURLWithValue(url, value, key);
    }
    std::optional<DyLoadGroup> loadDictForURL(const QUrl& url) const { return m_loader->loadDictForURL(url); }
    std::optional<DyLoadEntry> urlDictForURL(const QUrl& url) const { return m_loader->urlDictForURL(url); }
    QUrl originalURLForURL(const QUrl& url) const { return m_loader->originalURLForURL(url); }
    static bool isUrlDictFinished(const DyLoadGroup& group) { return DyCalendarLoader::isUrlDictFinished(group); }
    bool unreportedFailureForURL(const QUrl& url) const { return m_loader->unreportedFailureForURL(url); }
    std::optional<DyLoadList> loadingURLs() const { return m_loader->loadingURLs(); }
    std::optional<DyLoadList> currentLoadURLs() const { return loadingURLs(); }
    std::optional<DyLoadList> missingURLs() const { return m_loader->missingURLs(); }
    void removeLoadedDocument(const DyCalendarDocumentRef& document) { m_loader->removeLoadedDocument(document); }
    void clearCache() { m_loader->clearCache(); }
    int currentLoadCount() const { return m_loader->currentLoadCount(); }
    bool isThreadLoadingDone() const { return m_loader->isThreadLoadingDone(); }
    void setRemoteLoadTimeouts(int connectSeconds, int totalSeconds)
    {
        m_loader->setRemoteLoadTimeouts(connectSeconds, totalSeconds);
    }
    void resetLoading() { m_loader->resetLoading(); }

private:
    // Whether the path names a calendar whose URL is the path's.
    bool pathNamesItsCalendar(const QString& path);

    CalendarRecords m_calendars;
    DocumentRecords m_documents;
    QHash<QString, DyCalendarRef> m_pathCache;
    // The same answers by the path's text as given: items ask with the text
    // of their document's location, and reading a path resolves links on disk.
    QHash<QString, DyCalendarRef> m_pathTextCache;

    std::unique_ptr<DyCalendarLoader> m_loader;
};
