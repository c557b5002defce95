/*
 * Swaps the font of each menu item for an exact-match one just before drawing, in a copy of the
 * const option; other elements pass through untouched. install() puts this style over the
 * application's current one.
 */
#include "platform/ui/MenuStyle.h"

#include <QApplication>
#include <QWidget>
#include <QStyleOptionMenuItem>

namespace platform {

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = element == CE_MenuItem ? qstyleoption_cast<const QStyleOptionMenuItem*>(option) : nullptr;
    if (!item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem exact = *item;
    exact.font = menuItemFont(item->font, widget);
    QProxyStyle::drawControl(element, &exact, painter, widget);
}

void MenuStyle::install()
{
    // A second call finds a MenuStyle in place and does nothing, so styles never stack.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || dynamic_cast<MenuStyle*>(QApplication::style()))
        return;
    // Over a style of its own, made by name: the application deletes the one it replaces.
    QApplication::setStyle(new MenuStyle(QApplication::style()->name()));
}

QFont MenuStyle::menuItemFont(const QFont& font, const QWidget* widget)
{
    QFont exact = widget ? QFont(font, widget) : font;
    // The flag is added to the strategy, keeping those already set.
    exact.setStyleStrategy(QFont::StyleStrategy(exact.styleStrategy() | QFont::PreferMatch));
    return exact;
}

} // namespace platform
