/*
 * Splits a printed page into a title, a band for legend and mini calendar, and the content, and
 * chooses the scale for drawing them. A first pass stacks the parts from the top; then the list
 * branch or the calendar branch picks the scale and recomputes the frames in scaled units, leaving
 * the band's widths to a shared helper. Nothing is kept between calls, so the result depends on
 * the input alone.
 */
#include "daybrook/printing/DyPrintPageLayout.h"

#include <cmath>

using platform::PrintInfo;

DyPrintPageLayout::Rect DyPrintPageLayout::pageBoundsForPrintInfo(const PrintInfo& info)
{
    const Size paper = info.paperSize();
    // Each pair of margins is summed before rounding up, so 18.5 and 18 take 37 from the page.
    const float sides = std::ceil(float(info.leftMargin() + info.rightMargin()));
    const float ends = std::ceil(float(info.topMargin() + info.bottomMargin()));
    if (info.orientation() == PrintInfo::PortraitOrientation)
        return Rect(0, 0, float(paper.width) - sides, float(paper.height) - ends);
    return Rect(0, 0, float(paper.width) - ends, float(paper.height) - sides);
}

namespace {

// Widths in the shared band: halves when both are shown, the whole width
// for one alone; the mini calendar starts where the legend ends.
void shareBand(DyPrintPageLayout& page, const DyPrintPageLayout::Input& in, float x, float width)
{
    // Only x and width change here, so the band's y and height must be set before this is called.
    const float each = in.legend && in.miniCalendar ? width / 2 : width;
    if (in.legend)
        page.legend = platform::Rect(x, page.legend.y(), each, page.legend.height());
    if (in.miniCalendar) {
        const float start = in.legend ? float(page.legend.x() + page.legend.width()) : x;
        page.miniCalendar = platform::Rect(start, page.miniCalendar.y(), each, page.miniCalendar.height());
    }
}

} // namespace

DyPrintPageLayout DyPrintPageLayout::layout(const Input& in)
{
    DyPrintPageLayout page;
    const float PW = float(in.printable.width());
    const float PH = float(in.printable.height());
    const float DW = float(in.documentSize.width);
    const float DH = float(in.documentSize.height);
    const float u = in.userScale > 0 ? in.userScale : 1.0f;

    const float TB = in.showTitle ? float(in.titleHeight) + float(TitleMargin) : 0;
    // Legend and mini calendar sit side by side, so the band is counted once even when both are
    // shown.
    const float BB = in.legend || in.miniCalendar ? float(BandHeight) : 0;
    page.titleBand = TB;
    page.band = BB;

    // The title band from the top, then the shared band from the rest.
    const Rect whole = in.list ? in.printable : Rect(0, 0, DW, DH);
    if (in.showTitle && in.list)
        page.title = Rect(whole.x(), whole.y(), whole.width(), TB);
    const Rect rest(whole.x(), float(whole.y()) + TB, whole.width(), float(whole.height()) - TB);
    if (in.legend)
        page.legend = Rect(rest.x(), rest.y(), rest.width(), BB);
    if (in.miniCalendar)
        page.miniCalendar = Rect(rest.x(), rest.y(), rest.width(), BB);
    page.content = Rect(rest.x(), float(rest.y()) + BB, rest.width(), float(rest.height()) - BB);

    float BW = 0, BH = 0;
    if (in.list) {
        // Dividing by the scale turns page lengths into view units: with u = 1, a 540 by 720 page
        // gives bounds of 720 by 960.
        page.scale = u * 0.75f;
        BW = std::floor(PW / page.scale);
        BH = std::floor(PH / page.scale);
        page.content = Rect(page.content.x(), page.content.y(), BW, BH - TB - BB);
        if (in.showTitle)
            page.title = Rect(0, 0, BW, TB);
        const float y = float(page.content.y()) - BB;
        page.legend = Rect(page.legend.x(), y, page.legend.width(), page.legend.height());
        page.miniCalendar = Rect(page.miniCalendar.x(), y, page.miniCalendar.width(), page.miniCalendar.height());
        shareBand(page, in, float(page.content.x()), BW);
    } else {
        // A page without a side, or bands taller than the page, is drawn at
        // its own size rather than divided by zero.
        const bool degenerate = DW <= 0 || DH <= 0 || PW <= 0 || PH - TB - BB <= 0;
        const float sx = degenerate ? 1.0f : PW / DW;
        const float sy = degenerate ? 1.0f : (PH - TB - BB) / DH;
        float cw = DW, ch = DH;
        if (!in.fullSize) {
            // The narrower fit wins. With P 500 by 700, D 1000 by 800, TB 30 and BB 80, 0.71 is
            // not above 1.10, so the width decides: scale 0.5, bounds 1000 by 1400. A degenerate
            // page short-circuits to sx, which is 1, before PH can divide.
            page.scale = u * (!degenerate && PW / PH > DW / (DH + TB + BB) ? sy : sx);
            BW = std::floor(PW / page.scale);
            BH = std::floor(PH / page.scale);
        } else {
            page.scale = u * (DW < DH ? sy : sx);
            if (DW < DH) {
                BW = std::floor(PW / page.scale);
                // Derived from the floored width rather than floored itself, which keeps the
                // page's proportions.
                BH = PW > 0 ? BW * PH / PW : 0;
            } else {
                BH = std::floor(PH / page.scale);
                BW = PH > 0 ? BH * PW / PH : 0;
            }
            cw = BW;
            ch = BH - TB - BB;
        }
        const float x = in.horizontallyCentered ? BW / 2 - cw / 2 : 0;
        // Bands and content are centred as one block, then the bands are skipped: (1400 - 910) / 2
        // + 110 = 355 in the example above, with the band at 275 and the title at 245.
        const float y = (BH - (TB + BB + ch)) / 2 + TB + BB;
        page.content = Rect(x, y, cw, ch);
        if (in.showTitle)
            page.title = Rect(x, std::ceil(y - TB - BB), cw, TB - 2);
        page.legend = Rect(x, y - BB, page.legend.width(), page.legend.height());
        page.miniCalendar = Rect(x, y - BB, page.miniCalendar.width(), page.miniCalendar.height());
        shareBand(page, in, x, cw);
    }
    page.boundsSize = Size(BW, BH);
    // The moves above also gave absent parts a position; this resets them to an empty rectangle.
    if (!in.legend)
        page.legend = Rect();
    if (!in.miniCalendar)
        page.miniCalendar = Rect();
    page.miniCalendarBounds = Size(page.miniCalendar.width() * 1.5, page.miniCalendar.height() * 1.5);
    return page;
}
