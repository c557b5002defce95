#pragma once

// A window's menus read from its pixels, as a user finds them: the titles of
// the bar along the top of the window, and the rows of the menu that opened
// (the window of the program's that came when it opened). Text is what is
// clearly darker than the light background of bars and menus.
#include "XSession.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>

namespace MenuProbe {

// The runs of lines across the area (columns for Qt::Horizontal, rows for
// Qt::Vertical) that hold text, joined across gaps of up to maxGap lines;
// each run as its first and last line.
QList<QPair<int, int>> textRuns(const QImage& image, const QRect& area, Qt::Orientation orientation, int maxGap);

// The centres of the menu bar's titles in a capture of the window, left to
// right; none when the window shows no bar.
QList<QPoint> barTitles(const QImage& window);

// The centres of a menu's rows of text (enabled or not; separators are no
// rows), top to bottom, in the capture's coordinates.
QList<QPoint> menuRows(const QImage& screen, const QRect& menu);

// Opens the menu of the window's bar under the title (counted from 0) with
// a click, as a user does, once the bar is drawn with that title, and
// answers the centres of its rows on the screen once it shows at least
// minimumRows of them; what it shows after a few seconds otherwise (none
// when no menu opened).
QList<QPoint> openMenu(const XSession& x, unsigned long window, int title, int minimumRows = 1);

// Clicks the button (3: the right one) at the screen point and answers the
// centres of the rows on the screen of the menu of the window's program
// that comes with the click, as openMenu does.
QList<QPoint> clickForMenu(const XSession& x, unsigned long window, const QPoint& at, int button, int minimumRows = 1);

// Rests the pointer on a menu's row that holds a submenu and answers the
// centres of the submenu's rows on the screen, as clickForMenu does.
QList<QPoint> hoverForSubmenu(const XSession& x, unsigned long window, const QPoint& row, int minimumRows = 1);

} // namespace MenuProbe
