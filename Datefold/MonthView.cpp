/*
 * Shows one month either as a weekly grid or as a single strip of days, and lets the user pick a
 * day or drag a range of days. Days are handled as zero-based offsets from the first of the shown
 * month: the column and rectForDay methods turn an offset into a cell, and dateAtLocation turns a
 * point back into a date. Selection changes pass through setSelectedDate and range changes through
 * setViewedRangeFrom, which mark the affected cells before and after the stored dates change.
 * Views in the same window keep in step through notifications that carry the sender and the
 * window. mouseDown runs its own event loop and keeps the drag in m_draggingRange, which drawRect
 * outlines over the viewed range.
 */
#include "Datefold/MonthView.h"

#include "Datefold/DyCalendarColorExtensions.h"
#include "Datefold/DyColorModel.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/Window.h"

#include <QImage>
#include <cmath>

using platform::CalendarDate;
using platform::Color;
using platform::Event;
using platform::EventType;
using platform::Point;
using platform::Rect;

namespace {

const QString SenderKey = QStringLiteral("Sender");
const QString WindowKey = QStringLiteral("Window");
const QString DateKey = QStringLiteral("Date");

// Day tests that are false for a nil date.
bool sameDay(const CalendarDate& a, const CalendarDate& b)
{
    // Two nil dates count as different, so callers testing !sameDay take their "changed" branch
    // when both sides are nil.
    return a.isValid() && b.isValid() && DayUtilities::isSameDay(a, b);
}

bool sameMonth(const CalendarDate& a, const CalendarDate& b)
{
    return a.isValid() && b.isValid() && MonthUtilities::isSameMonthAs(a, b);
}

bool between(const CalendarDate& date, const CalendarDate& start, const CalendarDate& end)
{
    return date.isValid() && start.isValid() && end.isValid() && DayUtilities::isBetween(date, start, end);
}

// Days from b's day to a's day; 0 when either is nil.
int daysFrom(const CalendarDate& b, const CalendarDate& a)
{
    // The 0 for nil looks the same as "the same day", so a nil date gets offset 0 and maps to the
    // cell of the 1st. Callers for whom that matters test isValid themselves.
    return a.isValid() && b.isValid() ? DayUtilities::daysSinceDate(a, b) : 0;
}

CalendarDate addingDays(const CalendarDate& date, int days)
{
    return date.isValid() ? date.dateByAddingYears(0, 0, days, 0, 0, 0) : CalendarDate();
}

QVariant dateValue(const CalendarDate& date)
{
    // An invalid variant stands for a nil date; postDateRangeSelected relies on this to know where
    // to stop.
    return date.isValid() ? QVariant::fromValue(date) : QVariant();
}

QVariant objectValue(const platform::Object* object)
{
    if (!object)
        return QVariant();
    // The variant holds a strong reference, so the object outlives the notification that carries
    // it. An object not owned by a shared pointer yields an invalid variant.
    platform::ObjectRef ref = std::const_pointer_cast<platform::Object>(object->weak_from_this().lock());
    return ref ? QVariant::fromValue(ref) : QVariant();
}

const platform::Object* objectIn(const QVariant& value)
{
    // The type must match exactly; a missing entry or another type gives nullptr. The returned
    // pointer is borrowed from the variant, and the callers here only compare it.
    return value.metaType() == QMetaType::fromType<platform::ObjectRef>() ? value.value<platform::ObjectRef>().get() : nullptr;
}

// The rounded corners of the band shapes and marks.
constexpr double CornerRadius = 5.0;

// A soft shadow along the top: 6 rows fading from the top edge.
std::shared_ptr<platform::Image>& sharedDropShadow()
{
    // Shared by all month views and handed out by reference so that awakeFromNib can fill it.
    // Until then it is null and drawRect leaves the shadow out.
    static std::shared_ptr<platform::Image> image;
    return image;
}

std::shared_ptr<platform::Image> makeDropShadow()
{
    QImage pixels(32, 6, QImage::Format_ARGB32_Premultiplied);
    // Alpha falls from 70 in row 0 to 15 in row 5 (70 - 55) and is the same across a row, so the
    // image can be stretched sideways without visible change.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixelColor(x, y, QColor(0, 0, 0, 70 - 11 * y));
    auto image = std::make_shared<platform::Image>(pixels);
    image->setFlipped(true);
    return image;
}

} // namespace

MonthViewDelegate::~MonthViewDelegate() = default;

// ---- Life cycle and archive.

MonthView::MonthView(const Rect& frame) : View(frame)
{
    // The first layout follows the frame's height: 60 points or more gives the grid, 59 the strip.
    m_flags.isVertical = frame.height() >= 60.0;
    registerToggleActions();
}

MonthView::MonthView(const Rect& frame, QDataStream& coder) : View(frame)
{
    // Values are read into locals and copied only when the stream is still good, so a truncated
    // archive leaves the default flags with the grid layout instead of a half-read mix.
    Flags flags;
    flags.isVertical = true;
    qint32 version = 0;
    coder >> version;
    qint32 selectRange = 0;
    // These defaults stand for the fields an archive lacks. Version 1 stores the orientation
    // alone, so the other four come from here; an unknown version reads nothing further and takes
    // all five.
    qint8 values[5] = {0, 1, 0, 1, 1};  // drawRowDevider, synchronizeDateRange, useDelegate, useNotifications, isVertical
    if (version == 3)
        coder >> selectRange;
    if (version == 2 || version == 3)
        for (qint8& value : values)
            coder >> value;
    else if (version == 1)
        coder >> values[4];
    if (coder.status() == QDataStream::Ok) {
        // Four bits are kept: bit 0 for range selection and bits 1 to 3 for the alignment, as
        // setCanSelectRange and setSelectionAlignment pack them.
        flags.selectRange = unsigned(selectRange) & 0xfu;
        flags.drawRowDevider = values[0] != 0;
        flags.synchronizeDateRange = values[1] != 0;
        flags.useDelegate = values[2] != 0;
        flags.useNotifications = values[3] != 0;
        flags.isVertical = values[4] != 0;
    }
    m_flags = flags;
    registerToggleActions();
}

void MonthView::registerToggleActions()
{
    // Both constructors come through here, so a view read from an archive answers the same action
    // names as one made in code.
    registerAction(QStringLiteral("toggleOrientation:"), [this](platform::Object* sender) { toggleOrientation(sender); });
    registerAction(QStringLiteral("toggleDrawRowDevider:"), [this](platform::Object* sender) { toggleDrawRowDevider(sender); });
}

MonthView::~MonthView()
{
    // The observer closures capture a bare this pointer, so the registrations must be gone before
    // the view is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void MonthView::encodeWithCoder(QDataStream& coder) const
{
    // The order and widths must match what the archive constructor reads for version 3: version,
    // selectRange, then the five flags. A new field needs a new version number and a branch there.
    // The selected and dragging states are not stored.
    coder << qint32(ClassVersion) << qint32(m_flags.selectRange) << qint8(m_flags.drawRowDevider)
          << qint8(m_flags.synchronizeDateRange) << qint8(m_flags.useDelegate) << qint8(m_flags.useNotifications)
          << qint8(m_flags.isVertical);
}

void MonthView::awakeFromNib()
{
    // The first view loaded makes the image; later ones find it ready.
    if (!sharedDropShadow())
        sharedDropShadow() = makeDropShadow();
}

std::shared_ptr<platform::Image> MonthView::dropShadowImage()
{
    return sharedDropShadow();
}

// ---- The shown month.

CalendarDate MonthView::firstOfShownMonth() const
{
    return m_currentDate.isValid() ? MonthUtilities::firstOfMonth(m_currentDate) : CalendarDate();
}

int MonthView::daysInShownMonth() const
{
    // The 0 for a nil month makes drawRect stop before the day cells and leaves dateAtLocation no
    // valid index in the grid.
    return m_currentDate.isValid() ? MonthUtilities::daysInMonth(m_currentDate) : 0;
}

int MonthView::firstWeekdayColumn() const
{
    const CalendarDate first = firstOfShownMonth();
    // The column depends on the user's first day of the week, unlike dayOfWeek, which drawRect
    // uses to look up weekday names.
    return first.isValid() ? WeekUtilities::localDayOfWeek(first) : 0;
}

int MonthView::dayIndex(const CalendarDate& date) const
{
    // The 15th gives 14. Dates before the month give negative numbers, and dates after it give the
    // month's length or more.
    return daysFrom(firstOfShownMonth(), date);
}

// ---- Geometry and hit test.

void MonthView::column(int& column, int& row, int day) const
{
    this->column(column, row, day, firstWeekdayColumn());
}

void MonthView::column(int& column, int& row, int day, int firstColumn) const
{
    if (isVertical()) {
        // Row 0 is the weekday header, hence the + 1. With the 1st in column 3, offset 14 is cell
        // 17, which gives column 3 and row 3. Division truncates towards zero, so cell -2 gives
        // column -2, which rectForDay answers with an empty rectangle.
        const int cell = firstColumn + day;
        column = cell % 7;
        row = cell / 7 + 1;
    } else {
        // In the strip the offset is the column itself: offset 14 is column 14 in row 1, below the
        // weekday letters.
        column = day;
        row = day / 31 + 1;
    }
}

void MonthView::column(int& column, int& row, const CalendarDate& date) const
{
    this->column(column, row, dayIndex(date));
}

CalendarDate MonthView::dateForDay(int day) const
{
    return addingDays(firstOfShownMonth(), day);
}

Rect MonthView::rectForDay(int day) const
{
    // Looks up the first weekday on each call; loops over many cells pass it to the other overload
    // instead.
    return rectForDay(day, firstWeekdayColumn());
}

Rect MonthView::rectForDay(int day, int firstColumn) const
{
    const double cellWidth = bounds().width() / cols();
    const double cellHeight = bounds().height() / rows();
    int c = 0;
    int r = 0;
    column(c, r, day, firstColumn);
    if (isHorizontal()) {
        // A range may begin shortly before the shown month. Offset -5 is moved to column 0, so the
        // band still starts at the strip's left edge.
        if (c < 0)
            c = 0;
        if (c > cols())
            c = cols() - 1;
    }
    // An empty rectangle means the day has no cell here; setNeedsDisplayUnlessEmpty and the range
    // code test for it.
    if (c < 0 || c > cols() || r < 0 || r > rows())
        return Rect();
    return Rect(c * cellWidth, r * cellHeight, cellWidth, cellHeight);
}

Rect MonthView::rectForDate(const CalendarDate& date) const
{
    return rectForDay(dayIndex(date));
}

CalendarDate MonthView::dateAtLocation(const Point& point) const
{
    // The exact cell sizes the cells are drawn with, so that a click anywhere
    // in a drawn cell (its right and bottom edges too) hits that cell's day.
    const double h = bounds().height() / rows();
    const double c = bounds().width() / cols();
    // Written as !(h > 0) so that a NaN size is refused as well as a zero or negative one, before
    // anything is divided by it.
    if (!(h > 0) || !(c > 0) || !m_currentDate.isValid())
        return CalendarDate();
    double y = point.y;
    // The weekday letters of the strip hit the day below them.
    if (isHorizontal() && y < h)
        y = h + 1;
    // In the grid a click on the weekday header hits no day.
    if (y <= h)
        return CalendarDate();
    // The lower edge of a row belongs to that row.
    const double row = std::ceil((y - h) / h - 1);
    // With h = 20, y = 45 gives ceil(0.25) = 1, the second row of days, while y = 40 gives ceil(0)
    // = 0, still the first.
    const double col = std::trunc(point.x / c);
    // Converting a double outside int's range is undefined behaviour, so infinite, NaN and huge
    // values are turned away before the casts below.
    if (!std::isfinite(row) || !std::isfinite(col) || std::abs(row) > 1e6 || std::abs(col) > 1e6)
        return CalendarDate();
    // In the grid, row 1 and column 3 make 10; with the 1st in column 3 the offset is 7, the 8th
    // of the month.
    int index = int(col) + int(row) * cols();
    if (isVertical())
        index -= firstWeekdayColumn();
    // The strip has 31 places in any month. In a 30-day month the last one has offset 30 and
    // yields the 1st of the next month; the grid's blank cells yield nil.
    const int limit = isVertical() ? daysInShownMonth() : 31;
    if (index < 0 || index >= limit)
        return CalendarDate();
    return dateForDay(index);
}

CalendarDate MonthView::dateWithMouseEvent(const Event& event) const
{
    return dateAtLocation(convertPointFromView(event.locationInWindow(), nullptr));
}

// ---- Shown month and selection.

void MonthView::setCurrentDate(const CalendarDate& date)
{
    // The same day keeps the stored value, time of day included. No redraw is requested here;
    // callers do that when the month changes.
    if (!sameDay(date, m_currentDate))
        m_currentDate = date;
}

void MonthView::setSelectedDate(const CalendarDate& date)
{
    // Observers hear of a new day only. Clearing the selection, or choosing the selected day
    // again, posts nothing, though the delegate is still told.
    setSelectedDate(date, date.isValid() && !sameDay(date, m_selectedDate));
}

void MonthView::setSelectedDate(const CalendarDate& date, bool sendNotification)
{
    if (!sameDay(date, m_selectedDate)) {
        // The old cell is marked before m_selectedDate and perhaps the shown month change, because
        // its rectangle is worked out from both.
        if (windowIsVisible() && sameMonth(m_selectedDate, m_currentDate))
            setNeedsDisplayUnlessEmpty(rectForDate(m_selectedDate));
        m_selectedDate = date;
        if (date.isValid()) {
            // Choosing a day of another month turns the view to that month, so the whole view is
            // redrawn. Within the shown month the old and new cells are enough.
            if (synchronizeWithDateRange() && !sameMonth(date, m_currentDate)) {
                setCurrentDate(date);
                if (windowIsVisible())
                    setNeedsDisplay(true);
            } else if (windowIsVisible() && sameMonth(date, m_currentDate)) {
                setNeedsDisplayUnlessEmpty(rectForDate(date));
            }
        }
    }
    // Runs on each call, even when the day is unchanged or nil. A delegate that does not implement
    // the interface is skipped.
    if (useDelegate())
        if (auto* receiver = dynamic_cast<MonthViewDelegate*>(m_delegate))
            receiver->setObjectValue(m_selectedDate);
    // sameMonth is false for nil, so a cleared selection is never posted, nor is a day outside the
    // shown month.
    if (useNotifications() && sendNotification && sameMonth(m_currentDate, m_selectedDate)) {
        QVariantMap info{{SenderKey, selfReference()}};
        if (window()) {
            info.insert(WindowKey, windowReference());
            info.insert(DateKey, dateValue(m_selectedDate));
            // The click count goes along only while a mouse-up is being handled, which lets
            // observers tell a double click from a selection made in code.
            const auto& current = window()->currentEvent();
            if (current && current->type() == EventType::LeftMouseUp)
                info.insert(QStringLiteral("ClickCount"), current->clickCount());
        }
        platform::NotificationCenter::defaultCenter().postNotificationName(DateSelectedNotification, info);
    }
}

void MonthView::setSelected(bool selected)
{
    if (selected == m_flags.selected)
        return;
    m_flags.selected = selected;
    // Turning the flag off also clears the selected day; turning it on only records the flag.
    if (!selected) {
        setSelectedDate(CalendarDate());
        setNeedsDisplay(true);
    }
}

// ---- Viewed range.

void MonthView::setViewedRangeFrom(const CalendarDate& start, const CalendarDate& end, const CalendarDate& selected)
{
    if (!synchronizeWithDateRange())
        return;
    const bool startChanged = !sameDay(start, m_startRange);
    const bool endChanged = !sameDay(end, m_endRange);
    if (startChanged || endChanged || !sameDay(selected, m_selectedDate)) {
        // Marks the area of the old range while the old dates are still stored; the same call at
        // the end marks the new one.
        if (mayRedisplay())
            setNeedsDisplayUnlessEmpty(viewedRangeRect());
        if (startChanged)
            m_startRange = start;
        if (endChanged)
            m_endRange = end;
        // No notification is sent, because the range often arrives by notification and an answer
        // could bounce between views. A nil selected date leaves the selection alone.
        if (selected.isValid())
            setSelectedDate(selected, false);
        // The start decides the month after the selection has had its turn: a new range from 29
        // January to 4 February with 2 February selected shows January. If only the end moved, the
        // month stays unless the selected day lies outside the range and the start is in another
        // month.
        if (startChanged
            || (selected.isValid() && !between(selected, m_startRange, m_endRange) && !sameMonth(m_startRange, m_currentDate))) {
            // Must be worked out before setCurrentDate, after which the months would already
            // agree.
            const bool monthChanges = !sameMonth(m_startRange, m_currentDate);
            setCurrentDate(m_startRange);
            // Another month: every cell shows another day.
            if (monthChanges && mayRedisplay())
                setNeedsDisplay(true);
        }
    }
    if (mayRedisplay())
        setNeedsDisplayUnlessEmpty(viewedRangeRect());
}

Rect MonthView::viewedRangeRect() const
{
    if (!synchronizeWithDateRange())
        return Rect();
    const Rect rs = rectForDate(m_startRange);
    const Rect re = rectForDate(m_endRange);
    if (isVertical()) {
        // If either end has no cell in the grid, there is no band. Otherwise the result covers the
        // whole view, since a range can wrap over several rows, and drawRect decides cell by cell
        // from the dates.
        if (rs.isEmpty() || re.isEmpty())
            return Rect();
        return rs.united(re).united(bounds());
    }
    // A range over the whole month shows no band in the strip.
    const CalendarDate last = m_currentDate.isValid() ? MonthUtilities::lastOfMonth(m_currentDate) : CalendarDate();
    // In a 31-day month the limit is 30, so a range from the 1st to the 31st already counts as the
    // whole month.
    if (daysFrom(m_startRange, m_endRange) >= (last.isValid() ? last.dayOfMonth() : 0) - 1)
        return Rect();
    return rs.united(re);
}

void MonthView::setSelectionRange(const CalendarViewRange& range)
{
    // Stored even when the view does not follow ranges; in that case setViewedRangeFrom returns at
    // once.
    m_selectionRange = range;
    setViewedRangeFrom(range.start, range.end, range.selected);
}

// ---- Flags.

void MonthView::toggleOrientation(platform::Object* sender)
{
    // The flag copies the button's state rather than flipping, so repeated calls with the same
    // state change nothing. Senders that are not buttons are ignored.
    if (auto* button = dynamic_cast<platform::Button*>(sender))
        m_flags.isVertical = button->state() != 0;
}

void MonthView::toggleDrawRowDevider(platform::Object* sender)
{
    if (auto* button = dynamic_cast<platform::Button*>(sender))
        m_flags.drawRowDevider = button->state() != 0;
}

void MonthView::setCanSelectRange(bool flag)
{
    // Changes bit 0 and keeps the alignment in the bits above it.
    m_flags.selectRange = (m_flags.selectRange & ~1u) | (flag ? 1u : 0u);
}

void MonthView::setSelectionAlignment(int alignment)
{
    // The alignment is cut to 0 to 7 and shifted past bit 0: alignment 5 with range selection on
    // is stored as 10 | 1 = 11.
    m_flags.selectRange = (m_flags.selectRange & 1u) | ((unsigned(alignment) & 7u) << 1);
}

// ---- Window and notifications.

bool MonthView::windowIsVisible() const
{
    return window() && window()->isVisible();
}

void MonthView::setNeedsDisplayUnlessEmpty(const Rect& rect)
{
    if (!rect.isEmpty())
        setNeedsDisplayInRect(rect);
}

QVariant MonthView::selfReference() const
{
    return objectValue(this);
}

QVariant MonthView::windowReference() const
{
    return objectValue(window());
}

bool MonthView::isOwnWindow(const QVariant& value) const
{
    const platform::Object* object = objectIn(value);
    // The null test matters: without it, a view with no window would accept a notification that
    // has no window entry.
    return object && object == window();
}

bool MonthView::isSelf(const QVariant& value) const
{
    return objectIn(value) == this;
}

void MonthView::viewWillMoveToWindow(platform::Window* newWindow)
{
    View::viewWillMoveToWindow(newWindow);
    // The view has not moved yet, so the new window is passed on instead of asking window(). Null,
    // on removal, just ends the registrations.
    resetObserverForWindow(newWindow);
}

void MonthView::viewDidEndLiveResize()
{
    // drawRect leaves the day cells out during a live resize, so they have to be drawn once it
    // ends.
    setNeedsDisplay(true);
}

void MonthView::resetObserverForWindow(platform::Window* window)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Null when no shared pointer owns the view; then nothing is registered.
    const auto self = std::static_pointer_cast<MonthView>(weak_from_this().lock());
    // One registration per name, however often the view moves between windows.
    center.removeObserver(this);
    if (window && useNotifications() && self) {
        // Registered without a particular sender; the handlers pick out their own window by the
        // entries in the notification.
        center.addObserver(self, DateSelectedNotification, QVariant(),
                           [this](const platform::Notification& n) { selectDateNotification(n); });
        center.addObserver(self, SetDateRangeNotification, QVariant(),
                           [this](const platform::Notification& n) { setDateRangeNotification(n); });
    }
}

void MonthView::selectDateNotification(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const CalendarDate date = info.value(DateKey).value<CalendarDate>();
    // Skips the view's own posts, other windows and a day already selected. Passing false below
    // keeps two views from answering each other endlessly.
    if (useNotifications() && date.isValid() && !isSelf(info.value(SenderKey)) && isOwnWindow(info.value(WindowKey))
        && !sameDay(date, m_selectedDate))
        setSelectedDate(date, false);
}

void MonthView::setDateRangeNotification(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    if (!useNotifications() || !synchronizeWithDateRange() || !isOwnWindow(info.value(WindowKey))
        || isSelf(info.value(SenderKey)))
        return;
    // A notification without this entry turns dragging off, as a missing value reads as false.
    m_flags.canDragSelection = info.value(QStringLiteral("AllowDrag")).toBool();
    // A missing date arrives as nil; for SelectedDate that leaves the current selection in place.
    setViewedRangeFrom(info.value(QStringLiteral("StartRange")).value<CalendarDate>(),
                       info.value(QStringLiteral("EndRange")).value<CalendarDate>(),
                       info.value(QStringLiteral("SelectedDate")).value<CalendarDate>());
}

// ---- Drawing.

namespace {

// The band's edges in a cell: inset a point at the top and bottom.
struct BandEdges {
    // Left, top, bottom, middle height and right. A cell at y = 20 with height 20 gives t = 21, b
    // = 39 and m = 30.
    double x, t, b, m, r;
    explicit BandEdges(const Rect& rect)
        : x(rect.x()), t(rect.y() + 1), b(rect.maxY() - 1), m(rect.y() + 1 + (rect.height() - 2) / 2), r(rect.maxX())
    {
    }
};

void fillOrOutline(platform::BezierPath& path, bool outline)
{
    // Outlines show a range being dragged, fills the viewed range. The caller sets the colour
    // first.
    if (outline) {
        path.setLineWidth(2.0);
        path.stroke();
    } else {
        path.fill();
    }
}

} // namespace

namespace {

// A rounded end of the band: from `from` along an edge to the first corner,
// round it towards `middle`, round the second corner, then on to `to`.
void drawRoundedEnd(const Point& from, const Point& corner1, const Point& middle, const Point& corner2, const Point& to,
                    bool outline)
{
    // The path is left open on its flat side: filling closes it anyway, while stroking draws no
    // line there, so the outline runs on into the next cell.
    platform::BezierPath path;
    path.moveToPoint(from);
    path.appendArcFromPoint(corner1, middle, CornerRadius);
    path.appendArcFromPoint(corner2, to, CornerRadius);
    path.lineToPoint(to);
    fillOrOutline(path, outline);
}

} // namespace

void MonthView::drawStartInRect(const Rect& rect, bool selected) const
{
    // The flat side is on the right, where the band goes on; drawEndInRect is the mirror image.
    const BandEdges e(rect);
    drawRoundedEnd(Point(e.r, e.t), Point(e.x, e.t), Point(e.x, e.m), Point(e.x, e.b), Point(e.r, e.b), selected);
}

void MonthView::drawEndInRect(const Rect& rect, bool selected) const
{
    const BandEdges e(rect);
    drawRoundedEnd(Point(e.x, e.b), Point(e.r, e.b), Point(e.r, e.m), Point(e.r, e.t), Point(e.x, e.t), selected);
}

void MonthView::drawMiddleRect(const Rect& rect, bool selected) const
{
    const BandEdges e(rect);
    platform::BezierPath path;
    // Only the top and bottom edges are stroked, so no upright lines appear between neighbouring
    // cells.
    if (selected) {
        path.moveToPoint(Point(e.x, e.t));
        path.lineToPoint(Point(e.r, e.t));
        path.moveToPoint(Point(e.x, e.b));
        path.lineToPoint(Point(e.r, e.b));
    } else {
        path.appendRect(Rect(e.x, e.t, rect.width(), rect.height() - 2));
    }
    fillOrOutline(path, selected);
}

void MonthView::setDrawDropShadow(bool flag) const
{
    // The shadow stays in the graphics state until replaced, so each call with true needs a later
    // one with false.
    if (flag)
        platform::Shadow{platform::Size(0, 6.0), 2.0, Color(0, 0, 0, 0.2)}.set();
    else
        platform::Shadow{platform::Size(0, 0), 0, std::nullopt}.set();
}

bool MonthView::isDarkBackgroundColor() const
{
    const Color c = Color::selectedControlColor();
    // The plain mean of the three components: 0.2, 0.4 and 0.8 give about 0.47, which counts as
    // dark.
    return (c.redComponent() + c.greenComponent() + c.blueComponent()) / 3 < 0.5;
}

void MonthView::drawRect(const Rect& dirty)
{
    using platform::TextAttributes;
    auto& context = platform::GraphicsContext::current();
    const Rect b = bounds();
    const double cellHeight = b.height() / rows();
    const double cellWidth = b.width() / cols();
    const CalendarDate today = CalendarDate::now();
    // Cells compare this with i + 1, which starts at 1, so -1 matches no cell.
    const int todayDay = sameMonth(today, m_currentDate) ? today.dayOfMonth() : -1;
    const int selDay = sameMonth(m_selectedDate, m_currentDate) ? m_selectedDate.dayOfMonth() : -1;
    const CalendarDate first = firstOfShownMonth();
    const int weekday0 = first.isValid() ? first.dayOfWeek() : 0;
    // Where the 1st stands in the user's week, read once for all the cells.
    const int firstColumn = firstWeekdayColumn();
    const int n = daysInShownMonth();
    const Rect viewed = viewedRangeRect();

    // About 0.38 of the cell height, with a floor of 9. A height of 24 gives 24 - 14 = 10; a
    // height of 20 gives 8, raised to 9.
    const int fontSize = std::max(9, int(cellHeight - std::floor(cellHeight / 1.618)));
    const platform::Font font = platform::QtFont::boldSystemFontOfSize(float(fontSize));
    auto attributes = [&](const Color& color) {
        TextAttributes a;
        a.font = font;
        a.foregroundColor = color.toRGBColor();
        return a;
    };
    const TextAttributes sunday = attributes(DyColorModel::sundayLabelColor());
    const TextAttributes black = attributes(Color::blackColor());
    const TextAttributes darkGray = attributes(Color::darkGrayColor());
    const TextAttributes lightGray = attributes(Color::lightGrayColor());
    const TextAttributes white = attributes(Color::whiteColor());
    auto drawCentred = [](const QString& text, const TextAttributes& a, double cx, double cy) {
        const platform::Size size = platform::StringDrawing::sizeWithAttributes(text, a);
        platform::StringDrawing::drawAtPoint(text, Point(cx - size.width / 2, cy - size.height / 2), a);
    };

    Color::whiteColor().set();
    context.fillRect(dirty);

    // The shadow along the top edge.
    const Rect strip(b.x(), b.y(), b.width(), 6.0);
    if (const auto& shadow = sharedDropShadow(); shadow && strip.intersects(dirty)) {
        // Switched off again straight after the image, or the bands and numbers drawn later would
        // cast a shadow too.
        setDrawDropShadow(true);
        shadow->drawInRect(strip.intersection(dirty), Rect(0, 0, shadow->size().width, 6.0),
                           platform::CompositingOperation::SourceOver, 1.0);
        setDrawDropShadow(false);
    }

    if (drawRowDevider()) {
        Color::gridColor().set();
        for (int i = 1; i < rows(); ++i)
            context.frameRect(Rect(0, std::floor(cellHeight * i), b.width(), 1.0));
    }

    // The weekday header: each of the first days writes its weekday above its column.
    if (Rect(b.x(), b.y(), b.width(), cellHeight).intersects(dirty)) {
        // The list begins with Sunday, matching weekday 0 below. An index past its end gives an
        // empty text.
        const QVariantList names = platform::UserDefaults::standard().arrayForKey(QStringLiteral("NSShortWeekDayNameArray"));
        auto name = [&](int weekday) { return weekday < names.size() ? names.at(weekday).toString() : QString(); };
        // One name is measured and the result applied to all columns, so the header does not mix
        // one and two letters.
        const double twoLetters = platform::StringDrawing::sizeWithAttributes(name(0).left(2), sunday).width;
        const int letters = twoLetters <= cellWidth - 4.0 ? 2 : 1;
        for (int i = 0; i < cols(); ++i) {
            const int wd = (weekday0 + i) % 7;
            // Only x and width are used, because later days may sit on the second row. If the 1st
            // is a Wednesday in column 2, i = 5 is Monday, in column 0 of row 2, and still heads
            // column 0.
            const Rect r = rectForDay(i, firstColumn);
            const Rect header(r.x(), b.y(), r.width(), cellHeight);
            if (header.intersects(dirty))
                drawCentred(name(wd).left(letters), wd == 0 ? sunday : black, header.midX(), b.y() + cellHeight / 2);
        }
    }

    // A month of 0 days must stop here, as the numbers below are computed with i % n.
    if (inLiveResize() || n == 0)
        return;

    const Rect dragRect = isDragging() ? rectForDate(m_draggingRange.start).united(rectForDate(m_draggingRange.end)) : Rect();
    // A range of a single day shows no band.
    const bool rangeSet = m_startRange.isValid() && m_endRange.isValid() && !sameDay(m_startRange, m_endRange);
    // The strip fills its columns past the month's end; the grid stops at the last day.
    const int count = isVertical() ? n : cols();
    for (int i = 0; i < count; ++i) {
        const Rect cell = rectForDay(i, firstColumn);
        if (!cell.intersects(dirty))
            continue;
        const CalendarDate day = addingDays(first, i);
        const Point centre(cell.midX(), cell.midY());
        const bool selectedCell = selDay == i + 1;
        const bool todayCell = todayDay == i + 1;
        const Rect inset(cell.x(), cell.y() + 1, cell.width(), cell.height() - 2);
        const bool inRange = !viewed.isEmpty() && viewed.contains(centre) && rangeSet;
        const bool inDrag = !dragRect.isEmpty() && dragRect.contains(centre);
        // Remembers whether a rounded mark was filled, so that the drag outline below follows the
        // same inset shape.
        bool insetUsed = false;

        if (inRange || inDrag) {
            (selectedCell ? Color::grayColor().highlightWithLevel(0.5) : Color::lightGrayColor().highlightWithLevel(0.6)).set();
            const bool inViewed = between(day, m_startRange, m_endRange);
            // The range's own ends are capped, and so is a drag end that falls inside the viewed
            // range. rangeSet has already ruled out a viewed range whose start and end share a
            // day.
            if (sameDay(day, m_endRange) || (sameDay(day, m_draggingRange.end) && inViewed))
                drawEndInRect(cell, false);
            else if (sameDay(day, m_startRange) || (sameDay(day, m_draggingRange.start) && inViewed))
                drawStartInRect(cell, false);
            else if (inViewed)
                drawMiddleRect(cell, false);
        } else if (selectedCell) {
            Color::grayColor().highlightWithLevel(0.5).set();
            platform::BezierPath::withRoundedRect(inset, CornerRadius, CornerRadius).fill();
            insetUsed = true;
        }

        if (todayCell) {
            context.saveGraphicsState();
            context.setCompositingOperation(platform::CompositingOperation::SourceOver);
            // One third alpha lets the selection or band beneath show through. The saved state
            // confines the colour and compositing change to this mark.
            DyCalendarColorExtensions::currentDayColor().withAlphaComponent(0.3333).set();
            if (selectedCell && (inRange || inDrag)) {
                context.fillRect(cell, platform::CompositingOperation::SourceOver);
            } else {
                platform::BezierPath::withRoundedRect(inset, CornerRadius, CornerRadius).fill();
                insetUsed = true;
            }
            context.restoreGraphicsState();
        }

        const Rect outlineRect = insetUsed ? inset : cell;
        Color::selectedControlColor().set();
        // The end is tested first, so a drag range of one day is drawn as an end.
        if (sameDay(day, m_draggingRange.end))
            drawEndInRect(outlineRect, true);
        else if (sameDay(day, m_draggingRange.start))
            drawStartInRect(outlineRect, true);
        else if (between(day, m_draggingRange.start, m_draggingRange.end))
            drawMiddleRect(outlineRect, true);

        // The first match wins: white on a selected cell when the control colour is dark, then
        // Sundays, today and the other days of the month. Places past the month's end stay light
        // gray.
        const TextAttributes* numberAttributes = &lightGray;
        if (selectedCell && isDarkBackgroundColor())
            numberAttributes = &white;
        else if ((weekday0 + i) % 7 == 0 && i < n)
            numberAttributes = &sunday;
        else if (todayCell)
            numberAttributes = &black;
        else if (i < n)
            numberAttributes = &darkGray;
        // In a 30-day month the strip's last place, i = 30, shows 1, the same day a click there
        // selects.
        drawCentred(QString::number(i % n + 1), *numberAttributes, centre.x, centre.y);
    }
}

// ---- Clicks and range dragging.

void MonthView::postDateRangeSelected(const CalendarDate& pointerDate)
{
    // The entries stop at the first missing value.
    const std::pair<QString, QVariant> entries[] = {
        {SenderKey, selfReference()},
        {WindowKey, windowReference()},
        {QStringLiteral("Start"), dateValue(m_draggingRange.start)},
        {QStringLiteral("End"), dateValue(m_draggingRange.end)},
        {QStringLiteral("Selected"), dateValue(m_selectedDate)},
        {DateKey, dateValue(pointerDate)},
    };
    QVariantMap info;
    for (const auto& [key, value] : entries) {
        // The order of the entries therefore matters: a release away from the days drops only the
        // date, while a nil selection drops both itself and the date.
        if (!value.isValid())
            break;
        info.insert(key, value);
    }
    platform::NotificationCenter::defaultCenter().postNotificationName(DateRangeSelectedNotification, selfReference(), info);
}

void MonthView::mouseDown(const Event& event)
{
    if (!windowIsVisible())
        return;
    // Windows are not brought forward by clicks here, so a click in a
    // background window acts on the control where it is.
    const auto keepSelf = weak_from_this().lock();
    // Handlers run from the loop may release the view or its window. Both references are declared
    // before endTracking, so they are let go after its destructor has used the two objects.
    const auto keepWindow = window()->weak_from_this().lock();
    platform::Window* w = window();

    Point last = convertPointFromView(event.locationInWindow(), nullptr);
    bool isDouble = event.clickCount() == 2;
    // The drag keeps the grabbed day under the pointer. With a range from the 10th to the 14th, a
    // press on the 12th gives offset 2 and span 4; dragging to the 20th then gives the 18th to the
    // 22nd.
    const int offset = daysFrom(m_startRange, dateAtLocation(last));
    const int span = daysFrom(m_startRange, m_endRange);

    w->startPeriodicEvents(0.1, 0.1);
    // However the loop ends, the drag is over and the periodic events stop.
    struct EndTracking {
        MonthView* view;
        platform::Window* window;
        ~EndTracking()
        {
            // Clears the outline's dates as well, so a dragged range has to be applied before the
            // loop is left.
            view->m_draggingRange = CalendarViewRange();
            view->m_flags.isDragging = false;
            if (window->periodicEventsRunning())
                window->stopPeriodicEvents();
        }
    } endTracking{this, w};

    const platform::EventMask mask = platform::LeftMouseDownMask | platform::LeftMouseUpMask
                                     | platform::LeftMouseDraggedMask | platform::PeriodicMask;
    for (;;) {
        const auto next = w->nextEventMatchingMask(mask);
        // Without a next event, tracking ends with the selection unchanged.
        if (!next)
            break;
        const Point p = convertPointFromView(next->locationInWindow(), nullptr);
        const CalendarDate d = dateAtLocation(p);
        if (next->type() == EventType::LeftMouseDown) {
            if (next->clickCount() == 2)
                isDouble = true;
        } else if (next->type() == EventType::LeftMouseDragged) {
            if (p == last)
                continue;
            // If dragging is not allowed, the pointer is still followed, and the release selects
            // the day under it.
            if (canDragSelection())
                m_flags.isDragging = true;
            const CalendarDate s = addingDays(d, -offset);
            const CalendarDate e = addingDays(s, span);
            // Redraws only when the pointer reaches another day. Away from the days d is nil, and
            // so are both ends, which removes the outline.
            if (isDragging() && !sameDay(s, m_draggingRange.start)) {
                m_draggingRange = {s, e, d};
                setNeedsDisplay(true);
            }
            last = p;
        } else if (next->type() == EventType::LeftMouseUp) {
            if (next->clickCount() == 2)
                isDouble = true;
            // A double click always selects, even after movement, and so does a drag that returns
            // to the range's present start.
            if (!isDouble && isDragging() && m_draggingRange.start.isValid() && !sameDay(m_draggingRange.start, m_startRange)) {
                postDateRangeSelected(d);
                const CalendarViewRange dragged = m_draggingRange;
                // Copies are passed because the callee takes references, and setSelectedDate
                // writes to m_selectedDate while still reading its argument.
                setViewedRangeFrom(dragged.start, dragged.end, CalendarDate(m_selectedDate));
                setNeedsDisplay(true);
            } else {
                // A double click notifies even if the day is already selected. A release away from
                // the days passes nil and clears the selection.
                setSelectedDate(d, isDouble || !sameDay(d, m_selectedDate));
                if (isDragging())
                    setNeedsDisplay(true);
            }
            break;
        }
    }
}
