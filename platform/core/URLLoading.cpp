#include "platform/core/URLLoading.h"

#include "platform/core/MainThread.h"
#include "platform/core/URLHandle.h"

#include <atomic>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

struct URLLoading::State {
    QUrl url;
    URLLoading::Client client; // touched on the main thread only
    std::atomic<bool> ended{false};

    // Main thread: ends the load and hands over the client for its last
    // callback; nothing when the load has ended already. The state lets go
    // of the client, and with it of what its callbacks hold.
    std::optional<URLLoading::Client> end()
    {
        if (ended.exchange(true))
            return std::nullopt;
        return std::exchange(client, URLLoading::Client());
    }
};

URLLoading::URLLoading(std::shared_ptr<State> state) : d(std::move(state)) {}

URLLoading::~URLLoading() = default;

const QUrl& URLLoading::url() const { return d->url; }

bool URLLoading::isDone() const { return d->ended; }

void URLLoading::cancel()
{
    const auto state = d;
    performOnMainThread([state] {
        if (const auto client = state->end(); client && client->didCancelLoading)
            client->didCancelLoading(state->url);
    });
}

std::shared_ptr<URLLoading> URLLoading::start(const HTTPClient::Request& request, Client client)
{
    auto state = std::make_shared<State>();
    state->url = request.url;
    HTTPClient::Request transfer = request;
    if (client.willRedirect)
        transfer.willRedirect = [state](const QUrl& from, const QUrl& to) {
            performOnMainThread([state, from, to] {
                if (!state->ended && state->client.willRedirect) {
                    const auto callback = state->client.willRedirect;
                    callback(from, to);
                }
            });
        };
    if (client.didSendBodyData)
        transfer.didSendBodyData = [state](qint64 sent, qint64 total) {
            performOnMainThread([state, sent, total] {
                if (!state->ended && state->client.didSendBodyData) {
                    const auto callback = state->client.didSendBodyData;
                    callback(state->url, sent, total);
                }
            });
        };
    state->client = std::move(client);
    // A registered URL handle may fetch another URL; the client hears the one it asked for.
    transfer.url = URLHandle::urlToLoad(request.url);
    std::thread([state, transfer] {
        const HTTPClient::Response response = HTTPClient::perform(transfer);
        performOnMainThread([state, response] {
            if (state->ended)
                return; // cancelled meanwhile
            if (response.completed() && state->client.didReceiveResponse) {
                const auto callback = state->client.didReceiveResponse;
                callback(state->url, response);
                if (state->ended)
                    return; // cancelled by the callback
            }
            if (!response.succeeded()) {
                QString reason = response.error;
                if (reason.isEmpty())
                    reason = QStringLiteral("The server answered with the status %1.").arg(response.status);
                if (const auto client = state->end(); client && client->didFailLoading)
                    client->didFailLoading(state->url, reason);
                return;
            }
            if (!response.body.isEmpty() && state->client.dataDidBecomeAvailable) {
                const auto callback = state->client.dataDidBecomeAvailable;
                callback(state->url, response.body);
            }
            if (const auto client = state->end(); client && client->didFinishLoading)
                client->didFinishLoading(state->url);
        });
    }).detach();
    return std::shared_ptr<URLLoading>(new URLLoading(std::move(state)));
}

} // namespace platform
