/*
 * Replaces markup characters by entity references in a single pass, with three public functions
 * that differ only in the flags they give to one worker. Two of them leave existing references
 * alone, so applying them again changes nothing more. escapedText() treats every ampersand as
 * plain text and must be applied just once, since it turns "&amp;" into "&amp;amp;".
 */
#include "DyXMLControl/DyXMLTextEscaping.h"

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u':'; }
bool isNameChar(QChar c) { return isNameStart(c) || c.isDigit() || c == u'.' || c == u'-'; }
bool isHexDigit(QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); }

// Whether the "&" at position i begins an entity or character reference.
bool beginsReference(const QString& text, qsizetype i)
{
    // Only the shape is tested, not whether the name is a known entity. "&#x41;" passes; "&#;"
    // fails for lack of digits and "&amp" for lack of the semicolon.
    qsizetype p = i + 1;
    const qsizetype n = text.size();
    if (p < n && text[p] == u'#') {
        ++p;
        const bool hex = p < n && (text[p] == u'x' || text[p] == u'X');
        if (hex)
            ++p;
        const qsizetype digits = p;
        while (p < n && (hex ? isHexDigit(text[p]) : text[p].isDigit()))
            ++p;
        return p > digits && p < n && text[p] == u';';
    }
    if (p >= n || !isNameStart(text[p]))
        return false;
    while (p < n && isNameChar(text[p]))
        ++p;
    return p < n && text[p] == u';';
}

// Writes "&" as "&amp;" (every one with `all`, else those that begin no
// reference), "<" always, ">" and the double quote when asked.
QString escaped(const QString& text, bool all, bool quote, bool greaterThan)
{
    QString out;
    bool copying = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char* replacement = nullptr;
        if (c == u'&' && (all || !beginsReference(text, i)))
            replacement = "&amp;";
        else if (c == u'<')
            replacement = "&lt;";
        else if (c == u'>' && greaterThan)
            replacement = "&gt;";
        else if (c == u'"' && quote)
            replacement = "&quot;";
        if (!replacement) {
            if (copying)
                out += c;
            continue;
        }
        // The output is started only at the first replacement, with the text before it: "a<b"
        // copies "a", then adds "&lt;" and "b".
        if (!copying) {
            out.reserve(text.size() + 16);
            out.append(QStringView(text).left(i));
            copying = true;
        }
        out += QLatin1String(replacement);
    }
    return copying ? out : text;
}

} // namespace

namespace DyXMLTextEscaping {

QString escapedText(const QString& text) { return escaped(text, true, true, true); }
QString wellFormedAttributeText(const QString& text) { return escaped(text, false, true, true); }
QString wellFormedContentText(const QString& text) { return escaped(text, false, false, false); }

} // namespace DyXMLTextEscaping
