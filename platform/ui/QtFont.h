#pragma once

#include "platform/core/Font.h"

#include <QFont>

namespace platform {

// Fonts between daybrook's font values and Qt. Sizes are points of 1/72
// inch, which daybrook's drawing maps 1:1 onto pixels.
namespace QtFont {

// The family of the system font (the same on every machine, so that text
// looks and measures alike everywhere).
QString systemFontFamily();
Font systemFontOfSize(float pointSize);
Font boldSystemFontOfSize(float pointSize);
// The system's fixed-width font (logs, raw text), with the fixed-pitch trait.
Font userFixedPitchFontOfSize(float pointSize);

// A null font gives the system font of 12 points.
QFont toQFont(const Font& font);
Font fromQFont(const QFont& font);

} // namespace QtFont
} // namespace platform
