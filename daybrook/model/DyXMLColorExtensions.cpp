/*
 * Converts between seven-character colour attributes and RGB values: parsing cuts out three digit
 * pairs, and fractional components are reduced to bytes before the shared formatter writes them.
 */
#include "daybrook/model/DyXMLColorExtensions.h"

#include "platform/core/Scanner.h"

#include <algorithm>

namespace DyXMLColorExtensions {

namespace {

quint8 hexPair(const QString& text)
{
    platform::Scanner scanner(text);
    unsigned value = 0;
    return scanner.scanHexInt(&value) ? quint8(std::min(value, 255u)) : 0;
}

quint8 truncatedComponent(double component)
{
    if (!(component > 0)) // also not a number
        return 0;
    // The cap comes before the cast, because converting a float beyond quint8's range is
    // undefined; 0.999 gives about 254.7, cut to 254 and written as fe.
    return quint8(float(std::min(component, 1.0)) * 255.0f);
}

} // namespace

std::optional<platform::RGBColor> colorFromXMLAttributeString(const QString& text)
{
    if (text.size() != 7)
        return std::nullopt;
    return platform::RGBColor{hexPair(text.mid(1, 2)), hexPair(text.mid(3, 2)), hexPair(text.mid(5, 2)), 255};
}

QString xmlAttributeString(const platform::RGBColor& color)
{
    return QString::asprintf("#%02x%02x%02x", color.red, color.green, color.blue);
}

QString xmlAttributeStringWithComponents(double red, double green, double blue)
{
    return xmlAttributeString({truncatedComponent(red), truncatedComponent(green), truncatedComponent(blue), 255});
}

} // namespace DyXMLColorExtensions
