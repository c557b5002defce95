#pragma once

#include "platform/core/Formatter.h"

namespace platform {

// A formatter of numbers by a format such as "0.00", "0.00 cm" or "0 %":
// the run of "0" and "#" digits (with one "." among them) is the number,
// written with as many fraction digits as the format has after its point;
// the text around it (a unit) is written as it stands. With a localised
// format the number's decimal separator is the user's (LocaleInfo), so
// "0.00 cm" writes "1,27 cm" in a German locale. Text is read to a double:
// the number at its start (either separator), with or without the text
// around it; empty text reads as no value, text without a number does not
// read.
class NumberFormatter : public Formatter {
public:
    explicit NumberFormatter(const QString& format = QStringLiteral("0.##"));

    QString className() const override { return QStringLiteral("NSNumberFormatter"); }

    const QString& format() const { return m_format; }
    void setFormat(const QString& format);
    bool localizesFormat() const { return m_localizesFormat; }
    void setLocalizesFormat(bool flag) { m_localizesFormat = flag; }

    QString stringForObjectValue(const QVariant& value) const override;
    bool getObjectValue(QVariant* value, const QString& text, QString* error) const override;

private:
    QString decimalSeparator() const;

    QString m_format;
    QString m_prefix;
    QString m_suffix;
    int m_minimumFractionDigits = 0;
    int m_maximumFractionDigits = 0;
    bool m_localizesFormat = false;
};

} // namespace platform
