#pragma once

#include "platform/core/CharacterSet.h"

#include <QString>
#include <QStringView>
#include <QtCore/qstringalgorithms.h>

namespace platform {

// A text scanner, with these rules (the XML parser's results depend on them):
//  - before every scan, and for the at-end test, characters of the skip set
//    are passed over (the at-end test does not move the position);
//  - scanning up to a string or a set collects from the position after
//    skipping up to (not including) the first occurrence, or to the end; it
//    fails when it collects nothing, and collected text keeps trailing blanks;
//  - a failed scan leaves the position where it was before the call;
//  - string matching is case-insensitive unless setCaseSensitive(true).
// Positions count UTF-16 code units. A scanner made from a QString shares it,
// so the views handed out stay valid while the scanner lives; one made from a
// view scans text that the caller keeps alive (no copy is made).
class Scanner {
public:
    explicit Scanner(const QString& text);
    explicit Scanner(QStringView text);

    QString string() const { return m_text.isNull() ? m_view.toString() : m_text; }
    QStringView view() const { return m_view; }
    qsizetype scanLocation() const { return m_pos; }
    void setScanLocation(qsizetype location) { m_pos = qBound<qsizetype>(0, location, m_size); }

    // nullptr means "skip nothing". The set must outlive the scanner's use of it.
    const CharacterSet* charactersToBeSkipped() const { return m_skip; }
    void setCharactersToBeSkipped(const CharacterSet* set) { m_skip = set; }

    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool flag) { m_caseSensitive = flag; }

    bool isAtEnd() const { return skipped() >= m_size; }

    bool scanString(QStringView literal)
    {
        // One character that is the same in either case (the XML parser's
        // "<", ">", "=", quotes) is matched here without a call.
        if (literal.size() == 1 && (m_caseSensitive || !hasCaseVariants(literal.front()))) {
            const qsizetype p = skipped();
            if (p >= m_size || m_data[p] != literal.front().unicode())
                return false;
            m_pos = p + 1;
            return true;
        }
        return scanLiteral(literal);
    }
    bool scanString(QStringView literal, QString* into);
    bool scanUpToString(QStringView stop, QStringView* into)
    {
        const qsizetype p = skipped();
        if (p >= m_size)
            return false;
        const qsizetype found = find(stop, p);
        const qsizetype end = found < 0 ? m_size : found;
        if (end == p)
            return false;
        if (into)
            *into = QStringView(m_data + p, end - p);
        m_pos = end;
        return true;
    }
    bool scanUpToString(QStringView stop, QString* into);
    bool scanCharactersFromSet(const CharacterSet& set, QStringView* into);
    bool scanCharactersFromSet(const CharacterSet& set, QString* into);
    bool scanUpToCharactersFromSet(const CharacterSet& set, QStringView* into);
    bool scanUpToCharactersFromSet(const CharacterSet& set, QString* into);

    // Optional "0x"/"0X", then hexadecimal digits; fails without a digit.
    // Saturates at UINT_MAX on overflow.
    bool scanHexInt(unsigned* value);
    // Optional sign, then decimal digits; saturates at INT_MIN/INT_MAX.
    bool scanInt(int* value);
    bool scanLongLong(long long* value);
    // A decimal floating-point number ("-1.5", "2e3").
    bool scanDouble(double* value);

    // The code unit at the position without skipping; 0 at the end.
    char16_t peek() const { return m_pos < m_size ? m_data[m_pos] : 0; }

private:
    static bool hasCaseVariants(QChar c)
    {
        const char16_t u = c.unicode();
        return u < 128 ? ((u | 0x20) >= u'a' && (u | 0x20) <= u'z') : (c.toLower() != c || c.toUpper() != c);
    }
    bool scanLiteral(QStringView literal);
    // Collects the characters from the position (after skipping) that are in
    // the set (inSet) or not in it; fails when it collects nothing.
    bool scanSpan(const CharacterSet& set, bool inSet, QStringView* into);
    // The position after the characters to be skipped.
    qsizetype skipped() const
    {
        qsizetype p = m_pos;
        if (m_skip)
            while (p < m_size && m_skip->contains(m_data[p]))
                ++p;
        return p;
    }
    // The first occurrence of stop at or after from; -1 when there is none.
    qsizetype find(QStringView stop, qsizetype from) const
    {
        if (stop.size() == 1 && (m_caseSensitive || !hasCaseVariants(stop.front()))) {
            // Qt's vectorised search for one character.
            const char16_t* at = QtPrivate::qustrchr(QStringView(m_data + from, m_size - from), stop.front().unicode());
            return at == m_data + m_size ? -1 : at - m_data;
        }
        return findSlow(stop, from);
    }
    qsizetype findSlow(QStringView stop, qsizetype from) const;

    QString m_text; // null when scanning a view
    QStringView m_view;
    const char16_t* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    const CharacterSet* m_skip;
    bool m_caseSensitive = false;
};

} // namespace platform
