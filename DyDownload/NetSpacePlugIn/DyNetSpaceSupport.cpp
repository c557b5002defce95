/*
 * Carries out WebDAV locks, unlocks, gets and puts for a URL, either in the background or within
 * the call. The multi-step sequences are written once against a Send function; the caller picks
 * the synchronous or asynchronous sender, and the steps continue in its reply. Both senders take
 * the login from the URL's entry in the shared session store, where lock tokens and durations are
 * kept between calls as well. Background work is registered with the transaction monitor and ends
 * in a delegate notification, while synchronous calls fill a result map.
 */
#include "DyDownload/NetSpacePlugIn/DyNetSpaceSupport.h"

#include "DyDownload/SessionStore/DySessionStore.h"
#include "DyDownload/SessionStore/DyTransactionMonitor.h"
#include "DyDownload/SessionStore/DyUserAgent.h"

#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLLoading.h"
#include "platform/core/URLText.h"
#include "platform/core/WebDAV.h"

namespace NetSpacePlugIn {

using platform::HTTPClient::Request;
using platform::HTTPClient::Response;
using platform::URLText::stringWithoutUserInfo;

namespace {

constexpr int kConnectSeconds = 15;
// Bounds a whole synchronous request, but only the idle time of an asynchronous one, so a long
// upload may run past it while bytes still move.
constexpr int kTotalSeconds = 60;
const QString kLockDurationKey = DyLockDurationKey;

// A server reached by URL: the session of its entry in the store.
class WebDAVSession : public DyServerSession {};

DySessionStore& store() { return DySessionStore::sharedSessionStore(); }

// The URL a request goes to: without user information (a password goes only
// to libcurl's login) and with its scheme's port when it names none.
QUrl requestURL(const QUrl& url)
{
    QUrl target = url.adjusted(QUrl::RemoveUserInfo);
    target.setPort(url.port(url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80));
    return target;
}

// Folds an incomplete answer and a missing status into -1, the value callers and the delegate see
// for a failure without an HTTP status.
int statusOf(const Response& response) { return response.completed() && response.status > 0 ? response.status : -1; }

// Gives a copy, empty when the URL has no entry. Changes must go through setEntryValue to reach
// the store.
QVariantMap entryOf(const QUrl& url) { return store().sessionDictForURL(url).value_or(QVariantMap()); }

QString lockTokenFor(const QUrl& url) { return entryOf(url).value(DyLockTokenKey).toString(); }

// Callers pass an invalid QVariant to drop a value, as is done with a lock token after its
// release.
void setEntryValue(const QUrl& url, const QVariant& value, const QString& key) { store().sessionDictForURLSetValue(url, value, key); }

// Keeps the token and the duration of the lock a succeeded answer grants;
// answers whether it granted one. A token that cannot be sent back as it
// stands fails the answer: it is never kept, nor sent in a later request.
bool keepGrantedLock(const QUrl& url, Response& response)
{
    QString refused;
    const auto granted = platform::WebDAV::grantedLock(response, &refused);
    if (!refused.isEmpty()) {
        platform::log(QStringLiteral("LOCK of URL %1 failed: %2").arg(stringWithoutUserInfo(url), refused));
        // The error goes into the caller's response, so whoever reads it afterwards sees a failure
        // even though the server answered with success.
        response.error = refused;
        return false;
    }
    if (!granted)
        return false;
    setEntryValue(url, granted->token, DyLockTokenKey);
    // A server that grants 120 seconds is stored as 120.0; one that names no timeout is stored as
    // 600.0, the time that was asked for.
    setEntryValue(url, double(granted->timeoutSeconds.value_or(DyNetSpaceSupport::kLockSeconds)), kLockDurationKey);
    return true;
}

double lockDurationFor(const QUrl& url)
{
    const QVariant duration = entryOf(url).value(kLockDurationKey);
    return duration.isValid() ? duration.toDouble() : double(DyNetSpaceSupport::kLockSeconds);
}

void useLogin(Request& request, const QUrl& url)
{
    // The login is looked up under url, not request.url. The two differ when a put checks or makes
    // its parent collection: that request then uses the login of the resource. The entry is read
    // again for each send, which is how a retry picks up a newly given credential.
    request.url = requestURL(request.url);
    request.userAgent = DyUserAgent();
    const auto credential = DySessionStore::credential(entryOf(url));
    if (credential && credential->hasPassword()) {
        request.user = credential->user();
        request.password = credential->password();
    }
}

// The collection that holds the resource: its path less the last component,
// with a trailing "/".
QUrl parentCollection(const QUrl& url)
{
    QUrl parent = url;
    // "/cal/work.ics" gives "/cal/", and "/work.ics" gives "/". The query is dropped too, as it
    // belongs to the resource and not to its collection.
    QString path = platform::PathText::stringByDeletingLastPathComponent(url.path());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    parent.setPath(path);
    parent.setQuery(QString());
    return parent;
}

} // namespace

// One asynchronous transaction: its bytes for the progress display, whether
// its one login question has been asked, the load in flight.
struct DyNetSpaceSupport::Transaction : DyTransaction {
    QUrl url;
    QString type;
    // Starts as the size known beforehand (0 for locks and gets); an upload's progress reports
    // then replace it with the total of the request being sent.
    qint64 length = 0;
    qint64 moved = 0;
    bool askedForLogin = false;
    std::shared_ptr<platform::URLLoading> loading;
    // This is the owning reference to the sender, which itself holds the transaction. The
    // resulting cycle keeps both alive during the work, and endTransaction has to break it.
    std::shared_ptr<DyNetSpaceSupport::Send> sender;
    qint64 contentLength() const override { return length; }
    qint64 bytesTransferred() const override { return moved; }
};

std::shared_ptr<DyNetSpaceSupport> DyNetSpaceSupport::sharedNetSpaceManager()
{
    // The constructor is private, so make_shared cannot be used. The object must still be owned by
    // a shared_ptr, because asynchronousSender calls shared_from_this.
    static const std::shared_ptr<DyNetSpaceSupport> shared(new DyNetSpaceSupport); // kept until the process ends
    return shared;
}

DyNetSpaceSupport::~DyNetSpaceSupport() = default;

// Only checks that the URL can be served and contacts no server. The credential argument is
// unused: requests read theirs from the session store's entry.
DyServerSessionRef DyNetSpaceSupport::sessionWithURL(const QUrl& url, DyPublishingType type, const platform::URLCredential&)
{
    if (type != DyPublishDAV) {
        platform::log(QStringLiteral("No NetSpace service on this system to create session for URL: %1").arg(stringWithoutUserInfo(url)));
        return nullptr;
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        platform::log(QStringLiteral("can't create DAVSession type: %1 for URL: %2").arg(publishingTypeName(type), stringWithoutUserInfo(url)));
        return nullptr;
    }
    return std::make_shared<WebDAVSession>();
}

double DyNetSpaceSupport::totalBytesToMove() const { return DyTransactionMonitor::sharedInstance().totalBytesToMove(); }

double DyNetSpaceSupport::bytesMovedSoFar() const { return DyTransactionMonitor::sharedInstance().bytesMovedSoFar(); }

int DyNetSpaceSupport::transactionsInProgress() const { return DyTransactionMonitor::sharedInstance().transactionsInProgress(); }

// ---- Sending

DyNetSpaceSupport::Send DyNetSpaceSupport::synchronousSender(const QUrl& url)
{
    // The reply runs before the sender returns, so the synchronous calls below can capture their
    // locals by reference. A refused login is passed on as the answer here; the delegate is not
    // asked.
    return [url](Request request, Reply reply) {
        useLogin(request, url);
        request.connectTimeoutSeconds = kConnectSeconds;
        request.timeoutSeconds = kTotalSeconds;
        reply(platform::HTTPClient::perform(request));
    };
}

DyNetSpaceSupport::Send DyNetSpaceSupport::asynchronousSender(const QUrl& url, const std::shared_ptr<Transaction>& transaction)
{
    // The callbacks hold the manager weakly, so a load in flight does not prolong its life. If it
    // is gone, progress and the login question are skipped, but the reply still runs.
    const std::weak_ptr<DyNetSpaceSupport> weakSelf = std::static_pointer_cast<DyNetSpaceSupport>(shared_from_this());
    // Self-referencing through a holder, so a login retry can send again.
    auto send = std::make_shared<Send>();
    *send = [weakSelf, url, transaction, weakSend = std::weak_ptr<Send>(send)](Request original, Reply reply) {
        // The original stays untouched, so that a login retry starts from the request as given and
        // useLogin fills in the new credential.
        Request request = original;
        useLogin(request, url);
        request.connectTimeoutSeconds = kConnectSeconds;
        request.timeoutSeconds = 0;
        request.idleTimeoutSeconds = kTotalSeconds;
        // Shared between two callbacks: the response arrives in one, and the end of the load, in
        // another, passes it on.
        auto answer = std::make_shared<Response>();
        platform::URLLoading::Client client;
        client.didReceiveResponse = [answer](const QUrl&, const Response& response) { *answer = response; };
        if (transaction->type == DyDAVPut)
            client.didSendBodyData = [weakSelf, transaction](const QUrl&, qint64 sent, qint64 total) {
                // Assigned rather than added, so when a put is sent again after a login the count
                // follows the new attempt instead of summing both.
                transaction->moved = sent;
                transaction->length = total;
                const auto self = weakSelf.lock();
                auto* upload = self ? dynamic_cast<DyUploadDelegate*>(self->m_delegate) : nullptr;
                if (upload) {
                    DyUploadNotification n;
                    n.sender = self.get();
                    n.userInfo = {{DyRequestContentLengthKey, int(total)}, {DyRequestPutLengthKey, int(sent)}};
                    upload->requestPutDataNotification(n);
                }
            };
        auto finish = [weakSelf, url, transaction, weakSend, original, answer, reply](const QString& reason) {
            Response response = *answer;
            // The failure reason is used only when no complete response exists; otherwise the
            // server's status stands.
            if (!reason.isEmpty() && !response.completed())
                response.error = reason;
            const auto self = weakSelf.lock();
            // A refused login is asked of the delegate once per transaction.
            if (self && response.status == 401 && !transaction->askedForLogin) {
                // Set before asking, so a second 401 after the retry goes to the reply instead of
                // asking again. For a put this covers the parent requests as well, since they
                // share the transaction.
                transaction->askedForLogin = true;
                auto* upload = dynamic_cast<DyUploadDelegate*>(self->m_delegate);
                const auto credential = upload ? upload->credentialForURL(url, response.realm()) : std::nullopt;
                const auto again = weakSend.lock();
                if (credential && credential->hasPassword() && again) {
                    // Has to be stored before the resend, because useLogin reads the credential
                    // from the entry.
                    setEntryValue(url, QVariant::fromValue(*credential), DySessionCredentialKey);
                    (*again)(original, reply);
                    // The resend now owns the reply. Going on to the call below would answer the
                    // same request twice.
                    return;
                }
            }
            reply(response);
        };
        client.didFinishLoading = [finish](const QUrl&) { finish(QString()); };
        client.didFailLoading = [finish](const QUrl&, const QString& reason) { finish(reason); };
        transaction->loading = platform::URLLoading::start(request, std::move(client));
    };
    transaction->sender = send; // the transaction keeps its sender while it runs
    return *send;
}

std::shared_ptr<DyNetSpaceSupport::Transaction> DyNetSpaceSupport::startTransaction(const QUrl& url, const QString& type, qint64 length)
{
    // The type is written into the entry so that reportEntry, which sends the whole entry to the
    // delegate, tells which operation finished.
    setEntryValue(url, type, DyTransactionTypeKey);
    auto transaction = std::make_shared<Transaction>();
    transaction->url = url;
    transaction->type = type;
    transaction->length = length;
    DyTransactionMonitor::sharedInstance().monitorTransaction(transaction);
    return transaction;
}

void DyNetSpaceSupport::endTransaction(const std::shared_ptr<Transaction>& transaction)
{
    // Each final reply calls this first, so the transaction has left the monitor before the
    // delegate is notified. Dropping the sender ends the reference cycle and makes a later login
    // retry impossible, so it must not happen between the steps of a transaction.
    DyTransactionMonitor::sharedInstance().removeTransaction(transaction);
    transaction->sender.reset();
}

// ---- Steps shared by the asynchronous and synchronous calls

void DyNetSpaceSupport::lockSteps(const QUrl& url, const Send& send, Reply done)
{
    // Each path calls done once. With token T held, a 423 leads to UNLOCK with T and then a second
    // LOCK, whose answer is final even if it is 423 again.
    send(platform::WebDAV::lockRequest(url, kLockSeconds), [url, send, done](const Response& response) {
        if (response.succeeded()) {
            // Copied because keepGrantedLock may turn the answer into a failure, and done must see
            // that result.
            Response granted = response;
            keepGrantedLock(url, granted);
            done(granted);
            return;
        }
        const QString token = lockTokenFor(url);
        if (response.status != 423 || token.isEmpty()) {
            done(response); // another client's lock stays as it is
            return;
        }
        // Our own lock: released with our token, then taken again once.
        send(platform::WebDAV::unlockRequest(url, token), [url, send, done](const Response& unlocked) {
            // The caller then gets the status of the unlock, not the earlier 423, and the token
            // stays in the entry.
            if (!unlocked.succeeded()) {
                done(unlocked);
                return;
            }
            // Cleared before the new lock is asked for, so that a failed relock does not leave a
            // released token behind.
            setEntryValue(url, QVariant(), DyLockTokenKey);
            send(platform::WebDAV::lockRequest(url, kLockSeconds), [url, done](const Response& relocked) {
                Response granted = relocked;
                if (granted.succeeded())
                    keepGrantedLock(url, granted);
                done(granted);
            });
        });
    });
}

void DyNetSpaceSupport::unlockSteps(const QUrl& url, const Send& send, Reply done)
{
    // Without a token no request goes out, and done gets a response that carries only an error.
    const QString token = lockTokenFor(url);
    if (token.isEmpty()) {
        platform::log(QStringLiteral("no lock token held for URL: %1").arg(stringWithoutUserInfo(url)));
        Response none;
        none.error = QStringLiteral("no lock token held");
        done(none);
        return;
    }
    send(platform::WebDAV::unlockRequest(url, token), [url, done](const Response& response) {
        // After a failed unlock the token is kept, so the release can be tried again.
        if (response.succeeded())
            setEntryValue(url, QVariant(), DyLockTokenKey); // a stale token is never sent again
        done(response);
    });
}

void DyNetSpaceSupport::makeParentSteps(const QUrl& url, const Send& send, std::function<void()> done)
{
    const QUrl parent = parentCollection(url);
    send(platform::WebDAV::propfindRequest(parent), [parent, send, done](const Response& found) {
        // Only a 404 leads to MKCOL. Any other answer, even a failed request, goes straight on,
        // and the result of MKCOL is merely logged: the put that follows shows whether the
        // collection is usable. For /a/b/work.ics only /a/b/ is checked and made.
        if (found.status != 404) {
            done();
            return;
        }
        send(platform::WebDAV::mkcolRequest(parent), [parent, done](const Response& made) {
            platform::log(QStringLiteral("makeCollectionAtPath: %1 (%2)").arg(parent.path()).arg(statusOf(made)));
            done();
        });
    });
}

// ---- Reports

void DyNetSpaceSupport::reportEntry(const QUrl& url, int status)
{
    // Written before the entry is read, so the copy sent to the delegate contains this status.
    setEntryValue(url, status, DyHTTPStatusCodeKey);
    const QVariantMap entry = entryOf(url);
    auto* upload = dynamic_cast<DyUploadDelegate*>(m_delegate);
    if (!upload || !entry.value(DySendNotificationKey).toBool()) {
        platform::log(QStringLiteral("DAV error not handled for URL: %1 %2").arg(stringWithoutUserInfo(url)).arg(status));
        return;
    }
    DyUploadNotification n;
    n.sender = this;
    n.userInfo = entry;
    upload->requestCompletionNotification(n);
}

void DyNetSpaceSupport::reportCompletion(int status, const QString& type, const QVariant& result)
{
    // A delegate of another kind, or none, gets no report.
    if (auto* upload = dynamic_cast<DyUploadDelegate*>(m_delegate))
        upload->requestCompletionNotification(DyUploadNotification::completion(this, status, type, result));
}

void DyNetSpaceSupport::reportHeaders(int status)
{
    if (auto* upload = dynamic_cast<DyUploadDelegate*>(m_delegate)) {
        DyUploadNotification n;
        n.sender = this;
        n.userInfo = {{DyHTTPStatusCodeKey, status}};
        upload->acceptingHeadersNotification(n);
    }
}

// ---- Asynchronous transactions

namespace {

bool hasSession(const QUrl& url)
{
    // Background calls go through this check and log a missing session; the synchronous ones test
    // the store themselves and return false silently, leaving the result map untouched.
    if (store().sessionForURL(url))
        return true;
    platform::log(QStringLiteral("can't create session for URL: %1").arg(stringWithoutUserInfo(url)));
    return false;
}

} // namespace

// The store argument is ignored here and in the calls below; they work on the shared store
// returned by store().
bool DyNetSpaceSupport::lockURL(const QUrl& url, DySessionStore&) { return startLockTransaction(url, DyDAVLock, &DyNetSpaceSupport::lockSteps); }

bool DyNetSpaceSupport::unlockURL(const QUrl& url, DySessionStore&) { return startLockTransaction(url, DyDAVUnlock, &DyNetSpaceSupport::unlockSteps); }

bool DyNetSpaceSupport::startLockTransaction(const QUrl& url, const QString& type, Steps steps)
{
    if (!hasSession(url))
        return false;
    // True means only that the work was started; its outcome arrives through reportEntry.
    // Capturing this is sound because the shared manager lives until the process ends.
    const auto transaction = startTransaction(url, type, 0);
    (this->*steps)(url, asynchronousSender(url, transaction), [this, url, transaction](const Response& response) {
        endTransaction(transaction);
        reportEntry(url, statusOf(response));
    });
    return true;
}

bool DyNetSpaceSupport::getDataFromURL(const QUrl& url, DySessionStore&)
{
    if (!hasSession(url))
        return false;
    const auto transaction = startTransaction(url, DyDAVGet, 0);
    asynchronousSender(url, transaction)(platform::WebDAV::getRequest(url), [this, transaction](const Response& response) {
        endTransaction(transaction);
        // Headers are reported before completion, and only when the server answered. A 404
        // therefore gives both notifications, the second without data, while a lost connection
        // gives just the completion with -1.
        if (response.completed())
            reportHeaders(response.status);
        reportCompletion(statusOf(response), DyDAVGet, response.succeeded() ? QVariant(response.body) : QVariant());
    });
    return true;
}

bool DyNetSpaceSupport::putData(const QByteArray& data, const QUrl& url, DySessionStore&)
{
    if (!hasSession(url))
        return false;
    // The size is passed in up front, so the progress total counts this upload while the parent
    // collection is still being checked.
    const auto transaction = startTransaction(url, DyDAVPut, data.size());
    const Send send = asynchronousSender(url, transaction);
    makeParentSteps(url, send, [this, url, data, send, transaction] {
        // The lock token is read when the put is sent, not when the transaction starts, so a lock
        // taken or released during the parent steps is taken into account.
        send(platform::WebDAV::putRequest(url, data, QStringLiteral("text/calendar; charset=utf-8"), lockTokenFor(url)),
             [this, transaction](const Response& response) {
                 endTransaction(transaction);
                 if (response.completed())
                     reportHeaders(response.status);
                 reportCompletion(statusOf(response), DyDAVPut);
             });
    });
    return true;
}

// ---- Synchronous calls: every step completes within the call.

bool DyNetSpaceSupport::getResourceForURL(const QUrl& url, bool lock, DySessionStore&, QVariantMap* result)
{
    if (!store().sessionForURL(url))
        return false;
    const Send send = synchronousSender(url);
    Response last;
    // The lock comes before the get, so the data returned is what the resource held once the lock
    // was in place.
    if (lock) {
        lockSteps(url, send, [&](const Response& r) { last = r; });
        if (!last.succeeded()) {
            *result = {{DyHTTPStatusCodeKey, statusOf(last)}};
            return false;
        }
    }
    // This overwrites the lock's answer, so the result map reports the get. The clean-up unlock
    // further down discards its own answer for the same reason.
    send(platform::WebDAV::getRequest(url), [&](const Response& r) { last = r; });
    if (last.succeeded()) {
        *result = {{DyHTTPStatusCodeKey, last.status}, {DyLockDurationKey, lockDurationFor(url)}, {DyTransactionResultKey, last.body}};
        return true;
    }
    // A failed get gives back only the lock it took itself.
    if (lock)
        unlockSteps(url, send, [](const Response&) {});
    *result = {{DyHTTPStatusCodeKey, statusOf(last)}};
    return false;
}

bool DyNetSpaceSupport::relockResourceForURL(const QUrl& url, DySessionStore&, QVariantMap* result)
{
    if (!store().sessionForURL(url))
        return false;
    const Send send = synchronousSender(url);
    const QString token = lockTokenFor(url);
    Response last;
    if (token.isEmpty()) {
        lockSteps(url, send, [&](const Response& r) { last = r; });
    } else {
        // Passing the token asks to renew the held lock instead of taking a new one. Afterwards
        // last.completed() is checked again because keepGrantedLock returns false both for an
        // answer without a token and for a refused token, and only the second puts an error into
        // last.
        send(platform::WebDAV::lockRequest(url, kLockSeconds, token), [&](const Response& r) { last = r; });
        // The renewed lock's token and duration; an answer naming no token
        // keeps the token, for the lock's usual duration.
        if (last.succeeded() && !keepGrantedLock(url, last) && last.completed())
            setEntryValue(url, double(kLockSeconds), kLockDurationKey);
    }
    *result = {{DyHTTPStatusCodeKey, statusOf(last)}};
    if (!last.succeeded())
        return false;
    // Read back from the entry, so it is the duration just stored: 300.0 if the server granted 300
    // seconds.
    result->insert(DyLockDurationKey, lockDurationFor(url));
    return true;
}

bool DyNetSpaceSupport::unlockURL(const QUrl& url, DySessionStore&, QVariantMap* result)
{
    if (!store().sessionForURL(url))
        return false;
    Response last;
    unlockSteps(url, synchronousSender(url), [&](const Response& r) { last = r; });
    *result = {{DyHTTPStatusCodeKey, statusOf(last)}};
    return last.succeeded();
}

bool DyNetSpaceSupport::putData(const QByteArray& data, const QUrl& url, bool unlock, DySessionStore&, QVariantMap* result)
{
    if (!store().sessionForURL(url))
        return false;
    const Send send = synchronousSender(url);
    Response last;
    // Unlike the background put, this one does not look for or create the parent collection. A
    // held token is sent along so that a locked resource accepts the write.
    send(platform::WebDAV::putRequest(url, data, QStringLiteral("text/calendar; charset=utf-8"), lockTokenFor(url)),
         [&](const Response& r) { last = r; });
    // A failed put keeps the lock, so the caller can try again under it. When the unlock runs, its
    // answer replaces that of the put: a stored resource whose unlock gets 403 returns false with
    // 403.
    if (last.succeeded() && unlock)
        unlockSteps(url, send, [&](const Response& r) { last = r; });
    *result = {{DyHTTPStatusCodeKey, statusOf(last)}};
    return last.succeeded();
}

bool DyNetSpaceSupport::resourceExistsForURL(const QUrl& url, DySessionStore&)
{
    if (!store().sessionForURL(url))
        return false;
    Response answer;
    synchronousSender(url)(platform::WebDAV::propfindRequest(url), [&](const Response& r) { answer = r; });
    // False also covers a refused login, a timeout or a missing session, so it does not prove that
    // the resource is absent.
    return answer.succeeded();
}

} // namespace NetSpacePlugIn
