#include <daybrook/interchange/StringDyStringiCalendarSupport.h>

#include <daybrook/interchange/StringVStringExtensions.h>

#include <DyXMLControl/DyXMLTextEscaping.h>

#include <array>

namespace StringDyStringiCalendarSupport {

namespace {

// Escaped element content; tabs (and with references, line feeds) as
// character references.
void appendEscaped(QString& out, QStringView text, bool lineFeedReferences)
{
    // Runs of plain characters are appended whole.
    qsizetype run = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > u'>' || (c != u'&' && c != u'<' && c != u'>' && c != u'\t' && c != u'\n' && c != u'\r'))
            continue;
        if (i > run)
            out.append(text.mid(run, i - run));
        run = i + 1;
        switch (c) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'\t': out += QLatin1String("&#9;"); break;
        case u'\n':
            if (lineFeedReferences)
                out += QLatin1String("&#10;");
            break;
        default: break; // a carriage return
        }
    }
    if (run == 0)
        out.append(text);
    else if (n > run)
        out.append(text.mid(run));
}

bool isAddressCharacter(QChar c)
{
    if (c.isSpace())
        return false;
    switch (c.unicode()) {
    case u'(': case u')': case u'<': case u'>': case u'"': case u'\'':
        return false;
    default:
        return true;
    }
}

// Whether the value reads as it stands: no escape to resolve, nothing to
// drop or escape, no line break, and (with links) nothing that may begin an
// address. Most calendar texts are such, and become one text as they are.
bool readsAsItStands(const QString& value, bool links)
{
    const auto* chars = reinterpret_cast<const char16_t*>(value.constData());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (c > u'\\' && c < 0xD800) {
            if (links && ((c == u'h' && i + 1 < n && chars[i + 1] == u't') || (c == u'w' && i + 1 < n && chars[i + 1] == u'w')))
                return false;
            continue;
        }
        if (c < 0x20 || c == u'\\' || c == u'&' || c == u'<' || c == u'>' || c >= 0xFFFE)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(chars[i + 1]))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// The escaped piece as a text record, unless it escapes to nothing. The
// escaping is written into one buffer the thread reuses, and the record
// keeps a copy of it: no allocation of its own per piece.
void appendEscapedText(std::vector<VContentRecord>& records, QStringView piece)
{
    thread_local QString escaped;
    escaped.resize(0); // keeps its room
    appendEscaped(escaped, piece, false);
    if (!escaped.isEmpty())
        records.push_back(VContentRecord::text(QStringView(escaped)));
}

// The texts and line breaks of a plain piece.
void appendPlain(std::vector<VContentRecord>& records, QStringView text)
{
    qsizetype start = 0;
    for (;;) {
        qsizetype lineFeed = start;
        while (lineFeed < text.size() && text[lineFeed] != u'\n')
            ++lineFeed;
        if (lineFeed == text.size())
            lineFeed = -1;
        const QStringView piece = text.mid(start, lineFeed < 0 ? -1 : lineFeed - start);
        if (!piece.isEmpty())
            appendEscapedText(records, piece);
        if (lineFeed < 0)
            return;
        records.push_back(VContentRecord::element(QStringLiteral("br")));
        start = lineFeed + 1;
    }
}

} // namespace

QString escapedText(const QString& text)
{
    // Most values hold nothing to drop or escape: passed over once, no copy.
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && chars[i] < 0xD800
           && (chars[i] > u'>' || (chars[i] >= 0x20 && chars[i] != u'&' && chars[i] != u'<' && chars[i] != u'>' && chars[i] != u'"')))
        ++i;
    if (i == n)
        return text;
    return DyXMLTextEscaping::escapedText(StringVStringExtensions::withoutForbiddenCharacters(text));
}

std::vector<VContentRecord> richTextRecordsFromiCalendarString(const QString& value, bool links)
{
    std::vector<VContentRecord> records;
    if (readsAsItStands(value, links)) {
        if (!value.isEmpty())
            records.push_back(VContentRecord::text(value));
        return records;
    }
    const QString text =
        StringVStringExtensions::withoutForbiddenCharacters(StringVStringExtensions::replaceControlChars(value));
    // A text and a line break a line (links aside): room for them at once.
    records.reserve(size_t(2 * text.count(u'\n') + 1));
    if (!links) {
        appendPlain(records, text);
        return records;
    }
    static const std::array<QLatin1String, 3> schemes{QLatin1String("http://"), QLatin1String("https://"),
                                                      QLatin1String("www.")};
    // The first place at or after from where an address begins, with its
    // kind, in one pass over the text; -1 when there is none.
    const auto nextAddress = [&](qsizetype from, size_t* kind) -> qsizetype {
        const QStringView all(text);
        for (qsizetype i = from; i + 1 < all.size(); ++i) {
            // Each address begins "ht" or "ww".
            if ((all[i] != u'h' || all[i + 1] != u't') && (all[i] != u'w' || all[i + 1] != u'w'))
                continue;
            for (size_t k = 0; k < schemes.size(); ++k)
                if (all.sliced(i).startsWith(schemes[k])) {
                    *kind = k;
                    return i;
                }
        }
        return -1;
    };
    qsizetype position = 0; // the text before it is in the records
    qsizetype scan = 0;     // where the next address is looked for
    for (;;) {
        size_t kind = 0;
        const qsizetype found = nextAddress(scan, &kind);
        if (found < 0)
            break;
        const qsizetype addressStart = found + (kind == 2 ? 0 : schemes[kind].size());
        qsizetype end = addressStart;
        while (end < text.size() && isAddressCharacter(text[end]))
            ++end;
        if (end == addressStart || (kind == 2 && end == found + schemes[kind].size())) {
            // A scheme with no address after it stays text, in one piece
            // with the text around it.
            scan = std::max(end, found + 1);
            continue;
        }
        appendPlain(records, QStringView(text).mid(position, found - position));
        const QString shown = text.mid(found, end - found);
        const QString href = kind == 2 ? QStringLiteral("http://") + shown : shown;
        VContentRecord link = VContentRecord::element(QStringLiteral("a"));
        link.setAttribute(QStringLiteral("href"), DyXMLTextEscaping::escapedText(href));
        appendEscapedText(link.children(), shown);
        records.push_back(std::move(link));
        position = scan = end;
    }
    appendPlain(records, QStringView(text).mid(position));
    return records;
}

QString XMLStringFromiCalendarString(const QString& value)
{
    VContentRecord holder = VContentRecord::element(QStringLiteral("summary"));
    holder.children() = richTextRecordsFromiCalendarString(value);
    return holder.childrenXMLString();
}

QString plainXMLStringFromiCalendarString(const QString& value)
{
    if (readsAsItStands(value, false))
        return value;
    const QString text =
        StringVStringExtensions::withoutForbiddenCharacters(StringVStringExtensions::replaceControlChars(value));
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text, true);
    return out;
}

} // namespace StringDyStringiCalendarSupport
