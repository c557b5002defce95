/*
 * Connects the domain classes to the store's class descriptions and holds the parts of the key
 * tables that need no template. While the library loads, a static initialiser hands the store a
 * function that reads the descriptions; the function, not the initialiser, reads the resource. The
 * other two functions serve the value conversions of the header.
 */
#include "daybrookLogic/DomainKeyTable.h"

#include "DyXMLControl/DyXMLKeyDescription.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Resources.h"

namespace {

// The store reads the keys of the domain classes from a document with the
// descriptions of the resource "ClassDescriptions.plist".
const bool descriptionsRegistered = [] {
    DyXMLKeyDescription::registerDescriptions([] {
        const QByteArray data =
            platform::Resources::dataForResource(QStringLiteral("ClassDescriptions"), QStringLiteral("plist"));
        QString error;
        const QVariantMap classes = platform::PropertyList::propertyListFromData(data, &error).toMap();
        // An unreadable resource and one without entries both end as an empty map, which is logged
        // and still returned.
        if (classes.isEmpty())
            platform::log(QStringLiteral("daybrookLogic: can't read ClassDescriptions.plist: %1").arg(error));
        return classes;
    });
    return true;
}();

} // namespace

namespace DomainKeyValues {

// Bool and text are not in the list, so true or "12" is refused for a number key.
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
