#include "MenuProbe.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QThread>

namespace MenuProbe {

namespace {

// Text: clearly darker than the light grey of bars, menus and their
// separator lines, also where it is greyed out.
constexpr int kTextLightness = 200;
// A row of a menu is at least this tall; a separator is a line or two.
constexpr int kRowHeight = 5;
// The bar's titles lie in its top band.
constexpr int kBarBand = 20;
// Letters of one title are closer than this; titles further apart.
constexpr int kLetterGap = 7;

bool isText(QRgb pixel) { return qGray(pixel) < kTextLightness; }

} // namespace

QList<QPair<int, int>> textRuns(const QImage& image, const QRect& area, Qt::Orientation orientation, int maxGap)
{
    const QRect inside = area.intersected(image.rect());
    const bool columns = orientation == Qt::Horizontal;
    const int first = columns ? inside.left() : inside.top();
    const int last = columns ? inside.right() : inside.bottom();
    QList<QPair<int, int>> runs;
    for (int line = first; line <= last; ++line) {
        bool text = false;
        const int across = columns ? inside.height() : inside.width();
        for (int i = 0; i < across && !text; ++i) {
            const QPoint point = columns ? QPoint(line, inside.top() + i) : QPoint(inside.left() + i, line);
            text = isText(image.pixel(point));
        }
        if (!text)
            continue;
        if (!runs.isEmpty() && line - runs.last().second <= maxGap + 1)
            runs.last().second = line;
        else
            runs.append({line, line});
    }
    return runs;
}

QList<QPoint> barTitles(const QImage& window)
{
    QList<QPoint> titles;
    const QRect band(0, 0, window.width(), kBarBand);
    for (const auto& run : textRuns(window, band, Qt::Horizontal, kLetterGap))
        titles.append(QPoint((run.first + run.second) / 2, kBarBand / 2));
    return titles;
}

QList<QPoint> menuRows(const QImage& screen, const QRect& menu)
{
    QList<QPoint> rows;
    for (const auto& run : textRuns(screen, menu, Qt::Vertical, 1))
        if (run.second - run.first + 1 >= kRowHeight)
            rows.append(QPoint(menu.left() + menu.width() / 3, (run.first + run.second) / 2));
    return rows;
}

QList<QPoint> openMenu(const XSession& x, unsigned long window, int title, int minimumRows)
{
    const auto frame = x.windowGeometry(window);
    if (!frame || title < 0)
        return {};
    // A window mapped a moment ago may not be drawn yet (all black, one
    // "title" across the bar): its titles are read once the bar shows them.
    QList<QPoint> titles;
    const QDeadlineTimer deadline(15000);
    while ((titles = barTitles(x.capture(window))).size() <= title && !deadline.hasExpired())
        QThread::msleep(100);
    if (title >= titles.size())
        return {};
    return clickForMenu(x, window, frame->topLeft() + titles[title], 1, minimumRows);
}

namespace {

// The program's visible windows.
QStringList programWindows(const XSession& x, unsigned long window)
{
    return x.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"), x.windowClass(window)})
        .value_or(QString())
        .split(u'\n', Qt::SkipEmptyParts);
}

// The rows on the screen of the menu among the program's windows that were
// not there before, once it shows at least minimumRows of them.
QList<QPoint> rowsOfNewMenu(const XSession& x, unsigned long window, const QStringList& before, int minimumRows)
{
    QList<QPoint> rows;
    // A loaded machine can take seconds to show it.
    const QDeadlineTimer deadline(15000);
    do {
        QThread::msleep(100);
        // A tip can come beside the menu: the new window with the most rows.
        rows.clear();
        for (const QString& id : programWindows(x, window)) {
            if (before.contains(id))
                continue;
            const auto menu = x.windowGeometry(id.toULong());
            const QImage picture = x.capture(id.toULong());
            if (!menu || picture.isNull())
                continue;
            // Its edge is no row.
            QList<QPoint> found = menuRows(picture, picture.rect().adjusted(3, 3, -3, -3));
            if (found.size() <= rows.size())
                continue;
            rows = found;
            for (QPoint& row : rows)
                row += menu->topLeft();
        }
    } while (rows.size() < minimumRows && !deadline.hasExpired());
    return rows;
}

} // namespace

QList<QPoint> clickForMenu(const XSession& x, unsigned long window, const QPoint& at, int button, int minimumRows)
{
    // The menu is a window of the program's own that comes with the click.
    const QStringList before = programWindows(x, window);
    if (!x.moveMouse(at.x(), at.y()) || !x.click(button))
        return {};
    return rowsOfNewMenu(x, window, before, minimumRows);
}

QList<QPoint> hoverForSubmenu(const XSession& x, unsigned long window, const QPoint& row, int minimumRows)
{
    const QStringList before = programWindows(x, window);
    if (!x.moveMouse(row.x(), row.y()))
        return {};
    return rowsOfNewMenu(x, window, before, minimumRows);
}

} // namespace MenuProbe
