/*
 * Turns a calendar item into a record of plain strings, so that two independent readings of one
 * file can be compared with == and printed when they differ. One fieldsOf reads our domain object,
 * the other a libical component, and itemFieldsOfCalendar applies the latter to the items of a
 * parsed calendar. Both must produce the same spelling, part order and list order, so a change to
 * the format on one side needs the same change on the other. Moments go through the momentText
 * overloads, which bring times to UTC and leave days as days.
 */
#pragma once

// The fields of a calendar item that the model holds, in one comparable
// form, taken from our domain objects or from libical's reading of the same
// bytes (libical serves the tests as an independent reader only).

#include <daybrookLogic/Attachment.h>
#include <daybrookLogic/Attendee.h>
#include <daybrookLogic/DayRule.h>
#include <daybrookLogic/Event.h>
#include <daybrookLogic/EventWithStatus.h>
#include <daybrookLogic/Recurrence.h>
#include <daybrookLogic/Reminder.h>
#include <daybrookLogic/ToDo.h>

#include <DyXMLParser/StringDyXMLExtensions.h>
#include <platform/core/CalendarDate.h>

#include <QString>
#include <QStringList>
#include <QTimeZone>

extern "C" {
#include <libical/ical.h>
}

#include <ostream>

// A value the item lacks is an empty string, except sequence, which is then "0". Lists are
// compared in order, so the same alarms in another order count as a difference.
struct ItemFields {
    QString kind, uid, summary, note, location;
    QString start, end, due, created;
    QString sequence, priority, status;
    // The recurrence as "key=value" parts joined by semicolons, in a fixed order: freq, interval,
    // count, until, byday, one range list, wkst. Empty when the item does not recur.
    QString rule;
    QStringList exceptions;
    QStringList alarms;
    QStringList people;
    QStringList attachments;

    // The defaulted comparison takes in a new member by itself; PrintTo has to be extended by
    // hand.
    bool operator==(const ItemFields&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ItemFields.
inline void PrintTo(const ItemFields& f, std::ostream* out)
{
    *out << "\n  kind " << f.kind.toStdString() << "\n  uid " << f.uid.toStdString() << "\n  summary "
         << f.summary.toStdString() << "\n  note " << f.note.toStdString() << "\n  location " << f.location.toStdString()
         << "\n  start " << f.start.toStdString() << "\n  end " << f.end.toStdString() << "\n  due "
         << f.due.toStdString() << "\n  created " << f.created.toStdString() << "\n  sequence "
         << f.sequence.toStdString() << "\n  priority " << f.priority.toStdString() << "\n  status "
         << f.status.toStdString() << "\n  rule " << f.rule.toStdString() << "\n  exceptions "
         << f.exceptions.join(", ").toStdString() << "\n  alarms " << f.alarms.join(", ").toStdString()
         << "\n  people " << f.people.join(", ").toStdString() << "\n  attachments "
         << f.attachments.join(", ").toStdString() << "\n";
}

// A day as "D:YYYY-MM-DD", a moment as "T:" and its UTC time.
inline QString momentText(const platform::CalendarDate& date)
{
    if (!date.isValid())
        return QString();
    // A day is not converted to UTC, since that could change it: midnight of 15 March in Berlin is
    // 23:00 on the 14th in UTC.
    if (date.calendarFormat() == platform::CalendarDate::DayFormat)
        return "D:" + date.descriptionWithCalendarFormat("%Y-%m-%d");
    // In UTC, equal moments give equal texts whatever zone they were written in: 10:00 in Berlin
    // in winter is "T:...T09:00:00Z".
    return "T:" + date.toUTC().toString(Qt::ISODate);
}

// Text that is absent and text that is empty come out alike, and styling is dropped.
inline QString plain(const std::optional<platform::AttributedString>& text) { return text ? text->string() : QString(); }

// Brings iCalendar's priority numbers, 1 the highest and 9 the lowest, to the keywords that our
// events return directly. A 3 gives "high"; 0, which means undefined, and numbers out of range
// give an empty string.
inline QString keywordOfPriority(int value)
{
    if (value == 1)
        return "veryhigh";
    if (value >= 2 && value <= 4)
        return "high";
    if (value == 5)
        return "normal";
    if (value >= 6 && value <= 8)
        return "low";
    if (value == 9)
        return "verylow";
    return QString();
}

// --- Ours

inline ItemFields fieldsOf(const Event& event)
{
    ItemFields f;
    f.kind = event.className();
    // The uid, the location, and the names and addresses below go through replaceEntities before
    // the comparison; summary and note come from attributed strings and do not.
    f.uid = StringDyXMLExtensions::replaceEntities(event.uid());
    f.summary = plain(event.summary());
    f.note = plain(event.note());
    f.location = StringDyXMLExtensions::replaceEntities(event.location());
    f.start = momentText(event.startTime());
    f.end = momentText(event.storedEndTime());
    if (const auto* todo = dynamic_cast<const ToDo*>(&event))
        f.due = momentText(todo->expirationTime());
    f.created = momentText(event.created());
    f.sequence = QString::number(event.sequence()); // 0 when none is stored
    f.priority = event.priority();
    if (const auto* withStatus = dynamic_cast<const EventWithStatus*>(&event))
        f.status = withStatus->status();
    if (const auto& rule = event.recurrence()) {
        // A rule without an interval counts as 1, which is also libical's value when INTERVAL is
        // missing.
        QStringList parts{"freq=" + rule->frequence(), "interval=" + QString::number(rule->interval().value_or(1))};
        if (rule->count())
            parts.append("count=" + QString::number(*rule->count()));
        if (rule->until().isValid())
            parts.append("until=" + momentText(rule->until()));
        if (!rule->byDay().isEmpty())
            parts.append("byday=" + rule->byDay());
        // The model has one range list with a type; the lower-cased type name serves as the key
        // and has to equal the one on the libical side, such as "bysetpos".
        if (!rule->byRangeValue().isEmpty())
            parts.append(rule->rangeTypeString().toLower() + "=" + rule->byRangeValue());
        parts.append("wkst=" + rule->weekStart());
        f.rule = parts.join(';');
        // Exceptions hang on the recurrence, so an item without a rule has none. The libical side
        // reads EXDATE only under an RRULE for the same result.
        for (const auto& day : rule->dayrules())
            f.exceptions.append(momentText(day->date()));
    }
    for (const auto& reminder : event.reminders()) {
        QString when;
        // A reminder of this type holds a moment as text; the others hold a count of their unit.
        if (reminder->unitType() == Reminder::Time) {
            when = momentText(*platform::CalendarDate::fromDocumentText(reminder->value()));
        } else {
            // Seconds in one unit. Whatever is not minutes, hours or days counts as weeks, 7 *
            // 86400 = 604800.
            const qint64 unit = reminder->unitType() == Reminder::Minutes ? 60
                              : reminder->unitType() == Reminder::Hours   ? 3600
                              : reminder->unitType() == Reminder::Days    ? 86400
                                                                          : 604800;
            // The model counts time before the start as positive, iCalendar as negative, hence the
            // sign change: 15 minutes give -900, and -10 minutes give 600.
            when = QString::number(-reminder->value().toLongLong() * unit);
        }
        f.alarms.append(reminder->actionTypeString() + " " + when);
    }
    // The organizer goes before the attendees, as on the libical side; the list is compared in
    // order.
    if (const auto& organizer = event.organizer())
        f.people.append("organizer " + StringDyXMLExtensions::replaceEntities(organizer->name()) + " <"
                        + StringDyXMLExtensions::replaceEntities(organizer->href()) + ">");
    for (const auto& attendee : event.attendees())
        f.people.append("attendee " + StringDyXMLExtensions::replaceEntities(attendee->name()) + " <"
                        + StringDyXMLExtensions::replaceEntities(attendee->href()) + ">");
    for (const auto& attachment : event.attachments())
        f.attachments.append(StringDyXMLExtensions::replaceEntities(attachment->href()));
    return f;
}

// --- libical's

inline QString fromIcal(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// The moment of a time: in its zone, the zone its TZID names (the file's
// VTIMEZONE, else the system's database), else the local zone.
inline QString momentText(icaltimetype time, const char* tzid, icaltimezone* local)
{
    if (icaltime_is_null_time(time))
        return QString();
    // Month and day are padded to two digits to match our "%Y-%m-%d": 5 March 2024 gives
    // "D:2024-03-05".
    if (time.is_date)
        return QStringLiteral("D:%1-%2-%3").arg(time.year, 4, 10, QChar('0')).arg(time.month, 2, 10, QChar('0')).arg(time.day, 2, 10, QChar('0'));
    // The zone libical attached comes first, then the TZID looked up in the built-in zones, then
    // the local zone. A UTC time skips the lookups, as it needs no zone.
    const icaltimezone* zone = time.zone;
    if (!zone && !icaltime_is_utc(time))
        zone = tzid ? icaltimezone_get_builtin_timezone(tzid) : nullptr;
    if (!zone && !icaltime_is_utc(time))
        zone = local;
    // icaltime_as_timet takes the clock fields as UTC whatever the zone, so it is used for UTC
    // times only.
    const time_t seconds = icaltime_is_utc(time) ? icaltime_as_timet(time)
                                                  : icaltime_as_timet_with_zone(time, zone);
    return "T:" + QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

// Reads the first property of the kind and gives an empty string when there is none. The TZID text
// is passed along because the time itself carries no zone when libical could not resolve it.
inline QString propertyMoment(icalcomponent* component, icalproperty_kind kind, icaltimezone* local)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property)
        return QString();
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    return momentText(icalproperty_get_datetime_with_component(property, component),
                      tzid ? icalparameter_get_tzid(tzid) : nullptr, local);
}

inline QString weekdayCode(icalrecurrencetype_weekday day)
{
    // Indexed by libical's weekday numbers, where 0 is no weekday, 1 is Sunday and 7 is Saturday.
    static const char* const codes[] = {"", "su", "mo", "tu", "we", "th", "fr", "sa"};
    return QString::fromLatin1(codes[int(day)]);
}

template <size_t N> QString listOf(const short (&values)[N])
{
    QStringList parts;
    // libical ends a list shorter than its array with ICAL_RECURRENCE_ARRAY_MAX, so 1, 15 and the
    // end mark give "1,15". The bound N stops the loop when the array is full.
    for (size_t i = 0; i < N && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        parts.append(QString::number(values[i]));
    return parts.join(',');
}

// The counterpart of fieldsOf(const Event&). The start, end and due texts have to be filled before
// the alarms, which compute with them.
inline ItemFields fieldsOf(icalcomponent* item, icaltimezone* local)
{
    ItemFields f;
    switch (icalcomponent_isa(item)) {
    case ICAL_VEVENT_COMPONENT: f.kind = "Appointment"; break;
    case ICAL_VTODO_COMPONENT: f.kind = "ToDo"; break;
    // Stands for VJOURNAL, the one other kind that itemFieldsOfCalendar lets through.
    default: f.kind = "Note"; break;
    }
    f.uid = fromIcal(icalcomponent_get_uid(item));
    f.summary = fromIcal(icalcomponent_get_summary(item));
    f.note = fromIcal(icalcomponent_get_description(item));
    f.location = fromIcal(icalcomponent_get_location(item));
    f.start = propertyMoment(item, ICAL_DTSTART_PROPERTY, local);
    f.end = propertyMoment(item, ICAL_DTEND_PROPERTY, local);
    icalproperty* start = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    icalproperty* duration = icalcomponent_get_first_property(item, ICAL_DURATION_PROPERTY);
    icaltimetype startTime = start ? icalproperty_get_datetime_with_component(start, item) : icaltime_null_time();
    if (f.end.isEmpty() && start && f.kind != "ToDo") {
        if (duration) {
            icaltimetype end = icaltime_add(startTime, icalproperty_get_duration(duration));
            // The computed end is in the zone of the start, so it is the start's TZID that counts:
            // 10:00 plus PT1H30M is 11:30 there.
            icalparameter* tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
            f.end = momentText(end, tzid ? icalparameter_get_tzid(tzid) : nullptr, local);
        } else if (startTime.is_date && f.kind == "Appointment") {
            icaltimetype next = startTime;
            // Adding a day this way also carries over the end of a month: 29 February 2024 becomes
            // 1 March.
            icaltime_adjust(&next, 1, 0, 0, 0);
            f.end = momentText(next, nullptr, local);
        }
    }
    f.due = propertyMoment(item, ICAL_DUE_PROPERTY, local);
    // The model's created time is compared with DTSTAMP, not with the CREATED property.
    f.created = propertyMoment(item, ICAL_DTSTAMP_PROPERTY, local);
    icalproperty* sequence = icalcomponent_get_first_property(item, ICAL_SEQUENCE_PROPERTY);
    f.sequence = QString::number(sequence ? icalproperty_get_sequence(sequence) : 0);
    if (icalproperty* priority = icalcomponent_get_first_property(item, ICAL_PRIORITY_PROPERTY))
        f.priority = keywordOfPriority(icalproperty_get_priority(priority));
    // libical gives the name in capitals, such as "CONFIRMED"; the model's is lower case.
    if (icalproperty* status = icalcomponent_get_first_property(item, ICAL_STATUS_PROPERTY))
        f.status = fromIcal(icalproperty_status_to_string(icalproperty_get_status(status))).toLower();
    if (icalproperty* rrule = icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype r = icalproperty_get_rrule(rrule);
        // In the order of libical's frequency enumeration, which serves as the index, so the
        // entries must not be rearranged.
        static const char* const frequencies[] = {"secondly", "minutely", "hourly", "daily", "weekly", "monthly", "yearly"};
        QStringList parts{"freq=" + QString::fromLatin1(frequencies[int(r.freq)]), "interval=" + QString::number(r.interval)};
        // A count of 0 means that the rule has no COUNT.
        if (r.count)
            parts.append("count=" + QString::number(r.count));
        if (!icaltime_is_null_time(r.until))
            parts.append("until=" + momentText(r.until, nullptr, local));
        QStringList days;
        for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            // One number holds both the weekday and its position: -1FR gives "-1fr", while a plain
            // MO has position 0 and gives "mo".
            const int position = icalrecurrencetype_day_position(r.by_day[i]);
            days.append((position ? QString::number(position) : QString()) + weekdayCode(icalrecurrencetype_day_day_of_week(r.by_day[i])));
        }
        if (!days.isEmpty())
            parts.append("byday=" + days.join(','));
        // The one range list the model holds: months, else month days, else the others.
        if (const QString months = listOf(r.by_month); !months.isEmpty())
            parts.append("bymonth=" + months);
        else if (const QString monthDays = listOf(r.by_month_day); !monthDays.isEmpty())
            parts.append("bymonthday=" + monthDays);
        else if (const QString yearDays = listOf(r.by_year_day); !yearDays.isEmpty())
            parts.append("byyearday=" + yearDays);
        else if (const QString weeks = listOf(r.by_week_no); !weeks.isEmpty())
            parts.append("byweekno=" + weeks);
        else if (const QString positions = listOf(r.by_set_pos); !positions.isEmpty())
            parts.append("bysetpos=" + positions);
        parts.append("wkst=" + weekdayCode(r.week_start));
        f.rule = parts.join(';');
        // libical's parser makes one property of each value in a comma-separated EXDATE, so each
        // pass adds one moment.
        for (icalproperty* exdate = icalcomponent_get_first_property(item, ICAL_EXDATE_PROPERTY); exdate;
             exdate = icalcomponent_get_next_property(item, ICAL_EXDATE_PROPERTY)) {
            icalparameter* tzid = icalproperty_get_first_parameter(exdate, ICAL_TZID_PARAMETER);
            f.exceptions.append(momentText(icalproperty_get_datetime_with_component(exdate, item),
                                           tzid ? icalparameter_get_tzid(tzid) : nullptr, local));
        }
    }
    for (icalcomponent* alarm = icalcomponent_get_first_component(item, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(item, ICAL_VALARM_COMPONENT)) {
        // An alarm without an ACTION, or with one not listed below, counts as "display".
        QString action = "display";
        if (icalproperty* a = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY)) {
            switch (icalproperty_get_action(a)) {
            case ICAL_ACTION_AUDIO: action = "sound"; break;
            case ICAL_ACTION_EMAIL: action = "email"; break;
            case ICAL_ACTION_PROCEDURE: action = "url"; break;
            default: break;
            }
        }
        QString when;
        if (icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)) {
            const icaltriggertype t = icalproperty_get_trigger(trigger);
            // A trigger is either a fixed moment or a duration; a null time means the duration
            // applies.
            if (!icaltime_is_null_time(t.time)) {
                when = momentText(t.time, nullptr, local);
            } else {
                qint64 seconds = icaldurationtype_as_int(t.duration);
                icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
                // An alarm counted from the end is brought to the start by adding the item's
                // length. For 10:00 to 11:00 and a trigger of -PT5M that is -300 + 3600 = 3300.
                if (related && icalparameter_get_related(related) == ICAL_RELATED_END) {
                    // mid(2) cuts off the "T:" or "D:" in front of the ISO text.
                    const QDateTime s = QDateTime::fromString(f.start.mid(2), Qt::ISODate);
                    const QDateTime e = QDateTime::fromString((f.kind == "ToDo" ? f.due : f.end).mid(2), Qt::ISODate);
                    seconds += s.secsTo(e);
                }
                // Already negative before the start, so it is not negated as on our side: -PT15M
                // gives -900 in both.
                when = QString::number(seconds);
            }
        }
        f.alarms.append(action + " " + when);
    }
    for (icalproperty* organizer = icalcomponent_get_first_property(item, ICAL_ORGANIZER_PROPERTY); organizer;
         organizer = icalcomponent_get_next_property(item, ICAL_ORGANIZER_PROPERTY)) {
        // Without a CN the name stays empty, but the spaces and brackets around it remain, as on
        // our side.
        icalparameter* cn = icalproperty_get_first_parameter(organizer, ICAL_CN_PARAMETER);
        f.people.append("organizer " + (cn ? fromIcal(icalparameter_get_cn(cn)) : QString()) + " <"
                        + fromIcal(icalproperty_get_organizer(organizer)) + ">");
    }
    for (icalproperty* attendee = icalcomponent_get_first_property(item, ICAL_ATTENDEE_PROPERTY); attendee;
         attendee = icalcomponent_get_next_property(item, ICAL_ATTENDEE_PROPERTY)) {
        icalparameter* cn = icalproperty_get_first_parameter(attendee, ICAL_CN_PARAMETER);
        f.people.append("attendee " + (cn ? fromIcal(icalparameter_get_cn(cn)) : QString()) + " <"
                        + fromIcal(icalproperty_get_attendee(attendee)) + ">");
    }
    for (icalproperty* attach = icalcomponent_get_first_property(item, ICAL_ATTACH_PROPERTY); attach;
         attach = icalcomponent_get_next_property(item, ICAL_ATTACH_PROPERTY)) {
        icalattach* value = icalproperty_get_attach(attach);
        // Only attachments given by address are listed; data embedded in the file has none to
        // compare.
        if (value && icalattach_get_is_url(value))
            f.attachments.append(fromIcal(icalattach_get_url(value)));
    }
    return f;
}

// The items of a calendar libical parsed, in order.
inline std::vector<ItemFields> itemFieldsOfCalendar(icalcomponent* calendar, icaltimezone* local)
{
    std::vector<ItemFields> items;
    // Goes through the direct children of the calendar and passes over others such as VTIMEZONE.
    // The cursor belongs to the calendar component, so the loop over an item's alarms inside
    // fieldsOf does not disturb it.
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT || kind == ICAL_VJOURNAL_COMPONENT)
            items.push_back(fieldsOf(c, local));
    }
    return items;
}
