#include "daybrook/model/DyXMLColorExtensions.h"

namespace DyXMLColorExtensions {

std::optional<platform::RGBColor> colorFromXMLAttributeString(const QString& text)
{
    if (text.size() != 7)
        return std::nullopt;
    quint8 components[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = text.mid(1 + 2 * i, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        components[i] = quint8(value);
    }
    return platform::RGBColor{components[0], components[1], components[2], 255};
}

QString xmlAttributeString(const platform::RGBColor& color)
{
    return QString::asprintf("#%02x%02x%02x", color.red, color.green, color.blue);
}

} // namespace DyXMLColorExtensions
