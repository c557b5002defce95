#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Invocation.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Responder;
}

// The history of the user's last named item actions (change colour,
// duplicate, move …), newest first, so that one can be repeated later on
// another selection. It holds actions, not undo steps: repeating one sends
// the same action again.
//
// An item view that performs a named action registers itself under the
// action's localised name, records the action it is about to perform, then
// performs it as usual:
//     DyHistoryManager::historyManager().registerWithTarget(view, name, sender)
//         .recordAction("colorMenuAction:", sender);
// A record is a dictionary: "invocation" (the Invocation), "name" and
// "userInfo", ended by the first missing value. Main thread only.
class DyHistoryManager : public platform::Object {
public:
    using Record = QVariantMap;
    static inline const QString kInvocationKey = QStringLiteral("invocation");
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kUserInfoKey = QStringLiteral("userInfo");
    // The user default that bounds the history.
    static inline const QString kMaxHistoryStackKey = QStringLiteral("MaxHistoryStack");

    QString className() const override { return QStringLiteral("DyHistoryManager"); }

    // The application's manager, made on first use.
    static DyHistoryManager& historyManager();
    // The bound: "MaxHistoryStack" when 1 to 199, else 20; read at every call.
    static unsigned maxStackValue();

    // The records, newest first; none while empty (before the first record
    // and after clearHistory).
    const std::optional<std::vector<Record>>& history() const { return m_history; }
    int historyCount() const { return m_history ? int(m_history->size()) : 0; }
    void clearHistory() { m_history.reset(); }

    // Names the target, name and userInfo of the next record (kept weakly:
    // only a record keeps them); answers the manager for recordAction.
    DyHistoryManager& registerWithTarget(const std::shared_ptr<platform::Responder>& target, const QString& name,
                                         const platform::ObjectRef& userInfo);
    // Records the action with its sender, addressed to the registered
    // target; it is not performed. The target must answer the action (an
    // "NSInvalidArgumentException" otherwise).
    void recordAction(const QString& action, const platform::ObjectRef& sender);
    // Records the invocation, bounded; while a record is being repeated,
    // nothing is recorded ("ignore action while invoking last").
    void addInvocation(const platform::InvocationRef& invocation);

    // The record at the index, or none when the index is not below the count.
    std::optional<Record> dictionaryAtIndex(unsigned index) const;
    QVariant objectAtIndex(unsigned index, const QString& key) const;
    platform::InvocationRef invocationAtIndex(unsigned index) const;
    QString nameAtIndex(unsigned index) const;

    // Repeats the record at the index: a given target becomes the record's
    // target and an argument index above 1 takes the object; both stay in
    // the record. False, and nothing done, when the index is not below the
    // count or the target has gone.
    bool invokeActionAtStackIndex(unsigned index, const std::shared_ptr<platform::Responder>& target,
                                  const platform::ObjectRef& object, unsigned argumentIndex);
    bool invokeActionAtStackIndex(unsigned index, const platform::ObjectRef& object, unsigned argumentIndex)
    {
        return invokeActionAtStackIndex(index, nullptr, object, argumentIndex);
    }
    bool invokeLastActionWithObject(const platform::ObjectRef& object, unsigned argumentIndex)
    {
        return invokeActionAtStackIndex(0, nullptr, object, argumentIndex);
    }
    bool invokeActionAtStackIndex(unsigned index) { return invokeActionAtStackIndex(index, nullptr, nullptr, 0); }
    bool invokeActionWithTarget(const std::shared_ptr<platform::Responder>& target, unsigned index)
    {
        return invokeActionAtStackIndex(index, target, nullptr, 0);
    }
    bool invokeLastAction() { return invokeActionAtStackIndex(0); }

    // DyEventHistoryManager: repeats with the item as the action's first argument.
    bool invokeActionForEvent(const platform::ObjectRef& event) { return invokeActionForEvent(event, 0); }
    bool invokeActionForEvent(const platform::ObjectRef& event, unsigned index);

    bool isInvoking() const { return m_invoking; }

private:
    std::optional<std::vector<Record>> m_history;
    std::weak_ptr<platform::Responder> m_target;
    QString m_name;
    std::weak_ptr<platform::Object> m_userInfo;
    bool m_invoking = false;
};
