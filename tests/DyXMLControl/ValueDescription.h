#pragma once

#include "platform/core/KeyValueCoding.h"

#include <QStringList>

// A value described in full, for comparing what was read before and after a
// trip through a file: dates with their moment and format, styled text with
// its runs, objects with the class and every key, lists element by element.
inline QString fullDescription(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("nothing");
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<platform::CalendarDate>()) {
        const auto date = value.value<platform::CalendarDate>();
        return QStringLiteral("date(%1 @%2 as %3)").arg(date.description()).arg(date.toMSecsSinceEpoch()).arg(date.calendarFormat());
    }
    if (type == QMetaType::fromType<platform::AttributedString>())
        return QStringLiteral("styled(%1)").arg(value.value<platform::AttributedString>().description());
    if (type == QMetaType::fromType<QVariantList>()) {
        QStringList parts;
        for (const QVariant& element : value.toList())
            parts.append(fullDescription(element));
        return QStringLiteral("[%1]").arg(parts.join(QStringLiteral(", ")));
    }
    if (const platform::ObjectRef object = platform::objectFromVariant(value)) {
        const platform::KeyValueCoding* coding = platform::keyValueCoding(object.get());
        if (!coding)
            return object->description();
        QStringList parts;
        for (const QString& key : coding->keyTable().keys()) {
            const QVariant keyValue = coding->valueForKey(key);
            if (keyValue.isValid())
                parts.append(key + QLatin1Char('=') + fullDescription(keyValue));
        }
        return QStringLiteral("%1{%2}").arg(object->className(), parts.join(QStringLiteral("; ")));
    }
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(type.name()), platform::valueDescription(value));
}
