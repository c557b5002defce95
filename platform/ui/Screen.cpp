/*
 * Mirrors y at the primary screen's full height to convert between Qt's global coordinates and the
 * bottom-up ones, reading that height from Qt at each call.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {

QRect qtGeometry(bool available)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, 1280, 800);
    return available ? screen->availableGeometry() : screen->geometry();
}

double height()
{
    return qtGeometry(false).height();
}

} // namespace

Rect Screen::frame()
{
    return rectFromQt(qtGeometry(false));
}

Rect Screen::visibleFrame()
{
    return rectFromQt(qtGeometry(true));
}

Point Screen::pointFromQt(const QPointF& global)
{
    return {global.x(), height() - global.y()};
}

QPointF Screen::pointToQt(const Point& screen)
{
    return {screen.x, height() - screen.y};
}

Rect Screen::rectFromQt(const QRectF& global)
{
    // The origin moves from the top-left corner to the bottom-left one: on a screen 800 high, y
    // 100 with height 50 becomes 800 - 100 - 50 = 650.
    return {global.x(), height() - global.y() - global.height(), global.width(), global.height()};
}

QRectF Screen::rectToQt(const Rect& screen)
{
    return {screen.x(), height() - screen.maxY(), screen.width(), screen.height()};
}

} // namespace platform
