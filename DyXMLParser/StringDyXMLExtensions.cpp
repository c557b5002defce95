#include "DyXMLParser/StringDyXMLExtensions.h"

#include "platform/core/Assertion.h"
#include "platform/core/Scanner.h"
#include "platform/core/SharedText.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace StringDyXMLExtensions {

namespace {

struct Entity {
    QStringView name;
    char16_t character;
};

// Looked up case-sensitively. A constant table: nothing to build, nothing to guard.
constexpr std::array<Entity, 12> kEntities{{
    {u"lt", u'<'},
    {u"gt", u'>'},
    {u"amp", u'&'},
    {u"quot", u'"'},
    {u"apos", u'\''},
    {u"uuml", u'\u00FC'},
    {u"auml", u'\u00E4'},
    {u"ouml", u'\u00F6'},
    {u"Uuml", u'\u00DC'},
    {u"Auml", u'\u00C4'},
    {u"Ouml", u'\u00D6'},
    {u"szlig", u'\u00DF'},
}};

// The code point of a character reference ("#65", "#x41"); reports the
// assertion failures of unreadable, zero and impossible values.
char32_t characterReferenceValue(QStringView name)
{
    long long value = 0;
    if ((name[1] == u'x' || name[1] == u'X') && name.size() > 2) {
        platform::Scanner scanner(name.mid(2));
        unsigned hex = 0;
        if (!scanner.scanHexInt(&hex))
            DY_ASSERT_FAILURE(QStringLiteral("parsing entity hex value %1").arg(name));
        value = hex;
    } else {
        // Decimal as a number reading does it: blanks and a sign allowed, 0 when no digit.
        platform::Scanner scanner(name.mid(1));
        int decimal = 0;
        scanner.scanInt(&decimal);
        value = decimal;
    }
    DY_ASSERT(value != 0, QStringLiteral("parsing entity value result 0"));
    DY_ASSERT(value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF),
              QStringLiteral("parsing entity hex value %1").arg(name));
    return char32_t(value);
}

bool isLineEnd(char16_t c) { return c == u'\n' || c == u'\r'; }

// Copies text, writing replacement(c) for each character that has one; the
// receiver itself when no character has one.
template <class Replacement> QString escaped(const QString& text, Replacement replacement)
{
    QString result;
    bool changed = false;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView written = replacement(text[i].unicode());
        if (written.isNull())
            continue;
        if (!changed)
            result.reserve(text.size() + 16);
        changed = true;
        result.append(QStringView(text).mid(copied, i - copied)).append(written);
        copied = i + 1;
    }
    if (!changed)
        return text;
    return result.append(QStringView(text).mid(copied));
}

} // namespace

void appendSubstitutedEntity(QString& out, QStringView name)
{
    if (name.size() > 1 && name[0] == u'#') {
        const char32_t code = characterReferenceValue(name);
        if (QChar::requiresSurrogates(code))
            out.append(QChar(QChar::highSurrogate(code))).append(QChar(QChar::lowSurrogate(code)));
        else
            out.append(QChar(char16_t(code)));
        return;
    }
    for (const Entity& entity : kEntities)
        if (entity.name == name) {
            out.append(QChar(entity.character));
            return;
        }
    out.append(name);
}

QString xmlSubstitutedEntity(QStringView name)
{
    QString result;
    appendSubstitutedEntity(result, name);
    return result;
}

QString replaceEntities(const QString& text)
{
    // Reads as a scanner that skips line feeds and carriage returns would:
    // the piece before each "&", then the name up to ";".
    const QStringView all(text);
    const qsizetype n = all.size();
    qsizetype amp = all.indexOf(u'&');
    if (amp < 0)
        return text;
    auto skipLineEnds = [&](qsizetype p) {
        while (p < n && isLineEnd(all[p].unicode()))
            ++p;
        return p;
    };

    QString result;
    bool replaced = false;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype start = skipLineEnds(pos);
        if (start >= n)
            break;
        amp = all.indexOf(u'&', start);
        if (amp < 0) {
            result.append(all.mid(start));
            break;
        }
        const qsizetype nameStart = skipLineEnds(amp + 1);
        const qsizetype semicolon = nameStart < n ? all.indexOf(u';', nameStart) : -1;
        if (semicolon < 0) {
            // No reference can follow: the rest stays as it is.
            result.append(all.mid(start));
            break;
        }
        if (semicolon == nameStart) {
            // "&;" names nothing: kept as written.
            result.append(all.mid(start, semicolon + 1 - start));
        } else {
            if (!replaced)
                result.reserve(n);
            replaced = true;
            result.append(all.mid(start, amp - start));
            appendSubstitutedEntity(result, all.mid(nameStart, semicolon - nameStart));
        }
        pos = semicolon + 1;
    }
    return replaced ? result : text;
}

namespace {
// Tabs and line ends all stand below 14: one comparison tells most characters.
constexpr unsigned kBreaks = (1u << u'\t') | (1u << u'\n') | (1u << u'\r');
bool isBreak(char16_t c) { return c < 14 && ((kBreaks >> c) & 1u) != 0; }
// In line: most texts are shorter than a block of eight.
bool hasNoBreak(const char16_t* from, const char16_t* to)
{
    for (; from != to; ++from)
        if (isBreak(*from))
            return false;
    return true;
}
} // namespace

bool isCleanXMLString(QStringView text)
{
    const qsizetype n = text.size();
    if (n >= 2 && text[0] == u' ' && text[1] == u' ')
        return false;
    const char16_t* chars = text.utf16();
#if defined(__SSE2__)
    // Eight characters at a time, the last eight read again where the text
    // does not divide: this runs over every text a parse keeps. One test
    // finds any character below 14; where there is one, the characters from
    // that block on are told one by one (other control characters are rare).
    const auto eightBelowFourteen = [&](qsizetype p) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + p));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(block, _mm_set1_epi16(13)), _mm_setzero_si128())) != 0;
    };
    if (n >= 8) {
        qsizetype p = 0;
        while (p + 8 < n && !eightBelowFourteen(p))
            p += 8;
        if (p + 8 >= n) {
            p = n - 8;
            if (!eightBelowFourteen(p))
                return true;
        }
        return hasNoBreak(chars + p, chars + n);
    }
#endif
    return hasNoBreak(chars, chars + n);
}

QString cleanupXMLString(const QString& text)
{
    if (isCleanXMLString(text))
        return text;
    // Pieces between tabs and line ends are appended in order; while they are
    // one contiguous stretch of the receiver no text is made.
    const QStringView all(text);
    const qsizetype n = all.size();
    auto skipBreaks = [&](qsizetype p) {
        while (p < n && isBreak(all[p].unicode()))
            ++p;
        return p;
    };

    qsizetype pos = skipBreaks(0);
    qsizetype blanksEnd = pos;
    while (blanksEnd < n && all[blanksEnd] == u' ')
        ++blanksEnd;
    bool pendingBlank = blanksEnd > pos;
    pos = blanksEnd;

    // The result stays a slice of the receiver until a piece does not follow
    // on from the previous one; only then is a text made.
    QString built;
    bool isBuilt = false;
    qsizetype sliceStart = -1, sliceEnd = -1;
    auto append = [&](QStringView piece, qsizetype from) { // from < 0: not a part of the receiver
        if (!isBuilt && from >= 0 && (sliceStart < 0 || from == sliceEnd)) {
            sliceStart = sliceStart < 0 ? from : sliceStart;
            sliceEnd = from + piece.size();
            return;
        }
        if (!isBuilt) {
            built.reserve(n + 1);
            if (sliceStart >= 0)
                built.append(all.mid(sliceStart, sliceEnd - sliceStart));
            isBuilt = true;
        }
        built.append(piece);
    };

    for (;;) {
        pos = skipBreaks(pos);
        if (pos >= n)
            break;
        qsizetype end = pos;
        bool blank = true;
        for (; end < n && !isBreak(all[end].unicode()); ++end)
            blank = blank && all[end] == u' ';
        if (!blank) {
            // The first piece after leading blanks keeps one of them.
            if (pendingBlank && all[pos - 1] == u' ')
                append(all.mid(pos - 1, end - pos + 1), pos - 1);
            else if (pendingBlank)
                append(u" ", -1), append(all.mid(pos, end - pos), pos);
            else
                append(all.mid(pos, end - pos), pos);
            pendingBlank = false;
        }
        pos = end;
    }
    if (isBuilt)
        return built;
    if (sliceStart < 0 || (sliceStart == 0 && sliceEnd == n))
        return text;
    // A parsed text without its formatting keeps the characters it has.
    return platform::sharedPart(text, all.sliced(sliceStart, sliceEnd - sliceStart));
}

QString insertEntities(const QString& text)
{
    return escaped(text, [](char16_t c) -> QStringView {
        switch (c) {
        case u'&': return u"&amp;";
        case u'<': return u"&lt;";
        case u'>': return u"&gt;";
        case u'\n': return u"<br />";
        default: return {};
        }
    });
}

QString fixWhiteSpaces(const QString& text)
{
    return escaped(text, [](char16_t c) -> QStringView { return c == u'\t' ? QStringView(u"&#9;") : QStringView(); });
}

QString replaceLineBreaks(const QString& text)
{
    if (!text.contains(u'\n'))
        return text;
    QString result = text;
    return result.remove(u'\n');
}

QString namespacePrefix(const QString& name)
{
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.left(colon);
}

QString localPart(const QString& name)
{
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

namespace {

bool isNameStartCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameCharacter(char32_t c)
{
    if (isNameStartCharacter(c))
        return true;
    return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 || (c >= 0x300 && c <= 0x36F)
        || (c >= 0x203F && c <= 0x2040);
}

} // namespace

bool isXMLName(QStringView name)
{
    if (name.isEmpty())
        return false;
    // Names in documents are nearly always ASCII: one table look-up per
    // character, the full rules only from the first other character on.
    static const auto ascii = [] {
        std::array<unsigned char, 128> kinds{};
        for (char32_t c = 0; c < 128; ++c)
            kinds[c] = isNameStartCharacter(c) ? 2 : isNameCharacter(c) ? 1 : 0;
        return kinds;
    }();
    const char16_t* chars = name.utf16();
    const qsizetype size = name.size();
    if (chars[0] < 128 && ascii[chars[0]] != 2)
        return false;
    qsizetype plain = 0;
    while (plain < size && chars[plain] < 128 && ascii[chars[plain]] != 0)
        ++plain;
    if (plain == size)
        return true;
    if (chars[plain] < 128)
        return false;
    bool first = plain == 0;
    name = name.sliced(plain);
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == name.size() || !name[i + 1].isLowSurrogate())
                return false;
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
        if (first ? !isNameStartCharacter(c) : !isNameCharacter(c))
            return false;
        first = false;
    }
    return true;
}

void appendQuotedLiteral(QString& out, const QString& value)
{
    if (!value.contains(u'"')) {
        out += QLatin1Char('"') + value + QLatin1Char('"');
    } else if (!value.contains(u'\'')) {
        out += QLatin1Char('\'') + value + QLatin1Char('\'');
    } else {
        out += QLatin1Char('"');
        for (const QChar c : value) {
            if (c == u'"')
                out += QLatin1String("&#34;");
            else
                out += c;
        }
        out += QLatin1Char('"');
    }
}

} // namespace StringDyXMLExtensions
