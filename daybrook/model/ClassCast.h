#pragma once

#include <typeinfo>

// Casts to To, with one dynamic_cast per class of object met: the thousands
// of elements and items of a calendar are of a few classes, and a
// dynamic_cast through their several bases (comparing class names across
// libraries) costs more than reading an item's keys. Objects of the class
// seen last are cast plainly. Keep one for a pass over a list.
template <class To, class From>
class ClassCast {
public:
    To* operator()(From* from)
    {
        if (!from)
            return nullptr;
        const std::type_info& type = typeid(*from);
        if (!m_type || *m_type != type) {
            To* cast = dynamic_cast<To*>(from);
            // A class holding From twice is cast dynamically each time.
            m_type = !cast || cast == static_cast<To*>(from) ? &type : nullptr;
            m_isTo = cast != nullptr;
            return cast;
        }
        return m_isTo ? static_cast<To*>(from) : nullptr;
    }

private:
    const std::type_info* m_type = nullptr;
    bool m_isTo = false;
};
