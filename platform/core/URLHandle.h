#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {

// A class of URL handles: which URLs it takes, and the URL it fetches for
// one of them (a handle may load a calendar scheme over http).
struct URLHandleClass {
    QString name;
    std::function<bool(const QUrl& url)> canInitWithURL;
    // The URL that is fetched for url; the same URL when nothing changes.
    std::function<QUrl(const QUrl& url)> initWithURL;
};

// The registry of URL handle classes that URL loading consults: the latest
// registered class that takes a URL serves it; a URL no class takes is
// loaded as it is. Every function may be called from any thread.
namespace URLHandle {

// Registers the class; one registered earlier under the same name goes.
void registerURLHandleClass(URLHandleClass handleClass);
void unregisterURLHandleClass(const QString& name);

// The latest registered class that takes the URL; nothing when none does.
std::optional<URLHandleClass> URLHandleClassForURL(const QUrl& url);

// What is fetched for the URL: its handle class's URL, or the URL itself.
QUrl urlToLoad(const QUrl& url);

} // namespace URLHandle
} // namespace platform
