#pragma once

#include "daybrook/views/DyEventUIController.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/ui/TableView.h"

#include <QVariantList>

class Event;

// The data source and delegate of a table of items that an owner provides
// (the alarm window, the subscription sheet, the synchronisation window).
// Columns by identifier: "event" draws the row's item with the shared item
// cell (a plain text cell, while no item cell is installed, shows the item's
// summary), "display" is the row's check box, "date" the item's date text, and
// any other identifier the item's value for that key. An owner that answers
// a table question itself (DyEventTableDelegate) is asked first.
class DyEventTableController : public DyEventUIController,
                               public platform::TableDataSource,
                               public platform::TableViewDelegate {
public:
    DyEventTableController();
    ~DyEventTableController() override;

    QString className() const override { return QStringLiteral("DyEventTableController"); }

    // The cells shared by every table of every controller: the item cell (the
    // class "CalendarItemCell" made by name with the text "CalendarItem", a
    // plain text cell while none is registered) and the check box.
    static const platform::CellRef& sharedCalendarCell();
    static const platform::CellRef& sharedButtonCell();
    // A new item cell as the shared one is made.
    static platform::CellRef makeCalendarCell();

    // Gives the columns their cells, the small system font of 10 points and
    // spacing of 4 × 2 between cells; makes this controller the table's data
    // source and delegate.
    void configView(platform::View* view) override;
    platform::TableView* tableView() const;

    // The item a row object stands for: the object itself, or a record's user object.
    static std::shared_ptr<Event> itemOf(const platform::ObjectRef& object);

    // ---- Data source and delegate.
    int numberOfRowsInTableView(platform::TableView* table) override;
    QVariant tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column, int row) override;
    void tableViewSetObjectValue(platform::TableView* table, const QVariant& value, platform::TableColumn* column, int row) override;
    std::optional<bool> tableViewShouldEditTableColumn(platform::TableView* table, platform::TableColumn* column, int row) override;
    std::optional<bool> tableViewShouldSelectRow(platform::TableView* table, int row) override;
    void tableViewWillDisplayCell(platform::TableView* table, platform::Cell* cell, platform::TableColumn* column, int row) override;
    // One selected row posts "EventSelected" {"Sender", "Event"} when the owner asks for posts.
    void tableViewSelectionDidChange(const platform::Notification& notification) override;

    // Force: the owner's willUpdateViews, deselect all, reload, its didUpdateViews; else reload only.
    void updateViews(bool force) override;
    void update(platform::Object* sender) override;

    // The items / owner's objects of the selected rows in row order (rows
    // without an item left out); nothing when no row is selected.
    std::optional<platform::ObjectList> selectedEvents();
    std::optional<QVariantList> selectedItems();

    // Turns on the check boxes of the rows whose item is in the list, the
    // others off (nothing or an empty list: all off), and reloads. The state
    // follows the rows as they are now: owners set it again after changing them.
    void setSelection(const std::optional<platform::ObjectList>& items);
    // The items whose check box is on, in row order; nothing when none is.
    std::optional<platform::ObjectList> selection();
    // Stores the value as the row's check-box state, then tells the owner.
    void selectionForEvent(const platform::ObjectRef& event, const QVariant& value, int row);

private:
    DyEventTableDelegate* tableDelegate() const;
};
