#include "daybrook/views/DyHistoryManager.h"

namespace {
// The recorded action's first argument (slot 0 is the target, 1 the action).
constexpr unsigned kFirstArgument = 2;
} // namespace

bool DyHistoryManager::invokeActionForEvent(const platform::ObjectRef& event, unsigned index)
{
    return invokeActionAtStackIndex(index, nullptr, event, kFirstArgument);
}
