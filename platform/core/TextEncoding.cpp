/*
 * Converts between bytes and QString for a named or numbered character set. A name is resolved
 * through ICU to one canonical spelling, so two aliases compare equal and decode and encode can
 * pick their path by comparing names. Latin-1 and UTF-8 are converted by Qt, the rest by an ICU
 * converter opened for the call and closed with it. Numbers map to names through one static table,
 * which also gives the titles to localise and the order in which the system's codeset is matched.
 */
#include <platform/core/TextEncoding.h>

#include "platform/core/StringsTable.h"

#include <QStringDecoder>
#include <algorithm>
#include <langinfo.h>
#include <memory>
#include <vector>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace platform {

namespace {

const QString kUtf8 = QStringLiteral("UTF-8");
const QString kLatin1 = QStringLiteral("ISO-8859-1");

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first byte or character it cannot convert.
Converter openStrictConverter(const QString& name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.toLatin1().constData(), &status));
    if (U_FAILURE(status) || !converter)
        return nullptr;
    // ICU by default substitutes what it cannot convert; with the stop callbacks the conversion
    // fails instead, which decode and encode rely on.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return U_FAILURE(status) ? nullptr : std::move(converter);
}

// Accepts 1 to 64 ASCII letters, digits and "-", "_", ".", ":". This keeps out the comma, with
// which ICU begins converter options, and characters that toLatin1 would lose.
bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.' && c != u':')
            return false;
    return true;
}

} // namespace

namespace {

// One row of the table: the number, the charset name given to ICU, and the English title that
// serves as the key for StringsTable.
struct NumberedEncoding {
    quint32 number;
    const char* charset;
    const char* title;
};

// Unicode: UTF-16 in the machine's order (little-endian here) after a byte-order mark.
constexpr quint32 kUnicodeWithMark = 10;

const std::vector<NumberedEncoding>& numberedEncodings()
{
    static const std::vector<NumberedEncoding> table{
        {1, "US-ASCII", "Western (ASCII)"},
        {3, "EUC-JP", "Japanese (EUC)"},
        {4, "UTF-8", "Unicode (UTF-8)"},
        {5, "ISO-8859-1", "Western (ISO Latin 1)"},
        {8, "Shift_JIS", "Japanese (Shift JIS)"},
        {9, "ISO-8859-2", "Central European (ISO Latin 2)"},
        {kUnicodeWithMark, "UTF-16LE", "Unicode (UTF-16)"},
        {11, "windows-1251", "Cyrillic (Windows)"},
        {12, "windows-1252", "Western (Windows Latin 1)"},
        {13, "windows-1253", "Greek (Windows)"},
        {14, "windows-1254", "Turkish (Windows Latin 5)"},
        {15, "windows-1250", "Central European (Windows Latin 2)"},
        {21, "ISO-2022-JP", "Japanese (ISO 2022-JP)"},
        {30, "macintosh", "Western (Mac OS Roman)"},
        {0x90000100, "UTF-16BE", "Unicode (UTF-16BE)"},
        {0x94000100, "UTF-16LE", "Unicode (UTF-16LE)"},
        {0x8C000100, "UTF-32", "Unicode (UTF-32)"},
        {0x98000100, "UTF-32BE", "Unicode (UTF-32BE)"},
        {0x9C000100, "UTF-32LE", "Unicode (UTF-32LE)"},
    };
    return table;
}

// Takes 64 bits so that a larger number is compared whole, not cut down to one that happens to
// match.
const NumberedEncoding* numberedEncoding(quint64 number)
{
    for (const NumberedEncoding& entry : numberedEncodings())
        if (entry.number == number)
            return &entry;
    return nullptr;
}

// Besides 4 and 10, the Unicode numbers in the table share the low half 0x0100: 0x94000100 &
// 0xFFFF is 0x100.
bool isUnicode(quint32 number) { return number == 4 || number == kUnicodeWithMark || (number & 0xFFFF) == 0x100; }

} // namespace

std::optional<TextEncoding> TextEncoding::encodingWithNumber(quint64 number)
{
    // Handled apart because the name alone would give plain UTF-16LE, which is what 0x94000100
    // stands for, without the mark.
    if (number == kUnicodeWithMark)
        return TextEncoding(QStringLiteral("UTF-16LE"), true);
    const NumberedEncoding* entry = numberedEncoding(number);
    if (!entry)
        return std::nullopt;
    return encodingWithName(QString::fromLatin1(entry->charset));
}

QList<quint32> TextEncoding::availableEncodingNumbers()
{
    QList<quint32> numbers;
    for (const NumberedEncoding& entry : numberedEncodings())
        if (encodingWithNumber(entry.number))
            numbers += entry.number;
    // Gives 4, 10, 0x8C000100, 0x90000100 and so on, then 1, 3, 5, 8, when ICU has all the
    // converters.
    std::stable_sort(numbers.begin(), numbers.end(), [](quint32 a, quint32 b) {
        if (isUnicode(a) != isUnicode(b))
            return isUnicode(a);
        return a < b;
    });
    return numbers;
}

QString TextEncoding::localizedNameOfEncoding(quint32 number)
{
    const NumberedEncoding* entry = numberedEncoding(number);
    if (!entry || !encodingWithNumber(number))
        return QString();
    return StringsTable::localizedString(QString::fromLatin1(entry->title));
}

// Compares resolved encodings, not spellings, so a codeset reported under an alias still finds its
// number. The codeset is that of the C locale in force at the call.
std::optional<quint32> TextEncoding::systemEncodingNumber()
{
    const auto system = encodingWithName(QString::fromLatin1(nl_langinfo(CODESET)));
    if (!system)
        return std::nullopt;
    for (const NumberedEncoding& entry : numberedEncodings())
        if (entry.number != kUnicodeWithMark && encodingWithNumber(entry.number) == system)
            return entry.number;
    return std::nullopt;
}

TextEncoding TextEncoding::utf8() { return TextEncoding(kUtf8); }
TextEncoding TextEncoding::latin1() { return TextEncoding(kLatin1); }

std::optional<TextEncoding> TextEncoding::encodingWithName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (!isPlainName(trimmed))
        return std::nullopt;
    const Converter converter = openStrictConverter(trimmed);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const char* internal = ucnv_getName(converter.get(), &status);
    if (U_FAILURE(status) || !internal)
        return std::nullopt;
    // The name other programs use for it: MIME's, else IANA's, else ICU's own.
    for (const char* standard : {"MIME", "IANA"}) {
        // ICU calls return at once when the status passed in is already a failure, so it is reset
        // for each standard.
        status = U_ZERO_ERROR;
        const char* known = ucnv_getStandardName(internal, standard, &status);
        // UTF-8 is put in the exact spelling of kUtf8, because decode and encode compare names
        // case-sensitively.
        if (U_SUCCESS(status) && known)
            return TextEncoding(QString::fromLatin1(known).toUpper() == kUtf8 ? kUtf8 : QString::fromLatin1(known));
    }
    return TextEncoding(QString::fromLatin1(internal));
}

std::optional<QString> TextEncoding::decode(const QByteArray& given) const
{
    // Drops one leading FF FE only for the encoding with a mark; bytes without it are read just
    // the same.
    const QByteArray bytes = m_byteOrderMark && given.startsWith("\xFF\xFE") ? given.sliced(2) : given;
    // Every byte is a Latin-1 character, so this path cannot fail.
    if (m_name == kLatin1)
        return QString::fromLatin1(bytes);
    if (m_name == kUtf8) {
        // Stateless makes a sequence cut off at the end an error, instead of keeping it for a
        // following call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    const Converter converter = openStrictConverter(m_name);
    if (!converter)
        return std::nullopt;
    // Every byte gives at most two UTF-16 units (a character beyond U+FFFF
    // takes at least two bytes in any encoding that has one).
    QString text(qsizetype(bytes.size()) * 2 + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                                         bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The buffer was sized for the worst case, 7 units for 3 bytes; only the units written are
    // kept.
    text.truncate(length);
    return text;
}

std::optional<QByteArray> TextEncoding::encode(const QString& text) const
{
    if (m_byteOrderMark) {
        // The encoding made here has the same name but no mark, so the call goes one level deep.
        // "A" gives FF FE 41 00, and empty text gives the mark alone.
        const std::optional<QByteArray> bytes = TextEncoding(m_name).encode(text);
        return bytes ? std::optional(QByteArray("\xFF\xFE") + *bytes) : std::nullopt;
    }
    if (m_name == kUtf8) {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        QByteArray bytes = encoder(text);
        if (encoder.hasError())
            return std::nullopt;
        return bytes;
    }
    if (m_name == kLatin1) {
        // toLatin1 does not report characters it cannot hold, so they are looked for first: the
        // euro sign, U+20AC, gives nothing.
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return std::nullopt;
        return text.toLatin1();
    }
    const Converter converter = openStrictConverter(m_name);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // A first pass without a buffer only measures. Overflow is therefore the expected status,
    // while other failures mean a character the encoding lacks. Empty text needs 0 bytes and
    // passes too.
    const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, reinterpret_cast<const UChar*>(text.constData()),
                                           int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QByteArray bytes(needed, Qt::Uninitialized);
    // The overflow left by measuring would make the second call return without writing.
    status = U_ZERO_ERROR;
    // The second pass starts from the initial state, which matters for encodings with shift states
    // such as ISO-2022-JP.
    ucnv_resetFromUnicode(converter.get());
    // The buffer has no room for a terminating zero; ICU reports that as a warning, which
    // U_FAILURE does not count.
    ucnv_fromUChars(converter.get(), bytes.data(), needed, reinterpret_cast<const UChar*>(text.constData()),
                    int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return bytes;
}

} // namespace platform
