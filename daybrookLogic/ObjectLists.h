#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// The list fields of the domain objects. Objects in them are equal when they
// are the same object.
namespace ObjectLists {

template <class T> using List = std::vector<std::shared_ptr<T>>;

template <class T> bool contains(const List<T>& list, const std::shared_ptr<T>& object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

template <class T> void addAll(List<T>& list, const List<T>& objects)
{
    for (const auto& object : objects)
        if (object)
            list.push_back(object);
}

// Removes every occurrence of the object.
template <class T> void remove(List<T>& list, const std::shared_ptr<T>& object)
{
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

template <class T> void removeAll(List<T>& list, const List<T>& objects)
{
    for (const auto& object : objects)
        remove(list, object);
}

// A list that is "nothing" when empty, as the item lists are.
template <class T> std::optional<List<T>> orNothing(const List<T>& list)
{
    return list.empty() ? std::nullopt : std::optional<List<T>>(list);
}

} // namespace ObjectLists
