/*
 * Gathers bursts of file system signals into one callback. Each signal restarts a single-shot
 * timer; when it runs out, watchExisting renews the watches and then the callback runs.
 */
#include "platform/core/FileWatcher.h"

#include "platform/core/Log.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <exception>

namespace platform {

namespace {

// Counted from the last change: signals at 0, 100 and 200 ms give one callback at about 350 ms.
constexpr int kPauseMilliseconds = 150;

} // namespace

FileWatcher::FileWatcher(std::function<void()> changed)
    : m_changed(std::move(changed)), m_watcher(std::make_unique<QFileSystemWatcher>()),
      m_pause(std::make_unique<QTimer>())
{
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMilliseconds);
    QObject::connect(m_pause.get(), &QTimer::timeout, [this] {
        // Done before the callback, which may end this watcher, and so that changes made during
        // the callback are seen.
        watchExisting();
        // A copy: the callback may end this watcher.
        const std::function<void()> changed = m_changed;
        try {
            if (changed)
                changed();
        } catch (const std::exception& error) {
            log(QStringLiteral("FileWatcher: the callback failed: %1").arg(QString::fromUtf8(error.what())));
        } catch (...) {
            log(QStringLiteral("FileWatcher: the callback failed"));
        }
    });
    const auto restart = [this](const QString&) { m_pause->start(); };
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, restart);
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, restart);
}

FileWatcher::~FileWatcher() = default;

void FileWatcher::setPaths(const QStringList& files)
{
    QStringList paths;
    for (const QString& file : files) {
        const QFileInfo info(file);
        const QString folder = info.absolutePath();
        // "/a/b/c.txt" gives itself, "/a/b" and "/a"; files sharing a folder add it once.
        for (const QString& path : {info.absoluteFilePath(), folder, QFileInfo(folder).absolutePath()})
            if (!paths.contains(path))
                paths.append(path);
    }
    if (paths == m_paths)
        return;
    m_paths = paths;
    if (const QStringList watched = m_watcher->files() + m_watcher->directories(); !watched.isEmpty())
        m_watcher->removePaths(watched);
    watchExisting();
}

void FileWatcher::watchExisting()
{
    // A path replaced by a rename is no longer watched: watch what is there now.
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    QStringList added;
    // A path that does not exist yet stays in m_paths and is tried again after the next change,
    // such as its creation in a watched folder.
    for (const QString& path : m_paths)
        if (!watched.contains(path) && QFileInfo::exists(path))
            added.append(path);
    if (!added.isEmpty())
        m_watcher->addPaths(added);
}

} // namespace platform
