/*
 * Writes and reads desktop entry text and the command lines in it. Two layers of escaping are
 * stacked: execValue quotes the arguments, then fileText escapes the result as a string value.
 * Reading peels them off in the opposite order, entriesFromText first and execArguments second.
 */
#include "platform/core/DesktopEntry.h"

#include <QFile>

#include <algorithm>

namespace platform::DesktopEntry {

namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");

bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// A space is escaped only at the start, where the trimming in entriesFromText would otherwise drop
// it.
QString escapedStringValue(const QString& value)
{
    QString escaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

QString unescapedStringValue(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash that ends the value has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': text += u' '; break;
        case 'n': text += u'\n'; break;
        case 't': text += u'\t'; break;
        case 'r': text += u'\r'; break;
        case '\\': text += u'\\'; break;
        default: text += c; text += next; break; // not a string escape: kept for the Exec quoting
        }
    }
    return text;
}

} // namespace

// An empty argument is written as "" because it would otherwise vanish between the separating
// spaces. The argument a$b becomes "a\$b" here, and fileText then doubles the backslash.
QString quotedExecArgument(const QString& argument)
{
    if (!argument.isEmpty() && std::none_of(argument.begin(), argument.end(), isReserved))
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// A percent sign in an argument is doubled so that it does not read as a field code: 50% becomes
// 50%%. The field codes themselves are appended as given, neither doubled nor quoted.
QString execValue(const QStringList& arguments, const QString& fieldCodes)
{
    QStringList parts;
    for (const QString& argument : arguments)
        parts += quotedExecArgument(QString(argument).replace(u'%', QStringLiteral("%%")));
    if (!fieldCodes.isEmpty())
        parts += fieldCodes;
    return parts.join(u' ');
}

QByteArray fileText(const QList<QPair<QString, QString>>& entries)
{
    QString text = kGroup + u'\n';
    for (const auto& [key, value] : entries)
        text += key + u'=' + escapedStringValue(value) + u'\n';
    return text.toUtf8();
}

// Nothing is returned only when the group header is absent; a group without entries gives an empty
// map.
std::optional<QMap<QString, QString>> entriesFromText(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QMap<QString, QString> entries;
    bool inGroup = false;
    bool found = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Each header switches reading on or off, so keys of other groups are skipped.
            inGroup = line == kGroup;
            found = found || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without an equals sign and those with no key before it. The first sign
        // splits the line, so A=b=c gives the value b=c.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        if (!entries.contains(key)) // the first of a repeated key counts
            entries.insert(key, unescapedStringValue(line.mid(equals + 1).trimmed().toString()));
    }
    if (!found)
        return std::nullopt;
    return entries;
}

std::optional<QMap<QString, QString>> readFile(const QString& path, qint64 sizeLimit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The one byte beyond the limit tells a file of exactly sizeLimit bytes, which is accepted,
    // from a longer one.
    const QByteArray bytes = file.read(sizeLimit + 1);
    if (bytes.size() > sizeLimit)
        return std::nullopt;
    return entriesFromText(bytes);
}

// Splits at blanks outside quotes. Quotes may open in the middle of an argument: a"b c"d is the
// single argument ab cd. Outside quotes a backslash is an ordinary character.
std::optional<QStringList> execArguments(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument)
                arguments += current;
            current.clear();
            inArgument = false;
            continue;
        }
        // Set before the quote is examined, so that "" still counts as an argument although it
        // adds no characters.
        inArgument = true;
        if (c != u'"') {
            current += c;
            continue;
        }
        bool closed = false;
        for (++i; i < exec.size(); ++i) {
            const QChar q = exec.at(i);
            if (q == u'"') {
                closed = true;
                break;
            }
            // Inside quotes a backslash gives the next character unchanged, which undoes
            // quotedExecArgument and keeps an escaped quote from ending the argument.
            if (q == u'\\' && i + 1 < exec.size())
                current += exec.at(++i);
            else
                current += q;
        }
        if (!closed)
            return std::nullopt;
    }
    if (inArgument)
        arguments += current;
    // Only doubled percent signs are reduced; a field code such as %f stays in the result for the
    // caller.
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

} // namespace platform::DesktopEntry
