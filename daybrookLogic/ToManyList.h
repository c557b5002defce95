#pragma once

#include "daybrookLogic/ObjectLists.h"
#include "platform/core/KeyValueCoding.h"

#include <optional>
#include <type_traits>
#include <vector>

// The objects of one to-many relationship of a domain object, changed only
// through the owner's accessors, which forward here. Every change first
// calls the owner's willChange(); a call that changes nothing does not.
// Objects are equal when they are the same object; no object is never held.
//
// Two kinds, one template:
//   ItemList<T>    an item's list (attachments, attendees, reminders,
//                  references): always there, empty when there is none;
//                  adding appends an object it does not hold yet.
//   RecordList<T>  a time-tracking record's list (an employee's events, a
//                  project's tasks, ...): "nothing" until it is given by key;
//                  adding and removing change nothing before that, and adding
//                  appends even an object it holds.
enum class ToManyKind { Item, Record };

template <class T, ToManyKind Kind> class ToManyList {
public:
    using List = std::vector<std::shared_ptr<T>>;
    using Stored = std::conditional_t<Kind == ToManyKind::Record, std::optional<List>, List>;

    const Stored& get() const { return m_list; }

    // The whole list; an item's list keeps only real objects.
    void set(platform::KeyValueCoding& owner, const Stored& list)
    {
        owner.willChange();
        if constexpr (Kind == ToManyKind::Item) {
            m_list.clear();
            ObjectLists::addAll(m_list, list);
        } else {
            m_list = list;
        }
    }

    void add(platform::KeyValueCoding& owner, const std::shared_ptr<T>& object)
    {
        if (!object)
            return;
        if constexpr (Kind == ToManyKind::Item) {
            if (ObjectLists::contains(m_list, object))
                return;
            owner.willChange();
            m_list.push_back(object);
        } else {
            if (!m_list)
                return;
            owner.willChange();
            m_list->push_back(object);
        }
    }

    // Appends every object (an item's list only).
    void addAll(platform::KeyValueCoding& owner, const List& objects)
        requires(Kind == ToManyKind::Item)
    {
        if (std::none_of(objects.begin(), objects.end(), [](const auto& object) { return object != nullptr; }))
            return;
        owner.willChange();
        ObjectLists::addAll(m_list, objects);
    }

    // Removes every occurrence of the object.
    void remove(platform::KeyValueCoding& owner, const std::shared_ptr<T>& object)
    {
        List* list = held();
        if (!list || !ObjectLists::contains(*list, object))
            return;
        owner.willChange();
        ObjectLists::remove(*list, object);
    }

    // Removes every occurrence of each object (an item's list only).
    void removeAll(platform::KeyValueCoding& owner, const List& objects)
        requires(Kind == ToManyKind::Item)
    {
        if (std::none_of(objects.begin(), objects.end(),
                         [&](const auto& object) { return ObjectLists::contains(m_list, object); }))
            return;
        owner.willChange();
        ObjectLists::removeAll(m_list, objects);
    }

private:
    List* held()
    {
        if constexpr (Kind == ToManyKind::Item)
            return &m_list;
        else
            return m_list ? &*m_list : nullptr;
    }

    Stored m_list;
};

template <class T> using ItemList = ToManyList<T, ToManyKind::Item>;
template <class T> using RecordList = ToManyList<T, ToManyKind::Record>;
