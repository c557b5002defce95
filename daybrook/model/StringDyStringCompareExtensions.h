#pragma once

#include <QString>

namespace StringDyStringCompareExtensions {

// A flag text: "true", "yes" and "1" are true; anything else, an empty text
// and no text are false.
bool isTrue(const QString& text);

} // namespace StringDyStringCompareExtensions
