#pragma once

#include "platform/core/OrderedDictionary.h"

#include <QString>
#include <QStringList>

// The status keywords of an item kind and their display names. A status is
// kept as its keyword (the "status" attribute of the file) and answered as
// its number: the keyword's position counted from 1; 0 means no status.
struct EventStatusTable {
    using Dictionary = platform::OrderedDictionary<QString, int>;

    QStringList keys;  // the keywords of the numbers 1, 2, …
    QStringList names; // the display names of the numbers 0, 1, …

    // The keyword of a number; nothing for 0 or a number beyond the list.
    QString stringForType(int type) const { return type >= 1 && type <= keys.size() ? keys.at(type - 1) : QString(); }
    // The number of a keyword; 0 for an unknown one or none.
    int typeForString(const QString& status) const { return int(keys.indexOf(status) + 1); }
    // Display name -> number, in number order.
    Dictionary dictionary() const
    {
        Dictionary result;
        for (int i = 0; i < names.size(); ++i)
            result.insert(names.at(i), i);
        return result;
    }
};
