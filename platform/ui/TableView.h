#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Cell.h"
#include "platform/ui/HostedView.h"
#include "platform/ui/TableColumn.h"

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTableView;

namespace platform {

class CellTracker;
class TableView;

// Where a table's rows and values come from. The table asks only for the
// rows it shows, each time it shows them.
class TableDataSource {
public:
    virtual ~TableDataSource() = default;
    virtual int numberOfRowsInTableView(TableView* table) = 0;
    virtual QVariant tableViewObjectValueForTableColumn(TableView* table, TableColumn* column, int row) = 0;
    // A value the user gave a cell: a clicked button's state, edited text.
    // A source that does not take values ignores it.
    virtual void tableViewSetObjectValue(TableView* table, const QVariant& value, TableColumn* column, int row) {}
};

// What a table asks and tells its delegate; every hook is optional.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // The column's cell holds the row's value and is about to be drawn (or clicked or edited).
    virtual void tableViewWillDisplayCell(TableView* table, Cell* cell, TableColumn* column, int row) {}
    // Whether a click or a double click may change the cell; nothing: yes.
    virtual std::optional<bool> tableViewShouldEditTableColumn(TableView* table, TableColumn* column, int row)
    {
        return std::nullopt;
    }
    // Whether the user may select the row; nothing: yes.
    virtual std::optional<bool> tableViewShouldSelectRow(TableView* table, int row) { return std::nullopt; }
    // The selection changed (the notification's object is the table).
    virtual void tableViewSelectionDidChange(const Notification& notification) {}
    // The user is ending the edit of a cell with the text; false keeps the
    // editor open with the text as typed. Nothing: yes.
    virtual std::optional<bool> tableViewTextShouldEndEditing(TableView* table, const QString& text) { return std::nullopt; }
};

// How the user ended the edit of a cell: the key that took the text, or
// none (the focus went elsewhere). The values are those a text field
// reports as its end movement.
enum class TextMovement { Other = 0, Return = 0x10, Tab = 0x11, Backtab = 0x12 };

// A table: a Qt table view hosted in the view tree whose rows come from a
// data source and whose cells are daybrook's cells, each column's data cell
// drawn with the layer's drawing for every row it shows. Rows have one
// height; cells sit inside their row and column by the intercell spacing.
// Selected rows are highlighted in the colours their cells answer. A press
// on a button cell of an editable column tracks the cell and gives its new
// value to the data source; a double click edits an editable text cell in
// the frame the cell chooses, or else sends the double action. Frames and
// points of cells are in the coordinates of the rows' visible area (the
// table's viewport): y down, the first row shown at the top.
// While the table has the keyboard focus it is its window's first
// responder: actions by name reach it and then the views around it.
class TableView : public HostedView {
public:
    explicit TableView(const Rect& frame = Rect());
    ~TableView() override;

    QString className() const override { return QStringLiteral("NSTableView"); }

    static inline const QString SelectionDidChangeNotification = QStringLiteral("NSTableViewSelectionDidChangeNotification");

    // Not owned; each must outlive its use by the table.
    TableDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableDataSource* source);
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate);

    // ---- Columns.
    const std::vector<TableColumnRef>& tableColumns() const { return m_columns; }
    void addTableColumn(const TableColumnRef& column);
    void removeTableColumn(TableColumn* column);
    int numberOfColumns() const { return int(m_columns.size()); }
    // -1 / nullptr when no column has the identifier.
    int columnWithIdentifier(const QString& identifier) const;
    TableColumn* tableColumnWithIdentifier(const QString& identifier) const;
    // Widens or narrows the last column to end at the visible area's right edge.
    void sizeLastColumnToFit();
    // How the columns follow a change of the table's width: not at all, or
    // the first column takes what the others leave (within its limits).
    enum class ColumnAutoresizing { None, FirstColumnOnly };
    ColumnAutoresizing columnAutoresizingStyle() const { return m_columnAutoresizing; }
    void setColumnAutoresizingStyle(ColumnAutoresizing style);
    void setFrameSize(const Size& size) override;
    // Gives the column that takes up changes of the width what the others
    // leave of the visible area (the frame until the table is shown, then
    // the area beside a vertical scroll bar); nothing without such a column.
    void autoresizeColumns();
    // Called by a column whose title, width or cell changed.
    void columnDidChange(TableColumn* column);

    // ---- Geometry.
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    // Room between neighbouring cells, across and down.
    Size intercellSpacing() const { return m_intercellSpacing; }
    void setIntercellSpacing(const Size& spacing);
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    bool headerVisible() const;
    void setHeaderVisible(bool visible);
    Rect rectOfRow(int row) const;
    Rect rectOfColumn(int column) const;
    // The cell's frame: the row and column's rectangle less the intercell spacing.
    virtual Rect frameOfCellAtColumn(int column, int row) const;
    // -1 outside the rows / columns.
    int rowAtPoint(const Point& point) const;
    int columnAtPoint(const Point& point) const;
    // The shown part of the rows, in the coordinates of cell frames.
    Rect visibleContentRect() const;
    void scrollRowToVisible(int row);

    // ---- Rows.
    int numberOfRows() const { return m_numberOfRows; }
    // Asks the data source for the number of rows again and draws every shown row anew.
    virtual void reloadData();
    void noteNumberOfRowsChanged() { reloadData(); }
    // The column's data cell with the row's value, highlight (the row's
    // selection, except on buttons) and the delegate's changes.
    CellRef preparedCellAtColumn(int column, int row);

    // ---- Selection. Changes post SelectionDidChangeNotification.
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool flag);
    // Ascending.
    std::vector<int> selectedRows() const;
    // The last selected row; -1 without a selection.
    int selectedRow() const;
    int numberOfSelectedRows() const;
    bool isRowSelected(int row) const;
    void selectRow(int row, bool extend);
    void deselectRow(int row);
    void selectAll(Object* sender = nullptr);
    void deselectAll(Object* sender = nullptr);
    // Draws the highlight of the selected rows in clip (cell-frame coordinates)
    // with a current graphics context: each cell's area in the colour its cell answers.
    virtual void highlightSelectionInClipRect(const Rect& clip);

    // ---- Clicks and editing.
    // Where the last click was; -1 when it was outside the rows or columns.
    int clickedRow() const { return m_clickedRow; }
    int clickedColumn() const { return m_clickedColumn; }
    // Sent, by name to the target or along the responder chains, on a double
    // click that does not edit a cell.
    const QString& doubleAction() const { return m_doubleAction; }
    void setDoubleAction(const QString& action) { m_doubleAction = action; }
    // Whether the user may change the cell: an editable column and the delegate's consent.
    bool canEditCell(int column, int row);
    // Edits the text cell: the cell places the editor (selecting all its text when select is set).
    void editColumn(int column, int row, const Event* event, bool select);
    int editedRow() const { return m_editedRow; }
    int editedColumn() const { return m_editedColumn; }
    // Ends the editing without taking the text; false when nothing was edited.
    bool abortEditing();
    // The edit ended with the text taken (the data source has it), by the
    // movement. Tab and Backtab go on editing the next or the previous
    // editable text cell of the rows in reading order; Return and the rest end.
    virtual void textDidEndEditing(TextMovement movement);

    // ---- Responders.
    bool acceptsFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    std::optional<bool> validateUserInterfaceItem(UserInterfaceItem& item) override;

    QTableView* tableWidget() const;

    // The name of the notification of a selection change.
    virtual QString selectionDidChangeNotificationName() const { return SelectionDidChangeNotification; }

    // ---- Called by the hosted widget.
    void drawBackgroundInClipRect(QPainter& painter, const Rect& clip);
    virtual void drawCell(QPainter& painter, int column, int row);
    // True when the press was taken (the selection stays as it is).
    virtual bool widgetMousePressed(const Point& point, int clickCount);
    // True when the move was taken (a subclass started a drag with it).
    virtual bool widgetMouseMoved(const Point& point, bool buttonDown);
    // While a drag runs, the widget's mouse events go to the window's queue.
    bool routeMouseToWindow(QObject* watched, QEvent* event);
    void widgetMouseReleased(const Point& point);
    bool isTrackingCell() const;
    void widgetSelectionChanged();
    void widgetFocused();
    void widgetEditingEnded(bool commit, const QString& text);
    // A key that ends editing (Return, Tab, Backtab) was typed in the editor:
    // the delegate may keep it open; else the text is taken and the
    // movement follows. Answers whether the editing ended.
    bool widgetEndEditing(const QString& text, TextMovement movement);
    // The delegate's check, false while a check is running (its alert may
    // take the focus from the editor).
    bool textShouldEndEditing(const QString& text);
    bool isCheckingEndOfEditing() const { return m_checkingEnd; }
    // Where the cell placed its editor for the edited cell now (after scrolling too).
    Rect editorFrame() const;
    TextRange editorSelection() const { return m_editorSelection; }

protected:
    // The column that takes up changes of the table's width: the first one
    // with FirstColumnOnly, else none.
    virtual TableColumn* autoresizedColumn() const;
    // Selects exactly the rows (ascending) without announcing it.
    void setSelectedRowsQuietly(const std::vector<int>& rows);
    // Announces a selection change as the user's changes are.
    void announceSelectionChange();
    // While quiet, changes of the selection are not announced.
    void setSelectionQuiet(bool quiet) { m_quietSelection = quiet; }

private:
    class Model;
    class Widget;
    class CellPainter;

    void updateRowHeight();
    void updateOpaqueRows();
    void updateColumns();
    void redrawCell(int column, int row);

    TableDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    std::vector<TableColumnRef> m_columns;
    Model* m_model;  // owned by the widget
    CellPainter* m_painter;  // owned by the widget
    int m_numberOfRows = 0;
    double m_rowHeight = 17;
    Size m_intercellSpacing{3, 2};
    Color m_backgroundColor = Color::controlBackgroundColor();
    bool m_allowsMultipleSelection = false;
    ColumnAutoresizing m_columnAutoresizing = ColumnAutoresizing::None;
    int m_clickedRow = -1;
    int m_clickedColumn = -1;
    QString m_doubleAction;
    // The cell under the pointer (for borders shown only while it is inside).
    int m_hoverRow = -1;
    int m_hoverColumn = -1;
    // A press on a button cell: a copy of the row's cell follows it.
    std::unique_ptr<CellTracker> m_tracker;
    int m_trackedRow = -1;
    int m_trackedColumn = -1;
    // The cell being edited, and where its editor goes relative to the cell's frame.
    int m_editedRow = -1;
    int m_editedColumn = -1;
    Rect m_editorOffset;
    TextRange m_editorSelection;
    // The cell whose edit ended last, for the movement that follows.
    int m_lastEditedRow = -1;
    int m_lastEditedColumn = -1;
    bool m_checkingEnd = false;
    bool m_quietSelection = false;
};

} // namespace platform
