#include <daybrook/interchange/VContentScanner.h>

#include <daybrook/interchange/VTimeZoneTable.h>

#include <QStringDecoder>

#include <cstring>

namespace {

bool isLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// The length of the line end at i (CR LF, CR or LF); 0 when none stands there.
template <class Unit> qsizetype lineEndLength(const Unit* data, qsizetype size, qsizetype i)
{
    if (i >= size)
        return 0;
    if (data[i] == '\r')
        return i + 1 < size && data[i + 1] == '\n' ? 2 : 1;
    return data[i] == '\n' ? 1 : 0;
}

// The length of a fold at i (a line end and one blank or tab); 0 when none.
template <class Unit> qsizetype foldLength(const Unit* data, qsizetype size, qsizetype i)
{
    const qsizetype end = lineEndLength(data, size, i);
    return end > 0 && i + end < size && (data[i + end] == ' ' || data[i + end] == '\t') ? end + 1 : 0;
}

// Whether the bytes are UTF-8 once folds are taken out (a fold may stand
// inside a character another program split).
bool isUtf8WithFolds(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype size = data.size();
    qsizetype i = 0;
    int pending = 0;      // continuation bytes still expected
    unsigned minimum = 0; // the smallest code the sequence may have (no overlong forms)
    unsigned code = 0;
    while (i < size) {
        // Outside a character, eight ASCII bytes at a time.
        if (pending == 0 && i + 8 <= size) {
            quint64 eight;
            std::memcpy(&eight, bytes + i, sizeof eight);
            if ((eight & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = bytes[i];
        if (pending > 0) {
            if (const qsizetype fold = foldLength(bytes, size, i)) {
                i += fold;
                continue;
            }
            if ((b & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (b & 0x3F);
            ++i;
            if (--pending == 0 && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
                return false;
            continue;
        }
        ++i;
        if (b < 0x80)
            continue;
        if ((b & 0xE0) == 0xC0) {
            pending = 1, minimum = 0x80, code = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            pending = 2, minimum = 0x800, code = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            pending = 3, minimum = 0x10000, code = b & 0x07;
        } else {
            return false;
        }
    }
    return pending == 0;
}

enum class ByteOrder { None, LittleEndian, BigEndian };

// UTF-16 by its byte-order mark, or by zero bytes where ASCII text in
// UTF-16 has them (every other byte).
ByteOrder utf16ByteOrder(const QByteArray& data, qsizetype* markLength)
{
    *markLength = 0;
    if (data.size() < 2)
        return ByteOrder::None;
    const auto b0 = uchar(data[0]);
    const auto b1 = uchar(data[1]);
    if (b0 == 0xFF && b1 == 0xFE) {
        *markLength = 2;
        return ByteOrder::LittleEndian;
    }
    if (b0 == 0xFE && b1 == 0xFF) {
        *markLength = 2;
        return ByteOrder::BigEndian;
    }
    const qsizetype probe = std::min<qsizetype>(data.size() & ~qsizetype(1), 256);
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < probe; ++i)
        if (data[i] == 0)
            (i % 2 == 0 ? evenZeros : oddZeros) += 1;
    const qsizetype pairs = probe / 2;
    if (evenZeros * 2 > pairs && oddZeros * 8 < pairs)
        return ByteOrder::BigEndian;
    if (oddZeros * 2 > pairs && evenZeros * 8 < pairs)
        return ByteOrder::LittleEndian;
    return ByteOrder::None;
}

// A line of a quoted-printable value that ends in "=": a soft line break,
// after which the value goes on on the next line.
bool isQuotedPrintableSoftBreak(QStringView line)
{
    if (!line.endsWith(u'='))
        return false;
    const qsizetype colon = line.indexOf(u':');
    return colon > 0 && line.left(colon).contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive);
}

} // namespace

VContentScanner::VContentScanner(const QByteArray& data)
{
    qsizetype mark = 0;
    const ByteOrder order = utf16ByteOrder(data, &mark);
    if (order != ByteOrder::None) {
        QStringDecoder decoder(order == ByteOrder::LittleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        m_text = decoder(QByteArrayView(data).sliced(mark));
        return;
    }
    const bool hasMark = data.startsWith("\xEF\xBB\xBF");
    const QByteArray bytes = hasMark ? data.sliced(3) : data;
    m_text = QString::fromLatin1(bytes);
    m_utf8Bytes = isUtf8WithFolds(bytes);
}

VContentScanner::VContentScanner(const QString& text) : m_text(text) {}

VContentScanner::~VContentScanner() = default;

const QString& VContentScanner::text() const { return m_text; }

bool VContentScanner::isAtEnd()
{
    const qsizetype size = m_text.size();
    const QChar* data = m_text.constData();
    while (m_position < size && (isLineEnd(data[m_position].unicode()) || data[m_position].isSpace()))
        ++m_position;
    return m_position >= size;
}

QString VContentScanner::decoded(QStringView raw) const
{
    if (m_utf8Bytes)
        for (const QChar c : raw)
            if (c.unicode() >= 0x80)
                return QString::fromUtf8(raw.toLatin1());
    return raw.toString();
}

QString VContentScanner::nextLine()
{
    const auto* data = reinterpret_cast<const char16_t*>(m_text.constData());
    const qsizetype size = m_text.size();
    while (m_position < size && isLineEnd(data[m_position]))
        ++m_position;
    if (m_position >= size)
        return QString();

    QString joined; // used only when the line is folded
    QStringView line;
    for (;;) {
        const qsizetype start = m_position;
        while (m_position < size && !isLineEnd(data[m_position]))
            ++m_position;
        const QStringView piece(data + start, m_position - start);
        if (line.isNull() && joined.isNull()) {
            line = piece;
        } else {
            if (joined.isNull())
                joined = line.toString();
            joined += piece;
        }
        const QStringView sofar = joined.isNull() ? line : QStringView(joined);
        if (isQuotedPrintableSoftBreak(sofar)) {
            // The next line goes on the value as it stands, blanks included.
            const qsizetype next = m_position + lineEndLength(data, size, m_position);
            if (next < size && !isLineEnd(data[next])) {
                if (joined.isNull())
                    joined = line.toString();
                joined.chop(1);
                m_position = next;
                continue;
            }
        }
        const qsizetype fold = foldLength(data, size, m_position);
        if (fold == 0)
            break;
        m_position += fold;
        // A continuation holding only the blank ends the line.
        if (m_position >= size || isLineEnd(data[m_position]))
            break;
    }
    QStringView whole = joined.isNull() ? line : QStringView(joined);
    qsizetype end = whole.size();
    while (end > 0 && (whole[end - 1] == u' ' || whole[end - 1] == u'\t'))
        --end;
    return decoded(whole.left(end));
}

VTimeZoneTable& VContentScanner::timeZones()
{
    if (!m_timeZones)
        m_timeZones = std::make_unique<VTimeZoneTable>(this);
    return *m_timeZones;
}
