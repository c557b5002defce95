#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace platform {

// A text encoding (character set) for reading and writing bytes of other
// programs, over ICU's converters. Conversions never guess and never lose:
// bytes that are not valid in the encoding, or text the encoding cannot hold,
// give nothing, so the caller can report it.
class TextEncoding {
public:
    // The encoding of a charset name ("UTF-8", "iso-8859-1", "windows-1252",
    // "Shift_JIS" …: IANA names and their aliases, in any case); nothing for
    // a name no converter knows.
    static std::optional<TextEncoding> encodingWithName(const QString& name);
    // The encoding of a number of the platform's string encodings (1 ASCII,
    // 3 Japanese EUC, 4 UTF-8, 5 ISO Latin 1, 8 Shift JIS, 9 ISO Latin 2,
    // 10 Unicode (UTF-16 with a byte-order mark), 11 to 15 the Windows code
    // pages 1251, 1252, 1253, 1254 and 1250, 21 ISO-2022-JP, 30 the "macintosh" charset,
    // and the UTF-16 and UTF-32 forms with a stated byte order); nothing for
    // a number without a converter.
    static std::optional<TextEncoding> encodingWithNumber(quint64 number);
    // The numbers encodingWithNumber answers for, in display order: the
    // Unicode forms first, then by number.
    static QList<quint32> availableEncodingNumbers();
    // The name shown for an encoding number ("Unicode (UTF-8)"); null for a
    // number without a converter.
    static QString localizedNameOfEncoding(quint32 number);
    // The number of the locale's codeset; nothing when it is none of the numbers.
    static std::optional<quint32> systemEncodingNumber();
    static TextEncoding utf8();
    static TextEncoding latin1();

    // The canonical name of the encoding ("UTF-8", "ISO-8859-1").
    const QString& name() const { return m_name; }

    // The bytes read as text; nothing when they are not valid in the encoding.
    std::optional<QString> decode(const QByteArray& bytes) const;
    // The text as bytes; nothing when a character has no form in the encoding.
    std::optional<QByteArray> encode(const QString& text) const;

    bool operator==(const TextEncoding& other) const
    {
        return m_name == other.m_name && m_byteOrderMark == other.m_byteOrderMark;
    }

private:
    explicit TextEncoding(const QString& name, bool byteOrderMark = false) : m_name(name), m_byteOrderMark(byteOrderMark) {}
    QString m_name;
    // Encoded text begins with a byte-order mark (decoding drops one).
    bool m_byteOrderMark = false;
};

} // namespace platform
