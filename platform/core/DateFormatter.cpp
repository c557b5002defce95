/*
 * Converts between CalendarDate variants and text by handing the stored format to CalendarDate,
 * and turns failures into an empty string or an error message.
 */
#include "platform/core/DateFormatter.h"

namespace platform {

DateFormatter::DateFormatter(const QString& format, bool allowNaturalLanguage)
    : m_format(format), m_allowNaturalLanguage(allowNaturalLanguage)
{
}

QString DateFormatter::stringForObjectValue(const QVariant& value) const
{
    // The type must match exactly: a QDateTime or a string is not converted and gives an empty
    // string.
    if (value.metaType() != QMetaType::fromType<CalendarDate>())
        return QString();
    const CalendarDate date = value.value<CalendarDate>();
    return date.isValid() ? date.descriptionWithCalendarFormat(m_format) : QString();
}

bool DateFormatter::getObjectValue(QVariant* value, const QString& text, QString* error) const
{
    // Blank text succeeds with an invalid QVariant, so callers must tell "no value" from failure
    // by the result.
    if (text.trimmed().isEmpty()) {
        if (value)
            *value = QVariant();
        return true;
    }
    const auto date = CalendarDate::dateWithString(text, m_format);
    if (!date) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a date of the form %2").arg(text, m_format);
        return false;
    }
    if (value)
        *value = QVariant::fromValue(*date);
    return true;
}

} // namespace platform
