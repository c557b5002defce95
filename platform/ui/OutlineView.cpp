/*
 * Shows a tree of items as a table by flattening the open part of the tree into m_rows, one item
 * and level per row. An inner adapter answers the table's questions by turning row numbers into
 * items and asking the outline's own data source and delegate. Expanding, collapsing and reloading
 * all end in rebuildRows(), which walks the source again and carries the selection over by item.
 * What is expanded is remembered apart from the rows, in m_expanded, through weak references.
 * Drops are kept as a parent item and child index, which validation sets, drawing shows and the
 * final drop consumes.
 */
#include "platform/ui/OutlineView.h"

#include "platform/ui/DragSession.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <algorithm>

namespace platform {

namespace {
// The room of the disclosure triangle before an item's cell.
constexpr double kDisclosureWidth = 14;
// A tree deeper than this is taken for a cycle and not shown further down.
constexpr int kMaxDepth = 256;
} // namespace

// The table's source and delegate: rows become the shown items.
class OutlineView::Adapter : public TableDataSource, public TableViewDelegate {
public:
    explicit Adapter(OutlineView* outline) : m_outline(outline) {}

    int numberOfRowsInTableView(TableView*) override { return int(m_outline->m_rows.size()); }
    QVariant tableViewObjectValueForTableColumn(TableView*, TableColumn* column, int row) override
    {
        OutlineDataSource* source = m_outline->m_outlineDataSource;
        // Without a source the cell gets an invalid QVariant.
        return source ? source->outlineViewObjectValue(m_outline, column, m_outline->itemAtRow(row)) : QVariant();
    }
    void tableViewSetObjectValue(TableView*, const QVariant& value, TableColumn* column, int row) override
    {
        // The item is held: the source may reload the outline while it takes the value.
        const ObjectRef item = m_outline->itemAtRow(row);
        if (OutlineDataSource* source = m_outline->m_outlineDataSource; source && item)
            source->outlineViewSetObjectValue(m_outline, value, column, item);
    }
    void tableViewWillDisplayCell(TableView*, Cell* cell, TableColumn* column, int row) override
    {
        if (OutlineViewDelegate* delegate = m_outline->m_outlineDelegate)
            delegate->outlineViewWillDisplayCell(m_outline, cell, column, m_outline->itemAtRow(row));
    }
    std::optional<bool> tableViewShouldEditTableColumn(TableView*, TableColumn* column, int row) override
    {
        OutlineViewDelegate* delegate = m_outline->m_outlineDelegate;
        // Without a delegate the answer is nullopt, which is neither yes nor no.
        return delegate ? delegate->outlineViewShouldEditTableColumn(m_outline, column, m_outline->itemAtRow(row))
                        : std::nullopt;
    }
    void tableViewSelectionDidChange(const Notification& notification) override
    {
        if (OutlineViewDelegate* delegate = m_outline->m_outlineDelegate)
            delegate->outlineViewSelectionDidChange(notification);
    }
    std::optional<bool> tableViewTextShouldEndEditing(TableView*, const QString& text) override
    {
        OutlineViewDelegate* delegate = m_outline->m_outlineDelegate;
        return delegate ? delegate->outlineViewTextShouldEndEditing(m_outline, text) : std::nullopt;
    }

private:
    // Not owned: the outline owns the adapter, so the pointer holds as long as the adapter does.
    OutlineView* m_outline;
};

OutlineView::OutlineView(const Rect& frame) : TableView(frame), m_adapter(std::make_unique<Adapter>(this))
{
    // The qualified calls reach the table's own setters; the outline's setters of the same names
    // take outline types and store them for the adapter to consult.
    TableView::setDelegate(m_adapter.get());
    TableView::setDataSource(m_adapter.get());
}

OutlineView::~OutlineView()
{
    // The adapter is a member and is destroyed before the TableView base, so the base must forget
    // it first.
    TableView::setDelegate(nullptr);
    TableView::setDataSource(nullptr);
}

void OutlineView::setDataSource(OutlineDataSource* source)
{
    m_outlineDataSource = source;
    reloadData();
}

void OutlineView::setDelegate(OutlineViewDelegate* delegate)
{
    m_outlineDelegate = delegate;
    // A new delegate changes how cells look, not which rows exist, so a repaint is enough.
    if (tableWidget())
        tableWidget()->viewport()->update();
}

TableColumn* OutlineView::outlineTableColumn() const
{
    // The chosen column counts while the table has a column of its identifier; otherwise the first
    // column takes the role, and nullptr means there are no columns.
    if (m_outlineColumn && columnWithIdentifier(m_outlineColumn->identifier()) >= 0)
        return m_outlineColumn;
    return tableColumns().empty() ? nullptr : tableColumns().front().get();
}

void OutlineView::setOutlineTableColumn(TableColumn* column)
{
    m_outlineColumn = column;
    autoresizeColumns();
}

void OutlineView::setAutoresizesOutlineColumn(bool flag)
{
    m_autoresizesOutlineColumn = flag;
    autoresizeColumns();
}

TableColumn* OutlineView::autoresizedColumn() const
{
    return m_autoresizesOutlineColumn ? outlineTableColumn() : TableView::autoresizedColumn();
}

// ---- Items and rows.

ObjectRef OutlineView::itemAtRow(int row) const
{
    // Any row out of range, -1 included, gives nullptr, so callers may pass an unchecked row.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].item : nullptr;
}

int OutlineView::rowForItem(const Object* item) const
{
    if (!item)
        return -1;
    // Items are compared by identity, not by value, and the search is linear. An item inside a
    // collapsed parent has no row and gives -1.
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.item.get() == item; });
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

int OutlineView::levelForRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].level : -1;
}

ObjectRef OutlineView::parentForItem(const Object* item) const
{
    const int row = rowForItem(item);
    if (row < 0)
        return nullptr;
    // Rows are in depth-first order, so the parent is the nearest row above with a smaller level.
    // With levels 0, 1, 2, 1 the item of row 3 skips rows 2 and 1 and finds row 0. An item of the
    // top level gives nullptr.
    const int level = m_rows[size_t(row)].level;
    for (int r = row - 1; r >= 0; --r)
        if (m_rows[size_t(r)].level < level)
            return m_rows[size_t(r)].item;
    return nullptr;
}

// ---- Expansion.

bool OutlineView::isExpandable(const ObjectRef& item)
{
    return item && m_outlineDataSource && m_outlineDataSource->outlineViewIsItemExpandable(this, item);
}

bool OutlineView::isItemExpanded(const Object* item) const
{
    // Only a shown item counts: one whose parent is collapsed is not expanded on screen.
    if (!item || !rememberedExpanded(item))
        return false;
    return rowForItem(item) >= 0;
}

bool OutlineView::rememberedExpanded(const Object* item) const
{
    // An expired reference locks to nullptr, so item must not be null or it would match a dead
    // entry.
    return std::any_of(m_expanded.begin(), m_expanded.end(), [&](const std::weak_ptr<Object>& w) { return w.lock().get() == item; });
}

void OutlineView::setRemembered(const ObjectRef& item, bool expanded)
{
    // Removes dead entries and the item's own, so adding it afterwards cannot make a duplicate.
    std::erase_if(m_expanded, [&](const std::weak_ptr<Object>& w) {
        const ObjectRef held = w.lock();
        return !held || held == item;
    });
    if (expanded)
        m_expanded.push_back(item);
}

void OutlineView::expandItem(const ObjectRef& item, bool expandChildren)
{
    if (!isExpandable(item))
        return;
    // The item need not be shown: the mark is kept and takes effect once its parents are open.
    setRemembered(item, true);
    if (expandChildren) {
        // Every expandable item below, depth first.
        std::vector<std::pair<ObjectRef, int>> stack{{item, 0}};
        while (!stack.empty()) {
            // Copied, not referenced, because pop_back() destroys the stack's entry while the
            // parent is still needed.
            const auto [parent, depth] = stack.back();
            stack.pop_back();
            // No visited items are recorded, so this limit is what ends the walk when a source
            // answers an ancestor as a child.
            if (depth >= kMaxDepth)
                continue;
            const int count = m_outlineDataSource->outlineViewNumberOfChildrenOfItem(this, parent);
            for (int i = 0; i < count; ++i)
                if (const ObjectRef child = m_outlineDataSource->outlineViewChildOfItem(this, i, parent); isExpandable(child)) {
                    setRemembered(child, true);
                    stack.emplace_back(child, depth + 1);
                }
        }
    }
    rebuildRows();
}

void OutlineView::collapseItem(const ObjectRef& item)
{
    if (!item || !rememberedExpanded(item.get()))
        return;
    // Only this item's mark goes. Expanded items below it keep theirs and show open again when it
    // is expanded next.
    setRemembered(item, false);
    rebuildRows();
}

// ---- Reloading.

void OutlineView::reloadData()
{
    rebuildRows();
}

void OutlineView::reloadItem(const ObjectRef& item, bool reloadChildren)
{
    // A null item stands for the whole tree. Without reloadChildren the row is just repainted, and
    // its number of children is not asked for again.
    if (reloadChildren || !item) {
        rebuildRows();
        return;
    }
    if (const int row = rowForItem(item); row >= 0 && tableWidget())
        tableWidget()->viewport()->update(rectOfRow(row).toQt().toAlignedRect());
}

// Adds the children of item, each followed by its own open subtree. If A is open with children B
// and C, and D follows A, the rows are A 0, B 1, C 1, D 0. The caller makes sure that there is a
// data source.
void OutlineView::appendRows(const ObjectRef& item, int level, std::vector<Row>& rows)
{
    if (level >= kMaxDepth)
        return;
    const int count = m_outlineDataSource->outlineViewNumberOfChildrenOfItem(this, item);
    for (int i = 0; i < count; ++i) {
        const ObjectRef child = m_outlineDataSource->outlineViewChildOfItem(this, i, item);
        if (!child)
            continue;
        rows.push_back({child, level});
        // Being remembered is not enough: an item that has ceased to be expandable shows as a
        // leaf, though its mark stays.
        if (rememberedExpanded(child.get()) && m_outlineDataSource->outlineViewIsItemExpandable(this, child))
            appendRows(child, level + 1, rows);
    }
}

void OutlineView::rebuildRows()
{
    // The selection is held as items, since row numbers mean nothing after the rebuild; the strong
    // references keep the items alive meanwhile.
    const std::vector<ObjectRef> selected = allSelectedItems();
    // Built aside, so that during the walk m_rows stays whole for a source that asks about rows,
    // and stays unchanged if the source throws.
    std::vector<Row> rows;
    if (m_outlineDataSource)
        appendRows(nullptr, 0, rows);
    std::erase_if(m_expanded, [](const std::weak_ptr<Object>& w) { return w.expired(); });
    setSelectionQuiet(true);
    try {
        m_rows = std::move(rows);
        TableView::reloadData();
        std::vector<int> selectedRows;
        for (const ObjectRef& item : selected)
            if (const int row = rowForItem(item); row >= 0)
                selectedRows.push_back(row);
        // The rows were found in the order of the old selection, which may differ from the new
        // order of rows.
        std::sort(selectedRows.begin(), selectedRows.end());
        setSelectedRowsQuietly(selectedRows);
    } catch (...) {
        // Quiet mode must end on this path too, or it would outlast the failed reload.
        setSelectionQuiet(false);
        throw;
    }
    setSelectionQuiet(false);
    // Items are compared, not rows: a selected item that moves from row 2 to row 5 is no change,
    // while one that has vanished is announced.
    if (allSelectedItems() != selected)
        announceSelectionChange();
}

// ---- Selection by items.

std::vector<ObjectRef> OutlineView::allSelectedItems() const
{
    std::vector<ObjectRef> items;
    for (const int row : selectedRows())
        if (ObjectRef item = itemAtRow(row))
            items.push_back(std::move(item));
    return items;
}

void OutlineView::selectItems(const std::vector<ObjectRef>& items, bool extend)
{
    // Items without a row are passed over. Extending rows 2 and 5 by the items of rows 5 and 3
    // gives 2, 5, 5, 3, then 2, 3, 5 once sorted and freed of duplicates.
    std::vector<int> rows = extend ? selectedRows() : std::vector<int>();
    for (const ObjectRef& item : items)
        if (const int row = rowForItem(item); row >= 0)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Selecting what is selected already announces nothing.
    if (rows == selectedRows())
        return;
    setSelectedRowsQuietly(rows);
    announceSelectionChange();
}

// ---- Geometry, drawing and clicks.

Rect OutlineView::frameOfCellAtColumn(int column, int row) const
{
    const Rect frame = TableView::frameOfCellAtColumn(column, row);
    const TableColumn* outlineColumn = outlineTableColumn();
    if (!outlineColumn || column != columnWithIdentifier(outlineColumn->identifier()) || row < 0 || row >= int(m_rows.size()))
        return frame;
    // The cell of the outline column starts after its indentation and the triangle's room. With an
    // m_indentation of 16, level 2 is inset by 2 * 16 + 14 = 46. In a narrower column the width
    // stops at 0.
    const double inset = m_rows[size_t(row)].level * m_indentation + kDisclosureWidth;
    return Rect(frame.x() + inset, frame.y(), std::max(0.0, frame.width() - inset), frame.height());
}

Rect OutlineView::frameOfOutlineCellAtRow(int row)
{
    const TableColumn* outlineColumn = outlineTableColumn();
    if (!outlineColumn || row < 0 || row >= int(m_rows.size()) || !isExpandable(m_rows[size_t(row)].item))
        return Rect();
    // The table's frame is asked for, as the outline's own is already inset. The triangle's room
    // then ends exactly where the inset cell begins. Items that cannot expand have returned an
    // empty rectangle above.
    const Rect frame = TableView::frameOfCellAtColumn(columnWithIdentifier(outlineColumn->identifier()), row);
    return Rect(frame.x() + m_rows[size_t(row)].level * m_indentation, frame.y(), kDisclosureWidth, frame.height());
}

void OutlineView::drawCell(QPainter& painter, int column, int row)
{
    TableView::drawCell(painter, column, row);
    // Drawn after the cell so that the cell does not cover the mark, and before the return below,
    // as it makes its own check of the column.
    drawDropFeedback(painter, column, row);
    const TableColumn* outlineColumn = outlineTableColumn();
    if (!outlineColumn || column != columnWithIdentifier(outlineColumn->identifier()))
        return;
    const Rect square = frameOfOutlineCellAtRow(row);
    if (square.isEmpty())
        return;
    // A triangle pointing right, or down when the item is expanded.
    const QPointF c(square.midX(), square.midY());
    // Half the triangle's longer side: in a square 14 wide and 17 high, s is 4.2 and that side is
    // 8.4.
    const double s = std::min(square.width(), square.height()) * 0.3;
    QPainterPath triangle;
    if (isItemExpanded(itemAtRow(row).get())) {
        triangle.moveTo(c.x() - s, c.y() - s * 0.6);
        triangle.lineTo(c.x() + s, c.y() - s * 0.6);
        triangle.lineTo(c.x(), c.y() + s * 0.8);
    } else {
        triangle.moveTo(c.x() - s * 0.6, c.y() - s);
        triangle.lineTo(c.x() - s * 0.6, c.y() + s);
        triangle.lineTo(c.x() + s * 0.8, c.y());
    }
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(triangle, QColor(110, 110, 110));
    painter.restore();
}

bool OutlineView::widgetMouseMoved(const Point& point, bool buttonDown)
{
    // A negative y in m_pressPoint means that no press is waiting to become a drag. Cell tracking
    // and editing keep their mouse moves as well.
    if (!buttonDown || m_pressPoint.y < 0 || isTrackingCell() || editedRow() >= 0)
        return TableView::widgetMouseMoved(point, buttonDown);
    // Only vertical travel counts. After a press at y 100, a move to 103 is swallowed here and one
    // to 104 goes on to start the drag.
    if (std::abs(point.y - m_pressPoint.y) < 4)
        return true;
    const Point press = m_pressPoint;
    // Cleared before the attempt, so that one press tries to start a drag at most once, even if
    // the attempt fails.
    m_pressPoint = Point(-1, -1);
    Window* w = window();
    if (!w || !tableWidget())
        return false;
    // The event of the drag in the window's base coordinates.
    const QPoint inWidget = tableWidget()->viewport()->mapTo(tableWidget(), QPointF(point.x, point.y).toPoint());
    const Point inWindow = convertPointToView(Point(inWidget.x(), inWidget.y()), nullptr);
    const Event event = Event::mouseEvent(EventType::LeftMouseDragged, inWindow, 0, 0, w->windowNumber(), 1);
    return dragSelectedItems(press, event);
}

bool OutlineView::widgetMousePressed(const Point& point, int clickCount)
{
    // A press off the rows or a further click of a multiple click wipes the earlier point, so it
    // cannot start a drag.
    m_pressPoint = clickCount == 1 && rowAtPoint(point) >= 0 ? point : Point(-1, -1);
    const int row = rowAtPoint(point);
    if (row >= 0 && frameOfOutlineCellAtRow(row).contains(point)) {
        // The second press of a double click on the triangle is taken without toggling again. No
        // press there reaches the table's own handling.
        if (clickCount == 1) {
            // Held here because toggling rebuilds m_rows, which may have held the item.
            const ObjectRef item = itemAtRow(row);
            if (isItemExpanded(item.get()))
                collapseItem(item);
            else
                expandItem(item);
        }
        return true;
    }
    return TableView::widgetMousePressed(point, clickCount);
}

// ---- Drag and drop.

int OutlineView::childIndexOf(const ObjectRef& parent, const ObjectRef& item)
{
    if (!m_outlineDataSource)
        return -1;
    // The index counts the source's children, not rows, so open subtrees between siblings do not
    // matter. A null parent means the top level.
    const int count = m_outlineDataSource->outlineViewNumberOfChildrenOfItem(this, parent);
    for (int i = 0; i < count; ++i)
        if (m_outlineDataSource->outlineViewChildOfItem(this, i, parent) == item)
            return i;
    return -1;
}

std::pair<ObjectRef, int> OutlineView::proposedDropAt(const Point& point)
{
    const int row = rowAtPoint(point);
    if (row < 0) {
        // Below the rows: after the last node of the top level.
        const int count = m_outlineDataSource ? m_outlineDataSource->outlineViewNumberOfChildrenOfItem(this, nullptr) : 0;
        return {nullptr, count};
    }
    const Rect rect = rectOfRow(row);
    // The row is split into three zones. For a row at y 40 and 20 high, y 43 gives 0.15 (before
    // it), y 50 gives 0.5 (on it) and y 57 gives 0.85 (after it). A row without height counts as
    // its middle.
    const double part = rect.height() > 0 ? (point.y - rect.y()) / rect.height() : 0.5;
    const ObjectRef item = itemAtRow(row);
    const ObjectRef parent = parentForItem(item.get());
    // Index -1 means on the item itself rather than between its children.
    if (part >= 0.25 && part <= 0.75)
        return {item, -1};
    if (part < 0.25)
        return {parent, childIndexOf(parent, item)};
    // After an open item: its first child.
    if (isItemExpanded(item.get()) && row + 1 < int(m_rows.size()) && m_rows[size_t(row) + 1].level > m_rows[size_t(row)].level)
        return {item, 0};
    return {parent, childIndexOf(parent, item) + 1};
}

void OutlineView::setDropItem(const ObjectRef& item, int childIndex)
{
    // A strong reference: the item stays alive until the target changes or is cleared, even if the
    // source drops it during the drag.
    m_dropItem = item;
    m_dropIndex = childIndex;
    if (tableWidget())
        tableWidget()->viewport()->update();
}

void OutlineView::clearDropTarget()
{
    m_showsDrop = false;
    setDropItem(nullptr, -1);
}

unsigned OutlineView::validateDropAt(DraggingInfo& info)
{
    if (!m_outlineDataSource || !tableWidget())
        return DragOperationNone;
    // From the window to the rows' area.
    const Point inView = convertPointFromView(info.draggingLocation(), nullptr);
    const QPoint inRows = tableWidget()->viewport()->mapFrom(tableWidget(), inView.toQt().toPoint());
    const auto [item, index] = proposedDropAt(Point(inRows.x(), inRows.y()));
    // Stored before the source is asked, so a setDropItem() call made while it validates replaces
    // this proposal and is what the drop later uses.
    setDropItem(item, index);
    m_showsDrop = true;
    const unsigned operation = m_outlineDataSource->outlineViewValidateDrop(this, info, item, index);
    // A refusal hides the mark but leaves the target stored. The repaint requested above happens
    // later and sees the final flag.
    if (operation == DragOperationNone)
        m_showsDrop = false;
    return operation;
}

unsigned OutlineView::draggingEntered(DraggingInfo& info)
{
    return validateDropAt(info);
}

std::optional<unsigned> OutlineView::draggingUpdated(DraggingInfo& info)
{
    return validateDropAt(info);
}

void OutlineView::draggingExited(DraggingInfo&)
{
    clearDropTarget();
}

bool OutlineView::performDragOperation(DraggingInfo& info)
{
    // Copied first, because clearing the target resets both members before the source is called.
    const ObjectRef item = m_dropItem;
    const int index = m_dropIndex;
    clearDropTarget();
    return m_outlineDataSource && m_outlineDataSource->outlineViewAcceptDrop(this, info, item, index);
}

void OutlineView::concludeDragOperation(DraggingInfo&)
{
    clearDropTarget();
}

unsigned OutlineView::draggingSourceOperationMaskForLocal(bool isLocal)
{
    // A drop that is not local may copy, but not move or link.
    return isLocal ? DragOperationEvery : DragOperationCopy;
}

bool OutlineView::dragSelectedItems(const Point& point, const Event& event)
{
    const std::vector<ObjectRef> items = allSelectedItems();
    const int row = rowAtPoint(point);
    // The press must have been on a selected row, though all selected items are then dragged.
    if (items.empty() || row < 0 || !isRowSelected(row) || !m_outlineDataSource)
        return false;
    const auto pasteboard = Pasteboard::pasteboardWithName(DragPboard);
    // The source fills the pasteboard and can refuse the drag by answering false.
    if (!m_outlineDataSource->outlineViewWriteItems(this, items, *pasteboard))
        return false;
    // The picture of the dragged row.
    const Rect rowRect = rectOfRow(row);
    // At least one pixel each way, since a QImage without size cannot be painted on.
    QImage image(std::max(1, int(rowRect.width())), std::max(1, int(rowRect.height())), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is handed on.
        QPainter painter(&image);
        // Moves the row's corner to the image's origin, as cells draw at their place in the table.
        painter.translate(-rowRect.x(), -rowRect.y());
        // The qualified call leaves out the triangle and the drop mark that the outline's drawCell
        // adds.
        for (int column = 0; column < numberOfColumns(); ++column)
            TableView::drawCell(painter, column, row);
    }
    DragSession::dragImage(image, Point(rowRect.x(), rowRect.maxY()), Point(), event, pasteboard, *this, true);
    return true;
}

void OutlineView::drawDropFeedback(QPainter& painter, int column, int row)
{
    const TableColumn* outlineColumn = outlineTableColumn();
    // The mark belongs to the outline column alone, so the other columns skip the questions to the
    // source below.
    if (!m_showsDrop || !outlineColumn || column != columnWithIdentifier(outlineColumn->identifier()))
        return;
    const QColor accent(40, 100, 220);
    const Rect cell = frameOfCellAtColumn(column, row);
    if (m_dropIndex < 0) {
        // A drop on an item frames its cell. With a null item and index -1 there is nothing to
        // frame.
        if (m_dropItem && itemAtRow(row) == m_dropItem) {
            painter.save();
            painter.setPen(QPen(accent, 2));
            painter.drawRoundedRect(cell.toQt().adjusted(1, 1, -1, -1), 4, 4);
            painter.restore();
        }
        return;
    }
    // The line goes above the child that has the index (or below the last row of the parent's subtree).
    const int count = m_outlineDataSource ? m_outlineDataSource->outlineViewNumberOfChildrenOfItem(this, m_dropItem) : 0;
    const ObjectRef before = m_dropIndex < count ? m_outlineDataSource->outlineViewChildOfItem(this, m_dropIndex, m_dropItem) : nullptr;
    // Each row decides for itself whether the line is its own; -1 stays when it is not.
    double y = -1;
    if (before && rowForItem(before) == row) {
        y = rectOfRow(row).y();
    } else if (!before && m_dropIndex > 0 && count > 0) {
        const ObjectRef last = m_outlineDataSource->outlineViewChildOfItem(this, count - 1, m_dropItem);
        int end = rowForItem(last);
        if (end >= 0) {
            // Steps over the open subtree of the last child. If that child is row 4 at level 1,
            // rows 5 and 6 are at level 2 and row 7 is at level 0, end becomes 6 and the line is
            // drawn by row 6.
            const int level = m_rows[size_t(end)].level;
            while (end + 1 < int(m_rows.size()) && m_rows[size_t(end) + 1].level > level)
                ++end;
            if (end == row)
                y = rectOfRow(row).maxY() - 1;
        }
    }
    if (y < 0)
        return;
    painter.save();
    painter.setPen(QPen(accent, 2));
    // Starts at the inset edge of the cell, so the line follows the indentation of the row that
    // draws it.
    painter.drawLine(QPointF(cell.x(), y), QPointF(cell.maxX(), y));
    painter.restore();
}

} // namespace platform
