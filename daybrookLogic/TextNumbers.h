#pragma once

#include <QStringView>

// The number at the start of a text: leading white space skipped, an
// optional sign, then digits; 0 when the text starts otherwise.
namespace TextNumbers {

// Saturates at INT_MIN and INT_MAX.
int intValue(QStringView text);
// Decimal digits with an optional fraction and exponent.
double doubleValue(QStringView text);

} // namespace TextNumbers
