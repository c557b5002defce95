#pragma once

#include "platform/core/CalendarDate.h"
#include "platform/core/Formatter.h"

namespace platform {

// A formatter of calendar dates by a format of calendar-date directives
// (CalendarDate): a date is written in its own zone with the user's names,
// and text is read into a date of the default time zone; fields the format
// lacks read as those of 2001-01-01 00:00:00. The value is a CalendarDate;
// empty text reads as no value.
class DateFormatter : public Formatter {
public:
    DateFormatter(const QString& format, bool allowNaturalLanguage);

    QString className() const override { return QStringLiteral("NSDateFormatter"); }

    const QString& dateFormat() const { return m_format; }
    // Kept for those who ask; dates are read by the format alone.
    bool allowsNaturalLanguage() const { return m_allowNaturalLanguage; }

    QString stringForObjectValue(const QVariant& value) const override;
    bool getObjectValue(QVariant* value, const QString& text, QString* error) const override;

private:
    QString m_format;
    bool m_allowNaturalLanguage;
};

} // namespace platform
