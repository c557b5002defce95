#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The values RFC 5545 allows in the rule parts the model holds, shared by
// the reader, which refuses the others, and the writer, which never writes
// them. Part names are upper case ("BYMONTH"), frequencies lower case
// ("yearly").
namespace RecurrenceRuleValues {

// "su" … "sa" in any case.
bool isWeekdayCode(QStringView code);

// One of the frequencies the model repeats by: daily, weekly, monthly, yearly.
bool isModelFrequency(const QString& frequency);

// A whole number from 1 up (COUNT, INTERVAL); nothing for any other text.
std::optional<int> positiveNumber(const QString& text);

// The list with the values the part allows for the frequency: weekday codes
// for BYDAY (an ordinal only in monthly and yearly rules), numbers in the
// part's range for BYMONTH, BYMONTHDAY, BYYEARDAY, BYWEEKNO and BYSETPOS
// (negative ones counting from the end where the part has them). Each value
// left out is appended to `refused`. A part the frequency does not allow
// (BYMONTHDAY in a weekly rule, BYWEEKNO outside a yearly one, BYYEARDAY in
// daily, weekly and monthly ones) keeps nothing.
QString allowedValues(const QString& part, const QString& list, const QString& frequency, QStringList* refused);

} // namespace RecurrenceRuleValues
