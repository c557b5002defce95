/*
 * Shows rows and columns in a Qt table view while the values come from a data source, the look
 * from each column's cell and the permissions from a delegate. Three inner classes form the Qt
 * side: a model that stores nothing itself, a painter that also hosts the line editor, and a
 * widget that offers events to the table before Qt handles them. They share the table's fields
 * through a back pointer that the destructor clears. An edit starts in editColumn and ends in
 * widgetEndEditing, widgetEditingEnded or abortEditing; m_editedRow is negative while no edit is
 * open.
 */
#include "platform/ui/TableView.h"

#include "platform/core/KeyValueCoding.h"
#include "platform/ui/Application.h"
#include "platform/ui/BandedScrollBarStyle.h"
#include "platform/ui/Boundary.h"
#include "platform/ui/CellTracker.h"
#include "platform/ui/CellPainting.h"
#include "platform/ui/DragSession.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/Window.h"

#include <QAbstractTableModel>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace platform {

// ---- The Qt side: a model that asks the data source only for what Qt
// shows, a painting delegate that draws daybrook's cells, and the view.

class TableView::Model : public QAbstractTableModel {
public:
    Model(TableView* table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {}

    // After this the model answers as an empty table, so a late query from Qt does not reach a
    // table that is being destroyed.
    void detach() { m_table = nullptr; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // Qt asks a table model for the children of a cell too; a valid parent has none.
        return parent.isValid() || !m_table ? 0 : m_table->m_numberOfRows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_table ? 0 : int(m_table->m_columns.size());
    }
    // Only for Qt's own uses (typing to find a row); drawing asks the data source itself.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_table || !m_table->m_dataSource || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        QVariant value;
        catchAtBoundary(QStringLiteral("table value"), [&] {
            value = m_table->m_dataSource->tableViewObjectValueForTableColumn(
                m_table, m_table->m_columns[size_t(index.column())].get(), index.row());
        });
        // Values that are not strings are reported as empty, so Qt's keyboard search matches text
        // alone.
        return value.metaType() == QMetaType::fromType<QString>() ? value : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!m_table || orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
            || section >= int(m_table->m_columns.size()))
            return {};
        return m_table->m_columns[size_t(section)]->headerTitle();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!m_table || !index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A cell an edit was started on in code is editable while it is edited.
        if (m_table->m_columns[size_t(index.column())]->isEditable()
            || (index.row() == m_table->m_editedRow && index.column() == m_table->m_editedColumn))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Rows come and go at the end: from 5 to 8 inserts rows 5 to 7, from 8 to 5 removes them
    // again. The count changes between the begin and end calls because Qt reads rowCount on both
    // sides of them. An equal count tells Qt nothing, which is why reloadData repaints by itself.
    void setRowCount(int count)
    {
        const int old = m_table->m_numberOfRows;
        if (count > old) {
            beginInsertRows(QModelIndex(), old, count - 1);
            m_table->m_numberOfRows = count;
            endInsertRows();
        } else if (count < old) {
            beginRemoveRows(QModelIndex(), count, old - 1);
            m_table->m_numberOfRows = count;
            endRemoveRows();
        }
    }
    void insertColumn(const TableColumnRef& column)
    {
        const int n = int(m_table->m_columns.size());
        beginInsertColumns(QModelIndex(), n, n);
        m_table->m_columns.push_back(column);
        endInsertColumns();
    }
    // The index must be a valid one. Erasing drops the table's reference and may destroy the
    // column, so callers finish with it first.
    void removeColumn(int index)
    {
        beginRemoveColumns(QModelIndex(), index, index);
        m_table->m_columns.erase(m_table->m_columns.begin() + index);
        endRemoveColumns();
    }
    void titleChanged(int section) { emit headerDataChanged(Qt::Horizontal, section, section); }

private:
    TableView* m_table;
};

// Answers Qt's painting and editing requests from the table's cells. The editor's font, text,
// selection and frame come from what editColumn stored and from the prepared cell, not from Qt's
// style option. Typed text leaves by two routes: eventFilter for Return, Tab and Backtab, and
// setModelData when Qt commits after a loss of focus.
class TableView::CellPainter : public QStyledItemDelegate {
public:
    CellPainter(TableView* table, QObject* parent) : QStyledItemDelegate(parent), m_table(table) {}

    void detach() { m_table = nullptr; }
    QLineEdit* editor() const { return m_editor; }

    void paint(QPainter* painter, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (m_table)
            catchAtBoundary(QStringLiteral("table cell drawing"), [&] { m_table->drawCell(*painter, index.column(), index.row()); });
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (!m_table)
            return {};
        const Rect r = m_table->rectOfColumn(index.column());
        // One row's pitch: the cell's height plus the vertical spacing, as in updateRowHeight
        // before its rounding.
        return QSize(int(r.width()), int(m_table->m_rowHeight + m_table->m_intercellSpacing.height));
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (m_table)
            catchAtBoundary(QStringLiteral("table editor"), [&] {
                if (const CellRef cell = m_table->preparedCellAtColumn(index.column(), index.row()))
                    editor->setFont(QtFont::toQFont(cell->font()));
            });
        m_editor = editor;
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!m_table || !line)
            return;
        catchAtBoundary(QStringLiteral("table editor"), [&] {
            const CellRef cell = m_table->preparedCellAtColumn(index.column(), index.row());
            line->setText(cell ? cell->stringValue() : QString());
            const TextRange selection = m_table->editorSelection();
            // Keeps the cell's requested selection inside the text: for a text of 5 characters,
            // location 3 and length 10 become 3 and 2. A length of 0 just places the cursor.
            const qsizetype start = std::clamp<qsizetype>(selection.location, 0, line->text().size());
            const qsizetype length = std::clamp<qsizetype>(selection.length, 0, line->text().size() - start);
            if (length > 0)
                line->setSelection(int(start), int(length));
            else
                line->setCursorPosition(int(start));
        });
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Worked out from the cell's present position each time Qt asks, so the editor follows its
        // cell when the table scrolls or a column changes width.
        if (m_table)
            editor->setGeometry(m_table->editorFrame().toQt().toAlignedRect());
    }
    // Return, Tab and Backtab end the edit through the table, which may keep
    // it open; the editor keeps editing while its window is inactive or a
    // pop-up (an alert of the table's delegate, a menu) has the focus.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* line = qobject_cast<QLineEdit*>(object);
        // Events of an editor that is no longer the current one get Qt's usual treatment.
        if (!m_table || !line || line != m_editor)
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            std::optional<TextMovement> movement;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                movement = TextMovement::Return;
            else if (key->key() == Qt::Key_Tab)
                movement = TextMovement::Tab;
            else if (key->key() == Qt::Key_Backtab)
                movement = TextMovement::Backtab;
            if (movement) {
                // Copied first, since a successful end closes the editor.
                const QString text = line->text();
                catchAtBoundary(QStringLiteral("table edit"), [&] { m_table->widgetEndEditing(text, *movement); });
                // Swallowed even when the table keeps the edit open; otherwise Qt would go on to
                // commit and close the editor on its own for the same key.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // The table marks an edit as over before it closes the editor, so a loss of focus with
            // no edited row comes from that closing and needs no question to the delegate.
            if (m_table->editedRow() < 0)
                return QStyledItemDelegate::eventFilter(object, event);
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_table->isCheckingEndOfEditing())
                return true;
            // Stays true unless the delegate's answer replaces it. When it is true the base class
            // below commits the text through setModelData and closes the editor.
            bool end = true;
            const QString text = line->text();
            catchAtBoundary(QStringLiteral("table edit"), [&] { end = m_table->textShouldEndEditing(text); });
            if (!end)
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
    // Hands the text to the table instead of to the model Qt passes. The closeEditor call that
    // follows a commit then finds no edited row, so the text is not dropped or stored a second
    // time.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (m_table && line)
            catchAtBoundary(QStringLiteral("table edit"), [&] { m_table->widgetEditingEnded(true, line->text()); });
    }

private:
    TableView* m_table;
    // Mutable because Qt's createEditor is const; the guarded pointer turns null by itself once Qt
    // deletes the editor.
    mutable QPointer<QLineEdit> m_editor;
};

// A Qt table view whose handlers give each event to the table first and to QTableView when the
// table does not claim it. Presses on cells that track the mouse stay away from Qt, so pressing a
// button in a cell leaves the selection alone; ordinary clicks go on to Qt, which selects the row.
class TableView::Widget : public QTableView {
public:
    explicit Widget(TableView* table) : m_table(table)
    {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // Qt opens no editor by itself: editColumn has to store the cell, frame and selection
        // before an editor is created.
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setShowGrid(false);
        setWordWrap(false);
        setCornerButtonEnabled(false);
        setTabKeyNavigation(false);
        setFrameShape(QFrame::NoFrame);
        verticalHeader()->hide();
        // Lets rows be as low as setRowHeight allows; a larger minimum from the style would make
        // Qt's rows differ from the height asked for.
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setSectionsClickable(false);
        horizontalHeader()->setMinimumSectionSize(1);
        // Without tracking Qt reports moves only while a button is held, and the hover highlight
        // would not follow the mouse.
        viewport()->setMouseTracking(true);
        viewport()->setAutoFillBackground(false);
        // Scroll bars as tall as the table are drawn in bands on the calling
        // thread, and fill their background themselves, so that moving one
        // repaints neither the window's picture under it nor makes the
        // frame wait for Qt's worker threads.
        for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
            // QWidget::setStyle takes no ownership, so one shared style can serve both bars.
            if (QStyle* style = BandedScrollBarStyle::shared())
                bar->setStyle(style);
            bar->setAutoFillBackground(true);
        }
        // The table draws the selection itself, in the colours its cells answer.
        QPalette p = palette();
        p.setBrush(QPalette::Highlight, Qt::transparent);
        setPalette(p);
    }

    void detach() { m_table = nullptr; }

    // Ends the editing without taking the text.
    void abortEdit(QWidget* editor) { closeEditor(editor, QAbstractItemDelegate::RevertModelCache); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_table) {
            // The inner scope ends this painter before QTableView::paintEvent opens its own; Qt
            // allows one active painter on a widget at a time. The background and selection
            // therefore lie under the cells.
            QPainter painter(viewport());
            catchAtBoundary(QStringLiteral("table background"),
                            [&] { m_table->drawBackgroundInClipRect(painter, Rect::fromQt(QRectF(event->rect()))); });
        }
        QTableView::paintEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A right click is the window's, as on any view: the table's menu
        // for it (menuForEvent) pops up.
        if (m_table && m_table->routeMouseToWindow(viewport(), event)) {
            event->accept();
            return;
        }
        if (m_table && event->button() == Qt::LeftButton) {
            bool taken = false;
            catchAtBoundary(QStringLiteral("table click"), [&] { taken = m_table->widgetMousePressed(pointOf(event), 1); });
            // A press that started tracking is not passed on, or Qt would select the row and begin
            // a drag selection.
            if (taken || m_table->isTrackingCell()) {
                setFocus(Qt::MouseFocusReason);
                event->accept();
                return;
            }
        }
        QTableView::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (!m_table || event->button() != Qt::LeftButton) {
            QTableView::mouseDoubleClickEvent(event);
            return;
        }
        // Qt sends the second press of a double click as this event and not as a press, so a quick
        // second click on a tracking cell has to start its tracker from here.
        catchAtBoundary(QStringLiteral("table double click"), [&] { m_table->widgetMousePressed(pointOf(event), 2); });
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_table) {
            if (m_table->routeMouseToWindow(viewport(), event)) {
                event->accept();
                return;
            }
            bool taken = false;
            catchAtBoundary(QStringLiteral("table mouse"),
                            [&] { taken = m_table->widgetMouseMoved(pointOf(event), event->buttons() & Qt::LeftButton); });
            // While a cell tracks the mouse, Qt must not see the drag, which it would take as
            // extending the selection.
            if (taken || m_table->isTrackingCell()) {
                event->accept();
                return;
            }
        }
        QTableView::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_table && m_table->routeMouseToWindow(viewport(), event)) {
            event->accept();
            return;
        }
        if (m_table && m_table->isTrackingCell()) {
            catchAtBoundary(QStringLiteral("table click"), [&] { m_table->widgetMouseReleased(pointOf(event)); });
            event->accept();
            return;
        }
        QTableView::mouseReleaseEvent(event);
    }
    bool viewportEvent(QEvent* event) override
    {
        // A point left of the table gives column -1, so no cell counts as hovered, even when the
        // table is scrolled and y = -1 still falls on a row.
        if (m_table && event->type() == QEvent::Leave)
            catchAtBoundary(QStringLiteral("table mouse"), [&] { m_table->widgetMouseMoved(Point(-1, -1), false); });
        // Qt handles the resize first, then the first column takes up the new width. That may
        // bring or remove a scroll bar and cause another resize; it settles because setWidth
        // returns early once the width no longer changes.
        const bool handled = QTableView::viewportEvent(event);
        // The visible area changes with the widget and when a scroll bar comes or goes.
        if (m_table && event->type() == QEvent::Resize)
            catchAtBoundary(QStringLiteral("table resize"), [&] { m_table->autoresizeColumns(); });
        return handled;
    }
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        bool allowed = true;
        if (m_table && index.isValid() && m_table->m_delegate)
            catchAtBoundary(QStringLiteral("table selection"), [&] {
                // No answer from the delegate counts as yes. A refusal turns the click or key into
                // NoUpdate, which leaves the present selection as it was. Selection set through
                // selectRow goes straight to the selection model and is not asked about here.
                allowed = m_table->m_delegate->tableViewShouldSelectRow(m_table, index.row()).value_or(true);
            });
        return allowed ? QTableView::selectionCommand(index, event) : QItemSelectionModel::NoUpdate;
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        QTableView::selectionChanged(selected, deselected);
        if (m_table)
            catchAtBoundary(QStringLiteral("table selection"), [&] { m_table->widgetSelectionChanged(); });
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QTableView::focusInEvent(event);
        if (m_table)
            catchAtBoundary(QStringLiteral("table focus"), [&] { m_table->widgetFocused(); });
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        QTableView::closeEditor(editor, hint);
        // A commit has already handed the text over; anything else drops it.
        if (m_table)
            catchAtBoundary(QStringLiteral("table edit"), [&] { m_table->widgetEditingEnded(false, QString()); });
    }

private:
    // Positions are relative to the viewport, with scrolling already taken into account, as are
    // the rects of rectOfRow and rectOfColumn.
    static Point pointOf(const QMouseEvent* event) { return Point::fromQt(event->position()); }

    TableView* m_table;
};

// ---- The table.

namespace {

// Where a cell asked its editor to go.
class EditorPlacement : public CellEditor {
public:
    // Records the request and opens nothing. editColumn reads both fields after the cell returns,
    // and Qt creates the editor later.
    void editInFrame(const Rect& frame, const TextRange& selection) override
    {
        this->frame = frame;
        this->selection = selection;
    }
    Rect frame;
    TextRange selection;
};

} // namespace

// Builds the widget, then its model and painter as Qt children of it, so they go when it goes. The
// widget receives this pointer before the table's own members exist; its constructor may store the
// pointer but must not use it.
TableView::TableView(const Rect& frame) : HostedView(new Widget(this), frame)
{
    Widget* widget = static_cast<Widget*>(tableWidget());
    m_model = new Model(this, widget);
    m_painter = new CellPainter(this, widget);
    widget->setModel(m_model);
    widget->setItemDelegate(m_painter);
    // Takes a width dragged in the header into the column. setWidth may clamp it and, through
    // columnDidChange, resize the section again, which fires this signal once more; that inner
    // call finds the width already stored and stops.
    QObject::connect(widget->horizontalHeader(), &QHeaderView::sectionResized, widget, [this](int section, int, int size) {
        if (section >= 0 && section < int(m_columns.size()))
            catchAtBoundary(QStringLiteral("table column"), [&] { m_columns[size_t(section)]->setWidth(size); });
    });
    // Qt starts with its own row size and paint attributes; these two calls push the table's
    // initial values to it.
    updateRowHeight();
    updateOpaqueRows();
    registerAction(QStringLiteral("selectAll:"), [this](Object* sender) { selectAll(sender); });
    registerAction(QStringLiteral("deselectAll:"), [this](Object* sender) { deselectAll(sender); });
}

TableView::~TableView()
{
    // Columns are shared and may outlive the table, so their pointer back to it is cleared.
    for (const auto& column : m_columns)
        column->setTableView(nullptr);
    // Cuts the Qt objects loose before the base class goes on with its destruction, so events that
    // arrive in between no longer reach the table.
    if (auto* widget = static_cast<Widget*>(tableWidget())) {
        widget->detach();
        m_model->detach();
        m_painter->detach();
    }
}

QTableView* TableView::tableWidget() const
{
    return static_cast<QTableView*>(widget());
}

void TableView::setDataSource(TableDataSource* source)
{
    // A plain pointer, not owned: the source has to outlive the table or be replaced before it
    // goes. A null source gives a table without rows.
    m_dataSource = source;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    // The delegate may change how cells look just before they are drawn, so the visible cells are
    // drawn again.
    if (tableWidget())
        tableWidget()->viewport()->update();
}

// ---- Columns.

void TableView::addTableColumn(const TableColumnRef& column)
{
    if (!column || !tableWidget())
        return;
    // The column knows its table before Qt hears of it. columnDidChange must wait until after the
    // insertion: it looks the column up in m_columns, and then replaces the default width Qt gave
    // the new section.
    column->setTableView(this);
    m_model->insertColumn(column);
    columnDidChange(column.get());
    autoresizeColumns();
}

void TableView::removeTableColumn(TableColumn* column)
{
    const auto it = std::find_if(m_columns.begin(), m_columns.end(), [&](const TableColumnRef& c) { return c.get() == column; });
    if (it == m_columns.end())
        return;
    // An open edit is remembered by column number, which would point at another column once this
    // one is gone.
    abortEditing();
    // Cleared before the removal, which may destroy the column; the pointer must not be used after
    // it.
    column->setTableView(nullptr);
    m_model->removeColumn(int(it - m_columns.begin()));
    autoresizeColumns();
}

int TableView::columnWithIdentifier(const QString& identifier) const
{
    // With duplicate identifiers the leftmost column wins.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i]->identifier() == identifier)
            return int(i);
    return -1;
}

TableColumn* TableView::tableColumnWithIdentifier(const QString& identifier) const
{
    const int index = columnWithIdentifier(identifier);
    return index < 0 ? nullptr : m_columns[size_t(index)].get();
}

void TableView::columnDidChange(TableColumn* column)
{
    QTableView* widget = tableWidget();
    const int index = int(std::find_if(m_columns.begin(), m_columns.end(), [&](const TableColumnRef& c) { return c.get() == column; })
                          - m_columns.begin());
    // A column not yet in the table, or no longer in it, is not found and changes nothing.
    if (!widget || index >= int(m_columns.size()))
        return;
    // Qt's sections are whole pixels. A width of 99.6 over a section of 80 resizes the section to
    // 100; the header's signal then stores 100 in the column, and the nested call finds the
    // section already right.
    const int width = int(std::lround(column->width()));
    if (widget->horizontalHeader()->sectionSize(index) != width)
        widget->horizontalHeader()->resizeSection(index, width);
    m_model->titleChanged(index);
    widget->viewport()->update();
}

void TableView::sizeLastColumnToFit()
{
    if (m_columns.empty() || !tableWidget())
        return;
    double others = 0;
    for (size_t i = 0; i + 1 < m_columns.size(); ++i)
        others += m_columns[i]->width();
    // In a viewport 500 wide with other columns of 120 and 200, the last one gets 180. setWidth
    // still applies the column's own limits, so the columns may end up wider or narrower than the
    // view.
    m_columns.back()->setWidth(tableWidget()->viewport()->width() - others);
}

void TableView::setColumnAutoresizingStyle(ColumnAutoresizing style)
{
    m_columnAutoresizing = style;
    autoresizeColumns();
}

void TableView::setFrameSize(const Size& size)
{
    HostedView::setFrameSize(size);
    autoresizeColumns();
}

// The column that absorbs changes of width, or null when the style names none or there are no
// columns; autoresizeColumns does nothing then.
TableColumn* TableView::autoresizedColumn() const
{
    return m_columnAutoresizing == ColumnAutoresizing::FirstColumnOnly && !m_columns.empty() ? m_columns.front().get()
                                                                                               : nullptr;
}

void TableView::autoresizeColumns()
{
    TableColumn* resized = autoresizedColumn();
    if (!resized)
        return;
    // A hidden widget's viewport keeps its old size until it is shown.
    const QTableView* widget = tableWidget();
    // The first column gets what the others leave: 400 wide with others of 100 and 80 gives it
    // 220. If the others need more than the width, the result is negative and setWidth raises it
    // to the column's minimum.
    double width = widget && widget->isVisible() ? widget->viewport()->width() : frame().size.width;
    for (const TableColumnRef& column : m_columns)
        if (column.get() != resized)
            width -= column->width();
    resized->setWidth(width);
}

// ---- Geometry.

void TableView::setRowHeight(double height)
{
    // At least 1, so that the row pitch by which rowAtPoint divides stays positive.
    m_rowHeight = std::max(1.0, height);
    updateRowHeight();
}

void TableView::setIntercellSpacing(const Size& spacing)
{
    m_intercellSpacing = Size(std::max(0.0, spacing.width), std::max(0.0, spacing.height));
    updateRowHeight();
}

void TableView::updateRowHeight()
{
    if (QTableView* widget = tableWidget()) {
        // Qt gets one whole pitch for each row, height plus spacing: 17.5 and 2 make 20. The
        // geometry methods read the pitch back from the header instead of adding it up again, so
        // they agree with where Qt puts the rows.
        widget->verticalHeader()->setDefaultSectionSize(int(std::lround(m_rowHeight + m_intercellSpacing.height)));
        widget->viewport()->update();
    }
}

void TableView::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    updateOpaqueRows();
    if (tableWidget())
        tableWidget()->viewport()->update();
}

void TableView::updateOpaqueRows()
{
    // A background without transparency covers every pixel of the rows'
    // area: Qt then neither draws the window's picture under the rows first
    // nor draws the rows anew when they scroll, but moves them.
    if (QTableView* widget = tableWidget())
        widget->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, m_backgroundColor.alphaComponent() >= 1.0);
}

bool TableView::headerVisible() const
{
    // isHidden tells whether the header itself was hidden; isVisible would also say no while the
    // table is not on screen.
    return tableWidget() && !tableWidget()->horizontalHeader()->isHidden();
}

void TableView::setHeaderVisible(bool visible)
{
    if (tableWidget())
        tableWidget()->horizontalHeader()->setVisible(visible);
}

// In viewport coordinates, across all columns: with a pitch of 19 and the table scrolled down by
// 10, row 3 starts at 57 - 10 = 47. The row is not checked, so callers pass one that exists.
Rect TableView::rectOfRow(int row) const
{
    const QTableView* widget = tableWidget();
    if (!widget)
        return {};
    const double pitch = widget->verticalHeader()->defaultSectionSize();
    const QHeaderView* header = widget->horizontalHeader();
    return Rect(-header->offset(), row * pitch - widget->verticalHeader()->offset(), header->length(), pitch);
}

Rect TableView::rectOfColumn(int column) const
{
    const QTableView* widget = tableWidget();
    if (!widget || column < 0 || column >= int(m_columns.size()))
        return {};
    const double pitch = widget->verticalHeader()->defaultSectionSize();
    const QHeaderView* header = widget->horizontalHeader();
    // The strip runs through all rows, including those scrolled out of view, so that intersecting
    // it with a row's rect gives the whole area of one cell.
    return Rect(header->sectionViewportPosition(column), -widget->verticalHeader()->offset(), header->sectionSize(column),
                pitch * m_numberOfRows);
}

Rect TableView::frameOfCellAtColumn(int column, int row) const
{
    const Rect r = rectOfRow(row);
    const Rect c = rectOfColumn(column);
    // Half the spacing goes before the cell, rounded down, and the rest after it. With a spacing
    // of 3 and a column 100 wide the cell starts 1 in and is 97 wide, leaving 2 on the right.
    const double dx = std::floor(m_intercellSpacing.width / 2), dy = std::floor(m_intercellSpacing.height / 2);
    return Rect(c.x() + dx, r.y() + dy, std::max(0.0, c.width() - m_intercellSpacing.width), m_rowHeight);
}

int TableView::rowAtPoint(const Point& point) const
{
    const QTableView* widget = tableWidget();
    if (!widget)
        return -1;
    const double pitch = widget->verticalHeader()->defaultSectionSize();
    // The reverse of rectOfRow: y = 47 in a table scrolled by 10 is 57 in the content, and 57 / 19
    // is row 3. Points above the first row or below the last give -1.
    const double y = point.y + widget->verticalHeader()->offset();
    if (y < 0 || pitch <= 0)
        return -1;
    const int row = int(std::floor(y / pitch));
    return row < m_numberOfRows ? row : -1;
}

int TableView::columnAtPoint(const Point& point) const
{
    const QTableView* widget = tableWidget();
    if (!widget || point.x < 0)
        return -1;
    // Qt answers -1 to the right of the last column, the same value used here for no column.
    return widget->horizontalHeader()->logicalIndexAt(int(std::floor(point.x)));
}

Rect TableView::visibleContentRect() const
{
    const QTableView* widget = tableWidget();
    return widget ? Rect(0, 0, widget->viewport()->width(), widget->viewport()->height()) : Rect();
}

void TableView::scrollRowToVisible(int row)
{
    if (tableWidget() && row >= 0 && row < m_numberOfRows)
        tableWidget()->scrollTo(m_model->index(row, 0));
}

// ---- Rows.

void TableView::reloadData()
{
    QTableView* widget = tableWidget();
    if (!widget)
        return;
    // Without a source there are no rows, and a negative count is taken as 0.
    const int rows = m_dataSource ? std::max(0, m_dataSource->numberOfRowsInTableView(this)) : 0;
    // Ends an edit whose row is about to go, while the model still has that row. An edit in a row
    // that stays is left open.
    if (m_editedRow >= rows)
        abortEditing();
    // Qt moves the current row off rows that go and, with one selectable
    // row, selects where it lands: fewer rows never select anything here.
    if (const QModelIndex current = widget->selectionModel()->currentIndex(); current.isValid() && current.row() >= rows)
        widget->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_model->setRowCount(rows);
    // No values are kept between draws, so drawing the viewport again is enough to fetch the new
    // ones, even when the count stayed the same.
    widget->viewport()->update();
}

// Fills the column's cell for one row. The same cell object usually serves all rows of a column,
// so its contents hold until the next call; a caller that needs them longer has to copy it, as
// widgetMousePressed does. The delegate comes last and can therefore override the value and the
// highlight set before it. Null means a row or column out of range, or a column that gives no
// cell.
CellRef TableView::preparedCellAtColumn(int column, int row)
{
    if (column < 0 || column >= int(m_columns.size()) || row < 0 || row >= m_numberOfRows)
        return nullptr;
    TableColumn* tableColumn = m_columns[size_t(column)].get();
    CellRef cell = tableColumn->dataCellForRow(row);
    if (!cell)
        return nullptr;
    if (m_dataSource)
        cell->setObjectValue(m_dataSource->tableViewObjectValueForTableColumn(this, tableColumn, row));
    // A button's highlight shows it pressed, which a selected row does not do.
    cell->setHighlighted(!cell->isTrackable() && isRowSelected(row));
    if (m_delegate)
        m_delegate->tableViewWillDisplayCell(this, cell.get(), tableColumn, row);
    return cell;
}

// ---- Selection.

void TableView::setAllowsMultipleSelection(bool flag)
{
    m_allowsMultipleSelection = flag;
    if (tableWidget())
        tableWidget()->setSelectionMode(flag ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<int> TableView::selectedRows() const
{
    std::vector<int> rows;
    if (const QTableView* widget = tableWidget(); widget && widget->selectionModel())
        for (const QModelIndex& index : widget->selectionModel()->selectedRows())
            rows.push_back(index.row());
    // Qt lists selected rows in no promised order; selectedRow relies on the ascending one.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TableView::selectedRow() const
{
    const std::vector<int> rows = selectedRows();
    // With several rows selected this is the one furthest down, not the one clicked last: for 2, 5
    // and 7 it is 7.
    return rows.empty() ? -1 : rows.back();
}

int TableView::numberOfSelectedRows() const
{
    return int(selectedRows().size());
}

bool TableView::isRowSelected(int row) const
{
    const QTableView* widget = tableWidget();
    return widget && widget->selectionModel() && widget->selectionModel()->isRowSelected(row, QModelIndex());
}

void TableView::selectRow(int row, bool extend)
{
    QTableView* widget = tableWidget();
    if (!widget || row < 0 || row >= m_numberOfRows)
        return;
    // Extending needs both the caller's wish and a table that allows several rows; otherwise the
    // new row replaces the selection.
    const bool add = extend && m_allowsMultipleSelection;
    widget->selectionModel()->select(m_model->index(row, 0), (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect)
                                                                 | QItemSelectionModel::Rows);
    // Moves the current row as well, from which the arrow keys go on. NoUpdate keeps this step
    // from touching the selection just made.
    widget->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
}

void TableView::deselectRow(int row)
{
    if (QTableView* widget = tableWidget(); widget && isRowSelected(row))
        widget->selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void TableView::selectAll(Object*)
{
    if (tableWidget() && m_allowsMultipleSelection && m_numberOfRows > 0)
        tableWidget()->selectAll();
}

void TableView::deselectAll(Object*)
{
    if (QTableView* widget = tableWidget(); widget && widget->selectionModel()->hasSelection())
        widget->selectionModel()->clearSelection();
}

void TableView::highlightSelectionInClipRect(const Rect& clip)
{
    GraphicsContext& context = GraphicsContext::current();
    // Runs after the background fill and before Qt paints the cells. Each cell of a selected row
    // is asked for its own colour, so a row may be highlighted in some columns and not in others.
    for (const int row : selectedRows()) {
        const Rect rowRect = rectOfRow(row);
        if (!rowRect.intersects(clip))
            continue;
        for (int column = 0; column < numberOfColumns(); ++column) {
            const CellRef cell = preparedCellAtColumn(column, row);
            if (!cell)
                continue;
            if (const auto color = cell->highlightColorWithFrame(frameOfCellAtColumn(column, row), this)) {
                context.setFillColor(*color);
                // Fills the whole slot of the cell, spacing included, so neighbouring highlights
                // join without gaps.
                context.fillRect(rowRect.intersection(rectOfColumn(column)));
            }
        }
    }
}

// ---- Clicks and editing.

bool TableView::canEditCell(int column, int row)
{
    if (column < 0 || column >= int(m_columns.size()) || row < 0 || row >= m_numberOfRows
        || !m_columns[size_t(column)]->isEditable())
        return false;
    // No delegate, or a delegate without an answer, allows the edit. editColumn does not ask this
    // itself; the click and Tab paths ask before they call it.
    return !m_delegate || m_delegate->tableViewShouldEditTableColumn(this, m_columns[size_t(column)].get(), row).value_or(true);
}

void TableView::editColumn(int column, int row, const Event* event, bool select)
{
    QTableView* widget = tableWidget();
    const CellRef cell = preparedCellAtColumn(column, row);
    if (!widget || !cell)
        return;
    // The old edit has to end before the new cell is recorded: closing its editor resets
    // m_editedRow and m_editedColumn.
    abortEditing();
    // Scrolling comes before the frame is computed, since frameOfCellAtColumn depends on the
    // scroll position.
    widget->scrollTo(m_model->index(row, column));
    EditorPlacement placement;
    const Rect frame = frameOfCellAtColumn(column, row);
    if (select)
        cell->selectWithFrame(frame, this, placement, 0, cell->stringValue().size());
    else
        cell->editWithFrame(frame, this, placement, event);
    // Kept relative to the cell: an editor asked for at (102, 46) in a cell at (100, 47) is stored
    // as (2, -1), and editorFrame adds the cell's position at the time.
    m_editorOffset = Rect(placement.frame.x() - frame.x(), placement.frame.y() - frame.y(), placement.frame.width(),
                          placement.frame.height());
    m_editorSelection = placement.selection;
    // Recorded before edit() is called, because Qt calls back during it: flags allows the edit for
    // this cell, and the editor's geometry is worked out from these numbers.
    m_editedRow = row;
    m_editedColumn = column;
    widget->edit(m_model->index(row, column));
    if (!m_painter->editor()) {
        m_editedRow = m_editedColumn = -1;
        return;
    }
    m_painter->editor()->setFocus(Qt::OtherFocusReason);
    redrawCell(column, row);
}

Rect TableView::editorFrame() const
{
    const Rect frame = frameOfCellAtColumn(m_editedColumn, m_editedRow);
    return m_editorOffset.offsetBy(frame.x(), frame.y());
}

// Drops the typed text and tells whether an edit was open. Closing the editor already resets the
// edited cell by way of widgetEditingEnded; the reset below also covers an edit whose editor is
// gone.
bool TableView::abortEditing()
{
    if (m_editedRow < 0)
        return false;
    if (QLineEdit* editor = m_painter->editor())
        static_cast<Widget*>(tableWidget())->abortEdit(editor);
    m_editedRow = m_editedColumn = -1;
    return true;
}

// Qt's way of ending an edit: setModelData calls it with the text, closeEditor without. Whichever
// comes first ends the edit, and the other returns at the first check.
void TableView::widgetEditingEnded(bool commit, const QString& text)
{
    if (m_editedRow < 0)
        return;
    const int row = m_editedRow, column = m_editedColumn;
    // Cleared before the data source is told, so it may reload the table or start another edit
    // without meeting the old one.
    m_editedRow = m_editedColumn = -1;
    redrawCell(column, row);
    if (!commit)
        return;
    if (m_dataSource && row < m_numberOfRows && column < int(m_columns.size()))
        m_dataSource->tableViewSetObjectValue(this, text, m_columns[size_t(column)].get(), row);
    m_lastEditedRow = row;
    m_lastEditedColumn = column;
    // Other is neither Tab nor Backtab, so losing the focus does not open the next cell.
    textDidEndEditing(TextMovement::Other);
}

bool TableView::textShouldEndEditing(const QString& text)
{
    // The delegate may show an alert while it is being asked, and the change of focus would ask
    // again; the nested request is refused until the first has its answer.
    if (m_checkingEnd)
        return false;
    if (!m_delegate)
        return true;
    m_checkingEnd = true;
    bool end = true;
    try {
        end = m_delegate->tableViewTextShouldEndEditing(this, text).value_or(true);
    } catch (...) {
        // Without this reset, an exception from the delegate would leave the flag set and later
        // requests to end an edit would be refused.
        m_checkingEnd = false;
        throw;
    }
    m_checkingEnd = false;
    return end;
}

// Ends the edit for a key that eventFilter caught. A refusal keeps the editor and gives it the
// focus back. Otherwise the editor closes first, then the data source gets the text, and last the
// movement may open a neighbouring cell, which by then shows stored values. Returns whether the
// edit ended.
bool TableView::widgetEndEditing(const QString& text, TextMovement movement)
{
    if (m_editedRow < 0)
        return false;
    if (!textShouldEndEditing(text)) {
        if (QLineEdit* editor = m_painter->editor())
            editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const int row = m_editedRow, column = m_editedColumn;
    // The text is handed over here, so the editor closes as dropped.
    m_editedRow = m_editedColumn = -1;
    if (QLineEdit* editor = m_painter->editor())
        static_cast<Widget*>(tableWidget())->abortEdit(editor);
    redrawCell(column, row);
    if (m_dataSource && row < m_numberOfRows && column < int(m_columns.size()))
        m_dataSource->tableViewSetObjectValue(this, text, m_columns[size_t(column)].get(), row);
    m_lastEditedRow = row;
    m_lastEditedColumn = column;
    textDidEndEditing(movement);
    return true;
}

void TableView::textDidEndEditing(TextMovement movement)
{
    if (movement != TextMovement::Tab && movement != TextMovement::Backtab)
        return;
    const int columns = numberOfColumns();
    if (columns == 0 || m_lastEditedRow < 0)
        return;
    // The cells of the edited row and its neighbour in the direction of the movement.
    const int step = movement == TextMovement::Tab ? 1 : -1;
    // Cells are numbered row by row. With 3 columns, row 2 and column 2 are position 8; Tab goes
    // to 9, which is row 3, column 0. Backtab from the first cell gives -1 and stops, as does
    // passing the last row. The search takes at most two rows' worth of steps.
    int position = m_lastEditedRow * columns + m_lastEditedColumn;
    for (int i = 0; i < 2 * columns; ++i) {
        position += step;
        const int row = position / columns, column = position % columns;
        if (position < 0 || row >= m_numberOfRows)
            return;
        const CellRef cell = preparedCellAtColumn(column, row);
        // Passes over buttons, cells of other types and cells that the column or the delegate does
        // not let be edited.
        if (cell && !cell->isTrackable() && cell->type() == CellType::Text && cell->isEditable() && canEditCell(column, row)) {
            editColumn(column, row, nullptr, true);
            return;
        }
    }
}

bool TableView::widgetMousePressed(const Point& point, int clickCount)
{
    // Set for presses outside the cells too, where one or both become -1; preparedCellAtColumn
    // then returns null and no cell reacts.
    m_clickedRow = rowAtPoint(point);
    m_clickedColumn = columnAtPoint(point);
    const int row = m_clickedRow, column = m_clickedColumn;
    const CellRef cell = preparedCellAtColumn(column, row);
    if (cell && cell->isTrackable() && cell->isEnabled() && canEditCell(column, row)) {
        // The tracker works on a copy, because the column's own cell is filled anew for each row
        // drawn during the drag. Tracking is tried before the click count matters, so a double
        // click on such a cell presses it again.
        m_tracker = std::make_unique<CellTracker>(cell->copy(), frameOfCellAtColumn(column, row), this, point);
        m_trackedRow = row;
        m_trackedColumn = column;
        redrawCell(column, row);
        return false;
    }
    if (clickCount < 2)
        return false;
    // On a double click, editing goes before the double action, which is sent only when the cell
    // cannot be edited.
    if (cell && !cell->isTrackable() && cell->type() == CellType::Text && cell->isEditable() && canEditCell(column, row)) {
        editColumn(column, row, nullptr, true);
        return false;
    }
    if (!m_doubleAction.isEmpty())
        Application::sendAction(m_doubleAction, target(), this);
    return false;
}

bool TableView::routeMouseToWindow(QObject* watched, QEvent* event)
{
    // The right button's presses go there too, for the view's menu.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool right = mouse->button() == Qt::RightButton || (mouse->buttons() & Qt::RightButton);
    return (right || DragSession::currentDrag()) && routeInputToWindow(watched, event);
}

bool TableView::widgetMouseMoved(const Point& point, bool buttonDown)
{
    // While a cell is tracked, it receives the moves and the hover stays where it was.
    if (m_tracker) {
        m_tracker->mouseDragged(point);
        redrawCell(m_trackedColumn, m_trackedRow);
        return false;
    }
    if (buttonDown)
        return false;
    const int row = rowAtPoint(point), column = row < 0 ? -1 : columnAtPoint(point);
    if (row == m_hoverRow && column == m_hoverColumn)
        return false;
    // Both cells are drawn again: the old one to lose its hover look, the new one to gain it.
    // redrawCell ignores the -1 that stands for no cell.
    const int oldRow = m_hoverRow, oldColumn = m_hoverColumn;
    m_hoverRow = row;
    m_hoverColumn = column;
    redrawCell(oldColumn, oldRow);
    redrawCell(column, row);
    return false;
}

void TableView::widgetMouseReleased(const Point& point)
{
    if (!m_tracker)
        return;
    const bool clicked = m_tracker->mouseUp(point);
    // The cell and its position are taken out before the tracker goes, and the tracker goes before
    // the data source is told, so drawing and any reload already see the table without a pressed
    // cell.
    const CellRef cell = m_tracker->cell();
    const int row = m_trackedRow, column = m_trackedColumn;
    m_tracker.reset();
    m_trackedRow = m_trackedColumn = -1;
    redrawCell(column, row);
    // A release that does not count as a click stores nothing; the redraw then shows the data
    // source's value again.
    if (clicked && m_dataSource && row < m_numberOfRows && column < int(m_columns.size()))
        m_dataSource->tableViewSetObjectValue(this, cell->objectValue(), m_columns[size_t(column)].get(), row);
}

bool TableView::isTrackingCell() const
{
    return m_tracker != nullptr;
}

void TableView::redrawCell(int column, int row)
{
    // Rounded outwards to whole pixels, so that fractional edges are redrawn too.
    if (QTableView* widget = tableWidget(); widget && row >= 0 && column >= 0)
        widget->viewport()->update(rectOfRow(row).intersection(rectOfColumn(column)).toQt().toAlignedRect());
}

void TableView::widgetSelectionChanged()
{
    if (!m_quietSelection)
        announceSelectionChange();
}

void TableView::setSelectedRowsQuietly(const std::vector<int>& rows)
{
    QTableView* widget = tableWidget();
    if (!widget)
        return;
    QItemSelection selection;
    for (const int row : rows)
        if (row >= 0 && row < m_numberOfRows)
            selection.select(m_model->index(row, 0), m_model->index(row, 0));
    // Qt reports the change from within select(), so the flag has to be up just for that call.
    // Rows out of range were left out, and an empty list clears the selection.
    m_quietSelection = true;
    widget->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_quietSelection = false;
}

void TableView::announceSelectionChange()
{
    // A table not held by a shared pointer cannot be passed on, and the notification then carries
    // an empty object. The delegate hears of the change before the notification center's
    // observers.
    const auto self = std::dynamic_pointer_cast<TableView>(weak_from_this().lock());
    const Notification notification{selectionDidChangeNotificationName(), self ? toVariant(self) : QVariant(), {}};
    if (m_delegate)
        m_delegate->tableViewSelectionDidChange(notification);
    NotificationCenter::defaultCenter().postNotification(notification);
}

void TableView::widgetFocused()
{
    // Keeps the window's first responder in step with Qt's focus, as becomeFirstResponder does in
    // the other direction. Each checks the present state first, so the two do not call each other
    // without end.
    if (Window* w = window(); w && w->firstResponder() != this)
        w->makeFirstResponder(this);
}

bool TableView::becomeFirstResponder()
{
    // An editor that has the focus keeps it; moving the focus to the table would make eventFilter
    // end the edit.
    if (QTableView* widget = tableWidget(); widget && !widget->hasFocus() && !(m_painter->editor() && m_painter->editor()->hasFocus()))
        widget->setFocus(Qt::OtherFocusReason);
    return true;
}

// Enables the two actions under the conditions in which they do something, and leaves other items
// to the base class.
std::optional<bool> TableView::validateUserInterfaceItem(UserInterfaceItem& item)
{
    if (item.action == QLatin1String("selectAll:"))
        return m_allowsMultipleSelection && m_numberOfRows > 0;
    if (item.action == QLatin1String("deselectAll:"))
        return numberOfSelectedRows() > 0;
    return HostedView::validateUserInterfaceItem(item);
}

// ---- Drawing.

void TableView::drawBackgroundInClipRect(QPainter& painter, const Rect& clip)
{
    // Inherits from the surrounding context whether the drawing goes to the screen; with none
    // around, it is taken to do so.
    const GraphicsContext* outer = GraphicsContext::currentOrNull();
    GraphicsContext context(painter, outer ? outer->isDrawingToScreen() : true);
    context.resetState(true);
    // Saved, so that Qt's painter is as it was when the context goes.
    context.saveGraphicsState();
    context.setFillColor(m_backgroundColor);
    context.fillRect(clip);
    highlightSelectionInClipRect(clip);
}

void TableView::drawCell(QPainter& painter, int column, int row)
{
    const bool tracked = m_tracker && row == m_trackedRow && column == m_trackedColumn;
    // The tracked cell is drawn from the tracker's copy, which holds the pressed state; preparing
    // the column's cell would show the stored value instead.
    const CellRef cell = tracked ? m_tracker->cell() : preparedCellAtColumn(column, row);
    if (!cell)
        return;
    cell->setBeingEdited(row == m_editedRow && column == m_editedColumn);
    cell->setMouseInside(row == m_hoverRow && column == m_hoverColumn);
    paintCell(painter, *cell, frameOfCellAtColumn(column, row), this, rectOfRow(row).intersection(rectOfColumn(column)));
    // The column's cell is shared between rows, so the marks are taken off again before it draws
    // another one.
    cell->setBeingEdited(false);
    cell->setMouseInside(false);
}

} // namespace platform
