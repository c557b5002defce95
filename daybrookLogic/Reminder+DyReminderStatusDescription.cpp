/*
 * Turns a reminder's alarm into a line of text and builds the dictionary that such a text is made
 * from. The occurrence's start goes through fireDateForDate(), and whether that yields a valid
 * time decides between a text built around the time and one built around the status. The
 * dictionary from defaultTimerDictForReminder() uses the same keys that
 * statusDescriptionWithDictionary() reads, so the two must change together.
 */
#include "daybrookLogic/Reminder.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/StringsTable.h"

using platform::CalendarDate;
using platform::StringsTable::localizedString;

namespace {

// An absent key counts as true, so callers must insert false explicitly to turn an option off.
bool flag(const QVariantMap& dictionary, const QString& key)
{
    return !dictionary.contains(key) || dictionary.value(key).toBool();
}

} // namespace

QString Reminder::statusDescriptionWithDictionary(const QVariantMap& dictionary) const
{
    const auto event = platform::fromVariant<std::shared_ptr<Event>>(dictionary.value(QStringLiteral("event")));
    CalendarDate start = dictionary.value(QStringLiteral("start")).value<CalendarDate>();
    // The event's start is only a fallback. With neither, start stays invalid and only a "time"
    // reminder can still yield a fire time.
    if (!start.isValid() && event)
        start = event->startTime();
    const CalendarDate fire = fireDateForDate(start);
    const QString action = localizedString(actionTypeString());
    QString status = dictionary.value(QStringLiteral("status")).toString();
    if (!status.isEmpty())
        status = localizedString(status);
    const QString separator = flag(dictionary, QStringLiteral("lineBreaks")) ? QStringLiteral("\n") : QStringLiteral(" ");
    const bool showAction = flag(dictionary, QStringLiteral("showAction"));
    const QString format = localizedString(UserDefaultTimeUtilities::hasDifferentAMPMDesignation() ? QStringLiteral("at %H:%M%p")
                                                                                                 : QStringLiteral("at %H:%M"));
    const CalendarDate given = dictionary.value(QStringLiteral("date")).value<CalendarDate>();
    if (fire.isValid()) {
        // A given date replaces the time shown, but the fire time still decides that this branch
        // is taken.
        const CalendarDate date = given.isValid() ? given : fire;
        const QString dateText = DayUtilities::isToday(date) ? date.descriptionWithCalendarFormat(format)
                                                             : DayUtilities::dayDescriptionWithFormat(date, format);
        // With action "display", lineBreaks false, status "done" and a fire time of 09:30 today,
        // untranslated strings give "display at 09:30 done".
        const QString tail = status.isEmpty() ? dateText : dateText + QLatin1Char(' ') + status;
        return showAction ? action + separator + tail : tail;
    }
    if (given.isValid() && !status.isEmpty()) {
        const QString formatted = given.descriptionWithCalendarFormat(format);
        if (!formatted.isEmpty())
            status = formatted + QLatin1Char(' ') + status;
    }
    // Reached with no fire time and no status text, even if a date was given.
    if (status.isEmpty())
        status = localizedString(QStringLiteral("done"));
    return showAction ? action + separator + status : status;
}

QVariantMap Reminder::defaultTimerDictForReminder(const std::shared_ptr<Reminder>& reminder, const std::shared_ptr<Event>& event)
{
    QVariantMap dictionary{{QStringLiteral("event"), platform::toVariant(event)},
                           {QStringLiteral("reminder"), platform::toVariant(reminder)},
                           {QStringLiteral("lineBreaks"), false},
                           {QStringLiteral("showAction"), false}};
    // Both pointers are tested first because either may be null; the date then stays invalid and
    // neither "date" nor "status" is inserted.
    const CalendarDate fire = reminder && event ? reminder->fireDateForDate(event->startTime()) : CalendarDate();
    if (fire.isValid()) {
        dictionary.insert(QStringLiteral("date"), QVariant::fromValue(fire));
        if (reminder->statusType() == Clean)
            dictionary.insert(QStringLiteral("status"), localizedString(QStringLiteral("done")));
    }
    return dictionary;
}
