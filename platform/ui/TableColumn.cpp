/*
 * Holds a column's settings and tells its table, when it has one, about changes that affect the
 * display.
 */
#include "platform/ui/TableColumn.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TextFieldCell.h"

#include <algorithm>

namespace platform {

TableColumn::TableColumn(const QString& identifier)
    : m_identifier(identifier), m_headerTitle(identifier), m_dataCell(std::make_shared<TextFieldCell>())
{
}

void TableColumn::setHeaderTitle(const QString& title)
{
    m_headerTitle = title;
    if (m_tableView)
        m_tableView->columnDidChange(this);
}

void TableColumn::setWidth(double width)
{
    // The inner max keeps clamp's bounds in order: with a minimum of 50 and a maximum of 30 the
    // width becomes 50.
    const double w = std::clamp(width, m_minWidth, std::max(m_minWidth, m_maxWidth));
    // Ends the round trip in which the table's header reports a resized section back to setWidth.
    if (w == m_width)
        return;
    m_width = w;
    if (m_tableView)
        m_tableView->columnDidChange(this);
}

void TableColumn::setMinWidth(double width)
{
    m_minWidth = width;
    if (m_width < width)
        setWidth(width);
}

void TableColumn::setMaxWidth(double width)
{
    m_maxWidth = width;
    if (m_width > width)
        setWidth(width);
}

void TableColumn::setDataCell(const CellRef& cell)
{
    m_dataCell = cell ? cell : std::make_shared<TextFieldCell>();
    if (m_tableView)
        m_tableView->columnDidChange(this);
}

} // namespace platform
