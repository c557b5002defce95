// Rich text comes from other programs and may be anything: its text is read
// in one pass, never an exception, and what is no RTF gives nothing.
#include "platform/core/RTFText.h"

#include <gtest/gtest.h>
#include <random>

TEST(RTFTextTest, TheTextOfTheDocumentIsReadPastTablesAndControlWords)
{
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Helvetica;}}{\colortbl;\red255\green0\blue0;}
\f0\fs24 \cf0 Team {\b meeting}\par
Room 4\tab B\par
})",
         "Team meeting\nRoom 4\tB"},
        // Code-page bytes, Unicode with its replacement character, escaped braces.
        {R"({\rtf1\ansi\ansicpg1252 Caf\'e9 \u8364?5 \{x\}\\})", "Café €5 {x}\\"},
        {R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", "Привет"},
        {R"({\rtf1\uc2 a\u8212--b})", "a—b"},
        // Destinations without text, known or marked with \*.
        {R"({\rtf1{\*\generator Writer;}{\info{\title Secret}}{\*\unknown hidden}Seen{\pict 0a0b}})", "Seen"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt Link}}})", "Link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        const auto text = RTFText::stringWithRTF(QByteArray(c.rtf));
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, QString::fromUtf8(c.text));
    }
    for (const QByteArray& none : {QByteArray(), QByteArray("plain text"), QByteArray("{\\rtfx"), QByteArray("<html>")})
        EXPECT_FALSE(RTFText::stringWithRTF(none)) << none.constData();

    platform::TextAttributes attributes;
    const auto styled = RTFText::attributedStringWithRTF("{\\rtf1 Hello}", attributes);
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->string(), QStringLiteral("Hello"));
}

TEST(RTFTextTest, MutatedAndCutDocumentsAreReadWithoutFault)
{
    const QByteArray seed = R"({\rtf1\ansi\ansicpg1252\uc1{\fonttbl{\f0 Times;}}{\*\gen x}\f0 A {\b bold}\'e9\u8364?\par
{\field{\*\fldinst x}{\fldrslt y}}\tab z})";
    std::mt19937 random(4141);
    const QByteArray alphabet = "{}\\'*u0123456789abcdefrtf -?\n";
    for (int round = 0; round < 3000; ++round) {
        QByteArray data = seed.left(qsizetype(random() % (seed.size() + 1)));
        const int edits = int(random() % 6);
        for (int i = 0; i < edits && !data.isEmpty(); ++i) {
            const qsizetype at = qsizetype(random() % data.size());
            data[at] = alphabet[qsizetype(random() % alphabet.size())];
        }
        if (round % 7 == 0)
            data += QByteArray("\\u").repeated(int(random() % 4)) + "-99999999999";
        const auto text = RTFText::stringWithRTF(data);
        if (text) {
            EXPECT_LE(text->size(), data.size()) << data.constData();
        }
    }
    // Deep nesting costs no stack.
    const QByteArray deep = "{\\rtf1 " + QByteArray("{").repeated(200000) + "x" + QByteArray("}").repeated(200000) + "}";
    EXPECT_EQ(RTFText::stringWithRTF(deep).value_or(QString()), QStringLiteral("x"));
}

// Written text reads back as itself: braces, backslashes, tabs, line breaks
// and characters beyond ASCII (and beyond 16 bits) included; the data is ASCII.
TEST(RTFTextTest, WrittenTextReadsBackAsItself)
{
    const QString texts[] = {
        "", "plain", "a\tb\nc", "{braces} and \\back\\slashes\\", "Caf\u00e9 \u20ac \u4e2d " + QString::fromUcs4(U"\U0001F600"),
        "\\par not a control word",
    };
    for (const QString& text : texts) {
        const QByteArray rtf = RTFText::rtfWithString(text);
        for (const char c : rtf)
            EXPECT_TRUE(uchar(c) < 0x80) << rtf.toStdString();
        EXPECT_EQ(RTFText::stringWithRTF(rtf), std::optional<QString>(text)) << rtf.toStdString();
    }
    EXPECT_EQ(RTFText::stringWithRTF(RTFText::rtfWithString("a\r\nb\rc")), std::optional<QString>("a\nb\nc"));
}
