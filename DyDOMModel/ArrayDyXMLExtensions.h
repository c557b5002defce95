#pragma once

#include <QtGlobal>
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

// List helpers of the node tree.
namespace ArrayDyXMLExtensions {

// Whether the list holds the object itself (identity, not equality).
template <class List, class U> bool containsObjectIdenticalTo(const List& list, const U* object)
{
    return std::any_of(list.begin(), list.end(), [object](const auto& e) {
        return static_cast<const void*>(e.get()) == static_cast<const void*>(object);
    });
}

// Inserts the objects in order, starting at index.
template <class List, class Objects> void insertObjectsFromArray(List& list, const Objects& objects, qsizetype index)
{
    list.insert(list.begin() + index, objects.begin(), objects.end());
}

} // namespace ArrayDyXMLExtensions
