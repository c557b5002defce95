/*
 * Splits, decodes, escapes and cleans the strings that calendar and card lines are made of. The
 * functions share no state, so none has to run before another. Several first look for something to
 * change and hand back the given text when there is nothing. Splitting builds on one quote-aware
 * search, both case functions on one template, and the quoted parameter value on the line
 * cleaning. Escaping and folding are left to VContentOutput, which the calendar writer also uses.
 */
#include <daybrook/interchange/StringVStringExtensions.h>

#include <daybrook/interchange/VContentOutput.h>

#include <platform/core/CharacterSet.h>
#include <platform/core/Log.h>
#include <platform/core/TextEncoding.h>

#include <algorithm>

namespace StringVStringExtensions {

namespace {

// The first pass only looks: one unit from 0x80 up sends the whole text to Qt's own conversion,
// and text without a letter of the other case is returned as it is.
template <bool Upper> QString asciiCase(const QString& text)
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    const char16_t from = Upper ? u'a' : u'A';
    bool changes = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (chars[i] >= 0x80)
            return Upper ? text.toUpper() : text.toLower();
        changes = changes || (chars[i] >= from && chars[i] <= from + 25);
    }
    if (!changes)
        return text;
    QString out(n, Qt::Uninitialized);
    auto* to = reinterpret_cast<char16_t*>(out.data());
    // The two cases of an ASCII letter differ in bit 0x20 alone: "a" (0x61) becomes "A" (0x41).
    // The loop has to write all n units, since the string starts uninitialized.
    for (qsizetype i = 0; i < n; ++i)
        to[i] = chars[i] >= from && chars[i] <= from + 25 ? char16_t(chars[i] ^ 0x20) : chars[i];
    return out;
}

QString decodedBytes(const QByteArray& bytes, const platform::TextEncoding& encoding)
{
    if (auto text = encoding.decode(bytes))
        return *text;
    // Latin-1 has a character for each byte value, so this fallback cannot fail.
    return QString::fromLatin1(bytes);
}

} // namespace

qsizetype rangeInQuotedString(QStringView text, QChar separator)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == separator)
            return i;
        if (c == u'"') {
            // With ":" as separator, a"b:c":d has quotes at 1 and 5; the scan goes on at 6 and
            // finds the colon there, not the one at 3.
            const qsizetype close = text.indexOf(u'"', i + 1);
            // A quote without a partner hides nothing.
            if (close >= 0) {
                i = close + 1;
                continue;
            }
        }
        ++i;
    }
    return -1;
}

bool devideByString(const QString& text, QChar separator, QString* left, QString* right)
{
    const qsizetype at = rangeInQuotedString(text, separator);
    if (at < 0) {
        if (left)
            *left = QString();
        if (right)
            *right = text;
        return false;
    }
    // The separator itself goes into neither part.
    if (left)
        *left = text.left(at);
    if (right)
        *right = text.mid(at + 1);
    return true;
}

QString decodeQuotedPrintable(const QString& value, const QString& charset)
{
    if (!value.contains(u'='))
        return value;
    const platform::TextEncoding encoding =
        (charset.isEmpty() ? std::nullopt : platform::TextEncoding::encodingWithName(charset))
            .value_or(platform::TextEncoding::utf8());
    QString out;
    QByteArray bytes; // decoded bytes not yet read as text
    // Bytes are gathered because one character may span several escapes: "=C3=A4" is a single "ä"
    // in UTF-8. The Latin-1 fallback is therefore chosen per gathered run, not for the whole
    // value.
    auto flush = [&] {
        if (!bytes.isEmpty())
            out += decodedBytes(bytes, encoding);
        bytes.clear();
    };
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        if (c != u'=') {
            if (c.unicode() < 0x80) {
                bytes.append(char(c.unicode()));
            } else {
                // This character is text already; the bytes before it must be read first to keep
                // the order.
                flush();
                out += c;
            }
            continue;
        }
        if (i + 2 >= n)
            continue; // fewer than two characters after "=": the "=" goes
        // As many hexadecimal digits of the pair as read.
        int code = platform::hexDigitValue(value[i + 1].unicode());
        if (code >= 0 && platform::hexDigitValue(value[i + 2].unicode()) >= 0)
            code = code * 16 + platform::hexDigitValue(value[i + 2].unicode());
        if (code <= 0)
            platform::log(QStringLiteral("can't scan quoted character at position: %1").arg(i + 1));
        else
            bytes.append(char(code));
        // Together with the loop's own step this passes "=" and both characters after it.
        i += 2;
    }
    flush();
    return out;
}

QString replaceControlChars(const QString& value)
{
    qsizetype backslash = value.indexOf(u'\\');
    if (backslash < 0)
        return value;
    QString out;
    out.reserve(value.size());
    const qsizetype n = value.size();
    qsizetype run = 0; // the start of the characters not yet copied
    while (backslash >= 0) {
        out.append(QStringView(value).mid(run, backslash - run));
        qsizetype next = backslash + 2;
        if (backslash + 1 >= n) {
            // The text before the backslash is already copied, so nothing remains for the append
            // after the loop.
            run = n; // a backslash at the very end is dropped
            break;
        }
        const QChar c = value[backslash + 1];
        switch (c.unicode()) {
        case u'n':
        case u'N':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            // "\r\n" is one line break; a "\r" alone is one too.
            if (backslash + 3 < n && value[backslash + 2] == u'\\' && (value[backslash + 3] == u'n' || value[backslash + 3] == u'N'))
                next += 2;
            out += u'\n';
            break;
        default:
            out += c;
        }
        run = next;
        // The search resumes behind the whole escape, so the second of two backslashes never
        // starts an escape of its own: two backslashes and an "n" give one backslash and "n", not
        // a line feed.
        backslash = run < n ? value.indexOf(u'\\', run) : -1;
    }
    if (run < n)
        out.append(QStringView(value).mid(run));
    return out;
}

QString insertControlChars(const QString& text)
{
    VContentOutput out;
    out.appendEscaped(text);
    return QString::fromUtf8(out.bytes());
}

QString lineValue(const QString& text)
{
    // Tabs and line breaks count too and are removed without a replacement, so the value cannot
    // begin a new line.
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    // Most values hold no control character: the text itself, no copy.
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString out = text;
    out.removeIf(isControl);
    return out;
}

// A double quote left inside would end the value early, as the calendar writer puts its own quotes
// around it.
QString quotedParameterValue(const QString& text) { return lineValue(text).remove(u'"'); }

QString foldedString(const QString& line)
{
    // Most lines are short: no copy.
    if (line.size() * 3 <= 75)
        return line;
    return QString::fromUtf8(VContentOutput::folded(line.toUtf8()));
}

QString reverseAttendeeName(const QString& name)
{
    // Only the first blank divides: "Anna Maria Berg" becomes "Maria Berg Anna".
    const qsizetype blank = name.indexOf(u' ');
    if (blank < 0)
        return name;
    return name.mid(blank + 1) + u' ' + name.left(blank);
}

QString withoutForbiddenCharacters(const QString& text)
{
    // Surrogates are judged by their neighbours in the original text, so characters already left
    // out do not change which halves belong together.
    auto forbidden = [&](qsizetype i) {
        const char16_t u = text[i].unicode();
        if (u < 0x20)
            return u != u'\t' && u != u'\n' && u != u'\r';
        if (u == 0xFFFE || u == 0xFFFF)
            return true;
        if (QChar::isHighSurrogate(u))
            return i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode());
        if (QChar::isLowSurrogate(u))
            return i == 0 || !QChar::isHighSurrogate(text[i - 1].unicode());
        return false;
    };
    // Most characters are plainly allowed: passed over without the full test.
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && chars[i] >= 0x20 && chars[i] < 0xD800)
            ++i;
        // The end is tested first because the full test reads the character at i.
        if (i == n || forbidden(i))
            break;
        ++i;
    }
    if (i == n)
        return text;
    // Everything before i has passed the test; the loop starts at the first forbidden character
    // and leaves it out.
    QString out = text.left(i);
    for (; i < text.size(); ++i)
        if (!forbidden(i))
            out += text[i];
    return out;
}

QString lowerCase(const QString& text) { return asciiCase<false>(text); }

QString upperCase(const QString& text) { return asciiCase<true>(text); }

} // namespace StringVStringExtensions
