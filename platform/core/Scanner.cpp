/*
 * Scans text by UTF-16 unit for literals, runs of characters and numbers. Each scan starts at
 * skipped(), works on a local position and stores it in m_pos only once it has succeeded, which is
 * how a failed scan leaves the scanner unmoved. The QString overloads call the view ones and copy
 * the text out only on success.
 */
#include "platform/core/Scanner.h"

#include <QLocale>
#include <algorithm>
#include <climits>

namespace platform {

// m_text must not be null here, because string() takes a null one to mean that a view is scanned.
// m_view points into m_text, so m_text has to be declared first.
Scanner::Scanner(const QString& text)
    : m_text(text.isNull() ? QStringLiteral("") : text)
    , m_view(m_text)
    , m_data(m_view.utf16())
    , m_size(m_view.size())
    , m_skip(&CharacterSet::whitespaceAndNewline())
{
}

Scanner::Scanner(QStringView text)
    : m_view(text)
    , m_data(text.utf16())
    , m_size(text.size())
    , m_skip(&CharacterSet::whitespaceAndNewline())
{
}

// Takes the searches that find() does not do inline: longer strings and single letters. Folds case
// only when stop has a character with case variants. An empty stop is never found, so
// scanUpToString then collects to the end. The index is turned back into a position in the whole
// text: a hit at 2 when searching from 5 gives 7.
qsizetype Scanner::findSlow(QStringView stop, qsizetype from) const
{
    bool caseless = false;
    if (!m_caseSensitive)
        for (QChar c : stop)
            caseless = caseless || hasCaseVariants(c);
    if (stop.isEmpty())
        return -1;
    const qsizetype at = QStringView(m_data + from, m_size - from).indexOf(stop, 0, caseless ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return at < 0 ? -1 : from + at;
}

bool Scanner::scanLiteral(QStringView literal)
{
    const qsizetype p = skipped();
    if (literal.isEmpty() || m_size - p < literal.size())
        return false;
    const QStringView here(m_data + p, literal.size());
    bool caseless = false;
    if (!m_caseSensitive)
        for (QChar c : literal)
            caseless = caseless || hasCaseVariants(c);
    if (caseless ? here.compare(literal, Qt::CaseInsensitive) != 0 : here != literal)
        return false;
    m_pos = p + literal.size();
    return true;
}

bool Scanner::scanString(QStringView literal, QString* into)
{
    // Taken before the match moves the position, so the result is the text as it stands in the
    // source: matching "abc" against "ABC" without regard to case gives "ABC".
    const qsizetype start = skipped();
    if (!scanString(literal))
        return false;
    if (into)
        *into = QStringView(m_data + start, literal.size()).toString();
    return true;
}

bool Scanner::scanUpToString(QStringView stop, QString* into)
{
    QStringView v;
    if (!scanUpToString(stop, &v))
        return false;
    if (into)
        *into = v.toString();
    return true;
}

// Skipping comes first, so leading characters that are in both the set and the skip set are not
// collected. With the default skip set, scanning " a" for whitespace fails.
bool Scanner::scanSpan(const CharacterSet& set, bool inSet, QStringView* into)
{
    const qsizetype p = skipped();
    qsizetype end = p;
    while (end < m_size && set.contains(m_data[end]) == inSet)
        ++end;
    if (end == p)
        return false;
    if (into)
        *into = QStringView(m_data + p, end - p);
    m_pos = end;
    return true;
}

bool Scanner::scanCharactersFromSet(const CharacterSet& set, QStringView* into)
{
    return scanSpan(set, true, into);
}

bool Scanner::scanCharactersFromSet(const CharacterSet& set, QString* into)
{
    QStringView v;
    if (!scanCharactersFromSet(set, &v))
        return false;
    if (into)
        *into = v.toString();
    return true;
}

bool Scanner::scanUpToCharactersFromSet(const CharacterSet& set, QStringView* into)
{
    return scanSpan(set, false, into);
}

bool Scanner::scanUpToCharactersFromSet(const CharacterSet& set, QString* into)
{
    QStringView v;
    if (!scanUpToCharactersFromSet(set, &v))
        return false;
    if (into)
        *into = v.toString();
    return true;
}


bool Scanner::scanHexInt(unsigned* value)
{
    qsizetype p = skipped();
    // The prefix is taken only when a hexadecimal digit follows it: "0xg" reads as 0 and leaves
    // the position at the "x".
    if (p + 1 < m_size && m_data[p] == '0' && (m_data[p + 1] == 'x' || m_data[p + 1] == 'X') && p + 2 < m_size
        && hexDigitValue(m_data[p + 2]) >= 0)
        p += 2;
    unsigned long long v = 0;
    bool overflow = false;
    const qsizetype start = p;
    while (p < m_size && hexDigitValue(m_data[p]) >= 0) {
        v = v * 16 + unsigned(hexDigitValue(m_data[p]));
        // Holding v at UINT_MAX keeps the next multiplication by 16 within 64 bits, however many
        // digits follow.
        if (v > UINT_MAX)
            overflow = true, v = UINT_MAX;
        ++p;
    }
    if (p == start)
        return false;
    if (value)
        *value = overflow ? UINT_MAX : unsigned(v);
    m_pos = p;
    return true;
}

bool Scanner::scanLongLong(long long* value)
{
    qsizetype p = skipped();
    bool negative = false;
    if (p < m_size && (m_data[p] == '-' || m_data[p] == '+'))
        negative = m_data[p++] == '-';
    const qsizetype start = p;
    unsigned long long v = 0;
    bool overflow = false;
    while (p < m_size && m_data[p] >= '0' && m_data[p] <= '9') {
        if (!overflow) {
            v = v * 10 + unsigned(m_data[p] - '0');
            if (v > (unsigned long long)LLONG_MAX + 1)
                overflow = true;
        }
        ++p;
    }
    // A sign without a digit fails, and the sign is not consumed.
    if (p == start)
        return false;
    long long result;
    // v is the magnitude without its sign. 9223372036854775808 fits only as a negative: with a
    // minus it gives LLONG_MIN, without one LLONG_MAX. Subtracting in unsigned arithmetic avoids
    // negating a signed value that has no positive counterpart.
    if (overflow || (!negative && v > (unsigned long long)LLONG_MAX))
        result = negative ? LLONG_MIN : LLONG_MAX;
    else
        result = negative ? (long long)(0 - v) : (long long)v;
    if (value)
        *value = result;
    m_pos = p;
    return true;
}

bool Scanner::scanInt(int* value)
{
    long long v;
    if (!scanLongLong(&v))
        return false;
    // "3000000000" gives 2147483647, and the position still moves past all ten digits.
    if (value)
        *value = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
    return true;
}

bool Scanner::scanDouble(double* value)
{
    qsizetype p = skipped();
    const qsizetype start = p;
    if (p < m_size && (m_data[p] == '-' || m_data[p] == '+'))
        ++p;
    bool digits = false;
    while (p < m_size && m_data[p] >= '0' && m_data[p] <= '9')
        ++p, digits = true;
    if (p < m_size && m_data[p] == '.') {
        ++p;
        while (p < m_size && m_data[p] >= '0' && m_data[p] <= '9')
            ++p, digits = true;
    }
    // Digits on one side of the point are enough: ".5" and "5." pass, a lone "." or sign does not.
    if (!digits)
        return false;
    if (p < m_size && (m_data[p] == 'e' || m_data[p] == 'E')) {
        // The exponent is tried with its own position and kept only if it has a digit, so "2em"
        // reads as 2 and stops before the "e".
        qsizetype e = p + 1;
        if (e < m_size && (m_data[e] == '-' || m_data[e] == '+'))
            ++e;
        if (e < m_size && m_data[e] >= '0' && m_data[e] <= '9') {
            while (e < m_size && m_data[e] >= '0' && m_data[e] <= '9')
                ++e;
            p = e;
        }
    }
    // The C locale: the decimal point is always ".", whatever the user's locale.
    if (value)
        *value = QLocale::c().toDouble(QStringView(m_data + start, p - start));
    m_pos = p;
    return true;
}

} // namespace platform
