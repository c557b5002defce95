#include "platform/core/URLHandle.h"

#include <mutex>
#include <vector>

namespace platform::URLHandle {

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<URLHandleClass>& registry()
{
    static std::vector<URLHandleClass> classes;
    return classes;
}

} // namespace

void registerURLHandleClass(URLHandleClass handleClass)
{
    std::lock_guard lock(registryMutex());
    std::erase_if(registry(), [&](const URLHandleClass& c) { return c.name == handleClass.name; });
    registry().push_back(std::move(handleClass));
}

void unregisterURLHandleClass(const QString& name)
{
    std::lock_guard lock(registryMutex());
    std::erase_if(registry(), [&](const URLHandleClass& c) { return c.name == name; });
}

std::optional<URLHandleClass> URLHandleClassForURL(const QUrl& url)
{
    std::vector<URLHandleClass> classes;
    {
        std::lock_guard lock(registryMutex());
        classes = registry();
    }
    // Asked outside the lock: a class may log or look at the registry.
    for (auto it = classes.rbegin(); it != classes.rend(); ++it)
        if (it->canInitWithURL && it->canInitWithURL(url))
            return *it;
    return std::nullopt;
}

QUrl urlToLoad(const QUrl& url)
{
    const auto handleClass = URLHandleClassForURL(url);
    return handleClass && handleClass->initWithURL ? handleClass->initWithURL(url) : url;
}

} // namespace platform::URLHandle
