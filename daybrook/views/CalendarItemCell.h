#pragma once

#include "daybrook/views/CalendarItemCellInterface.h"
#include "daybrook/views/DySelfHighlightingCell.h"
#include "platform/ui/Cell.h"

#include <QString>
#include <memory>
#include <optional>

class EventItem;

// Draws one calendar item inside a table row or a text field, in the look of
// the calendar views. It does not draw the item itself: the process keeps
// one prototype item per item class and border style ("AppointmentItem",
// "AppointmentItemBordered"), which the cell points at its event and sets up
// for list drawing at every draw, so lists of many rows make no item per
// row. Around the item it adds today's tint, the bezel of a bordered cell,
// a light separator above a row that starts a new day, and the glass over
// highlighted rows. Made by name as "CalendarItemCell". Main thread only.
class CalendarItemCell : public DySelfHighlightingCell<platform::Cell>, public CalendarItemCellInterface {
public:
    explicit CalendarItemCell(const QString& text = QString());

    QString className() const override { return QStringLiteral("CalendarItemCell"); }
    // A new cell with the event, date switch, border flags, layout flag and times.
    std::shared_ptr<platform::Cell> copy() const override;

    const std::shared_ptr<Event>& event() const { return m_event; }
    // Finds or makes the prototype of the event's kind and the cell's
    // current border style; nothing (no event) leaves the prototypes alone.
    void setEvent(const std::shared_ptr<Event>& event) override;
    const platform::CalendarDate& startTime() const { return m_startTime; }
    void setStartTime(const platform::CalendarDate& start) override { m_startTime = start; }
    const platform::CalendarDate& endTime() const { return m_endTime; }
    void setEndTime(const platform::CalendarDate& end) override { m_endTime = end; }
    bool displayDate() const { return m_displayDate; }
    void setDisplayDate(bool flag) override { m_displayDate = flag; }
    // Kept and copied; every prototype draws in two columns.
    bool twoColumnLayout() const { return m_twoColumnLayout; }
    void setTwoColumnLayout(bool flag) override { m_twoColumnLayout = flag; }

    // The event's own colour, else its calendar's.
    static std::optional<platform::Color> colorForEvent(const std::shared_ptr<Event>& event);
    // The selected-control text colour when highlighted, else the control text colour.
    platform::Color textColor() const;
    // Highlighted on a dark highlight colour.
    bool useWhiteColorWithFrame(const platform::Rect& frame, platform::View* controlView) const;
    // A drop shadow (2, −2, blur 2, black at 0.3) or none becomes the current one.
    static void setDrawDropShadow(bool flag);

    void drawInteriorWithFrame(const platform::Rect& frame, platform::View* controlView) override;
    // The whole cell is the interior: the cell draws its own bezel.
    void drawWithFrame(const platform::Rect& frame, platform::View* controlView) override
    {
        drawInteriorWithFrame(frame, controlView);
    }

    // The highlight colour of the last highlighted drawing, else the platform's.
    static platform::Color selectionColor();
    // Drops every prototype; the next setEvent makes them again (a closed
    // calendar window leaves no item holding its events).
    static void releasePrototypes();
    // The prototype the cell's event draws through now, if any.
    std::shared_ptr<EventItem> prototype() const;

private:
    // The event's class and "Item", with "Bordered" for a bordered cell.
    QString prototypeKey(const Event& event) const;
    bool isBorderedCell() const { return isBordered() || isBezeled(); }

    platform::CalendarDate m_startTime;
    platform::CalendarDate m_endTime;
    std::shared_ptr<Event> m_event;
    bool m_displayDate = true;
    bool m_twoColumnLayout = false;
};
