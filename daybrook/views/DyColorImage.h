#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <memory>
#include <optional>

// An image that paints a rounded colour swatch with a soft shadow (colour
// menus; the priority badge paints its own shape). Its coordinates are
// flipped; 2 points are left free on the right and at the bottom for the shadow.
class DyColorImage : public platform::Image {
public:
    DyColorImage(const std::optional<platform::Color>& color, const platform::Size& size);

    QString className() const override { return QStringLiteral("DyColorImage"); }

    static std::shared_ptr<DyColorImage> imageWithColor(const std::optional<platform::Color>& color, const platform::Size& size);
    // Whether swatches cast shadows on this platform: yes.
    static bool canDrawShadow() { return true; }

    const std::optional<platform::Color>& drawColor() const { return m_drawColor; }
    void setDrawColor(const std::optional<platform::Color>& color);

    // Paints the swatch in the area of the given size less the 2 points for the shadow.
    void drawColorImage(const platform::Size& size);
    // The frame inset by 1 with corners rounded at radius 4, filled with the
    // colour (its own alpha) and stroked 0.5 wide in the colour darkened by
    // 0.3, under the drop shadow. Nothing without a colour.
    virtual void drawBackgroundWithFrame(const platform::Rect& frame, const std::optional<platform::Color>& color);
    // Makes the swatch's drop shadow (offset 1.5, −1.5, blur 3, black at 0.3)
    // or no shadow the current one.
    void setDrawDropShadow(bool flag);

private:
    std::optional<platform::Color> m_drawColor;
};
