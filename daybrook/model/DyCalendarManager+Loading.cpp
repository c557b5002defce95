/*
 * Gives the calendar manager's loading interface fixed answers: most members here return at once
 * with an empty, null or constant value and change nothing. The ones with an effect are the
 * destructor, which waits for the worker thread, addCachedCalendars and removeLoadedDocument,
 * which pass on to the registry's own functions, and setRemoteLoadTimeouts, which stores two
 * numbers. Calendars therefore enter or leave the registry through registerCalendar and
 * releaseCalendarsForDocument, whichever of these members is called.
 */
#include "daybrook/model/DyCalendarManager.h"

#include "platform/core/Timer.h"
#include "platform/core/URLLoading.h"

DyCalendarManager::~DyCalendarManager()
{
    // Lowered before the join, because nothing after the join runs until the worker has returned.
    m_isLoadingCalendarsInThread = false;
    // Destroying a std::thread that is still joinable ends the process through std::terminate,
    // while joining one that was never started throws; hence both the join and the test.
    if (m_worker.joinable())
        m_worker.join();
}

// Starting and reloading share one path and differ only in the flag: false here, true for a
// reload.
void DyCalendarManager::startLoadForDocument(const DyCalendarDocumentRef& document) { loadCalendarsForDocument(document, false); }
void DyCalendarManager::reloadCalendarsForDocument(const DyCalendarDocumentRef& document) { loadCalendarsForDocument(document, true); }
void DyCalendarManager::loadCalendarsForDocument(const DyCalendarDocumentRef&, bool) {}
DyCalendarList DyCalendarManager::unloadedCalendarsForDocument(const DyCalendarDocumentRef&, DyCalendarList&) { return {}; }
void DyCalendarManager::addCalendarsToLoad(const DyCalendarList&, const DyCalendarDocumentRef&) {}
void DyCalendarManager::addCachedCalendars(const DyCalendarList& calendars, const DyCalendarDocumentRef& document)
{
    // The order of the list matters, since new records are appended and lookups by identifier
    // return the first match. Null entries are skipped by registerCalendar, as is the whole list
    // when the document is null.
    for (const auto& calendar : calendars)
        registerCalendar(calendar, document);
}
QUrl DyCalendarManager::localURLForCalendar(const QUrl&, const DyCalendarRef&) const { return QUrl(); }
QString DyCalendarManager::downloadFolder() { return QString(); }
void DyCalendarManager::loadCalendarsWithUserInfo(const LoadRequest&) {}
void DyCalendarManager::loadNextURLForDocument(const DyCalendarDocumentRef&) {}
std::optional<DyLoadEntry> DyCalendarManager::nextURLToLoad(QString*) const { return std::nullopt; }
void DyCalendarManager::setFinishedWithURL(const QUrl&, const QUrl&) {}
void DyCalendarManager::cancelLoading(const QUrl&) {}
void DyCalendarManager::URLResourceDataDidBecomeAvailable(const QUrl&, const QByteArray&) {}
void DyCalendarManager::URLResourceDidFinishLoading(const QUrl&) {}
void DyCalendarManager::URLResourceDidFinishLoading(const QUrl&, const QUrl&) {}
void DyCalendarManager::URLResourceDidCancelLoading(const QUrl&) {}
void DyCalendarManager::URLResourceDidFailLoadingWithReason(const QUrl&, const QString&) {}
void DyCalendarManager::URLWillRedirectToURL(const QUrl&, const QUrl&) {}
void* DyCalendarManager::downloadWindowForAuthenticationURL(const QUrl&) { return nullptr; }
void DyCalendarManager::checkFinishedURL(const QUrl&) {}
DyLoadList DyCalendarManager::checkFailedURLS() const { return {}; }
void DyCalendarManager::finishLoadForDocument(const DyCalendarDocumentRef&) {}
void DyCalendarManager::resetSuspendedURLs() {}
void DyCalendarManager::updateLoadDictForURL(const QUrl&, const QString&) {}
void DyCalendarManager::updateLoadDictForURLWithValue(const QUrl&, const QVariant&, const QString&) {}
std::optional<DyLoadGroup> DyCalendarManager::loadDictForURL(const QUrl&) const { return std::nullopt; }
std::optional<DyLoadEntry> DyCalendarManager::urlDictForURL(const QUrl&) const { return std::nullopt; }
QUrl DyCalendarManager::originalURLForURL(const QUrl&) const { return QUrl(); }
bool DyCalendarManager::isUrlDictFinished(const DyLoadGroup&) { return false; }
// Answers true for every location, whereas isUrlDictFinished answers false for every group.
bool DyCalendarManager::unreportedFailureForURL(const QUrl&) const { return true; }
// Here and in missingURLs the answer is no list at all, not an empty one as from checkFailedURLS,
// so a caller has to test the optional before reading it.
std::optional<DyLoadList> DyCalendarManager::loadingURLs() const { return std::nullopt; }
std::optional<DyLoadList> DyCalendarManager::missingURLs() const { return std::nullopt; }
// The release also drops calendars that are no longer in use afterwards; a document without a
// record is ignored.
void DyCalendarManager::removeLoadedDocument(const DyCalendarDocumentRef& document) { releaseCalendarsForDocument(document); }
void DyCalendarManager::clearCache() {}
int DyCalendarManager::currentLoadCount() const { return 0; }
void DyCalendarManager::setRemoteLoadTimeouts(int connectSeconds, int totalSeconds)
{
    // Both are whole seconds, stored as given. With (15, 60) the connect limit is 15 and the total
    // limit 60, and swapped arguments would go unnoticed.
    m_connectTimeoutSeconds = connectSeconds;
    m_totalTimeoutSeconds = totalSeconds;
}
void DyCalendarManager::resetLoading() {}
void DyCalendarManager::threadLoadDocument(LoadRequest) {}
void DyCalendarManager::threadDone(const LoadRequest&) {}
void DyCalendarManager::performOnMainThread(std::function<void()>) {}
void DyCalendarManager::failLoading(const QUrl&, const QString&) {}
void DyCalendarManager::startRemoteLoad(const DyLoadEntry&, const QString&) {}
DyLoadGroup* DyCalendarManager::groupForURLLocked(const QUrl&) { return nullptr; }
void DyCalendarManager::updateEntriesLocked(const QUrl&, const std::function<void(DyLoadEntry&)>&) {}
