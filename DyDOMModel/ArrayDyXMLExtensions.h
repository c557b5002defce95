#pragma once

#include <QtGlobal>
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

// List helpers of the node tree.
namespace ArrayDyXMLExtensions {

// Whether the list holds the object itself (identity, not equality).
template <class T, class A, class U> bool containsObjectIdenticalTo(const std::vector<std::shared_ptr<T>, A>& list, const U* object)
{
    return std::any_of(list.begin(), list.end(), [object](const std::shared_ptr<T>& e) {
        return static_cast<const void*>(e.get()) == static_cast<const void*>(object);
    });
}

// Inserts the objects in order, starting at index.
template <class T, class A, class B> void insertObjectsFromArray(std::vector<T, A>& list, const std::vector<T, B>& objects, qsizetype index)
{
    list.insert(list.begin() + index, objects.begin(), objects.end());
}

} // namespace ArrayDyXMLExtensions
