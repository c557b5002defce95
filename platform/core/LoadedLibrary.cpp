#include "platform/core/LoadedLibrary.h"

#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

namespace {

QString lastError()
{
    const char* reason = ::dlerror();
    return reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason");
}

} // namespace

const LoadedLibrary* LoadedLibrary::named(const char* fileName, QString* error)
{
    // Kept until the process ends, as the libraries are.
    static auto* mutex = new std::mutex;
    static auto* opened = new std::map<std::string, std::unique_ptr<LoadedLibrary>>;
    const std::lock_guard lock(*mutex);
    if (const auto found = opened->find(fileName); found != opened->end())
        return found->second.get();
    // Bound at once: a missing function shows here, not in the middle of a call.
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QStringLiteral("can't open %1: %2").arg(QString::fromLocal8Bit(fileName), lastError());
        return nullptr;
    }
    auto& library = (*opened)[fileName];
    library.reset(new LoadedLibrary(handle));
    return library.get();
}

void* LoadedLibrary::symbol(const char* name, QString* error) const
{
    ::dlerror();
    void* found = ::dlsym(m_handle, name);
    if (!found && error)
        *error = QStringLiteral("no function %1: %2").arg(QString::fromLatin1(name), lastError());
    return found;
}

} // namespace platform
