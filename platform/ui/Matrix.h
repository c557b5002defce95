#pragma once

#include "platform/ui/Cell.h"
#include "platform/ui/View.h"

#include <vector>

namespace platform {

// How a matrix treats its cells: radio (exactly one selected cell, on; the
// others off), highlight and list (the clicked cell becomes the selected
// one), or track (each cell tracks and keeps its own state).
enum class MatrixMode { Radio = 0, Highlight = 1, List = 2, Track = 3 };

// A control of cells in rows and columns, all of one size, drawn with the
// layer's drawing (flipped: row 0 at the top). A press on an enabled cell
// tracks it through the window's event queue until the mouse goes up; a
// click inside selects it as the mode says and sends the matrix's action.
// Cells carry tags, by which they are found and selected.
class Matrix : public View {
public:
    // rows × columns copies of the prototype (a button cell when none is given).
    Matrix(const Rect& frame, MatrixMode mode, const CellRef& prototype, int rows, int columns);

    QString className() const override { return QStringLiteral("NSMatrix"); }
    bool isFlipped() const override { return true; }

    MatrixMode mode() const { return m_mode; }
    void setMode(MatrixMode mode);
    const CellRef& prototype() const { return m_prototype; }
    void setPrototype(const CellRef& cell) { m_prototype = cell; }

    // ---- Cells.
    int numberOfRows() const { return m_rows; }
    int numberOfColumns() const { return m_columns; }
    // Keeps the cells that still fit and fills the rest with copies of the prototype.
    void renewRows(int rows, int columns);
    void addRow() { renewRows(m_rows + 1, m_columns); }
    void addColumn() { renewRows(m_rows, m_columns + 1); }
    void putCell(const CellRef& cell, int row, int column);
    // Nothing outside the matrix / when no cell has the tag.
    CellRef cellAtRow(int row, int column) const;
    CellRef cellWithTag(int tag) const;
    // Row by row.
    const std::vector<CellRef>& cells() const { return m_cells; }
    bool getRowColumnOfCell(const Cell* cell, int* row, int* column) const;

    // ---- Geometry (the matrix's flipped coordinates).
    Size cellSize() const { return m_cellSize; }
    void setCellSize(const Size& size);
    Size intercellSpacing() const { return m_spacing; }
    void setIntercellSpacing(const Size& spacing);
    Rect cellFrameAtRow(int row, int column) const;
    // False when the point lies in no cell (or between cells).
    bool getRowColumnForPoint(const Point& point, int* row, int* column) const;
    // Makes the frame just hold the cells.
    void sizeToCells();

    // ---- Selection.
    // Without a selection: nothing and -1.
    CellRef selectedCell() const { return cellAtRow(m_selectedRow, m_selectedColumn); }
    int selectedRow() const { return m_selectedRow; }
    int selectedColumn() const { return m_selectedColumn; }
    // In radio mode the cell turns on and the others off; (-1, -1) deselects.
    void selectCellAtRow(int row, int column);
    // False when no cell has the tag.
    bool selectCellWithTag(int tag);
    void deselectAllCells();

    // ---- The action, by name to target or along the responder chains (target not owned).
    const QString& action() const { return m_action; }
    Responder* target() const { return m_target; }
    void setAction(const QString& action, Responder* target = nullptr);
    void sendAction();

    void drawRect(const Rect& rect) override;
    void mouseDown(const Event& event) override;

private:
    MatrixMode m_mode;
    CellRef m_prototype;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<CellRef> m_cells;
    Size m_cellSize{100, 17};
    Size m_spacing{1, 1};
    int m_selectedRow = -1;
    int m_selectedColumn = -1;
    QString m_action;
    Responder* m_target = nullptr;
};

} // namespace platform
