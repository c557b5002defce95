#pragma once

#include "DyXMLControl/DyXMLQualifier.h"
#include "platform/core/KeyValueCoding.h"

#include <optional>

// Filtering a list of items (records or domain objects) with a qualifier.
// The kept items come in reverse order of the list unless a sort function
// orders them; with useObjects a kept record is replaced by its domain object
// when it has one. Keeping nothing answers nothing, not an empty list.
namespace ArrayDyXMLQualifierExtensions {

std::optional<platform::ObjectList> filteredArrayUsingQualifier(const platform::ObjectList& list,
                                                                const std::shared_ptr<DyXMLQualifier>& qualifier,
                                                                const DyXMLSortFunction& sortFunction, bool useObjects);
std::optional<platform::ObjectList> filteredArrayUsingQualifier(const platform::ObjectList& list,
                                                                const std::shared_ptr<DyXMLQualifier>& qualifier);
std::optional<platform::ObjectList> filteredObjectsUsingQualifier(const platform::ObjectList& list,
                                                                  const std::shared_ptr<DyXMLQualifier>& qualifier);

// The walk behind both kinds of filter. Without a test the list itself comes
// back (sorted when a function is given). Otherwise the list is walked from
// the last element to the first (or in order with `forward`) and what passes
// is kept.
using ItemTest = std::function<bool(const platform::ObjectRef& item)>;
std::optional<platform::ObjectList> filteredArray(const platform::ObjectList& list, const ItemTest& test, bool forward,
                                                  const DyXMLSortFunction& sortFunction, bool useObjects);

} // namespace ArrayDyXMLQualifierExtensions
