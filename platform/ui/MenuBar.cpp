#include "platform/ui/MenuBar.h"

#include "platform/core/Log.h"
#include "platform/ui/Menu.h"

#include <QMenu>
#include <QMenuBar>

#include <exception>

namespace platform {

MenuBar::MenuBar(QWidget* parent) : m_bar(new QMenuBar(parent))
{
    // Drawn in the window, never handed to a global menu service.
    m_bar->setNativeMenuBar(false);
    m_bar->hide();
}

MenuBar::~MenuBar()
{
    // The parent widget may be gone already when the window goes first.
    delete m_bar.data();
}

void MenuBar::setMenu(const std::shared_ptr<Menu>& menu)
{
    if (menu == m_menu)
        return;
    m_menu = menu;
    rebuild();
}

std::vector<MenuBar::Entry> MenuBar::entries() const
{
    std::vector<Entry> list;
    if (m_menu)
        for (const auto& item : m_menu->items())
            if (!item->isSeparatorItem())
                list.push_back({item.get(), item->title(), item->isEnabled()});
    return list;
}

bool MenuBar::synchronize()
{
    if (entries() == m_shown)
        return false;
    rebuild();
    return true;
}

double MenuBar::barHeight() const
{
    return m_bar && !m_shown.empty() ? m_bar->sizeHint().height() : 0;
}

void MenuBar::rebuild()
{
    m_shown = entries();
    if (!m_bar)
        return;
    m_bar->clear();
    // A menu open now goes once it has closed.
    for (QMenu* old : m_bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    m_bar->setVisible(!m_shown.empty());
    if (m_shown.empty())
        return;
    const std::weak_ptr<Menu> weakMenu = m_menu;
    for (const auto& item : m_menu->items()) {
        if (item->isSeparatorItem())
            continue;
        const std::weak_ptr<MenuItem> weakItem = item;
        if (item->hasSubmenu()) {
            auto* qmenu = new QMenu(Menu::qtMenuText(item->title()), m_bar);
            m_bar->addMenu(qmenu)->setEnabled(item->isEnabled());
            // Filled as it opens, with the item's submenu as it is then.
            QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [weakItem, qmenu] {
                const auto shown = weakItem.lock();
                try {
                    if (shown && shown->hasSubmenu())
                        shown->submenu()->fillQMenu(qmenu);
                } catch (const std::exception& error) {
                    log(QStringLiteral("menu %1: %2").arg(qmenu->title(), QString::fromUtf8(error.what())));
                }
            });
            continue;
        }
        // A title of the bar that chooses an action itself.
        QAction* action = m_bar->addAction(Menu::qtMenuText(item->title()));
        action->setEnabled(item->isEnabled());
        QObject::connect(action, &QAction::triggered, m_bar, [weakMenu, weakItem] { Menu::performChosenItem(weakMenu, weakItem); });
    }
}

} // namespace platform
