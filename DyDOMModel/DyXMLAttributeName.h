#pragma once

#include "DyDOMModel/DyXMLPackedString.h"

#include <QHashFunctions>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The name of an attribute as its element's dictionary keeps it: the text
// packed into sixteen bytes (DyXMLPackedString) where a QString takes
// twenty-four. A parsed document has about two attributes an element, and
// their names are the process's name table's texts, so the name keeps no
// count; any other text is shared as a QString shares it.
//
// It reads as the QString it was made from, and compares by characters with
// names and texts alike.
class DyXMLAttributeName {
public:
    DyXMLAttributeName() = default;
    DyXMLAttributeName(const QString& name) noexcept : m_text(name, 0) {}
    DyXMLAttributeName(QString&& name) noexcept : m_text(std::move(name), 0) {}

    QString toString() const { return m_text.toString(); }
    operator QString() const { return m_text.toString(); }
    // The characters, valid while the name is kept.
    QStringView view() const { return m_text.view(); }
    bool isEmpty() const { return view().isEmpty(); }

    friend bool operator==(const DyXMLAttributeName& a, const DyXMLAttributeName& b) { return a.view() == b.view(); }
    friend bool operator==(const DyXMLAttributeName& a, const QString& b) { return a.view() == QStringView(b); }
    friend bool operator==(const QString& a, const DyXMLAttributeName& b) { return b == a; }
    friend bool operator==(const DyXMLAttributeName& a, QStringView b) { return a.view() == b; }
    friend bool operator==(const DyXMLAttributeName& a, QLatin1StringView b) { return a.view() == b; }
    friend bool operator!=(const DyXMLAttributeName& a, const DyXMLAttributeName& b) { return !(a == b); }
    friend bool operator!=(const DyXMLAttributeName& a, const QString& b) { return !(a == b); }
    friend bool operator!=(const DyXMLAttributeName& a, QLatin1StringView b) { return !(a == b); }
    // Hashed as its text is, for the index of a large dictionary.
    friend size_t qHash(const DyXMLAttributeName& name, size_t seed = 0) noexcept { return qHash(name.view(), seed); }

private:
    DyXMLPackedString m_text;
};
