#pragma once

#include "platform/core/CalendarDate.h"
#include "platform/core/KeyValueCoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <ostream>

// Readable Qt and platform values in test failure messages (GoogleTest finds
// PrintTo next to the type). Every test program uses these, none its own.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << (text.isNull() ? std::string("(null)") : '"' + text.toStdString() + '"');
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << '"' << bytes.toStdString() << '"'; }
inline void PrintTo(const QUrl& url, std::ostream* out) { *out << '<' << url.toString().toStdString() << '>'; }
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << (value.isValid() ? value.metaType().name() : "invalid") << '('
         << platform::valueDescription(value).toStdString() << ')';
}
namespace platform {
inline void PrintTo(const CalendarDate& date, std::ostream* out)
{
    *out << (date.isValid() ? date.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M:%S %z")).toStdString()
                            : std::string("(no date)"));
}
} // namespace platform
