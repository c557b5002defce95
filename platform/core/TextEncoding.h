#pragma once

#include <QByteArray>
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
    static TextEncoding utf8();
    static TextEncoding latin1();

    // The canonical name of the encoding ("UTF-8", "ISO-8859-1").
    const QString& name() const { return m_name; }

    // The bytes read as text; nothing when they are not valid in the encoding.
    std::optional<QString> decode(const QByteArray& bytes) const;
    // The text as bytes; nothing when a character has no form in the encoding.
    std::optional<QByteArray> encode(const QString& text) const;

    bool operator==(const TextEncoding& other) const { return m_name == other.m_name; }

private:
    explicit TextEncoding(const QString& name) : m_name(name) {}
    QString m_name;
};

} // namespace platform
