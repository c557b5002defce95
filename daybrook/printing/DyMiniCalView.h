#pragma once

#include "daybrook/views/CalendarSubview.h"
#include "platform/core/CalendarDate.h"

#include <optional>

// The printed mini month calendars: small month grids right-aligned in their
// band, starting with the month before the page's date; the month that holds
// the date is marked. Without a date the months around today's are shown and
// none is marked.
class DyMiniCalView : public CalendarSubview {
public:
    explicit DyMiniCalView(const Rect& frame = Rect());
    ~DyMiniCalView() override;

    QString className() const override { return QStringLiteral("DyMiniCalView"); }
    bool isFlipped() const override { return true; }
    bool isPrinting() const override { return true; }

    // A new layout of the fixed mini-calendar table ("MiniCal", "Vertical").
    static CalendarLayoutRef defaultCalendarLayout();
    // The fixed table, made once.
    static const QVariantMap& layoutDictionary();

    // Keeps the date and makes the month views anew.
    void setSelectedDate(const std::optional<platform::CalendarDate>& date);
    const std::optional<platform::CalendarDate>& selectedDate() const { return m_selectedDate; }
    // Removes every month view and asks for a new layout.
    void resetView();
    // Makes the month views when there are none.
    void update();
    // Places the month views and gives each its month.
    void layoutSubviews() override;

private:
    // The width of one month and the number of months that fit.
    std::pair<double, int> cellWidthAndColumns() const;
    // The frame of the month at x.
    Rect monthFrame(double x, double cellWidth) const;

    std::optional<platform::CalendarDate> m_selectedDate;
};
