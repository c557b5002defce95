/*
 * Starts programs through QProcess and turns each way they can end into a Result. In run(), three
 * signals (ended, failed to start, time limit) lead to one shared closure; the first to arrive
 * stops the process, schedules its deletion and calls the completion. runAndWait() keeps its
 * process on the stack and spends one time budget on starting and finishing. Only run() touches
 * the running count.
 */
#include "platform/core/HelperProcess.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

namespace platform::HelperProcess {

namespace {
std::atomic<int> g_running{0};
}

int runningCount() { return g_running.load(); }

void run(const QString& program, const QStringList& arguments, int timeLimitMilliseconds,
         std::function<void(const Result& result)> completion, const QByteArray& standardInput)
{
    // Owned by the application object, so a helper still running when the
    // program ends is stopped with it.
    auto* process = new QProcess(QCoreApplication::instance());
    // A child of the process, so it is deleted with it and cannot fire for a helper that is gone.
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    // The closure is copied into three connections, so the flag lives on the heap; a plain
    // captured bool would be a separate one in each copy.
    auto done = std::make_shared<bool>(false);
    const QString name = program;
    auto finish = [process, done, completion, name](Result result) {
        // A helper stopped because the program ends tells nobody.
        if (*done || QCoreApplication::closingDown())
            return;
        *done = true;
        // Lowered before the completion runs, so a completion that asks runningCount() no longer
        // counts its own helper.
        --g_running;
        // Keeps the kill below from reporting a second end. The timer stays connected, and if the
        // completion runs an event loop it may still fire; the flag turns that call away.
        process->disconnect();
        // True after the time limit, when the program still runs. The wait collects the killed
        // program and can hold this thread for up to a second.
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
        // This code runs inside a signal of the process or of its child timer, so deleting at once
        // would destroy the sender in use.
        process->deleteLater();
        // An exception must not travel out of a slot into Qt's event loop.
        try {
            if (completion)
                completion(result);
        } catch (const std::exception& error) {
            log(QStringLiteral("%1: the completion failed: %2").arg(name, QString::fromUtf8(error.what())));
        } catch (...) {
            log(QStringLiteral("%1: the completion failed").arg(name));
        }
    };
    QObject::connect(process, &QProcess::finished, process, [process, finish](int exitCode, QProcess::ExitStatus status) {
        Result result;
        result.output = process->readAllStandardOutput();
        result.errorOutput = process->readAllStandardError();
        if (status == QProcess::NormalExit) {
            result.finished = true;
            result.exitCode = exitCode;
        } else {
            result.error = QStringLiteral("it crashed");
        }
        finish(result);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash also ends in finished
        Result result;
        result.error = QStringLiteral("it could not be started: %1").arg(process->errorString());
        finish(result);
    });
    QObject::connect(limit, &QTimer::timeout, process, [finish, timeLimitMilliseconds] {
        Result result;
        result.error = QStringLiteral("it did not end within %1 ms").arg(timeLimitMilliseconds);
        finish(result);
    });
    // Null and empty differ: an empty but non-null array takes the pipe branch, writes nothing and
    // closes the pipe at once.
    if (standardInput.isNull()) {
        process->setStandardInputFile(QProcess::nullDevice());
    } else {
        // Written once it runs; a program that ends without reading it all
        // just closes the pipe.
        QObject::connect(process, &QProcess::started, process, [process, standardInput] {
            process->write(standardInput);
            process->closeWriteChannel();
        });
    }
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Counted and timed before start(), so a failure reported from within start() finds both in
    // place.
    ++g_running;
    limit->start(timeLimitMilliseconds);
    process->start(program, arguments);
}

Result runAndWait(const QString& program, const QStringList& arguments, int timeLimitMilliseconds)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Result result;
    if (!process.waitForStarted(timeLimitMilliseconds)) {
        result.error = QStringLiteral("it could not be started: %1").arg(process.errorString());
        return result;
    }
    // With a limit of 5000 ms and 200 ms spent starting, 4800 remain. The floor of 0 matters
    // because QProcess takes -1 as waiting without end.
    const int left = std::max(0, timeLimitMilliseconds - int(clock.elapsed()));
    if (!process.waitForFinished(left)) {
        process.kill();
        process.waitForFinished(1000);
        result.error = QStringLiteral("it did not end within %1 ms").arg(timeLimitMilliseconds);
    } else if (process.exitStatus() != QProcess::NormalExit) {
        result.error = QStringLiteral("it crashed");
    } else {
        result.finished = true;
        result.exitCode = process.exitCode();
    }
    // Read after a kill or a crash too, so partial output comes with the error.
    result.output = process.readAllStandardOutput();
    result.errorOutput = process.readAllStandardError();
    return result;
}

} // namespace platform::HelperProcess
