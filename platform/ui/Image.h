#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"

#include <QIcon>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// An image: pixels in one or several representations (the same picture at
// several pixel sizes, drawn from the one that suits the size it is drawn
// at), or a drawing callback whose drawing is kept as pixels until the size
// changes or recache() is called. Its own coordinates grow
// upwards from its bottom-left corner unless it is flipped; drawn into a
// rect it keeps its axes aligned with the current coordinates, so an image
// shows upright when its flipping matches that of the view it is drawn in.
class Image : public Object {
public:
    // Draws the image's content into its bounds (0, 0, width, height), in the
    // image's own coordinates, with a current graphics context.
    using DrawCallback = std::function<void(const Rect& bounds)>;

    explicit Image(const QImage& pixels);
    Image(const Size& size, DrawCallback draw);
    ~Image() override;

    // An image of the representations, in that order (null ones left out),
    // whose size is size, or the first representation's size when size is
    // empty; nothing without representations.
    static std::shared_ptr<Image> withRepresentations(const std::vector<QImage>& representations, const Size& size = Size());
    // The icon's pixmaps at the sizes it has (16, 32, 64 and 128 pixels for
    // a scalable icon), smallest first, as an image of size; nothing for a
    // null icon.
    static std::shared_ptr<Image> withIcon(const QIcon& icon, const Size& size = Size(32, 32));

    QString className() const override { return QStringLiteral("NSImage"); }

    // A named image: one registered under the name, else the bundled resource
    // of that name (png, tiff, jpg, gif, bmp), loaded once and kept; nothing
    // when there is no such image.
    static std::shared_ptr<Image> imageNamed(const QString& name);
    // Registers image under name (replacing an earlier one); a null image removes the name.
    static void setImageNamed(const QString& name, const std::shared_ptr<Image>& image);

    Size size() const { return m_size; }
    // Drawn at another size; pixels are scaled when drawn, a callback draws anew.
    void setSize(const Size& size);
    bool isFlipped() const { return m_flipped; }
    void setFlipped(bool flipped);
    // A callback image draws anew when next drawn.
    void recache() { m_cache = QImage(); }
    const QString& name() const { return m_name; }
    bool hasCallback() const { return bool(m_draw); }

    // Draws the part from (in image coordinates; an empty rect means the
    // whole image) into rect of the current coordinates.
    void drawInRect(const Rect& rect, const Rect& from, CompositingOperation op, double fraction) const;
    void drawInRect(const Rect& rect) const { drawInRect(rect, Rect(), CompositingOperation::SourceOver, 1.0); }
    // With respectFlipped, draws upright whatever the flipping of the current
    // coordinates (as if the image's flipping matched them); otherwise as above.
    void drawInRect(const Rect& rect, const Rect& from, CompositingOperation op, double fraction, bool respectFlipped) const;
    // Draws at point, unscaled, with its bottom-left corner on point in unflipped
    // coordinates and its top-left corner there in flipped ones (the same axes as drawInRect).
    void drawAtPoint(const Point& point, const Rect& from, CompositingOperation op, double fraction) const;
    // Draws upright whatever the flipping of the current coordinates, with the
    // image's bottom-left corner at point.
    void compositeToPoint(const Point& point, CompositingOperation op, double fraction = 1.0) const;
    void compositeToPoint(const Point& point, const Rect& from, CompositingOperation op, double fraction = 1.0) const;
    void dissolveToPoint(const Point& point, double fraction) const { compositeToPoint(point, CompositingOperation::SourceOver, fraction); }

    // The pixels (a callback image draws them at its size, truncated, when
    // needed; otherwise the first representation).
    const QImage& pixels() const;
    // The pixel representations in order (none for a callback image).
    const std::vector<QImage>& representations() const { return m_representations; }
    // The representation to draw into deviceSize pixels: the smallest that
    // is at least that large both ways, else the largest. A callback image
    // answers its pixels.
    const QImage& bestRepresentationForSize(const Size& deviceSize) const;

private:
    // Draws the part from into rect (current coordinates), the image's y axis
    // along the current y axis, or against it when reversed.
    void draw(const Rect& rect, const Rect& from, CompositingOperation op, double fraction, bool reversed) const;

    std::vector<QImage> m_representations;
    DrawCallback m_draw;
    mutable QImage m_cache;
    Size m_size;
    bool m_flipped = false;
    QString m_name;
};

} // namespace platform
