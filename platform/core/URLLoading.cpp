#include "platform/core/URLLoading.h"

#include "platform/core/MainThread.h"

#include <atomic>
#include <thread>

namespace platform {

struct URLLoading::State {
    QUrl url;
    URLLoading::Client client; // touched on the main thread only
    std::atomic<bool> ended{false};

    // Main thread: the last callback of the load, unless one came already.
    bool end()
    {
        if (ended.exchange(true))
            return false;
        return true;
    }
    void release() { client = URLLoading::Client(); }
};

URLLoading::URLLoading(std::shared_ptr<State> state) : d(std::move(state)) {}

URLLoading::~URLLoading() = default;

const QUrl& URLLoading::url() const { return d->url; }

bool URLLoading::isDone() const { return d->ended; }

void URLLoading::cancel()
{
    const auto state = d;
    performOnMainThread([state] {
        if (!state->end())
            return;
        const auto callback = state->client.didCancelLoading;
        state->release();
        if (callback)
            callback(state->url);
    });
}

std::shared_ptr<URLLoading> URLLoading::start(const HTTPClient::Request& request, Client client)
{
    auto state = std::make_shared<State>();
    state->url = request.url;
    state->client = std::move(client);
    std::thread([state, request] {
        const HTTPClient::Response response = HTTPClient::perform(request);
        performOnMainThread([state, response] {
            if (state->ended)
                return; // cancelled meanwhile
            if (!response.succeeded()) {
                QString reason = response.error;
                if (reason.isEmpty())
                    reason = QStringLiteral("The server answered with the status %1.").arg(response.status);
                state->end();
                const auto callback = state->client.didFailLoading;
                state->release();
                if (callback)
                    callback(state->url, reason);
                return;
            }
            if (!response.body.isEmpty() && state->client.dataDidBecomeAvailable) {
                const auto callback = state->client.dataDidBecomeAvailable;
                callback(state->url, response.body);
            }
            state->end();
            const auto callback = state->client.didFinishLoading;
            state->release();
            if (callback)
                callback(state->url);
        });
    }).detach();
    return std::shared_ptr<URLLoading>(new URLLoading(std::move(state)));
}

} // namespace platform
