#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace platform {

class Menu;
class MenuItem;

// A menu shown as a bar of menus inside a window (on Linux each document
// window carries the program's main menu so): each item of the menu is a
// title in the bar, and the item's submenu is built anew and validated each
// time it opens, so enabled states, check marks, titles and submenus given
// by validation show as they are then. Chosen entries send their items'
// actions. The bar takes no Qt shortcuts: key equivalents reach the menus
// through the windows' key path only. Main thread.
class MenuBar {
public:
    explicit MenuBar(QWidget* parent);
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    const std::shared_ptr<Menu>& menu() const { return m_menu; }
    // Shows the menu (nullptr: none, the bar hides).
    void setMenu(const std::shared_ptr<Menu>& menu);
    // Brings the bar's titles in step with the menu's items when they were
    // added, removed or renamed since; answers whether the bar changed.
    bool synchronize();

    QMenuBar* qMenuBar() const { return m_bar; }
    // The height the bar takes; 0 while it shows nothing.
    double barHeight() const;

private:
    struct Entry {
        const MenuItem* item;
        QString title;
        bool enabled;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries() const;
    void rebuild();

    QPointer<QMenuBar> m_bar;
    std::shared_ptr<Menu> m_menu;
    std::vector<Entry> m_shown;
};

} // namespace platform
