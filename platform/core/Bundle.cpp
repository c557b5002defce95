/*
 * Reads the program's Info resource into a dictionary and answers key lookups from that one kept
 * copy.
 */
#include "platform/core/Bundle.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Resources.h"

namespace platform::Bundle {

QVariantMap infoDictionary()
{
    // Built on the first call and kept, so an unreadable resource is logged once and not at each
    // lookup.
    static const QVariantMap info = [] {
        const QByteArray data = Resources::dataForResource(QStringLiteral("Info"), QStringLiteral("plist"));
        if (data.isNull())
            return QVariantMap();
        QString error;
        const QVariant plist = PropertyList::propertyListFromData(data, &error);
        // A property list whose root is not a dictionary is refused too.
        if (plist.metaType() != QMetaType::fromType<QVariantMap>()) {
            log(QStringLiteral("the Info resource is not readable: %1").arg(error));
            return QVariantMap();
        }
        return plist.toMap();
    }();
    return info;
}

QVariant objectForInfoDictionaryKey(const QString& key) { return infoDictionary().value(key); }

} // namespace platform::Bundle
