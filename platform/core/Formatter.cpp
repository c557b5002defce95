/*
 * Supplies the default edit check, which leaves text and selection untouched.
 */
#include "platform/core/Formatter.h"

namespace platform {

bool Formatter::isPartialStringValid(QString*, TextRange*, const QString&, const TextRange&, QString*) const
{
    return true;
}

} // namespace platform
