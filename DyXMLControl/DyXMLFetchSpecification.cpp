/*
 * Holds the filter of a fetch and applies it to one element at a time, answering with the element
 * or nullptr. The item test first needs permission, asked in turn from the delegate, the element
 * itself and a process-wide hook. The qualifier is a separate path that asks none of them. The
 * hook is shared by all specifications and guarded by a mutex.
 */
#include "DyXMLControl/DyXMLFetchSpecification.h"

#include <mutex>

namespace {

std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

DyXMLFetchSpecification::ElementQualificationHook& elementHook()
{
    static DyXMLFetchSpecification::ElementQualificationHook hook;
    return hook;
}

// The hook is copied under the lock and called after its release, so a hook may itself install
// another one without deadlock. A call already under way continues with the old copy.
std::optional<bool> askElementHook(const platform::ObjectRef& element)
{
    DyXMLFetchSpecification::ElementQualificationHook hook;
    {
        std::lock_guard lock(hookMutex());
        hook = elementHook();
    }
    return hook ? hook(element) : std::nullopt;
}

} // namespace

DyXMLFetchDelegate::~DyXMLFetchDelegate() = default;

// This form leaves the item test unset, so performSelectorWithFetchedObject answers nullptr until
// setSelector is called.
DyXMLFetchSpecification::DyXMLFetchSpecification(const QString& entityName, std::shared_ptr<DyXMLQualifier> qualifier,
                                                 DyXMLSortFunction sortFunction)
    : m_entityName(entityName), m_qualifier(std::move(qualifier)), m_comparator(std::move(sortFunction))
{
}

// This form leaves the qualifier null, so performFetchExpressionWithObject answers nullptr until
// setQualifier is called.
DyXMLFetchSpecification::DyXMLFetchSpecification(const QString& entityName, DyXMLFetchSelector selector,
                                                 const QVariant& userInfo, DyXMLSortFunction sortFunction)
    : m_entityName(entityName), m_comparator(std::move(sortFunction)), m_selector(std::move(selector)), m_userInfo(userInfo)
{
}

std::shared_ptr<DyXMLFetchSpecification> DyXMLFetchSpecification::fetchSpecificationWithEntityName(
    const QString& entityName, std::shared_ptr<DyXMLQualifier> qualifier, DyXMLSortFunction sortFunction)
{
    return std::make_shared<DyXMLFetchSpecification>(entityName, std::move(qualifier), std::move(sortFunction));
}

std::shared_ptr<DyXMLFetchSpecification> DyXMLFetchSpecification::fetchSpecificationWithEntityName(
    const QString& entityName, DyXMLFetchSelector selector, const QVariant& userInfo, DyXMLSortFunction sortFunction)
{
    return std::make_shared<DyXMLFetchSpecification>(entityName, std::move(selector), userInfo, std::move(sortFunction));
}

QString DyXMLFetchSpecification::className() const { return QStringLiteral("DyXMLFetchSpecification"); }

// Replaces the test together with its user info, since the test receives both; a qualifier already
// set stays in place.
void DyXMLFetchSpecification::setSelector(DyXMLFetchSelector selector, const QVariant& userInfo)
{
    m_selector = std::move(selector);
    m_userInfo = userInfo;
}

void DyXMLFetchSpecification::setElementQualificationHook(ElementQualificationHook hook)
{
    std::lock_guard lock(hookMutex());
    elementHook() = std::move(hook);
}

platform::ObjectRef DyXMLFetchSpecification::performSelectorWithFetchedObject(const platform::ObjectRef& element) const
{
    if (!m_selector.isSet() || !element)
        return nullptr;
    std::optional<bool> qualified;
    // The first definite answer wins. If the delegate says nothing and the element says true, the
    // hook is not asked.
    if (m_delegate)
        qualified = m_delegate->willQualifyElement(element);
    if (!qualified)
        if (auto* own = dynamic_cast<DyXMLFetchDelegate*>(element.get()))
            qualified = own->willQualifyElement(element);
    if (!qualified)
        qualified = askElementHook(element);
    // Only an explicit false rejects here; when nobody has answered, the item test still decides.
    if (qualified && !*qualified)
        return nullptr;
    const std::optional<bool> passed = m_selector.test(element, m_userInfo);
    return !passed || *passed ? element : nullptr;
}

platform::ObjectRef DyXMLFetchSpecification::performFetchExpressionWithObject(const platform::ObjectRef& element) const
{
    return m_qualifier ? m_qualifier->evaluateExpressionsWithObject(element) : nullptr;
}
