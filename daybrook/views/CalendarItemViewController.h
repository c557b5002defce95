#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <memory>

namespace platform {
class View;
}

// Puts an item cell into a text field: the cell of the class named
// "CalendarItemCell" (found by name, made with its text), kept as long as
// the controller. The window that holds the field sets the two views and
// calls awakeFromNib once they are in place. Main thread only.
class CalendarItemViewController : public platform::Object {
public:
    static inline const QString kCellClassName = QStringLiteral("CalendarItemCell");

    QString className() const override { return QStringLiteral("CalendarItemViewController"); }

    // The field that shows the item (a DyItemCellField) and the view that holds it.
    std::shared_ptr<platform::View> contentView;
    std::shared_ptr<platform::View> nibView;

    // Makes the cell (text "CalendarItem") unless there is one, and gives it
    // to the field.
    void awakeFromNib();
    const platform::ObjectRef& calendarItemCell() const { return m_cell; }

private:
    platform::ObjectRef m_cell;
};
