#pragma once

#include "daybrook/views/DyColorImage.h"

#include <memory>

// The badge of a priority in menus and pop-ups: a circle in the priority's
// colour (80 % opaque, with a drop shadow) and its digit in the middle,
// white on dark colours, else dark gray. A 14 x 14 image is a 12 x 12 circle.
class DyPriorityImage : public DyColorImage {
public:
    DyPriorityImage(int priority, const platform::Color& color, const platform::Size& size);
    static std::shared_ptr<DyPriorityImage> imageWithPriority(int priority, const platform::Color& color,
                                                              const platform::Size& size);

    QString className() const override { return QStringLiteral("DyPriorityImage"); }
    int priority() const { return m_priority; }

    // The digit's text attributes on a fill of the colour: the bold system
    // font of 9 points, white on dark or medium dark colours, else dark gray.
    static platform::TextAttributes digitAttributes(const platform::Color& fill);

    // The circle and the digit in place of the swatch; nothing without a colour.
    void drawBackgroundWithFrame(const platform::Rect& frame, const std::optional<platform::Color>& color) override;

private:
    int m_priority;
};
