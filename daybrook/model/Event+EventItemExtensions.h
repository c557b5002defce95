#pragma once

#include "platform/core/CalendarDate.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class Event;

// The texts of an item: its kind, its time span in a calendar item, its date
// in lists and the long texts of tool tips and the banner window.
//
// Styles: 0 compact (a narrow item), 1 normal, 2 export. "Day" forms take the
// occurrence on that day of a repeated item (the item's own start and end
// when it has none there); an invalid day means the item's own start and end.
// An end at midnight belongs to the day before; every text moves such an end
// back once.
namespace EventItemExtensions {

using platform::CalendarDate;

QString eventTypeDescription(const Event& event, bool bannerForm = true);

QString eventDurationDescription(const Event& event, int style, const CalendarDate& start, const CalendarDate& end);
QString eventDurationDescription(const Event& event, int style, const CalendarDate& day);
QString eventDurationDescription(const Event& event, int style);
QString eventDurationDescription(const Event& event);
// Style 1 when the rectangle is the zero rectangle or wider than the size,
// else style 0.
QString eventDurationDescriptionForRect(const Event& event, const QRectF& rect, const QSizeF& minSize,
                                        const CalendarDate& day = CalendarDate());
QString eventDurationDescriptionForDay(const Event& event, const CalendarDate& day);

QString eventDateDescription(const Event& event, int style, const CalendarDate& start, const CalendarDate& end);
QString eventDateDescription(const Event& event, int style, const CalendarDate& day);
QString eventLongDateDescriptionForDay(const Event& event, const CalendarDate& day);
QString eventDateDescriptionForDay(const Event& event, const CalendarDate& day);
QString eventDateDescription(const Event& event);
QString eventLongDateDescription(const Event& event);

QString eventLongDurationDescriptionForStart(const Event& event, const CalendarDate& start, const CalendarDate& end);
QString eventLongDurationDescriptionForDay(const Event& event, const CalendarDate& day);
QString eventLongDurationDescription(const Event& event);

// "created on" and the creation date; nothing without one or when it lies on
// the start's day.
QString eventLongCreatedDescriptionForStart(const Event& event, const CalendarDate& start, const CalendarDate& end);
QString eventLongCreatedDescriptionForDay(const Event& event, const CalendarDate& day);

} // namespace EventItemExtensions
