/*
 * Keeps the one shared manager in a function-local static, empty until one is installed;
 * installing null empties it again.
 */
#include "daybrook/model/DyDownloadSupport.h"

namespace {
std::shared_ptr<DyDownloadSupport>& installed()
{
    static std::shared_ptr<DyDownloadSupport> manager;
    return manager;
}
} // namespace

std::shared_ptr<DyDownloadSupport> DyDownloadSupport::sharedDownloadManager() { return installed(); }

void DyDownloadSupport::setSharedDownloadManager(std::shared_ptr<DyDownloadSupport> manager)
{
    installed() = std::move(manager);
}
