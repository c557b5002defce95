/*
 * Writes UTF-8 content lines into one growing byte block. Each writer asks room() for the most it
 * could need, writes through the raw pointer and then advances m_size by what it used, so the size
 * of m_bytes is capacity and m_size the real length. A line runs from beginLine() through the
 * appended pieces to endLine(), which folds it when it is too long; takeBytes() finally hands the
 * block over.
 */
#include <daybrook/interchange/VContentOutput.h>

#include <QChar>

#include <algorithm>
#include <array>

namespace {

// The octets a line may hold, its CR LF not counted but the blank of a continuation line included.
constexpr qsizetype kLineOctets = 75;

// Continuation bytes have the form 10xxxxxx. Of the two octets C3 A9, the second is one and the
// first is not, so a cut may go before C3 but not before A9.
bool isContinuationByte(char b) { return (uchar(b) & 0xC0) == 0x80; }

// The ASCII characters a text value keeps as they are: printable ones but
// for the backslash, comma and semicolon, and the tab.
constexpr std::array<bool, 128> kKeptInText = [] {
    // Entries start as false, so control characters other than the tab, and 0x7F, are not kept.
    // The table has 128 places: test for c < 0x80 before indexing.
    std::array<bool, 128> kept{};
    for (int c = 0x20; c < 0x7F; ++c)
        kept[size_t(c)] = c != '\\' && c != ',' && c != ';';
    kept['\t'] = true;
    return kept;
}();

} // namespace

void VContentOutput::reserve(qsizetype size)
{
    // size counts from the start of the buffer, while grow() counts from the end of what is
    // written, hence the difference.
    if (size > m_bytes.size())
        grow(size - m_size);
}

void VContentOutput::grow(qsizetype n)
{
    // Doubling keeps the number of moves small when many short pieces are appended. With 4096
    // bytes of room, 4090 written and 10 more wanted, the new room is 8192.
    m_bytes.resize(std::max(m_size + n, std::max<qsizetype>(m_bytes.size() * 2, 4096)));
    // Resizing can move the block, so m_data must be fetched again, and a pointer got from room()
    // earlier no longer holds.
    m_data = m_bytes.data();
}

QByteArray VContentOutput::takeBytes(qsizetype start)
{
    m_bytes.truncate(m_size);
    // Dropping bytes at the front of a block of its own moves the start of
    // the array, not the bytes.
    m_bytes.remove(0, start);
    // With no room and nothing written, the next append starts a new block through grow(). The
    // mark for unencodable text is left as it is, so it can still be asked for after the bytes are
    // taken.
    m_data = nullptr;
    m_size = 0;
    return std::move(m_bytes);
}

// Expects in to be before end and to point at a unit of 0x80 or more; ASCII is handled by the
// callers. U+00E9 becomes C3 A9.
VContentOutput::Step VContentOutput::appendCharacter(const char16_t* in, const char16_t* end, char* out)
{
    char32_t c = *in++;
    if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
        return {in, out};
    }
    if (QChar::isSurrogate(c)) {
        // The test against end comes before the second half is read, as the text may stop after
        // the first.
        if (QChar::isHighSurrogate(c) && in < end && QChar::isLowSurrogate(*in)) {
            c = QChar::surrogateToUcs4(char16_t(c), *in++);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
            return {in, out};
        }
        // The replacement takes three octets for its one unit, which stays within the room the
        // callers made.
        m_unencodable = true;
        c = QChar::ReplacementCharacter;
    }
    *out++ = char(0xE0 | (c >> 12));
    *out++ = char(0x80 | ((c >> 6) & 0x3F));
    *out++ = char(0x80 | (c & 0x3F));
    return {in, out};
}

void VContentOutput::append(QStringView text)
{
    // At most three octets per UTF-16 unit (a pair of them takes four).
    char* out = room(text.size() * 3);
    const char* const begin = out;
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    while (in < end) {
        if (*in < 0x80) {
            *out++ = char(*in++);
            continue;
        }
        const Step next = appendCharacter(in, end, out);
        in = next.in;
        out = next.out;
    }
    m_size += out - begin;
}

void VContentOutput::appendWideNumber(qint64 value, int width)
{
    // Small counts: exactly width digits, written in place.
    static constexpr qint64 kLimits[] = {1, 10, 100, 1000, 10000};
    // kLimits[width] is the first number with too many digits: width 3 takes values below 1000,
    // and 7 becomes "007". The tests on width come first and keep the index inside the table.
    if (value >= 0 && width >= 1 && width <= 4 && value < kLimits[width]) {
        char* out = room(width);
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[i] = char('0' + value % 10);
        m_size += width;
        return;
    }
    quint64 magnitude = quint64(value);
    char* out = room(24 + std::max(width, 0));
    char* const begin = out;
    if (value < 0) {
        *out++ = '-';
        // Negated as an unsigned number, because the lowest qint64 has no positive counterpart.
        magnitude = 0 - magnitude;
        // The sign uses up one place of the width: -5 at width 3 is written "-05".
        --width;
    }
    char digits[24];
    int count = 0;
    // Runs at least once, so that zero gets a digit. The digits come out lowest first and are
    // copied backwards below.
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int i = count; i < width; ++i)
        *out++ = '0';
    while (count > 0)
        *out++ = digits[--count];
    m_size += out - begin;
}

void VContentOutput::appendEscaped(QStringView text)
{
    // Escaped and encoded in one pass; an escape takes two octets for one unit.
    char* out = room(text.size() * 3);
    const char* const begin = out;
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    while (in < end) {
        const char16_t c = *in;
        if (c < 0x80 && kKeptInText[c]) {
            *out++ = char(c);
            ++in;
            continue;
        }
        if (c >= 0x80) {
            const Step next = appendCharacter(in, end, out);
            in = next.in;
            out = next.out;
            continue;
        }
        // Stepped past before the switch, so that the CR case finds the unit after it at in.
        ++in;
        switch (c) {
        case u'\\':
        case u',':
        case u';':
            *out++ = '\\';
            *out++ = char(c);
            break;
        case u'\r':
            // CR LF is one break; if the LF were left, the break would be written twice. A CR
            // alone falls through to the same output.
            if (in < end && *in == u'\n')
                ++in;
            [[fallthrough]];
        case u'\n':
            *out++ = '\\';
            *out++ = 'n';
            break;
        default: break; // other control characters are left out
        }
    }
    m_size += out - begin;
}

void VContentOutput::appendWithoutControls(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Text between control characters is copied in whole runs. Tabs and line breaks count as
        // controls here, so nothing in the value can end the line.
        if (c >= 0x20 && c != 0x7F)
            continue;
        append(text.sliced(run, i - run));
        run = i + 1;
    }
    append(text.sliced(run));
}

void VContentOutput::appendFolded(QByteArrayView line)
{
    qsizetype at = 0;
    // The first line holds 75 octets, later ones 74 after their blank: 160 ASCII octets become
    // pieces of 75, 74 and 11. A line of exactly 75 is not folded.
    qsizetype space = kLineOctets;
    while (line.size() - at > space) {
        qsizetype cut = at + space;
        // line[cut] would open the next line; if it is in the middle of a character, the cut moves
        // back to that character's first octet.
        while (cut > at && isContinuationByte(line[cut]))
            --cut;
        append(line.sliced(at, cut - at));
        append(QLatin1String("\r\n "));
        at = cut;
        space = kLineOctets - 1; // after the blank
    }
    append(line.sliced(at));
}

void VContentOutput::endLine(qsizetype start)
{
    if (m_size - start > kLineOctets) {
        // The line is copied out first because the folded form is written over the same place in
        // the buffer, and would overwrite octets not yet read.
        m_scratch.truncate(0);
        m_scratch.append(bytes().sliced(start));
        m_size = start;
        appendFolded(m_scratch);
    }
    append(QLatin1String("\r\n"));
}

// appendValue chooses how the value is written. The line starts before the name, so the name and
// the colon count towards the fold.
void VContentOutput::appendLine(QLatin1StringView name, QStringView value, void (VContentOutput::*appendValue)(QStringView))
{
    const qsizetype start = beginLine();
    append(name);
    append(':');
    (this->*appendValue)(value);
    endLine(start);
}

void VContentOutput::appendLine(QLatin1StringView name, QStringView value)
{
    // The value is written without escaping, so a line break in it would reach the output as it
    // stands.
    appendLine(name, value, &VContentOutput::append);
}

void VContentOutput::appendTextLine(QLatin1StringView name, QStringView text)
{
    appendLine(name, text, &VContentOutput::appendEscaped);
}

QByteArray VContentOutput::folded(QByteArrayView line)
{
    VContentOutput out;
    // A fold adds three octets about every 74, so a 24th more is usually enough: 740 ASCII octets
    // need 27 more and get 34. Should it fall short, grow() makes up for it.
    out.reserve(line.size() + line.size() / 24 + 4);
    out.appendFolded(line);
    return out.takeBytes();
}
