#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Runs a helper program of the system (xdg-mime, …) with an argument vector,
// never through a shell: without waiting for it (run), the completion coming
// on the calling thread's event loop when the program has ended, or when the
// time limit has passed (the program is then killed); or waiting for it on
// the calling thread within the time limit (runAndWait).
namespace HelperProcess {

struct Result {
    bool finished = false; // it ran and ended by itself
    int exitCode = -1;
    QByteArray output;     // what it wrote to standard output
    QByteArray errorOutput; // what it wrote to standard error
    QString error;         // why it did not finish: not started, crashed, time limit
    bool succeeded() const { return finished && exitCode == 0; }
};

// The program reads standardInput, then the end of its input; a null
// standardInput gives it none (the null device).
void run(const QString& program, const QStringList& arguments, int timeLimitMilliseconds,
         std::function<void(const Result& result)> completion, const QByteArray& standardInput = QByteArray());

// Blocks the calling thread until the program ends, at most the time limit
// (then it is killed); no event is handled meanwhile.
Result runAndWait(const QString& program, const QStringList& arguments, int timeLimitMilliseconds);

// How many helpers have not had their completion yet (tests wait for 0).
int runningCount();

} // namespace HelperProcess
} // namespace platform
