#pragma once

#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyDownloadSupport.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class DyCalendarManager;
class DyXMLDocument;
namespace platform {
class Timer;
class URLLoading;
} // namespace platform

// Loads the calendars a document shows into memory: works out which of them
// are not loaded yet, reads the local ones on a worker thread, fetches the
// remote ones one after the other from the main thread (keeping a local copy
// in the download folder), hands each result to the document
// (DyCalendarURLLoading) and announces every step on the default
// notification centre. Loaded calendars are registered with the calendar
// registry (DyCalendarManager) it belongs to.
//
// It owns the load list and its lock, the worker thread, the queue that hands
// the worker's results to the main thread one per pass of the event loop,
// the remote load in progress and the watchdog of a download that never
// answers. Main thread, except the worker's body.
class DyCalendarLoader : public DyDownloadDelegate {
public:
    struct LoadRequest {
        DyCalendarDocumentRef document;
        std::optional<DyLoadList> loadURLs;
    };

    explicit DyCalendarLoader(DyCalendarManager& registry);
    // Stops and waits for the worker.
    ~DyCalendarLoader() override;
    DyCalendarLoader(const DyCalendarLoader&) = delete;
    DyCalendarLoader& operator=(const DyCalendarLoader&) = delete;

    // --- Start of a load
    void startLoadForDocument(const DyCalendarDocumentRef& document);
    void reloadCalendarsForDocument(const DyCalendarDocumentRef& document);
    void loadCalendarsForDocument(const DyCalendarDocumentRef& document, bool forceAll);
    // The calendars to load; cachedCalendars receives the loaded ones to attach.
    DyCalendarList unloadedCalendarsForDocument(const DyCalendarDocumentRef& document, DyCalendarList& cachedCalendars);
    void addCalendarsToLoad(const DyCalendarList& calendars, const DyCalendarDocumentRef& document);
    void addCachedCalendars(const DyCalendarList& calendars, const DyCalendarDocumentRef& document);
    // The file location of the local copy of a remote calendar read from the
    // location, or nothing.
    DyDocumentLocation localURLForCalendar(const DyDocumentLocation& location, const DyCalendarRef& calendar) const;
    // The folder of local copies: "DownloadPath", else the process's private folder.
    static QString downloadFolder();

    // --- The worker and the main-thread chain
    // Starts the worker, or tries again 0.2 s later while one is running.
    void loadCalendarsWithUserInfo(const LoadRequest& request);
    void loadNextURLForDocument(const DyCalendarDocumentRef& document);
    // The first "unloaded" entry (groups and entries in order).
    std::optional<DyLoadEntry> nextURLToLoad() const;
    // Entries are found by the location they are read from; a download's
    // destination is where its bytes were written, if anywhere.
    void setFinishedWithURL(const DyDocumentLocation& location, const DyDocumentLocation& destination);
    void cancelLoading(const DyDocumentLocation& location);

    // --- Download delegate, and the platform URL loading's client callbacks:
    // the URLs a server answers for become locations here.
    void URLResourceDataDidBecomeAvailable(const QUrl& url, const QByteArray& bytes);
    void URLResourceDidFinishLoading(const QUrl& url);
    void URLResourceDidFinishLoading(const QUrl& url, const QUrl& destination) override;
    void URLResourceDidCancelLoading(const QUrl& url);
    void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason) override;
    void URLWillRedirectToURL(const QUrl& url, const QUrl& newURL) override;
    // Never gives a window.
    platform::Window* downloadWindowForAuthenticationURL(const QUrl& url) override;

    // --- Completion, lookups and changes of the load list
    // A null location: every finished entry.
    void checkFinishedURL(const DyDocumentLocation& location);
    DyLoadList checkFailedURLS() const;
    void finishLoadForDocument(const DyCalendarDocumentRef& document);
    void resetSuspendedURLs();
    void updateLoadDictForURL(const DyDocumentLocation& location, const QString& status);
    // key: "url", "originalURL", "status", "calendar" or "localURL".
    void updateLoadDictForURLWithValue(const DyDocumentLocation& location, const QVariant& value, const QString& key);
    std::optional<DyLoadGroup> loadDictForURL(const DyDocumentLocation& location) const;
    std::optional<DyLoadEntry> urlDictForURL(const DyDocumentLocation& location) const;
    // The location the calendar of the entry is known by; null for none.
    DyDocumentLocation originalURLForURL(const DyDocumentLocation& location) const;
    static bool isUrlDictFinished(const DyLoadGroup& group);
    bool unreportedFailureForURL(const DyDocumentLocation& location) const;
    std::optional<DyLoadList> loadingURLs() const;
    // The groups with an entry "canceled" or "failed"; nothing when there is none.
    std::optional<DyLoadList> missingURLs() const;
    void removeLoadedDocument(const DyCalendarDocumentRef& document);
    void clearCache();
    int currentLoadCount() const;
    bool isThreadLoadingDone() const { return m_threadLoadingDone; }

    // Time-outs of remote loads without a download component (connect, total).
    void setRemoteLoadTimeouts(int connectSeconds, int totalSeconds);
    // Stops and waits for the worker, forgets the load list and every load in
    // progress (at quit, and in tests).
    void resetLoading();

private:
    void threadLoadDocument(const LoadRequest& request);
    void threadDone(const LoadRequest& request);
    // Queued on the main thread; dropped once the loader is gone or was reset.
    void performOnMainThread(std::function<void()> work);
    // The worker's results, in order, one per pass of the main thread's event
    // loop, so that a folder of calendars never stalls the interface.
    void handOver(std::function<void()> work);
    void runNextHandOver();
    // A local entry read on either thread ends here, on the main thread: with
    // its bytes, or cancelled when there are none.
    // A document parsed ahead from the bytes, if any, is registered instead
    // of parsing them again.
    void endLocalEntry(const DyDocumentLocation& location, const QByteArray& bytes,
                       std::shared_ptr<DyXMLDocument> parsed = nullptr, QStringList logged = {});
    // The failure of a remote entry, without going on to the next entry.
    void failLoading(const DyDocumentLocation& location, const QString& reason);
    // Starts loading a remote entry; true when it ended at once and the chain
    // goes on with the next entry.
    bool startRemoteLoad(const DyLoadEntry& entry, const DyCalendarDocumentRef& document);
    // After a callback ended the remote entry in progress: the next entry.
    void continueAfterRemoteLoad(const QUrl& url, const DyCalendarDocumentRef& document);
    void startWatchdog(const QUrl& url);
    void stopWatchdog();
    // Takes the first "unloaded" entry, marking it (remote ones "suspended"
    // when suspendRemote). Under the load lock.
    std::optional<DyLoadEntry> takeNextEntryLocked(bool suspendRemote, DyLoadGroup* group);
    // Changes the entries of the first group holding the URL; that group after
    // the change. Takes the load lock.
    std::optional<DyLoadGroup> changeEntries(const DyDocumentLocation& location,
                                             const std::function<void(DyLoadEntry&)>& change,
                                             DyLoadEntry* before = nullptr);
    DyCalendarRef registeredCalendarFor(const DyCalendarRef& calendar) const;
    static void post(const QString& name, const QVariant& object, const QVariantMap& userInfo = QVariantMap());

    DyCalendarManager& m_registry;

    mutable std::mutex m_loadLock;
    std::optional<DyLoadList> m_loadURLs;
    int m_currentLoadCount = 0;
    quint64 m_nextGroupIdentifier = 1;
    std::optional<QByteArray> m_dataFromLoad;
    std::shared_ptr<DyXMLDocument> m_parsedFromLoad; // the worker's parse of m_dataFromLoad
    QStringList m_parseLogged;                       // and what it logged
    QUrl m_loadingURL;
    DyCalendarDocumentRef m_loadingDocument;
    std::atomic<bool> m_isLoadingCalendarsInThread{false};
    std::atomic<bool> m_threadLoadingDone{true};
    std::atomic<quint64> m_generation{0};
    std::thread m_worker;
    std::mutex m_handOverLock;
    std::deque<std::function<void()>> m_handOvers;
    bool m_handOverScheduled = false;
    std::shared_ptr<platform::URLLoading> m_urlLoading;
    std::shared_ptr<platform::Timer> m_watchdog;
    std::vector<std::shared_ptr<platform::Timer>> m_retryTimers;
    int m_connectTimeoutSeconds = 15;
    int m_totalTimeoutSeconds = 60;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
