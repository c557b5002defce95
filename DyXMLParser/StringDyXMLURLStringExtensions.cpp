/*
 * Turns text into percent-escaped URL text and back. Both directions first look for something to
 * change and hand the text back if there is nothing. Otherwise they work on UTF-8 bytes, since an
 * escape stands for a byte and not for a character.
 */
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"

#include "platform/core/CharacterSet.h"

#include <QByteArray>
#include <QStringDecoder>

namespace StringDyXMLURLStringExtensions {

namespace {
bool staysInURL(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    switch (c) {
    case u'@': case u'!': case u'$': case u'&': case u'\'': case u'(': case u')': case u'*': case u'+':
    case u',': case u'-': case u'.': case u'/': case u':': case u';': case u'=': case u'?': case u'_':
    case u'~':
        return true;
    default:
        return false;
    }
}

} // namespace

QString percentEscapeString(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && staysInURL(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text;

    static constexpr char kHex[] = "0123456789ABCDEF";
    QString result;
    result.reserve(text.size() * 3);
    result.append(QStringView(text).left(first));
    // The kept prefix is pure ASCII, so this cut never splits a surrogate pair. A "%" is itself
    // escaped: "a%20" becomes "a%2520".
    const QByteArray rest = QStringView(text).mid(first).toUtf8();
    for (const char byte : rest) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80 && staysInURL(b))
            result.append(QChar(b));
        else
            result.append(u'%').append(QChar(kHex[b >> 4])).append(QChar(kHex[b & 15]));
    }
    return result;
}

QString unpercentEscapeString(const QString& text)
{
    if (!text.contains(u'%'))
        return text;
    QByteArray bytes;
    bytes.reserve(text.size());
    const QStringView all(text);
    qsizetype copied = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] != u'%')
            continue;
        // Both digits must lie inside the text: in "a%4" i is 1, and 1 + 2 reaches the size 3.
        if (i + 2 >= all.size())
            return QString();
        const int high = platform::hexDigitValue(all[i + 1].unicode());
        const int low = platform::hexDigitValue(all[i + 2].unicode());
        if (high < 0 || low < 0)
            return QString();
        // In "a%20b" this adds "a" and the byte 32, then copied is 4, where "b" starts.
        bytes.append(all.mid(copied, i - copied).toUtf8()).append(char(high * 16 + low));
        copied = i + 3;
        i += 2;
    }
    bytes.append(all.mid(copied).toUtf8());
    // Decoded only once all bytes are joined, as a character may span escapes ("%C3%A9" is one
    // letter). Stateless makes a sequence cut off at the end an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = decoder.decode(bytes);
    if (decoder.hasError())
        return QString();
    return result;
}

QString filePathForURL(const QString&, const QUrl&) { return QString(); }

} // namespace StringDyXMLURLStringExtensions
