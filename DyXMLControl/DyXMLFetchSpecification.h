#pragma once

#include "DyXMLControl/DyXMLFetchDelegate.h"
#include "DyXMLControl/DyXMLQualifier.h"
#include "platform/core/Object.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// The item test of a fetch: a named test sent to each item with the user
// info. It answers whether the item passes, or nothing when the item does not
// answer the test (the item then passes).
struct DyXMLFetchSelector {
    using Test = std::function<std::optional<bool>(const platform::ObjectRef& item, const QVariant& userInfo)>;

    QString name; // e.g. "intersectsWithDate:"
    Test test;

    bool isSet() const { return bool(test); }
};

// What to fetch from a calendar: the entity ("events", "todos", "notes") and
// a filter, either a qualifier or an item test with its user info, asked only
// for the elements that the delegate lets through. The sort function is kept
// for the caller; the list filters do not apply it.
class DyXMLFetchSpecification : public platform::Object {
public:
    DyXMLFetchSpecification() = default;
    DyXMLFetchSpecification(const QString& entityName, std::shared_ptr<DyXMLQualifier> qualifier,
                            DyXMLSortFunction sortFunction = {});
    DyXMLFetchSpecification(const QString& entityName, DyXMLFetchSelector selector, const QVariant& userInfo,
                            DyXMLSortFunction sortFunction = {});
    static std::shared_ptr<DyXMLFetchSpecification> fetchSpecificationWithEntityName(
        const QString& entityName, std::shared_ptr<DyXMLQualifier> qualifier, DyXMLSortFunction sortFunction = {});
    static std::shared_ptr<DyXMLFetchSpecification> fetchSpecificationWithEntityName(
        const QString& entityName, DyXMLFetchSelector selector, const QVariant& userInfo,
        DyXMLSortFunction sortFunction = {});

    QString className() const override;

    const QString& entityName() const { return m_entityName; }
    void setEntityName(const QString& entityName) { m_entityName = entityName; }
    const std::shared_ptr<DyXMLQualifier>& qualifier() const { return m_qualifier; }
    void setQualifier(std::shared_ptr<DyXMLQualifier> qualifier) { m_qualifier = std::move(qualifier); }
    const QVariant& userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant& userInfo) { m_userInfo = userInfo; }
    void setSelector(DyXMLFetchSelector selector, const QVariant& userInfo);
    const DyXMLFetchSelector& fetchSelector() const { return m_selector; }
    // Not owned: the delegate outlives the specification's use.
    DyXMLFetchDelegate* delegate() const { return m_delegate; }
    void setDelegate(DyXMLFetchDelegate* delegate) { m_delegate = delegate; }
    const DyXMLSortFunction& comparator() const { return m_comparator; }
    void setComparator(DyXMLSortFunction comparator) { m_comparator = std::move(comparator); }

    // The element when it passes the delegate (or its own willQualifyElement,
    // or the process-wide hook) and the item test; nullptr otherwise and
    // when there is no item test.
    platform::ObjectRef performSelectorWithFetchedObject(const platform::ObjectRef& element) const;
    // The qualifier's answer for the element; nullptr without a qualifier.
    platform::ObjectRef performFetchExpressionWithObject(const platform::ObjectRef& element) const;

    // Asked for an element that neither the delegate nor the element itself
    // qualifies (the application's fallback hook): as willQualifyElement.
    using ElementQualificationHook = std::function<std::optional<bool>(const platform::ObjectRef& element)>;
    static void setElementQualificationHook(ElementQualificationHook hook);

private:
    QString m_entityName;
    std::shared_ptr<DyXMLQualifier> m_qualifier;
    DyXMLSortFunction m_comparator;
    DyXMLFetchSelector m_selector;
    QVariant m_userInfo;
    DyXMLFetchDelegate* m_delegate = nullptr;
};
