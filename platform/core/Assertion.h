#pragma once

#include <QString>
#include <functional>

namespace platform {

struct AssertionFailure {
    QString method;
    QString file;
    int line = 0;
    QString description;

    // "Assertion failure in method %@ of file %@ line:%d\n%@"
    QString message() const;
};

// The process-wide assertion hook. The application installs one that shows the
// alert; whatever the hook does, the failed operation does not go on: after
// the hook returns, an "NSInternalInconsistencyException" carrying the message
// is thrown.
using AssertionHandler = std::function<void(const AssertionFailure&)>;

// Answers the previous handler. An empty handler restores the default, which
// logs the message.
AssertionHandler setAssertionHandler(AssertionHandler handler);

[[noreturn]] void assertionFailure(const char* method, const char* file, int line, const QString& description);

} // namespace platform

// Programming errors: a failed condition reaches the assertion hook.
#define DY_ASSERT(condition, description)                                                  \
    do {                                                                                   \
        if (!(condition))                                                                  \
            ::platform::assertionFailure(Q_FUNC_INFO, __FILE__, __LINE__, (description));  \
    } while (false)

#define DY_ASSERT_FAILURE(description) ::platform::assertionFailure(Q_FUNC_INFO, __FILE__, __LINE__, (description))
