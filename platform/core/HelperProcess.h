#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Runs a helper program of the system (xdg-mime, …) with an argument vector,
// never through a shell, without waiting for it: the completion comes on the
// calling thread's event loop when the program has ended, or when the time
// limit has passed (the program is then killed).
namespace HelperProcess {

struct Result {
    bool finished = false; // it ran and ended by itself
    int exitCode = -1;
    QByteArray output;     // what it wrote to standard output
    QString error;         // why it did not finish: not started, crashed, time limit
    bool succeeded() const { return finished && exitCode == 0; }
};

void run(const QString& program, const QStringList& arguments, int timeLimitMilliseconds,
         std::function<void(const Result& result)> completion);

// How many helpers have not had their completion yet (tests wait for 0).
int runningCount();

} // namespace HelperProcess
} // namespace platform
