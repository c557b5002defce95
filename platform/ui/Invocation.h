#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <memory>
#include <vector>

namespace platform {

class Responder;

// An action kept to be performed later: its name, its arguments (kept alive
// by the invocation) and its target, held weakly so that a kept action never
// keeps a closed window's views alive. Performing goes through the target's
// actions by name. Argument slots count as messages do: 0 is the target, 1
// the action, 2 the first argument (the sender). Main thread only.
class Invocation : public Object {
public:
    Invocation(const QString& action, const std::shared_ptr<Responder>& target, std::vector<ObjectRef> arguments);
    QString className() const override { return QStringLiteral("NSInvocation"); }

    const QString& action() const { return m_action; }
    std::shared_ptr<Responder> target() const { return m_target.lock(); }
    void setTarget(const std::shared_ptr<Responder>& target) { m_target = target; }

    // The argument in slot index (2 and up), or nullptr.
    ObjectRef argumentAtIndex(size_t index) const;
    // Slots 0 and 1 are the target and the action: setting them changes nothing.
    void setArgument(const ObjectRef& argument, size_t index);

    // Performs the action on the target with the first argument as sender;
    // false when the target has gone or does not answer the action.
    bool invoke() const;

private:
    QString m_action;
    std::weak_ptr<Responder> m_target;
    std::vector<ObjectRef> m_arguments;
};

using InvocationRef = std::shared_ptr<Invocation>;

} // namespace platform
