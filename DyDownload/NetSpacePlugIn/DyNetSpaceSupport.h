#pragma once

#include "daybrook/model/DyDAVImplementation.h"

#include "platform/core/HTTPClient.h"
#include "platform/core/Object.h"

#include <QUrl>
#include <functional>
#include <memory>

namespace NetSpacePlugIn {

// The WebDAV implementation behind the download plug-in, over libcurl: the
// principal class of NetSpacePlugIn. Its presence turns shared editing
// (locking) on. Lock tokens live in the session store's entry of their URL,
// and a lock is released only with the token this program holds: a lock
// refused because the resource is locked (423) is met, once, by an unlock
// with our token and a new lock; without our token the answer stays 423.
// Asynchronous transactions report to the delegate when it is an upload
// delegate (lock and unlock with the URL's entry, only when the entry asks
// for it; get and put with their type, a get with its data); a login the
// server refuses is asked of the delegate once. Synchronous calls wait
// within a connect and a total limit. Statuses are HTTP statuses, -1 for a
// failure without one. The hosted member service has no counterpart here:
// its sessions are refused, its account questions answer none. Main thread
// only.
class DyNetSpaceSupport : public platform::Object, public DyDAVImplementation, public ::DyNetSpaceSupport {
public:
    static std::shared_ptr<DyNetSpaceSupport> sharedNetSpaceManager();
    ~DyNetSpaceSupport() override;

    QString className() const override { return QStringLiteral("DyNetSpaceSupport"); }

    // Seconds a lock is asked for.
    static constexpr int kLockSeconds = 600;

    DyServerSessionRef sessionWithURL(const QUrl& url, DyPublishingType type, const platform::URLCredential& credential) override;
    double totalBytesToMove() const override;
    double bytesMovedSoFar() const override;
    int transactionsInProgress() const override;
    void beginSessionForURL(const QUrl&, DySessionStore&) override {}
    void endSessionForURL(const QUrl&, DySessionStore&) override {}

    bool lockURL(const QUrl& url, DySessionStore& store) override;
    bool unlockURL(const QUrl& url, DySessionStore& store) override;
    bool getDataFromURL(const QUrl& url, DySessionStore& store) override;
    bool putData(const QByteArray& data, const QUrl& url, DySessionStore& store) override;

    bool getResourceForURL(const QUrl& url, bool lock, DySessionStore& store, QVariantMap* result) override;
    bool relockResourceForURL(const QUrl& url, DySessionStore& store, QVariantMap* result) override;
    bool unlockURL(const QUrl& url, DySessionStore& store, QVariantMap* result) override;
    bool putData(const QByteArray& data, const QUrl& url, bool unlock, DySessionStore& store, QVariantMap* result) override;
    bool resourceExistsForURL(const QUrl& url, DySessionStore& store) override;

    void setDelegate(DyPlugInDelegate* delegate) override { m_delegate = delegate; }
    DyPlugInDelegate* delegate() const override { return m_delegate; }

    struct Transaction;
    using Reply = std::function<void(const platform::HTTPClient::Response&)>;
    using Send = std::function<void(platform::HTTPClient::Request, Reply)>;

private:
    DyNetSpaceSupport() = default;

    Send asynchronousSender(const QUrl& url, const std::shared_ptr<Transaction>& transaction);
    Send synchronousSender(const QUrl& url);
    std::shared_ptr<Transaction> startTransaction(const QUrl& url, const QString& type, qint64 length);
    void endTransaction(const std::shared_ptr<Transaction>& transaction);

    using Steps = void (DyNetSpaceSupport::*)(const QUrl&, const Send&, Reply);
    // Starts a lock or an unlock, reported with the URL's entry.
    bool startLockTransaction(const QUrl& url, const QString& type, Steps steps);
    void lockSteps(const QUrl& url, const Send& send, Reply done);
    void unlockSteps(const QUrl& url, const Send& send, Reply done);
    void makeParentSteps(const QUrl& url, const Send& send, std::function<void()> done);

    void reportEntry(const QUrl& url, int status);
    void reportCompletion(int status, const QString& type, const QVariant& result = QVariant());
    void reportHeaders(int status);

    DyPlugInDelegate* m_delegate = nullptr;
};

} // namespace NetSpacePlugIn
