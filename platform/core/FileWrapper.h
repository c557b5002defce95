#pragma once

#include "platform/core/Object.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

namespace platform {

class FileWrapper;
using FileWrapperRef = std::shared_ptr<FileWrapper>;

// A file's contents held in memory before it is written: one regular file,
// or a folder of named regular files (a calendar package). Every regular
// file is written with AtomicFile. A folder written atomically is built
// beside its target and swapped in whole, so that a failure leaves the old
// folder as it was and never a half-written one; files of the old folder that
// the wrapper does not name are carried over.
class FileWrapper : public Object {
public:
    using Children = std::map<QString, FileWrapperRef>; // file name → wrapper

    QString className() const override { return QStringLiteral("FileWrapper"); }

    static FileWrapperRef regularFileWithContents(const QByteArray& contents);
    static FileWrapperRef directoryWithFileWrappers(const Children& children);

    bool isRegularFile() const { return !m_isDirectory; }
    bool isDirectory() const { return m_isDirectory; }
    // A regular file's bytes; empty for a folder.
    const QByteArray& regularFileContents() const { return m_contents; }
    // A folder's files; empty for a regular file.
    const Children& fileWrappers() const { return m_children; }
    // A file name without "/" replaces an existing entry of that name.
    void addRegularFile(const QString& name, const QByteArray& contents);

    // The name the wrapper would like to be written under, and the name it
    // was last written under (set by a write that updates file names).
    const QString& preferredFilename() const { return m_preferredFilename; }
    void setPreferredFilename(const QString& name) { m_preferredFilename = name; }
    const QString& filename() const { return m_filename; }
    void setFilename(const QString& name) { m_filename = name; }

    // Writes the wrapper to the path. A folder is swapped in whole when
    // `atomically`, else its files are written into the folder one by one.
    // With `updateFilenames` the wrapper and its files take the names they
    // were written under. False with the reason in *error on failure.
    bool writeToFile(const QString& path, bool atomically, bool updateFilenames, QString* error = nullptr);

    // A folder written atomically is built beside its target as
    // ".Name-XXXXXX" (the old one is moved aside to ".Name-XXXXXX.old" where
    // it cannot be swapped): a write killed half-way leaves them behind, some
    // holding a whole copy. Removes those of the folder at path: only folders
    // of this user with exactly such a name, never following a link. When the
    // kill came between moving the old folder aside and putting the new one
    // in place, the new one is put in place first. Called before every atomic
    // folder write; answers how many were removed.
    static int removeLeftoverBuildFolders(const QString& path);

private:
    bool m_isDirectory = false;
    QByteArray m_contents;
    Children m_children;
    QString m_preferredFilename;
    QString m_filename;
};

} // namespace platform
