#pragma once

#include "daybrook/views/ToolbarItemController.h"

// The controller of a navigator item: its interface is a navigator matrix
// of buttons that send "setSelectedDateByTag:" to the first responder with
// the tags of the date commands (-4 a month back, -3 a week, -2 a day, 0
// today, 2, 3 and 4 a day, a week and a month on), shown as symbols or as
// text. Its menu offers the same commands for the item's menu form. It has
// no operations of its own.
class CalendarNavigator : public ToolbarItemController {
public:
    static inline const QString kNibName = QStringLiteral("CalendarNavigator");
    static inline const QString kAction = QStringLiteral("setSelectedDateByTag:");

    QString className() const override { return QStringLiteral("CalendarNavigator"); }
    std::shared_ptr<platform::Menu> menu() const override { return m_menu; }
    void setMenu(const std::shared_ptr<platform::Menu>& menu) { m_menu = menu; }

private:
    std::shared_ptr<platform::Menu> m_menu;
};
