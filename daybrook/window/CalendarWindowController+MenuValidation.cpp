// The window's menu validation, search and the targets of its menus.

#include "daybrook/window/CalendarWindowController.h"

platform::Responder* CalendarWindowController::targetForKey(const QString& key)
{
    return nullptr;
}

std::shared_ptr<platform::Menu> CalendarWindowController::menuForKey(const QString& key)
{
    return nullptr;
}

void CalendarWindowController::search(platform::Object* sender) {}

std::shared_ptr<platform::Menu> CalendarWindowController::historyMenu() const
{
    return nullptr;
}

std::shared_ptr<platform::Menu> CalendarWindowController::moveToMenu() const
{
    return nullptr;
}

std::shared_ptr<platform::Menu> CalendarWindowController::displayedCalendarsMenuWithTitle(const QString& title,
                                                                                         const QString& action) const
{
    return nullptr;
}
