#pragma once

#include <QString>

namespace DyStringCapitalizedExtension {

// The text up to and including its first blank in capitalised form (each
// word's first letter upper case, the others lower case), the rest unchanged;
// without a blank the whole text capitalised. "TODAY at noon" -> "Today at noon".
QString capitalizedFirstWord(const QString& text);

} // namespace DyStringCapitalizedExtension
