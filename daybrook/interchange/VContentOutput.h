#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <cstring>

// Content lines of iCalendar text written as UTF-8 straight into one byte
// buffer, with no text in between: a line is begun, its pieces appended (as
// written, or escaped as a text value), and ended, which folds it at 75
// octets (only between characters, never leaving a continuation of the
// blank alone) and adds CR LF. A lone half of a surrogate pair, which no
// encoding holds, is written as U+FFFD and noted (hasUnencodableText).
class VContentOutput {
public:
    void reserve(qsizetype size);
    QByteArrayView bytes() const { return QByteArrayView(m_data, m_size); }
    // The bytes written from start on, handed over (the output is left
    // empty). The bytes before start stay in the block as free room, so that
    // as many put in front (QByteArray::prepend) move nothing.
    QByteArray takeBytes(qsizetype start = 0);
    bool hasUnencodableText() const { return m_unencodable; }

    void append(char c)
    {
        *room(1) = c;
        ++m_size;
    }
    void append(QByteArrayView utf8)
    {
        if (!utf8.isEmpty())
            std::memcpy(room(utf8.size()), utf8.data(), size_t(utf8.size()));
        m_size += utf8.size();
    }
    void append(QLatin1StringView ascii) { append(QByteArrayView(ascii.data(), ascii.size())); }
    void append(QStringView text);
    // n bytes of room, left as they are, for what goes in front of the rest
    // (see takeBytes).
    void appendRoom(qsizetype n)
    {
        room(n);
        m_size += n;
    }
    // A number in decimal, at least width digits (zeros in front).
    void appendNumber(qint64 value, int width = 1)
    {
        // Date fields in place: every date has a year and five two-digit fields.
        if ((width == 2 && value >= 0 && value < 100) || (width == 4 && value >= 0 && value < 10000)) {
            char* out = room(width);
            for (int i = width - 1; i >= 0; --i, value /= 10)
                out[i] = char('0' + value % 10);
            m_size += width;
            return;
        }
        appendWideNumber(value, width);
    }
    // A text value as it stands in a line: backslash, comma and semicolon
    // get a backslash in front, a line break (LF, CR LF or CR) is written
    // "\n", tabs stay, and other control characters are left out. The double
    // quote stays as it is (iCalendar has no escape for it).
    void appendEscaped(QStringView text);
    // A value that must stay on its line and has no escapes (a URI, an
    // address): without its control characters.
    void appendWithoutControls(QStringView text);

    // Where the line now begun starts; pass it to endLine.
    qsizetype beginLine() const { return m_size; }
    // Folds the line from start to the end of the buffer and ends it with CR LF.
    void endLine(qsizetype start);
    // Drops what was written from start on (a line begun and given up).
    void rewind(qsizetype start) { m_size = std::min(m_size, start); }
    // "name:value" as one folded line.
    void appendLine(QLatin1StringView name, QStringView value);
    // "name:text" with the text escaped, as one folded line.
    void appendTextLine(QLatin1StringView name, QStringView text);

    // The line of UTF-8 folded as endLine folds it (without a CR LF of its own).
    static QByteArray folded(QByteArrayView line);

private:
    // Room for n more bytes at the end; the buffer grows ahead of the writes.
    char* room(qsizetype n)
    {
        if (m_size + n > m_bytes.size())
            grow(n);
        return m_data + m_size;
    }
    void grow(qsizetype n);
    void appendWideNumber(qint64 value, int width);
    // Writes the character beyond ASCII at in (a pair of surrogates as one)
    // as UTF-8 at out, within room made before. Answers where the next
    // character begins and where the next octet goes.
    struct Step {
        const char16_t* in;
        char* out;
    };
    Step appendCharacter(const char16_t* in, const char16_t* end, char* out);
    void appendFolded(QByteArrayView line);
    void appendLine(QLatin1StringView name, QStringView value, void (VContentOutput::*appendValue)(QStringView));

    QByteArray m_bytes; // its size is the room; m_size bytes are written
    char* m_data = nullptr;
    qsizetype m_size = 0;
    QByteArray m_scratch; // a long line while it is folded
    bool m_unencodable = false;
};
