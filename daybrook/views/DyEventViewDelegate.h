#pragma once

#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"

#include <QVariant>
#include <optional>

namespace platform {
class Cell;
class TableColumn;
class TableView;
class View;
} // namespace platform

// What an item list asks of the window that owns it (the alarm window, the
// subscription sheet, the synchronisation window): its rows.
class DyEventViewDelegate {
public:
    virtual ~DyEventViewDelegate() = default;
    // The item of a row: an item, or a record whose user object is the item.
    virtual platform::ObjectRef eventAtIndex(int index) = 0;
    // The owner's own object for a row (the alarm window's holds the item and its reminder).
    virtual QVariant objectAtIndex(int index) = 0;
    virtual int numberOfEventsInView(platform::View* view) = 0;
    // The start of the occurrence a row stands for when the row is one
    // occurrence of a repeated item; nothing: the item's own times.
    virtual platform::CalendarDate occurrenceAtIndex(int index) { return platform::CalendarDate(); }
    // Whether a change of the table's selection is announced ("EventSelected").
    virtual bool postNotification() = 0;
};

// The table questions an owner may answer itself; each hook's default
// answers nothing, and the event table then answers on its own.
class DyEventTableDelegate {
public:
    virtual ~DyEventTableDelegate() = default;
    // A value for any column but "event" (an invalid QVariant is an answer: nothing to show).
    virtual std::optional<QVariant> tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column,
                                                                       int row)
    {
        return std::nullopt;
    }
    virtual void tableViewSetObjectValue(platform::TableView* table, const QVariant& value, platform::TableColumn* column, int row) {}
    virtual std::optional<bool> tableViewShouldEditTableColumn(platform::TableView* table, platform::TableColumn* column, int row)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> tableViewShouldSelectRow(platform::TableView* table, int row) { return std::nullopt; }
    virtual void tableViewWillDisplayCell(platform::TableView* table, platform::Cell* cell, platform::TableColumn* column, int row) {}
    // Around a reload that deselects every row.
    virtual void willUpdateViews(platform::TableView* table) {}
    virtual void didUpdateViews(platform::TableView* table) {}
    // A row's check box was clicked.
    virtual void selectionForEvent(const platform::ObjectRef& event, const QVariant& value, int row) {}
};
