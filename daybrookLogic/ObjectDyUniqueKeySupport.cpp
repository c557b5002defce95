/*
 * Builds identifiers out of a unique text and a counter kept in the user defaults. The
 * argument-free call and its two longer forms all end in uidStringWithUniqueText(), fed with a
 * fresh globallyUniqueString(). That text has no "_" and splits at "-" into seven parts, so the
 * result is its first five, the UUID itself.
 */
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"

#include "daybrookLogic/TextNumbers.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUuid>

#include <atomic>

namespace ObjectDyUniqueKeySupport {

namespace {

// "%04X" of a 32-bit value: a negative one prints its two's complement.
QString hex4(int value) { return QStringLiteral("%1").arg(quint32(value), 4, 16, QLatin1Char('0')).toUpper(); }

} // namespace

QString uidString() { return uidStringWithUniqueText(globallyUniqueString(), platform::UserDefaults::standard()); }

QString uidStringWithUserInfo(const QVariant&) { return uidString(); }

QString uidStringForDate(const platform::CalendarDate&, const QVariant&) { return uidString(); }

QString uidStringWithUniqueText(const QString& uniqueText, platform::UserDefaults& defaults)
{
    QStringList parts = uniqueText.split(QLatin1Char('_'));
    if (parts.size() <= 4)
        parts = uniqueText.split(QLatin1Char('-'));

    // The counter is stored one higher before the form is chosen, so it also advances when the
    // result does not contain it.
    const qlonglong counter = defaults.integerForKey(SequentialIdentifierKey);
    defaults.setObject(counter + 1, SequentialIdentifierKey);

    if (parts.size() >= 6)
        return parts.mid(0, 5).join(QLatin1Char('-'));

    QString identifier;
    // With counter 5 the text "10-0-255" gives "780005", then "-000A" and "-00FF"; the 0 adds
    // nothing.
    for (const QString& part : parts) {
        const int value = TextNumbers::intValue(part);
        if (value == 0)
            continue;
        if (identifier.isNull())
            identifier = QStringLiteral("78") + hex4(int(counter)); // "%02X" of 120, then the counter
        identifier += QLatin1Char('-') + hex4(value);
    }
    return identifier.isNull() ? uniqueText : identifier;
}

QString globallyUniqueString()
{
    // Atomic, so calls from several threads get different counts.
    static std::atomic<quint64> count{0};
    return QStringLiteral("%1-%2-%3")
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
        .arg(QCoreApplication::applicationPid())
        .arg(++count, 16, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace ObjectDyUniqueKeySupport
