#pragma once

#include "platform/core/CalendarDate.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << (text.isNull() ? std::string("(null)") : '"' + text.toStdString() + '"');
}
inline void PrintTo(const QStringList& list, std::ostream* out) { *out << '[' << list.join(", ").toStdString() << ']'; }

// A date of a calendar document ("2006-01-14", "2006-01-14 10:00:00",
// "2006-01-14 10:00:00 +0100"), read in the default time zone.
inline platform::CalendarDate dateOf(const QString& text)
{
    const auto date = platform::CalendarDate::fromDocumentText(text);
    EXPECT_TRUE(date.has_value()) << text.toStdString();
    return date.value_or(platform::CalendarDate());
}

// The date as "%Y-%m-%d %H:%M:%S %z" in its zone; "none" for no date.
inline QString textOf(const platform::CalendarDate& date)
{
    return date.isValid() ? date.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M:%S %z"))
                          : QStringLiteral("none");
}
