#include "platform/core/AtomicFile.h"

#include "platform/core/PathText.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    if (::fsync(file.handle()) != 0)
        return abandon(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        return fail(file.errorString());
    return true;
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
