/*
 * Reads the text out of an RTF document in one pass, and writes plain text as RTF. The reader
 * keeps a stack of group states that follows the braces, collects plain bytes until they are
 * decoded in the document's code page, and adds characters named by control words straight to the
 * text. Collected bytes have to be flushed before such a character is added, or the two would
 * change order. The attributed form only wraps the plain string, so formatting in the document is
 * dropped.
 */
#include "platform/core/RTFText.h"

#include "platform/core/TextEncoding.h"

#include <QSet>
#include <algorithm>
#include <cctype>
#include <vector>

namespace RTFText {

namespace {

// Destinations whose content is no text of the document.
const QSet<QByteArray>& skippedDestinations()
{
    // "fldinst" is listed and "fldrslt" is not, so a field gives its displayed result and not its
    // instruction.
    static const QSet<QByteArray> names{"fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer",
                                        "headerl", "headerr", "footerl", "footerr", "footnote", "listtable",
                                        "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
                                        "colorschememapping", "latentstyles", "datastore", "fldinst", "bkmkstart", "bkmkend"};
    return names;
}

struct Group {
    bool skipped = false;
    int unicodeSkip = 1;
};

// Keeps a reference to the data, which must outlive the reader. Good for one read(), since the
// position and the text are not reset.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    std::optional<QString> read()
    {
        // The sixth byte must be the version digit, so a longer word that begins with "rtf" does
        // not match. A document without text still gives an engaged optional, holding an empty
        // string.
        const QByteArray head = m_data.trimmed().left(6);
        if (!head.startsWith("{\\rtf") || head.size() < 6 || !std::isdigit(static_cast<unsigned char>(head[5])))
            return std::nullopt;
        std::vector<Group> groups{Group()};
        int pendingSkip = 0;
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            Group& group = groups.back();
            if (c == '{') {
                flushBytes();
                // push_back may move the states, so group must not be used after it; the loop
                // takes a new reference on its next turn.
                groups.push_back(group);
                continue;
            }
            if (c == '}') {
                flushBytes();
                // The outermost state stays, so surplus closing braces leave groups.back() valid.
                if (groups.size() > 1)
                    groups.pop_back();
                continue;
            }
            // Raw line ends are layout of the file: they are no text and do not use up a
            // replacement character either.
            if (c == '\r' || c == '\n')
                continue;
            if (c != '\\') {
                if (pendingSkip > 0) {
                    --pendingSkip;
                    continue;
                }
                if (!group.skipped)
                    m_bytes += c;
                continue;
            }
            if (m_pos >= m_data.size())
                break;
            const char next = m_data[m_pos];
            if (next == '\'') {
                // A byte of the code page.
                const QByteArray hex = m_data.mid(m_pos + 1, 2);
                // mid() gives fewer than two digits at the end of the data, so the position cannot
                // run past it.
                m_pos += 1 + hex.size();
                bool ok = false;
                const int byte = hex.toInt(&ok, 16);
                if (pendingSkip > 0) {
                    --pendingSkip;
                    continue;
                }
                if (ok && !group.skipped)
                    m_bytes += char(byte);
                continue;
            }
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                ++m_pos;
                if (next == '*') {
                    group.skipped = true;
                } else if (!group.skipped && (next == '\\' || next == '{' || next == '}')) {
                    m_bytes += next;
                } else if (!group.skipped && next == '~') {
                    append(QChar(0x00A0));
                } else if (!group.skipped && (next == '\n' || next == '\r')) {
                    // When CR LF follows the backslash, the CR gives the break and the LF is then
                    // passed over as a raw line end.
                    append(QChar('\n'));
                }
                continue;
            }
            // A control word and its optional number; one blank after it belongs to it.
            const qsizetype start = m_pos;
            while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data[m_pos])))
                ++m_pos;
            const QByteArray word = m_data.mid(start, m_pos - start);
            const qsizetype numberStart = m_pos;
            if (m_pos < m_data.size() && m_data[m_pos] == '-')
                ++m_pos;
            while (m_pos < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_pos])) && m_pos - numberStart < 10)
                ++m_pos;
            const bool hasNumber = m_pos > numberStart;
            const int number = hasNumber ? m_data.mid(numberStart, m_pos - numberStart).toInt() : 0;
            if (m_pos < m_data.size() && m_data[m_pos] == ' ')
                ++m_pos;
            control(word, hasNumber, number, group, pendingSkip);
        }
        flushBytes();
        // Trailing line breaks of the last paragraph are no text.
        while (m_text.endsWith(QLatin1Char('\n')))
            m_text.chop(1);
        return m_text;
    }

private:
    void control(const QByteArray& word, bool hasNumber, int number, Group& group, int& pendingSkip)
    {
        if (skippedDestinations().contains(word)) {
            group.skipped = true;
            return;
        }
        if (word == "ansicpg" && hasNumber) {
            if (const auto encoding = platform::TextEncoding::encodingWithName(QStringLiteral("windows-%1").arg(number)))
                m_encoding = *encoding;
            return;
        }
        if (word == "uc" && hasNumber) {
            group.unicodeSkip = std::max(0, number);
            return;
        }
        if (group.skipped)
            return;
        if (word == "par" || word == "line" || word == "sect" || word == "page") {
            append(QChar('\n'));
        } else if (word == "tab") {
            append(QChar('\t'));
        } else if (word == "u" && hasNumber) {
            // Units above 32767 are written as negative numbers: -10179 + 65536 = 55357, which is
            // 0xD83D. The halves of a surrogate pair come as two such words and join in m_text.
            append(QChar(char16_t(number < 0 ? number + 65536 : number)));
            pendingSkip = group.unicodeSkip;
        } else if (word == "emdash") {
            append(QChar(0x2014));
        } else if (word == "endash") {
            append(QChar(0x2013));
        } else if (word == "bullet") {
            append(QChar(0x2022));
        } else if (word == "lquote" || word == "rquote") {
            append(QChar(word == "lquote" ? 0x2018 : 0x2019));
        } else if (word == "ldblquote" || word == "rdblquote") {
            append(QChar(word == "ldblquote" ? 0x201C : 0x201D));
        }
    }

    void append(QChar c)
    {
        flushBytes();
        m_text += c;
    }

    // Decodes the collected run as a whole, because in a multi-byte code page one character can
    // take several \'hh escapes. A run that does not decode is read as Latin-1, which has a
    // character for each byte value.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const std::optional<QString> decoded = m_encoding.decode(m_bytes);
        m_text += decoded ? *decoded : QString::fromLatin1(m_bytes);
        m_bytes.clear();
    }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
    QByteArray m_bytes;
    QString m_text;
    platform::TextEncoding m_encoding = platform::TextEncoding::encodingWithName(QStringLiteral("windows-1252"))
                                            .value_or(platform::TextEncoding::latin1());
};

} // namespace

std::optional<QString> stringWithRTF(const QByteArray& data)
{
    return Reader(data).read();
}

std::optional<platform::AttributedString> attributedStringWithRTF(const QByteArray& data, const platform::TextAttributes& attributes)
{
    const std::optional<QString> text = stringWithRTF(data);
    if (!text)
        return std::nullopt;
    return platform::AttributedString(*text, attributes);
}

QByteArray rtfWithString(const QString& text)
{
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\uc1\\f0 ");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // one break for CR LF
        // The line feed after \par and the blank after \tab end the control word; without them a
        // following letter would join it.
        if (c == u'\n' || c == u'\r')
            rtf += "\\par\n";
        else if (c == u'\t')
            rtf += "\\tab ";
        else if (c == u'\\' || c == u'{' || c == u'}')
            rtf += '\\' + QByteArray(1, char(c));
        else if (c >= 0x20 && c < 0x7F)
            rtf += char(c);
        else
            rtf += "\\u" + QByteArray::number(qint16(c)) + '?';
    }
    rtf += '}';
    return rtf;
}

} // namespace RTFText
