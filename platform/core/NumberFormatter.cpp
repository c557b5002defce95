/*
 * Writes doubles as text and reads them back, both steered by a format string that setFormat()
 * splits into a prefix, a suffix and a range of fraction digits. Writing rounds to the upper
 * limit, trims zeros towards the lower one and only then puts in the separator. Reading drops the
 * prefix, collects a number with a plain point and ignores what follows it, so a suffix needs no
 * match.
 */
#include "platform/core/NumberFormatter.h"

#include "platform/core/LocaleInfo.h"

#include <QCoreApplication>
#include <cmath>

namespace platform {

namespace {

bool isDigitPlace(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

} // namespace

NumberFormatter::NumberFormatter(const QString& format) { setFormat(format); }

void NumberFormatter::setFormat(const QString& format)
{
    m_format = format;
    // The number is the first run of digit places, points and group marks.
    qsizetype start = 0;
    // A format without digit places or a point ends up wholly in the prefix.
    while (start < format.size() && !isDigitPlace(format.at(start)) && format.at(start) != QLatin1Char('.'))
        ++start;
    qsizetype end = start;
    while (end < format.size()
           && (isDigitPlace(format.at(end)) || format.at(end) == QLatin1Char('.') || format.at(end) == QLatin1Char(',')))
        ++end;
    m_prefix = format.left(start);
    m_suffix = format.mid(end);
    const QString number = format.mid(start, end - start);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QString fraction = point < 0 ? QString() : number.mid(point + 1);
    // For "0.0#" this gives at least 1 and at most 2 fraction digits.
    m_minimumFractionDigits = int(fraction.count(QLatin1Char('0')));
    m_maximumFractionDigits = int(fraction.count(QLatin1Char('0')) + fraction.count(QLatin1Char('#')));
}

QString NumberFormatter::decimalSeparator() const
{
    const QString separator = m_localizesFormat ? LocaleInfo::current().decimalSeparator : QString();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

QString NumberFormatter::stringForObjectValue(const QVariant& value) const
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || !ok || !std::isfinite(number))
        return QString();
    QString text = QString::number(number, 'f', m_maximumFractionDigits);
    // Trailing optional digits go, down to the format's required ones.
    if (m_maximumFractionDigits > m_minimumFractionDigits) {
        // The shortest length allowed: under "0.##", 1.5 is first "1.50", has keep 2 and stops at
        // "1.5", while "2.00" shrinks to "2." and then loses its point.
        qsizetype keep = text.size() - (m_maximumFractionDigits - m_minimumFractionDigits);
        while (text.size() > keep && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative number rounded to nothing shows no sign.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size() - 1)
        text.remove(0, 1);
    // Comes last, as the steps above look for a plain point.
    text.replace(QLatin1Char('.'), decimalSeparator());
    return m_prefix + text + m_suffix;
}

bool NumberFormatter::getObjectValue(QVariant* value, const QString& text, QString* error) const
{
    QString rest = text.trimmed();
    const QString prefix = m_prefix.trimmed();
    if (!prefix.isEmpty() && rest.startsWith(prefix))
        rest = rest.mid(prefix.size()).trimmed();
    // Nothing left, even after a lone prefix, succeeds with an invalid value.
    if (rest.isEmpty()) {
        if (value)
            *value = QVariant();
        return true;
    }
    // The number at the start: a sign, digits and one separator, the user's or a point.
    const QString separator = decimalSeparator();
    QString number;
    qsizetype i = 0;
    if (rest.at(0) == QLatin1Char('-') || rest.at(0) == QLatin1Char('+'))
        number += rest.at(i++);
    bool sawPoint = false;
    bool sawDigit = false;
    while (i < rest.size()) {
        const QChar c = rest.at(i);
        // Only ASCII digits pass; isDigit() alone also accepts those of other scripts.
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            sawDigit = true;
        } else if (!sawPoint && (c == QLatin1Char('.') || rest.mid(i, separator.size()) == separator)) {
            number += QLatin1Char('.');
            sawPoint = true;
            i += c == QLatin1Char('.') ? 1 : separator.size();
            continue;
        } else {
            break;
        }
        ++i;
    }
    bool ok = false;
    // A lone sign or separator holds no digit and fails here.
    const double parsed = sawDigit ? number.toDouble(&ok) : 0;
    if (!ok || !std::isfinite(parsed)) {
        if (error)
            *error = QCoreApplication::translate("NumberFormatter", "Invalid number");
        return false;
    }
    if (value)
        *value = parsed;
    return true;
}

} // namespace platform
