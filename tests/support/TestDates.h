#pragma once

#include "platform/core/CalendarDate.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <gtest/gtest.h>

// Dates written the way tests read best. A text that is no such date is a
// test failure and gives no date.

// A moment given as ISO 8601 text with its offset ("2005-03-27T01:30:00+01:00"),
// in a zone.
inline platform::CalendarDate momentIn(const char* iso, const char* zoneId = "Europe/Berlin")
{
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    EXPECT_TRUE(moment.isValid()) << iso;
    return platform::CalendarDate(moment, QTimeZone(QByteArray(zoneId)));
}

// A day ("2026-03-02"), a wall-clock time ("2026-03-02 10:00"), or a date
// of a calendar document with seconds and maybe a zone ("2006-01-14 10:00:00",
// "1997-12-24 00:00:00 UTC"); in the default zone unless it names one.
inline platform::CalendarDate dateOf(const QString& text)
{
    const auto date = text.size() == 16 ? platform::CalendarDate::dateWithString(text, QStringLiteral("%Y-%m-%d %H:%M"))
                                        : platform::CalendarDate::fromDocumentText(text);
    EXPECT_TRUE(date.has_value()) << text.toStdString();
    return date.value_or(platform::CalendarDate());
}

// The date as "%Y-%m-%d %H:%M:%S %z" in its zone; "none" for no date.
inline QString textOf(const platform::CalendarDate& date)
{
    return date.isValid() ? date.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M:%S %z"))
                          : QStringLiteral("none");
}
