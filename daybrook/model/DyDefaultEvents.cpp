/*
 * Answers which fixed labels fall on a date. The date's year selects a table, built on the first
 * request and then reused, and the day key that filed each label finds it again.
 */
#include "daybrook/model/DyDefaultEvents.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/EasternUtilities.h"
#include "daybrook/model/DyDateKeySupport.h"
#include "daybrook/model/EventDisplayDateExtensions.h"

using platform::CalendarDate;

QString DyDefaultEvents::className() const
{
    return QStringLiteral("DyDefaultEvents");
}

DyDefaultEvents& DyDefaultEvents::defaultEvents()
{
    // Allocated once and not deleted, so it remains usable while other statics are destroyed at
    // exit.
    static DyDefaultEvents* shared = new DyDefaultEvents;
    return *shared;
}

DyDefaultEvents::LabelTable DyDefaultEvents::buildEventsForYear(int year)
{
    LabelTable table;
    const CalendarDate easter = EasternUtilities::easternSundayForYear(year);
    // Without an Easter date even Christmas Eve is left out, and eventsForYear keeps the empty
    // table.
    if (!easter.isValid())
        return table;
    const auto label = [&](const CalendarDate& day, const char* text) {
        table[DyDateKeySupport::dictionaryKey(day)] = {EventDisplayDateExtensions::localizedText(QString::fromLatin1(text))};
    };
    label(easter, "Easter Sunday");
    // Stepping by day crosses month ends: Easter on 2024/03/31 files this label under 2024/04/01.
    label(DayUtilities::nextDay(easter), "Easter Monday");
    label(CalendarDate::dateWithYear(year, 12, 24, 0, 0, 0), "Christmas Eve");
    return table;
}

const DyDefaultEvents::LabelTable& DyDefaultEvents::eventsForYear(int year)
{
    const QString key = QString::number(year);
    auto found = m_yearDict.find(key);
    if (found == m_yearDict.end())
        found = m_yearDict.emplace(key, buildEventsForYear(year)).first;
    // Map nodes stay put, so the reference survives the adding of other years.
    return found->second;
}

std::optional<QStringList> DyDefaultEvents::eventsForDate(const CalendarDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    const LabelTable& table = eventsForYear(date.yearOfCommonEra());
    const auto found = table.find(DyDateKeySupport::dictionaryKey(date));
    if (found == table.end())
        return std::nullopt;
    return found->second;
}
