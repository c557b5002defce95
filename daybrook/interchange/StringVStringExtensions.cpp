#include <daybrook/interchange/StringVStringExtensions.h>

#include <platform/core/CharacterSet.h>
#include <platform/core/Log.h>
#include <platform/core/TextEncoding.h>

namespace StringVStringExtensions {

namespace {

QString decodedBytes(const QByteArray& bytes, const platform::TextEncoding& encoding)
{
    if (auto text = encoding.decode(bytes))
        return *text;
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
        backslash = run < n ? value.indexOf(u'\\', run) : -1;
    }
    if (run < n)
        out.append(QStringView(value).mid(run));
    return out;
}

void appendControlChars(QString& out, QStringView text)
{
    const qsizetype n = text.size();
    qsizetype run = 0; // the start of the characters not yet appended
    auto flush = [&](qsizetype to) {
        if (to > run)
            out.append(text.mid(run, to - run));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'\\' && c != u',' && c != u';' && c != 0x7F)
            continue;
        flush(i);
        run = i + 1;
        switch (c) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u',': out += QLatin1String("\\,"); break;
        case u';': out += QLatin1String("\\;"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r':
            if (i + 1 < n && text[i + 1] == u'\n')
                run = ++i + 1;
            out += QLatin1String("\\n");
            break;
        case u'\t': out += QChar(c); break;
        default: break; // other control characters are left out
        }
    }
    flush(n);
}

QString insertControlChars(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    appendControlChars(out, text);
    return out;
}

QString lineValue(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out += c;
    return out;
}

QString quotedParameterValue(const QString& text) { return lineValue(text).remove(u'"'); }

namespace {

// Appends the pieces as one line folded at 75 octets; used: the octets
// already on the output line.
void appendFolded(QString& out, QStringView piece, int& used)
{
    const qsizetype n = piece.size();
    qsizetype i = 0;
    while (i < n) {
        // The longest run that still fits on the line.
        qsizetype j = i;
        while (j < n) {
            const char16_t c = piece[j].unicode();
            const bool pair = QChar::isHighSurrogate(c) && j + 1 < n && QChar::isLowSurrogate(piece[j + 1].unicode());
            const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
            if (used + size > 75)
                break;
            used += size;
            j += pair ? 2 : 1;
        }
        out.append(piece.mid(i, j - i));
        if (j < n) {
            out += QLatin1String("\r\n ");
            used = 1;
        }
        i = j;
    }
}

} // namespace

QString foldedString(const QString& line)
{
    // Most lines are short: no copy.
    if (line.size() * 3 <= 75)
        return line;
    QString out;
    out.reserve(line.size() + line.size() / 20 + 4);
    int used = 0;
    appendFolded(out, line, used);
    return out;
}

void appendFoldedLine(QString& out, QStringView name, QStringView value)
{
    int used = 0;
    appendFolded(out, name, used);
    appendFolded(out, u":", used);
    appendFolded(out, value, used);
    out += QLatin1String("\r\n");
}

QString reverseAttendeeName(const QString& name)
{
    const qsizetype blank = name.indexOf(u' ');
    if (blank < 0)
        return name;
    return name.mid(blank + 1) + u' ' + name.left(blank);
}

QString withoutForbiddenCharacters(const QString& text)
{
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
    qsizetype i = 0;
    while (i < text.size() && !forbidden(i))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    for (; i < text.size(); ++i)
        if (!forbidden(i))
            out += text[i];
    return out;
}

} // namespace StringVStringExtensions
