/*
 * Keeps a process-wide stack of release functions: releaseAtEnd pushes, releaseAll pops and runs
 * until nothing is left.
 */
#include "platform/core/SharedInstances.h"

#include "platform/core/Log.h"

#include <exception>
#include <vector>

namespace platform::SharedInstances {

namespace {

std::vector<std::function<void()>>& releases()
{
    static std::vector<std::function<void()>> registered;
    return registered;
}

} // namespace

void releaseAtEnd(std::function<void()> release)
{
    if (release)
        releases().push_back(std::move(release));
}

void releaseAll()
{
    auto& pending = releases();
    // The release leaves the list before it runs, because it may push another and move the
    // vector's storage. With A and B registered, B runs first; if it registers C, C runs before A.
    while (!pending.empty()) {
        const std::function<void()> release = std::move(pending.back());
        pending.pop_back();
        try {
            release();
        } catch (const std::exception& error) {
            log(QStringLiteral("releasing a shared instance failed: %1").arg(QString::fromUtf8(error.what())));
        } catch (...) {
            log(QStringLiteral("releasing a shared instance failed"));
        }
    }
}

} // namespace platform::SharedInstances
