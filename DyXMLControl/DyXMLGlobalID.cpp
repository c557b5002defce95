/*
 * Fixes an object's identifier as text once, at construction, so a later change of its "id" does
 * not show here.
 */
#include "DyXMLControl/DyXMLGlobalID.h"

#include "DyXMLControl/DyXMLKeyValueExtensions.h"
#include "platform/core/KeyValueCoding.h"

DyXMLGlobalID::DyXMLGlobalID(const platform::Object* object)
{
    const QVariant id = DyXMLKeyValueExtensions::valueForKey(object, QStringLiteral("id"));
    // The address in decimal serves as the number: an object at 0x1000 gets "ID-4096".
    m_value = id.isValid() ? platform::valueDescription(id)
                           : QStringLiteral("ID-%1").arg(qulonglong(reinterpret_cast<quintptr>(object)));
}

std::shared_ptr<DyXMLGlobalID> DyXMLGlobalID::globalIDForObject(const platform::Object* object)
{
    return std::make_shared<DyXMLGlobalID>(object);
}

QString DyXMLGlobalID::className() const { return QStringLiteral("DyXMLGlobalID"); }
