#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Cell.h"

#include <QString>
#include <memory>

namespace platform {

class TableView;

// A column of a table: its identifier (which the data source and delegate
// are asked by), header title, width, whether its cells may be edited, and
// the data cell that draws every row of it.
class TableColumn : public Object {
public:
    explicit TableColumn(const QString& identifier);

    QString className() const override { return QStringLiteral("NSTableColumn"); }

    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    const QString& headerTitle() const { return m_headerTitle; }
    void setHeaderTitle(const QString& title);

    // The table that holds the column (not owned), or nullptr.
    TableView* tableView() const { return m_tableView; }
    void setTableView(TableView* table) { m_tableView = table; }

    double width() const { return m_width; }
    // Kept between the minimum and maximum width.
    void setWidth(double width);
    double minWidth() const { return m_minWidth; }
    void setMinWidth(double width);
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width);

    bool isEditable() const { return m_editable; }
    void setEditable(bool flag) { m_editable = flag; }

    // The cell that draws the column's rows (a text cell unless set).
    const CellRef& dataCell() const { return m_dataCell; }
    void setDataCell(const CellRef& cell);
    // The cell for a row: the data cell unless a subclass decides otherwise.
    virtual CellRef dataCellForRow(int row) const { return m_dataCell; }

private:
    QString m_identifier;
    QString m_headerTitle;
    TableView* m_tableView = nullptr;
    double m_width = 100;
    double m_minWidth = 10;
    double m_maxWidth = 100000;
    bool m_editable = true;
    CellRef m_dataCell;
};

using TableColumnRef = std::shared_ptr<TableColumn>;

} // namespace platform
