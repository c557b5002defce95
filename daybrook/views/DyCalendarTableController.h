#pragma once

#include "daybrook/model/DyCalendar.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

// What a table of calendars with check boxes lists, one calendar per row.
class DyCalendarTableDelegate {
public:
    virtual ~DyCalendarTableDelegate() = default;
    virtual DyCalendarList calendars() const = 0;
    // Hears of every check box the user changes (optional).
    virtual void selectionForCalendar(const DyCalendarRef& calendar, bool state, int row) {}
};

// The table of a delegate's calendars, each with a check box ("display"
// column) and its name on its colour with its icon ("calendar" column),
// used wherever the user picks calendars: exports, printing, syncing.
class DyCalendarTableController : public platform::TableDataSource, public platform::TableViewDelegate {
public:
    static inline const QString DisplayColumn = QStringLiteral("display");
    static inline const QString CalendarColumn = QStringLiteral("calendar");

    DyCalendarTableController();
    ~DyCalendarTableController() override;
    DyCalendarTableController(const DyCalendarTableController&) = delete;
    DyCalendarTableController& operator=(const DyCalendarTableController&) = delete;

    // The table with its two columns, made on first use.
    const std::shared_ptr<platform::TableView>& tableView();
    DyCalendarTableDelegate* delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(DyCalendarTableDelegate* delegate) { m_delegate = delegate; }

    DyCalendarList calendars() const;
    // Unticks every row, then ticks those whose calendar is in the list.
    void setSelection(const DyCalendarList& calendars);
    // The ticked calendars in row order; empty when none is ticked.
    DyCalendarList selection() const;
    void selectionForCalendar(const DyCalendarRef& calendar, bool state, int row);
    void update();

    int numberOfRowsInTableView(platform::TableView* table) override;
    QVariant tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column, int row) override;
    void tableViewSetObjectValue(platform::TableView* table, const QVariant& value, platform::TableColumn* column,
                                 int row) override;
    void tableViewWillDisplayCell(platform::TableView* table, platform::Cell* cell, platform::TableColumn* column,
                                  int row) override;

private:
    void awakeFromNib();

    std::shared_ptr<platform::TableView> m_tableView;
    DyCalendarTableDelegate* m_delegate = nullptr;
    std::vector<bool> m_selection;
};
