#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

#include <QImage>
#include <memory>

namespace platform {

class View;

// A rectangle of a view as one printed page, drawn as an image: the view
// draws as it does on paper (through PrintOperation, told it does not go
// to the screen), at the pixels the image covers on the target, and the
// image is kept until those pixels change. What a PDF of the rectangle
// would show, without writing the PDF and rendering it back. Main thread only.
class ViewPageImage : public Object {
public:
    // Nothing without a view or for an empty rectangle.
    static std::shared_ptr<ViewPageImage> imageWithView(const std::shared_ptr<View>& view, const Rect& rect);

    QString className() const override { return QStringLiteral("ViewPageImage"); }
    // The rectangle's size in points.
    Size size() const { return m_rect.size; }

    // Draws the page scaled into rect of the current graphics context (in
    // flipped coordinates the page stays upright); false when it cannot be drawn.
    bool drawInRect(const Rect& rect);
    // The page at width x height pixels; a null image on failure.
    QImage renderedImage(int width, int height);

private:
    ViewPageImage(const std::shared_ptr<View>& view, const Rect& rect) : m_view(view), m_rect(rect) {}

    std::shared_ptr<View> m_view;
    Rect m_rect;
    QImage m_cache;
};

} // namespace platform
