#pragma once

#include <QFont>
#include <QProxyStyle>

namespace platform {

// The application's style, with the items of menus (menu bars' menus,
// context menus, pop-up buttons' lists) drawn in the font they were
// measured in, so that a menu as wide as its widest title shows every
// title whole.
//
// Qt keeps one font engine per family and pixel size and answers the point
// size of the request that made it. The views draw at 72 dpi, where a point
// is a pixel: once they drew a family at, say, 12 points, a 9-point menu
// font of that family (12 pixels on a 96-dpi screen) is told to be 12
// points, and the style, which draws menu items at the point size the font
// information answers, draws them a third larger than the menu was
// measured and elides them in the middle. The font an item is drawn in
// asks for an exact match, which nothing else asks for, and so has an
// engine of its own, made at the menu's resolution.
class MenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // Puts the style over the application's, once; nothing without a QApplication.
    static void install();
    // The font a menu item of the widget is drawn in, for the item's font.
    static QFont menuItemFont(const QFont& font, const QWidget* widget);
};

} // namespace platform
