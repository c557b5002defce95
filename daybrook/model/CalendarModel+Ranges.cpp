/*
 * Turns a date and a calendar theme into a span of days, and uses that span to build day models,
 * list and search items, and word titles. The range helpers return start, end and selected dates;
 * the setters store them in the model without their time zone, and the title methods read them
 * back through calendarRange. The build methods hand a span to buildDayModelsFromDate of this
 * model, while the modelFor methods create a fresh model and initialize it over the span. A date
 * that is not valid stands for no date throughout, and a range made from it has no bounds.
 */
#include "daybrook/model/CalendarModel.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "DyFoundation/YearUtilities.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrookLogic/Event.h"
#include "platform/core/StringsTable.h"

using platform::CalendarDate;

namespace {

// Ranges keep wall-clock dates: the zone is dropped so that a range read in
// one zone stays the same days in another. No date stays no date.
CalendarDate withoutZone(const CalendarDate& date)
{
    return date.isValid() ? date.ignoringTimeZone() : CalendarDate();
}

// Steps by calendar days and not by seconds; a negative count goes back, which the centred week
// ranges rely on.
CalendarDate addingDays(const CalendarDate& date, int days)
{
    return date.dateByAddingYears(0, 0, days, 0, 0, 0);
}

// From the first moment of the date's day to the last second of the day
// `days` days later.
DyCalendarViewRange daysFrom(const CalendarDate& date, int days)
{
    // The count is the distance to the last day, not the number of days covered: 0 gives one day
    // and 6 gives seven. The selected date is left empty.
    return {DayUtilities::firstOfDay(date), DayUtilities::lastOfDay(addingDays(date, days)), CalendarDate()};
}

// The span from the first to the last bound of the date; no range without a date.
using Bound = CalendarDate (*)(const CalendarDate&);
DyCalendarViewRange rangeBetween(const CalendarDate& date, Bound first, Bound last)
{
    // The bound functions are called only with a valid date, so callers may pass any date and test
    // the result's start instead.
    if (!date.isValid())
        return {};
    return {first(date), last(date), CalendarDate()};
}

// The formats of the titles are keys of the application's main string
// table, the key itself where the table has none. The two halves of a
// range are keys of their own, so that a language joins them its own way.
QString titleFormat(const char* key)
{
    // The texts passed in must match the table's keys character for character, spaces and hyphens
    // included. Changing one in the code alone loses its translation and shows the key itself.
    return platform::StringsTable::localizedString(QString::fromUtf8(key));
}

QString plainText(const CalendarDate& date, const char* format)
{
    return date.descriptionWithCalendarFormat(titleFormat(format));
}

QString dayText(const CalendarDate& date, const char* format)
{
    return DayUtilities::dayDescriptionWithFormat(date, titleFormat(format));
}

} // namespace

// ================= The ranges

void CalendarModel::setDateRangeFrom(const CalendarDate& from, const CalendarDate& to)
{
    m_dateRange.start = withoutZone(from);
    m_dateRange.end = withoutZone(to);
    // The fetch range is reset to the same days, so a caller that wants a different fetch range
    // has to call setFetchRangeFrom after this method and not before.
    setFetchRangeFrom(from, to);
}

void CalendarModel::setFetchRangeFrom(const CalendarDate& from, const CalendarDate& to)
{
    m_fetchRange.start = withoutZone(from);
    m_fetchRange.end = withoutZone(to);
}

void CalendarModel::setSelectedDate(const CalendarDate& date)
{
    // The date may lie outside the range; descriptionForCalendarType tests that itself before it
    // puts the selected day in a title.
    m_dateRange.selected = withoutZone(date);
}

void CalendarModel::setCalendarRange(const DyCalendarViewRange& range)
{
    // This replaces the fetch range too, and a range without a selected date clears the earlier
    // selection.
    setDateRangeFrom(range.start, range.end);
    setSelectedDate(range.selected);
}

// The selected date plays no part in the comparison, and two ranges without bounds do not count as
// equal.
bool CalendarModel::isEqualToRange(const DyCalendarViewRange& range) const
{
    const auto sameSecond = [](const CalendarDate& a, const CalendarDate& b) {
        // The division drops the fraction, so bounds less than 1000 ms apart are equal in either
        // direction: 999 / 1000 gives 0, 1000 / 1000 gives 1. It is the distance that counts, so
        // 10:00:00.900 and 10:00:01.100 still match.
        return a.isValid() && b.isValid() && (a.toMSecsSinceEpoch() - b.toMSecsSinceEpoch()) / 1000 == 0;
    };
    return sameSecond(m_dateRange.start, range.start) && sameSecond(m_dateRange.end, range.end);
}

bool CalendarModel::containsInRangeForDate(const CalendarDate& date) const
{
    // Both bounds belong to the range, and a model whose range lacks a bound contains no date.
    return m_dateRange.start.isValid() && m_dateRange.end.isValid() && date.isValid() &&
           m_dateRange.start <= date && date <= m_dateRange.end;
}

DyCalendarViewRange CalendarModel::rangeForDate(const CalendarDate& date, const CalendarLayout& layout,
                                                const QString& theme, bool cacheMethod)
{
    if (!date.isValid())
        return {};
    const int cols = layout.colsForTheme(theme);
    // Each cell of the layout is one day in the Day and Week themes, so columns times rows is the
    // number of days shown. The helper takes a distance, hence the cells - 1 below.
    const int cells = cols * layout.rowsForTheme(theme);
    if (theme == QLatin1String("Day"))
        return daysFrom(date, cells - 1);
    // With 5 columns the first day is 1 - (5 + 1) / 2 = -2 days away, which puts the date in the
    // third column. With 4 columns it is 1 - 2 = -1, the second column, so an even count leans to
    // the left. A single column gives 0 and starts on the date itself.
    if (theme == QLatin1String("Week")) {
        // Fewer columns than a week keep the date in the middle column.
        const CalendarDate first =
            cols >= 7 ? WeekUtilities::firstOfWeek(date) : addingDays(date, 1 - (cols + 1) / 2);
        // Further rows continue day by day: 7 columns and 2 rows give a distance of 13, which is
        // two whole weeks.
        return daysFrom(first, cells - 1);
    }
    if (theme == QLatin1String("Month")) {
        DyCalendarViewRange range = rangeForMonthWithDate(date);
        // Unless the layout aligns weekdays itself, the month grows to whole weeks and takes in
        // days of the neighbouring months at both ends.
        if (!layout.alignWeekday()) {
            range.start = WeekUtilities::firstOfWeek(range.start);
            range.end = WeekUtilities::lastOfWeek(range.end);
        }
        // This has to follow the widening to weeks. If the first week begins in the previous
        // month, the start moves on to the first of that month, so the cached range covers each
        // touched month completely. Without the widening the bounds are already those of the month
        // and stay as they are.
        if (cacheMethod) {
            range.start = MonthUtilities::firstOfMonth(range.start);
            range.end = MonthUtilities::lastOfMonth(range.end);
        }
        return range;
    }
    if (theme == QLatin1String("Year"))
        return rangeForYearWithDate(date);
    // A theme that is none of the four names is treated as a single day, whatever the layout's
    // size.
    return rangeForDayWithDate(date);
}

DyCalendarViewRange CalendarModel::rangeForDayWithDate(const CalendarDate& date)
{
    return rangeBetween(date, &DayUtilities::firstOfDay, &DayUtilities::lastOfDay);
}

DyCalendarViewRange CalendarModel::rangeForMonthWithDate(const CalendarDate& date)
{
    return rangeBetween(date, &MonthUtilities::firstOfMonth, &MonthUtilities::lastOfMonth);
}

DyCalendarViewRange CalendarModel::rangeForYearWithDate(const CalendarDate& date)
{
    return rangeBetween(date, &YearUtilities::firstOfYear, &YearUtilities::lastOfYear);
}

DyCalendarViewRange CalendarModel::rangeForWeekWithDate(const CalendarDate& date)
{
    return rangeBetween(date, &WeekUtilities::firstOfWeek, &WeekUtilities::lastOfWeek);
}

// ================= Day and month models

// ================= Building

void CalendarModel::buildDayModelForDate(const CalendarDate& date, bool forceFetch)
{
    const DyCalendarViewRange range = rangeForDayWithDate(date);
    buildDayModelsFromDate(range.start, range.end, forceFetch);
}

void CalendarModel::buildWeekModelForDate(const CalendarDate& date, bool forceFetch)
{
    // Without an alignment the week is the calendar week that holds the date, not one centred on
    // it.
    buildWeekModelForDate(date, DateAlignFirstDate, forceFetch);
}

void CalendarModel::buildWeekModelForDate(const CalendarDate& date, DyDateAlignment alignment, bool forceFetch)
{
    if (!date.isValid())
        return;
    // The middle alignment starts three days earlier and ends six days after that start, so the
    // date is the fourth of seven days: for the 10th, the 7th to the 16th less three, that is the
    // 13th.
    const DyCalendarViewRange range =
        alignment == DateAlignMiddleDate ? daysFrom(addingDays(date, -3), 6) : rangeForWeekWithDate(date);
    buildDayModelsFromDate(range.start, range.end, forceFetch);
}

void CalendarModel::buildMonthModelForDate(const CalendarDate& date, bool forceFetch)
{
    if (!date.isValid())
        return;
    const DyCalendarViewRange range = rangeForMonthWithDate(date);
    buildDayModelsFromDate(range.start, range.end, forceFetch);
}

void CalendarModel::buildYearModelForDate(const CalendarDate& date, bool forceFetch)
{
    if (!date.isValid())
        return;
    // One day model per month, for the first of each month.
    const DyCalendarViewRange range = rangeForYearWithDate(date);
    // The step function decides which days get a model. It moves on from the first day of the
    // year, so each stop is the first of a month; modelForYear passes the same step.
    buildDayModelsFromDate(range.start, range.end, &MonthUtilities::nextMonth, forceFetch);
}

// ================= Item lists

std::optional<CalendarModel::EventList> CalendarModel::repeatedEventsFromDate(const CalendarDate& from,
                                                                              const CalendarDate& to)
{
    // Without both dates there is no span to expand the repetitions over, and without repeated
    // items there is nothing to expand.
    if (!from.isValid() || !to.isValid() || !m_items.repeatedEvents())
        return std::nullopt;
    EventList result;
    for (const EventRef& event : *m_items.repeatedEvents()) {
        if (!event)
            continue;
        // The shared helper leaves out or swaps in nothing here: it is given the series, looks up
        // the replacements itself and also sets the colour of the occurrences.
        if (const auto occurrences = coloredInstancesOfRepeatedEvent(*event, from, to))
            result.insert(result.end(), occurrences->begin(), occurrences->end());
    }
    // An empty result is reported as no list, so a list that is returned holds at least one
    // occurrence.
    if (result.empty())
        return std::nullopt;
    return result;
}

std::optional<DyXMLNodeList> CalendarModel::eventsForFetchSpecification(
    const std::shared_ptr<DyXMLFetchSpecification>& specification)
{
    if (!specification || !hasData())
        return std::nullopt;
    const QVariantMap userInfo = specification->userInfo().toMap();
    DyCalendarList calendars = calendarsInRequest(userInfo.value(QStringLiteral("calendars")));
    // A request that names no usable calendar falls back to the displayed ones. In addRepeatedTo,
    // by contrast, a calendar filter that comes out empty adds nothing.
    if (calendars.empty())
        calendars = calendarsToDisplay();

    // The fetch runs on a copy that carries the delegate, so the caller's
    // specification never keeps a pointer to this model or to a delegate
    // that only the request held.
    const platform::ObjectRef delegateObject = userInfo.value(QStringLiteral("delegate")).value<platform::ObjectRef>();
    auto fetch = std::make_shared<DyXMLFetchSpecification>(*specification);
    // The local delegateObject stays in scope until the method returns, which keeps the object
    // behind this raw pointer alive during the fetch. An object of another type casts to null, and
    // this model then acts as the delegate.
    auto* delegate = dynamic_cast<DyXMLFetchDelegate*>(delegateObject.get());
    fetch->setDelegate(delegate ? delegate : this);

    DyXMLNodeList result;
    // searchCalendar gives the first calendar in the list with the same URL. If A and B share one,
    // the search for B yields A, so B is passed over and only A is fetched. For a calendar without
    // a URL it yields null, which differs from the calendar as well.
    for (const DyCalendarRef& calendar : calendars) {
        // A calendar without a used URL is not loaded; a second calendar of
        // the same URL would list the same elements twice.
        if (!calendar || searchCalendar(calendar, calendars) != calendar)
            continue;
        const auto elements =
            DyXMLEditingContext::defaultEditingContext().elementsForDocumentPath(
                DyDocumentLocation::withSearchPath(calendar->usedLocation().key()), fetch);
        if (elements)
            result.insert(result.end(), elements->begin(), elements->end());
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

std::optional<DyXMLNodeList> CalendarModel::events()
{
    return elementsForEntity(QStringLiteral("events"));
}

std::optional<DyXMLNodeList> CalendarModel::todos()
{
    return elementsForEntity(QStringLiteral("todos"));
}

std::optional<DyXMLNodeList> CalendarModel::notes()
{
    return elementsForEntity(QStringLiteral("notes"));
}

// ================= Searching

DyCalendarRef CalendarModel::searchCalendar(const DyCalendarRef& calendar, const DyCalendarList& calendars)
{
    const QString url = calendar ? calendar->usedLocation().key() : QString();
    // Without this test, two calendars that both lack a URL would be taken for the same one.
    if (url.isEmpty())
        return nullptr;
    // The match goes by URL and not by object, so the calendar returned can be a different object
    // from the one passed in. The first in list order wins.
    for (const DyCalendarRef& candidate : calendars)
        if (candidate && candidate->usedLocation().key() == url)
            return candidate;
    return nullptr;
}

CalendarModel::EventRef CalendarModel::eventWithIdentifier(const QString& identifier, const DyCalendarRef& calendar,
                                                           const QString& entity)
{
    // An item without a uid is never what a search for "no identifier" means.
    const QString url = calendar ? calendar->usedLocation().key() : QString();
    if (identifier.isEmpty() || url.isEmpty())
        return nullptr;
    const auto elements = DyXMLEditingContext::defaultEditingContext().elementsForDocumentPath(DyDocumentLocation::withSearchPath(url), entity);
    if (!elements)
        return nullptr;
    for (const DyXMLNodeRef& element : *elements) {
        // Asking the record for the uid binds its item on first use.
        const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
        // The uid has to be read before userObjectRef, because that reading is what binds the
        // item. A record with the right uid whose object is not an Event does not end the search.
        if (record && record->valueForKey(QStringLiteral("uid")).toString() == identifier)
            if (auto event = std::dynamic_pointer_cast<Event>(record->userObjectRef()))
                return event;
    }
    return nullptr;
}

CalendarModel::EventRef CalendarModel::searchEventWithIdentifier(const QString& identifier,
                                                                 const DyCalendarRef& calendar)
{
    // The order of entities() decides when the same identifier occurs under more than one entity:
    // the first hit is returned.
    for (const QString& entity : entities())
        if (auto event = eventWithIdentifier(identifier, calendar, entity))
            return event;
    return nullptr;
}

// ================= Titles

QString CalendarModel::descriptionForCalendarType(const QString& theme, const DyCalendarViewRange& range,
                                                  bool useSelectedDay) const
{
    const CalendarDate& start = range.start;
    const CalendarDate& end = range.end;
    const CalendarDate& selected = range.selected;
    // A selected day outside the range is ignored, and the title then describes the range.
    const bool selectedDay = useSelectedDay && selected.isValid() && start.isValid() && end.isValid() &&
                             start <= selected && selected <= end;
    // A missing bound counts as one day, so a Day range without an end takes the short single-day
    // title and not the week wording.
    const bool oneDay = !start.isValid() || !end.isValid() || DayUtilities::isSameDay(start, end);

    if (theme == QLatin1String("Week") || (theme == QLatin1String("Day") && !oneDay)) {
        if (selectedDay)
            return dayText(selected, "%B %e, %Y");
        if (!start.isValid())
            return QString();
        if (!end.isValid())
            return plainText(start, "%B %e, %Y");
        // The year is tested before the month, since a range from March of one year to March of
        // the next has equal months and still needs both years in its title.
        if (start.yearOfCommonEra() != end.yearOfCommonEra())
            return plainText(start, "%B %e, %Y -") + plainText(end, "- %B %e, %Y");
        if (start.monthOfYear() != end.monthOfYear())
            return plainText(start, "%B %e -") + plainText(end, "- %B %e");
        return plainText(start, "%B %e, -") + plainText(end, "- %e");
    }
    if (theme == QLatin1String("Day")) {
        if (!start.isValid())
            return QString();
        // If selectedDay holds here, both bounds are valid and lie on the same day, so formatting
        // start names the selected day as well.
        return selectedDay ? dayText(start, "%b %e, %Y") : plainText(start, "%b %e, %Y");
    }
    if (theme == QLatin1String("Month") || theme == QLatin1String("Year")) {
        if (selectedDay)
            return dayText(selected, "%B %e, %Y");
        if (!start.isValid())
            return QString();
        return theme == QLatin1String("Month") ? plainText(start, "%B %Y") : plainText(start, "%Y");
    }
    // Other themes have no title, although rangeForDate still gives them a one-day range.
    return QString();
}

QString CalendarModel::descriptionForCurrentRangeOfType(const QString& theme) const
{
    return descriptionForCalendarType(theme, calendarRange(), false);
}

QString CalendarModel::descriptionForSelectedDayOfType(const QString& theme) const
{
    return descriptionForCalendarType(theme, calendarRange(), true);
}

// ================= Models of a day, week, month or year

namespace {

std::shared_ptr<CalendarModel> modelOverRange(const DyCalendarViewRange& range, const QString& path,
                                              const CalendarModel::SkipSelector& skip = {})
{
    auto model = std::make_shared<CalendarModel>();
    // The model is initialized before it is handed out, so callers receive it with its range and
    // path set up.
    model->initFromDate(range.start, range.end, path, skip);
    return model;
}

CalendarDate dateOrNow(const CalendarDate& date)
{
    // The modelFor methods thus fall back to the current day, week, month or year, whereas the
    // week, month and year build methods do nothing without a date.
    return date.isValid() ? date : CalendarDate::now();
}

} // namespace

std::shared_ptr<CalendarModel> CalendarModel::modelForDay(const CalendarDate& date, const QString& path)
{
    return modelOverRange(rangeForDayWithDate(dateOrNow(date)), path);
}

std::shared_ptr<CalendarModel> CalendarModel::modelForWeek(const CalendarDate& date, const QString& path)
{
    return modelOverRange(rangeForWeekWithDate(dateOrNow(date)), path);
}

std::shared_ptr<CalendarModel> CalendarModel::modelForMonth(const CalendarDate& date, const QString& path)
{
    return modelOverRange(rangeForMonthWithDate(dateOrNow(date)), path);
}

std::shared_ptr<CalendarModel> CalendarModel::modelForYear(const CalendarDate& date, const QString& path)
{
    return modelOverRange(rangeForYearWithDate(dateOrNow(date)), path, &MonthUtilities::nextMonth);
}
