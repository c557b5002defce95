/*
 * Gives the download tests their common parts: the engine taken from the DownloadPlugIn module, a
 * delegate that writes down what it is told, and an answer function for a server that wants a
 * login. A test starts a download with the delegate, runs the event loop until ended() holds, and
 * then looks at the recorded events.
 */
#pragma once

#include "support/LoopbackHTTPServer.h"
#include "support/PlugInLoading.h"

#include "daybrook/model/DyDownloadSupport.h"

#include "platform/ui/Window.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline std::shared_ptr<DyDownloadSupport> downloadManager()
{
    // Loaded on the first call and kept for the life of the process, so all callers share one
    // engine. Settings made on it stay until they are undone.
    static const LoadedPlugIn plugIn = loadPlugIn(QStringLiteral("DownloadPlugIn"));
    // Null when the instance does not offer DyDownloadSupport, so callers check the result first.
    return std::dynamic_pointer_cast<DyDownloadSupport>(plugIn.instance);
}

// Records what a download delegate hears; offers a window for logins when
// given one.
class RecordingDownloadDelegate : public DyDownloadDelegate {
public:
    struct Event {
        QString kind; // "finish", "fail", "redirect"
        QUrl url;
        QUrl other; // destination or redirect target
        QString reason;
    };
    std::vector<Event> events;
    platform::Window* window = nullptr;
    // Counts the requests even while window is null, so a test can tell that the engine asked.
    int windowRequests = 0;

    void URLResourceDidFinishLoading(const QUrl& url, const QUrl& destination) override
    {
        events.push_back({QStringLiteral("finish"), url, destination, QString()});
    }
    void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason) override
    {
        events.push_back({QStringLiteral("fail"), url, QUrl(), reason});
    }
    void URLWillRedirectToURL(const QUrl& from, const QUrl& to) override { events.push_back({QStringLiteral("redirect"), from, to, QString()}); }
    platform::Window* downloadWindowForAuthenticationURL(const QUrl&) override
    {
        ++windowRequests;
        return window;
    }
    bool ended() const
    {
        // Redirects come before the end of a download and do not count as one.
        return std::any_of(events.begin(), events.end(), [](const Event& e) { return e.kind != QStringLiteral("redirect"); });
    }
    // Needs at least one event, so wait for ended() first.
    const Event& last() const { return events.back(); }
};

// A server whose "/private/..." paths want the Basic login ann:secret in
// the realm "Team".
inline LoopbackHTTPServer::Answer answerWithLogin(const LoopbackHTTPServer::Request& request, const QByteArray& body)
{
    // Only the header decides; the path is not looked at. The header's name is compared without
    // regard to case, its value exactly.
    for (const auto& h : request.headers)
        if (h.first.compare("Authorization", Qt::CaseInsensitive) == 0 && h.second == "Basic " + QByteArray("ann:s3cret!").toBase64())
            return {200, {}, body};
    return {401, {{"WWW-Authenticate", "Basic realm=\"Team\""}}, "no"};
}
