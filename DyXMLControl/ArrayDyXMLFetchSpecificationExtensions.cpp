/*
 * Turns a fetch specification into an item test and leaves walking, replacing and sorting to
 * ArrayDyXMLQualifierExtensions::filteredArray, which it asks to walk forward. The two short
 * overloads pass no sort function and differ only in useObjects. Without a specification the test
 * stays empty and the whole list comes back.
 */
#include "DyXMLControl/ArrayDyXMLFetchSpecificationExtensions.h"

#include "DyXMLControl/ArrayDyXMLQualifierExtensions.h"

namespace ArrayDyXMLFetchSpecificationExtensions {

std::optional<platform::ObjectList> filteredArrayUsingFetchSpecification(
    const platform::ObjectList& list, const std::shared_ptr<DyXMLFetchSpecification>& specification,
    const DyXMLSortFunction& sortFunction, bool useObjects)
{
    ArrayDyXMLQualifierExtensions::ItemTest test;
    if (specification) {
        // The raw pointer suffices because the test is used only during this call, while the
        // caller's shared_ptr holds the specification.
        const DyXMLFetchSpecification* s = specification.get();
        // Either call passes an item by answering a non-null object; that object itself is not
        // kept.
        if (s->fetchSelector().isSet())
            test = [s](const platform::ObjectRef& item) { return s->performSelectorWithFetchedObject(item) != nullptr; };
        else
            test = [s](const platform::ObjectRef& item) { return s->performFetchExpressionWithObject(item) != nullptr; };
    }
    return ArrayDyXMLQualifierExtensions::filteredArray(list, test, true, sortFunction, useObjects);
}

std::optional<platform::ObjectList> filteredArrayUsingFetchSpecification(
    const platform::ObjectList& list, const std::shared_ptr<DyXMLFetchSpecification>& specification)
{
    return filteredArrayUsingFetchSpecification(list, specification, {}, false);
}

std::optional<platform::ObjectList> filteredObjectsUsingFetchSpecification(
    const platform::ObjectList& list, const std::shared_ptr<DyXMLFetchSpecification>& specification)
{
    return filteredArrayUsingFetchSpecification(list, specification, {}, true);
}

} // namespace ArrayDyXMLFetchSpecificationExtensions
