#pragma once

#include "daybrook/model/DyCalendar.h"
#include "daybrook/views/CalendarSubview.h"

#include <memory>
#include <optional>
#include <vector>

class ImageAndTextCell;

// The printed legend: one cell per calendar (its icon and name on its
// colour) in columns of rows 17 points high. Cells beyond what the band
// holds are left out with a log line, never drawn over the others.
class DyCalendarListView : public CalendarSubview {
public:
    using CellList = std::vector<std::shared_ptr<ImageAndTextCell>>;

    explicit DyCalendarListView(const Rect& frame = Rect());
    ~DyCalendarListView() override;

    QString className() const override { return QStringLiteral("DyCalendarListView"); }
    bool isFlipped() const override { return true; }

    // Makes the cells anew and redraws.
    void setCalendars(const DyCalendarList& calendars);
    const DyCalendarList& calendars() const { return m_calendars; }
    // One cell per calendar; none without calendars.
    void layoutObjects(const DyCalendarList& calendars);
    void setItems(const std::optional<CellList>& items) { m_items = items; }
    const std::optional<CellList>& items() const { return m_items; }

    // Where each cell goes in the bounds, in order (fewer frames than cells
    // when the band is full).
    struct Placement {
        int columns = 0;
        double columnWidth = 0;
        int rows = 0;
        std::vector<Rect> frames;
    };
    Placement placement() const;

    void drawRect(const Rect& rect) override;

    static constexpr double RowHeight = 17;
    static constexpr double ColumnGap = 20;
    static constexpr double WidestColumn = 200;

private:
    DyCalendarList m_calendars;
    std::optional<CellList> m_items;
};
