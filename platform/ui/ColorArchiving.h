#pragma once

#include "platform/ui/Color.h"

#include <QByteArray>
#include <optional>

// The one stored form of a colour in the settings ("DayColors",
// "PriorityColors"): binary data holding the calibrated red, green, blue and
// alpha components. Every writer and reader of archived colours goes through
// these two functions.
namespace ColorArchiving {

QByteArray archivedDataWithColor(const platform::Color& color);

// The colour stored in data; nothing when the data is not an archived colour
// (wrong length or tag, or components that are not numbers from 0 to 1).
std::optional<platform::Color> colorWithArchivedData(const QByteArray& data);

} // namespace ColorArchiving
