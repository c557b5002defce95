/*
 * Walks a list, keeps the items that pass a test, and can swap records for their domain objects
 * and sort the result. The qualifier overloads wrap holdsForObject in a test and end in
 * filteredArray, walking backward. The test sees the item as listed, while the sort function sees
 * what was kept in its place.
 */
#include "DyXMLControl/ArrayDyXMLQualifierExtensions.h"

#include "DyXMLControl/DyXMLGenericRecord.h"

#include <algorithm>

namespace {

void sortList(platform::ObjectList& list, const DyXMLSortFunction& sortFunction)
{
    // Stable, so items that compare equal stay in the order of the walk, which is the reverse of
    // the list for the qualifier filters. A negative answer puts the first item in front.
    std::stable_sort(list.begin(), list.end(), [&](const platform::ObjectRef& a, const platform::ObjectRef& b) {
        return sortFunction(a, b, QVariant()) < 0;
    });
}

platform::ObjectRef keptItem(const platform::ObjectRef& item, bool useObjects)
{
    if (useObjects)
        if (const auto* record = dynamic_cast<const DyXMLGenericRecord*>(item.get()))
            if (platform::ObjectRef object = record->userObjectRef())
                return object;
    return item;
}

} // namespace

namespace ArrayDyXMLQualifierExtensions {

std::optional<platform::ObjectList> filteredArray(const platform::ObjectList& list, const ItemTest& test, bool forward,
                                                  const DyXMLSortFunction& sortFunction, bool useObjects)
{
    // This path does no filtering or replacing: null items stay and may reach the sort function,
    // records stay records even with useObjects, and an empty list comes back as an empty list.
    if (!test) {
        platform::ObjectList all = list;
        if (sortFunction)
            sortList(all, sortFunction);
        return all;
    }
    platform::ObjectList kept;
    auto consider = [&](const platform::ObjectRef& item) {
        // Null items are dropped before the test, since the qualifier's test dereferences the
        // item.
        if (item && test(item))
            kept.push_back(keptItem(item, useObjects));
    };
    if (forward)
        std::for_each(list.begin(), list.end(), consider);
    else
        std::for_each(list.rbegin(), list.rend(), consider);
    if (kept.empty())
        return std::nullopt;
    if (sortFunction)
        sortList(kept, sortFunction);
    return kept;
}

std::optional<platform::ObjectList> filteredArrayUsingQualifier(const platform::ObjectList& list,
                                                                const std::shared_ptr<DyXMLQualifier>& qualifier,
                                                                const DyXMLSortFunction& sortFunction, bool useObjects)
{
    ItemTest test;
    // Capturing by reference is enough, as the test does not outlive this call.
    if (qualifier)
        test = [&](const platform::ObjectRef& item) { return qualifier->holdsForObject(*item); };
    return filteredArray(list, test, false, sortFunction, useObjects);
}

std::optional<platform::ObjectList> filteredArrayUsingQualifier(const platform::ObjectList& list,
                                                                const std::shared_ptr<DyXMLQualifier>& qualifier)
{
    return filteredArrayUsingQualifier(list, qualifier, {}, false);
}

std::optional<platform::ObjectList> filteredObjectsUsingQualifier(const platform::ObjectList& list,
                                                                  const std::shared_ptr<DyXMLQualifier>& qualifier)
{
    return filteredArrayUsingQualifier(list, qualifier, {}, true);
}

} // namespace ArrayDyXMLQualifierExtensions
