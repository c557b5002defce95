#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Localised interface texts, looked up by their English text as key.
//
// A table is the resource ":/daybrook/<language>.lproj/<table>.strings", an
// XML property list of one dictionary from key to text. Of the user's
// languages (most preferred first, each also without its region: "de-AT",
// then "de"; English last), the first one with the table is used; a key that
// table lacks gives the key itself, as does a table no language has.
namespace StringsTable {

QString localizedString(const QString& key, const QString& table = QStringLiteral("Localizable"));

// The user's languages, most preferred first: QLocale's UI languages, or
// those set for tests.
QStringList preferredLanguages();
// Fixes the languages (tests); nothing restores QLocale's.
void setPreferredLanguages(const std::optional<QStringList>& languages);

} // namespace StringsTable
} // namespace platform
