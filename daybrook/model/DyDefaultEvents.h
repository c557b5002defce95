#pragma once

#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

// The fixed labels of days that no calendar file holds: Easter Sunday,
// Easter Monday and Christmas Eve. Tables are built per year on first use
// and kept, so their texts stay in the language of that first use.
class DyDefaultEvents : public platform::Object {
public:
    // Day key ("YYYY/MM/DD") to the labels of that day.
    using LabelTable = std::map<QString, QStringList>;
    // Year as decimal text to its table.
    using YearDictionary = std::map<QString, LabelTable>;

    QString className() const override;

    // The shared instance, made on first use.
    static DyDefaultEvents& defaultEvents();

    // A new table of the year's labels; empty when no Easter date is known.
    static LabelTable buildEventsForYear(int year);
    // The year's table, built and kept on first use.
    const LabelTable& eventsForYear(int year);
    // The labels of the date's day (the date's own zone); nothing when none.
    std::optional<QStringList> eventsForDate(const platform::CalendarDate& date);
    const YearDictionary& dictionary() const { return m_yearDict; }

private:
    YearDictionary m_yearDict;
};
