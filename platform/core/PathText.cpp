/*
 * Takes paths apart, joins them and tidies them as plain text, with no state kept between calls.
 * Trailing slashes are cut before a path is searched for its last slash or dot, so "/a/b/" is
 * handled like "/a/b". Tilde handling is the one part that looks outside the text, at the home
 * folder or the user database. Standardizing starts with tilde expansion, and the check of a
 * component compares it with what the cleaning function makes of it.
 */
#include "platform/core/PathText.h"

#include <QDir>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform::PathText {

namespace {

const QChar kSlash = QLatin1Char('/');

// Trailing slashes never make a component; "/" stays "/".
QString withoutTrailingSlashes(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == kSlash)
        --end;
    return path.left(end);
}

// Repeated slashes become one; the trailing slash goes (except for "/").
QString withSingleSlashes(const QString& path)
{
    QString result;
    result.reserve(path.size());
    for (QChar c : path) {
        if (c == kSlash && result.endsWith(kSlash))
            continue;
        result.append(c);
    }
    return withoutTrailingSlashes(result);
}

// No name means the current user. An unknown name, a failed lookup and an entry without a folder
// give a null QString, on which the tilde expansion leaves the path alone.
QString homeOfUser(const QString& user)
{
    if (user.isEmpty())
        return QDir::homePath();
    const QByteArray name = user.toLocal8Bit();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit, hence the fallback. The strings of entry lie
    // in this buffer, so it must last until pw_dir is copied.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // A name that is not found also returns 0, with found left null.
    if (getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return QString();
    return QString::fromLocal8Bit(found->pw_dir);
}

// In a proper surrogate pair both halves answer false: the high one looks ahead, the low one back.
bool isUnsafeCharacter(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == kSlash || c.category() == QChar::Other_Control)
        return true;
    // A lone surrogate has no UTF-8 form and would not survive as a file name.
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

} // namespace

QString lastPathComponent(const QString& path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    if (trimmed == QStringView(u"/"))
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(kSlash) + 1);
}

QString stringByDeletingLastPathComponent(const QString& path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    if (trimmed == QStringView(u"/"))
        return trimmed;
    const qsizetype slash = trimmed.lastIndexOf(kSlash);
    if (slash < 0)
        return QStringLiteral("");
    // "a//b" is cut to "a/" and then to "a". Nothing left means the slash came first, as in "/a".
    const QString parent = withoutTrailingSlashes(trimmed.left(slash));
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

QString pathExtension(const QString& path)
{
    const QString last = lastPathComponent(path);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || last == QStringView(u"/"))
        return QStringLiteral("");
    return last.mid(dot + 1);
}

QString stringByDeletingPathExtension(const QString& path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    const qsizetype componentStart = trimmed.lastIndexOf(kSlash) + 1;
    // The search covers the whole path, so in "/a.d/b" it finds the dot at 2, before the
    // component's start at 5, and nothing is cut.
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension.
    if (dot > componentStart)
        return trimmed.left(dot);
    return trimmed;
}

QString stringByAppendingPathComponent(const QString& path, const QString& component)
{
    // Joining with a slash would turn ("", "x") into the absolute "/x".
    if (path.isEmpty())
        return withSingleSlashes(component);
    if (component.isEmpty())
        return withSingleSlashes(path);
    return withSingleSlashes(path + kSlash + component);
}

QString stringByAppendingPathExtension(const QString& path, const QString& extension)
{
    const QString trimmed = withoutTrailingSlashes(path);
    if (trimmed.isEmpty() || trimmed == QStringView(u"/") || extension.contains(kSlash))
        return QString();
    if (extension.isEmpty())
        return trimmed;
    return trimmed + QLatin1Char('.') + extension;
}

QString stringByExpandingTildeInPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    const qsizetype slash = path.indexOf(kSlash);
    // In "~user/x" the slash is at 5, so the name has 4 characters; -1 takes all the rest.
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString home = homeOfUser(user);
    if (home.isEmpty())
        return path;
    return withSingleSlashes(slash < 0 ? home : home + path.mid(slash));
}

QString stringByAbbreviatingWithTildeInPath(const QString& path)
{
    const QString home = withoutTrailingSlashes(QDir::homePath());
    if (home.isEmpty() || home == QStringView(u"/"))
        return path;
    const QString trimmed = withoutTrailingSlashes(path);
    if (trimmed == home)
        return QStringLiteral("~");
    // The added slash keeps a home of "/home/me" from matching "/home/media".
    if (trimmed.startsWith(home + kSlash))
        return QLatin1Char('~') + trimmed.mid(home.size());
    return path;
}

QString stringByStandardizingPath(const QString& path)
{
    const QString expanded = stringByExpandingTildeInPath(path);
    const bool absolute = expanded.startsWith(kSlash);
    QStringList kept;
    for (const QString& component : expanded.split(kSlash, Qt::SkipEmptyParts)) {
        if (component == QStringView(u"."))
            continue;
        // A relative "a/../b" stays as it is, while "/a/../../b" ends as "/b": the second ".."
        // finds nothing left to remove.
        if (component == QStringView(u"..") && absolute) {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(component);
    }
    const QString joined = kept.join(kSlash);
    if (absolute)
        return kSlash + joined;
    if (joined.isEmpty() && !expanded.isEmpty())
        return QStringLiteral(".");
    return joined;
}

QString safePathComponent(const QString& name)
{
    QString result;
    result.reserve(name.size());
    int bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool pair = name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1)) : name.at(i).unicode();
        const bool unsafe = isUnsafeCharacter(name, i);
        const int size = unsafe || code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        // The name ends before the first character that does not fit: with 199 bytes used, one of
        // 2 bytes would make 201. A pair counts as 4 and is taken whole.
        if (bytes + size > kMaxComponentBytes)
            break;
        bytes += size;
        if (unsafe) {
            result.append(QLatin1Char('_'));
        } else {
            result.append(name.at(i));
            if (pair)
                result.append(name.at(++i));
        }
    }
    if (result.isEmpty() || result == QStringView(u".") || result == QStringView(u".."))
        return QStringLiteral("_");
    return result;
}

bool isSafePathComponent(const QString& name)
{
    return !name.isEmpty() && safePathComponent(name) == name;
}

} // namespace platform::PathText
