/*
 * Keeps a bounded, newest-first list of recorded invocations and sends one again on request.
 * registerWithTarget just stores the context; recordAction then checks the target, wraps the
 * action and hands it to addInvocation, which builds the record. A repeat changes the stored
 * invocation itself, and m_invoking stays set while it runs, so that an action which records
 * itself again adds nothing.
 */
#include "daybrook/views/DyHistoryManager.h"

#include "platform/core/Exception.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Responder.h"

namespace {
constexpr unsigned kDefaultStack = 20;
constexpr qlonglong kStackLimit = 200;
} // namespace

DyHistoryManager& DyHistoryManager::historyManager()
{
    static const auto shared = std::make_shared<DyHistoryManager>();
    return *shared;
}

unsigned DyHistoryManager::maxStackValue()
{
    const qlonglong value = platform::UserDefaults::standard().integerForKey(kMaxHistoryStackKey);
    return value > 0 && value < kStackLimit ? unsigned(value) : kDefaultStack;
}

DyHistoryManager& DyHistoryManager::registerWithTarget(const std::shared_ptr<platform::Responder>& target,
                                                       const QString& name, const platform::ObjectRef& userInfo)
{
    m_target = target;
    m_name = name;
    m_userInfo = userInfo;
    return *this;
}

void DyHistoryManager::recordAction(const QString& action, const platform::ObjectRef& sender)
{
    // Held for the rest of the call, so the object checked is the one that goes into the
    // invocation.
    const std::shared_ptr<platform::Responder> target = m_target.lock();
    if (!target || !target->respondsToAction(action))
        platform::raise(QStringLiteral("NSInvalidArgumentException"),
                        QStringLiteral("%1 does not answer the action %2")
                            .arg(target ? target->className() : QStringLiteral("(no target)"), action));
    addInvocation(std::make_shared<platform::Invocation>(action, target, std::vector<platform::ObjectRef>{sender}));
}

void DyHistoryManager::addInvocation(const platform::InvocationRef& invocation)
{
    const unsigned bound = maxStackValue();
    // The count matters when the repeated action has cleared the history: the flag alone then does
    // not stop the new record.
    if (historyCount() > 0 && m_invoking) {
        // A repeated action records itself again; the repeat stays out.
        platform::log(QStringLiteral("ignore action while invoking last"));
        return;
    }
    if (!m_history) {
        m_history.emplace();
        m_history->reserve(bound);
    }
    // One record out per record in, so a lowered bound shortens nothing.
    if (m_history->size() >= bound)
        m_history->pop_back();

    Record record{{kInvocationKey, QVariant::fromValue<platform::ObjectRef>(invocation)}};
    // Just a null name is left out, and the user info with it; an empty but non-null name is
    // stored.
    if (!m_name.isNull()) {
        record.insert(kNameKey, m_name);
        if (const platform::ObjectRef userInfo = m_userInfo.lock())
            record.insert(kUserInfoKey, QVariant::fromValue(userInfo));
    }
    // Inserting in front moves each older record up one index. With a bound of 20 and 20 records,
    // the oldest has just gone, so this takes 19 back to 20.
    m_history->insert(m_history->begin(), std::move(record));
}

std::optional<DyHistoryManager::Record> DyHistoryManager::dictionaryAtIndex(unsigned index) const
{
    if (int(index) >= historyCount())
        return std::nullopt;
    // The record is copied, but its invocation is a shared pointer: a change made through the copy
    // reaches the stored one.
    return (*m_history)[index];
}

QVariant DyHistoryManager::objectAtIndex(unsigned index, const QString& key) const
{
    const std::optional<Record> record = dictionaryAtIndex(index);
    return record ? record->value(key) : QVariant();
}

platform::InvocationRef DyHistoryManager::invocationAtIndex(unsigned index) const
{
    return std::dynamic_pointer_cast<platform::Invocation>(platform::objectFromVariant(objectAtIndex(index, kInvocationKey)));
}

QString DyHistoryManager::nameAtIndex(unsigned index) const
{
    return objectAtIndex(index, kNameKey).toString();
}

bool DyHistoryManager::invokeActionAtStackIndex(unsigned index, const std::shared_ptr<platform::Responder>& target,
                                                const platform::ObjectRef& object, unsigned argumentIndex)
{
    const platform::InvocationRef invocation = invocationAtIndex(index);
    if (!invocation)
        return false;
    if (target)
        invocation->setTarget(target);
    // Overloads without an object pass 0 and keep the recorded arguments; invokeActionForEvent
    // passes 2, which replaces the sender that recordAction stored.
    if (argumentIndex > 1)
        invocation->setArgument(object, argumentIndex);
    // The last target given has gone with its window: nothing to repeat on.
    if (!invocation->target())
        return false;

    // Clears the flag also when invoke() throws; left set, it would keep later actions out of a
    // non-empty history.
    struct Invoking {
        bool& flag;
        explicit Invoking(bool& f) : flag(f) { flag = true; }
        ~Invoking() { flag = false; }
    } invoking(m_invoking);
    invocation->invoke();
    return true;
}
