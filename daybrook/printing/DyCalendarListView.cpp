/*
 * Builds a legend cell for each calendar and flows the cells down columns. setCalendars makes the
 * cells once, while their positions are computed afresh by placement at each drawing, so a changed
 * size or column count needs no new cells. Cells and frames are matched by index.
 */
#include "daybrook/printing/DyCalendarListView.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/views/ImageAndTextCell.h"
#include "platform/core/Log.h"
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>

DyCalendarListView::DyCalendarListView(const Rect& frame) : CalendarSubview(frame) {}

DyCalendarListView::~DyCalendarListView() = default;

void DyCalendarListView::setCalendars(const DyCalendarList& calendars)
{
    m_calendars = calendars;
    layoutObjects(calendars);
    setNeedsDisplay(true);
}

void DyCalendarListView::layoutObjects(const DyCalendarList& calendars)
{
    CellList cells;
    for (const DyCalendarRef& calendar : calendars) {
        // Null entries get no cell, so a cell's index can differ from its calendar's index in the
        // list.
        if (!calendar)
            continue;
        auto cell = std::make_shared<ImageAndTextCell>(QString());
        cell->setFont(DyXMLUserDefaultAttributes::defaultUserFont());
        const auto color = calendar->color();
        cell->setBackgroundColor(color ? std::optional<platform::Color>(platform::Color::fromRGBColor(*color)) : std::nullopt);
        cell->setImageForCalendar(calendar);
        cell->setTitle(calendar->localizedName());
        cells.push_back(cell);
    }
    if (cells.empty())
        setItems(std::nullopt);
    else
        setItems(std::move(cells));
    setLayoutChanged(false);
}

DyCalendarListView::Placement DyCalendarListView::placement() const
{
    Placement placed;
    const std::size_t n = m_items ? m_items->size() : 0;
    const Rect b = bounds();
    int cols = calendarLayout() ? calendarLayout()->cols() : 0;
    if (cols <= 0)
        cols = 3;
    // Columns wider than 200 points are replaced by more, narrower ones. At 1000 points and 3
    // columns the width would be 320, so the count becomes 5 and the width (1000 - 80) / 5 = 184.
    double width = (b.width() - (cols - 1) * ColumnGap) / cols;
    if (width > WidestColumn) {
        cols = std::max(1, int(b.width() / WidestColumn));
        width = (b.width() - (cols - 1) * ColumnGap) / cols;
    }
    const int r = int(b.height() / RowHeight);
    int rows = r;
    // When the cells would exactly fill one column they are split over shorter ones: 4 rows and 4
    // cells give 2 rows. Otherwise one row is given up if the cells still fit: with 5 rows, 3
    // columns and 10 cells, 10 is at most 3 * 4, so 4 rows are used.
    if (std::size_t(r) == n)
        rows = int(n / 2);
    else if (long(n) <= long(cols) * (r - 1))
        rows = r - 1;
    const double columnHeight = std::min(rows * RowHeight, b.height());
    placed.columns = cols;
    placed.columnWidth = width;
    placed.rows = rows;
    if (!n)
        return placed;

    double h = RowHeight;
    double x = b.x();
    double y = b.y();
    int column = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const platform::Font font = (*m_items)[i]->font();
        // The height only grows: a font above 17 points makes its own cell and those after it
        // taller.
        h = std::max(h, std::max<double>(12, font.pointSize()));
        // A cell moves on only if it would overrun the column and starts in its lower half. The
        // second condition keeps a cell 20 points high at the top of a 17-point column, where the
        // next column would offer no more room.
        if (y + h > b.y() + columnHeight && y >= b.y() + columnHeight * 0.5) {
            if (column >= cols - 1) {
                // The band is full: the rest would cover the first cells.
                platform::log(QStringLiteral("The printed legend holds %1 of %2 calendars; the others are left out")
                                  .arg(i)
                                  .arg(n));
                break;
            }
            ++column;
            x += width + ColumnGap;
            y = b.y();
        }
        placed.frames.push_back(Rect(x, y, width, h));
        y += h;
    }
    return placed;
}

void DyCalendarListView::drawRect(const Rect& rect)
{
    CalendarSubview::drawRect(rect);
    if (!m_items)
        return;
    const Placement placed = placement();
    // Runs over the frames, not the cells, since placement may return fewer frames.
    for (std::size_t i = 0; i < placed.frames.size(); ++i)
        (*m_items)[i]->drawWithFrame(placed.frames[i], this);
}
