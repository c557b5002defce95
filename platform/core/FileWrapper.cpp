#include "platform/core/FileWrapper.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != u"." && name != u"..";
}

// The link's own text, as written (a relative link stays relative); null
// when path is no symbolic link.
QString linkText(const QString& path)
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    if (length <= 0 || length >= buffer.size())
        return QString();
    return QFile::decodeName(buffer.left(length));
}

// A link at `to` with the same text as the link at `from`.
bool copyLink(const QString& from, const QString& to)
{
    const QString text = linkText(from);
    return !text.isNull() && ::symlink(QFile::encodeName(text).constData(), QFile::encodeName(to).constData()) == 0;
}

// Copies a file or a folder with everything in it.
bool copyRecursively(const QString& from, const QString& to, QString* error)
{
    const QFileInfo info(from);
    if (info.isSymLink() || info.isFile()) {
        const bool copied = info.isSymLink() ? copyLink(from, to) : QFile::copy(from, to);
        if (!copied && error)
            *error = QStringLiteral("could not copy %1 to %2").arg(from, to);
        return copied;
    }
    if (!info.isDir()) {
        // A pipe, socket or device is not carried over by copying.
        if (error)
            *error = QStringLiteral("could not copy %1: not a file or folder").arg(from);
        return false;
    }
    if (!QDir().mkdir(to)) {
        if (error)
            *error = QStringLiteral("could not create %1").arg(to);
        return false;
    }
    const QDir folder(from);
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!copyRecursively(folder.filePath(name), QDir(to).filePath(name), error))
            return false;
    return true;
}

// The folder's entry in its parent is on disk once its parent is synced.
void syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Swaps two existing entries in one step; false (errno set) when the file
// system cannot.
bool exchange(const QString& a, const QString& b)
{
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE) == 0;
#else
    errno = ENOSYS;
    return false;
#endif
}

bool renamePath(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The build folder of a folder named `name`: QTemporaryDir puts six letters
// or digits in place of the X's.
QString buildFolderTemplate(const QString& name) { return QLatin1Char('.') + name + QStringLiteral("-XXXXXX"); }
const QString kAsideSuffix = QStringLiteral(".old");

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path) == 0 ? 0 : -1; }

// Removes the folder and everything in it; a link inside is removed, never
// followed.
bool removeTree(const QString& path)
{
    return ::nftw(QFile::encodeName(path).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

} // namespace

FileWrapperRef FileWrapper::regularFileWithContents(const QByteArray& contents)
{
    auto wrapper = std::make_shared<FileWrapper>();
    wrapper->m_contents = contents;
    return wrapper;
}

FileWrapperRef FileWrapper::directoryWithFileWrappers(const Children& children)
{
    auto wrapper = std::make_shared<FileWrapper>();
    wrapper->m_isDirectory = true;
    for (const auto& [name, child] : children)
        if (isPlainName(name) && child && child->isRegularFile())
            wrapper->m_children[name] = child;
    return wrapper;
}

void FileWrapper::addRegularFile(const QString& name, const QByteArray& contents)
{
    if (m_isDirectory && isPlainName(name))
        m_children[name] = regularFileWithContents(contents);
}

bool FileWrapper::writeToFile(const QString& path, bool atomically, bool updateFilenames, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return fail(QStringLiteral("could not write \"%1\": not an absolute path").arg(path));

    if (!m_isDirectory) {
        if (!AtomicFile::writeFileAtomically(path, m_contents, error))
            return false;
    } else if (!atomically) {
        const QFileInfo info(path);
        if (!info.isDir() && !QDir().mkdir(path))
            return fail(QStringLiteral("could not create folder %1").arg(path));
        for (const auto& [name, child] : m_children)
            if (!AtomicFile::writeFileAtomically(QDir(path).filePath(name), child->m_contents, error))
                return false;
    } else {
        // A symbolic link to a package is followed; the package is replaced.
        QString target = path;
        const QFileInfo linkInfo(path);
        if (linkInfo.isSymLink())
            target = linkInfo.symLinkTarget();
        const QFileInfo targetInfo(target);
        const QString parent = targetInfo.absolutePath();
        if (!QFileInfo(parent).isDir())
            return fail(QStringLiteral("could not write %1: no folder %2").arg(path, parent));

        const bool replacing = targetInfo.exists();
        // A package the user may not write is refused as a read-only file
        // is, never swapped for a writable copy; so is one whose file the
        // wrapper would replace is read-only.
        if (replacing) {
            if (!AtomicFile::isMarkedWritable(target))
                return fail(QStringLiteral("could not write %1: %2 is read-only").arg(path, targetInfo.fileName()));
            for (const auto& [name, child] : m_children) {
                const QString file = QDir(target).filePath(name);
                if (QFileInfo::exists(file) && !AtomicFile::isMarkedWritable(file))
                    return fail(QStringLiteral("could not write %1: %2 is read-only").arg(path, name));
            }
        }

        // Built beside the target; removed on every way out unless it
        // became the target.
        removeLeftoverBuildFolders(target);
        QTemporaryDir building(QDir(parent).filePath(buildFolderTemplate(targetInfo.fileName())));
        if (!building.isValid())
            return fail(QStringLiteral("could not write %1: %2").arg(path, building.errorString()));
        const QString staged = building.path();
        for (const auto& [name, child] : m_children) {
            // A file of the package that is a link stays one, and the save
            // goes through it: the linked file is replaced atomically where
            // it lies, so whatever else links to it sees the change.
            const QString stagedFile = QDir(staged).filePath(name);
            if (replacing && QFileInfo(QDir(target).filePath(name)).isSymLink()
                && !copyLink(QDir(target).filePath(name), stagedFile))
                return fail(QStringLiteral("could not write %1: the link %2 could not be kept").arg(path, name));
            if (!AtomicFile::writeFileAtomically(stagedFile, child->m_contents, error))
                return false;
        }
        if (replacing && targetInfo.isDir()) {
            const QDir old(target);
            for (const QString& name :
                 old.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                if (!m_children.count(name) && !copyRecursively(old.filePath(name), QDir(staged).filePath(name), error))
                    return false;
        }
        QFile::setPermissions(staged, replacing ? targetInfo.permissions()
                                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                      QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther);
        syncFolder(staged);

        if (!replacing) {
            if (!renamePath(staged, target))
                return fail(QStringLiteral("could not write %1: %2").arg(path, systemError()));
            building.setAutoRemove(false);
        } else if (exchange(staged, target)) {
            // The old package now lies at the staged path and goes with it.
            if (QFileInfo(staged).isFile())
                QFile::remove(staged);
        } else {
            // Without an atomic swap: the old package is moved aside, the new
            // one put in place, and the old one put back if that fails.
            const QString aside = staged + kAsideSuffix;
            if (!renamePath(target, aside))
                return fail(QStringLiteral("could not write %1: %2").arg(path, systemError()));
            if (!renamePath(staged, target)) {
                const QString reason = systemError();
                renamePath(aside, target);
                return fail(QStringLiteral("could not write %1: %2").arg(path, reason));
            }
            building.setAutoRemove(false);
            if (QFileInfo(aside).isDir())
                QDir(aside).removeRecursively();
            else
                QFile::remove(aside);
        }
        syncFolder(parent);
    }

    if (updateFilenames) {
        m_filename = PathText::lastPathComponent(path);
        for (auto& [name, child] : m_children)
            child->m_filename = name;
    }
    return true;
}

int FileWrapper::removeLeftoverBuildFolders(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty())
        return 0;
    const QDir folder(info.absolutePath());
    const QString stem = buildFolderTemplate(name).chopped(6);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(stem) + QStringLiteral("([A-Za-z0-9]{6})(") + QRegularExpression::escape(kAsideSuffix)
        + QStringLiteral(")?")));
    // Ours: folders of this user with exactly such a name. lstat: a link of
    // that name is not ours, and is not followed.
    QStringList built, aside;
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = pattern.match(entry);
        struct stat status;
        if (!match.hasMatch() || ::lstat(QFile::encodeName(folder.filePath(entry)).constData(), &status) != 0
            || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        (match.captured(2).isEmpty() ? built : aside).append(entry);
    }

    // A write without an atomic swap killed between moving the old folder
    // aside and putting the new one in place left no folder at path: the new
    // one, complete once the old one is aside, takes its place (else the old).
    struct stat status;
    if (!aside.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT) {
        const QString old = aside.takeFirst();
        const QString complete = old.chopped(kAsideSuffix.size());
        const QString restored = built.removeOne(complete) ? complete : old;
        if (renamePath(folder.filePath(restored), path)) {
            log(QStringLiteral("FileWrapper: %1 put back in place of %2, left by a write that did not end")
                    .arg(folder.filePath(restored), path));
            syncFolder(folder.path());
        } else {
            log(QStringLiteral("FileWrapper: could not put %1 back at %2: %3").arg(folder.filePath(restored), path, systemError()));
            return 0; // nothing is removed while the folder is missing
        }
        if (restored == complete)
            aside.prepend(old);
    }

    int removed = 0;
    for (const QString& entry : built + aside) {
        const QString leftover = folder.filePath(entry);
        if (removeTree(leftover)) {
            ++removed;
            log(QStringLiteral("FileWrapper: removed %1, left by a write that did not end").arg(leftover));
        } else {
            log(QStringLiteral("FileWrapper: could not remove %1: %2").arg(leftover, systemError()));
        }
    }
    return removed;
}

} // namespace platform
