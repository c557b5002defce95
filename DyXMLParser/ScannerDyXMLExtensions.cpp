/*
 * Reads a single value from a scanner, choosing the quoted or unquoted form by the first character
 * that is neither blank nor line end. The QStringView overload does the scanning and moves the
 * location; the QString one wraps it and copies the result.
 */
#include "DyXMLParser/ScannerDyXMLExtensions.h"

#include "platform/core/CharacterSet.h"

namespace ScannerDyXMLExtensions {

using platform::CharacterSet;

namespace {
const CharacterSet& blankAndTab()
{
    static const CharacterSet set = CharacterSet::fromCharacters(u" \t");
    return set;
}

bool isBlankOrLineEnd(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
} // namespace

bool scanEscapedString(platform::Scanner& scanner, QStringView* value)
{
    const QStringView text = scanner.view();
    // Looking ahead with a local index leaves the scanner where it was when the text runs out
    // here.
    qsizetype p = scanner.scanLocation();
    while (p < text.size() && isBlankOrLineEnd(text[p].unicode()))
        ++p;
    if (p >= text.size())
        return false;

    const char16_t c = text[p].unicode();
    if (c != u'"' && c != u'\'')
        return scanner.scanUpToCharactersFromSet(blankAndTab(), value);

    scanner.setScanLocation(p + 1);
    if (p + 1 >= text.size())
        return false;
    // For "" at index 0 the location becomes 2 and the value is an empty view between the quotes.
    if (text[p + 1] == QChar(c)) {
        if (value)
            *value = text.mid(p + 1, 0);
        scanner.setScanLocation(p + 2);
        return true;
    }
    const QStringView quote(&c, 1);
    QStringView found;
    if (!scanner.scanUpToString(quote, &found)) {
        if (scanner.isAtEnd())
            return false;
        // Only skipped blanks stood between the quotes: the value is empty.
        // (Failing here would drop the value and read the closing quote as
        // the start of the next attribute's name.)
        found = text.mid(scanner.scanLocation(), 0);
    }
    // Steps over the closing quote; the result is ignored because a value without one is accepted.
    scanner.scanString(quote);
    if (value)
        *value = found;
    return true;
}

bool scanEscapedString(platform::Scanner& scanner, QString* value)
{
    QStringView found;
    if (!scanEscapedString(scanner, &found))
        return false;
    if (value)
        *value = found.toString();
    return true;
}

} // namespace ScannerDyXMLExtensions
