/*
 * Shows a row of small month calendars at the right edge of its bounds, around a selected date or,
 * without one, around today. Setting the date throws the month views away and makes as many as
 * fit; the layout pass then gives each its frame, month and marking. Both passes take the cell
 * width and count from the same helper, so views and places agree while the bounds and the layout
 * stay the same.
 */
#include "daybrook/printing/DyMiniCalView.h"

#include "DyFoundation/MonthUtilities.h"
#include "Datefold/MonthView.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/views/Label.h"
#include "daybrook/views/MonthCalendarView.h"

#include <cmath>

using platform::CalendarDate;

namespace {

QVariantMap miniMargins(const char* left, const char* right)
{
    return {{QStringLiteral("Top"), QStringLiteral("0")},
            {QStringLiteral("Bottom"), QStringLiteral("10")},
            {QStringLiteral("Left"), QString::fromLatin1(left)},
            {QStringLiteral("Right"), QString::fromLatin1(right)}};
}

QVariantMap miniOrientation(int rows, int cols, int cellWidth, const QVariantMap& margins)
{
    return {{QStringLiteral("ChangeCols"), true},
            {QStringLiteral("ChangeRows"), true},
            {QStringLiteral("Rows"), qlonglong(rows)},
            {QStringLiteral("Cols"), qlonglong(cols)},
            {QStringLiteral("CellWidth"), qlonglong(cellWidth)},
            {QStringLiteral("CellHeight"), qlonglong(100)},
            {QStringLiteral("Margins"), margins},
            {QStringLiteral("CalendarClass"), QStringLiteral("MonthCalendarView")}};
}

} // namespace

DyMiniCalView::DyMiniCalView(const Rect& frame) : CalendarSubview(frame)
{
    setCalendarLayout(defaultCalendarLayout());
}

DyMiniCalView::~DyMiniCalView() = default;

const QVariantMap& DyMiniCalView::layoutDictionary()
{
    static const QVariantMap dictionary = {
        {QStringLiteral("YearOrientation"), QStringLiteral("Vertical")},
        {QStringLiteral("MiniCal"),
         QVariantMap{{QStringLiteral("Vertical"), miniOrientation(1, 3, 140, miniMargins("3", "2"))},
                     {QStringLiteral("Horizontal"), miniOrientation(3, 1, 100, miniMargins("0", "0"))}}}};
    return dictionary;
}

CalendarLayoutRef DyMiniCalView::defaultCalendarLayout()
{
    return CalendarLayout::layoutWithDictionary(layoutDictionary(), QStringLiteral("MiniCal"), QStringLiteral("Vertical"));
}

void DyMiniCalView::setSelectedDate(const std::optional<CalendarDate>& date)
{
    m_selectedDate = date;
    // The order matters: update does nothing while there are subviews, so the old ones must go
    // first. Setting the same date again rebuilds them too.
    resetView();
    update();
}

void DyMiniCalView::resetView()
{
    // This is a copy, so removing views does not disturb the loop. Each goes without asking for a
    // redraw, which is requested once at the end.
    const auto views = subviews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        (*it)->removeFromSuperviewWithoutNeedingDisplay();
    setLayoutChanged(true);
    setNeedsDisplay(true);
}

std::pair<double, int> DyMiniCalView::cellWidthAndColumns() const
{
    const CalendarLayout* layout = calendarLayout().get();
    double cellWidth = layout ? layout->cellWidth() : 0;
    // Without a usable width in the layout a cell is as wide as the bounds are high; if that is 0
    // too, there are no months.
    if (cellWidth <= 0)
        cellWidth = bounds().height();
    if (cellWidth <= 0)
        return {0, 0};
    // Bounds 300 wide hold floor(300 / 140) = 2 cells of 140, so a layout that asks for 3 columns
    // gets 2; one that asks for none gets as many as fit.
    const int fit = int(std::floor(bounds().width() / cellWidth));
    int columns = layout ? layout->cols() : 0;
    if (columns <= 0 || columns > fit)
        columns = fit;
    return {cellWidth, std::max(0, columns)};
}

DyMiniCalView::Rect DyMiniCalView::monthFrame(double x, double cellWidth) const
{
    const CalendarLayout* layout = calendarLayout().get();
    const double left = layout ? layout->leftMargin() : 0;
    const double right = layout ? layout->rightMargin() : 0;
    const double top = layout ? layout->topMargin() : 0;
    const double bottom = layout ? layout->bottomMargin() : 0;
    const Rect b = bounds();
    // The margins lie inside the cell: 3 and 2 at the sides leave 135 of a 140 wide cell for the
    // month.
    return Rect(x + left, b.y() + top, cellWidth - (left + right), b.height() - (top + bottom));
}

void DyMiniCalView::update()
{
    if (!subviews().empty())
        return;
    CalendarDate month = MonthUtilities::firstOfMonth(m_selectedDate.value_or(CalendarDate::now()));
    const auto [cellWidth, columns] = cellWidthAndColumns();
    // Packs the columns against the right edge: 3 of 140 in a width of 500 start at 80.
    double x = bounds().maxX() - columns * cellWidth;
    for (int i = 0; i < columns; ++i) {
        auto view = std::make_shared<MonthCalendarView>(monthFrame(x, cellWidth));
        view->setCalendarLayout(calendarLayout());
        // Only a first month: layoutSubviews, due because of the flag set at the end, hands the
        // months out anew and starts one month earlier.
        view->setDayModel(DayModel::modelWithDate(month));
        if (view->label())
            view->label()->setBordered(false);
        view->setDrawBorder(false);
        addSubview(view);
        month = MonthUtilities::nextMonth(month);
        x += cellWidth;
    }
    setLayoutChanged(true);
}

void DyMiniCalView::layoutSubviews()
{
    if (layoutChanged() && !subviews().empty()) {
        const CalendarDate now = CalendarDate::now();
        const CalendarDate selected = m_selectedDate.value_or(now);
        // Stepping back from the first of the month avoids trouble with months of different
        // length. For 15 March the row starts at 1 February, and three columns show February,
        // March and April.
        CalendarDate month = MonthUtilities::firstOfMonth(MonthUtilities::dateByAddingMonthsWithinMonth(MonthUtilities::firstOfMonth(selected), -1));
        const auto [cellWidth, columns] = cellWidthAndColumns();
        double x = bounds().maxX() - columns * cellWidth;
        for (const auto& subview : subviews()) {
            auto* view = dynamic_cast<MonthCalendarView*>(subview.get());
            if (!view)
                continue;
            view->setFrame(monthFrame(x, cellWidth));
            view->setDayModel(DayModel::modelWithDate(month));
            if (view->label())
                view->label()->setBordered(false);
            view->setDrawBorder(false);
            view->setLayoutChanged(true);
            view->layoutSubviews();
            if (auto* grid = view->monthView()) {
                const CalendarDate first = MonthUtilities::firstOfMonth(month);
                const CalendarDate last = MonthUtilities::lastOfMonth(month);
                // Without a selected date no month is marked, although today's month still decides
                // where the row starts.
                if (m_selectedDate && MonthUtilities::isSameMonthAs(month, *m_selectedDate)) {
                    grid->setSynchronizeWithDateRange(true);
                    grid->setSelectionRange({first, last, now});
                } else {
                    grid->setSynchronizeWithDateRange(false);
                    grid->setViewedRangeFrom(first, last, now);
                }
                grid->setNeedsDisplay(true);
            }
            month = MonthUtilities::nextMonth(month);
            x += cellWidth;
        }
    }
    CalendarSubview::layoutSubviews();
}
