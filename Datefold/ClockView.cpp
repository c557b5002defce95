/*
 * Paints a small analogue clock for a time range and works out the window frame that holds it. The
 * setters store dates, layout, mode and hand flags; drawRect() derives the face, rings, hands and
 * box from that state and from clockRect(), which also serves windowFrameForLocation(). The hand
 * fade runs on one timer and one opacity held in file-level variables, so starting or stopping a
 * fade in one view affects the others. A running fade is stopped through releaseTimer(), which
 * resets this view's hand flags and mode, so set those after a call that can reach it.
 */
#include "Datefold/ClockView.h"

#include "Datefold/ClockDateExtensions.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/TimeUtilities.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::BezierPath;
using platform::Color;
using platform::Point;
using platform::Size;

namespace {

// Shared by every clock view: the hands' opacity and the running hand fade.
float s_handleFraction = ClockView::HandFraction;
platform::TimerRef s_handleTimer;

const QString ClockThemeKey = QStringLiteral("ClockTheme");

bool darkTheme()
{
    return platform::UserDefaults::standard().boolForKey(ClockThemeKey);
}

// Centred text of a font in the theme's text colour (fixed when first built).
platform::TextAttributes textAttributes(const platform::Font& font)
{
    platform::TextAttributes attributes;
    attributes.font = font;
    platform::ParagraphStyle style;
    style.alignment = platform::TextAlignment::Center;
    attributes.paragraphStyle = style;
    const Color colour = darkTheme() ? Color::white(1, 0.8) : Color::darkGrayColor().withAlphaComponent(0.8);
    attributes.foregroundColor = colour.toRGBColor();
    return attributes;
}

// The dial angle of a time m minutes after midnight: degrees from 3 o'clock,
// clockwise on screen (the view is flipped), 0:00 and 12:00 at the top.
double dialAngle(double minutes)
{
    // Half a degree a minute makes a full turn of 720 minutes: 9:00 gives 540 * 0.5 - 90 = 180,
    // the left side, and 21:00 gives 540, the same point.
    return minutes * 0.5 - 90;
}

// With y growing downward, 90 degrees gives (centre.x, centre.y + radius), the 6 o'clock point.
Point onCircle(const Point& centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return Point(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
}

// A straight stroke with round caps.
void strokeLine(const Point& from, const Point& to, double width)
{
    BezierPath path;
    path.moveToPoint(from);
    path.lineToPoint(to);
    path.setLineWidth(width);
    path.setLineCapStyle(platform::LineCapStyle::Round);
    path.stroke();
}

// The same moment in the same zone (both dates nil counts too).
bool sameDate(const platform::CalendarDate& a, const platform::CalendarDate& b)
{
    // The zone matters because the hands and rings use local hours: 12:00 in UTC and 13:00 one
    // hour east are the same moment but need different drawings.
    return a.isValid() == b.isValid() && (!a.isValid() || (a == b && a.timeZone() == b.timeZone()));
}

} // namespace

ClockView::ClockView(const Rect& frame) : View(frame)
{
}

ClockView::~ClockView()
{
    // The timer is shared, so destroying this view also stops a fade that another view started.
    releaseTimer();
}

// ---- Ring arcs.

ClockView::RingArcs ClockView::ringArcs(const CalendarDate& start, const CalendarDate& end)
{
    // Both dates must be valid; drawRect() checks that before the call. Traced for 4:00 to 20:30
    // on one day: hs is 4, e and r are 20, D is true and G false. The result is morning 240 to
    // 360, day 360 to 1080 and evening 1080 to 1230, so the arcs meet at 6:00 and 18:00.
    const int hs = start.hourOfDay(), ms = start.minuteOfHour();
    const int he = end.hourOfDay(), me = end.minuteOfHour();
    // D tells whether the range stays within one calendar day, G whether it lasts at least
    // dayTimeInterval(). Both are needed, since 22:00 to 7:00 crosses midnight without filling a
    // day.
    const bool D = DayUtilities::isSameDay(start, end);
    const bool G = end.timeIntervalSinceDate(start) >= DayUtilities::dayTimeInterval();
    // An end at 0:00 counts as hour 24 and a different day adds 24, so e is 20 for 20:30 on the
    // start day and 31 for 7:00 on another; r folds these back to 20 and 7.
    const int e = (he == 0 && me == 0 ? 24 : he) + (D ? 0 : 24);
    const int r = e % 24;

    RingArcs arcs;
    // A range shorter than a day that starts and ends on one date at 6:00 or later has no morning
    // arc. For 4:00 to 5:15 the arc is 240 to 315; an end hour past 5 caps it at 360.
    if (!(D && !G && hs > 5 && r > 5))
        arcs.morning = Arc{G || !D ? 0 : std::min(hs, 6) * 60 + ms, r <= 5 ? r * 60 + me : 360};
    // The start's minutes count only from 18:00 on: 19:20 to 21:00 gives 1160 to 1260, while 16:20
    // to 21:00 is clipped to begin at 1080. An end on another day runs the arc to 1440.
    if (G || !D || (hs >= 18 && hs <= 23) || (e >= 18 && e <= 24))
        arcs.evening = Arc{(G || !D) && hs <= 5 ? 360 : std::max(hs, 18) * 60 + (hs >= 18 ? ms : 0),
                           !D ? 1440 : e == 24 ? 0 : he * 60 + me};
    if (G || (hs >= 6 && hs <= 17) || (r >= 6 && r <= 17) || (hs <= 5 && ((D && r >= 7) || (!D && r <= 5)))) {
        // Within one day the start is clipped to 6:00 and the end to 18:00, and a clipped side
        // drops its minutes: 9:15 to 17:30 gives 555 to 1050, and 4:40 to 20:30 gives 360 to 1080.
        const int h = G && !D ? std::min(hs, 6) : std::max(hs, 6);
        arcs.day = Arc{h * 60 + (hs > 5 ? ms : 0), !D && r <= 5 ? 1080 : std::min(r, 18) * 60 + (r <= 17 ? me : 0)};
    }
    return arcs;
}

// ---- Dates and hands.

void ClockView::setStart(const CalendarDate& start, const CalendarDate& end)
{
    releaseTimer();
    s_handleFraction = HandFraction;
    if (sameDate(start, m_startDate) && sameDate(end, m_endDate))
        return;
    m_startDate = start;
    m_endDate = end;
    setNeedsDisplay(true);
}

void ClockView::hideHandle()
{
    releaseTimer();
    s_handleFraction = HandFraction;
    if (m_flags.drawStartHandle || m_flags.drawEndHandle) {
        m_flags.drawStartHandle = false;
        m_flags.drawEndHandle = false;
        setNeedsDisplay(true);
    }
}

void ClockView::setDrawStartHandle(bool flag)
{
    m_flags.drawEndHandle = false;
    if (m_flags.drawStartHandle != flag) {
        m_flags.drawStartHandle = flag;
        setNeedsDisplay(true);
    }
}

void ClockView::setDrawEndHandle(bool flag)
{
    m_flags.drawStartHandle = false;
    if (m_flags.drawEndHandle != flag) {
        m_flags.drawEndHandle = flag;
        setNeedsDisplay(true);
    }
}

bool ClockView::drawStartHandle() const
{
    // The second case ignores the flag, so hideHandle() leaves the hands of a start without an end
    // visible. drawRect() asks this first, so the start wins over the end.
    return m_flags.drawStartHandle || (m_startDate.isValid() && !m_endDate.isValid());
}

void ClockView::animateStartHandle(bool fadeIn)
{
    setDrawStartHandle(true);
    installTimer(fadeIn);
}

void ClockView::animateEndHandle(bool fadeIn)
{
    setDrawEndHandle(true);
    installTimer(fadeIn);
}

void ClockView::installTimer(bool fadeIn)
{
    // A fade-in begins at zero; a fade-out begins at whatever opacity is held.
    if (fadeIn)
        s_handleFraction = 0;
    setNeedsDisplayInRect(clockRect());
    // The old timer goes before the range check, so a call with nothing left to fade, such as a
    // fade-out from 0.1 or less, still stops a running one.
    releaseTimer();
    const bool fading = fadeIn ? s_handleFraction < HandFraction : s_handleFraction > 0.1f;
    if (!fading)
        return;
    // The callback holds the view weakly, so the timer does not keep it alive and a tick after its
    // end does nothing. weak_from_this() needs a view owned by a shared_ptr; otherwise the pointer
    // is empty and ticks have no effect.
    std::weak_ptr<Object> weak = weak_from_this();
    s_handleTimer = platform::Timer::scheduledTimer(0.1, [weak, fadeIn](platform::Timer& timer) {
        if (const auto view = std::dynamic_pointer_cast<ClockView>(weak.lock()))
            fadeIn ? view->fadeIn(timer) : view->fadeOut(timer);
    }, QVariant(), true);
}

// From 0, four ticks bring the opacity to 0.8; the fifth finds the limit reached, pins the exact
// value and stops the timer.
void ClockView::fadeIn(platform::Timer&)
{
    if (s_handleFraction >= HandFraction) {
        s_handleFraction = HandFraction;
        releaseTimer();
        return;
    }
    s_handleFraction += 0.2f;
    setNeedsDisplayInRect(clockRect());
}

void ClockView::fadeOut(platform::Timer&)
{
    if (s_handleFraction >= 0.2f) {
        s_handleFraction -= 0.2f;
    } else {
        // With less than one step left the opacity is set to 0 instead of reduced, so it cannot go
        // negative.
        s_handleFraction = 0;
        releaseTimer();
        // Cleared here too, because releaseTimer() returns early and leaves the flags alone when
        // no timer is running.
        m_flags.drawStartHandle = false;
        m_flags.drawEndHandle = false;
    }
    setNeedsDisplayInRect(clockRect());
}

void ClockView::releaseTimer()
{
    if (!s_handleTimer)
        return;
    // The shared reference is emptied before invalidate(), while the local one holds the timer
    // until this function returns. That matters when the call comes from the timer's own tick.
    const platform::TimerRef timer = std::move(s_handleTimer);
    timer->invalidate();
    m_flags.animationMode = ClockAlone;
    m_flags.drawStartHandle = false;
    m_flags.drawEndHandle = false;
}

float ClockView::handleFraction()
{
    return s_handleFraction;
}

// ---- Time box and animation mode.

void ClockView::setShouldDisplayTimeString(int value)
{
    // The mask keeps four bits: 9 means layout 1 with the duration line, 1 the same layout without
    // it.
    m_flags.displayTime = unsigned(value) & 15u;
    setNeedsDisplay(true);
}

void ClockView::setShouldDisplayDuration(bool flag)
{
    m_flags.displayTime = flag ? (m_flags.displayTime | 8u) : (m_flags.displayTime & 7u);
}

void ClockView::setAnimationMode(int mode)
{
    if (mode == Growing) {
        // Without this test a repeated request would put a fully grown window back into Growing
        // until the next resize ended.
        if (m_flags.animationMode != Grown)
            m_flags.animationMode = Growing;
    } else if (mode == Shrinking) {
        if (m_flags.animationMode != ClockAlone)
            m_flags.animationMode = Shrinking;
    } else {
        m_flags.animationMode = unsigned(mode) & 3u;
    }
}

void ClockView::viewDidEndLiveResize()
{
    if (m_flags.animationMode == Shrinking)
        m_flags.animationMode = ClockAlone;
    else if (m_flags.animationMode == Growing)
        m_flags.animationMode = Grown;
    setNeedsDisplay(true);
}

// ---- Geometry.

const platform::TextAttributes& ClockView::timeStringAttributes()
{
    static const platform::TextAttributes attributes = textAttributes(platform::QtFont::boldSystemFontOfSize(10));
    return attributes;
}

const platform::TextAttributes& ClockView::durationStringAttributes()
{
    static const platform::TextAttributes attributes = textAttributes(platform::QtFont::systemFontOfSize(9));
    return attributes;
}

QString ClockView::timeString() const
{
    if (!m_startDate.isValid())
        return QString();
    const QString start = TimeUtilities::shortTimeString(m_startDate);
    return m_endDate.isValid() ? start + QLatin1Char('\n') + TimeUtilities::shortTimeString(m_endDate) : start;
}

QString ClockView::durationString() const
{
    if (!shouldDisplayDuration() || !m_endDate.isValid() || !m_startDate.isValid())
        return QString();
    return ClockDateExtensions::shortDurationDescriptionForDate(m_startDate, m_endDate);
}

Size ClockView::timeBoxSize() const
{
    if (m_flags.displayTime == 0)
        return Size();
    const Size text = platform::StringDrawing::sizeWithAttributes(timeString(), timeStringAttributes());
    // The time text gets 24 of spare width and 6 of spare height; the duration adds its height but
    // no side margin. A 30 by 24 text with a 40 by 11 duration gives a box of 54 by 41.
    Size box(text.width + 24, text.height + 6);
    const QString duration = durationString();
    if (!duration.isEmpty()) {
        const Size d = platform::StringDrawing::sizeWithAttributes(duration, durationStringAttributes());
        box.height += d.height;
        if (box.width <= d.width)
            box.width = d.width;
    }
    return box;
}

// Splits a frame f into a clock part and a box part. With useBounds, f is the view's present
// bounds; otherwise it is the size the mode calls for, 52 by 52 for the clock alone, or that size
// enlarged by timeBoxSize() along the axis the layout uses. Either output pointer may be null.
void ClockView::clockRect(Rect* clock, Rect* time, bool useBounds) const
{
    const Rect b = bounds();
    const Size box = timeBoxSize();
    Rect c = b;
    Rect t(0, 0, box.width, box.height);
    Rect f = b;
    const int layout = shouldDisplayTimeString();
    if (!useBounds) {
        if (m_flags.animationMode == ClockAlone) {
            f = Rect(b.x(), b.y(), DefaultSize.width, DefaultSize.height);
            t = Rect();
        } else {
            f = Rect(b.x(), b.y(), DefaultSize.width + (layout == 1 || layout == 3 ? box.width : 0),
                     DefaultSize.height + (layout == 2 || layout == 4 ? box.height : 0));
        }
    }
    // Flipped: the top edge is the minimum y.
    switch (layout) {
    case 1:
        // The first argument receives the slice cut from the named edge, the second the rest: a
        // 106 by 52 frame leaves the right 52 for the clock and the left 54 for the box.
        f.divide(&c, &t, DefaultSize.width, platform::RectEdge::MaxX);
        // The rest is as tall as the frame, so the box is set back to its own height.
        t.size.height = box.height;
        break;
    case 2:
        f.divide(&c, &t, DefaultSize.height, platform::RectEdge::MinY);
        // A cut by height leaves the clock as wide as the frame, so its width is restored to keep
        // the face round.
        c.size.width = DefaultSize.width;
        break;
    case 3:
        f.divide(&c, &t, DefaultSize.width, platform::RectEdge::MinX);
        t.size.height = box.height;
        break;
    case 4:
        f.divide(&t, &c, DefaultSize.height, platform::RectEdge::MaxY);
        c.size.width = DefaultSize.width;
        break;
    default:
        c = Rect(b.origin, DefaultSize);
        break;
    }
    c = c.insetBy(2, 2);
    // A strip 5 wide or less would keep at most 1 after the inset, so it counts as no box;
    // drawRect() tests the width for that.
    t = t.width() > 5 ? t.insetBy(2, 2) : Rect();
    if (clock)
        *clock = c;
    if (time)
        *time = t;
}

ClockView::Rect ClockView::clockRect() const
{
    Rect clock;
    clockRect(&clock, nullptr);
    return clock;
}

ClockView::Rect ClockView::stringRect() const
{
    Rect time;
    clockRect(nullptr, &time);
    return time;
}

ClockView::Rect ClockView::windowFrameForLocation(const Point& location) const
{
    Rect time;
    // Passing false computes from the mode, since the window may not have taken the size being
    // asked for.
    clockRect(nullptr, &time, false);
    Rect frame(location, DefaultSize);
    switch (shouldDisplayTimeString()) {
    case 1:
    case 3:
        if (m_flags.animationMode == Growing || m_flags.animationMode == Grown) {
            // Adding 4 undoes the inset of 2 on both sides, and trunc() keeps the width whole: a
            // box of 54.6 arrives as 50.6 and widens the window by 54.
            const double d = time.width() == 0 ? 0 : std::trunc(time.width() + 4);
            frame.size.width += d;
            // With the box on the left, moving the origin by the same amount leaves the clock at
            // location.
            frame.origin.x -= d;
        }
        break;
    case 2:
        frame.size.height += time.height();
        break;
    case 4:
        frame.origin.y -= time.height() - 4;
        frame.size.height += time.height();
        break;
    default:
        break;
    }
    return frame;
}

// ---- Drawing.

void ClockView::drawRect(const Rect& rect)
{
    Rect clock, time;
    clockRect(&clock, &time);
    const bool dark = darkTheme();
    const double w = clock.width();
    const Point centre(clock.midX(), clock.midY());
    // A 52 wide clock area is 48 after the inset, so tick is int(48 * 0.125 + 1) = 7. The ring and
    // hand radii below follow from w and tick.
    const int tick = int(w * 0.125 + 1);

    // The face.
    BezierPath face = BezierPath::withOvalInRect(clock);
    (dark ? Color(0, 0, 0, 0.6666) : Color::white(1, 0.95)).setFill();
    face.fill();
    face.setLineWidth(1.5);
    (dark ? Color(0, 0, 0, 0.8) : Color::lightGrayColor().withAlphaComponent(0.5)).setStroke();
    face.stroke();

    // Ticks: lines at 12, 3, 6 and 9 o'clock, dots at the other hours.
    Color::lightGrayColor().withAlphaComponent(0.8).setStroke();
    for (int i = 0; i < 12; ++i) {
        // Hour 0 lies at the top and the steps run clockwise. At w 48 a quarter line runs from
        // radius 15 to 21; the other marks are just 1 long, and round caps at width 2.5 make them
        // dots.
        const double angle = i * 30 - 90;
        const bool quarter = i % 3 == 0;
        strokeLine(onCircle(centre, quarter ? w / 2 - 2 - tick : w / 2 - 4.5, angle),
                   onCircle(centre, quarter ? w / 2 - 3 : w / 2 - 5.5, angle), 2.5);
    }

    // The night and day rings.
    if (m_startDate.isValid() && m_endDate.isValid()) {
        const RingArcs arcs = ringArcs(m_startDate, m_endDate);
        auto strokeArc = [&](const std::optional<Arc>& arc, double radius) {
            if (!arc)
                return;
            BezierPath path;
            path.appendArcWithCenter(centre, radius, dialAngle(arc->start), dialAngle(arc->end));
            path.setLineWidth(6);
            path.setLineCapStyle(platform::LineCapStyle::Butt);
            path.stroke();
        };
        (dark ? Color::grayColor().withAlphaComponent(0.8) : Color::darkGrayColor().withAlphaComponent(0.4)).setStroke();
        // The night and day radii differ by 6, the stroke width, so the bands touch without
        // overlapping: 8 and 14 at w 48.
        strokeArc(arcs.morning, w / 2 - tick - 9);
        strokeArc(arcs.evening, w / 2 - tick - 9);
        (dark ? Color::white(1, 0.6) : Color::lightGrayColor().withAlphaComponent(0.4)).setStroke();
        strokeArc(arcs.day, w / 2 - tick - 3);
    }

    // The hands of the start or the end time (12 o'clock without a date).
    if (drawStartHandle() || drawEndHandle()) {
        const CalendarDate& shown = drawStartHandle() ? m_startDate : m_endDate;
        const int hour = shown.isValid() ? shown.hourOfDay() : 0;
        const int minute = shown.isValid() ? shown.minuteOfHour() : 0;
        (dark ? Color::whiteColor() : Color::blackColor()).withAlphaComponent(s_handleFraction).set();
        BezierPath::withOvalInRect(Rect(centre.x - 2, centre.y - 2, 4, 4)).fill();
        // The hour hand takes in the minutes and so stands between the hours: at 9:30 it points to
        // 570 * 0.5 - 90 = 195 degrees, the minute hand to 30 * 6 - 90 = 90, straight down. At w
        // 48 they are 12 and 19 long.
        strokeLine(centre, onCircle(centre, w / 2 - tick - 5, dialAngle(hour * 60 + minute)), 2.5);
        strokeLine(centre, onCircle(centre, w / 2 - 2 - tick / 2, minute * 6 - 90), 2.5);
    }

    // The intersection test lets a fade tick, which asks to redraw just clockRect(), skip the box.
    if ((shouldDisplayTimeString() != 0 || m_flags.animationMode != ClockAlone) && time.width() > 0 && time.intersects(rect))
        drawTimeBox(time, dark);
}

void ClockView::drawTimeBox(const Rect& box, bool dark) const
{
    const QString text = timeString();
    const QString duration = durationString();
    const Size textSize = platform::StringDrawing::sizeWithAttributes(text, timeStringAttributes());
    const Size durationSize = duration.isEmpty() ? Size()
                                                 : platform::StringDrawing::sizeWithAttributes(duration, durationStringAttributes());
    const double th = textSize.height, dh = durationSize.height;

    // A rounded rect from the middle of the top edge.
    BezierPath outline;
    // Starting in mid-edge lets the four arc calls round one corner apiece: the first point is the
    // corner, the second sets the direction in which the path leaves it.
    outline.moveToPoint(Point(box.midX(), box.minY()));
    outline.appendArcFromPoint(Point(box.maxX(), box.minY()), Point(box.maxX(), box.maxY()), 3);
    outline.appendArcFromPoint(Point(box.maxX(), box.maxY()), Point(box.minX(), box.maxY()), 3);
    outline.appendArcFromPoint(Point(box.minX(), box.maxY()), Point(box.minX(), box.minY()), 3);
    outline.appendArcFromPoint(Point(box.minX(), box.minY()), Point(box.midX(), box.minY()), 3);
    outline.closePath();
    (dark ? Color(0, 0, 0, 0.6666) : Color::white(1, 0.85)).setFill();
    outline.fill();
    const Color stroke = dark ? Color(0, 0, 0, 0.8) : Color::lightGrayColor().withAlphaComponent(0.5);
    stroke.setStroke();
    outline.setLineWidth(1.5);
    outline.stroke();

    // While the window grows the box can be narrower than the text, which is then left out.
    // Otherwise the spare height is halved: a box height of 37 with th 24 and dh 11 puts the text
    // 1 below the top.
    if (textSize.width <= box.width())
        platform::StringDrawing::drawInRect(text, Rect(box.x(), box.y() + (box.height() - th - dh) / 2, box.width(), box.height()),
                                            timeStringAttributes());
    if (durationSize.width > 0) {
        // The duration line sits at the bottom of the box. With the box
        // beside the clock (at the view's top) that is measured from the
        // view's top; below or above the clock, from the box's own top.
        const int layout = shouldDisplayTimeString();
        const double top = (layout == 2 || layout == 4 ? box.y() : 0) + box.height() - dh;
        platform::StringDrawing::drawInRect(duration, Rect(box.x(), top, box.width(), dh), durationStringAttributes());
        // This starts a new subpath in outline, which still holds the box, so the stroke below
        // draws the separator and also goes over the box edge at 0.5.
        outline.moveToPoint(Point(box.x() + 6, top + 0.5));
        outline.lineToPoint(Point(box.maxX() - 6, top + 0.5));
        outline.setLineWidth(0.5);
        outline.stroke();
    }
}
