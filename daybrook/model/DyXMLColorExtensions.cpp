#include "daybrook/model/DyXMLColorExtensions.h"

namespace DyXMLColorExtensions {

std::optional<platform::Color> colorFromXMLAttributeString(const QString& text)
{
    if (text.size() != 7)
        return std::nullopt;
    double components[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = text.mid(1 + 2 * i, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        components[i] = value / 255.0;
    }
    return platform::Color(components[0], components[1], components[2], 1.0);
}

QString xmlAttributeString(const platform::Color& color)
{
    auto byte = [](double component) { return int(component * 255.0); };
    return QString::asprintf("#%02x%02x%02x", byte(color.redComponent()), byte(color.greenComponent()),
                             byte(color.blueComponent()));
}

} // namespace DyXMLColorExtensions
