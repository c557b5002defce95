#pragma once

#include <QtGlobal>

namespace platform {

// An RGB colour with alpha, 8 bits per component: the colour value of
// everything that does not draw (documents, models, styled text). The
// user-interface layer's Color converts from and to it.
struct RGBColor {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 alpha = 255;

    static RGBColor blueColor() { return {0, 0, 255, 255}; }
    bool operator==(const RGBColor&) const = default;
};

} // namespace platform
