/*
 * Walks folders depth first and gathers the paths of subfolders with a given suffix, leaving out
 * those that another user could alter. One Walk carries the entered folders and the finds across
 * all search folders, so a folder reached by two routes is entered once. The permission test also
 * stands alone for callers with a single path.
 */
#include "platform/core/BundleSearch.h"

#include "platform/core/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace platform {
namespace BundleSearch {

namespace {

struct Walk {
    QString extension;
    QSet<QString> walked; // canonical paths of the folders entered
    QStringList found;

    bool isSafeBundle(const QString& path) const
    {
        if (isWritableByOthers(path))
            return false;
        const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : entries) {
            if (isWritableByOthers(entry.filePath()))
                return false;
        }
        return true;
    }

    void walkFolder(const QString& folder)
    {
        // A missing folder or a dangling link has no canonical path, so the walk ends there.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || walked.contains(canonical))
            return;
        // Noted before the entries are read, so a link further down that leads back here is
        // already refused.
        walked.insert(canonical);
        const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            const QString path = folder + u'/' + name;
            // The walked test must come before walkFolder() below, which would put this very
            // folder into the set.
            if (QFileInfo(path).suffix() == extension && !walked.contains(QFileInfo(path).canonicalFilePath())) {
                if (isSafeBundle(path))
                    found += path;
                else
                    log(QStringLiteral("%1 can be changed by another user; not loaded").arg(path));
            }
            walkFolder(path);
        }
    }
};

} // namespace

bool isWritableByOthers(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // QFileInfo answers for a link's target, which is what counts.
    if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return true;
    const uint owner = info.ownerId();
    return owner != uint(::getuid()) && owner != 0;
}

QStringList bundlesBelow(const QStringList& folders, const QString& extension)
{
    Walk walk{extension, {}, {}};
    for (QString folder : folders) {
        // "/a/b//" becomes "/a/b", so joined paths get one slash; the size test keeps "/" itself.
        while (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        walk.walkFolder(folder);
    }
    return walk.found;
}

} // namespace BundleSearch
} // namespace platform
