/*
 * Carries SIGTERM and SIGINT out of signal context through a socket pair: onSignal() writes the
 * number as one byte, and a socket notifier on the other end reads it in the event loop and calls
 * the stored handler. The pair and notifier are made for the first non-empty handler and kept for
 * later ones.
 */
#include "platform/core/UnixSignals.h"

#include "platform/core/Log.h"

#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::UnixSignals {

namespace {

int g_pipe[2] = {-1, -1};

struct State {
    std::function<void(int)> handler;
    std::unique_ptr<QSocketNotifier> notifier;
};

State& state()
{
    static State instance;
    return instance;
}

// Only what is safe in a signal handler: one write of the number.
void onSignal(int number)
{
    const char byte = char(number);
    // The interrupted code may be about to check errno, which write() can change.
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void install(void (*action)(int))
{
    struct sigaction sa = {};
    sa.sa_handler = action;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

} // namespace

void setTerminationHandler(std::function<void(int signal)> handler)
{
    State& s = state();
    s.handler = std::move(handler);
    if (!s.handler) {
        install(SIG_DFL);
        return;
    }
    if (!s.notifier) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
            log(QStringLiteral("can't watch the termination signals"));
            return;
        }
        s.notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(s.notifier.get(), &QSocketNotifier::activated, s.notifier.get(), [] {
            char byte = 0;
            if (::read(g_pipe[0], &byte, 1) != 1)
                return;
            // A copy, so a handler that replaces itself isn't destroyed while it runs.
            if (const auto current = state().handler) {
                try {
                    current(int(byte));
                } catch (const std::exception& error) {
                    log(QStringLiteral("signal %1: the handler failed: %2").arg(int(byte)).arg(QString::fromUtf8(error.what())));
                } catch (...) {
                    log(QStringLiteral("signal %1: the handler failed").arg(int(byte)));
                }
            }
        });
    }
    // Comes last, so that the socket exists before a signal can write to it.
    install(onSignal);
}

} // namespace platform::UnixSignals
