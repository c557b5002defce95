#include "platform/core/TextEncoding.h"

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
