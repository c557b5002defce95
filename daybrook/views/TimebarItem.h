#pragma once

#include "daybrook/views/EventItem.h"

// The item of the time grid: it stands on the window's shared hour scale.
// The kinds of events (appointments, to-dos, notes) have their item classes
// below it.
class TimebarItem : public EventItem {
public:
    using EventItem::EventItem;

    QString className() const override { return QStringLiteral("TimebarItem"); }
    bool isSplitable() const override { return true; }
    bool isResizeable() const override { return true; }

protected:
    std::shared_ptr<EventItem> newInstance() const override;
};
