// The hour scale painted into a time grid: the shaded hours outside the
// working hours, dashed hour lines, the legend with its ticks and hour
// numbers, and the quarter ticks of a grid with the keyboard focus. Every
// hour row of a vertical scale looks the same, so on screen one row is
// drawn into a cached image per state (with and without the focus) and
// stamped once per visible hour.
#include "daybrook/views/Timebar.h"

#include "DyFoundation/DayUtilities.h"
#include "platform/core/Log.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

using platform::BezierPath;
using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The same 10-point system font as defaultLegendAttributes, with which setOrientation measures the
// legend column; a size changed here alone would no longer fit that column.
platform::TextAttributes labelAttributes(const Color& color)
{
    platform::TextAttributes attributes;
    attributes.font = platform::QtFont::systemFontOfSize(10);
    attributes.foregroundColor = color.toRGBColor();
    return attributes;
}

// A dashed light gray path: one point on, one off, from the phase.
BezierPath dashedPath(bool isPrinting, double phase)
{
    BezierPath path;
    path.setLineWidth(isPrinting ? 1.0 : 0.5);
    path.setLineDash({1, 1}, phase);
    return path;
}

// A black line along the top edge of the part of rect inside work.
void strokeTopEdge(const Rect& rect, const Rect& work)
{
    const Rect clipped = rect.intersection(work);
    if (clipped.isEmpty())
        return;
    Color::blackColor().set();
    BezierPath::strokeLineFromPoint(Point(clipped.x(), clipped.y()), Point(clipped.maxX(), clipped.y()));
    // The caller goes on in light gray, above all for the dashed hour lines it strokes at the end,
    // so the colour is put back.
    Color::lightGrayColor().set();
}

void fillClipped(const Rect& rect, const Rect& work)
{
    const Rect clipped = rect.intersection(work);
    if (!clipped.isEmpty())
        platform::GraphicsContext::current().fillRect(clipped);
}

// A flipped view that shows one image at its top-left corner.
class ImageShowingView : public platform::View {
public:
    ImageShowingView(const Rect& frame, std::shared_ptr<platform::Image> image) : View(frame), m_image(std::move(image)) {}
    bool isFlipped() const override { return true; }
    void drawRect(const Rect&) override { m_image->drawInRect(Rect(platform::Point(), m_image->size())); }

private:
    std::shared_ptr<platform::Image> m_image;
};

} // namespace

void Timebar::drawRect(const Rect& rect, const Rect& frame, bool selected, bool drawCache, bool isPrinting)
{
    // A cached image is one hour, the top margin and 1 point high. With drawCache the margins are
    // therefore not taken off its height, or the bar could end above the lower quarter ticks;
    // where it reaches below the frame, work cuts it.
    const Rect bar(std::ceil(m_leftMargin + frame.x()), m_topMargin + frame.y(),
                   std::floor(frame.width() - (m_leftMargin + m_rightMargin)),
                   drawCache ? frame.height() : frame.height() - (m_topMargin + m_bottomMargin));
    const Rect work = bar.intersection(rect);
    if (work.isEmpty())
        return;
    // Skipped while an image is being rendered: its frame is a single row, so the unit taken from
    // it would be far too small for the grid, and the image would be verified in the midst of its
    // own drawing. The unit comes first because the image's height is made from it.
    if (!drawCache) {
        updateUnitsForFrameSize(frame.size);
        if (isPrinting)
            platform::log(QStringLiteral("don't use timebars cache image while printing"));
        else
            verifyCacheImageForFrame(frame, selected);
    }
    if (m_backgroundColor) {
        m_backgroundColor->set();
        platform::GraphicsContext::current().fillRect(rect);
    }
    // Before the first sizing (or with no hours shown) there are no rows.
    const double u = m_hourUnit;
    if (u <= 0)
        return;
    int first, last;
    if (isVertical()) {
        // With a top margin of 10 and a 40-point hour, a rect from y 95 to 175 gives 85 / 40 and
        // 165 / 40, so rows 2 to 4, the cut ones included. Truncation goes towards zero: a rect
        // starting in the margin at y 0 gives row 0, not -1.
        first = int(std::trunc((rect.y() - m_topMargin) / u));
        last = int(std::trunc((rect.maxY() - m_topMargin) / u));
    } else {
        // Sideways the rows stand for hour lines, so the first is rounded up: 85 points past the
        // margin gives row 3, at 120.
        first = int(std::ceil((rect.x() - m_leftMargin) / u));
        last = int(std::floor((rect.maxX() - m_leftMargin - m_rightMargin) / u));
    }
    // The image holds one row of a vertical scale, so a horizontal one has nothing to stamp. The
    // rendering of the image ends here too, before the shading, which differs from hour to hour
    // and must not get into a shared row.
    if (drawCache || !isVertical()) {
        drawDirectly(work, frame, bar, first, last, selected, isPrinting);
        return;
    }
    // The hours before and after the working hours are shaded.
    const int fs = focusStart();
    const int fe = focusEnd();
    Color::gridColor().highlightWithLevel(0.7).set();
    // Painted before the rows so that lines and numbers lie on top. With hours 0 to 24, focus 8 to
    // 19 and 40 points an hour, the first band is 320 points high; the second starts 760 points
    // down and is 200 high.
    fillClipped(Rect(bar.x(), bar.y(), bar.width(), (fs - m_startHour) * u), work);
    fillClipped(Rect(bar.x(), bar.y() + (fe - m_startHour) * u, bar.width(), (m_endHour - fe) * u), work);
    const std::shared_ptr<platform::Image>& image = cacheImage(selected);
    if (image)
        stampRows(work, frame, bar, first, last, selected, *image);
    else
        drawDirectly(work, frame, bar, first, last, selected, isPrinting);
}

// Gathers the dashed hour lines in one path while stepping through the rows and strokes it last,
// whereas black ticks and edges are stroked at once. The current colour therefore has to be light
// gray again at the end of each row.
void Timebar::drawDirectly(const Rect& work, const Rect& frame, const Rect& bar, int first, int last, bool selected,
                           bool isPrinting)
{
    const double u = m_hourUnit;
    const int lo = m_legendOffset;
    const int tick = m_tickThickness;
    const platform::TextAttributes printLabel = labelAttributes(Color::darkGrayColor());
    const platform::TextAttributes screenLabel =
        labelAttributes(selected ? Color::blackColor() : Color::lightGrayColor());
    const platform::CalendarDate today = DayUtilities::firstOfDay(platform::CalendarDate::now());
    // The legend of a horizontal scale has its labels on screen too.
    const bool labels = isPrinting || isHorizontal();
    const platform::TextAttributes& labelStyle = isPrinting ? printLabel : screenLabel;

    BezierPath::setDefaultLineWidth(isPrinting ? 0.5 : 0.25);
    Color::lightGrayColor().set();
    BezierPath separator = dashedPath(isPrinting, 0);
    const double legendX = std::trunc(bar.x() + lo);
    const double legendY = std::trunc(m_topMargin + frame.y() + frame.height() - m_bottomMargin - lo);
    const double shown = (m_endHour - m_startHour) * u;
    if (isVertical()) {
        if (!selected && Rect(legendX, bar.y(), 1, shown).intersects(work)) {
            separator.moveToPoint(Point(legendX, work.y()));
            separator.lineToPoint(Point(legendX, work.maxY()));
            separator.stroke();
        }
    } else {
        const double across = frame.height() - (m_topMargin + m_bottomMargin);
        Color::gridColor().highlightWithLevel(0.9).set();
        auto& context = platform::GraphicsContext::current();
        context.fillRect(Rect(m_leftMargin + frame.x(), m_topMargin + frame.y(), (focusStart() - m_startHour) * u, across));
        context.fillRect(Rect(m_leftMargin + frame.x() + (focusEnd() - m_startHour) * u, m_topMargin + frame.y(),
                              (m_endHour - focusEnd()) * u, across));
        Color::lightGrayColor().set();
        separator.moveToPoint(Point(m_leftMargin + frame.x(), legendY));
        separator.lineToPoint(Point(m_leftMargin + frame.x() + shown, legendY));
        separator.stroke();
    }

    BezierPath hours = dashedPath(isPrinting, 1);
    for (int r = first; r <= last; ++r) {
        const bool even = r % 2 == 0;
        const bool labelled = selected || even || u > 30;
        if (isVertical()) {
            const double x0 = std::trunc(bar.x());
            const double y0 = std::trunc(std::floor(bar.y() + r * u));
            // Row 0 is even, so the cached image gets its line at any hour unit; which rows then
            // show it is settled in stampRows.
            if (even || u > 13) {
                const Rect line = Rect(x0, y0, bar.width(), 1).intersection(work);
                if (!line.isEmpty()) {
                    hours.moveToPoint(Point(x0 + lo, line.y()));
                    hours.lineToPoint(Point(line.maxX(), line.y()));
                }
                strokeTopEdge(Rect(x0 - 1, y0, lo, 1), work);
            }
            // No number goes into the cached image, since it serves different hours; stampRows
            // writes them.
            if (labels && labelled) {
                const QString text = labelForRow(r, today);
                const Size size = platform::StringDrawing::sizeWithAttributes(text, labelStyle);
                // Ends 2 points before the legend column. That column is as wide as "23" plus 4,
                // so a number of that width keeps 2 points on its left as well.
                const Rect textRect(bar.x() + lo - size.width - 2, y0 + 2, size.width, size.height);
                if (work.contains(textRect))
                    platform::StringDrawing::drawInRect(text, textRect, labelStyle);
            }
            if (selected && r < m_endHour) {
                // With a tick length of 10 and a 40-point hour the ticks are 10, 5, 10 and 5
                // points long, at 0, 10, 20 and 30 points down the row. The rect heights matter
                // only for the cut with work, as just the top edge is drawn.
                strokeTopEdge(Rect(legendX, y0, tick, 0.3), work);
                strokeTopEdge(Rect(legendX, y0 + u * 0.25, tick / 2, 1), work);
                strokeTopEdge(Rect(legendX, y0 + u * 0.5, tick, 1), work);
                strokeTopEdge(Rect(legendX, y0 + u * 0.75, tick / 2, 1), work);
            }
        } else {
            const double x0 = std::trunc(r * u + m_leftMargin);
            const double y0 = std::trunc(frame.height() + frame.y() - lo);
            hours.moveToPoint(Point(x0, m_topMargin + frame.y()));
            hours.lineToPoint(Point(x0, frame.y() + frame.height() - lo - m_bottomMargin));
            Color::blackColor().set();
            BezierPath::strokeLineFromPoint(Point(x0, legendY + 1), Point(x0, legendY + lo));
            if (labels && labelled) {
                const QString text = labelForRow(r, today);
                const Size size = platform::StringDrawing::sizeWithAttributes(text, labelStyle);
                platform::StringDrawing::drawInRect(text, Rect(x0 + 2, y0 + 2, size.width, size.height), labelStyle);
            }
            Color::lightGrayColor().set();
            if (selected && r < m_endHour) {
                Color::blackColor().set();
                // The ticks rise from the separator into the grid and end 5, 10 and 5 points above
                // it for a tick length of 10. The full hour is left out, having its own tick in
                // the legend.
                for (const auto& [at, length] : {std::pair{0.25, tick / 2}, {0.5, tick}, {0.75, tick / 2}}) {
                    const double x = x0 + u * at;
                    BezierPath::strokeLineFromPoint(Point(x, legendY - 1), Point(x, legendY - length));
                }
                Color::lightGrayColor().set();
            }
        }
    }
    hours.stroke();
}

void Timebar::stampRows(const Rect& work, const Rect& frame, const Rect& bar, int first, int last, bool selected,
                        const platform::Image& image)
{
    const double u = m_hourUnit;
    const platform::TextAttributes attributes =
        labelAttributes(selected ? Color::blackColor() : Color::lightGrayColor());
    const platform::CalendarDate today = DayUtilities::firstOfDay(platform::CalendarDate::now());
    for (int r = first; r <= last; ++r) {
        const Rect tile(std::trunc(frame.x()), std::trunc(bar.y() + r * u), frame.width(), u);
        if (!tile.intersects(work))
            continue;
        const bool even = r % 2 == 0;
        // A small hour shows the line on odd rows and the label on even ones.
        if (selected || !even || u > 13)
            image.drawInRect(tile, Rect(tile.x(), m_topMargin, frame.width(), u), platform::CompositingOperation::SourceOver,
                             1.0);
        if (selected || even || u > 30) {
            const QString text = labelForRow(r, today);
            const Size size = platform::StringDrawing::sizeWithAttributes(text, attributes);
            // Right-aligned like the numbers drawn directly. A text in a wide hour format is
            // limited to the column's width, or its rect would stretch further left, out of the
            // bar.
            const double width = std::min(size.width, double(m_legendOffset));
            const Rect textRect(bar.x() + m_legendOffset - width - 2, tile.y() + 2, width, size.height);
            if (textRect.intersects(work))
                platform::StringDrawing::drawInRect(text, textRect, attributes);
        }
    }
}

void Timebar::verifyCacheImageForFrame(const Rect& frame, bool selected)
{
    std::shared_ptr<platform::Image>& image = selected ? m_exactCache : m_fuzzyCache;
    const Size wanted(frame.width(), m_hourUnit + m_topMargin + 1);
    if (!image) {
        // The image belongs to the scale, so the callback never outlives it.
        image = std::make_shared<platform::Image>(wanted, [this, selected](const Rect& bounds) {
            drawCacheImage(bounds, selected);
        });
        image->setFlipped(true);
        return;
    }
    const Size size = image->size();
    // Upright, an image 600 points wide still serves a frame of 500, since stampRows takes only
    // the frame's width from it; a frame of 700 or another hour unit needs a new size. Sideways
    // the width has to match and spare height is kept.
    const bool resize = isVertical() ? frame.width() > size.width || wanted.height != size.height
                                     : frame.width() != size.width || wanted.height > size.height;
    if (resize)
        image->setSize(wanted);
}

void Timebar::drawCacheImage(const Rect& bounds, bool selected)
{
    ++m_cacheRenders;
    // The image's bounds are both the part to draw and the frame. The true is drawCache, which
    // keeps this call from verifying or stamping the very image it is filling.
    drawRect(bounds, bounds, selected, true, false);
}

void Timebar::showCachedImages(platform::Object*)
{
    const std::shared_ptr<platform::Image>& shown = m_exactCache ? m_exactCache : m_fuzzyCache;
    if (!shown)
        return;
    double height = 0;
    for (const auto& image : {m_exactCache, m_fuzzyCache})
        if (image)
            height += image->size().height;
    const Rect content(0, 0, shown->size().width, height);
    if (!m_cacheWindow) {
        m_cacheWindow = std::make_shared<platform::Window>(
            content, platform::TitledWindowMask | platform::ClosableWindowMask | platform::ResizableWindowMask);
        m_cacheWindow->setTitle(QStringLiteral("Timebar cache"));
        m_cacheWindow->setHasShadow(true);
    }
    // A new view at each call, also in the reused window, because the image to show may meanwhile
    // be the one with the focus instead of the one without.
    m_cacheWindow->setContentView(std::make_shared<ImageShowingView>(content, shown));
    m_cacheWindow->makeKeyAndOrderFront();
}
