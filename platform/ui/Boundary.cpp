/*
 * Runs a callable and reduces whatever it throws to one log line and a false result.
 */
#include "platform/ui/Boundary.h"

#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <exception>

namespace platform {

bool catchAtBoundary(const QString& where, const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const Exception& e) {
        // The first matching handler wins, so Exception stands ahead of the more general handlers
        // to keep its name and reason in the log.
        log(QStringLiteral("%1 raised %2: %3").arg(where, e.name(), e.reason()));
    } catch (const std::exception& e) {
        log(QStringLiteral("%1 raised %2").arg(where, QString::fromUtf8(e.what())));
    } catch (...) {
        log(QStringLiteral("%1 raised an unknown exception").arg(where));
    }
    return false;
}

} // namespace platform
