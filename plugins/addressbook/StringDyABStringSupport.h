#pragma once

#include <QString>

namespace AddressBookPlugIn {

// A full name split into its name parts: at its last run of blanks (blanks
// around the name do not count), so "Anna Maria Berg" has the left part
// "Anna Maria" and the right part "Berg", and "Anna Anna" the parts "Anna"
// and "Anna".
namespace StringDyABStringSupport {

// The text before the last run of blanks; empty for a single word, null for
// a text without a word.
QString leftNamePart(const QString& text);
// The text after the last run of blanks; the whole name (without the blanks
// around it) when the left part is null or empty.
QString rightNamePart(const QString& text);
// The first and the last name by the address book's name ordering: first
// name first takes the left part as first name and the right part as last
// name, last name first the other way round.
QString firstNamePart(const QString& text);
QString lastNamePart(const QString& text);

} // namespace StringDyABStringSupport
} // namespace AddressBookPlugIn
