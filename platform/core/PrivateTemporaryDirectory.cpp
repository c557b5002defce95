#include "platform/core/PrivateTemporaryDirectory.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace platform::PrivateTemporaryDirectory {

namespace {

// Kept until the very end of the process: the exit hooks use it.
struct State {
    std::mutex mutex;
    QString path;
    pid_t owner = 0;
    bool hooksInstalled = false;
};

State& state()
{
    static State* s = new State;
    return *s;
}

// Runs when the application object goes and again at exit; the folder is
// removed only by the process that made it (a forked child inherits the
// path, not the folder).
void removeFolder()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.path.isEmpty() && s.owner == getpid())
        QDir(s.path).removeRecursively();
    s.path.clear();
}

QString makeFolderUnder(const QString& parent)
{
    if (parent.isEmpty())
        return QString();
    QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/daybrook-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return QString();
    return QFile::decodeName(pattern);
}

} // namespace

QString path()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.path.isEmpty() && QFileInfo(s.path).isDir())
        return s.path;
    s.path = makeFolderUnder(QDir::tempPath());
    const int reason = errno;
    if (s.path.isEmpty())
        s.path = makeFolderUnder(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (s.path.isEmpty()) {
        log(QStringLiteral("could not create a private temporary folder in %1: %2")
                .arg(QDir::tempPath(), QString::fromLocal8Bit(std::strerror(reason))));
        return QString();
    }
    s.owner = getpid();
    if (!s.hooksInstalled) {
        s.hooksInstalled = true;
        qAddPostRoutine(removeFolder);
        std::atexit(removeFolder);
    }
    return s.path;
}

QString createUniqueFile(const QString& preferredName, QString* error)
{
    const QString folder = path();
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("there is no private temporary folder");
        return QString();
    }
    return AtomicFile::createUniqueFile(folder, preferredName, error);
}

} // namespace platform::PrivateTemporaryDirectory
