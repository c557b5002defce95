/*
 * Starts a program detached from this process, once its path proves to be absolute and to name an
 * executable file; a bare name such as "ls" is refused, not looked up in PATH.
 */
#include "platform/core/Workspace.h"

#include <QFileInfo>
#include <QProcess>

namespace platform::Workspace {

bool launchApplication(const QString& program, const QStringList& arguments, QString* error)
{
    const QFileInfo info(program);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable()) {
        if (error)
            *error = QStringLiteral("%1 is not a program").arg(program);
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The program reads end-of-file at once instead of sharing this process's standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        if (error)
            *error = QStringLiteral("can't start %1: %2").arg(program, process.errorString());
        return false;
    }
    return true;
}

} // namespace platform::Workspace
