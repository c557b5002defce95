/*
 * Downloads http and https URLs into files and passes publishing calls on to a DAV implementation.
 * A download lives in m_downloads from startDownloadURL until end; load runs one request for it,
 * and a 401 answer leads through askForLogin back to load with a login. Both didFinish and didFail
 * take the download out of the map before they tell its delegate. Publishing calls that need a
 * session go through beginSessionForURL first, which finds or makes it and stores the current
 * delegate and login beside it in the shared session store.
 */
#include "DyDownload/DownloadPlugIn/DyDownload.h"

#include "DyDownload/DownloadPlugIn/DyDownloadLogins.h"
#include "DyDownload/DownloadPlugIn/DyLoginSheet.h"
#include "DyDownload/SessionStore/DySessionStore.h"
#include "DyDownload/SessionStore/DyUserAgent.h"

#include "platform/core/Assertion.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLLoading.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

constexpr int kMaxRedirects = 10;
// Counts the login sheets shown, not the logins sent: a known login tried beforehand is not
// included, so one download can offer up to four.
constexpr int kMaxLoginAttempts = 3;
constexpr int kDefaultDownloadTimeout = 600;

using platform::URLText::stringWithoutUserInfo;

// Zero and negative settings count as not set: a "DownloadIdleTimeout" of 0 gives the fallback of
// 60 seconds, not an endless wait.
int settingOr(const QString& key, int fallback)
{
    const qlonglong value = platform::UserDefaults::standard().integerForKey(key);
    return value > 0 ? int(value) : fallback;
}

// The folder of downloads started without a local path: "CalendarPath" ("~"
// expanded), else the calendars folder in the user's data folder.
QString calendarFolder()
{
    QString folder = platform::UserDefaults::standard().stringForKey(QStringLiteral("CalendarPath"));
    // On Linux the default is usually ~/.local/share/daybrook/Calendars. The folder need not exist
    // yet; writeDestination creates it.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/daybrook/Calendars");
    return platform::PathText::stringByExpandingTildeInPath(folder);
}

// The file name the server suggests: Content-Disposition's, else the last
// part of the URL the answer came from, else the host.
QString suggestedFilename(const platform::HTTPClient::Response& response, const QUrl& url)
{
    const QByteArray disposition = response.header("Content-Disposition");
    // The extended form is looked for first, so it wins when the header has both. The search for
    // "filename=" further down cannot hit it by mistake, because of the star before the equals
    // sign.
    if (const qsizetype star = disposition.indexOf("filename*="); star >= 0) {
        QByteArray value = disposition.mid(star + 10);
        value = value.left(value.indexOf(';')).trimmed();
        // What precedes the two quotes is the character set and language: UTF-8''a%20b.ics leaves
        // a%20b.ics, which is decoded to "a b.ics".
        if (const qsizetype quote = value.indexOf("''"); quote >= 0)
            value = value.mid(quote + 2);
        if (!value.isEmpty())
            return QUrl::fromPercentEncoding(value);
    }
    if (const qsizetype at = disposition.indexOf("filename="); at >= 0) {
        QByteArray value = disposition.mid(at + 9).trimmed();
        // For "a.ics" in quotes the closing quote is at index 6, so 5 characters are taken from
        // index 1. A semicolon inside the quotes stays part of the name.
        if (value.startsWith('"'))
            value = value.mid(1, value.indexOf('"', 1) - 1);
        else
            value = value.left(value.indexOf(';')).trimmed();
        if (!value.isEmpty())
            return QString::fromUtf8(value);
    }
    const QString last = platform::PathText::lastPathComponent(url.path(QUrl::FullyDecoded));
    // A URL that ends at the server's root has no usable last part, so the host names the file.
    if (!last.isEmpty() && last != u"/")
        return last;
    return url.host().isEmpty() ? QStringLiteral("download") : url.host();
}

} // namespace

// The state of one download across all its loads, since a login request starts a new load for the
// same download. The map holds the lasting reference; callbacks hold weak ones.
struct DyDownload::Download {
    quint64 id = 0;
    QUrl url;
    QString localPath;
    // Not owned, and called when the download ends, so it must stay alive until then.
    DyDownloadDelegate* delegate = nullptr;
    std::shared_ptr<platform::URLLoading> loading;
    // The answer of the current load only; load clears it before each start.
    platform::HTTPClient::Response response;
    // Where the latest redirect led, or url when there was none. It is the address that a login
    // request is taken to come from.
    QUrl finalURL;
    std::optional<platform::URLCredential> login;
    // Where the login is sent: the URL whose server asked for it. A load
    // with a login starts there, so that a login for one server never goes
    // to another that redirected to it.
    QUrl loginURL;
    QString realm; // of the server's latest login request
    // Tells a login typed into the sheet from one that was already known; only a typed one is
    // handed over to be remembered.
    bool loginFromUser = false;
    bool triedKnownLogin = false;
    int loginAttempts = 0;
};

std::shared_ptr<DyDownload> DyDownload::sharedDownloadManager()
{
    // The constructor is private, so make_shared cannot be used. The shared pointer is also what
    // lets load and askForLogin call shared_from_this.
    static const std::shared_ptr<DyDownload> shared(new DyDownload); // kept until the process ends
    return shared;
}

DyDownload::~DyDownload() = default;

void DyDownload::setDelegate(DyPlugInDelegate* delegate)
{
    m_delegate = delegate;
    if (m_davImplementation)
        m_davImplementation->setDelegate(delegate);
}

// ---- Downloads

bool DyDownload::startDownloadURL(const QUrl& url, const QString& localPath, DyDownloadDelegate* delegate)
{
    setDelegate(delegate);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https")) {
        // User name and password are taken out of the URL before it is logged, here and in the
        // other messages that show a whole URL.
        platform::log(QStringLiteral("download: cannot download URL: %1").arg(stringWithoutUserInfo(url)));
        return false;
    }
    auto download = std::make_shared<Download>();
    download->id = m_nextDownload++;
    download->url = url;
    download->finalURL = url;
    download->localPath = localPath;
    download->delegate = delegate;
    // This must come before load: the callbacks hold only weak references, so without the map
    // entry the download would be gone when this method returns.
    m_downloads.emplace(download->id, download);
    load(download);
    return true;
}

// Starts a request for the download, either the first one or a repeat with a login. A repeat
// replaces the previous loading and keeps the counters and flags, which is how askForLogin knows
// what has been tried.
void DyDownload::load(const DownloadRef& download)
{
    platform::HTTPClient::Request request;
    request.url = download->login ? download->loginURL : download->url;
    request.userAgent = DyUserAgent();
    request.maxRedirects = kMaxRedirects;
    request.connectTimeoutSeconds = settingOr(QStringLiteral("DownloadConnectTimeout"), 15);
    request.idleTimeoutSeconds = settingOr(QStringLiteral("DownloadIdleTimeout"), 60);
    // The idle limit ends a stalled download, this one a trickling one.
    request.timeoutSeconds = settingOr(QStringLiteral("DownloadTimeout"), kDefaultDownloadTimeout);
    if (download->login) {
        request.user = download->login->user();
        request.password = download->login->password();
    }
    // Weak references avoid a cycle, since the download owns the loading that these callbacks
    // serve. Once either object is gone, a late callback does nothing.
    const std::weak_ptr<DyDownload> weakSelf = std::static_pointer_cast<DyDownload>(shared_from_this());
    const std::weak_ptr<Download> weakDownload = download;
    auto with = [weakSelf, weakDownload](auto&& body) {
        // Both are locked for the whole call, so the download stays alive while end removes it
        // from the map.
        const auto self = weakSelf.lock();
        const auto d = weakDownload.lock();
        if (self && d)
            body(*self, d);
    };
    platform::URLLoading::Client client;
    client.willRedirect = [with](const QUrl& from, const QUrl& to) {
        with([&](DyDownload& self, const DownloadRef& d) { self.didRedirect(d, from, to); });
    };
    client.didReceiveResponse = [with](const QUrl&, const platform::HTTPClient::Response& response) {
        with([&](DyDownload&, const DownloadRef& d) { d->response = response; });
    };
    client.didFinishLoading = [with](const QUrl&) { with([](DyDownload& self, const DownloadRef& d) { self.didFinish(d); }); };
    client.didFailLoading = [with](const QUrl&, const QString& reason) {
        with([&](DyDownload& self, const DownloadRef& d) {
            // A refused login arrives as a failed load whose response was received before, so the
            // status tells it from other failures.
            if (d->response.status == 401)
                self.askForLogin(d);
            else
                self.didFail(d, reason);
        });
    };
    // Cleared so that a load that fails without an answer, such as on a broken connection, is not
    // taken for the 401 of the load before it.
    download->response = platform::HTTPClient::Response();
    download->loading = platform::URLLoading::start(request, std::move(client));
}

void DyDownload::didRedirect(const DownloadRef& download, const QUrl& from, const QUrl& to)
{
    // Each redirect overwrites the last: A to B to C leaves C, while url stays A for the
    // delegate's final call.
    download->finalURL = to;
    if (download->delegate)
        download->delegate->URLWillRedirectToURL(from, to);
}

// Ends in one of three ways: a new load with a known login, a sheet whose answer starts a new
// load, or didFail. After a refused login the failed load leads back here.
void DyDownload::askForLogin(const DownloadRef& download)
{
    const QString realm = download->response.realm();
    const QUrl server = download->finalURL;
    download->realm = realm;
    download->loginURL = server;
    // A login known from this session or the Secret Service is tried once
    // before the user is asked.
    if (!download->triedKnownLogin) {
        // Set before the lookup, so a lookup that finds nothing is not repeated either, and a
        // known login that is refused cannot loop.
        download->triedKnownLogin = true;
        if (const auto known = DyDownloadLogins::loginFor(server, realm)) {
            download->login = known;
            download->loginFromUser = false;
            load(download);
            return;
        }
    }
    // Asked before the attempts are counted, so a download without a delegate or window fails here
    // once no known login is left to try.
    platform::Window* window = download->delegate ? download->delegate->downloadWindowForAuthenticationURL(download->url) : nullptr;
    if (!window) {
        didFail(download, QStringLiteral("The server asked for a login, and there is no window to ask for one."));
        return;
    }
    // The sheet is shown with the counter at 0, 1 and 2. A refusal after the third finds 3 and
    // ends the download.
    if (download->loginAttempts >= kMaxLoginAttempts) {
        didFail(download, QStringLiteral("The server refused the login."));
        return;
    }
    // The second test covers a known login that was just refused: the counter is still 0, yet the
    // first sheet has to say that a login failed.
    const bool failedBefore = download->loginAttempts > 0 || download->login.has_value();
    ++download->loginAttempts;
    const std::weak_ptr<DyDownload> weakSelf = std::static_pointer_cast<DyDownload>(shared_from_this());
    const std::weak_ptr<Download> weakDownload = download;
    DyLoginSheet::beginSheet(window, server, realm, failedBefore, [weakSelf, weakDownload](std::optional<DyLoginSheet::Login> login) {
        const auto self = weakSelf.lock();
        const auto d = weakDownload.lock();
        // The sheet can outlast the download. One that is no longer in the map has already ended
        // and must not be loaded again.
        if (!self || !d || !self->m_downloads.count(d->id))
            return;
        if (!login) {
            self->didFail(d, QStringLiteral("The login was cancelled."));
            return;
        }
        // The choice to remember only marks the credential here. didFinish hands it over once the
        // file is written, so a mistyped login is not kept.
        d->login = platform::URLCredential(login->user, login->password,
                                           login->remember ? platform::URLCredential::Permanent : platform::URLCredential::ForSession);
        d->loginFromUser = true;
        self->load(d);
    });
}

// Returns the path written, or an empty string with the reason in error, which must not be null. A
// given local path is used as it stands and its file is replaced; the steps for a folder and a
// free name apply only without one.
QString DyDownload::writeDestination(const DownloadRef& download, QString* error)
{
    const QByteArray& bytes = download->response.body;
    if (!download->localPath.isEmpty())
        return platform::AtomicFile::writeFileAtomically(download->localPath, bytes, error) ? download->localPath : QString();

    const QString folder = calendarFolder();
    const QString suggested = suggestedFilename(download->response, download->finalURL);
    platform::log(QStringLiteral("download: %1 decideDestinationWithSuggestedFilename: %2").arg(stringWithoutUserInfo(download->url), suggested));
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("could not create the folder %1").arg(folder);
        return QString();
    }
    // The new name is taken exclusively first, so an existing file is never
    // overwritten, then the bytes replace the empty file.
    const QString path = platform::AtomicFile::createUniqueFile(folder, suggested, error);
    if (path.isEmpty())
        return QString();
    if (!platform::AtomicFile::writeFileAtomically(path, bytes, error)) {
        // Removes the empty file that reserved the name, so a failed write leaves nothing behind.
        QFile::remove(path);
        return QString();
    }
    return path;
}

void DyDownload::didFinish(const DownloadRef& download)
{
    QString error;
    const QString destination = writeDestination(download, &error);
    // A load that went well still counts as a failed download when its bytes could not be stored;
    // the delegate then gets only the failure call.
    if (destination.isEmpty()) {
        didFail(download, error);
        return;
    }
    if (download->login && download->loginFromUser)
        DyDownloadLogins::rememberLogin(download->finalURL, download->realm, *download->login);
    // Done before the delegate is called, so the download is already out of the map if the
    // delegate starts another one from there.
    end(download);
    if (download->delegate)
        download->delegate->URLResourceDidFinishLoading(download->url, platform::URLText::fileURLWithPath(destination));
}

void DyDownload::didFail(const DownloadRef& download, const QString& reason)
{
    platform::log(QStringLiteral("Download failed! Error - %1 %2").arg(reason, stringWithoutUserInfo(download->url)));
    end(download);
    if (download->delegate)
        download->delegate->URLResourceDidFailLoadingWithReason(download->url, reason);
}

// Dropping the map entry also makes the open sheet's callback give up. The caller must hold its
// own reference, because the download is still used after the erase.
void DyDownload::end(const DownloadRef& download)
{
    m_downloads.erase(download->id);
    download->loading.reset();
}

// ---- Environment

bool DyDownload::isSharedEditingEnabled() const
{
    // The cast of a null pointer gives null, so this is also false when no implementation is set.
    return dynamic_cast<DyNetSpaceSupport*>(m_davImplementation.get()) != nullptr;
}

bool DyDownload::hasNetSpaceAccount() const { return m_davImplementation && m_davImplementation->hasValidNetSpaceAccount(); }

QString DyDownload::netSpaceUsername() const { return m_davImplementation ? m_davImplementation->netSpaceUsername() : QString(); }

QString DyDownload::netSpacePath() const { return m_davImplementation ? m_davImplementation->netSpacePath() : QString(); }

// The current delegate is not passed on here. The implementation gets one at the next setDelegate,
// which the session calls below make before they use it. Null turns publishing off.
void DyDownload::setDAVImplementation(std::shared_ptr<DyDAVImplementation> implementation)
{
    m_davImplementation = std::move(implementation);
}

// ---- Publishing

DyServerSessionRef DyDownload::sessionWithURL(const QUrl& url, DyPublishingType type, const platform::URLCredential& credential)
{
    if (!m_davImplementation) {
        platform::log(QStringLiteral("No DAV implementation available to create session for URL: %1").arg(stringWithoutUserInfo(url)));
        return nullptr;
    }
    return m_davImplementation->sessionWithURL(url, type, credential);
}

// The type matters only when a session has to be made; a stored session is reused whatever type is
// given. The result is null when there was no session and none could be made, which callers take
// as failure.
DyServerSessionRef DyDownload::beginSessionForURL(const QUrl& url, int type, const platform::URLCredential& credential,
                                                  DyPlugInDelegate* delegate)
{
    setDelegate(delegate);
    DySessionStore& store = DySessionStore::sharedSessionStore();
    DyServerSessionRef session = store.sessionForURL(url);
    if (!session) {
        session = sessionWithURL(url, publishingTypeFromInt(type), credential);
        const auto entry = store.sessionDictForURL(url, session, std::nullopt, nullptr);
        // A missing entry is only logged; the call goes on and returns the session it has.
        if (!entry || !DySessionStore::session(*entry))
            platform::log(QStringLiteral("no session for URL found: %1").arg(url.path()));
    }
    // The latest call's delegate and login hold for the session from now on.
    store.sessionDictForURLSetValue(url, delegate ? QVariant::fromValue(delegate) : QVariant(), DySessionDelegateKey);
    // An empty credential is passed on as an empty value in place of the login that an earlier
    // call left.
    store.sessionDictForURLSetValue(url, credential.isEmpty() ? QVariant() : QVariant::fromValue(credential), DySessionCredentialKey);
    if (m_davImplementation)
        m_davImplementation->beginSessionForURL(url, store);
    return session;
}

// Does not go through beginSessionForURL, so ending neither creates a session nor changes the
// delegate.
void DyDownload::endSessionForURL(const QUrl& url)
{
    if (m_davImplementation)
        m_davImplementation->endSessionForURL(url, DySessionStore::sharedSessionStore());
}

bool DyDownload::lockResourceForURL(const QUrl& url, int type, const platform::URLCredential& credential, DyPlugInDelegate* delegate)
{
    // Both tests are needed: the store can still have a session for the URL while no
    // implementation is set. The flag below is set afterwards, so that it goes to the entry of a
    // session known to exist.
    if (!beginSessionForURL(url, type, credential, delegate) || !m_davImplementation)
        return false;
    DySessionStore& store = DySessionStore::sharedSessionStore();
    store.sessionDictForURLSetValue(url, true, DySendNotificationKey);
    return m_davImplementation->lockURL(url, store);
}

bool DyDownload::unlockResourceForURL(const QUrl& url, int type, const platform::URLCredential& credential, DyPlugInDelegate* delegate)
{
    if (!beginSessionForURL(url, type, credential, delegate) || !m_davImplementation)
        return false;
    DySessionStore& store = DySessionStore::sharedSessionStore();
    store.sessionDictForURLSetValue(url, true, DySendNotificationKey);
    return m_davImplementation->unlockURL(url, store);
}

bool DyDownload::getDataAtURL(const QUrl& url, int type, const platform::URLCredential& credential, DyPlugInDelegate* delegate)
{
    if (!beginSessionForURL(url, type, credential, delegate) || !m_davImplementation)
        return false;
    return m_davImplementation->getDataFromURL(url, DySessionStore::sharedSessionStore());
}

bool DyDownload::sendData(const QByteArray& data, const QUrl& url, int type, const platform::URLCredential& credential,
                          DyPlugInDelegate* delegate)
{
    // Empty data is a caller's error here and is caught before the delegate or the session is
    // touched.
    DY_ASSERT(!data.isEmpty(), QStringLiteral("length of data is 0"));
    if (!beginSessionForURL(url, type, credential, delegate) || !m_davImplementation)
        return false;
    return m_davImplementation->putData(data, url, DySessionStore::sharedSessionStore());
}

// Zero without an implementation, so a caller that works out a share of the total must expect to
// divide by 0.
double DyDownload::totalBytesToMove() const { return m_davImplementation ? m_davImplementation->totalBytesToMove() : 0; }

double DyDownload::bytesMovedSoFar() const { return m_davImplementation ? m_davImplementation->bytesMovedSoFar() : 0; }

int DyDownload::transactionsInProgress() const { return m_davImplementation ? m_davImplementation->transactionsInProgress() : 0; }

bool DyDownload::fileExistAtURL(const QUrl& url, int type, const platform::URLCredential& credential)
{
    // The neighbouring calls answer false without a session. Here false would read as "no such
    // file", so the case is raised as an assertion failure.
    if (!beginSessionForURL(url, type, credential, nullptr) || !m_davImplementation)
        DY_ASSERT_FAILURE(QStringLiteral("Can't get state of path: %1").arg(stringWithoutUserInfo(url)));
    return m_davImplementation->resourceExistsForURL(url, DySessionStore::sharedSessionStore());
}

// Synchronous calls run with no delegate: nobody hears anything while they
// run, and a late asynchronous completion is not delivered.
bool DyDownload::getResourceForURL(const QUrl& url, bool lock, int type, const platform::URLCredential& credential, QVariantMap* result)
{
    if (!beginSessionForURL(url, type, credential, nullptr) || !m_davImplementation)
        return false;
    return m_davImplementation->getResourceForURL(url, lock, DySessionStore::sharedSessionStore(), result);
}

// Unlike sendData, this asks nothing of the data's length. The unlock wish and the result map go
// to the implementation as given.
bool DyDownload::putData(const QByteArray& data, const QUrl& url, bool unlock, int type, const platform::URLCredential& credential,
                         QVariantMap* result)
{
    if (!beginSessionForURL(url, type, credential, nullptr) || !m_davImplementation)
        return false;
    return m_davImplementation->putData(data, url, unlock, DySessionStore::sharedSessionStore(), result);
}

bool DyDownload::relockResourceForURL(const QUrl& url, int type, const platform::URLCredential& credential, QVariantMap* result)
{
    if (!beginSessionForURL(url, type, credential, nullptr) || !m_davImplementation)
        return false;
    return m_davImplementation->relockResourceForURL(url, DySessionStore::sharedSessionStore(), result);
}

bool DyDownload::unlockURL(const QUrl& url, int type, const platform::URLCredential& credential, QVariantMap* result)
{
    if (!beginSessionForURL(url, type, credential, nullptr) || !m_davImplementation)
        return false;
    return m_davImplementation->unlockURL(url, DySessionStore::sharedSessionStore(), result);
}
