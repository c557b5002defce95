#pragma once

#include "daybrook/views/EventItem.h"

#include <memory>

class Timebar;

// The item of the time grid: it stands on the window's shared hour scale,
// which turns its event's times into its frame and its frame, while it is
// moved or resized, back into times. The kinds of events (appointments,
// to-dos, notes) have their item classes below it.
class TimebarItem : public EventItem {
public:
    using EventItem::EventItem;

    QString className() const override { return QStringLiteral("TimebarItem"); }
    bool isSplitable() const override { return true; }
    bool isResizeable() const override { return true; }
    std::shared_ptr<EventItem> copy() const override;

    const std::shared_ptr<Timebar>& timebar() const { return m_timebar; }
    // A new scale lays out an item not placed yet (frame y 0).
    void setTimebar(const std::shared_ptr<Timebar>& timebar);

    // Shorter than a day: placed by its times on the scale.
    bool isTimed() const;
    Size defaultSize() const override;
    // The times' place along the scale; the horizontal place is the item's
    // own. Without a scale, the plain proposal of every item.
    Rect frameForEvent(const Event* event) const override;
    // The times the frame stands for, counted from the scale's first hour on
    // the day the event starts.
    CalendarDate startDate() const override;
    CalendarDate endDate() const override;
    // An item that began on an earlier day starts a day of the scale above
    // the first hour.
    void alignFrameToDate(const CalendarDate& day) override;

protected:
    std::shared_ptr<EventItem> newInstance() const override;

private:
    // The start of the scale on the local day of the event's start.
    CalendarDate scaleStart() const;

    std::shared_ptr<Timebar> m_timebar;
};
