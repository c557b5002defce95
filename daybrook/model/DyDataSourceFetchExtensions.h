#pragma once

#include "DyXMLControl/DyXMLFetchSpecification.h"
#include "platform/core/Object.h"

#include <QVariantMap>

// What every stored item element answers for the flat item lists: the filter
// the list fetches run on each element, and the qualification that a fetch
// without a delegate asks of each element. Installed with the library.
namespace DyDataSourceFetchExtensions {

// The filter of the list fetches, over the list's filter values:
// - an item with neither start nor end passes exactly when "displayTimeless"
//   is true (the status list does not apply to it);
// - otherwise a non-empty "filterArray" must hold the item's status number;
// - then it passes when "displayAll" is true, or when its span touches the
//   range "fromDate" to "toDate" (no "fromDate": every item with a time).
// Answers the element when it passes, else nothing; nothing for an element
// that holds no item.
platform::ObjectRef verifyFetchWithValuesFromDictionary(const platform::ObjectRef& element, const QVariantMap& values);
// The filter as the item test of a fetch specification.
DyXMLFetchSelector verifyFetchSelector();

// The fallback qualification: an item without "uid" is given one, and an
// overdue item is moved to today when the user's settings ask for it (the
// calendar model's rule). Always qualifies.
bool willQualifyElement(const platform::ObjectRef& element);

} // namespace DyDataSourceFetchExtensions
