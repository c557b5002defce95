/*
 * Answers questions about whitespace and letters in text, trims text at its end and supplies
 * indentation. The two trimming functions share one length computation, and the indentation texts
 * come from a table built on first use. Nothing else is kept between calls.
 */
#include "DyXMLParser/StringStringExtensions.h"

#include "platform/core/CharacterSet.h"

#include <QChar>
#include <array>

namespace StringStringExtensions {

namespace {
constexpr unsigned kDeepestLevel = 25;

template <class Pred> bool all(QStringView text, Pred pred)
{
    for (QChar c : text)
        if (!pred(c.unicode()))
            return false;
    return true;
}

qsizetype strippedLength(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isWhitespace(text[end - 1].unicode()))
        --end;
    return end;
}
} // namespace

// The reference points into a static table, so it stays valid after the call. Level 5 gives two
// tabs and four blanks; level 40 is read as 25, which gives twelve tabs and four blanks.
const QString& indentationStringWithLevel(unsigned level)
{
    // Made once: the writer asks for these for every line it writes.
    static const std::array<QString, kDeepestLevel + 1> indentations = [] {
        std::array<QString, kDeepestLevel + 1> result;
        for (unsigned i = 0; i <= kDeepestLevel; ++i) {
            result[i] = QString(qsizetype(i / 2), u'\t');
            if (i % 2)
                result[i] += QStringLiteral("    ");
        }
        return result;
    }();
    return indentations[std::min(level, kDeepestLevel)];
}

bool containsJustNewLines(QStringView text) { return all(text, isNewline); }

bool containsMoreThanBlanks(QStringView text)
{
    const platform::CharacterSet& alphanumeric = platform::CharacterSet::alphanumeric();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the 16-bit range takes two units, so the pair is joined and tested
        // as one code point; ++i steps over its second half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[++i]);
            if (QChar::isLetterOrNumber(code) || QChar::isMark(code))
                return true;
        } else if (alphanumeric.contains(c)) {
            return true;
        }
    }
    return false;
}

QString strippedString(const QString& text)
{
    const qsizetype end = strippedLength(text);
    return end == text.size() ? text : text.left(end);
}

// The result views the caller's characters, which must outlive it.
QStringView strippedString(QStringView text) { return text.left(strippedLength(text)); }

bool isEntityReference(QStringView text) { return text.startsWith(u'%') && text.endsWith(u';'); }

} // namespace StringStringExtensions
