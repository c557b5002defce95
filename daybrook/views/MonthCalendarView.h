#pragma once

#include "daybrook/views/SimpleClientView.h"

class MonthView;

// The cell of one month on the year page: the month's title over a month
// control that shows the month of the cell's day model. The cell keeps the
// control's selected day in step with the window's selected date, turns
// the arrow keys into day and week steps of the window, and asks for the
// week of a day that is double-clicked ("ToggleSheetForDate" with "Sheet"
// "Week"). The printed mini-month uses the same cell without a window.
// The month control is made at the first layout; the cell shows no items.
class MonthCalendarView : public SimpleClientView {
public:
    explicit MonthCalendarView(const Rect& frame = Rect());
    ~MonthCalendarView() override;

    QString className() const override { return QStringLiteral("MonthCalendarView"); }

    LabelClass labelClass() const override;
    bool acceptsFirstResponder() const override { return true; }
    // The window's "DateSelected" and "SetDateRange" are heard while the
    // cell is in a window.
    void resetObserverForWindow(platform::Window* window) override;

    bool drawBorder() const { return m_drawBorder; }
    void setDrawBorder(bool flag) { m_drawBorder = flag; }

    // The month control, 1 point inside the cell on the left and the right.
    void layoutDayModelViewWithFrame(const Rect& rect) override;
    MonthView* monthView() const;
    void setDayModel(const std::shared_ptr<DayModel>& model) override;
    bool autoselectClientView() const override { return false; }
    bool needsClientSelection(bool flag) const override { return false; }
    // Any date of the cell's month.
    bool containsDate(const platform::CalendarDate& date) const override;
    bool acceptsEvent(const Event& event) const override { return false; }

    // One day back or on, one week back or on, through the window's controller.
    void moveLeft(platform::Object* sender);
    void moveRight(platform::Object* sender);
    void moveUp(platform::Object* sender) override;
    void moveDown(platform::Object* sender) override;
    void setSelectedDate(const platform::CalendarDate& date);

    void selectDateNotification(const platform::Notification& notification);
    void selectDateRangeNotification(const platform::Notification& notification);
    void drawRect(const Rect& rect) override;

private:
    bool inCellMonth(const platform::CalendarDate& date) const;
    bool isOwnWindow(const QVariant& value) const;

    bool m_drawBorder = true;
};
