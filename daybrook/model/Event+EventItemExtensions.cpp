/*
 * Builds the localized texts for an item's kind, time span, date and creation date. Forms that
 * take a day look up its start and end through spanForDay, then hand them to the code that chooses
 * the wording from those dates and the item's duration type. The public duration functions that
 * take explicit dates move a midnight end back themselves, so callers pass the raw end. Nothing is
 * kept between calls.
 */
#include "daybrook/model/Event+EventItemExtensions.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/TimeUtilities.h"
#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrook/model/StringWrappingExtensions.h"
#include "daybrookLogic/Event.h"

namespace EventItemExtensions {

namespace {

using EventDisplayDateExtensions::formatText;
using EventDisplayDateExtensions::localizedText;
using TimeUtilities::shortTimeString;

CalendarDate expirationTime(const Event& event)
{
    return Event::inUserTimeZone(event.valueForKey(u"expirationTime"_qs).value<CalendarDate>());
}

// An invalid end passes through unchanged, because callers read it as "no end".
CalendarDate movedBackFromMidnight(const CalendarDate& end)
{
    return end.isValid() ? DayUtilities::endsOnDate(end) : end;
}

// Measures the item's own duration, not the start and end a caller passed in.
bool isOneDayOrLonger(const Event& event) { return event.duration() >= DayUtilities::dayTimeInterval(); }

QString timeRange(const CalendarDate& start, const CalendarDate& end)
{
    return TimeUtilities::shortTimeStringWithFormat(start, u"%@ - %@"_qs, end);
}

struct Span {
    CalendarDate start;
    CalendarDate end;
};

// The occurrence on the day, or the item's own start and end.
Span spanForDay(const Event& event, const CalendarDate& day)
{
    // isRepeatedOnDay writes its outputs only on success, so these values stand when the day has
    // no occurrence.
    Span span{event.startTime(), event.hasEndTime() ? event.endTime() : CalendarDate()};
    if (day.isValid())
        RecurrenceValidation::isRepeatedOnDay(event, day, &span.start, &span.end);
    return span;
}

QString longDurationDescription(const Event& event, const QString& dateText, const CalendarDate& start,
                                const CalendarDate& end, bool asSpan)
{
    const QString type = eventTypeDescription(event);
    if (!asSpan && EventDateExtensions::durationType(event) == EventDateExtensions::OneDay)
        return formatText(u"%@: %@"_qs, {type, dateText});
    // asSpan skips this branch and the one above; otherwise an all-day series would show only its
    // first date.
    if (!asSpan && (EventDateExtensions::durationType(event) == EventDateExtensions::WithinDay
                    || !isOneDayOrLonger(event))) {
        if (event.hasEndTime() && end.isValid())
            return formatText(u"%@: %@, %@"_qs, {type, dateText, timeRange(start, end)});
        if (start.isValid())
            return formatText(u"%@: %@, %@ %@"_qs, {type, dateText, localizedText(u"at"_qs), shortTimeString(start)});
        // With neither time valid the date text is dropped too, and only the kind remains.
        return type;
    }
    if (event.hasEndTime() && end.isValid())
        return formatText(u"%@: %@ %@ %@"_qs, {type, dateText, localizedText(u"to"_qs),
                                              end.descriptionWithCalendarFormat(localizedText(u"%A, the %e. of %B"_qs))});
    return formatText(u"%@: %@ %@ %@"_qs,
                      {type, dateText, localizedText(u"at"_qs),
                       start.descriptionWithCalendarFormat(UserDefaultTimeUtilities::shortTimeFormatString())});
}

} // namespace

QString eventTypeDescription(const Event& event, bool bannerForm)
{
    QString text;
    if (bannerForm && EventDateExtensions::durationType(event) == EventDateExtensions::OneDay) {
        const QString banner = localizedText(u"Banner"_qs);
        QString name = localizedText(event.className());
        // The search starts at 1 so that there is a preceding character to test. "Banner %@" finds
        // 7 with a blank before it and keeps the name's capitals; a placeholder joined to a
        // preceding word, or one opening the text and so not found here, gives a lower-case name.
        const qsizetype placeholder = banner.indexOf(u"%@"_qs, 1);
        if (placeholder < 1 || banner.at(placeholder - 1) != u' ')
            name = name.toLower();
        text = formatText(banner, {name});
    } else {
        text = event.className();
    }
    return localizedText(text);
}

// Settles the cases without a start, then those without an end; the duration type decides only
// after that, so the later branches can rely on both dates being valid.
QString eventDurationDescription(const Event& event, int style, const CalendarDate& start, const CalendarDate& end)
{
    // An end passed for an item without an end time is ignored; isRepeatedOnDay computes one from
    // the duration even then.
    const CalendarDate e = event.hasEndTime() ? movedBackFromMidnight(end) : CalendarDate();
    const CalendarDate& s = start;
    if (!s.isValid()) {
        if (e.isValid())
            return formatText(u">%@"_qs, {shortTimeString(e)});
        if (expirationTime(event).isValid() && EventDateExtensions::durationType(event) == EventDateExtensions::NoDates)
            return localizedText(style == 0 ? u"expiration"_qs : u"expiration date"_qs);
        return u""_qs;
    }
    if (!e.isValid()) {
        // A start passed for an item that has no start time is not shown as a clock time; the text
        // becomes an expiration label.
        if (event.hasStartTime())
            return style == 0 ? shortTimeString(s) : formatText(u"%@ %@"_qs, {localizedText(u"at"_qs), shortTimeString(s)});
        return localizedText(style == 1 ? u"expiration date"_qs : u"expiration"_qs);
    }
    const int type = EventDateExtensions::durationType(event);
    if (type == EventDateExtensions::OneDay) {
        if (style == 2)
            return s.descriptionWithCalendarFormat(EventDisplayDateExtensions::exportDateFormat());
        return eventTypeDescription(event, style == 1);
    }
    // The duration test catches short spans across midnight: 22:00 to 02:00 lasts four hours and
    // shows both clock times.
    if (type == EventDateExtensions::WithinDay || !isOneDayOrLonger(event))
        return style == 0 ? shortTimeString(s) + u'\n' + shortTimeString(e) : timeRange(s, e);
    if (type == EventDateExtensions::OtherSpan) {
        const QString endDay = e.descriptionWithCalendarFormat(localizedText(u", %b %e"_qs));
        // A day-aligned end has no time of day to show, so the text stops after its day.
        if (DayUtilities::isDayAligned(e))
            return shortTimeString(s) + endDay;
        return shortTimeString(s) + endDay + shortTimeString(e);
    }
    const QString until = e.descriptionWithCalendarFormat(localizedText(u"until %b %e"_qs));
    return style == 0 ? StringWrappingExtensions::trimFirstWord(until) : until;
}

QString eventDurationDescription(const Event& event, int style, const CalendarDate& day)
{
    const Span span = spanForDay(event, day);
    return eventDurationDescription(event, style, span.start, span.end);
}

QString eventDurationDescription(const Event& event, int style)
{
    return eventDurationDescription(event, style, CalendarDate());
}

QString eventDurationDescriptionForRect(const Event& event, const QRectF& rect, const QSizeF& minSize,
                                        const CalendarDate& day)
{
    // The width test is strict, so a rectangle exactly as wide as minSize gets the compact style;
    // height plays no part.
    const int style = rect == QRectF() || rect.width() > minSize.width() ? 1 : 0;
    return eventDurationDescription(event, style, day);
}

QString eventDurationDescription(const Event& event) { return eventDurationDescriptionForRect(event, QRectF(), QSizeF()); }

QString eventDurationDescriptionForDay(const Event& event, const CalendarDate& day)
{
    return eventDurationDescriptionForRect(event, QRectF(), QSizeF(), day);
}

// The end is not used. An item without a valid start is dated by its expiration time, and one
// without either gives a null string.
QString eventDateDescription(const Event& event, int style, const CalendarDate& start, const CalendarDate&)
{
    const CalendarDate s = start.isValid() ? start : expirationTime(event);
    if (!s.isValid())
        return QString();
    QString format;
    if (style == 1)
        format = localizedText(u"%A, the %e. of %B %Y"_qs);
    else if (style == 0)
        format = localizedText(u"%b %e, %Y"_qs);
    else
        format = EventDisplayDateExtensions::exportDateFormat();
    return EventDisplayDateExtensions::descriptionForType(s, style, format);
}

QString eventDateDescription(const Event& event, int style, const CalendarDate& day)
{
    const Span span = spanForDay(event, day);
    return eventDateDescription(event, style, span.start, span.end);
}

QString eventLongDateDescriptionForDay(const Event& event, const CalendarDate& day)
{
    return eventDateDescription(event, 1, day);
}

QString eventDateDescriptionForDay(const Event& event, const CalendarDate& day)
{
    return eventDateDescription(event, 0, day);
}

QString eventDateDescription(const Event& event) { return eventDateDescriptionForDay(event, CalendarDate()); }

QString eventLongDateDescription(const Event& event) { return eventLongDateDescriptionForDay(event, CalendarDate()); }

QString eventLongDurationDescriptionForStart(const Event& event, const CalendarDate& start, const CalendarDate& end)
{
    const QString dateText = eventDateDescription(event, 1, start, end);
    return longDurationDescription(event, dateText, start, movedBackFromMidnight(end), false);
}

QString eventLongDurationDescriptionForDay(const Event& event, const CalendarDate& day)
{
    Span span = spanForDay(event, day);
    if (!event.hasEndTime())
        span.end = CalendarDate();
    const QString dateText = eventLongDateDescriptionForDay(event, day);
    // An all-day daily series shown as one span reaches through its last day.
    const int days = span.start.isValid() ? RecurrenceValidation::recurrenceDurationDaysSince(event, span.start) : 1;
    const bool asSpan = EventDateExtensions::durationType(event) == EventDateExtensions::OneDay && days > 1;
    // For an all-day series repeating daily until 7 March, asked for 5 March, days is 7 - 5 + 1 =
    // 3. The end becomes midnight of 8 March, which moving back turns into 7 March, the last day
    // named.
    if (asSpan)
        span.end = DayUtilities::midnight(span.start, days);
    return longDurationDescription(event, dateText, span.start, movedBackFromMidnight(span.end), asSpan);
}

// Uses the item's own dates and does not form a series span, so a daily all-day series shows only
// its start day here, unlike in eventLongDurationDescriptionForDay.
QString eventLongDurationDescription(const Event& event)
{
    return eventLongDurationDescriptionForStart(event, event.startTime(), event.endTime());
}

QString eventLongCreatedDescriptionForStart(const Event& event, const CalendarDate& start, const CalendarDate&)
{
    const CalendarDate& created = event.created();
    if (!created.isValid() || DayUtilities::isSameDay(created, start))
        return QString();
    return formatText(u"%@: %@"_qs, {localizedText(u"created on"_qs),
                                    created.descriptionWithCalendarFormat(localizedText(u"%A, the %e. of %B"_qs))});
}

// The creation date is compared with the start of that day's occurrence, not of the series: an
// item created on its first day, 3 March, gives no text for 3 March but does for its repetition on
// 10 March.
QString eventLongCreatedDescriptionForDay(const Event& event, const CalendarDate& day)
{
    const Span span = spanForDay(event, day);
    return eventLongCreatedDescriptionForStart(event, span.start, span.end);
}

} // namespace EventItemExtensions
