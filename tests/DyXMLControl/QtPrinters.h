/*
 * Supplies PrintTo overloads that GoogleTest finds by argument-dependent lookup, which is why they
 * sit in the global namespace like the Qt types.
 */
#pragma once

#include "platform/core/KeyValueCoding.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <ostream>

// Readable Qt values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) { *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']'; }
inline void PrintTo(const QUrl& url, std::ostream* out) { *out << '<' << url.toString().toStdString() << '>'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << '"' << bytes.toStdString() << '"'; }
// The type is printed because 3 and 3.0 share the description "3"; an invalid variant is labelled
// "invalid" instead.
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << (value.isValid() ? value.metaType().name() : "invalid") << '(' << platform::valueDescription(value).toStdString() << ')';
}
