// How the time grid paints itself: background, the hour scale, the items
// with their colour bars in the legend, tips for the items out of sight,
// the now marker, the item dragged in, the rubber band of a new item, the
// side lines (with a shadow while the grid has the focus) and, printing,
// the open frame. Everything outside the dirty rect is left alone.
#include "daybrook/views/DayTimebarView.h"

#include "Datefold/DyColorModel.h"
#include "daybrook/views/DyDragView.h"
#include "daybrook/views/SharedTimebarExtensions.h"
#include "daybrook/views/Timebar.h"
#include "daybrookLogic/Event.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "daybrook/views/SummaryEditor.h"

#include <algorithm>

using platform::BezierPath;
using platform::CalendarDate;
using platform::Color;
using platform::CompositingOperation;
using platform::Point;

namespace {

// The "Shadow" image turned for the flipped grid: a copy, since the named
// image serves unflipped views too.
const std::shared_ptr<platform::Image>& dropShadowImage()
{
    // The lambda runs on the first call and its result is kept, an empty pointer included: an
    // image not found then is not looked up again, and drawDropShadow paints nothing.
    static const std::shared_ptr<platform::Image> image = [] {
        const auto named = platform::Image::imageNamed(QStringLiteral("Shadow"));
        if (!named)
            return std::shared_ptr<platform::Image>();
        auto flipped = std::make_shared<platform::Image>(named->pixels());
        flipped->setFlipped(true);
        return flipped;
    }();
    return image;
}

// Full strength on even seconds, weak on odd ones: the marker blinks with the tick.
double markerFraction()
{
    // drawTimerInRect compares the result with exactly 1.0 to pick the strong form of the marker,
    // so the full value has to stay 1.0.
    return CalendarDate::now().secondOfMinute() % 2 == 0 ? 1.0 : 0.5;
}

} // namespace

bool DayTimebarView::isFirstResponder() const
{
    // This holds when the grid itself has the focus. A text editor lying in the grid does not
    // count, which is why drawsTimebarSelected looks for one separately.
    return window() && window()->firstResponder() == this;
}

bool DayTimebarView::drawsTimebarSelected() const
{
    // Printing is tested first, so that neither the focus nor a running drag shows on paper.
    if (isPrinting())
        return false;
    if (draggingItem() || isFirstResponder())
        return true;
    // Editing an item's summary in place keeps the grid's focus look.
    const auto editor = SummaryEditor::shared().editorForWindow(window());
    // The editor found for the window may lie in another view; it lends its focus look to the grid
    // that is its direct superview and to no other.
    if (!editor || editor->superview() != this)
        return false;
    // The editor may be wrapped in a clip view. The keyboard focus is then with the document
    // inside the clip, so that is the view to compare with the first responder.
    const auto* clip = dynamic_cast<const platform::ClipView*>(editor.get());
    const View* document = clip ? clip->documentView() : editor.get();
    return window()->firstResponder() == document;
}

// Tells a blink of the now marker from a real repaint: the rect has to touch the marker and must
// not reach past its right edge. With a marker from 0 to 12, a rect from 0 to 12 passes and one
// from 0 to 300 does not. The height plays no part.
bool DayTimebarView::isTimerOnlyRect(const Rect& rect)
{
    return autoFormatItems() && !inLiveResize() && isToday() && m_timerRect.width() > 0
        && m_timerRect.intersects(visibleRect()) && rect.intersects(m_timerRect) && rect.maxX() <= m_timerRect.maxX();
}

// Paints from back to front, so the order of the calls decides what covers what. The base class
// call has to come before the first use of an item's frame, because the layout it renews sets
// where items, bars and tips go.
void DayTimebarView::drawRect(const Rect& rect)
{
    const bool printing = isPrinting();
    if (const auto& color = backgroundColor()) {
        color->set();
        platform::GraphicsContext::current().fillRect(rect);
    }
    if (m_timebar)
        m_timebar->drawRect(rect, frame(), drawsTimebarSelected(), printing, printing);
    // Lays the items out again when anything changed.
    DefaultDayClientView::drawRect(rect);

    const bool timerOnly = isTimerOnlyRect(rect);
    const std::vector<EventItem*> tips = drawItems(rect, timerOnly);
    // drawItems leaves the selected item out, and it is painted here after the others so that it
    // lies on top where items overlap.
    if (const ItemRef& selected = selectedItem()) {
        if (selected->drawRect().intersects(rect))
            drawItem(*selected, selected->drawRect());
        // The bar is tested on its own, because it lies in the legend beside the item: the rect
        // can touch the bar and miss the item.
        drawBarRectForItem(*selected, rect);
    }
    // A mere blink ends here. Tips, rubber band and side lines are not repainted, and drawItems
    // has returned no tips in this case.
    if (timerOnly) {
        drawTimerInRect(rect, markerFraction());
        return;
    }
    // Reached when the rect goes beyond the marker's column: the marker is then one part of a
    // larger repaint and goes over the items.
    if (autoFormatItems() && !inLiveResize() && isToday() && m_timerRect.width() > 0 && m_timerRect.intersects(rect))
        drawTimerInRect(rect, markerFraction());
    if (const ItemRef& dragging = draggingItem(); dragging && !acceptedItem()) {
        const Rect area = dragging->drawRectForSelection(true);
        if (area.intersects(rect))
            drawItem(*dragging, area);
        drawBarRectForItem(*dragging, rect);
    }
    // The tips wait until now because they stand for items out of sight and would otherwise be
    // covered by the items painted at the same place.
    drawTips(tips);
    drawRubberband(rect);
    drawSideLines(rect);
    if (printing)
        drawViewFrame(this);
}

// Paints the items except the selected one and gives each its tip rect, returning those whose tip
// at the top or bottom edge touches the rect. The pointers are not owned; drawRect uses them up
// before it returns. With timerOnly the tip rects stay as they were and the list is empty.
std::vector<EventItem*> DayTimebarView::drawItems(const Rect& rect, bool timerOnly)
{
    std::vector<EventItem*> remembered;
    const auto items = eventItems();
    if (!items)
        return remembered;
    const Rect visible = visibleRect();
    const Rect editable = editableRect();
    // The tips line up from the right end of the item area: those of items
    // above along the top of the editable part (under the strip's handle),
    // those of items below along its bottom.
    const double right = editable.maxX() - (calendarLayout() ? calendarLayout()->leftMargin() : 0);
    const View* strip = stripView();
    const double handle = DyDragView::dragImage() ? DyDragView::dragImage()->size().height : 0;
    const double stripHeight = strip ? strip->frame().height() : 0;
    // The tips get a gap of 3 below the handle if the strip is high enough for it. A handle of 10
    // in a strip of 30 gives 13; in a strip of 12 it gives 10.
    const double offset = handle + 3 < stripHeight ? handle + 3 : handle;
    const double topLine = editable.y() - offset;
    const double bottomLine = editable.maxY();

    // Adds up the widths of the tips above, the first one twice, because the loop below moves on
    // by a width before it places a tip. Two tips of 20 with the right end at 300 give 60: the
    // start is 240, and the tips stand at 260 and 280, ending at 300.
    double startWidth = 0;
    if (!timerOnly) {
        bool first = true;
        for (const ItemRef& item : *items) {
            const Size tip = item->tipRectSize();
            if (topLine > item->frame().maxY() - tip.height) {
                startWidth += first ? 2 * tip.width : tip.width;
                first = false;
            }
        }
    }
    double aboveX = startWidth > 0 ? right - startWidth : right;
    double belowX = right;
    const ItemRef& selected = selectedItem();
    for (const ItemRef& item : *items) {
        const Rect f = item->frame();
        const Size tip = item->tipRectSize();
        bool draw = true;
        // An item counts as above when no more than a tip's height of it is left below the line.
        // With the line at 100 and a tip 12 high, that is an item ending at 112 or before.
        if (topLine >= f.maxY() - tip.height) {
            if (!timerOnly) {
                aboveX = startWidth > 0 ? aboveX + tip.width : aboveX - tip.width;
                const Rect tipRect(aboveX, topLine, tip.width, tip.height);
                // The position has moved on already, even for a tip outside the rect. So a tip
                // gets the same place whichever part of the grid is repainted.
                if (tipRect.intersects(rect)) {
                    setTipRect(tipRect, this, *item);
                    remembered.push_back(item.get());
                }
            }
            // An item that has a tip can still show a remainder, which is painted as long as it
            // reaches into the visible part.
            draw = f.maxY() >= visible.y();
        } else if (f.y() + tip.height >= bottomLine) {
            if (!timerOnly) {
                belowX -= tip.width;
                const Rect tipRect(belowX, bottomLine - tip.height, tip.width, tip.height);
                if (tipRect.intersects(rect)) {
                    setTipRect(tipRect, this, *item);
                    remembered.push_back(item.get());
                }
            }
            draw = f.y() <= visible.maxY();
        } else if (!timerOnly) {
            setTipRect(f, this, *item);
        }
        if (!draw || item == selected)
            continue;
        if (item->drawRect().intersects(rect))
            drawItem(*item, item->drawRect());
        // It finds the item's bar once and leaves it when outside the rect.
        drawBarRectForItem(*item, rect);
    }
    return remembered;
}

void DayTimebarView::drawItem(EventItem& item, const Rect& rect)
{
    if (autoFormatItems())
        item.drawRect(rect, this);
    else
        item.drawRect(rect, this, false);
}

platform::Rect DayTimebarView::barRectForItem(const EventItem& item) const
{
    const Rect f = item.frame();
    double height = f.height();
    const Event* event = item.event().get();
    // With a valid end the bar takes its height from the time scale, so it shows the real span of
    // the event even where the item's frame has another height. Without one the frame's height is
    // used.
    if (m_timebar && event && event->endTime().isValid())
        height = m_timebar->frameForStart(event->startTime(), event->endTime()).height();
    return Rect(calendarLayout() ? calendarLayout()->leftMargin() : 0, f.y(), m_timebar ? m_timebar->legendOffset() : 0,
                height);
}

void DayTimebarView::drawBarRectForItem(EventItem& item, const Rect& rect)
{
    const Rect bar = barRectForItem(item);
    if (isPrinting() || !rect.intersects(bar))
        return;
    const bool ownColor = platform::UserDefaults::standard().boolForKey(QStringLiteral("DrawItemColorBar"));
    const Color color = ownColor && item.backgroundColor() ? *item.backgroundColor() : DyColorModel::timebarColor();
    color.withAlphaComponent(0.25).set();
    // The colour is blended, so the fill is cut to the dirty rect: pixels that were not cleared
    // before would take the tint a second time.
    platform::GraphicsContext::current().fillRect(rect.intersection(bar), CompositingOperation::SourceOver);
    // An item without end stands for a moment: its bar fades out.
    if (!item.hasEndTime())
        drawDropShadow(bar, 0.5);
}

void DayTimebarView::drawDropShadow(const Rect& rect, double fraction)
{
    const auto& image = dropShadowImage();
    if (isPrinting() || !image)
        return;
    const Size size = image->size();
    Rect area = rect;
    // The shadow gets at least the image's own height, so that the short bar of a moment still has
    // room to fade out. Its width is cropped, not squeezed: of an image 200 wide, a bar of 50 uses
    // the left 50.
    area.size.height = std::max(area.height(), size.height);
    image->drawInRect(area, Rect(0, 0, std::min(size.width, area.width()), size.height), CompositingOperation::SourceOver,
                      fraction);
}

// Paints the whole marker whatever the dirty rect is. With both images the blink swaps them, with
// one it changes the strength, and with none a triangle is drawn.
void DayTimebarView::drawTimerInRect(const Rect&, double fraction)
{
    const Rect marker = m_timerRect;
    const auto timer = timerImage();
    const auto timerH = timerImageH();
    auto drawCentred = [&marker](const platform::Image& image, double strength) {
        const Size size = image.size();
        image.drawInRect(Rect(marker.midX() - size.width / 2, marker.midY() - size.height / 2, size.width, size.height),
                         Rect(), CompositingOperation::SourceOver, strength, true);
    };
    if (timer && timerH) {
        if (fraction == 1.0)
            drawCentred(*timer, 1.0);
        else
            drawCentred(*timerH, 0.9);
        return;
    }
    if (timer) {
        drawCentred(*timer, fraction == 1.0 ? 0.9 : 0.65);
        return;
    }
    // The triangle points to the right and does not use the fraction, so it looks the same on even
    // and odd seconds.
    const Rect r(marker.x() + 2, marker.y(), marker.width() - 2, marker.height());
    BezierPath triangle;
    triangle.moveToPoint(Point(r.x(), r.y()));
    triangle.lineToPoint(Point(r.maxX(), r.midY()));
    triangle.lineToPoint(Point(r.x(), r.maxY()));
    triangle.closePath();
    const Color control = Color::selectedControlColor();
    control.highlightWithLevel(0.8).withAlphaComponent(0.7).set();
    triangle.fill();
    control.withAlphaComponent(0.8).set();
    triangle.stroke();
}

void DayTimebarView::drawTips(const std::vector<EventItem*>& items)
{
    for (EventItem* item : items)
        item->drawTipRectInView(this, true);
}

void DayTimebarView::drawRubberband(const Rect& rect)
{
    // An empty rect stands for no band.
    if (m_rubberbandRect == Rect() || !m_rubberbandRect.intersects(rect))
        return;
    const Rect band = m_rubberbandRect.insetBy(0, 1);
    const Color tint = Color::colorForControlTint(Color::currentControlTint());
    auto& context = platform::GraphicsContext::current();
    tint.withAlphaComponent(0.25).set();
    context.fillRect(band.intersection(rect), CompositingOperation::SourceOver);
    tint.withAlphaComponent(0.8).set();
    // The outline follows the whole band, unlike the fill. Cut to the dirty rect, it would draw
    // false edges along the border of the repainted part.
    context.frameRect(band, 1.5, CompositingOperation::SourceOver);
}

void DayTimebarView::drawSideLines(const Rect& rect)
{
    const Rect b = bounds();
    const bool printing = isPrinting();
    const bool formatted = autoFormatItems() && !printing;
    const Rect marker = formatted && isToday() ? m_timerRect : Rect();
    Color::lightGrayColor().set();
    BezierPath::setDefaultLineWidth(printing ? 1.0 : 0.5);
    const bool shadows = formatted && isFirstResponder();
    auto line = [&](double x, double shadowX) {
        if (shadows)
            platform::Shadow{Size(shadowX, -2.0), 2.0, Color::blackColor().withAlphaComponent(0.8)}.set();
        // The line runs past the dirty rect at both ends, so its ends and those of its shadow fall
        // outside and the repainted pieces join without a seam.
        if (formatted)
            BezierPath::strokeLineFromPoint(Point(x, rect.y() - 4), Point(x, rect.maxY() + 8));
        else
            BezierPath::strokeLineFromPoint(Point(x, rect.y()), Point(x, rect.maxY()));
    };
    // The sides are redrawn when the rect reaches them. A rect with the marker's own left edge and
    // width brings back the left line too. The shadow offsets of 1.5 and -1.5 both point into the
    // grid.
    if (rect.x() == b.x() || (rect.x() == marker.x() && rect.width() == marker.width()))
        line(b.x(), 1.5);
    if (rect.maxX() == b.maxX())
        line(b.maxX(), -1.5);
    // The shadow belongs to the graphics state, so it is cleared or whatever is painted next would
    // cast it too.
    if (shadows)
        platform::Shadow{}.set();
}

void DayTimebarView::drawViewFrame(View* view)
{
    const auto* printable = dynamic_cast<const ItemControlView*>(view);
    if (!printable || !printable->isPrinting())
        return;
    // The path goes down the left side, along the bottom and up the right, leaving the top open.
    // The half point keeps the line of width 1 inside the rect: at x 0 it runs along 0.5 and
    // covers 0 to 1.
    const Rect v = visibleRect();
    BezierPath frame;
    frame.setLineWidth(1.0);
    frame.moveToPoint(Point(v.x() + 0.5, v.y()));
    frame.lineToPoint(Point(v.x() + 0.5, v.maxY() - 0.5));
    frame.lineToPoint(Point(v.maxX() - 0.5, v.maxY() - 0.5));
    frame.lineToPoint(Point(v.maxX() - 0.5, v.y()));
    Color::lightGrayColor().set();
    frame.stroke();
}
