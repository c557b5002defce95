// The time grid's keyboard, wheel and zoom: scrolling its hours by
// half-hours within bounds, animated or at once, zooming the hour scale,
// and moving or resizing the selected item from the keyboard.
#include "daybrook/views/DayTimebarView.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/views/DyDragView.h"
#include "daybrook/views/Timebar.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

using KeyAction = void (DayTimebarView::*)(platform::Object*);

// Reporting and running an action both look the name up here, so one row serves both. The match is
// exact, trailing colon included, and a name without a row goes to the base class.
const std::pair<const char*, KeyAction> kKeyActions[] = {
    {"moveUp:", &DayTimebarView::moveUp},
    {"moveDown:", &DayTimebarView::moveDown},
    {"moveUpAndModifySelection:", &DayTimebarView::moveUpAndModifySelection},
    {"moveDownAndModifySelection:", &DayTimebarView::moveDownAndModifySelection},
    {"moveParagraphBackwardAndModifySelection:", &DayTimebarView::moveParagraphBackwardAndModifySelection},
    {"moveParagraphForwardAndModifySelection:", &DayTimebarView::moveParagraphForwardAndModifySelection},
    {"moveToBeginningOfParagraph:", &DayTimebarView::moveToBeginningOfParagraph},
    {"moveToEndOfParagraph:", &DayTimebarView::moveToEndOfParagraph},
};

KeyAction keyAction(const QString& name)
{
    for (const auto& [action, perform] : kKeyActions)
        if (name == QLatin1String(action))
            return perform;
    return nullptr;
}

// The height of the strip's drag handle, which the grid keeps clear under the strip.
double dragHandleHeight()
{
    const auto image = DyDragView::dragImage();
    // Without an image the handle counts as 0 high, and the scroll bounds keep just their fixed 3
    // points clear.
    return image ? image->size().height : 0;
}

// Passed to updateInfoForItem, this makes the clock show the item's own start and duration instead
// of the event's stored times.
const QVariantMap kDragging{{QStringLiteral("dragging"), true}};

// The height of what the clip view shows: its own height, since the visible
// part is less while the grid stands below the clip view's top.
double shownHeight(const DayTimebarView& grid)
{
    const auto* clip = dynamic_cast<const platform::ClipView*>(grid.superview());
    return clip ? clip->bounds().height() : grid.visibleRect().height();
}

} // namespace

// ================= Key actions

bool DayTimebarView::respondsToAction(const QString& action) const
{
    return keyAction(action) || DefaultDayClientView::respondsToAction(action);
}

bool DayTimebarView::performAction(const QString& action, platform::Object* sender)
{
    if (const KeyAction perform = keyAction(action)) {
        (this->*perform)(sender);
        return true;
    }
    return DefaultDayClientView::performAction(action, sender);
}

platform::Responder& DayTimebarView::scrollingGrid()
{
    return *this;
}

double DayTimebarView::halfHour() const
{
    // The halving is done in whole numbers before the conversion: an hour unit of 45 gives 22, not
    // 22.5. Without an hour scale the answer is 0, so a delta moves nothing.
    return double((m_timebar ? m_timebar->hourUnit() : 0) / 2);
}

void DayTimebarView::scrollAndFollow(double delta, const std::optional<QVariantMap>& userInfo)
{
    // The scroll comes first, so that a scroll done at once has already moved the grid when the
    // clock is placed. After an animated one, animateViewToFrame places the clock again on its
    // last step.
    scrollByDelta(delta);
    if (selectedItem() && wantsInfoWindow()) {
        if (userInfo)
            updateInfoForItem(selectedItem().get(), wantsRichAnimation(), userInfo);
        else
            updateInfoForItem(selectedItem().get(), wantsRichAnimation());
    }
}

void DayTimebarView::moveUp(platform::Object*)
{
    scrollAndFollow(1.0, std::nullopt);
}

void DayTimebarView::moveDown(platform::Object*)
{
    scrollAndFollow(-1.0, std::nullopt);
}

bool DayTimebarView::canMoveSelectedItemByKey() const
{
    // The comparison is strict: an item exactly as tall as the visible part makes the keys scroll
    // instead.
    return selectedItem() && isVertical() && visibleRect().height() > selectedItem()->frame().height();
}

void DayTimebarView::moveUpAndModifySelection(platform::Object*)
{
    if (!canMoveSelectedItemByKey()) {
        scrollAndFollow(1.0, kDragging);
        return;
    }
    // Holding the reference keeps the item alive through the commit, which may replace the view's
    // items.
    const ItemRef item = selectedItem();
    const Rect before = item->frame();
    // One point above the present top is enough, because moves snap to the granulation and the
    // snapping turns it into a whole step.
    moveItem(item.get(), Point(before.x(), before.y() - 1), Point(), DragItem);
    commitKeyMove(*item, before, true);
}

void DayTimebarView::moveDownAndModifySelection(platform::Object*)
{
    if (!canMoveSelectedItemByKey()) {
        scrollAndFollow(-1.0, kDragging);
        return;
    }
    const ItemRef item = selectedItem();
    const Rect before = item->frame();
    const double unit = m_timebar ? m_timebar->hourUnit() : 0;
    // The target lies a quarter hour and one point down: with an hour unit of 40 and a top at 100
    // it is 111. The extra point takes it past the line of the step.
    moveItem(item.get(), Point(before.x(), before.y() + unit * 0.25 + 1), Point(), DragItem);
    commitKeyMove(*item, before, true);
}

void DayTimebarView::resizeSelectedItemByKey(double quarters, bool end)
{
    const ItemRef item = selectedItem();
    if (!item || !isVertical())
        return;
    const Rect f = item->frame();
    // The sign of quarters gives the direction. With an hour unit of 40, one quarter is 10 points:
    // an end at 200 aims at 211 going later and at 190 going earlier.
    const double step = (m_timebar ? m_timebar->hourUnit() : 0) * 0.25 * quarters;
    // The extra point takes the end past the line of the step it lies on.
    const Point to = end ? Point(f.x(), f.maxY() + step + (quarters > 0 ? 1 : 0)) : Point(f.x(), f.y() + step);
    moveItem(item.get(), to, Point(), end ? ResizeBottom : ResizeTop);
    // The frame is read again after the resize, so the scroll goes to the new extent; the two move
    // actions pass the frame from before the move.
    commitKeyMove(*item, item->frame(), false);
}

void DayTimebarView::moveParagraphBackwardAndModifySelection(platform::Object*)
{
    resizeSelectedItemByKey(-1, false);
}

void DayTimebarView::moveParagraphForwardAndModifySelection(platform::Object*)
{
    resizeSelectedItemByKey(1, false);
}

void DayTimebarView::moveToBeginningOfParagraph(platform::Object*)
{
    resizeSelectedItemByKey(-1, true);
}

void DayTimebarView::moveToEndOfParagraph(platform::Object*)
{
    resizeSelectedItemByKey(1, true);
}

void DayTimebarView::commitKeyMove(EventItem& item, const Rect& shown, bool moved)
{
    // The scroll happens even when nothing is committed afterwards, so a key press on an unchanged
    // or refused item still brings it into view.
    scrollRectToVisible(shown);
    if (!item.hasChanges() || !canUpdateEvent(item.event()))
        return;
    // The selection is read again, and the clock and the commit below both work on what is
    // selected now. With nothing selected there is no commit.
    const ItemRef selected = selectedItem();
    if (!selected)
        return;
    // The clock shows the moved times for a move, the stored ones for a resize.
    if (wantsInfoWindow()) {
        if (moved)
            updateInfoForItem(selected.get(), false, kDragging);
        else
            updateInfoForItem(selected.get(), false);
    }
    updateEventItem(*selected, std::nullopt);
}

// ================= Wheel and zoom

void DayTimebarView::scrollWheel(const platform::Event& event)
{
    const double delta = event.deltaY();
    // Tiny deltas are dropped for scrolling and zooming alike: 0.05 does nothing, while 0.1 and
    // -0.1 still count.
    if (std::abs(delta) < 0.1)
        return;
    // This tests a single bit, so Command together with other modifiers zooms too.
    if (event.modifierFlags() & platform::CommandKeyMask)
        zoomTimebarByDelta(delta);
    else
        scrollByDelta(delta);
    if (infoWindowFollows())
        updateInfoForItem(selectedItem().get(), wantsRichAnimation());
}

bool DayTimebarView::infoWindowFollows() const
{
    const platform::Window* window = this->window();
    const platform::Window* info = infoWindow();
    // The clock must already be on screen, so callers that test this refresh an open clock but do
    // not open a closed one.
    return wantsInfoWindow() && selectedItem() && window && window->firstResponder() == this && window->isMainWindow()
        && info && info->isVisible();
}

void DayTimebarView::scrollByDelta(double delta)
{
    const Rect visible = visibleRect();
    const Rect editable = editableRect();
    // A positive delta lowers the origin, towards earlier hours. The distance is cut to whole
    // points: with a half hour of 22, a delta of 1.5 moves 33 points and one of 0.1 moves 2.
    double y = visible.y() - std::trunc(halfHour() * delta);
    // Never above the point that leaves the strip's drag handle clear, never below the bottom.
    const double minY = dragHandleHeight() + 3 - (editable.y() - visible.y());
    // With a strip 30 high and a handle of 8, minY is 8 + 3 - 30 = -19. The strip then covers the
    // grid from -19 to 11.
    if (y < minY) {
        y = minY;
    } else {
        const double maxY = bounds().y() + bounds().height() - shownHeight(*this);
        if (y > maxY)
            y = maxY;
    }
    // The x of 0 has no effect, since scrollTimebarToRect keeps the clip view's own horizontal
    // origin.
    scrollTimebarToPoint(Point(0, y), wantsRichAnimation());
}

// The zoom changes the frame height, from which the hour unit follows, and then scrolls so that
// the same hours stay in the middle. A step past the upper limit is dropped whole, not cut to fit:
// with 500 points showing, a unit above 200 changes nothing.
void DayTimebarView::zoomTimebarByDelta(double delta)
{
    if (!m_timebar)
        return;
    const Rect f = frame();
    const Rect visible = visibleRect();
    const Rect editable = editableRect();
    // Each step changes the hour unit by a quarter of itself, for all 24 hours.
    // Geometry is single precision: the factor and the sizes it scales are floats.
    const float factor = float((f.height() + m_timebar->hourUnit() * (delta * 0.25) * 24.0) / f.height());
    // Lengths are rounded down to whole points. For a frame 960 high, an hour unit of 40 and a
    // delta of 1, the factor is (960 + 240) / 960 = 1.25 and the new height 1200.
    const auto scaled = [factor](double length) { return std::floor(double(factor * float(length))); };
    double height = scaled(f.height());
    // Zooming out stops when the whole day shows.
    const double shown = shownHeight(*this);
    if (height < shown)
        height = shown;
    // Zooming in stops at two and a half visible hours.
    if (Timebar::hourUnitForFrameSize(Size(f.width(), height), calendarLayout().get()) > shown / 2.5)
        return;
    const ItemRef item = selectedItem();
    // The zoom centres on the selected item, even one out of sight, or else on the middle of the
    // editable part.
    const Rect around = item ? item->frame() : editable;
    const double centre = around.y() + around.height() * 0.5;
    // A centre at 500 with 300 editable points gives 350, which a factor of 1.25 takes to 437.
    const double top = scaled(centre - editable.height() * 0.5);
    // The frame must grow before the scroll, because the rect scrolled to is in zoomed
    // coordinates.
    setFrameSize(Size(f.width(), height));
    setNeedsDisplay(true);
    scrollRectToVisible(Rect(visible.x(), top, visible.width(), scaled(editable.height())));
}

// ================= Scrolling to a point

void DayTimebarView::scrollTimebarToPoint(const Point& point, bool animate)
{
    // A running scroll is stopped first, so that two timers never pull the grid towards different
    // targets.
    releaseAnimationTimer();
    if (animate && wantsRichAnimation()) {
        // The timer holds the grid weakly, so a pending scroll does not keep it alive; once the
        // grid is gone, the next pass ends the timer.
        const std::weak_ptr<DayTimebarView> weak = std::dynamic_pointer_cast<DayTimebarView>(weak_from_this().lock());
        // Interval 0: one step on every pass of the loop.
        m_animationTimer = platform::Timer::scheduledTimer(
            0,
            [weak](platform::Timer& timer) {
                if (const auto grid = weak.lock())
                    grid->animateViewToFrame(timer);
                else
                    timer.invalidate();
            },
            QVariant(QRectF(point.x, point.y, 0, 0)), true);
        // The clock is left alone here, as animateViewToFrame places it when the scroll ends.
        return;
    }
    scrollTimebarToRect(Rect(point, Size()));
    if (infoWindowFollows())
        updateInfoForItem(selectedItem().get(), wantsRichAnimation());
}

void DayTimebarView::animateViewToFrame(platform::Timer& timer)
{
    // The target travels in the timer's userInfo as the y of a rect without size.
    const double target = timer.userInfo().toRectF().y();
    const Rect visible = visibleRect();
    const double current = visible.y();
    // Each step halves the distance left; the last two points go at once.
    const double delta = current == target ? 0 : std::floor((target - current) * 0.5);
    double y = current + delta;
    // From 0 to 100 the origin goes through 50, 75, 87, 93 and 96. There the step is 2, so the
    // timer ends and the origin jumps to 100.
    if (delta >= -2 && delta <= 2) {
        timer.invalidate();
        y = target;
    }
    scrollTimebarToRect(Rect(visible.x(), y, 0, 0));
    // The timer is invalid just on the final step, so the clock is placed once and not on every
    // pass.
    if (!timer.isValid() && infoWindowFollowsWithoutVisibility())
        updateInfoForItem(selectedItem().get(), wantsRichAnimation());
}

bool DayTimebarView::infoWindowFollowsWithoutVisibility() const
{
    const platform::Window* window = this->window();
    return wantsInfoWindow() && selectedItem() && window && window->firstResponder() == this && window->isMainWindow();
}

void DayTimebarView::releaseAnimationTimer()
{
    if (!m_animationTimer)
        return;
    m_animationTimer->invalidate();
    m_animationTimer.reset();
}

bool DayTimebarView::isAnimating() const
{
    // A finished timer stays in m_animationTimer until the next release, so its validity has to be
    // asked as well.
    return m_animationTimer && m_animationTimer->isValid();
}

void DayTimebarView::suspendAnimation()
{
    releaseAnimationTimer();
}

void DayTimebarView::restartAnimation()
{
    // The stopped scroll is not resumed and its target is gone; the grid scrolls anew, and only
    // for a selected item that is not wholly in the editable part.
    const ItemRef item = selectedItem();
    if (item && !editableRect().contains(item->frame()))
        scrollItemToVisible(item.get());
}

// ================= Items into view

void DayTimebarView::scrollItemToVisible(EventItem* item)
{
    if (!item) {
        DefaultDayClientView::scrollItemToVisible(nullptr);
        return;
    }
    const Rect f = item->frame();
    const Rect drawn = item->drawRect();
    const Rect visible = visibleRect();
    const Rect editable = editableRect();
    const double half = halfHour();
    // An item as tall as the editable part or taller can never fit, so it does not count as
    // outside.
    const bool outside = !editable.contains(f) && editable.height() > f.height();
    if (window() && outside) {
        // This is how far the strip reaches beyond its handle and 3 points: 30 - (8 + 3) = 19 for
        // a strip of 30 and a handle of 8. Taking it off an editable origin gives the origin to
        // scroll to.
        const double stripOffset = (editable.y() - visible.y()) - (dragHandleHeight() + 3.0);
        double y;
        if (editable.y() > f.y() - half) {
            // It starts above the editable part, or less than half an hour below its top.
            const double margin = f.y() > 0 ? half : 0;
            // With an item top at 200, a half hour of 20 and an offset of 19, y is 161; a strip of
            // 30 then ends at 191, above the item.
            y = std::floor(f.y() - margin - stripOffset);
        } else {
            const double bottom = f.maxY();
            const double margin = bottom < frame().maxY() ? half : 0;
            // With an editable part from 130 to 400, an item bottom at 450, a half hour of 20 and
            // an offset of 19, y is 130 + 70 - 19 = 181.
            y = std::floor(editable.y() + (bottom + margin - editable.maxY()) - stripOffset);
        }
        // This is the same upper bound as in scrollByDelta. The bottom bound is applied after it
        // and so wins if the two conflict.
        y = std::max(y, -stripOffset);
        if (y + visible.height() > frame().height())
            y = frame().height() - visible.height();
        if (drawn.intersects(visible))
            setNeedsDisplayInRect(drawn.intersection(visible));
        if (f.height() < visible.height() && y != visible.y())
            scrollTimebarToPoint(Point(0, y), true);
        return;
    }
    if (drawn.intersects(visible))
        setNeedsDisplayInRect(drawn.intersection(visible));
    // With a window, an outside item has already returned above, so this serves a grid without
    // one.
    if (outside) {
        DefaultDayClientView::scrollItemToVisible(item);
        return;
    }
    const platform::Window* window = this->window();
    if (wantsInfoWindow() && window && window->isMainWindow() && window->firstResponder() == this)
        updateInfoForItem(item, wantsRichAnimation());
}

bool DayTimebarView::performTipRectAction(platform::Object* sender)
{
    auto* item = dynamic_cast<EventItem*>(sender);
    // Selecting comes before the checks on the tip, so a click can change the selection even when
    // the answer is false.
    if (item && item != selectedItem().get())
        setSelectedItem(std::dynamic_pointer_cast<EventItem>(item->weak_from_this().lock()));
    const ItemRef selected = selectedItem();
    if (!selected || !item || item->tipRect().width() >= 30)
        return false;
    if (editableRect().contains(selected->frame()))
        return false;
    scrollItemToVisible(item);
    return true;
}
