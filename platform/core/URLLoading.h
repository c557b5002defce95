#pragma once

#include "platform/core/HTTPClient.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace platform {

// An asynchronous load of one http or https URL, without any cache, over
// HTTPClient on a thread of its own. A URL handle class registered for the
// URL (URLHandle.h) names the URL that is fetched in its place. The client's callbacks arrive on the
// main thread, in order: the bytes of the answer (once, when there are any),
// then the finish; or only the failure with its reason (no answer, a time-out,
// an answer whose status is not 2xx). Every load ends with exactly one of
// finish, failure or cancel, and never later than the request's time-outs.
// Before that, each redirect is announced as it is followed, the progress of
// a body being sent is reported, and a load that got an answer hands the
// whole answer (status, headers, bytes) to didReceiveResponse first.
class URLLoading {
public:
    struct Client {
        std::function<void(const QUrl& url, const QByteArray& bytes)> dataDidBecomeAvailable;
        std::function<void(const QUrl& url)> didFinishLoading;
        std::function<void(const QUrl& url)> didCancelLoading;
        std::function<void(const QUrl& url, const QString& reason)> didFailLoading;
        std::function<void(const QUrl& from, const QUrl& to)> willRedirect;
        std::function<void(const QUrl& url, qint64 sent, qint64 total)> didSendBodyData;
        std::function<void(const QUrl& url, const HTTPClient::Response& response)> didReceiveResponse;
    };

    // Starts loading request.url; the callbacks name that URL.
    static std::shared_ptr<URLLoading> start(const HTTPClient::Request& request, Client client);

    ~URLLoading();
    URLLoading(const URLLoading&) = delete;
    URLLoading& operator=(const URLLoading&) = delete;

    const QUrl& url() const;
    // The client hears nothing more but the cancel (none when the load has
    // already ended). The transfer itself runs on until its time-out and its
    // answer is dropped.
    void cancel();
    // Whether the client has had its last callback.
    bool isDone() const;

    struct State;

private:
    explicit URLLoading(std::shared_ptr<State> state);
    std::shared_ptr<State> d;
};

} // namespace platform
