#include "platform/core/AtomicFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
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

} // namespace platform::AtomicFile
