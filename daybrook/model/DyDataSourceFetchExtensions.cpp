/*
 * Decides which stored item elements a list fetch lets through and updates items as they are
 * looked at. A fetch carrying the selector hands over each element with its filter values, and the
 * filter answers by returning the element or null. A fetch without a delegate goes through the
 * hook instead, which may change an item but rejects nothing. Both routes unwrap the element with
 * itemOf.
 */
#include "daybrook/model/DyDataSourceFetchExtensions.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/OverdueItemMover.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"

using platform::CalendarDate;

namespace DyDataSourceFetchExtensions {

namespace {

// Null both for an element that is no generic record and for a record holding something other than
// an Event, so callers need one test.
std::shared_ptr<Event> itemOf(const platform::ObjectRef& element)
{
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
    return record ? std::dynamic_pointer_cast<Event>(record->userObjectRef()) : nullptr;
}

// A missing or empty list accepts every status. With a list of 1 and 3, an item of status 2 is
// refused.
bool statusListed(const Event& item, const QVariant& filter)
{
    const QVariantList statuses = filter.toList();
    if (statuses.isEmpty())
        return true;
    for (const QVariant& status : statuses)
        if (status.toInt() == item.statusType())
            return true;
    return false;
}

// Every element a fetch without a delegate looks at passes through here
// first; the hook is the generic element's own answer.
const bool hookInstalled = [] {
    // Runs during static initialization, so no set-up call is needed.
    DyXMLFetchSpecification::setElementQualificationHook(
        [](const platform::ObjectRef& element) -> std::optional<bool> { return willQualifyElement(element); });
    return true;
}();

} // namespace

platform::ObjectRef verifyFetchWithValuesFromDictionary(const platform::ObjectRef& element, const QVariantMap& values)
{
    const auto item = itemOf(element);
    if (!item)
        return nullptr;
    // Decided before displayAll is read: a timeless item stays out when displayAll is true but
    // displayTimeless is absent.
    if (!item->startTime().isValid() && !item->storedEndTime().isValid())
        return values.value(QStringLiteral("displayTimeless")).toBool() ? element : nullptr;
    if (!statusListed(*item, values.value(QStringLiteral("filterArray"))))
        return nullptr;
    if (values.value(QStringLiteral("displayAll")).toBool())
        return element;
    const DyDateRange range{values.value(QStringLiteral("fromDate")).value<CalendarDate>(),
                            values.value(QStringLiteral("toDate")).value<CalendarDate>()};
    return EventDateExtensions::intersectsWithDateRange(*item, range) ? element : nullptr;
}

DyXMLFetchSelector verifyFetchSelector()
{
    return {QStringLiteral("verifyFetchWithValuesFromDictionary:"),
            [](const platform::ObjectRef& element, const QVariant& userInfo) -> std::optional<bool> {
                return verifyFetchWithValuesFromDictionary(element, userInfo.toMap()) != nullptr;
            }};
}

bool willQualifyElement(const platform::ObjectRef& element)
{
    (void)hookInstalled;
    const auto item = itemOf(element);
    if (!item)
        return true;
    // An existing uid is kept, so looking at an item again does not change its identity.
    if (item->uid().isEmpty())
        item->setUid(ObjectDyUniqueKeySupport::uidString());
    OverdueItemMover::doMoveEvent(*item);
    return true;
}

} // namespace DyDataSourceFetchExtensions
