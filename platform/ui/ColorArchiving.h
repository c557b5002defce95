#pragma once

#include "platform/ui/Color.h"

#include <QByteArray>
#include <optional>

// The one stored form of a colour in settings and colour lists ("DayColors",
// "PriorityColors", the saved colour lists): binary data holding the
// calibrated red, green, blue and alpha components. Every writer and reader
// of archived colours goes through these two functions.
namespace platform::ColorArchiving {

QByteArray archivedDataWithColor(const Color& color);

// The colour stored in data; nothing when the data is not an archived colour
// (wrong length or tag, or components that are not numbers from 0 to 1).
std::optional<Color> colorWithArchivedData(const QByteArray& data);

} // namespace platform::ColorArchiving
