#pragma once

#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

namespace platform {

class OutlineView;

// Where an outline's items come from. Items are objects of the source's own
// (nullptr stands for the invisible root); the outline asks for the children
// of an item only while the item is expanded.
class OutlineDataSource {
public:
    virtual ~OutlineDataSource() = default;
    virtual int outlineViewNumberOfChildrenOfItem(OutlineView* outline, const ObjectRef& item) = 0;
    virtual ObjectRef outlineViewChildOfItem(OutlineView* outline, int index, const ObjectRef& item) = 0;
    // Whether the item shows a disclosure triangle and may be expanded.
    virtual bool outlineViewIsItemExpandable(OutlineView* outline, const ObjectRef& item) = 0;
    virtual QVariant outlineViewObjectValue(OutlineView* outline, TableColumn* column, const ObjectRef& item) = 0;
    // A value the user gave a cell; a source that takes none ignores it.
    virtual void outlineViewSetObjectValue(OutlineView* outline, const QVariant& value, TableColumn* column,
                                           const ObjectRef& item)
    {
    }
};

// What an outline asks and tells its delegate; every hook is optional.
class OutlineViewDelegate {
public:
    virtual ~OutlineViewDelegate() = default;
    virtual void outlineViewWillDisplayCell(OutlineView* outline, Cell* cell, TableColumn* column, const ObjectRef& item) {}
    virtual std::optional<bool> outlineViewShouldEditTableColumn(OutlineView* outline, TableColumn* column,
                                                                 const ObjectRef& item)
    {
        return std::nullopt;
    }
    // The selection changed (the notification's object is the outline).
    virtual void outlineViewSelectionDidChange(const Notification& notification) {}
    // The user is ending the edit of a cell with the text; false keeps it open.
    virtual std::optional<bool> outlineViewTextShouldEndEditing(OutlineView* outline, const QString& text)
    {
        return std::nullopt;
    }
};

// An outline: a hosted table whose rows are the shown items of a tree, each
// indented by its depth, with a disclosure triangle before the expandable
// ones in the outline column. A click on the triangle expands or collapses
// the item without touching the selection. The outline holds the items it
// shows until the next reload, so a row never refers to an item that went
// away; expanded items are remembered without being held.
class OutlineView : public TableView {
public:
    explicit OutlineView(const Rect& frame = Rect());
    ~OutlineView() override;

    QString className() const override { return QStringLiteral("NSOutlineView"); }

    static inline const QString SelectionDidChangeNotification = QStringLiteral("NSOutlineViewSelectionDidChangeNotification");
    QString selectionDidChangeNotificationName() const override { return SelectionDidChangeNotification; }

    // Not owned; each must outlive its use by the outline.
    OutlineDataSource* outlineDataSource() const { return m_outlineDataSource; }
    void setDataSource(OutlineDataSource* source);
    OutlineViewDelegate* outlineDelegate() const { return m_outlineDelegate; }
    void setDelegate(OutlineViewDelegate* delegate);

    // The column with the triangles and the indentation (the first column
    // added unless set).
    TableColumn* outlineTableColumn() const;
    void setOutlineTableColumn(TableColumn* column) { m_outlineColumn = column; }
    double indentationPerLevel() const { return m_indentation; }
    void setIndentationPerLevel(double points) { m_indentation = points; }

    // ---- Items and rows.
    // nullptr / -1 when the row or item is not shown.
    ObjectRef itemAtRow(int row) const;
    int rowForItem(const Object* item) const;
    int rowForItem(const ObjectRef& item) const { return rowForItem(item.get()); }
    // The depth of the row's item (0 at the top); -1 for no row.
    int levelForRow(int row) const;
    int levelForItem(const Object* item) const { return levelForRow(rowForItem(item)); }
    // The shown parent of a shown item; nullptr at the top or when not shown.
    ObjectRef parentForItem(const Object* item) const;

    // ---- Expansion.
    bool isExpandable(const ObjectRef& item);
    bool isItemExpanded(const Object* item) const;
    void expandItem(const ObjectRef& item, bool expandChildren = false);
    void collapseItem(const ObjectRef& item);

    // ---- Reloading. The selection stays with its items where they are
    // still shown; it is announced only when that changes it.
    void reloadData() override;
    // The item's rows drawn anew; with its children the shown tree below it
    // is read again.
    void reloadItem(const ObjectRef& item, bool reloadChildren = false);

    // ---- Selection by items.
    // The items of the selected rows, in row order.
    std::vector<ObjectRef> allSelectedItems() const;
    // The rows of the shown items join the selection (replacing it without
    // extend); items that are not shown are passed over.
    void selectItems(const std::vector<ObjectRef>& items, bool extend);

    // The outline column's cell is indented by its row's depth and the triangle's room.
    Rect frameOfCellAtColumn(int column, int row) const override;
    // The triangle's square in a row; the zero rectangle for an item that cannot expand.
    Rect frameOfOutlineCellAtRow(int row);
    void drawCell(QPainter& painter, int column, int row) override;
    bool widgetMousePressed(const Point& point, int clickCount) override;

private:
    class Adapter;
    struct Row {
        ObjectRef item;
        int level = 0;
    };

    // Reads the shown tree again, keeping the selection with its items.
    void rebuildRows();
    void appendRows(const ObjectRef& item, int level, std::vector<Row>& rows);
    bool rememberedExpanded(const Object* item) const;
    void setRemembered(const ObjectRef& item, bool expanded);

    std::unique_ptr<Adapter> m_adapter;
    OutlineDataSource* m_outlineDataSource = nullptr;
    OutlineViewDelegate* m_outlineDelegate = nullptr;
    TableColumn* m_outlineColumn = nullptr;
    double m_indentation = 16;
    std::vector<Row> m_rows;
    std::vector<std::weak_ptr<Object>> m_expanded;
};

} // namespace platform
