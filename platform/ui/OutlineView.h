#pragma once

#include "platform/ui/DraggingInfo.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

namespace platform {

class OutlineView;
class Pasteboard;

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

    // ---- Drag and drop (optional).
    // A drag of the items starts: the source writes their data; false: no drag.
    virtual bool outlineViewWriteItems(OutlineView* outline, const std::vector<ObjectRef>& items, Pasteboard& pasteboard)
    {
        return false;
    }
    // The operation a drop onto the proposed item (nullptr: the top level)
    // at the child index (-1: onto the item itself) would perform; the
    // source may move the proposal (setDropItem). None refuses.
    virtual unsigned outlineViewValidateDrop(OutlineView* outline, DraggingInfo& info, const ObjectRef& item, int childIndex)
    {
        return DragOperationNone;
    }
    // The drop at the item and child index that validation left; true when taken.
    virtual bool outlineViewAcceptDrop(OutlineView* outline, DraggingInfo& info, const ObjectRef& item, int childIndex)
    {
        return false;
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
//
// Drops: a drag over the rows proposes an item and a child index (the
// middle of a row: onto its item; its upper or lower quarter: before or
// after it among its parent's children) that the data source validates and
// may move; the drop goes to the data source. A press that is dragged
// upwards or downwards over a selected row asks the data source to write the
// selected items and drags them (DragSession).
class OutlineView : public TableView, public DraggingSource {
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
    void setOutlineTableColumn(TableColumn* column);
    // Whether the outline column takes up the changes of the view's width
    // (before the column autoresizing style).
    bool autoresizesOutlineColumn() const { return m_autoresizesOutlineColumn; }
    void setAutoresizesOutlineColumn(bool flag);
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

    // ---- Drag and drop.
    // Where the drop being shown goes; the data source may change it while it validates.
    void setDropItem(const ObjectRef& item, int childIndex);
    ObjectRef dropItem() const { return m_dropItem; }
    int dropChildIndex() const { return m_dropIndex; }
    // The item and child index a drop at a point of the rows (cell-frame coordinates) proposes.
    std::pair<ObjectRef, int> proposedDropAt(const Point& point);
    unsigned draggingEntered(DraggingInfo& info) override;
    std::optional<unsigned> draggingUpdated(DraggingInfo& info) override;
    void draggingExited(DraggingInfo& info) override;
    bool performDragOperation(DraggingInfo& info) override;
    void concludeDragOperation(DraggingInfo& info) override;
    // Every operation inside the program, a copy for another.
    unsigned draggingSourceOperationMaskForLocal(bool isLocal) override;
    // Starts a drag of the selected items (from a press at the point of the rows).
    bool dragSelectedItems(const Point& point, const Event& event);

    // The outline column's cell is indented by its row's depth and the triangle's room.
    Rect frameOfCellAtColumn(int column, int row) const override;
    // The triangle's square in a row; the zero rectangle for an item that cannot expand.
    Rect frameOfOutlineCellAtRow(int row);
    void drawCell(QPainter& painter, int column, int row) override;
    // The frame around the row a drop goes onto, or the line where it goes between rows.
    void drawDropFeedback(QPainter& painter, int column, int row);
    bool widgetMousePressed(const Point& point, int clickCount) override;
    // A press on a selected row dragged 4 points up or down starts a drag of the selection.
    bool widgetMouseMoved(const Point& point, bool buttonDown) override;
    TableColumn* autoresizedColumn() const override;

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
    bool m_autoresizesOutlineColumn = false;
    double m_indentation = 16;
    // The index of the item among its parent's children, -1 when not found.
    int childIndexOf(const ObjectRef& parent, const ObjectRef& item);
    // The drop proposal of the drag at the info's location, validated.
    unsigned validateDropAt(DraggingInfo& info);
    void clearDropTarget();

    std::vector<Row> m_rows;
    // Where the left button went down on a row (cell-frame coordinates); y < 0: none.
    Point m_pressPoint{-1, -1};
    ObjectRef m_dropItem;
    int m_dropIndex = -1;
    bool m_showsDrop = false;
    std::vector<std::weak_ptr<Object>> m_expanded;
};

} // namespace platform
