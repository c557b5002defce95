#include "daybrookLogic/DomainKeyTable.h"

namespace DomainKeyValues {

bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

void logRefused(const QString& className, const QString& key, const QVariant& value)
{
    platform::log(QStringLiteral("%1: a value of type %2 does not fit the key \"%3\"; it is ignored")
                      .arg(className, QString::fromLatin1(value.metaType().name()), key));
}

} // namespace DomainKeyValues
