/*
 * Loads the calendars a document shows in two stages that share one lock-guarded list of groups
 * and entries. A worker thread first reads the local files and sets remote entries aside; what it
 * has read goes through a queue to the main thread, which finishes the entries one at a time. When
 * the worker's end arrives there, the main thread takes up the remote entries in turn, with the
 * callback of one starting the next. The status text of an entry drives this, and registry,
 * document and observers are told on the main thread. resetLoading breaks off either stage.
 */
#include "daybrook/model/DyCalendarLoader.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLParallelParse.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/model/CalendarEntities.h"
#include "daybrook/model/DyAlertPresenter.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyCalendarURLLoading.h"
#include "daybrook/model/DyFolderSettings.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/FileReading.h"
#include "platform/core/HeldThreadLog.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/PrivateTemporaryDirectory.h"
#include "platform/core/Timer.h"
#include "platform/core/URLLoading.h"
#include "platform/core/URLText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace Path = platform::PathText;

namespace {

QString absoluteString(const QUrl& url) { return DyDocumentLocation::absoluteString(url); }

const QString kCalendarExtension = QStringLiteral("calendar");
constexpr double kRetrySeconds = 0.2;
// A download component that never calls back must not hold the load for ever:
// its own time-out is 60 seconds.
constexpr double kDownloadWatchdogSeconds = 180.0;

bool sameURL(const QUrl& a, const QUrl& b) { return absoluteString(a) == absoluteString(b); }

QString loggedURL(const QUrl& url) { return platform::URLText::stringWithoutUserInfo(url); }

// The whole file; empty when it cannot be read. Runs on the worker as well as
// on the main thread.
QByteArray readFile(const QString& path)
{
    return platform::FileReading::contentsOfFile(path).value_or(QByteArray());
}

QByteArray readLocalResource(const QUrl& url)
{
    // "afp" volumes are not reachable from here: the entry is cancelled.
    return url.isLocalFile() ? readFile(url.toLocalFile()) : QByteArray();
}

// The tree of an entity document (XML) read on the worker, parsed there so
// that the main thread only registers it, with the lines the parse logged;
// no tree for other data or when the parse fails (the main thread parses
// again then, and logs why).
struct ParsedData {
    std::shared_ptr<DyXMLDocument> document;
    QStringList logged;
};

ParsedData parseAhead(const QUrl& url, const QByteArray& bytes)
{
    if (bytes.isEmpty() || platform::PathText::pathExtension(url.path()).compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0)
        return {};
    platform::HeldThreadLog held;
    try {
        auto document = DyXMLParallelParse::documentWithData(bytes);
        return document ? ParsedData{std::move(document), held.take()} : ParsedData{};
    } catch (...) {
        // This runs inside the worker's thread function, where an exception that got out would end
        // the process.
        return {};
    }
}

// "canceled", "failed", or the reason a remote load failed: an entry that
// ended without data. A failure with a reason counts as failed too, so that
// the document's load ends and the calendar is listed as missing.
bool isCanceledOrFailed(const QString& status)
{
    // Written as what the status is not, since a reason can be any text. A new status for an entry
    // still under way has to be added here, or it counts as a failure.
    return status != DyLoadStatus::Unloaded && status != DyLoadStatus::Loading && status != DyLoadStatus::Suspended
           && status != DyLoadStatus::Finished;
}

} // namespace

// --- Life and reset

DyCalendarLoader::DyCalendarLoader(DyCalendarManager& registry) : m_registry(registry) {}

DyCalendarLoader::~DyCalendarLoader()
{
    // The flag stops the worker before its next entry; a file being read is waited for. Without
    // the join, destroying a joinable std::thread would end the process.
    m_isLoadingCalendarsInThread = false;
    if (m_worker.joinable())
        m_worker.join();
}

// Brings the loader back to its idle state from any stage. The worker is joined before anything
// else changes, so it can neither add hand-overs after the queue is cleared nor read m_generation
// while it is raised.
void DyCalendarLoader::resetLoading()
{
    m_isLoadingCalendarsInThread = false;
    if (m_worker.joinable())
        m_worker.join();
    ++m_generation; // what the old worker and loads handed over is dropped
    {
        std::lock_guard lock(m_handOverLock);
        m_handOvers.clear();
        m_handOverScheduled = false;
    }
    // The worker's threadDone, which would have set this, has just been dropped; without this line
    // later loads would wait on their retry timers for good.
    m_threadLoadingDone = true;
    for (const auto& timer : m_retryTimers)
        timer->invalidate();
    m_retryTimers.clear();
    stopWatchdog();
    if (m_urlLoading)
        m_urlLoading->cancel();
    m_urlLoading.reset();
    {
        std::lock_guard lock(m_loadLock);
        m_loadURLs.reset();
        m_currentLoadCount = 0;
    }
    m_dataFromLoad.reset();
    m_parsedFromLoad.reset();
    m_parseLogged.clear();
    m_loadingURL = QUrl();
    m_loadingDocument.reset();
}

void DyCalendarLoader::setRemoteLoadTimeouts(int connectSeconds, int totalSeconds)
{
    // Values below one second become one, so 0 is stored as 1. The download manager is not given
    // these limits; they are for the built-in client.
    m_connectTimeoutSeconds = std::max(1, connectSeconds);
    m_totalTimeoutSeconds = std::max(1, totalSeconds);
}

// Passes the work to the main thread, where it is dropped if the loader is gone or has been reset.
// That is judged when the work runs: work posted in generation 4 does nothing once resetLoading
// has made it 5.
void DyCalendarLoader::performOnMainThread(std::function<void()> work)
{
    const std::weak_ptr<int> alive = m_alive;
    const quint64 generation = m_generation;
    platform::performOnMainThread([this, alive, generation, work = std::move(work)] {
        if (alive.lock() && generation == m_generation)
            work();
    });
}

// Called on the worker. The first piece of work schedules a run on the main thread; while one is
// pending, further pieces just join the queue, which keeps them in order.
void DyCalendarLoader::handOver(std::function<void()> work)
{
    bool schedule = false;
    {
        std::lock_guard lock(m_handOverLock);
        m_handOvers.push_back(std::move(work));
        schedule = !m_handOverScheduled;
        m_handOverScheduled = true;
    }
    if (schedule)
        performOnMainThread([this] { runNextHandOver(); });
}

void DyCalendarLoader::runNextHandOver()
{
    std::function<void()> work;
    {
        std::lock_guard lock(m_handOverLock);
        if (m_handOvers.empty()) {
            // Cleared under the same lock that found the queue empty, so a piece added right after
            // this sees it and schedules a new run.
            m_handOverScheduled = false;
            return;
        }
        work = std::move(m_handOvers.front());
        m_handOvers.pop_front();
    }
    // The next one is queued behind whatever else the loop has to do.
    performOnMainThread([this] { runNextHandOver(); });
    // Called without the lock, so the work may itself hand over or reset. The next run is queued
    // already and does not depend on how this one ends.
    work();
}

void DyCalendarLoader::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(name, object, userInfo);
}

// The registry may hold another object for the same calendar, and status and locations have to be
// set on that one. Null when it has no record.
DyCalendarRef DyCalendarLoader::registeredCalendarFor(const DyCalendarRef& calendar) const
{
    const auto record = m_registry.calendarDocumentsForCalendar(calendar);
    return record ? record->calendar() : nullptr;
}

// --- Start of a load

void DyCalendarLoader::startLoadForDocument(const DyCalendarDocumentRef& document) { loadCalendarsForDocument(document, false); }

void DyCalendarLoader::reloadCalendarsForDocument(const DyCalendarDocumentRef& document) { loadCalendarsForDocument(document, true); }

// Sorts the document's calendars into loaded and unloaded ones, registers the first, lists the
// others and starts the worker. With forceAll the worker starts even when nothing is unloaded, so
// the load still runs through to finishLoadForDocument.
void DyCalendarLoader::loadCalendarsForDocument(const DyCalendarDocumentRef& document, bool forceAll)
{
    if (!document)
        return;
    const DyCalendarRef calendar = document->calendar();
    DyCalendarList cached;
    const DyCalendarList unloaded = unloadedCalendarsForDocument(document, cached);
    if (!calendar || !calendar->isLoaded() || !cached.empty()) {
        {
            std::lock_guard lock(m_loadLock);
            // Entries of an earlier load are dropped, even one under way. When that one ends and
            // its URL was not listed again, just the observers hear of it.
            m_loadURLs.reset();
        }
        if (!unloaded.empty())
            addCalendarsToLoad(unloaded, document);
        addCachedCalendars(cached, document);
    }
    if (!unloaded.empty() || forceAll) {
        LoadRequest request{document, std::nullopt};
        {
            std::lock_guard lock(m_loadLock);
            // Counted in groups, not in entries: two packages and one file make 3.
            // checkFinishedURL lowers the count as groups complete.
            m_currentLoadCount = m_loadURLs ? int(m_loadURLs->size()) : 0;
            request.loadURLs = m_loadURLs;
        }
        loadCalendarsWithUserInfo(request);
    } else if (!cached.empty()) {
        post(DyDocumentLoadedFinished, platform::toVariant(document), {{QStringLiteral("Redisplay"), true}});
    }
}

DyCalendarList DyCalendarLoader::unloadedCalendarsForDocument(const DyCalendarDocumentRef& document,
                                                               DyCalendarList& cachedCalendars)
{
    cachedCalendars.clear();
    const auto record = m_registry.documentCalendarsForDocument(document);
    if (!record)
        return {};
    const DyCalendarRef calendar = document->calendar();
    const DyCalendarList toLoad = calendar ? calendar->calendarsToLoad() : DyCalendarList();
    DyCalendarList unloaded;
    for (const auto& candidate : toLoad) {
        const DyCalendarRef cachedCalendar = m_registry.cachedCalendarForCalendar(candidate);
        const DyCalendarRef existing = record->calendarForURL(candidate->location());
        // Statuses are compared by their order. A registered calendar beyond Refresh is taken as
        // it is; otherwise the candidate is loaded, unless this document's own record has it
        // further on than Refresh.
        if (cachedCalendar && cachedCalendar->status() > DyCalendar::Refresh)
            cachedCalendars.push_back(cachedCalendar);
        else if (!existing || existing->status() == DyCalendar::Unloaded || existing->status() == DyCalendar::Refresh)
            unloaded.push_back(candidate);
    }
    // A calendar that names nothing to load detaches nothing: what the document shows stays
    // attached.
    if (toLoad.empty())
        return unloaded;
    // Calendars the document no longer shows are let go.
    bool detached = false;
    // A copy, since detaching may change the record's own list during the loop.
    const DyCalendarList shown = record->calendars().value_or(DyCalendarList());
    for (const auto& old : shown) {
        const DyDocumentLocation location = old->location();
        const bool stillShown = std::any_of(toLoad.begin(), toLoad.end(), [&](const DyCalendarRef& c) {
            return c->location() == location;
        });
        if (stillShown)
            continue;
        if (const DyCalendarRef found = record->calendarForURL(location)) {
            m_registry.detachCalendar(found, document);
            post(DyCalendarClosed, found->location().url());
            detached = true;
        }
    }
    if (detached)
        m_registry.cleanupUnusedCalendars();
    return unloaded;
}

// Makes at most one group per calendar. Null calendars, those loaded already and those with a URL
// scheme the loader can't read are left out.
void DyCalendarLoader::addCalendarsToLoad(const DyCalendarList& calendars, const DyCalendarDocumentRef& document)
{
    for (const auto& calendar : calendars) {
        if (!calendar || calendar->isLoaded())
            continue;
        DyDocumentLocation source = calendar->originalLocation();
        // A shared calendar is read from the place it is published at. For others the original
        // location is used, and the default location when that has no valid URL.
        if (calendar->isSharedEditingEnabled() && calendar->publishingURL().isValid())
            source = DyDocumentLocation::withURL(calendar->publishingURL());
        if (!source.url().isValid())
            source = calendar->defaultLocation();
        if (!source.url().isValid())
            DY_ASSERT_FAILURE(QStringLiteral("no url to load for calendar: %1").arg(calendar->description()));

        // The calendar's locations are in their normal form already.
        const DyDocumentLocation read = source.readLocation();
        const QUrl& url = read.url();
        const QString scheme = url.scheme();
        if (scheme != u"http" && scheme != u"https" && scheme != u"file" && scheme != u"afp")
            continue;

        DyLoadEntry probe{read, source, DyLoadStatus::Unloaded, calendar, DyDocumentLocation()};
        // The place of the local copy is chosen once, before the split into entity documents, so
        // that the entries of a package share one folder. Chosen per entry, a free name could be
        // looked for again after the first file was written.
        const DyDocumentLocation local = probe.isLocal() ? DyDocumentLocation() : localURLForCalendar(read, calendar);

        std::vector<DyLoadEntry> entries;
        if (Path::pathExtension(Path::lastPathComponent(url.path())) == kCalendarExtension) {
            // One entry per entity document of the package, its local copy's too.
            for (const QString& entity : CalendarEntities::all())
                entries.push_back({read.entity(entity), source.entity(entity), DyLoadStatus::Unloaded, calendar,
                                   local.entity(entity)});
        } else {
            probe.localLocation = local;
            entries.push_back(probe);
        }

        std::lock_guard lock(m_loadLock);
        std::vector<DyLoadEntry> added;
        for (auto& entry : entries) {
            bool reset = false;
            // An entry that ended without data is used again in its old group instead of being
            // listed twice; just the first with this key is set back. If that covers all entries
            // of the calendar, no new group is made.
            const QString& text = entry.location.key();
            if (m_loadURLs)
                for (auto& group : *m_loadURLs)
                    for (auto& listed : group.urlArray)
                        if (!reset && isCanceledOrFailed(listed.status) && listed.location.key() == text) {
                            listed.status = DyLoadStatus::Unloaded;
                            reset = true;
                        }
            if (!reset)
                added.push_back(std::move(entry));
        }
        if (added.empty())
            continue;
        if (!m_loadURLs)
            m_loadURLs.emplace();
        // The running number marks the group for checkFinishedURL, which works on copies and needs
        // a way back to the listed one.
        m_loadURLs->push_back(DyLoadGroup{document, std::move(added), m_nextGroupIdentifier++});
    }
}

void DyCalendarLoader::addCachedCalendars(const DyCalendarList& calendars, const DyCalendarDocumentRef& document)
{
    for (const auto& calendar : calendars)
        m_registry.registerCalendar(calendar, document);
}

QString DyCalendarLoader::downloadFolder()
{
    const QString folder = DyFolderSettings::folderForKey(QStringLiteral("DownloadPath"));
    return folder.isEmpty() ? platform::PrivateTemporaryDirectory::path() : folder;
}

// Decides where the copy of a remote calendar goes. A place used before stays in use, a calendar
// known by a file gets none, a package is named after the calendar and a single file after the
// last part of its URL. Null also when there is no folder.
DyDocumentLocation DyCalendarLoader::localURLForCalendar(const DyDocumentLocation& location,
                                                         const DyCalendarRef& calendar) const
{
    if (!calendar)
        return {};
    if (const DyDocumentLocation alternate = calendar->alternateLocation(); !alternate.isNull())
        return alternate;
    if (calendar->location().isFile())
        return {};
    const QString folder = downloadFolder();
    if (folder.isEmpty())
        return {};
    const QUrl& url = location.url();
    if (calendar->isXMLCalendar() && Path::pathExtension(url.path()) == kCalendarExtension) {
        const QString stem = Path::stringByAppendingPathComponent(folder, Path::safePathComponent(calendar->localizedName()));
        const QString base = stem + QLatin1Char('.') + kCalendarExtension;
        if (!QFileInfo::exists(base))
            return DyDocumentLocation::withPath(base);
        // If Work.calendar exists, Work-1.calendar is tried, then Work-2.calendar and so on up to
        // Work-100.calendar.
        for (int i = 1; i <= 100; ++i) {
            const QString candidate = QStringLiteral("%1-%2.%3").arg(stem).arg(i).arg(kCalendarExtension);
            if (!QFileInfo::exists(candidate))
                return DyDocumentLocation::withPath(candidate);
        }
        return DyDocumentLocation::withPath(base); // all taken: the existing package is reused
    }
    const QString name = Path::safePathComponent(Path::lastPathComponent(url.path(QUrl::FullyDecoded)));
    return DyDocumentLocation::withPath(Path::stringByAppendingPathComponent(folder, name));
}

// --- The worker

void DyCalendarLoader::loadCalendarsWithUserInfo(const LoadRequest& request)
{
    m_isLoadingCalendarsInThread = false; // a running worker stops after its current step
    // One worker at a time: a new one starts once threadDone has run on the main thread. That is
    // later than the end of the thread itself, since the hand-overs queued before it must be
    // through first.
    if (m_threadLoadingDone) {
        m_threadLoadingDone = false;
        m_isLoadingCalendarsInThread = true;
        if (m_worker.joinable())
            m_worker.join(); // the previous worker has handed over its end already
        m_worker = std::thread([this, request] { threadLoadDocument(request); });
        return;
    }
    // Timers that have fired are removed, so waiting for a slow worker doesn't pile them up. The
    // request is tried again every 0.2 seconds: if threadDone runs after 0.5 seconds, the third
    // try, at about 0.6, starts the new worker.
    std::erase_if(m_retryTimers, [](const auto& timer) { return !timer->isValid(); });
    const std::weak_ptr<int> alive = m_alive;
    m_retryTimers.push_back(platform::Timer::scheduledTimer(kRetrySeconds, [this, alive, request](platform::Timer&) {
        if (alive.lock())
            loadCalendarsWithUserInfo(request);
    }));
}

// The worker's body. It touches the shared list under the lock and leaves the rest to the main
// thread. The group is a copy made after a local entry was set to loading, so the observers'
// dictionary shows that status.
void DyCalendarLoader::threadLoadDocument(const LoadRequest& request)
{
    while (m_isLoadingCalendarsInThread) {
        DyLoadGroup group;
        std::optional<DyLoadEntry> entry;
        {
            std::lock_guard lock(m_loadLock);
            entry = takeNextEntryLocked(true, &group);
        }
        if (!entry)
            break;
        if (!entry->isLocal())
            continue; // suspended: the main thread fetches it after the worker
        const QUrl url = entry->location.url();
        handOver([group, url] { post(DyURLWillStartLoading, url, group.dictionary()); });
        // Reading and parsing both happen on the worker: the captures of the hand-over below are
        // evaluated here, and just its body waits for the main thread.
        const QByteArray bytes = readLocalResource(url);
        // The worker lets go of the tree: from here on only the main thread
        // touches it.
        handOver([this, location = entry->location, bytes, parsed = parseAhead(url, bytes)] {
            endLocalEntry(location, bytes, parsed.document, parsed.logged);
        });
    }
    m_isLoadingCalendarsInThread = false;
    // Sent through the same queue as the entries, so those read here are finished before
    // threadDone looks at the list. It is sent after an early stop too, or no later load could
    // start.
    handOver([this, request] { threadDone(request); });
}

// Ends the first stage on the main thread. Suspended entries may become unloaded only now, after
// the join: a running worker would pick them up and suspend them again without end.
void DyCalendarLoader::threadDone(const LoadRequest& request)
{
    if (m_worker.joinable())
        m_worker.join();
    resetSuspendedURLs();
    m_threadLoadingDone = true;
    bool pending = false;
    {
        std::lock_guard lock(m_loadLock);
        pending = m_loadURLs && !m_loadURLs->empty();
    }
    if (pending)
        loadNextURLForDocument(request.document);
    else
        finishLoadForDocument(request.document);
}

// Finds the first unloaded entry in list order and marks it in the same step; as the caller holds
// the lock, two threads can't take the same one. Entry and group come back as copies that show the
// new status.
std::optional<DyLoadEntry> DyCalendarLoader::takeNextEntryLocked(bool suspendRemote, DyLoadGroup* group)
{
    if (!m_loadURLs)
        return std::nullopt;
    for (auto& listed : *m_loadURLs)
        for (auto& entry : listed.urlArray) {
            if (entry.status != DyLoadStatus::Unloaded)
                continue;
            entry.status = suspendRemote && !entry.isLocal() ? DyLoadStatus::Suspended : DyLoadStatus::Loading;
            if (group)
                *group = listed;
            return entry;
        }
    return std::nullopt;
}

std::optional<DyLoadEntry> DyCalendarLoader::nextURLToLoad() const
{
    std::lock_guard lock(m_loadLock);
    if (m_loadURLs)
        for (const auto& group : *m_loadURLs)
            for (const auto& entry : group.urlArray)
                if (entry.status == DyLoadStatus::Unloaded)
                    return entry;
    return std::nullopt;
}

// --- The main-thread chain

namespace {

// An entity document a calendar package lacks (a package copied without
// it, or made by another program) reads as an empty one, so that items of
// its kind can be added and are saved into it; nothing for any other file.
QByteArray emptyEntityOfMissingFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    const QFileInfo file(url.toLocalFile());
    const QString entity = file.completeBaseName();
    if (file.exists() || file.suffix() != QLatin1String("xml") || !CalendarEntities::all().contains(entity)
        || !file.dir().dirName().endsWith(QLatin1String(".calendar")) || !file.dir().exists())
        return {};
    platform::log(QStringLiteral("%1 has no %2: read as an empty one").arg(file.dir().path(), file.fileName()));
    return (DyXMLEditingContext::documentHeader() + QStringLiteral("<%1/>\n").arg(entity)).toUtf8();
}

} // namespace

// Ends a local entry: with data through setFinishedWithURL, without through cancelLoading. Bytes
// and tree travel in members, because setFinishedWithURL takes the bytes of a remote load from the
// same place.
void DyCalendarLoader::endLocalEntry(const DyDocumentLocation& location, const QByteArray& read,
                                     std::shared_ptr<DyXMLDocument> parsed, QStringList logged)
{
    QByteArray bytes = read;
    if (bytes.isEmpty()) {
        bytes = emptyEntityOfMissingFile(location.url());
        parsed.reset();
    }
    if (bytes.isEmpty()) {
        cancelLoading(location);
        return;
    }
    m_dataFromLoad = bytes;
    m_parsedFromLoad = std::move(parsed);
    m_parseLogged = std::move(logged);
    setFinishedWithURL(location, {});
}

// Works through the list on the main thread. Local entries are finished within the loop, so a long
// row of them needs no recursion; it is left when a remote load is under way or nothing is
// unloaded any more.
void DyCalendarLoader::loadNextURLForDocument(const DyCalendarDocumentRef& document)
{
    for (;;) {
        // Cleared on each pass, or bytes left from one entry would be taken for the next one's:
        // URLResourceDataDidBecomeAvailable appends to what is there.
        m_dataFromLoad.reset();
        m_parsedFromLoad.reset();
        m_parseLogged.clear();
        m_loadingURL = QUrl();
        m_loadingDocument.reset();
        DyLoadGroup group;
        std::optional<DyLoadEntry> entry;
        {
            std::lock_guard lock(m_loadLock);
            entry = takeNextEntryLocked(false, &group);
        }
        if (!entry) {
            finishLoadForDocument(document);
            return;
        }
        post(DyURLWillStartLoading, entry->location.url(), group.dictionary());
        if (entry->isLocal()) {
            endLocalEntry(entry->location, readLocalResource(entry->location.url()));
            continue;
        }
        if (!startRemoteLoad(*entry, document))
            return; // a callback goes on
    }
}

// True means the entry has ended and the caller may take the next one; false that something else
// goes on, a callback or the threadDone of a running worker. Without a download manager the
// built-in client does the transfer; otherwise the manager gets the local path and this loader as
// its delegate.
bool DyCalendarLoader::startRemoteLoad(const DyLoadEntry& entry, const DyCalendarDocumentRef& document)
{
    const QString localPath = entry.localLocation.filePath();
    const QUrl url = entry.location.url();
    // Set before the transfer starts, because continueAfterRemoteLoad ignores a callback whose URL
    // is not this one.
    m_loadingURL = url;
    m_loadingDocument = document;
    const auto download = DyDownloadSupport::sharedDownloadManager();
    if (!download) {
        platform::HTTPClient::Request request;
        request.url = url;
        request.connectTimeoutSeconds = m_connectTimeoutSeconds;
        request.timeoutSeconds = m_totalTimeoutSeconds;
        const std::weak_ptr<int> alive = m_alive;
        const quint64 generation = m_generation;
        auto current = [this, alive, generation] { return alive.lock() && generation == m_generation; };
        platform::URLLoading::Client client;
        client.dataDidBecomeAvailable = [this, current](const QUrl& u, const QByteArray& bytes) {
            if (current())
                URLResourceDataDidBecomeAvailable(u, bytes);
        };
        client.didFinishLoading = [this, current](const QUrl& u) {
            if (current())
                URLResourceDidFinishLoading(u);
        };
        client.didCancelLoading = [this, current](const QUrl& u) {
            if (current())
                URLResourceDidCancelLoading(u);
        };
        client.didFailLoading = [this, current](const QUrl& u, const QString& reason) {
            if (current())
                URLResourceDidFailLoadingWithReason(u, reason);
        };
        m_urlLoading = platform::URLLoading::start(request, std::move(client));
        return false;
    }

    const DyCalendarRef calendar = entry.calendar;
    if (calendar && calendar->isSharedEditingEnabled() && calendar->publishingURL().isValid()) {
        if (const auto controller = DyAuthenticationController::sharedController()) {
            int result = 0;
            // A shared calendar is first asked of the authentication controller. If that delivers
            // it, the entry counts as finished without passing through setFinishedWithURL, and
            // observers learn of it by CalendarDataReplaced. If not, the normal download follows.
            if (controller->getLastVersionOfCalendar(calendar, false, nullptr, &result)) {
                changeEntries(entry.location, [](DyLoadEntry& e) { e.status = DyLoadStatus::Finished; });
                checkFinishedURL(entry.location);
                post(CalendarDataReplaced, platform::toVariant(calendar));
                m_loadingURL = QUrl();
                return m_threadLoadingDone;
            }
            platform::log(QStringLiteral("can't get last version: %1").arg(result));
        }
    }

    // The local copy of a calendar package is a folder: it must be there
    // before its entity files are written into it.
    if (calendar && calendar->isXMLCalendar() && !localPath.isEmpty()) {
        // Both forms of path lead to the folder above: /d/Work.calendar makes /d, and
        // /d/Work.calendar/events.xml makes /d/Work.calendar. Other paths make nothing. A failure
        // is logged and the download is tried all the same.
        QString folder;
        if (Path::pathExtension(localPath) == kCalendarExtension)
            folder = Path::stringByDeletingLastPathComponent(localPath);
        else if (Path::pathExtension(Path::stringByDeletingLastPathComponent(localPath)) == kCalendarExtension)
            folder = Path::stringByDeletingLastPathComponent(localPath);
        if (!folder.isEmpty() && !QFileInfo::exists(folder) && !QDir().mkpath(folder))
            platform::log(QStringLiteral("can't create directory: %1").arg(folder));
    }

    if (!download->startDownloadURL(url, localPath, this)) {
        // Nothing will call back: the entry ends here and the load goes on.
        failLoading(entry.location, QString());
        m_loadingURL = QUrl();
        return true;
    }
    startWatchdog(url);
    return false;
}

// Guards one download at a time: starting it for the next URL ends the previous one. Loads of the
// built-in client have none, as they are given time-outs.
void DyCalendarLoader::startWatchdog(const QUrl& url)
{
    stopWatchdog();
    const std::weak_ptr<int> alive = m_alive;
    m_watchdog = platform::Timer::scheduledTimer(kDownloadWatchdogSeconds, [this, alive, url](platform::Timer&) {
        if (!alive.lock() || !m_loadingURL.isValid())
            return;
        m_watchdog.reset();
        platform::log(QStringLiteral("Loading URL: %1 did not answer in time").arg(loggedURL(url)));
        // m_loadingURL is used instead of the captured url, since a redirect may have changed it
        // and the entry is found by the current one. The failure then takes the usual way, so the
        // load moves on.
        URLResourceDidFailLoadingWithReason(m_loadingURL, QStringLiteral("The download did not answer in time."));
    });
}

void DyCalendarLoader::stopWatchdog()
{
    if (m_watchdog)
        m_watchdog->invalidate();
    m_watchdog.reset();
}

// While a worker runs nothing is started from here, since its threadDone will take up the list.
void DyCalendarLoader::continueAfterRemoteLoad(const QUrl& url, const DyCalendarDocumentRef& document)
{
    // Only the callback that ends the remote entry in progress goes on: a late
    // one for an entry that was dropped must not start a second load.
    if (!m_threadLoadingDone || !m_loadingURL.isValid() || !sameURL(url, m_loadingURL))
        return;
    stopWatchdog();
    m_urlLoading.reset();
    loadNextURLForDocument(document ? document : m_loadingDocument);
}

// --- Entries

std::optional<DyLoadGroup> DyCalendarLoader::changeEntries(const DyDocumentLocation& location,
                                                            const std::function<void(DyLoadEntry&)>& change,
                                                            DyLoadEntry* before)
{
    // Changes the entries with this key in the first group that has one and answers a copy of that
    // group after the change; before receives the first such entry as it was. The change is called
    // with the lock held, so it must not call a method that takes m_loadLock.
    const QString& text = location.key();
    std::lock_guard lock(m_loadLock);
    if (!m_loadURLs)
        return std::nullopt;
    for (auto& group : *m_loadURLs) {
        bool found = false;
        for (auto& entry : group.urlArray)
            if (entry.location.key() == text) {
                if (!found && before)
                    *before = entry;
                found = true;
                change(entry);
            }
        if (found)
            return group;
    }
    return std::nullopt;
}

// Gives the data of an ended entry to its calendar and document. Bytes gathered by the load are
// used first; when there are none, as after a download straight to disk, the file is read. The
// document gets them before checkFinishedURL announces the calendar, so observers of
// DyCalendarLoaded find them delivered.
void DyCalendarLoader::setFinishedWithURL(const DyDocumentLocation& location,
                                          const DyDocumentLocation& destinationLocation)
{
    const QUrl& url = location.url();
    DyLoadEntry entry;
    const std::optional<DyLoadGroup> group =
        changeEntries(location, [](DyLoadEntry& e) { e.status = DyLoadStatus::Finished; }, &entry);
    if (!group) {
        // The entry was dropped meanwhile: nobody to tell but the observers.
        m_dataFromLoad.reset();
        m_parsedFromLoad.reset();
        m_parseLogged.clear();
        post(DyURLDidFinishLoading, url);
        checkFinishedURL(location);
        return;
    }
    const DyCalendarRef registered = registeredCalendarFor(entry.calendar);
    const DyCalendarRef calendar = registered ? registered : entry.calendar;

    DyDocumentLocation localFile = entry.localLocation;
    if (localFile.isNull())
        localFile = destinationLocation.isFile() ? destinationLocation : calendar->alternateLocation();
    QString path = localFile.filePath();
    QByteArray bytes = m_dataFromLoad.value_or(QByteArray());
    if (bytes.isEmpty()) {
        if (path.isEmpty()) {
            const QString name = destinationLocation.isFile() ? Path::lastPathComponent(destinationLocation.filePath())
                                                           : Path::lastPathComponent(url.path(QUrl::FullyDecoded));
            path = Path::stringByAppendingPathComponent(downloadFolder(), Path::safePathComponent(name));
            platform::log(QStringLiteral("No local file specified: use file: %1").arg(path));
        }
        bytes = readFile(path);
        if (bytes.isEmpty())
            platform::log(QStringLiteral("Can't load data from file: %1").arg(path));
    }
    if (calendar->isICalendar())
        calendar->setDataFromLoad(bytes);
    // The group copy already holds the new status of this entry, so the last entity document of a
    // package to finish gets in here and the earlier ones don't.
    if (isUrlDictFinished(*group)) {
        calendar->setStatus(DyCalendar::Loaded);
        if (destinationLocation.isFile() && calendar->alternateLocation().isNull()) {
            DyDocumentLocation alternate = destinationLocation;
            if (calendar->isXMLCalendar()) {
                // A downloaded package is known by its folder, whether the
                // download named the package or its last entity file.
                const QString destinationPath = destinationLocation.filePath();
                // With destination /d/Work.calendar and local file /d/Work.calendar/notes.xml the
                // folder comes from the local file; with destination /d/Work.calendar/notes.xml it
                // is the destination's parent. Both give /d/Work.calendar.
                const QString parent = Path::stringByDeletingLastPathComponent(destinationPath);
                if (Path::pathExtension(destinationPath) == kCalendarExtension && !path.isEmpty())
                    alternate = DyDocumentLocation::withPath(
                        Path::stringByStandardizingPath(Path::stringByDeletingLastPathComponent(path)));
                else if (Path::pathExtension(parent) == kCalendarExtension)
                    alternate = DyDocumentLocation::withPath(parent);
            }
            calendar->setAlternateLocation(alternate);
        }
    }
    if (auto* loading = dynamic_cast<DyCalendarURLLoading*>(group->document.get())) {
        // Has to live until the call below returns: it offers the tree parsed on the worker
        // together with the bytes it came from. The members are emptied first, so the tree serves
        // this entry alone.
        const DyXMLDocumentManager::ParsedAhead ahead(bytes, std::exchange(m_parsedFromLoad, nullptr),
                                                      std::exchange(m_parseLogged, {}));
        loading->URLDidFinishLoadingData(entry.originalLocation, bytes,
                                         calendar->alternateLocation());
    }
    m_dataFromLoad.reset();
    m_parsedFromLoad.reset();
    m_parseLogged.clear();
    post(DyURLDidFinishLoading, url, group->dictionary());
    checkFinishedURL(location);
}

// Ends an entry that brought no data. The group stays listed with the canceled status, which is
// how checkFailedURLS and missingURLs find it. Going on with the load is left to the caller.
void DyCalendarLoader::cancelLoading(const DyDocumentLocation& location)
{
    const QUrl& url = location.url();
    DyLoadEntry entry;
    const std::optional<DyLoadGroup> group =
        changeEntries(location, [](DyLoadEntry& e) { e.status = DyLoadStatus::Canceled; }, &entry);
    DyDocumentLocation alternate;
    if (group) {
        const DyCalendarRef registered = registeredCalendarFor(entry.calendar);
        if (entry.localLocation.isNull()) {
            alternate = registered ? registered->alternateLocation() : DyDocumentLocation();
        } else {
            alternate = entry.localLocation;
            if (alternate.isFile() && registered && registered->alternateLocation().isNull()
                && QFileInfo::exists(alternate.filePath()))
                registered->setAlternateLocation(alternate);
        }
        if (auto* loading = dynamic_cast<DyCalendarURLLoading*>(group->document.get()))
            loading->URLResourceDidCancelLoading(location, alternate);
    }
    post(DyURLDidCancelLoading, url, group ? group->dictionary() : QVariantMap());
}

// Ends an entry with a failure. The reason itself becomes the status, or failed when it is empty,
// but an earlier local copy can still turn the entry into a finished one.
void DyCalendarLoader::failLoading(const DyDocumentLocation& location, const QString& reason)
{
    const QUrl& url = location.url();
    // Asked before the status changes, or this entry's own failed status would count as reported
    // already.
    const bool unreported = unreportedFailureForURL(location);
    platform::log(QStringLiteral("Loading URL: %1 failed with reason: %2").arg(loggedURL(url), reason));
    const QString status = reason.isEmpty() ? DyLoadStatus::Failed : reason;
    DyLoadEntry entry;
    const std::optional<DyLoadGroup> group = changeEntries(location, [&](DyLoadEntry& e) { e.status = status; }, &entry);
    DyDocumentLocation fallback;
    if (group) {
        const DyCalendarRef registered = registeredCalendarFor(entry.calendar);
        const DyDocumentLocation alternate = registered ? registered->alternateLocation() : DyDocumentLocation();
        fallback = alternate.isFile() ? alternate : entry.localLocation;
        // Applies while the calendar has no alternate location. With one set, the entry keeps its
        // failure status, though the document is still given that place as the fallback.
        if (fallback.isFile() && alternate.isNull() && QFileInfo::exists(fallback.filePath())) {
            // An earlier copy stands in for the calendar.
            changeEntries(location, [](DyLoadEntry& e) { e.status = DyLoadStatus::Finished; });
            if (registered)
                registered->setAlternateLocation(fallback);
        }
        if (auto* loading = dynamic_cast<DyCalendarURLLoading*>(group->document.get()))
            loading->URLResourceDidFailLoadingWithReason(location, reason, fallback);
    }
    // The group was copied before a local copy could turn the entry to finished, so observers
    // receive the failure status either way.
    post(DyURLDidFailedLoading, url, group ? group->dictionary() : QVariantMap());
    if (fallback.isNull() && unreported) {
        using EventDisplayDateExtensions::localizedText;
        const QString title = localizedText(QStringLiteral("Loading URL failed"));
        const QString message = EventDisplayDateExtensions::formatText(
            localizedText(QStringLiteral("Can't load data from URL: %@\nReason: %@")), {loggedURL(url), reason});
        if (const auto presenter = DyAlertPresenter::sharedPresenter())
            presenter->showInformationalAlert(title, message, localizedText(QStringLiteral("Ok")));
        else
            platform::log(title + QStringLiteral(": ") + message);
    }
}

// --- Download delegate and URL loading client

void DyCalendarLoader::URLResourceDataDidBecomeAvailable(const QUrl& url, const QByteArray& bytes)
{
    // Pieces are appended as they arrive. The length sent along is that of this piece: pieces of
    // 4000 and 1000 bytes report 4000 and 1000, while 5000 are held.
    if (!m_dataFromLoad)
        m_dataFromLoad.emplace();
    m_dataFromLoad->append(bytes);
    const auto group = loadDictForURL(DyDocumentLocation::withURL(url));
    QVariantMap userInfo;
    if (group) {
        userInfo = group->dictionary();
        userInfo.insert(QStringLiteral("length"), qint32(bytes.size()));
    }
    post(DyURLResourceDidBecomeAvailable, url, userInfo);
}

void DyCalendarLoader::URLResourceDidFinishLoading(const QUrl& url) { URLResourceDidFinishLoading(url, QUrl()); }

void DyCalendarLoader::URLResourceDidFinishLoading(const QUrl& url, const QUrl& destination)
{
    const DyDocumentLocation location = DyDocumentLocation::withURL(url);
    const auto group = loadDictForURL(location);
    // Taken before the entry is finished: checkFinishedURL may remove the group, and the document
    // could not be looked up afterwards.
    const DyCalendarDocumentRef document = group ? group->document : nullptr;
    setFinishedWithURL(location, DyDocumentLocation::withURL(destination));
    continueAfterRemoteLoad(url, document);
}

void DyCalendarLoader::URLResourceDidCancelLoading(const QUrl& url)
{
    const DyDocumentLocation location = DyDocumentLocation::withURL(url);
    const auto group = loadDictForURL(location);
    const DyCalendarDocumentRef document = group ? group->document : nullptr;
    cancelLoading(location);
    continueAfterRemoteLoad(url, document);
}

void DyCalendarLoader::URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason)
{
    const DyDocumentLocation location = DyDocumentLocation::withURL(url);
    const auto group = loadDictForURL(location);
    const DyCalendarDocumentRef document = group ? group->document : nullptr;
    failLoading(location, reason);
    continueAfterRemoteLoad(url, document);
}

// From now on the entry is found under the new URL. m_loadingURL has to follow, or the final
// callback would be taken for a late one and the load would stop there. The original location
// keeps the first URL.
void DyCalendarLoader::URLWillRedirectToURL(const QUrl& url, const QUrl& newURL)
{
    updateLoadDictForURLWithValue(DyDocumentLocation::withURL(url), newURL, QStringLiteral("url"));
    if (m_loadingURL.isValid() && sameURL(url, m_loadingURL))
        m_loadingURL = newURL;
}

platform::Window* DyCalendarLoader::downloadWindowForAuthenticationURL(const QUrl& url)
{
    platform::log(QStringLiteral("DyCalendarManager - (NSWindow *)downloadWindowForAuthenticationURL: %1").arg(loggedURL(url)));
    return nullptr;
}

// --- Completion

void DyCalendarLoader::checkFinishedURL(const DyDocumentLocation& location)
{
    struct Counted {
        DyLoadGroup group;
        std::vector<DyLoadEntry> entries;
    };
    // Copies are gathered under the lock and worked on without it, since registering and posting
    // run other code that may come back to the list.
    std::vector<Counted> counted;
    {
        const QString& documentPath = location.documentPath();
        std::lock_guard lock(m_loadLock);
        if (!m_loadURLs)
            return;
        for (const auto& group : *m_loadURLs) {
            std::vector<DyLoadEntry> entries;
            // A null location takes in all finished entries, otherwise those with the same
            // document path.
            for (const auto& entry : group.urlArray)
                if (entry.status == DyLoadStatus::Finished
                    && (location.isNull() || entry.location.documentPath() == documentPath))
                    entries.push_back(entry);
            if (!entries.empty())
                counted.push_back({group, std::move(entries)});
        }
    }
    std::vector<quint64> completed;
    for (const auto& c : counted) {
        DyDocumentLocation last;
        for (const auto& entry : c.entries) {
            const DyCalendarRef registered = registeredCalendarFor(entry.calendar);
            const DyCalendarRef calendar = registered ? registered : entry.calendar;
            // One finished entry is enough to mark and register the calendar, while the
            // announcement below and the removal from the list need the whole group: with 2 of 3
            // entries finished it stays listed.
            calendar->setStatus(DyCalendar::Loaded);
            m_registry.registerCalendar(calendar, c.group.document);
            last = entry.location;
        }
        if (!c.group.urlArray.empty() && c.entries.size() == c.group.urlArray.size()) {
            post(DyCalendarLoaded, last.url(), c.group.dictionary());
            completed.push_back(c.group.identifier);
        }
    }
    if (completed.empty())
        return;
    std::lock_guard lock(m_loadLock);
    m_currentLoadCount -= int(completed.size());
    // Removed by identifier, since observers may have changed the list meanwhile and positions may
    // no longer hold.
    if (m_loadURLs)
        std::erase_if(*m_loadURLs, [&](const DyLoadGroup& group) {
            return std::find(completed.begin(), completed.end(), group.identifier) != completed.end();
        });
}

// Takes groups in which no entry was loaded. A package with one finished and two canceled entries
// is left out here but is part of missingURLs.
DyLoadList DyCalendarLoader::checkFailedURLS() const
{
    std::lock_guard lock(m_loadLock);
    DyLoadList failed;
    if (m_loadURLs)
        for (const auto& group : *m_loadURLs)
            if (!group.urlArray.empty()
                && std::all_of(group.urlArray.begin(), group.urlArray.end(),
                               [](const DyLoadEntry& e) { return isCanceledOrFailed(e.status); }))
                failed.push_back(group);
    return failed;
}

// Sweeps up finished groups first and then judges the rest. The two DyDocumentLoadedFinished posts
// exclude each other, because a failed group is still listed and so the list is not empty.
void DyCalendarLoader::finishLoadForDocument(const DyCalendarDocumentRef& document)
{
    checkFinishedURL({});
    const DyLoadList failed = checkFailedURLS();
    bool emptyAndCounted = false;
    {
        std::lock_guard lock(m_loadLock);
        emptyAndCounted = (!m_loadURLs || m_loadURLs->empty()) && m_currentLoadCount == 0;
    }
    if (emptyAndCounted)
        post(DyDocumentLoadedFinished, platform::toVariant(document));
    if (!failed.empty()) {
        post(DyDocumentLoadedFinished, platform::toVariant(document));
        QVariantList groups;
        for (const auto& group : failed)
            groups.append(group.dictionary());
        post(DyCalendarLoadFailed, QVariant(), {{DyFailedGroupsKey, groups}});
    }
}

void DyCalendarLoader::resetSuspendedURLs()
{
    std::lock_guard lock(m_loadLock);
    if (m_loadURLs)
        for (auto& group : *m_loadURLs)
            for (auto& entry : group.urlArray)
                if (entry.status == DyLoadStatus::Suspended)
                    entry.status = DyLoadStatus::Unloaded;
}

// --- Lookups and changes

void DyCalendarLoader::updateLoadDictForURL(const DyDocumentLocation& location, const QString& status)
{
    changeEntries(location, [&](DyLoadEntry& e) { e.status = status; });
}

// The key decides how the value is read. A changed url also changes the key the entry is found by
// later. An unknown key is logged and changes nothing.
void DyCalendarLoader::updateLoadDictForURLWithValue(const DyDocumentLocation& location, const QVariant& value,
                                                     const QString& key)
{
    std::function<void(DyLoadEntry&)> change;
    if (key == u"url")
        change = [&](DyLoadEntry& e) { e.location = DyDocumentLocation::withURL(value.toUrl()); };
    else if (key == u"originalURL")
        change = [&](DyLoadEntry& e) { e.originalLocation = DyDocumentLocation::withURL(value.toUrl()); };
    else if (key == u"localURL")
        change = [&](DyLoadEntry& e) { e.localLocation = DyDocumentLocation::withURL(value.toUrl()); };
    else if (key == u"status")
        change = [&](DyLoadEntry& e) { e.status = value.toString(); };
    else if (key == u"calendar")
        change = [&](DyLoadEntry& e) {
            e.calendar = std::dynamic_pointer_cast<DyCalendar>(value.value<platform::ObjectRef>());
        };
    if (!change) {
        platform::log(QStringLiteral("DyCalendarManager: no load entry key %1").arg(key));
        return;
    }
    changeEntries(location, change);
}

// Answers a copy, which the caller can read without the lock. With the same URL in two groups, the
// first one is answered.
std::optional<DyLoadGroup> DyCalendarLoader::loadDictForURL(const DyDocumentLocation& location) const
{
    const QString& text = location.key();
    std::lock_guard lock(m_loadLock);
    if (m_loadURLs)
        for (auto& group : *m_loadURLs)
            for (auto& entry : group.urlArray)
                if (entry.location.key() == text)
                    return group;
    return std::nullopt;
}

std::optional<DyLoadEntry> DyCalendarLoader::urlDictForURL(const DyDocumentLocation& location) const
{
    const auto group = loadDictForURL(location);
    const QString& text = location.key();
    if (group)
        for (const auto& entry : group->urlArray)
            if (entry.location.key() == text)
                return entry;
    return std::nullopt;
}

DyDocumentLocation DyCalendarLoader::originalURLForURL(const DyDocumentLocation& location) const
{
    const auto entry = urlDictForURL(location);
    return entry ? entry->originalLocation : DyDocumentLocation();
}

bool DyCalendarLoader::isUrlDictFinished(const DyLoadGroup& group)
{
    // True for an empty group as well, as all_of is; checkFinishedURL tests for that on its own.
    return std::all_of(group.urlArray.begin(), group.urlArray.end(),
                       [](const DyLoadEntry& e) { return e.status == DyLoadStatus::Finished; });
}

// The location is not looked at: one listed entry at the plain failed status makes the answer
// false. A status that is a reason text doesn't count.
bool DyCalendarLoader::unreportedFailureForURL(const DyDocumentLocation&) const
{
    std::lock_guard lock(m_loadLock);
    if (m_loadURLs)
        for (const auto& group : *m_loadURLs)
            for (const auto& entry : group.urlArray)
                if (entry.status == DyLoadStatus::Failed)
                    return false;
    return true;
}

std::optional<DyLoadList> DyCalendarLoader::loadingURLs() const
{
    std::lock_guard lock(m_loadLock);
    return m_loadURLs;
}

std::optional<DyLoadList> DyCalendarLoader::missingURLs() const
{
    std::lock_guard lock(m_loadLock);
    DyLoadList missing;
    if (m_loadURLs)
        for (const auto& group : *m_loadURLs)
            if (std::any_of(group.urlArray.begin(), group.urlArray.end(),
                            [](const DyLoadEntry& e) { return isCanceledOrFailed(e.status); }))
                missing.push_back(group);
    // When no group is missing the answer is nothing, not an empty list.
    return missing.empty() ? std::nullopt : std::optional<DyLoadList>(std::move(missing));
}

void DyCalendarLoader::removeLoadedDocument(const DyCalendarDocumentRef& document)
{
    // The registry lets go first, then the groups are dropped. A transfer under way is not
    // stopped; its callback finds no group and tells just the observers.
    m_registry.releaseCalendarsForDocument(document);
    std::lock_guard lock(m_loadLock);
    if (m_loadURLs)
        std::erase_if(*m_loadURLs, [&](const DyLoadGroup& group) { return group.document == document; });
}

// Forgets the load list; calendars in the registry and a transfer under way are left alone.
void DyCalendarLoader::clearCache()
{
    std::lock_guard lock(m_loadLock);
    m_loadURLs.reset();
}

int DyCalendarLoader::currentLoadCount() const
{
    std::lock_guard lock(m_loadLock);
    return m_currentLoadCount;
}
