#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// One line per recoverable failure. All of daybrook logs through here so that
// tests can capture what was logged. The user name and password of any
// link in the line are left out.
void log(const QString& line);

using LogSink = std::function<void(const QString&)>;

// Replaces the sink (default: stderr); answers the previous one. An empty sink
// restores the default.
LogSink setLogSink(LogSink sink);

// Captures every line logged while it lives (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& fragment) const;
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
    LogSink m_previous;
};

} // namespace platform
