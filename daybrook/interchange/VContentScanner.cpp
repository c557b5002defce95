#include <daybrook/interchange/VContentScanner.h>

#include <daybrook/interchange/VTimeZoneTable.h>
#include <platform/core/SharedText.h>

#include <QStringDecoder>

#include <cstring>
#include <utility>
#include <type_traits>

namespace {

template <class Unit> bool isLineEnd(Unit c) { return c == '\r' || c == '\n'; }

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
// inside a character another program split); splitByFold tells whether one does.
bool isUtf8WithFolds(const QByteArray& data, bool* splitByFold)
{
    *splitByFold = false;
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
                *splitByFold = true;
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
template <class Text> bool isQuotedPrintableSoftBreak(Text line)
{
    if (!line.endsWith(u'='))
        return false;
    const qsizetype colon = line.indexOf(u':');
    return colon > 0 && line.left(colon).contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive);
}

// Bytes read as ISO Latin 1 characters (for the tests above), text as itself.
QLatin1StringView asText(QByteArrayView bytes) { return QLatin1StringView(bytes.data(), bytes.size()); }
QStringView asText(QStringView text) { return text; }

bool isSpace(char b) { return QChar::fromLatin1(b).isSpace(); }
bool isSpace(char16_t c) { return QChar(c).isSpace(); }

// The store of the thread's latest scanner (nullptr when none exists), and
// the characters of the value it made last: a value made from characters
// (a date written out) is then kept as it is when a record takes it.
struct Values {
    platform::TextStore* store = nullptr;
    const QChar* made = nullptr;
};
thread_local Values t_values;

} // namespace

VContentScanner::VContentScanner(const QByteArray& data) : m_previousValues(std::exchange(t_values.store, &m_values))
{
    qsizetype mark = 0;
    const ByteOrder order = utf16ByteOrder(data, &mark);
    if (order != ByteOrder::None) {
        QStringDecoder decoder(order == ByteOrder::LittleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        m_text = decoder(QByteArrayView(data).sliced(mark));
        m_isText = true;
        return;
    }
    m_bytes = data.startsWith("\xEF\xBB\xBF") ? data.sliced(3) : data;
    // Most files are UTF-8 as they stand: decoded in one go, the decoder
    // telling whether they are (no fold can split a character of valid UTF-8).
    if (!m_bytes.isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8(QByteArrayView(m_bytes));
        if (!utf8.hasError()) {
            m_utf8Bytes = true;
            m_text = std::move(text);
            m_isText = true;
            return;
        }
    }
    bool splitByFold = false;
    m_utf8Bytes = isUtf8WithFolds(m_bytes, &splitByFold);
    // Unless a fold splits a character, the whole text decodes in one go,
    // and each line is then a part of it rather than a decoding of its own.
    if (!splitByFold) {
        m_text = m_utf8Bytes ? QString::fromUtf8(m_bytes) : QString::fromLatin1(m_bytes);
        m_isText = true;
    }
}

VContentScanner::VContentScanner(const QString& text)
    : m_text(text), m_isText(true), m_previousValues(std::exchange(t_values.store, &m_values))
{
}

VContentScanner::~VContentScanner()
{
    t_values.store = m_previousValues;
    t_values.made = nullptr;
}

QString VContentScanner::ownedText(const QString& text)
{
    if (text.isEmpty() || !const_cast<QString&>(text).data_ptr().d_ptr())
        return text;
    Values& values = t_values;
    if (values.store)
        return text.constData() == values.made ? text : values.store->text(text);
    return text.capacity() > 2 * text.size() + 64 ? QString(text.constData(), text.size()) : text;
}

QString VContentScanner::ownedText(QStringView text)
{
    Values& values = t_values;
    if (!values.store)
        return text.toString();
    QString value = values.store->text(text);
    values.made = value.constData();
    return value;
}

const QString& VContentScanner::text() const
{
    if (m_isText)
        return m_text;
    if (m_decodedBytes.isNull() && !m_bytes.isNull())
        m_decodedBytes = decoded(QByteArrayView(m_bytes));
    return m_decodedBytes;
}

bool VContentScanner::contains(QLatin1StringView word) const
{
    // The bytes, when there are any, are the quicker to search.
    return m_bytes.isNull() ? m_text.contains(word, Qt::CaseInsensitive) : asText(m_bytes).contains(word, Qt::CaseInsensitive);
}

bool VContentScanner::isAtEnd()
{
    const auto skip = [this](const auto* data, qsizetype size) {
        while (m_position < size && (isLineEnd(data[m_position]) || isSpace(data[m_position])))
            ++m_position;
        return m_position >= size;
    };
    return m_isText ? skip(reinterpret_cast<const char16_t*>(m_text.constData()), m_text.size())
                    : skip(m_bytes.constData(), m_bytes.size());
}

QString VContentScanner::decoded(QByteArrayView raw) const
{
    return m_utf8Bytes ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
}

QString VContentScanner::nextLine()
{
    if (m_isText)
        return nextLineOf(reinterpret_cast<const char16_t*>(m_text.constData()), m_text.size());
    return nextLineOf(m_bytes.constData(), m_bytes.size());
}

template <class Unit> QString VContentScanner::nextLineOf(const Unit* data, qsizetype size)
{
    using View = std::conditional_t<std::is_same_v<Unit, char>, QByteArrayView, QStringView>;
    using Joined = std::conditional_t<std::is_same_v<Unit, char>, QByteArray, QString>;
    while (m_position < size && isLineEnd(data[m_position]))
        ++m_position;
    if (m_position >= size)
        return QString();

    Joined joined; // used only when the line is folded
    bool isJoined = false;
    View line;
    for (bool first = true;; first = false) {
        const qsizetype start = m_position;
        const qsizetype end = lineEndFrom(data, size, start);
        m_position = end;
        const View piece(data + start, end - start);
        if (first) {
            line = piece;
        } else {
            if (!isJoined)
                joined = Joined(line.data(), line.size());
            isJoined = true;
            joined.append(piece);
        }
        const View sofar = isJoined ? View(joined) : line;
        if (isQuotedPrintableSoftBreak(asText(sofar))) {
            // The next line goes on the value as it stands, blanks included.
            const qsizetype next = m_position + lineEndLength(data, size, m_position);
            if (next < size && !isLineEnd(data[next])) {
                if (!isJoined)
                    joined = Joined(line.data(), line.size());
                isJoined = true;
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
    const View whole = isJoined ? View(joined) : line;
    qsizetype end = whole.size();
    while (end > 0 && (whole[end - 1] == u' ' || whole[end - 1] == u'\t'))
        --end;
    if constexpr (std::is_same_v<Unit, char>) {
        return decoded(whole.first(end));
    } else if (isJoined) {
        joined.truncate(end);
        return joined;
    } else {
        return platform::sharedPart(m_text, whole.first(end));
    }
}

template <class Unit> qsizetype VContentScanner::lineEndFrom(const Unit* data, qsizetype size, qsizetype from)
{
    qsizetype end = from;
    if constexpr (std::is_same_v<Unit, char16_t>) {
        // Four characters at a time while none of them is below 14 (where
        // the line ends are in the code table).
        constexpr quint64 ones = 0x0001000100010001ULL;
        constexpr quint64 highs = 0x8000800080008000ULL;
        while (end + 4 <= size) {
            quint64 four;
            std::memcpy(&four, data + end, sizeof four);
            if (((four - 14 * ones) & ~four & highs) != 0)
                break;
            end += 4;
        }
    }
    while (end < size && (data[end] > '\r' || !isLineEnd(data[end])))
        ++end;
    return end;
}

VTimeZoneTable& VContentScanner::timeZones()
{
    if (!m_timeZones)
        m_timeZones = std::make_unique<VTimeZoneTable>(this);
    return *m_timeZones;
}
