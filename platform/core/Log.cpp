/*
 * Sends each line to the first of three places that applies: the HeldThreadLog active on the
 * calling thread, the installed sink, or stderr. User info is taken out of links before that
 * choice, so it holds for all three. Holders nest per thread through a thread-local pointer, while
 * the sink is shared by all threads under a mutex.
 */
#include "platform/core/Log.h"

#include "platform/core/HeldThreadLog.h"
#include "platform/core/URLText.h"

#include <QStringList>
#include <mutex>
#include <utility>
#include <cstdio>

namespace platform {

namespace {
std::mutex g_mutex;
thread_local HeldThreadLog* t_held = nullptr;
LogSink& sink()
{
    static LogSink s;
    return s;
}
} // namespace

void log(const QString& text)
{
    // A link's user name and password never reach a log, whoever wrote the line.
    const QString line = URLText::stringWithoutUserInfo(text);
    if (t_held) {
        t_held->m_lines.append(line);
        return;
    }
    // Held while the sink runs, so lines from several threads reach it one at a time. A sink must
    // therefore not call setLogSink(), which takes the same mutex.
    std::lock_guard lock(g_mutex);
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "daybrook: %s\n", bytes.constData());
}

LogSink setLogSink(LogSink newSink)
{
    std::lock_guard lock(g_mutex);
    LogSink previous = std::move(sink());
    sink() = std::move(newSink);
    return previous;
}

HeldThreadLog::HeldThreadLog() : m_outer(t_held) { t_held = this; }

HeldThreadLog::~HeldThreadLog() { t_held = m_outer; }

QStringList HeldThreadLog::take() { return std::exchange(m_lines, {}); }

// The sink points at this object, so captures must end in the reverse order of their making for
// each to put back the right one.
LogCapture::LogCapture()
{
    m_previous = setLogSink([this](const QString& line) { m_lines.append(line); });
}

LogCapture::~LogCapture() { setLogSink(std::move(m_previous)); }

bool LogCapture::contains(const QString& fragment) const
{
    for (const QString& l : m_lines)
        if (l.contains(fragment))
            return true;
    return false;
}

} // namespace platform
