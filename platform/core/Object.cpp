/*
 * Gives objects a default text form, built from the virtual class name and address.
 */
#include "platform/core/Object.h"

namespace platform {

QString Object::className() const { return QStringLiteral("Object"); }

QString Object::description() const
{
    return QStringLiteral("<%1: 0x%2>").arg(className()).arg(quintptr(this), 0, 16);
}

} // namespace platform
