/*
 * Converts colours between the layer's double components, Qt's colours and 8-bit components, mixes
 * them, and looks them up by name. A Color keeps the components it was constructed with, even
 * outside 0 to 1; clamping happens on the way out to Qt or bytes, and for the alpha and fraction
 * arguments. The set methods act on whichever graphics context is current at the time of the call.
 */
#include "platform/ui/Color.h"

#include "platform/ui/GraphicsContext.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double unit(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

quint8 byte(double v)
{
    // Rounds to the nearest step instead of cutting off, so 0.5 gives 127.5 and then 128. This
    // also lets a byte survive the trip through fromRGBColor() and back unchanged.
    return static_cast<quint8>(std::lround(unit(v) * 255.0));
}

} // namespace

Color Color::fromQt(const QColor& color)
{
    // The colour may be held in another model such as HSV, so it is brought to RGB before its
    // components are read.
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

Color Color::fromRGBColor(const RGBColor& c)
{
    // Dividing by 255.0 keeps the fraction; an integer division would turn every value below 255
    // into 0.
    return {c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

QColor Color::toQt() const
{
    return QColor::fromRgbF(float(unit(m_red)), float(unit(m_green)), float(unit(m_blue)), float(unit(m_alpha)));
}

RGBColor Color::toRGBColor() const
{
    return {byte(m_red), byte(m_green), byte(m_blue), byte(m_alpha)};
}

Color Color::withAlphaComponent(double alpha) const
{
    // Only the new alpha is clamped; red, green and blue are carried over as they are.
    return {m_red, m_green, m_blue, unit(alpha)};
}

Color Color::blendedWithFraction(double fraction, const Color& o) const
{
    // Clamping the fraction keeps the result between the two colours: below 0 gives this colour,
    // above 1 gives the other.
    const double f = unit(fraction);
    auto mix = [f](double a, double b) { return a * (1.0 - f) + b * f; };
    return {mix(m_red, o.m_red), mix(m_green, o.m_green), mix(m_blue, o.m_blue), mix(m_alpha, o.m_alpha)};
}

Color Color::highlightWithLevel(double level) const
{
    // White has alpha 1, so a translucent colour also grows more opaque. Opaque grey 0.5 at level
    // 0.5 becomes 0.75 here, and 0.25 in shadowWithLevel().
    return blendedWithFraction(level, whiteColor());
}

Color Color::shadowWithLevel(double level) const
{
    return blendedWithFraction(level, blackColor());
}

void Color::set() const
{
    GraphicsContext::current().setColor(*this);
}

void Color::setFill() const
{
    GraphicsContext::current().setFillColor(*this);
}

void Color::setStroke() const
{
    GraphicsContext::current().setStrokeColor(*this);
}

QString Color::description() const
{
    return QStringLiteral("RGBA %1 %2 %3 %4").arg(m_red).arg(m_green).arg(m_blue).arg(m_alpha);
}

Color Color::colorForControlTint(ControlTint tint)
{
    // Every tint other than graphite, the default one included, gets the blue.
    return tint == GraphiteControlTint ? Color(0.56, 0.6, 0.66) : Color(0.22, 0.46, 0.84);
}

std::optional<Color> Color::named(const QString& name)
{
    using Maker = Color (*)();
    // Built once, on the first call. It holds functions rather than colours, so a colour is made
    // only when its name is asked for. A new named colour is found only after it is entered here,
    // without the "Color" ending.
    static const QHash<QString, Maker> table = {
        {QStringLiteral("black"), &blackColor},
        {QStringLiteral("white"), &whiteColor},
        {QStringLiteral("clear"), &clearColor},
        {QStringLiteral("gray"), &grayColor},
        {QStringLiteral("lightGray"), &lightGrayColor},
        {QStringLiteral("darkGray"), &darkGrayColor},
        {QStringLiteral("red"), &redColor},
        {QStringLiteral("green"), &greenColor},
        {QStringLiteral("blue"), &blueColor},
        {QStringLiteral("cyan"), &cyanColor},
        {QStringLiteral("yellow"), &yellowColor},
        {QStringLiteral("magenta"), &magentaColor},
        {QStringLiteral("orange"), &orangeColor},
        {QStringLiteral("purple"), &purpleColor},
        {QStringLiteral("brown"), &brownColor},
        {QStringLiteral("control"), &controlColor},
        {QStringLiteral("controlBackground"), &controlBackgroundColor},
        {QStringLiteral("controlText"), &controlTextColor},
        {QStringLiteral("controlHighlight"), &controlHighlightColor},
        {QStringLiteral("controlShadow"), &controlShadowColor},
        {QStringLiteral("selectedControl"), &selectedControlColor},
        {QStringLiteral("alternateSelectedControl"), &alternateSelectedControlColor},
        {QStringLiteral("secondarySelectedControl"), &secondarySelectedControlColor},
        {QStringLiteral("selectedTextBackground"), &selectedTextBackgroundColor},
        {QStringLiteral("selectedMenuItem"), &selectedMenuItemColor},
        {QStringLiteral("keyboardFocusIndicator"), &keyboardFocusIndicatorColor},
        {QStringLiteral("highlight"), &highlightColor},
        {QStringLiteral("shadow"), &shadowColor},
        {QStringLiteral("text"), &textColor},
        {QStringLiteral("textBackground"), &textBackgroundColor},
        {QStringLiteral("grid"), &gridColor},
        {QStringLiteral("header"), &headerColor},
        {QStringLiteral("windowBackground"), &windowBackgroundColor},
        {QStringLiteral("windowFrame"), &windowFrameColor},
        {QStringLiteral("scrollBar"), &scrollBarColor},
        {QStringLiteral("knob"), &knobColor},
    };
    // Both spellings meet in one key: "redColor" loses its last 5 characters and becomes "red".
    // The lookup is case-sensitive, so "Red" is unknown.
    QString key = name;
    if (key.endsWith(QLatin1String("Color")))
        key.chop(5);
    const auto it = table.constFind(key);
    if (it == table.constEnd())
        return std::nullopt;
    return (*it)();
}

} // namespace platform
