/*
 * Turns a failed condition into a report to the installed handler, or to the log, and then an
 * exception. One mutex guards the handler shared by all threads.
 */
#include "platform/core/Assertion.h"

#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <QFileInfo>
#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
AssertionHandler& handler()
{
    static AssertionHandler h;
    return h;
}
} // namespace

QString AssertionFailure::message() const
{
    return QStringLiteral("Assertion failure in method %1 of file %2 line:%3\n%4").arg(method, file).arg(line).arg(description);
}

AssertionHandler setAssertionHandler(AssertionHandler newHandler)
{
    std::lock_guard lock(g_mutex);
    AssertionHandler previous = std::move(handler());
    handler() = std::move(newHandler);
    return previous;
}

void assertionFailure(const char* method, const char* file, int line, const QString& description)
{
    // Only the file's name is kept, without its directories.
    AssertionFailure failure{QString::fromUtf8(method), QFileInfo(QString::fromUtf8(file)).fileName(), line, description};
    AssertionHandler h;
    {
        // The handler is copied under the lock and called outside it, so it may itself call
        // setAssertionHandler() without a deadlock.
        std::lock_guard lock(g_mutex);
        h = handler();
    }
    if (h)
        h(failure);
    else
        log(failure.message());
    throw Exception(InternalInconsistencyException, failure.message());
}

} // namespace platform
