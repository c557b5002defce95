#pragma once

#include "platform/core/AttributedString.h"

#include <QColor>
#include <QString>
#include <optional>

namespace platform {

// An RGB colour with alpha, components 0 to 1. A missing colour ("nil") is
// std::optional<Color>.
class Color {
public:
    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1.0)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha) {}

    static constexpr Color white(double white, double alpha = 1.0) { return {white, white, white, alpha}; }
    static Color fromQt(const QColor& color);
    static Color fromRGBColor(const RGBColor& color);

    double redComponent() const { return m_red; }
    double greenComponent() const { return m_green; }
    double blueComponent() const { return m_blue; }
    double alphaComponent() const { return m_alpha; }

    QColor toQt() const;
    RGBColor toRGBColor() const;

    // The same colour with the given opacity.
    Color withAlphaComponent(double alpha) const;
    // fraction of the way from this colour towards other, alpha included.
    Color blendedWithFraction(double fraction, const Color& other) const;
    // Blended towards white / black by level.
    Color highlightWithLevel(double level) const;
    Color shadowWithLevel(double level) const;

    // Sets the colour for fills and strokes (set), or one of them, in the current drawing.
    void set() const;
    void setFill() const;
    void setStroke() const;

    bool operator==(const Color&) const = default;
    QString description() const;

    // Named colours.
    static Color blackColor() { return {0, 0, 0}; }
    static Color whiteColor() { return {1, 1, 1}; }
    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color grayColor() { return white(0.5); }
    static Color lightGrayColor() { return white(2.0 / 3.0); }
    static Color darkGrayColor() { return white(1.0 / 3.0); }
    static Color redColor() { return {1, 0, 0}; }
    static Color greenColor() { return {0, 1, 0}; }
    static Color blueColor() { return {0, 0, 1}; }
    static Color cyanColor() { return {0, 1, 1}; }
    static Color yellowColor() { return {1, 1, 0}; }
    static Color magentaColor() { return {1, 0, 1}; }
    static Color orangeColor() { return {1, 0.5, 0}; }
    static Color purpleColor() { return {0.5, 0, 0.5}; }
    static Color brownColor() { return {0.6, 0.4, 0.2}; }
    // System colours, fixed so that drawings look the same on every desktop.
    static Color controlColor() { return white(0.91); }
    static Color controlBackgroundColor() { return whiteColor(); }
    static Color controlTextColor() { return blackColor(); }
    static Color controlHighlightColor() { return white(0.85); }
    static Color controlShadowColor() { return white(0.5); }
    static Color selectedControlColor() { return {0.71, 0.835, 1.0}; }
    static Color alternateSelectedControlColor() { return {0.22, 0.46, 0.84}; }
    static Color secondarySelectedControlColor() { return white(0.83); }
    static Color selectedTextBackgroundColor() { return {0.71, 0.835, 1.0}; }
    static Color selectedMenuItemColor() { return {0.22, 0.46, 0.84}; }
    static Color keyboardFocusIndicatorColor() { return {0.27, 0.5, 0.85}; }
    static Color highlightColor() { return whiteColor(); }
    static Color shadowColor() { return blackColor(); }
    static Color textColor() { return blackColor(); }
    static Color textBackgroundColor() { return whiteColor(); }
    static Color gridColor() { return white(0.8); }
    static Color headerColor() { return white(0.9); }
    static Color windowBackgroundColor() { return white(0.93); }
    static Color windowFrameColor() { return white(0.67); }
    static Color scrollBarColor() { return white(0.9); }
    static Color knobColor() { return white(0.6); }

    // The tint of the controls: 1 blue, 6 graphite (0 default is blue).
    enum ControlTint { DefaultControlTint = 0, BlueControlTint = 1, GraphiteControlTint = 6 };
    static ControlTint currentControlTint() { return BlueControlTint; }
    static Color colorForControlTint(ControlTint tint);

    // Any of the names above without "Color" ("red", "selectedControl") or with it
    // ("redColor"); nothing for an unknown name.
    static std::optional<Color> named(const QString& name);

private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 0;
};

} // namespace platform
