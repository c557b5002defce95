/*
 * Keeps cells row by row in one vector and maps between points, row and column pairs and places in
 * that vector. Drawing and hit testing both use cellFrameAtRow, so a press reaches the cell drawn
 * under it. A press is followed in a nested event loop; a click then changes the selection before
 * the action is sent, so the receiver finds the new selection in place. The selection is held as a
 * row and a column, both -1 for none.
 */
#include "platform/ui/Matrix.h"

#include "platform/ui/Application.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/CellTracker.h"
#include "platform/ui/Event.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

Matrix::Matrix(const Rect& frame, MatrixMode mode, const CellRef& prototype, int rows, int columns)
    : View(frame), m_mode(mode), m_prototype(prototype ? prototype : std::make_shared<ButtonCell>())
{
    // The matrix still has 0 rows and columns here, so no old cell is found and each place gets a
    // copy of the prototype.
    renewRows(rows, columns);
    if (m_mode == MatrixMode::Radio && !m_cells.empty())
        selectCellAtRow(0, 0);
}

void Matrix::setMode(MatrixMode mode)
{
    m_mode = mode;
    // A missing selection falls back to row 0, column 0, so that radio mode starts with a cell
    // turned on if there is one.
    if (m_mode == MatrixMode::Radio)
        selectCellAtRow(m_selectedRow < 0 ? 0 : m_selectedRow, m_selectedColumn < 0 ? 0 : m_selectedColumn);
}

void Matrix::renewRows(int rows, int columns)
{
    rows = std::max(0, rows);
    columns = std::max(0, columns);
    std::vector<CellRef> cells;
    cells.reserve(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Looks the cell up by the old row and column counts, which therefore must not change
            // before the loop ends. Growing from 2 to 3 columns moves the cell at row 1, column 0
            // from place 2 to place 3.
            CellRef cell = cellAtRow(r, c);
            cells.push_back(cell ? cell : m_prototype->copy());
        }
    m_cells = std::move(cells);
    m_rows = rows;
    m_columns = columns;
    // A selection that falls outside the new grid is given up as a whole, so that row and column
    // are never half valid.
    if (m_selectedRow >= rows || m_selectedColumn >= columns)
        m_selectedRow = m_selectedColumn = -1;
    setNeedsDisplay(true);
}

void Matrix::putCell(const CellRef& cell, int row, int column)
{
    // Null is refused along with places outside the grid, because drawing and the tag search use
    // the stored cells without checking them.
    if (!cell || row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    m_cells[size_t(row * m_columns + column)] = cell;
    setNeedsDisplayInRect(cellFrameAtRow(row, column));
}

CellRef Matrix::cellAtRow(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return nullptr;
    return m_cells[size_t(row * m_columns + column)];
}

CellRef Matrix::cellWithTag(int tag) const
{
    // When several cells share a tag, the first one in row order is found.
    const auto it = std::find_if(m_cells.begin(), m_cells.end(), [&](const CellRef& c) { return c->tag() == tag; });
    return it == m_cells.end() ? nullptr : *it;
}

bool Matrix::getRowColumnOfCell(const Cell* cell, int* row, int* column) const
{
    const auto it = std::find_if(m_cells.begin(), m_cells.end(), [&](const CellRef& c) { return c.get() == cell; });
    if (it == m_cells.end() || m_columns == 0)
        return false;
    // The reverse of row * columns + column: with 3 columns, place 7 is row 2, column 1.
    const int index = int(it - m_cells.begin());
    *row = index / m_columns;
    *column = index % m_columns;
    return true;
}

void Matrix::setCellSize(const Size& size)
{
    m_cellSize = size;
    setNeedsDisplay(true);
}

void Matrix::setIntercellSpacing(const Size& spacing)
{
    m_spacing = spacing;
    setNeedsDisplay(true);
}

Rect Matrix::cellFrameAtRow(int row, int column) const
{
    // Cells repeat at their size plus the spacing. With the default 100 by 17 cells and spacing 1,
    // row 2, column 1 starts at x 101, y 36.
    return Rect(column * (m_cellSize.width + m_spacing.width), row * (m_cellSize.height + m_spacing.height), m_cellSize.width,
                m_cellSize.height);
}

bool Matrix::getRowColumnForPoint(const Point& point, int* row, int* column) const
{
    const double pitchX = m_cellSize.width + m_spacing.width, pitchY = m_cellSize.height + m_spacing.height;
    if (point.x < 0 || point.y < 0 || pitchX <= 0 || pitchY <= 0)
        return false;
    // The division only proposes a cell; the frame test below rejects the gap after it. With the
    // default sizes x = 100.5 gives column 0, whose frame ends at 100, so no cell is hit and the
    // outputs stay untouched.
    const int c = int(std::floor(point.x / pitchX)), r = int(std::floor(point.y / pitchY));
    if (r >= m_rows || c >= m_columns || !mouseInRect(point, cellFrameAtRow(r, c)))
        return false;
    *row = r;
    *column = c;
    return true;
}

void Matrix::sizeToCells()
{
    // There is one gap fewer than there are cells: 3 default columns take 3 * 100 + 2 = 302. The
    // max keeps an empty matrix from getting a negative size.
    setFrameSize(Size(m_columns * m_cellSize.width + std::max(0, m_columns - 1) * m_spacing.width,
                      m_rows * m_cellSize.height + std::max(0, m_rows - 1) * m_spacing.height));
}

void Matrix::selectCellAtRow(int row, int column)
{
    const CellRef cell = cellAtRow(row, column);
    if (!cell) {
        // A place outside the grid means deselecting, which a radio matrix with cells ignores,
        // keeping its selection.
        deselectAllCells();
        return;
    }
    // In track mode only the selected place moves; the cells' states are left to their own
    // tracking.
    if (m_mode != MatrixMode::Track) {
        for (const CellRef& other : m_cells)
            if (other != cell && m_mode == MatrixMode::Radio)
                other->setState(OffState);
        cell->setState(OnState);
    }
    m_selectedRow = row;
    m_selectedColumn = column;
    setNeedsDisplay(true);
}

bool Matrix::selectCellWithTag(int tag)
{
    int row = -1, column = -1;
    const CellRef cell = cellWithTag(tag);
    if (!cell || !getRowColumnOfCell(cell.get(), &row, &column))
        return false;
    selectCellAtRow(row, column);
    return true;
}

void Matrix::deselectAllCells()
{
    // A radio matrix always has its one selected cell.
    if (m_mode == MatrixMode::Radio && !m_cells.empty())
        return;
    if (m_mode != MatrixMode::Track)
        for (const CellRef& cell : m_cells)
            cell->setState(OffState);
    m_selectedRow = m_selectedColumn = -1;
    setNeedsDisplay(true);
}

void Matrix::setAction(const QString& action, Responder* target)
{
    m_action = action;
    m_target = target;
}

void Matrix::sendAction()
{
    if (!m_action.isEmpty())
        Application::sendAction(m_action, m_target, this);
}

void Matrix::drawRect(const Rect& rect)
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const Rect frame = cellFrameAtRow(r, c);
            if (frame.intersects(rect))
                m_cells[size_t(r * m_columns + c)]->drawWithFrame(frame, this);
        }
}

void Matrix::mouseDown(const Event& event)
{
    Window* w = window();
    int row = -1, column = -1;
    const Point start = convertPointFromView(event.locationInWindow(), nullptr);
    if (!w || !getRowColumnForPoint(start, &row, &column))
        return;
    // Shared ownership keeps the cell alive through the tracking loop, even if the matrix lets go
    // of it meanwhile.
    const CellRef cell = cellAtRow(row, column);
    if (!cell->isEnabled())
        return;
    const Rect frame = cellFrameAtRow(row, column);
    CellTracker tracker(cell, frame, this, start);
    setNeedsDisplayInRect(frame);
    bool clicked = false;
    for (;;) {
        // Takes only drag and release events and does not return to the caller before the release.
        // Getting no event ends the tracking without a click.
        const auto next = w->nextEventMatchingMask(LeftMouseDraggedMask | LeftMouseUpMask);
        if (!next)
            break;
        const Point point = convertPointFromView(next->locationInWindow(), nullptr);
        if (next->type() == EventType::LeftMouseUp) {
            clicked = tracker.mouseUp(point);
            break;
        }
        tracker.mouseDragged(point);
        setNeedsDisplayInRect(frame);
    }
    // Reached from both ways out of the loop, so the highlight also goes when no release came.
    cell->setHighlighted(false);
    setNeedsDisplayInRect(frame);
    if (!clicked)
        return;
    selectCellAtRow(row, column);
    sendAction();
}

} // namespace platform
