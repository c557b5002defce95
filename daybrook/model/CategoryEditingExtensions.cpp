/*
 * Turns a calendar node's name and location into a file on disk and keeps the node's URL attribute
 * in step with that file. choosePath decides which path applies; verifiedPath merely reports it,
 * while verifyName also creates the file from a template, stores its URL and may write the owning
 * document. A rename runs from setCategoryFileName through renameToURI, which asks canRenamedToURI
 * first and changes the attribute only once the file has moved. State lives in the node's
 * attributes and on disk, so what one call stores is what the next one starts from.
 */
#include "daybrook/model/CategoryEditingExtensions.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/CategoryNodeExtensions.h"
#include "daybrook/model/DyFolderSettings.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/Resources.h"
#include "platform/core/URLText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>

using namespace platform;

namespace CategoryEditingExtensions {

namespace {

const QString kHref = QStringLiteral("href");

// QFileInfo::exists follows symbolic links, so a link whose target is gone counts as absent.
bool existsAtPath(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

// Takes off one slash at most, so a package folder is written in the same form as a plain file:
// "Work.calendar/" becomes "Work.calendar".
QString withoutTrailingSlash(QString text)
{
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString fileURLText(const QString& path)
{
    return withoutTrailingSlash(DyDocumentLocation::absoluteString(URLText::fileURLWithPath(path)));
}

// Moves a file or folder; never replaces what exists at the target.
bool moveWithoutReplacing(const QString& from, const QString& to)
{
    // The kernel tests the target and renames in one step, so a file that appears after an earlier
    // existence check is still kept. A move to another file system fails, because a rename never
    // copies data.
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                       RENAME_NOREPLACE) == 0;
}

// Steps shared by verifyName and verifiedPath: the file path the node's file
// would have; nothing (and *answer set) when the location is answered as it is.
struct PathChoice {
    QString path;
    // Set when the path was built from the name and a folder setting; verifyName then records the
    // URL even if the file was already there.
    bool made = false;
    bool answered = false; // the location is the answer
};

// The cases are tried in order: a remote URL is answered as it stands, a file URL gives its
// resolved path, and an empty location with a name gives a new path in the folder for the node's
// type. What is left, such as an empty location without a name, is logged and answered unchanged.
PathChoice choosePath(const DyXMLNode& node, const QString& location, const QString& name)
{
    PathChoice choice;
    const QUrl url = URLText::urlWithString(location);
    if (!location.isEmpty() && url.isValid() && !url.isLocalFile()) {
        choice.answered = true; // remote calendars have no local file
        return choice;
    }
    if (url.isValid() && url.isLocalFile()) {
        choice.path = DyDocumentLocation::resolvedPath(url.toLocalFile());
        return choice;
    }
    if (location.isEmpty() && !name.isEmpty()) {
        const QString type = CategoryExtensions::categoryType(node);
        QString folder, extension;
        // A null type counts as a calendar. A type such as "group" matches neither branch, so
        // folder stays empty and the location is answered as given.
        if (type.isNull() || type == QLatin1String("calendar")) {
            folder = DyFolderSettings::folderForKey(QStringLiteral("DocumentPath"));
            extension = QStringLiteral("calendar");
        } else if (type == QLatin1String("iCalendar")) {
            folder = DyFolderSettings::folderForKey(QStringLiteral("CalendarPath"));
            extension = QStringLiteral("ics");
        }
        // Unescaping comes before safePathComponent, so that a slash written as %2F is already a
        // slash when that function sees the name.
        QString unescapedName = StringDyXMLURLStringExtensions::unpercentEscapeString(name);
        if (unescapedName.isNull())
            unescapedName = name;
        // With type "iCalendar", the name "Work" and the folder "~/Cal", the path is Cal/Work.ics
        // in the home directory.
        if (!folder.isEmpty()) {
            // The name is the user's: one safe file name inside the folder.
            choice.path = PathText::stringByExpandingTildeInPath(PathText::stringByAppendingPathComponent(
                folder, PathText::safePathComponent(unescapedName) + QLatin1Char('.') + extension));
            choice.made = true;
            return choice;
        }
    }
    log(QStringLiteral("path is no file url: %1").arg(URLText::stringWithoutUserInfo(location)));
    choice.answered = true;
    return choice;
}

// Stops at the first failure and leaves behind what it has copied; copyTemplateToPath does the
// clearing up.
bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkdir(to))
        return false;
    // A folder is delivered before its contents, so the parent of each target exists when it is
    // needed. Hidden entries are passed over because the filter lacks QDir::Hidden.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        const bool ok = it.fileInfo().isDir() ? QDir().mkdir(target) : QFile::copy(source, target);
        if (!ok)
            return false;
        // QFile::copy takes over the permissions of the source, so a read-only template would give
        // a file its owner can't change.
        if (!it.fileInfo().isDir())
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}

} // namespace

bool copyTemplateToPath(const QString& extension, const QString& path)
{
    const QString resource = Resources::pathForResource(QStringLiteral("Template"), extension);
    // False also means that the path was already taken, so a caller that cares about the
    // difference has to test for the file beforehand, as verifyName does.
    if (resource.isNull() || path.isEmpty() || existsAtPath(path))
        return false;
    if (QFileInfo(resource).isDir()) {
        if (copyFolder(resource, path))
            return true;
        // A half-copied package would pass existsAtPath on the next call and be taken for a
        // finished calendar.
        QDir(path).removeRecursively();
        return false;
    }
    if (!QFile::copy(resource, path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

// Changes the attribute alone; the file keeps its name until setCategoryFileName is called.
void setCategoryLabel(DyXMLNode& node, const QString& label)
{
    if (!label.isEmpty() && label != node.attributeValueForName(QStringLiteral("name")))
        node.setStringValueForAttributeWithName(label, QStringLiteral("name"));
}

void setCategoryFileName(DyXMLNode& node, const QString& label)
{
    if (CategoryExtensions::isGroup(node) || CategoryExtensions::isLink(node))
        return;
    const QUrl url = DyDocumentLocation::checkedURLWithString(CategoryExtensions::categoryURLString(node));
    if (!url.isLocalFile())
        return;
    // A label that unescapes to nothing ends the rename here, whereas choosePath falls back to the
    // raw name when it gets null.
    QString name = StringDyXMLURLStringExtensions::unpercentEscapeString(label);
    if (name.isEmpty())
        return;
    const QString oldPath = url.toLocalFile();
    const QString oldName = PathText::stringByDeletingPathExtension(PathText::lastPathComponent(oldPath));
    if (oldName == name)
        return;
    QString file = PathText::safePathComponent(name);
    // The label "Home" turns "/c/Work.ics" into "/c/Home.ics"; a file without an extension gets no
    // trailing dot.
    const QString extension = PathText::pathExtension(oldPath);
    if (!extension.isEmpty())
        file += QLatin1Char('.') + extension;
    const QString newPath = DyDocumentLocation::resolvedPath(
        PathText::stringByAppendingPathComponent(PathText::stringByDeletingLastPathComponent(oldPath), file));
    renameToURI(node, fileURLText(newPath));
}

// Between two file URLs the old file must exist and the new path must be free. A remote target is
// accepted whatever the old location is. A file target is otherwise accepted only when the old
// location is no file URL, and then without a look at the disk.
bool canRenamedToURI(const DyXMLNode& node, const QString& uri)
{
    if (CategoryExtensions::isForeignNode(node))
        return false;
    const QString oldText = CategoryExtensions::categoryURLString(node);
    const QUrl oldURL = oldText.isEmpty() ? QUrl() : URLText::urlWithString(oldText);
    const QUrl newURL = uri.isEmpty() ? QUrl() : URLText::urlWithString(uri);
    if (oldURL.isLocalFile() && newURL.isLocalFile())
        return existsAtPath(oldURL.toLocalFile()) && !existsAtPath(newURL.toLocalFile());
    if (newURL.isValid() && !newURL.isLocalFile())
        return true;
    if (oldURL.isLocalFile())
        return false;
    return newURL.isLocalFile();
}

void renameToURI(DyXMLNode& node, const QString& uri)
{
    if (!canRenamedToURI(node, uri))
        return;
    // Picks the attribute that categoryURLString reads. On a node with "local", a change to "href"
    // would not alter the location in use.
    const QString attribute = node.attributeForName(QStringLiteral("local")) ? QStringLiteral("local") : kHref;
    const QString oldText = CategoryExtensions::categoryURLString(node);
    const QUrl oldURL = oldText.isEmpty() ? QUrl() : URLText::urlWithString(oldText);
    const QUrl newURL = URLText::urlWithString(uri);
    if (oldURL.isLocalFile() && newURL.isLocalFile()) {
        if (!moveWithoutReplacing(oldURL.toLocalFile(), newURL.toLocalFile())) {
            log(QStringLiteral("can't move %1 to %2").arg(oldURL.toLocalFile(), newURL.toLocalFile()));
            return;
        }
        node.setStringValueForAttributeWithName(fileURLText(DyDocumentLocation::resolvedPath(newURL.toLocalFile())),
                                                attribute);
        return;
    }
    // Only the attribute changes on this path: a local file stays on disk when its node is pointed
    // at a remote URL.
    node.setStringValueForAttributeWithName(withoutTrailingSlash(DyDocumentLocation::absoluteString(newURL)), attribute);
}

// An empty name falls back to the node's own "name"; verifyName has no such fallback and gets the
// name from verifyPathAndSave.
QString verifiedPath(const DyXMLNode& node, const QString& location, const QString& name)
{
    const QString label = name.isEmpty() ? node.attributeValueForName(QStringLiteral("name")) : name;
    const PathChoice choice = choosePath(node, location, label);
    return choice.answered ? location : fileURLText(choice.path);
}

QString verifyName(DyXMLNode& node, const QString& name, const QString& location, bool save)
{
    // A node from another categories document never makes a file here.
    if (CategoryExtensions::isForeignNode(node))
        return location;
    const PathChoice choice = choosePath(node, location, name);
    if (choice.answered)
        return location;
    bool copied = false;
    if (!existsAtPath(choice.path))
        copied = copyTemplateToPath(PathText::pathExtension(choice.path), choice.path);
    const QString text = fileURLText(choice.path);
    // A location that already was a file URL is rewritten only if a file was just created. A path
    // made from the name is recorded in any case, so the next verifyPathAndSave starts from the
    // same file.
    if (copied || choice.made) {
        node.setStringValueForAttributeWithName(text, kHref);
        QString error;
        // A failed write is only logged: the attribute keeps its new value in memory and the path
        // is still returned.
        if (save && !CategoryNodeExtensions::writeOwnerDocument(node, &error)) {
            const DyXMLDocument* document = node.ownerDocument();
            log(QStringLiteral("can't write categories %1 to file %2")
                    .arg(document ? document->description() : QString(),
                         document ? URLText::stringWithoutUserInfo(document->name()) : QString()));
        }
    }
    return DyDocumentLocation::documentPathForKey(text);
}

// Starts from "href" even when "local" is present, since "href" is the attribute verifyName
// writes.
QString verifyPathAndSave(DyXMLNode& node, bool save)
{
    return verifyName(node, node.attributeValueForName(QStringLiteral("name")), node.attributeValueForName(kHref), save);
}

QString verifyPath(DyXMLNode& node) { return verifyPathAndSave(node, true); }

// One match is enough, tried as uid, name and then location, so nodes with equal names are similar
// even if their uids differ.
DyXMLNodeRef categorySimilar(const DyXMLNode& node, const DyXMLNodeRef& other)
{
    if (!other)
        return nullptr;
    // The null test keeps two nodes that both lack the attribute from counting as equal.
    auto bothEqual = [&](const QString& key) {
        const QString mine = node.attributeValueForName(key);
        return !mine.isNull() && mine == other->attributeValueForName(key);
    };
    if (bothEqual(QStringLiteral("uid")) || bothEqual(QStringLiteral("name")))
        return other;
    const QString href = node.attributeValueForName(kHref);
    // Only the other node gets this fallback, so swapping the two nodes can change the answer.
    QString otherHref = other->attributeValueForName(kHref);
    if (otherHref.isEmpty())
        otherHref = other->attributeValueForName(QStringLiteral("urlsubscribe.url"));
    if (href.isNull() || otherHref.isEmpty())
        return nullptr;
    const QUrl mine = DyDocumentLocation::checkURLSchemeWithString(href);
    const QUrl theirs = DyDocumentLocation::checkURLSchemeWithString(otherHref);
    return DyDocumentLocation::isEqual(mine, theirs) ? other : nullptr;
}

} // namespace CategoryEditingExtensions
