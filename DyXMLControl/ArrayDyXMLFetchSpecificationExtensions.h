#pragma once

#include "DyXMLControl/DyXMLFetchSpecification.h"
#include "platform/core/KeyValueCoding.h"

#include <optional>

// Filtering a list of items with a fetch specification: its item test when it
// has one, else its qualifier (neither keeps nothing). The kept items keep
// the order of the list unless a sort function orders them (the
// specification's own comparator is not applied); with useObjects a kept
// record is replaced by its domain object when it has one. Keeping nothing
// answers nothing.
namespace ArrayDyXMLFetchSpecificationExtensions {

std::optional<platform::ObjectList> filteredArrayUsingFetchSpecification(
    const platform::ObjectList& list, const std::shared_ptr<DyXMLFetchSpecification>& specification,
    const DyXMLSortFunction& sortFunction, bool useObjects);
std::optional<platform::ObjectList> filteredArrayUsingFetchSpecification(
    const platform::ObjectList& list, const std::shared_ptr<DyXMLFetchSpecification>& specification);
std::optional<platform::ObjectList> filteredObjectsUsingFetchSpecification(
    const platform::ObjectList& list, const std::shared_ptr<DyXMLFetchSpecification>& specification);

} // namespace ArrayDyXMLFetchSpecificationExtensions
