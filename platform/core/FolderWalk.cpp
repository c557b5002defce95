/*
 * Lists files by recursing through a Walk, whose set of canonical paths, result list and cut flag
 * are shared by every level of the recursion.
 */
#include "platform/core/FolderWalk.h"

#include "platform/core/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace platform::FolderWalk {

namespace {

struct Walk {
    QSet<QString> walked;
    QStringList files;
    int limit = 0;
    bool cut = false;

    void walk(const QString& folder, const QString& relative)
    {
        // Two routes to one folder have the same canonical path, so the first one reached wins:
        // with a link "a" to "b", the files appear as "a/x" and "b" adds nothing.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || walked.contains(canonical))
            return;
        walked.insert(canonical);
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString path = relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
            if (entry.isDir()) {
                walk(entry.filePath(), path);
            } else if (files.size() < limit) {
                files.append(path);
            } else {
                // Set when one file more than the limit turns up; the callers up the stack then
                // stop too.
                cut = true;
                return;
            }
            if (cut)
                return;
        }
    }
};

} // namespace

QStringList filesBelow(const QString& folder, int limit)
{
    Walk walk;
    walk.limit = limit;
    if (!folder.isEmpty())
        walk.walk(folder, QString());
    if (walk.cut)
        log(QStringLiteral("Only the first %1 files below %2 were looked at.").arg(limit).arg(folder));
    return walk.files;
}

} // namespace platform::FolderWalk
