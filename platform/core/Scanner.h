#pragma once

#include "platform/core/CharacterSet.h"

#include <QString>
#include <QStringView>

namespace platform {

// A text scanner with the original platform's semantics, on which the XML
// parser's results depend:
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

    bool isAtEnd() const;

    bool scanString(QStringView literal);
    bool scanString(QStringView literal, QString* into);
    bool scanUpToString(QStringView stop, QStringView* into);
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
    qsizetype skipped() const;
    qsizetype find(QStringView stop, qsizetype from) const;

    QString m_text; // null when scanning a view
    QStringView m_view;
    const char16_t* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    const CharacterSet* m_skip;
    bool m_caseSensitive = false;
};

} // namespace platform
