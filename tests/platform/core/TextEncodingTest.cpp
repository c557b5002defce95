#include "platform/core/TextEncoding.h"

#include <algorithm>
#include <gtest/gtest.h>

using platform::TextEncoding;

TEST(TextEncoding, NamesFindTheirConverters)
{
    const std::pair<const char*, const char*> names[] = {
        {"UTF-8", "UTF-8"},           {"utf8", "UTF-8"},         {"ISO-8859-1", "ISO-8859-1"},
        {"latin1", "ISO-8859-1"},     {"windows-1252", "windows-1252"}, {"Shift_JIS", "Shift_JIS"},
        {"  koi8-r ", "KOI8-R"},
    };
    for (const auto& [name, canonical] : names) {
        const auto encoding = TextEncoding::encodingWithName(QString::fromLatin1(name));
        ASSERT_TRUE(encoding) << name;
        EXPECT_EQ(encoding->name().toUpper(), QString::fromLatin1(canonical).toUpper()) << name;
    }
    for (const char* name : {"", "no-such-encoding", "../../etc", "UTF-8; rm"})
        EXPECT_FALSE(TextEncoding::encodingWithName(QString::fromLatin1(name))) << name;
}

TEST(TextEncoding, ConversionsNeverLose)
{
    const QString text = QStringLiteral("K\u00f6ln \u20ac");
    // Latin 1 has no euro sign: no bytes rather than a question mark.
    EXPECT_FALSE(TextEncoding::latin1().encode(text));
    EXPECT_EQ(TextEncoding::latin1().encode(QStringLiteral("K\u00f6ln")), QByteArray("K\xF6ln"));
    const auto windows = TextEncoding::encodingWithName("windows-1252");
    EXPECT_EQ(windows->encode(text), QByteArray("K\xF6ln \x80"));
    EXPECT_EQ(windows->decode(QByteArray("K\xF6ln \x80")), text);
    EXPECT_EQ(TextEncoding::utf8().encode(text), text.toUtf8());
    EXPECT_EQ(TextEncoding::utf8().decode(text.toUtf8()), text);
    // Bytes that are not valid in the encoding: nothing.
    EXPECT_FALSE(TextEncoding::utf8().decode(QByteArray("K\xF6ln")));
    EXPECT_FALSE(TextEncoding::encodingWithName("Shift_JIS")->decode(QByteArray("\x82")));
    const auto japanese = TextEncoding::encodingWithName("Shift_JIS");
    EXPECT_EQ(japanese->decode(*japanese->encode(QStringLiteral("\u6771\u4eac"))), QStringLiteral("\u6771\u4eac"));
    EXPECT_EQ(TextEncoding::latin1().decode(QByteArray()), QString());
}

TEST(TextEncoding, PlatformNumbers)
{
    const std::pair<quint64, const char*> numbers[] = {
        {4, "UTF-8"}, {5, "ISO-8859-1"}, {12, "windows-1252"}, {30, "macintosh"}, {0x94000100, "UTF-16LE"},
    };
    for (const auto& [number, name] : numbers) {
        const auto encoding = TextEncoding::encodingWithNumber(number);
        ASSERT_TRUE(encoding) << number;
        EXPECT_EQ(encoding->name().toUpper(), QString::fromLatin1(name).toUpper()) << number;
    }
    for (const quint64 number : {0ull, 2ull, 6ull, 7ull, 99ull, 0x80000000ull})
        EXPECT_FALSE(TextEncoding::encodingWithNumber(number)) << number;
    const auto unicode = TextEncoding::encodingWithNumber(10);
    ASSERT_TRUE(unicode);
    EXPECT_EQ(unicode->encode("A\u00e9"), QByteArray("\xFF\xFE" "A\0\xE9\0", 6));
    EXPECT_EQ(unicode->decode(QByteArray("\xFF\xFE" "A\0\xE9\0", 6)), QStringLiteral("A\u00e9"));
    EXPECT_FALSE(TextEncoding::encodingWithNumber(1)->encode(QStringLiteral("\u00e9")));
}

TEST(TextEncoding, NumberedEncodingsListUnicodeFirstWithTheirNames)
{
    const QList<quint32> numbers = TextEncoding::availableEncodingNumbers();
    ASSERT_GE(numbers.size(), 10);
    EXPECT_EQ(numbers.first(), 4u);
    EXPECT_TRUE(numbers.contains(5u) && numbers.contains(12u));
    // The Unicode forms come before the first other encoding, which is ASCII.
    const qsizetype ascii = numbers.indexOf(1u);
    EXPECT_TRUE(numbers.indexOf(0x9C000100u) < ascii && numbers.indexOf(10u) < ascii);
    EXPECT_TRUE(std::is_sorted(numbers.begin() + ascii, numbers.end()));
    for (const quint32 number : numbers) {
        EXPECT_TRUE(TextEncoding::encodingWithNumber(number)) << number;
        EXPECT_FALSE(TextEncoding::localizedNameOfEncoding(number).isEmpty()) << number;
    }
    EXPECT_EQ(TextEncoding::localizedNameOfEncoding(5), QStringLiteral("Western (ISO Latin 1)"));
    EXPECT_TRUE(TextEncoding::localizedNameOfEncoding(2).isNull());
    const auto system = TextEncoding::systemEncodingNumber();
    EXPECT_TRUE(!system || numbers.contains(*system));
}
