/*
 * Lowercases a text and raises the first character after white space; the public function applies
 * this only up to the first blank.
 */
#include "DyFoundation/DyStringCapitalizedExtension.h"

namespace DyStringCapitalizedExtension {

namespace {

QString capitalized(const QString& text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

} // namespace

QString capitalizedFirstWord(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return capitalized(text);
    // The blank stays with the left part, so nothing is lost or doubled; a text that begins with a
    // blank comes back unchanged.
    return capitalized(text.left(blank + 1)) + text.mid(blank + 1);
}

} // namespace DyStringCapitalizedExtension
