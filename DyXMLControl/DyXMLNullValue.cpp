/*
 * Provides one shared placeholder object and tells it from other values by comparing pointers, so
 * a second instance would not be recognised.
 */
#include "DyXMLControl/DyXMLNullValue.h"

#include "platform/core/KeyValueCoding.h"

QString DyXMLNullValue::className() const { return QStringLiteral("DyXMLNullValue"); }
QString DyXMLNullValue::description() const { return QStringLiteral("<null>"); }

const std::shared_ptr<DyXMLNullValue>& DyXMLNullValue::nullValue()
{
    static const std::shared_ptr<DyXMLNullValue> shared = std::make_shared<DyXMLNullValue>();
    return shared;
}

// Wrapped as the base reference, since QVariant distinguishes the exact type stored.
QVariant DyXMLNullValue::nullVariant() { return QVariant::fromValue(platform::ObjectRef(nullValue())); }

bool DyXMLNullValue::isNullValue(const QVariant& value)
{
    return platform::objectFromVariant(value) == nullValue();
}
