/*
 * Stores an action with its arguments and a weak target, and performs it on request if the target
 * still exists and answers to it. Callers use message-style slot numbers, which are shifted to
 * positions in the argument list.
 */
#include "platform/ui/Invocation.h"

#include "platform/ui/Responder.h"

namespace platform {

namespace {
constexpr size_t kFirstArgument = 2;
}

Invocation::Invocation(const QString& action, const std::shared_ptr<Responder>& target, std::vector<ObjectRef> arguments)
    : m_action(action), m_target(target), m_arguments(std::move(arguments))
{
}

ObjectRef Invocation::argumentAtIndex(size_t index) const
{
    // The lower bound is tested first because the unsigned subtraction would wrap for slots 0 and
    // 1.
    if (index < kFirstArgument || index - kFirstArgument >= m_arguments.size())
        return nullptr;
    return m_arguments[index - kFirstArgument];
}

void Invocation::setArgument(const ObjectRef& argument, size_t index)
{
    if (index < kFirstArgument)
        return;
    const size_t slot = index - kFirstArgument;
    // Skipped slots become null: setting slot 4 on an empty list makes three entries, with 2 and 3
    // null.
    if (slot >= m_arguments.size())
        m_arguments.resize(slot + 1);
    m_arguments[slot] = argument;
}

bool Invocation::invoke() const
{
    // The locked pointer also keeps the target alive until the action returns.
    const std::shared_ptr<Responder> target = m_target.lock();
    if (!target || !target->respondsToAction(m_action))
        return false;
    // The arguments stay alive while the action runs, even if it drops the invocation.
    const std::vector<ObjectRef> arguments = m_arguments;
    return target->performAction(m_action, arguments.empty() ? nullptr : arguments.front().get());
}

} // namespace platform
