#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

// Starts one (disabled) test of this test program in a child process, which
// inherits the environment with the given variables added. The caller waits
// for it, reads it, or kills it.
inline std::unique_ptr<QProcess> startTestInChildProcess(const QString& testName,
                                                         const QList<QPair<QString, QString>>& environment = {})
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        childEnvironment.insert(name, value);
    child->setProcessEnvironment(childEnvironment);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + testName});
    return child;
}

// Runs one (disabled) test of this test program in a child process and
// answers what it wrote to standard output. Used to watch what a process
// does when it ends.
inline QString runTestInChildProcess(const QString& testName, const QList<QPair<QString, QString>>& environment = {})
{
    const std::unique_ptr<QProcess> child = startTestInChildProcess(testName, environment);
    if (!child->waitForFinished(60000) || child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(child->readAllStandardOutput());
}

// The text after "name=" up to the end of its line in a child's output.
inline QString reportedValue(const QString& output, const QString& name)
{
    const qsizetype start = output.indexOf(name + QLatin1Char('='));
    if (start < 0)
        return QString();
    const qsizetype from = start + name.size() + 1;
    return output.mid(from, output.indexOf(QLatin1Char('\n'), from) - from);
}
