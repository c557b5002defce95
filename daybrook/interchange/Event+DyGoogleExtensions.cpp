/*
 * Builds web links from an event's summary, times, place and note. The add-event address is
 * assembled as text from fields that are escaped one by one, and only then parsed as a URL, so a
 * bad base shows up at the end as an invalid URL. Empty values drop out of the query.
 */
#include "daybrook/interchange/Event+DyGoogleExtensions.h"

#include "daybrook/interchange/StringDyGoogleStringExtensions.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrookLogic/Event.h"
#include "platform/core/UserDefaults.h"

#include <QTimeZone>

namespace DyGoogleExtensions {

namespace {

QString queryValue(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// "&name=value" for a non-empty value, else nothing.
QString field(const char* name, const QString& value)
{
    return value.isEmpty() ? QString() : QStringLiteral("&%1=%2").arg(QLatin1String(name), queryValue(value));
}

QString plainText(const std::optional<platform::AttributedString>& text)
{
    return text ? text->string() : QString();
}

} // namespace

QString googleDates(const Event& event)
{
    const platform::CalendarDate& start = event.storedStartTime();
    if (!start.isValid())
        return QString();
    // Whole days are the calendar days of the item's own zone: in universal
    // time a day east of Greenwich would begin on the day before.
    const platform::CalendarDate end = event.ownEndTime();
    const int type = EventDateExtensions::durationTypeUntilDate(start, end);
    const bool allDay = type == EventDateExtensions::OneDay || type == EventDateExtensions::WholeDays;
    // Both ends share one form, chosen from the duration. A timed event starting at 10:30 in Paris
    // on 1 January 2005 is written as 20050101T093000Z.
    const auto written = [allDay](const platform::CalendarDate& date) {
        return allDay ? date.toDateTime().toString(QStringLiteral("yyyyMMdd"))
                      : date.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    };
    return end.isValid() ? written(start) + QLatin1Char('/') + written(end) : written(start);
}

QUrl googleActionURL(const Event& event)
{
    const auto& defaults = platform::UserDefaults::standard();
    QString base = defaults.stringForKey(QStringLiteral("GoogleURL"));
    // Covers a default that is unset as well as one set to the empty text.
    if (base.isEmpty())
        base = kDefaultCalendarURL;
    const QString webSite = defaults.stringForKey(QStringLiteral("ProductWebSite"));
    QString props = field("sprop", webSite.isEmpty() ? QString() : QStringLiteral("website:") + webSite);
    props += field("sprop", QStringLiteral("name:daybrook"));
    // The action comes first because each optional field brings its own leading ampersand; any of
    // them can be missing without leaving a stray separator.
    const QString query = QStringLiteral("action=TEMPLATE") + field("text", plainText(event.summary()))
                        + field("dates", googleDates(event)) + field("location", event.location())
                        + field("details", plainText(event.note())) + QStringLiteral("&trp=true") + props;
    const QUrl url(base + QLatin1Char('?') + query, QUrl::StrictMode);
    // A base without a scheme can still parse as a valid relative URL, so the scheme is tested
    // separately.
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

QUrl googleMapActionURL(const Event& event)
{
    return StringDyGoogleStringExtensions::googleMapActionURL(event.location());
}

} // namespace DyGoogleExtensions
