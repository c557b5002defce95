#include "daybrookLogic/StringDyXMLStringExtensions.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "platform/core/PathText.h"

#include <QUrl>

namespace StringDyXMLStringExtensions {

namespace {

const QString kAddressBookPrefix = QStringLiteral("addressbook://");

// Where the angle brackets of an address stand; -1 when missing. The
// closing bracket is looked for after the opening one.
struct Brackets {
    qsizetype open = -1;
    qsizetype openLength = 0;
    qsizetype close = -1;
    qsizetype closeLength = 0;
};

qsizetype find(const QString& text, QChar plain, const QString& escaped, qsizetype from, qsizetype* length)
{
    qsizetype at = text.indexOf(plain, from);
    *length = 1;
    // Most texts hold no percent sign: no search without case for the escape.
    if (at < 0 && text.indexOf(QLatin1Char('%'), from) >= 0) {
        at = text.indexOf(escaped, from, Qt::CaseInsensitive);
        *length = escaped.size();
    }
    return at;
}

Brackets brackets(const QString& text)
{
    Brackets b;
    b.open = find(text, QLatin1Char('<'), QStringLiteral("%3C"), 0, &b.openLength);
    if (b.open >= 0)
        b.close = find(text, QLatin1Char('>'), QStringLiteral("%3E"), b.open + b.openLength, &b.closeLength);
    return b;
}

// The text with its percent escapes resolved; the text as it is when they
// cannot be resolved.
QString unescaped(const QString& text)
{
    const QString result = StringDyXMLURLStringExtensions::unpercentEscapeString(text);
    return result.isNull() ? text : result;
}

} // namespace

QString addressBookUID(const QString& text)
{
    const qsizetype at = text.indexOf(kAddressBookPrefix);
    return at < 0 ? QString() : text.mid(at + kAddressBookPrefix.size());
}

QString shortEmailAddress(const QString& text)
{
    const Brackets b = brackets(text);
    if (b.open < 0) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        return colon < 0 ? text : text.mid(colon + 1);
    }
    const qsizetype start = b.open + b.openLength;
    return b.close < 0 ? text.mid(start) : text.mid(start, b.close - start);
}

bool isValidEmailAddress(const QString& text)
{
    const QString address = shortEmailAddress(text);
    if (address.size() < 5)
        return false;
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0)
        return false;
    return QStringView(address).mid(at + 1).indexOf(QLatin1Char('.'), 1) > 0;
}

QString emailAddress(const QString& text)
{
    if (!isValidEmailAddress(text))
        return QString();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text : text.mid(colon + 1);
}

QString emailAddressPrefix(const QString& text)
{
    if (!isValidEmailAddress(text))
        return QString();
    const Brackets b = brackets(text);
    const qsizetype end = b.open >= 0 && b.close >= 0 ? b.open : 0;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // A colon inside the brackets belongs to the address, not to a scheme.
    if (colon < 0 || (end > 0 && colon > end))
        return text.left(end);
    if (end > 0) {
        QString name = text.mid(colon + 1, end - colon - 1);
        if (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        return name;
    }
    const QString link = text.mid(colon + 1);
    const qsizetype query = link.indexOf(QLatin1Char('?'));
    return query < 0 ? link : link.left(query);
}

QString mailToLink(const QString& address)
{
    return address.isEmpty() ? QString() : StringDyXMLURLStringExtensions::percentEscapeString(QStringLiteral("mailto:") + address);
}

QString mailToString(const QString& text)
{
    if (text.isNull())
        return QString();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const Brackets b = brackets(text);
    // Without brackets the scheme and the address stand as written: the
    // text itself, no copy (attendee lines are mostly "mailto:a@b.c").
    if (b.open < 0)
        return colon < 0 ? QStringLiteral("mailto:") + text : text;
    const QString address = shortEmailAddress(text);
    if (colon >= 0 && colon > b.open) {
        // The scheme stands inside the brackets, with the address.
        if (address.contains(QLatin1Char(':')))
            return address;
        return QStringLiteral("mailto:") + address;
    }
    const QString scheme = colon < 0 ? QStringLiteral("mailto") : text.left(colon);
    return scheme + QLatin1Char(':') + address;
}

QString URLStringDescription(const QString& text)
{
    if (text.isNull())
        return QString();
    const QString repaired = DyDocumentLocation::repairedFileURLText(text);
    // Display names are read leniently: real-world texts hold blanks and
    // letters beyond ASCII.
    const QUrl url(repaired, QUrl::TolerantMode);
    const QString path = url.isValid() ? url.path(QUrl::FullyDecoded) : QString();
    const QString last = platform::PathText::lastPathComponent(path);
    const QString extension = platform::PathText::pathExtension(path);
    if (extension == u"calendar" || extension == u"ics" || url.scheme() == u"file")
        return platform::PathText::stringByDeletingPathExtension(last);
    if (!last.isEmpty() && last != u"/")
        return last;
    return unescaped(platform::PathText::lastPathComponent(text));
}

} // namespace StringDyXMLStringExtensions
