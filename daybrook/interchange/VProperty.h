#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One V-content line read by ScannerCalendarExtensions::scanProperty: the
// property name as written, its parameters under lower-cased names (a name
// given twice keeps the later value) and the value after the first ":"
// outside double quotes. A line without a name part gives an empty property.
struct VProperty {
    // The names an item reader acts on, told apart once as the line is read
    // (any other name: Other).
    enum class Known : unsigned char {
        Other, Begin, End, Summary, Description, Location, DtStart, DtEnd, DtStamp, RecurrenceId, Due, Duration,
        Sequence, Uid, Priority, Status, Color, RRule, ExDate, Organizer, Attendee, Url, Attach, Action, Trigger,
        AlarmStatus
    };

    QString name;
    // The name in lower case, as every reader compares it.
    QString lowerName;
    Known known = Known::Other;
    QList<QPair<QString, QString>> parameters;
    // Null when the value is empty.
    QString content;

    bool isEmpty() const { return name.isEmpty(); }
    // The parameter's value as written (quotes removed); null when absent.
    QString parameter(QStringView lowerCaseName) const
    {
        for (const auto& [key, value] : parameters)
            if (key == lowerCaseName)
                return value;
        return QString();
    }
    // Whether the parameter's value equals the text in any case.
    bool parameterIs(QStringView lowerCaseName, QStringView value) const
    {
        return parameter(lowerCaseName).compare(value, Qt::CaseInsensitive) == 0;
    }
};
