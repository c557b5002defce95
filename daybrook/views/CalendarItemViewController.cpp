/*
 * Supplies the cell that a text field draws its item with, creating it by name so that this code
 * needs no header of the cell class.
 */
#include "daybrook/views/CalendarItemViewController.h"

#include "daybrook/views/DyItemCellField.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/View.h"

void CalendarItemViewController::awakeFromNib()
{
    if (!m_cell)
        m_cell = platform::ClassRegistry<platform::Object, QString>::shared().create(kCellClassName,
                                                                                  QStringLiteral("CalendarItem"));
    // A content view of another type, or none, is passed over; the cell is kept all the same.
    if (auto* field = dynamic_cast<DyItemCellField*>(contentView.get()))
        field->setCell(m_cell);
    platform::log(QStringLiteral("CalendarItemViewController: -awakeFromNib:"));
}
