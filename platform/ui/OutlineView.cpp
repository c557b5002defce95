#include "platform/ui/OutlineView.h"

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
    OutlineView* m_outline;
};

OutlineView::OutlineView(const Rect& frame) : TableView(frame), m_adapter(std::make_unique<Adapter>(this))
{
    TableView::setDelegate(m_adapter.get());
    TableView::setDataSource(m_adapter.get());
}

OutlineView::~OutlineView()
{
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
    if (tableWidget())
        tableWidget()->viewport()->update();
}

TableColumn* OutlineView::outlineTableColumn() const
{
    if (m_outlineColumn && columnWithIdentifier(m_outlineColumn->identifier()) >= 0)
        return m_outlineColumn;
    return tableColumns().empty() ? nullptr : tableColumns().front().get();
}

// ---- Items and rows.

ObjectRef OutlineView::itemAtRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].item : nullptr;
}

int OutlineView::rowForItem(const Object* item) const
{
    if (!item)
        return -1;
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
    return std::any_of(m_expanded.begin(), m_expanded.end(), [&](const std::weak_ptr<Object>& w) { return w.lock().get() == item; });
}

void OutlineView::setRemembered(const ObjectRef& item, bool expanded)
{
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
    setRemembered(item, true);
    if (expandChildren) {
        // Every expandable item below, depth first.
        std::vector<std::pair<ObjectRef, int>> stack{{item, 0}};
        while (!stack.empty()) {
            const auto [parent, depth] = stack.back();
            stack.pop_back();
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
    if (reloadChildren || !item) {
        rebuildRows();
        return;
    }
    if (const int row = rowForItem(item); row >= 0 && tableWidget())
        tableWidget()->viewport()->update(rectOfRow(row).toQt().toAlignedRect());
}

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
        if (rememberedExpanded(child.get()) && m_outlineDataSource->outlineViewIsItemExpandable(this, child))
            appendRows(child, level + 1, rows);
    }
}

void OutlineView::rebuildRows()
{
    const std::vector<ObjectRef> selected = allSelectedItems();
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
        std::sort(selectedRows.begin(), selectedRows.end());
        setSelectedRowsQuietly(selectedRows);
    } catch (...) {
        setSelectionQuiet(false);
        throw;
    }
    setSelectionQuiet(false);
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
    std::vector<int> rows = extend ? selectedRows() : std::vector<int>();
    for (const ObjectRef& item : items)
        if (const int row = rowForItem(item); row >= 0)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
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
    const double inset = m_rows[size_t(row)].level * m_indentation + kDisclosureWidth;
    return Rect(frame.x() + inset, frame.y(), std::max(0.0, frame.width() - inset), frame.height());
}

Rect OutlineView::frameOfOutlineCellAtRow(int row)
{
    const TableColumn* outlineColumn = outlineTableColumn();
    if (!outlineColumn || row < 0 || row >= int(m_rows.size()) || !isExpandable(m_rows[size_t(row)].item))
        return Rect();
    const Rect frame = TableView::frameOfCellAtColumn(columnWithIdentifier(outlineColumn->identifier()), row);
    return Rect(frame.x() + m_rows[size_t(row)].level * m_indentation, frame.y(), kDisclosureWidth, frame.height());
}

void OutlineView::drawCell(QPainter& painter, int column, int row)
{
    TableView::drawCell(painter, column, row);
    const TableColumn* outlineColumn = outlineTableColumn();
    if (!outlineColumn || column != columnWithIdentifier(outlineColumn->identifier()))
        return;
    const Rect square = frameOfOutlineCellAtRow(row);
    if (square.isEmpty())
        return;
    // A triangle pointing right, or down when the item is expanded.
    const QPointF c(square.midX(), square.midY());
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

bool OutlineView::widgetMousePressed(const Point& point, int clickCount)
{
    const int row = rowAtPoint(point);
    if (row >= 0 && frameOfOutlineCellAtRow(row).contains(point)) {
        if (clickCount == 1) {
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

} // namespace platform
