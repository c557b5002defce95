#include "DyXMLParser/UTF8Decoding.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

#include <vector>

using UTF8Decoding::Vectors;

namespace {
// What Qt's decoder makes of the bytes; null where it finds an error.
QString decodedByQt(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// Sequences well-formed and not, each alone and at its edges.
const char* const sequences[] = {
    "\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBB\xBF",
    "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
    "\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
    "\xF5\x80\x80\x80", "\xFF", "\xC3x", "\xE2\x82x", "\xF0\x9F\x98x",
};

QString decoded(const QByteArray& bytes, Vectors vectors)
{
    std::vector<char16_t> out(size_t(bytes.size()) + 1);
    const char16_t* end = UTF8Decoding::decodeWellFormed(bytes, out.data(), vectors);
    return QString::fromUtf16(out.data(), end - out.data());
}
} // namespace

// Each sequence stands at every place of the blocks the ASCII around it is
// read in, with either vectors: checked as Qt's decoder checks it (which
// passes over a sequence cut off at the end) and, when well-formed, decoded
// as Qt decodes it.
TEST(UTF8Decoding, ChecksAndDecodesAsQtWithEitherVectors)
{
    for (const Vectors vectors : {Vectors::Widest, Vectors::Baseline}) {
        SCOPED_TRACE(vectors == Vectors::Widest ? "widest" : "baseline");
        for (const char* sequence : sequences) {
            SCOPED_TRACE(QByteArray(sequence).toHex(' ').toStdString());
            for (int before = 0; before <= 140; ++before) {
                for (const int after : {0, 1, 40, 140}) {
                    const QByteArray bytes = QByteArray(before, 'a') + sequence + QByteArray(after, 'z');
                    const QString expected = decodedByQt(bytes);
                    ASSERT_EQ(UTF8Decoding::isWellFormed(bytes, vectors), !expected.isNull()) << before << " " << after;
                    if (!expected.isNull())
                        ASSERT_EQ(decoded(bytes, vectors), expected) << before << " " << after;
                }
            }
        }
    }
}

// A sequence cut off by the end of the bytes is not well-formed, wherever
// the end falls.
TEST(UTF8Decoding, SequenceCutOffAtTheEndIsRefused)
{
    for (const Vectors vectors : {Vectors::Widest, Vectors::Baseline}) {
        for (const QByteArray cut : {"\xC3", "\xE2\x82", "\xF0\x9F", "\xF0\x9F\x98"}) {
            for (int before = 0; before <= 140; ++before)
                ASSERT_FALSE(UTF8Decoding::isWellFormed(QByteArray(before, 'a') + cut, vectors)) << before;
        }
        EXPECT_TRUE(UTF8Decoding::isWellFormed(QByteArray(), vectors));
    }
}

// Checked while decoded, the bytes are refused exactly where the check alone
// refuses them (a sequence cut off at the end among them), and are otherwise
// decoded the same.
TEST(UTF8Decoding, DecodesCheckedAsItChecksAndDecodes)
{
    for (const Vectors vectors : {Vectors::Widest, Vectors::Baseline}) {
        SCOPED_TRACE(vectors == Vectors::Widest ? "widest" : "baseline");
        for (const char* sequence : sequences) {
            SCOPED_TRACE(QByteArray(sequence).toHex(' ').toStdString());
            for (int before = 0; before <= 140; ++before) {
                for (const QByteArray after : {QByteArray(), QByteArray("z"), QByteArray(70, 'z'), QByteArray("\xE2\x82")}) {
                    const QByteArray bytes = QByteArray(before, 'a') + sequence + after;
                    std::vector<char16_t> out(size_t(bytes.size()) + 1);
                    const char16_t* end = UTF8Decoding::decodeChecked(bytes, out.data(), vectors);
                    ASSERT_EQ(end != nullptr, UTF8Decoding::isWellFormed(bytes, vectors)) << before << " " << after.size();
                    if (end)
                        ASSERT_EQ(QString::fromUtf16(out.data(), end - out.data()), decoded(bytes, vectors)) << before;
                }
            }
        }
    }
}
