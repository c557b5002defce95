/*
 * Reads and stores object values by key name through per-class accessor tables, and renders a
 * QVariant as text. A read calls the getter found in keyTable() or falls back to the unbound-key
 * hooks. takeValue() and setValue() share one table store and differ only in the hook that a
 * failed store reaches. The text form serves both string conversion and the log lines.
 */
#include "platform/core/KeyValueCoding.h"

#include "platform/core/Log.h"

#include <QDateTime>
#include <QLocale>

namespace platform {

namespace {
// Makes a missing value visible in the log, where an empty text would look the same as nothing.
QString loggedValue(const QVariant& value) { return value.isValid() ? valueDescription(value) : QStringLiteral("(null)"); }
} // namespace

// Lets a text key accept other types: 3.0 arrives as "3". An invalid value becomes a null QString,
// which toVariant() turns back into an invalid one.
QString VariantConversion<QString>::fromVariant(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    return valueDescription(value);
}

ObjectRef objectFromVariant(const QVariant& value)
{
    // The type must match exactly. A pointer to a derived class put straight into a QVariant gives
    // nullptr; toVariant() converts it to ObjectRef first.
    return value.metaType() == QMetaType::fromType<ObjectRef>() ? value.value<ObjectRef>() : nullptr;
}

QString valueDescription(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        // Converted to UTC first, so 14:00 at +02:00 is written as 12:00 with a trailing Z.
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& element : value.toList())
            parts.append(valueDescription(element));
        // An invalid element keeps its place as an empty text: 1, nothing and "b" give "(1, , b)".
        return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    case QMetaType::QVariantMap: {
        QString text = QStringLiteral("{");
        const QVariantMap map = value.toMap();
        // Runs in key order and ends every entry with a separator, as in "{a = 1; b = 2; }".
        // Passing both texts to one arg() call keeps a "%2" inside a key from being replaced.
        for (auto it = map.begin(); it != map.end(); ++it)
            text += QStringLiteral("%1 = %2; ").arg(it.key(), valueDescription(it.value()));
        return text + QStringLiteral("}");
    }
    default:
        break;
    }
    // These types get their ids at run time, so they cannot be case labels above.
    if (type == QMetaType::fromType<CalendarDate>())
        return value.value<CalendarDate>().description();
    if (type == QMetaType::fromType<AttributedString>())
        return value.value<AttributedString>().string();
    if (type == QMetaType::fromType<ObjectRef>()) {
        const ObjectRef object = value.value<ObjectRef>();
        return object ? object->description() : QString();
    }
    return value.toString();
}

QStringList KeyTableBase::keys() const
{
    QStringList result;
    for (const auto& entry : m_keys)
        result.append(entry.first);
    return result;
}

KeyValueCoding::~KeyValueCoding() = default;

QVariant KeyValueCoding::valueForKey(const QString& key) const
{
    const KeyTableBase::Accessors* accessors = keyTable().find(key);
    return accessors ? accessors->get(*this) : handleQueryWithUnboundKey(key);
}

bool KeyValueCoding::storeThroughTable(const QVariant& value, const QString& key)
{
    const KeyTableBase::Accessors* accessors = keyTable().find(key);
    // A read-only key holds an empty std::function, and calling that would throw.
    if (!accessors || !accessors->set)
        return false;
    accessors->set(*this, value);
    return true;
}

void KeyValueCoding::takeValue(const QVariant& value, const QString& key)
{
    if (!storeThroughTable(value, key))
        handleTakeValueForUnboundKey(value, key);
}

void KeyValueCoding::setValue(const QVariant& value, const QString& key)
{
    if (!storeThroughTable(value, key))
        setValueForUndefinedKey(value, key);
}

void KeyValueCoding::takeValuesFromDictionary(const QVariantMap& values)
{
    // Setters run in ascending key order, and an unknown key does not stop the rest.
    for (auto it = values.begin(); it != values.end(); ++it)
        takeValue(it.value(), it.key());
}

QVariant KeyValueCoding::valueForUndefinedKey(const QString&) const { return QVariant(); }
// Forwards, so a class that overrides only valueForUndefinedKey() also changes what valueForKey()
// answers for unknown keys.
QVariant KeyValueCoding::handleQueryWithUnboundKey(const QString& key) const { return valueForUndefinedKey(key); }

void KeyValueCoding::setValueForUndefinedKey(const QVariant& value, const QString& key)
{
    log(QStringLiteral("-(void)setValue:%1 forUndefinedKey:\"%2\"").arg(loggedValue(value), key));
}

void KeyValueCoding::handleTakeValueForUnboundKey(const QVariant& value, const QString& key)
{
    logUnboundKeyStore(value, key);
}

void logUnboundKeyStore(const QVariant& value, const QString& key)
{
    log(QStringLiteral("-(void)handleTakeValue:%1 forUnboundKey:\"%2\"").arg(loggedValue(value), key));
}

} // namespace platform
