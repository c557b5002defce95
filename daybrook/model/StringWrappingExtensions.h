#pragma once

#include <QString>

namespace StringWrappingExtensions {

// The text after the first space; a text that is empty or has no space is
// returned unchanged.
QString trimFirstWord(const QString& text);

} // namespace StringWrappingExtensions
