#include "Datefold/DyColorExtensions.h"

namespace DyColorExtensions {

namespace {

// The colour as a grey level weighted by how bright each component looks,
// times its alpha.
double weightedWhite(const platform::Color& color)
{
    const double white = 0.3 * color.redComponent() + 0.59 * color.greenComponent() + 0.11 * color.blueComponent();
    return white * color.alphaComponent();
}

} // namespace

bool isDarkColor(const platform::Color& color)
{
    return weightedWhite(color) < 0.41;
}

bool isMediumDarkColor(const platform::Color& color)
{
    return weightedWhite(color) < 0.61;
}

platform::Color combineWith(const platform::Color& color, const platform::Color& other)
{
    return platform::Color(color.redComponent() + other.redComponent(), color.greenComponent() + other.greenComponent(),
                           color.blueComponent() + other.blueComponent(), 1.0);
}

} // namespace DyColorExtensions
