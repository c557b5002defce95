#pragma once

#include "daybrook/views/TimebarItem.h"

// The item of a to-do.
class ToDoItem : public TimebarItem {
public:
    // Without an event the item is white at alpha 0.75; setEvent clears that.
    ToDoItem();

    QString className() const override { return QStringLiteral("ToDoItem"); }
    static QString eventClass() { return QStringLiteral("ToDo"); }
    QString eventType() const override { return eventClass(); }

protected:
    std::shared_ptr<EventItem> newInstance() const override;
};
