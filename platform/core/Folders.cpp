/*
 * Climbs from the cleaned absolute path to the nearest level that exists, then creates the missing
 * levels from the top down.
 */
#include "platform/core/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace platform::Folders {

bool makePath(const QString& path, QString* error)
{
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    QStringList missing;
    QString level = absolute;
    // A dangling link does not "exist" but still ends the climb, since mkdir can't replace it.
    while (!QFileInfo(level).exists() && !QFileInfo(level).isSymLink()) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level)
            break;
        level = parent;
    }
    for (const QString& folder : missing) {
        // A failed mkdir is fine when another process has just made the folder.
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && !QFileInfo(folder).isDir()) {
            if (error)
                *error = QStringLiteral("can't create the folder %1").arg(folder);
            return false;
        }
    }
    if (!QFileInfo(absolute).isDir()) {
        if (error)
            *error = QStringLiteral("%1 is not a folder").arg(absolute);
        return false;
    }
    return true;
}

} // namespace platform::Folders
