// How an item divides its content: the image in the top-left corner, the
// time (or date and time) column beside it, and the summary beside or below
// them as the lines that fit allow. Items showing dates share one width of
// the time column, measured once from sample texts.

#include "daybrook/views/EventItem.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrook/views/DrawingLayoutManager.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Clock.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

using platform::AttributedString;
using platform::Rect;
using platform::Size;
using platform::TextAttributes;

namespace {

// The time column's width and sample height, shared by all items.
Size& maxSizeSlot()
{
    // A width of 0 stands for "not measured yet"; layoutTimeRect tests for it before it measures.
    static Size size;
    return size;
}

// The part of r right of a strip of width d, and the part below a strip of
// height d (d kept between 0 and r's extent).
Rect rightOfStrip(const Rect& r, double d)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With a width of 10 and d of 15, d becomes 10 and an empty strip at the right edge
    // remains.
    d = std::clamp(d, 0.0, std::max(0.0, r.width()));
    return Rect(r.x() + d, r.y(), r.width() - d, r.height());
}

Rect belowStrip(const Rect& r, double d)
{
    d = std::clamp(d, 0.0, std::max(0.0, r.height()));
    return Rect(r.x(), r.y() + d, r.width(), r.height() - d);
}

Size textSize(const QString& text, const TextAttributes& attributes)
{
    return platform::StringDrawing::sizeWithAttributes(text, attributes);
}

QFont fontOf(const TextAttributes& attributes)
{
    return platform::QtFont::toQFont(attributes.font.value_or(DyXMLUserDefaultAttributes::displayUserFont()));
}

bool hasExpirationTime(const Event& event)
{
    const auto* toDo = dynamic_cast<const ToDo*>(&event);
    return toDo && toDo->expirationTime().isValid();
}

} // namespace

// ---- The shared width of the time column

void EventItem::resetSizes()
{
    // Emptying the slot makes the next layout of an item that shows its date measure again, as is
    // needed when the fonts or the time format change.
    maxSizeSlot() = Size();
}

platform::Size EventItem::sharedMaxSize()
{
    return maxSizeSlot();
}

// The widest of the sample time range, the day of 30 December of this year
// with its month's name, and that day with the abbreviated month and the year.
static Size measureMaxSize(const TextAttributes& bigTime, const TextAttributes& time)
{
    using EventDisplayDateExtensions::localizedText;
    const int year = platform::CalendarDate::now().yearOfCommonEra();
    const platform::CalendarDate sample = platform::CalendarDate::dateWithYear(year, 12, 30, 0, 0, 0);
    const double dayWidth = textSize(sample.descriptionWithCalendarFormat(localizedText(QStringLiteral("%e. %B"))), bigTime).width;
    const QString range = UserDefaultTimeUtilities::hasDifferentAMPMDesignation() ? QStringLiteral("12:59 am - 12:59 pm")
                                                                                  : QStringLiteral("12:59 - 12:59");
    Size size = textSize(range, time);
    // Each sample gets 2 points of room. With a range of 80.6, a day of 90 and a day with year of
    // 95, the width becomes max(82, 92) = 92 and then 97. The height stays that of the range in
    // the time font.
    size.width = std::max(std::floor(size.width) + 2, dayWidth + 2);
    const double yearWidth = textSize(sample.descriptionWithCalendarFormat(localizedText(QStringLiteral("%e. %b %Y"))), bigTime).width;
    size.width = std::max(size.width, yearWidth + 2);
    return size;
}

// ---- Lines

int EventItem::maxTextLinesInRect(const Rect& rect) const
{
    const double line = textSize(QStringLiteral("V2g"), defaultFontAttributes()).height;
    if (line <= 0)
        return 1;
    // Counts whole lines: a height of 40 with lines of 15 gives 2. A height of 10 gives 0 and is
    // rounded up to 1, and the last max covers an empty or negative height. Callers can rely on at
    // least 1.
    int lines = int(rect.height() / line);
    if (lines == 0)
        lines = int(std::ceil(rect.height() / line));
    return std::max(lines, 1);
}

// ---- Image

platform::Rect EventItem::layoutImageRect() const
{
    const Rect content = contentRect();
    // Later pieces of an item carry no image. The empty rectangle sits at the content's origin, so
    // its right edge equals the content's left edge and the columns beside it start there.
    if (isFollowUp() && !isStartingFollowUp())
        return Rect(content.origin, Size());
    Size natural;
    // An item's own view takes precedence over its image and brings its own size; an image counts
    // as 16 by 16.
    if (m_view)
        natural = m_view->frame().size;
    else if (image())
        natural = Size(16, 16);
    const double width = std::min(natural.width, content.width());
    // A width below the natural height is used as the height too: a 16 by 16 image in a content 10
    // wide becomes 10 by 10.
    const double height = width < natural.height ? width : std::min(natural.height, content.height());
    return Rect(content.x(), content.y(), width, height);
}

platform::Rect EventItem::imageRect()
{
    // After layout the kept rectangle is returned as it is, so a changed content shows up only
    // once needsLayout() is true again.
    if (!needsLayout())
        return m_imageRect;
    const Rect rect = layoutImageRect();
    // A later piece's empty corner is not kept.
    if (isFollowUp() && !isStartingFollowUp())
        return rect;
    m_imageRect = rect;
    return m_imageRect;
}

// ---- Time column

platform::Rect EventItem::layoutTimeRect(const Rect& content, const CalendarDate& day, QString* text) const
{
    using namespace EventItemExtensions;
    // Cleared first, so that the early returns below do not leave the text of an earlier layout
    // behind.
    if (text)
        *text = QString();
    const Rect image = layoutImageRect();
    if (!m_event || (!displayTime() && !displayDate()))
        return Rect(content.origin, Size());
    const TextAttributes timeAttributes = defaultTimeAttributes();
    const bool hasStart = startTime().isValid();

    if (displayDate()) {
        Rect t = rightOfStrip(content, image.width() + 1);
        const TextAttributes bigTime = defaultBigTimeAttributes();
        // The first item that shows its date measures for all items; later ones reuse the width
        // until resetSizes() empties it.
        if (maxSizeSlot().width == 0)
            maxSizeSlot() = measureMaxSize(bigTime, timeAttributes);
        const Size shared = maxSizeSlot();
        const QString time = hasStart ? eventDurationDescription(*m_event, LongDescription, startTime(), endTime())
                                      : eventDurationDescriptionForDay(*m_event, day);
        const Size timeSize = textSize(time, timeAttributes);
        t.origin.y += platform::FontMetrics::shared().descender(fontOf(bigTime));
        t.size.width = shared.width;
        const bool oneDay = EventDateExtensions::durationType(*m_event) == DurationDay && m_event->hasStartTime();
        // The date line takes the shared height, and the time adds a second line unless the event
        // is a DurationDay one with a start time. Heights of 14.6 and 12.3 give 14 + 12 = 26, or
        // 14 for the date alone.
        t.size.height = std::floor(shared.height) + (displayTime() && !oneDay ? std::floor(timeSize.height) : 0);
        if (text)
            *text = time;
        return t;
    }

    // The time alone, where it fits beside the image.
    const Size sample = textSize(QStringLiteral("12:59 am"), timeAttributes);
    const double lineHeight = std::floor(sample.height);
    const int lines = maxTextLinesInRect(content);
    Rect t = rightOfStrip(content, image.maxX() - content.x() + 1);
    // No time is shown for DurationDay events, in a single line narrower than 50, or where even
    // "12:59" does not fit. The caller gets an empty rectangle and an empty text.
    if (EventDateExtensions::durationType(*m_event) == DurationDay || (lines == 1 && content.width() < 50)
        || textSize(QStringLiteral("12:59"), timeAttributes).width + 2 > t.width())
        return Rect();
    const double wanted = sample.width + 2;
    // Setting the width to exactly the wanted one makes the style test below fail, which selects
    // the short form. With 50 wanted and 120 free, 50 exceeds 40, so the short form is used; with
    // 160 free it does not, and the long form is tried first.
    if (lines == 1 && wanted > t.width() / 3)
        t.size.width = wanted;
    const auto describe = [&](int style) {
        return hasStart ? eventDurationDescription(*m_event, style, startTime(), endTime())
                        : eventDurationDescription(*m_event, style, day);
    };
    int style = wanted < t.width() ? LongDescription : ShortDescription;
    QString time = describe(style);
    Size timeSize = textSize(time, timeAttributes);
    // The sample only estimates the room. The real text is measured here, and a long form that
    // overflows in either direction is replaced by the short one.
    if (style == LongDescription && (timeSize.width > t.width() || timeSize.height > t.height())) {
        style = ShortDescription;
        time = describe(style);
        timeSize = textSize(time, timeAttributes);
    }
    if (lines > 1) {
        if (timeSize.height < t.height()) {
            // With more than three lines the time may take its full height, or two lines if it is
            // too wide and has to wrap. With two or three lines it gets one at most, which leaves
            // room for the summary.
            if (lines > 3)
                t.size.height = t.width() >= timeSize.width ? timeSize.height : 2 * lineHeight;
            else
                t.size.height = std::min(lineHeight, timeSize.height);
        }
    } else if (t.height() < 2 * lineHeight) {
        t.size.height = lineHeight;
    }
    // Items that keep their layout use the shared column, whatever their own text needs, so that
    // the summaries of a list line up.
    t.size.width = keepLayout() ? maxSizeSlot().width : std::floor(timeSize.width) + 2;
    if (lines == 1) {
        // In a single line the time must not be wider than what it leaves for the summary. From 17
        // to 67 in a content ending at 100, 50 exceeds 33 and the time is dropped; from 17 to 57,
        // 40 against 43 stays. A dropped time has an empty size, but its text is still handed out.
        if (t.width() > content.maxX() - t.maxX())
            t.size = Size();
        t.size.height = std::min(t.height(), content.height());
    }
    if (text)
        *text = time;
    return t;
}

platform::Rect EventItem::timeRect(QString* text, const Rect& content, Rect* alternate, const CalendarDate& day)
{
    if (needsLayout()) {
        const PreparedLayout* prepared = preparedLayout(content);
        // The day has to match as well, because the text of an event without a start time is
        // described for that day.
        if (prepared && prepared->day == day) {
            m_timeRect = prepared->time;
            m_timeString = prepared->timeText;
        } else {
            m_timeRect = layoutTimeRect(content, day, &m_timeString);
        }
    }
    // When no layout is needed, the kept text and rectangle are returned and the content and day
    // passed in are ignored.
    if (text)
        *text = m_timeString;
    if (alternate)
        *alternate = m_timeRect;
    return m_timeRect;
}

platform::Rect EventItem::timeRectWithContentRect(const Rect& content, Rect* alternate)
{
    // Passes a default day, so a column prepared for another day is not used here and the time is
    // worked out anew.
    return timeRect(nullptr, content, alternate, CalendarDate());
}

// ---- Summary

EventItem::SummaryRoom EventItem::layoutSummaryRoom(const Rect& content, const Rect& time) const
{
    SummaryRoom room;
    room.image = layoutImageRect();
    const TextAttributes fontAttributes = defaultFontAttributes();
    const QFont font = fontOf(fontAttributes);
    const platform::FontMetrics& metrics = platform::FontMetrics::shared();
    room.lineHeight = std::max(textSize(QStringLiteral("Vg"), fontAttributes).height + metrics.descender(font),
                               metrics.xHeight(font));
    const double lineHeight = room.lineHeight;
    const Rect& image = room.image;
    const int lines = maxTextLinesInRect(content);
    const Size shared = maxSizeSlot();
    const bool hasStart = m_event && m_event->hasStartTime();
    const bool hasExpiration = m_event && hasExpirationTime(*m_event);

    Rect& s = room.rect;
    s = content;
    if (keepLayout() || (displayDate() && displayTime())) {
        // The summary goes under the time when the room beside it is below 1.618 times the time
        // column. With a column of 100 and an image of 16, a content of 270 leaves 151, less than
        // 161.8, so there is one column; 290 leaves 171 and gives two.
        if (!twoColumnLayout() && content.width() - shared.width - image.width() - 3 < shared.width * 1.618) {
            // One column: the summary under the time.
            s = rightOfStrip(content, image.width() - 4);
            // Only an event with a start or expiration time gives up the strip at the top;
            // otherwise the summary starts at the content's top.
            if ((displayDate() || displayTime()) && (hasStart || hasExpiration))
                s = belowStrip(s, time.height());
        } else {
            // Two columns: the summary right of the time.
            double edge = time.maxX();
            // An event without times has its summary right beside the image. With a kept layout
            // the edge is computed from the shared width and not from this item's time, so an
            // image ending at 16 and a column of 80 put the summary at 100.
            if (!hasStart && !hasExpiration)
                edge = image.maxX();
            else if (keepLayout())
                edge = image.maxX() + shared.width;
            s = rightOfStrip(content, edge + 4 - content.x());
        }
        // The room is at least one line high even if that reaches below the content;
        // layoutSummaryRect cuts it there.
        s.size.height = lineHeight > s.height() ? lineHeight : std::ceil(s.height());
    } else if (lines <= 1) {
        const double edge = time.width() != 0 && time.height() != 0 ? time.maxX() : image.maxX();
        s = rightOfStrip(content, edge - 3 - content.x());
        s.size.height = std::max(std::ceil(s.height()), lineHeight);
    } else {
        // With several lines two places compete: right of the image and under any time shown, or
        // the full width under both image and time.
        Rect right = rightOfStrip(content, image.maxX() - 3 - content.x());
        if (displayTime() && time.width() != 0)
            right = belowStrip(right, time.maxY() - 1 - right.y());
        Rect bottom = belowStrip(content, std::max(time.maxY(), image.maxY()) - 1 - content.y());
        right.size.height = std::max(right.height(), lineHeight);
        bottom.size.height = std::max(bottom.height(), lineHeight);
        // The right place wins at 90 wide or with the larger area. 60 by 40 beats 80 by 25, 2400
        // to 2000, but loses to 80 by 35, which has 2800.
        s = right.width() >= 90 || right.width() * right.height() > bottom.width() * bottom.height() ? right : bottom;
    }
    return room;
}

platform::Rect EventItem::layoutSummaryRect(const AttributedString& summary, const Rect& content, const Rect& time) const
{
    if (content.width() < 5)
        return Rect();
    const PreparedLayout* prepared = preparedLayout(content);
    // The room depends on the time rectangle, so a prepared one is used only if it was computed
    // with this same rectangle.
    const SummaryRoom room = prepared && prepared->roomTime == time ? prepared->room : layoutSummaryRoom(content, time);
    const Rect& image = room.image;
    Rect s = room.rect;
    const Size required = DrawingLayoutManager::sharedDrawingLayoutManager().requiredSizeForString(summary, s.size);
    // A zero extent from the measurement leaves that side of the room as it was.
    if (required.width != 0)
        s.size.width = required.width;
    if (required.height != 0)
        s.size.height = required.height;
    s.size.height = std::min(s.height(), content.maxY() - s.y());
    // A summary ending above the image's bottom moves to the content's top and becomes at least as
    // high as the image.
    if (s.maxY() < image.maxY()) {
        s.origin.y = content.y();
        s.size.height = std::max(room.lineHeight, image.height());
    }
    // The rectangle is stretched to the content's right edge, less 8 at the end of a follow-up,
    // even if the text is narrower.
    if (s.maxX() < content.maxX())
        s.size.width = content.maxX() - s.x() - (isEndingFollowUp() ? 8 : 0);
    return s;
}

namespace {

// The summaries laid out ahead so far: a prepared layout is good for the
// items of the last pass only.
quint64 s_aheadPasses = 0;

} // namespace

const EventItem::PreparedLayout* EventItem::preparedLayout(const Rect& content) const
{
    // Raising the pass counter outdates the earlier prepared layouts at once, without visiting
    // their items. The item owns the returned layout, so the pointer lasts until a later pass
    // replaces it.
    if (!m_prepared || m_prepared->pass != s_aheadPasses || m_prepared->content != content)
        return nullptr;
    return m_prepared.get();
}

void EventItem::layOutSummariesAhead(const std::vector<EventItem*>& items, const CalendarDate& day)
{
    // The layout up to the summary is worked out as the item's drawing
    // works it out (the time column only where the item shows one) and
    // kept for the drawing right after.
    const quint64 pass = ++s_aheadPasses;
    std::vector<AttributedString> summaries;
    std::vector<double> widths;
    summaries.reserve(items.size());
    widths.reserve(items.size());
    for (EventItem* item : items) {
        if (!item->needsLayout())
            continue;
        auto prepared = std::make_unique<PreparedLayout>();
        prepared->pass = pass;
        prepared->content = item->contentRect();
        if (prepared->content.width() < 5)
            continue;
        prepared->day = day;
        prepared->time = item->layoutTimeRect(prepared->content, day, &prepared->timeText);
        // layoutSummaryRect compares roomTime with the rectangle it is given. An item showing
        // neither time nor date keeps the initial value, not the empty rectangle at the content's
        // origin that layoutTimeRect returns.
        if (item->displayTime() || item->displayDate())
            prepared->roomTime = prepared->time;
        prepared->room = item->layoutSummaryRoom(prepared->content, prepared->roomTime);
        // Text and width are added together, after the last skip, so equal indexes belong to the
        // same item.
        summaries.push_back(item->barDescriptionString());
        widths.push_back(prepared->room.rect.width());
        item->m_prepared = std::move(prepared);
    }
    std::vector<DrawingLayoutManager::TextInWidth> texts;
    texts.reserve(summaries.size());
    for (size_t i = 0; i < summaries.size(); ++i)
        texts.push_back({summaries[i], widths[i]});
    // This is the same shared manager that layoutSummaryRect later asks for the required size of
    // each summary.
    DrawingLayoutManager::sharedDrawingLayoutManager().layOutAhead(texts);
}

platform::Rect EventItem::summaryRectForString(const AttributedString& summary, const Rect& content, const Rect& time)
{
    if (!needsLayout())
        return m_summaryRect;
    // A content too narrow for text has no summary (and nothing is kept).
    if (content.width() < 5)
        return Rect();
    m_summaryRect = layoutSummaryRect(summary, content, time);
    return m_summaryRect;
}

// The shorter forms fill in what is missing step by step: the item's description, its content,
// then the time rectangle. They end in the form with three arguments, which stores the result.
platform::Rect EventItem::summaryRect()
{
    return summaryRectForString(barDescriptionString());
}

platform::Rect EventItem::summaryRectForString(const AttributedString& summary)
{
    return summaryRectForString(summary, contentRect());
}

platform::Rect EventItem::summaryRectForContentRect(const Rect& content)
{
    return summaryRectForString(barDescriptionString(), content);
}

platform::Rect EventItem::summaryRectForString(const AttributedString& summary, const Rect& content)
{
    // While layout is needed, finding the time rectangle also stores the item's time and its text.
    return summaryRectForString(summary, content, timeRectWithContentRect(content));
}

// ---- Editing

platform::Rect EventItem::editingRect()
{
    const Rect content = contentRect();
    const Rect summary = summaryRect();
    Rect e = rightOfStrip(content, summary.x() - content.x());
    e.size.width -= 1;
    // A content higher than 32 is edited from the summary's top down, a lower one over its full
    // height. With 40 high and the summary starting 14 down, 26 remain, or 25 after the last point
    // is taken off; a height of 30 gives 29.
    if (e.height() > 32)
        e = belowStrip(e, summary.y() - content.y());
    e.size.height -= 1;
    return Rect(std::floor(e.x()), std::floor(e.y()), std::floor(e.width()), std::floor(e.height()));
}
