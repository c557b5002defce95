#include "daybrook/views/AppointmentItem.h"

#include "DyFoundation/TimeUtilities.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/ClassRegistry.h"

#include <QUrl>

namespace {
const platform::ClassRegistration<EventItem, AppointmentItem> registration(QStringLiteral("AppointmentItem"));
}

AppointmentItem::AppointmentItem()
{
    setBackgroundColor(platform::Color::white(1.0, 0.75));
}

std::shared_ptr<EventItem> AppointmentItem::newInstance() const
{
    return std::make_shared<AppointmentItem>();
}

QString AppointmentItem::actionStringForAttachment(const platform::Object& element) const
{
    const QString link = EventItem::actionStringForAttachment(element);
    if (!StringDyXMLStringExtensions::isValidEmailAddress(link))
        return link;
    const QString timeFormat = QStringLiteral("%H:%M%p");
    const CalendarDate start = startDate();
    const CalendarDate end = endDate();
    const QString day = TimeUtilities::shortDateString(start);
    const QString from = start.descriptionWithCalendarFormat(timeFormat);
    // An appointment without end time is invited to by its start alone.
    using EventDisplayDateExtensions::formatText;
    using EventDisplayDateExtensions::localizedText;
    const QString subject = end.isValid()
        ? formatText(localizedText(QStringLiteral("Our appointment on %@ at %@-%@")),
                     {day, from, end.descriptionWithCalendarFormat(timeFormat)})
        : formatText(localizedText(QStringLiteral("Our appointment on %@ at %@")), {day, from});
    // The subject is a value in the link's query: every character that is
    // not plain is escaped, so the text cannot end or extend the query.
    return QStringLiteral("%1?subject=%2").arg(link, QString::fromLatin1(QUrl::toPercentEncoding(subject)));
}
