#pragma once

#include <platform/core/TextStore.h>

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <memory>

class VTimeZoneTable;

// The stream of lines under the V-content readers, over the bytes of a file,
// a download or a drop, or over text.
//
// A UTF-8 byte-order mark is dropped; UTF-16 is recognised by its
// byte-order mark or, without one, by zero bytes (the high or the low byte
// of ASCII) and decoded first; other bytes are UTF-8 when they are valid
// UTF-8 once folded lines are joined, else ISO Latin 1, and each line is
// decoded once as it is read. Lines end at CR LF, LF or CR. Folded lines are
// joined before a line is decoded, so a UTF-8 character another program
// split across a fold still reads.
//
// The scanner also keeps what a reader learns about the whole text: the time
// zones its VTIMEZONE components define, wherever they stand (found on first
// use).
class VContentScanner {
public:
    explicit VContentScanner(const QByteArray& data);
    explicit VContentScanner(const QString& text);
    ~VContentScanner();
    VContentScanner(const VContentScanner&) = delete;
    VContentScanner& operator=(const VContentScanner&) = delete;

    // No line is left (blank lines do not count).
    bool isAtEnd();

    // The next logical line: up to the next line end, with every folded
    // continuation (a line end followed by one blank or tab, which is
    // dropped) joined; a continuation holding only that blank ends the line.
    // A quoted-printable value (ENCODING=QUOTED-PRINTABLE before the first
    // ":") that ends in "=" goes on on the next line, whatever it begins
    // with (a soft line break: the "=" and the line end go). Trailing blanks
    // and tabs are removed. Nothing (a null text) when no line is left.
    QString nextLine();

    // The whole text as read (decoded: made on first use), whether it holds
    // a word in any case, and the position of the next line in it (in
    // units of what is read: bytes or UTF-16 units).
    const QString& text() const;
    bool contains(QLatin1StringView word) const;
    qsizetype position() const { return m_position; }
    void setPosition(qsizetype position) { m_position = position; }

    // The calendar's time zones (VTIMEZONE components anywhere in the text).
    VTimeZoneTable& timeZones();

    // A value as a record keeps it, never keeping the whole text it may be a
    // part of (platform::sharedPart). While a scanner exists on the thread,
    // in the blocks of its store (platform::TextStore), which many values
    // share: a calendar's thousands of values then cost a few allocations,
    // made and freed in blocks, rather than one each. Without a scanner,
    // characters of its own when it is a small part of a much larger text,
    // else the text itself. A text without storage (a literal) stays itself.
    static QString ownedText(const QString& text);
    // The same of characters that are not kept as they stand (always a copy).
    static QString ownedText(QStringView text);

private:
    template <class Unit> QString nextLineOf(const Unit* data, qsizetype size);
    // Where the line from that position ends (the end of the data when no line end follows).
    template <class Unit> static qsizetype lineEndFrom(const Unit* data, qsizetype size, qsizetype from);
    QString decoded(QByteArrayView raw) const;

    // Bytes are read as they stand, each line decoded once: UTF-8, or
    // ISO Latin 1 when the bytes are not UTF-8. Text (UTF-16) is read as text.
    QByteArray m_bytes;
    bool m_utf8Bytes = false;
    QString m_text;
    bool m_isText = false;
    mutable QString m_decodedBytes; // text() of bytes
    qsizetype m_position = 0;
    std::unique_ptr<VTimeZoneTable> m_timeZones;
    // Blocks of the values' store, in characters: small enough that a value
    // kept alone keeps little beside it.
    static constexpr qsizetype kValueBlockSize = 500;
    // The values' store while this scanner is the thread's latest (scanners
    // are locals of the reading functions, so they end in the reverse order).
    platform::TextStore m_values{kValueBlockSize};
    platform::TextStore* m_previousValues;
};
