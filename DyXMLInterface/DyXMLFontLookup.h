#pragma once

#include "platform/core/Font.h"

#include <QString>
#include <optional>

// Font lookup among the installed fonts (the font database needs a
// QGuiApplication; without one, every non-empty family name is taken as
// installed and the user font is the generic "Sans Serif").
namespace DyXMLFontLookup {

// The font of that family at that size; nothing when no such family is
// installed (family names compare without regard to case).
std::optional<platform::Font> fontWithName(const QString& familyName, float pointSize);

// The platform's user font: the family the application's default font
// resolves to.
platform::Font userFontOfSize(float pointSize);

// The system font of the controls, plain and bold.
platform::Font systemFontOfSize(float pointSize);
platform::Font boldSystemFontOfSize(float pointSize);

// The size of the small controls' font.
float smallSystemFontSize();

} // namespace DyXMLFontLookup
