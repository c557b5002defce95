#pragma once

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// A temporary folder of the fuzz target's own, removed at the end of the
// process, that also holds the settings, data and cache folders of the
// process. In memory where the system offers it: targets that write files
// sync them, which is slow on a disk.
inline const QTemporaryDir& fuzzScratchFolder()
{
    static const QString shared = QStringLiteral("/dev/shm");
    static QTemporaryDir folder(QFileInfo(shared).isWritable() ? shared + QStringLiteral("/daybrook-fuzz-XXXXXX")
                                                               : QDir::tempPath() + QStringLiteral("/daybrook-fuzz-XXXXXX"));
    static const bool home = [] {
        qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("cache")).toUtf8());
        return true;
    }();
    (void)home;
    return folder;
}
