#pragma once

#include <QStringList>

namespace platform {

// Holds the lines the calling thread logs while it lives instead of writing
// them: work done ahead on a worker hands its lines over with its result,
// and they are logged where the result is taken, as if the work had been
// done there.
class HeldThreadLog {
public:
    HeldThreadLog();
    ~HeldThreadLog();
    HeldThreadLog(const HeldThreadLog&) = delete;
    HeldThreadLog& operator=(const HeldThreadLog&) = delete;

    // The lines held so far, which are held no more.
    QStringList take();

private:
    friend void log(const QString& line);
    QStringList m_lines;
    HeldThreadLog* m_outer;
};

} // namespace platform
