/*
 * Saves a file by writing a temporary one beside it and renaming it into place, and creates new
 * empty files under names that are not taken. The string version converts to UTF-8 and hands over
 * to the byte version, which asks the mode check first when the target already exists.
 */
#include "platform/core/AtomicFile.h"

#include "platform/core/PathText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::AtomicFile {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("could not write %1: %2").arg(path, reason);
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name"));
    // A rename needs write permission on the folder, not on the file it replaces, so a read-only
    // target is turned away here. Existence is tested first because isMarkedWritable also answers
    // false for a missing file.
    if (QFileInfo::exists(path) && !isMarkedWritable(path))
        return fail(QStringLiteral("the file is read-only"));
    // QSaveFile writes a temporary file beside the target and renames it over
    // the target; it never falls back to writing the target in place unless
    // asked to.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The temporary file goes when the write is abandoned.
    auto abandon = [&](const QString& reason) {
        file.cancelWriting();
        return fail(reason);
    };
    if (file.write(bytes) != bytes.size())
        return abandon(file.errorString());
    // Make sure the bytes are on disk before the rename makes them the file.
    if (!file.flush())
        return abandon(file.errorString());
    // flush only hands Qt's buffer to the system, and fsync then waits for the device; the other
    // way round, bytes still in the buffer would be missed.
    if (::fsync(file.handle()) != 0)
        return abandon(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool isMarkedWritable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0 || ::access(name.constData(), W_OK) != 0)
        return false;
    // The first class that matches decides. The superuser passes access() on its own file with
    // mode 0444, but the missing owner bit still makes the answer false.
    if (status.st_uid == ::geteuid())
        return status.st_mode & S_IWUSR;
    if (status.st_gid == ::getegid())
        return status.st_mode & S_IWGRP;
    return status.st_mode & S_IWOTH;
}

bool writeStringAtomically(const QString& path, const QString& text, QString* error)
{
    return writeFileAtomically(path, text.toUtf8(), error);
}

QString createUniqueFile(const QString& folder, const QString& preferredName, QString* error)
{
    const QString name = PathText::safePathComponent(preferredName);
    const QString stem = PathText::stringByDeletingPathExtension(name);
    const QString extension = PathText::pathExtension(name);
    constexpr int kMaxAttempts = 1000;
    for (int n = 0; n < kMaxAttempts; ++n) {
        QString candidate = n == 0 ? name : QStringLiteral("%1-%2").arg(stem).arg(n);
        if (n > 0 && !extension.isEmpty())
            candidate += QLatin1Char('.') + extension;
        const QString file = folder + QLatin1Char('/') + candidate;
        // O_EXCL makes the test for a free name and the creation one step, so two programs cannot
        // both get the same file. With "a.txt" taken, EEXIST leads on to "a-1.txt" and so on up to
        // "a-999.txt"; another error ends the search at once.
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return file;
        }
        if (errno != EEXIST) {
            if (error)
                *error = QStringLiteral("could not create %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno)));
            return QString();
        }
    }
    if (error)
        *error = QStringLiteral("no free name for %1 in %2").arg(name, folder);
    return QString();
}

} // namespace platform::AtomicFile
