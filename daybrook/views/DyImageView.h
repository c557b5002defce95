#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Image;
}

// An overlay that shows a picture above the real views while they move or
// fade: the whole picture at its natural size, or a portion of it stretched
// over the view's bounds (which then follows the view's frame as it changes
// during an animation). Its origin is its lower-left corner.
class DyImageView : public platform::View {
public:
    using Rect = platform::Rect;

    // Shows the whole picture; the source portion starts as the frame.
    explicit DyImageView(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("DyImageView"); }

    const std::shared_ptr<platform::Image>& image() const { return m_image; }
    void setImage(const std::shared_ptr<platform::Image>& image) { m_image = image; }
    // The portion of the picture to show, with a top-left origin.
    const Rect& sourceRect() const { return m_sourceRect; }
    void setSourceRect(const Rect& rect) { m_sourceRect = rect; }
    // Yes: the source portion over the bounds; no: the whole picture.
    bool useSourceRect() const { return m_useSourceRect; }
    void setUseSourceRect(bool flag) { m_useSourceRect = flag; }

    bool isFlipped() const override { return false; }
    // Whole picture: its part under rect, unscaled, with the picture's
    // lower-left corner at the origin. Source mode: the portion scaled into
    // the bounds. Always composited over what lies below.
    void drawRect(const Rect& rect) override;

private:
    Rect m_sourceRect;
    std::shared_ptr<platform::Image> m_image;
    bool m_useSourceRect = false;
};
