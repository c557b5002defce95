#pragma once

#include <QStringList>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace platform {

// Tells when files change on disk: written in place, made, removed, or
// replaced by a rename (as atomic saves replace a file or a whole folder).
// Besides each file it watches the file's folder and that folder's folder,
// so that a folder swapped in whole is seen, and it watches again what a
// replacement brought. Changes that come close together are told once, a
// short pause after the last one, on the event loop of the thread that made
// the watcher. The callback may be told of changes that changed nothing (a
// neighbour in a watched folder); it compares what it needs to.
class FileWatcher {
public:
    explicit FileWatcher(std::function<void()> changed);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // The files to watch, in place of the earlier ones.
    void setPaths(const QStringList& files);

private:
    void watchExisting();

    std::function<void()> m_changed;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<QTimer> m_pause;
    QStringList m_paths; // the files and the folders above them
};

} // namespace platform
