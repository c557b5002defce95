/*
 * Keeps a picture as ready pixels or as a callback drawn into a cached bitmap, and paints it into
 * the current graphics context. The public drawing methods only work out a target rect and whether
 * the y axis is reversed; the private draw() picks a representation and builds the transform.
 * Changing the size or the flipping drops the cache, so a callback runs again at the next use of
 * the pixels. Named images live in a table shared by the whole program.
 */
#include "platform/ui/Image.h"

#include "platform/core/Log.h"
#include "platform/ui/Boundary.h"
#include "platform/core/Resources.h"

#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

QHash<QString, std::shared_ptr<Image>>& namedImages()
{
    // The table holds shared pointers, so a named image lives until its name is removed or
    // replaced, even when nobody else uses it.
    static QHash<QString, std::shared_ptr<Image>> images;
    return images;
}

} // namespace

Image::Image(const QImage& pixels)
    : m_representations{pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied)}, m_size(pixels.width(), pixels.height())
{
}

std::shared_ptr<Image> Image::withRepresentations(const std::vector<QImage>& representations, const Size& size)
{
    std::shared_ptr<Image> image;
    for (const QImage& pixels : representations) {
        if (pixels.isNull())
            continue;
        if (!image)
            image = std::make_shared<Image>(pixels);
        else
            image->m_representations.push_back(pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // Both sides must be positive to override; otherwise the size stays that of the first non-null
    // representation, set by the constructor.
    if (image && size.width > 0 && size.height > 0)
        image->m_size = size;
    return image;
}

std::shared_ptr<Image> Image::withIcon(const QIcon& icon, const Size& size)
{
    if (icon.isNull())
        return nullptr;
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = {QSize(16, 16), QSize(32, 32), QSize(64, 64), QSize(128, 128)};
    // Ordered by pixel area. The smallest comes first and is therefore what pixels() answers for
    // the icon.
    std::sort(sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) { return a.width() * a.height() < b.width() * b.height(); });
    std::vector<QImage> representations;
    for (const QSize& pixelSize : sizes)
        representations.push_back(icon.pixmap(pixelSize, 1.0).toImage());
    return withRepresentations(representations, size);
}

Image::Image(const Size& size, DrawCallback draw) : m_draw(std::move(draw)), m_size(size)
{
}

Image::~Image() = default;

std::shared_ptr<Image> Image::imageNamed(const QString& name)
{
    auto& images = namedImages();
    const auto it = images.constFind(name);
    if (it != images.constEnd())
        return *it;
    for (const char* extension : {"png", "tiff", "tif", "jpg", "gif", "bmp"}) {
        const QString path = Resources::pathForResource(name, QString::fromLatin1(extension));
        if (path.isNull())
            continue;
        // Read as the kind its name gives: a reader left to guess asks every
        // image plugin first (loading each library) before its own kinds.
        QImageReader reader(path, extension);
        reader.setAutoDetectImageFormat(false);
        QImage pixels = reader.read();
        if (pixels.isNull())
            pixels = QImage(path); // named for another kind than it holds
        // An unreadable file ends the search: later extensions are not tried. Nothing is stored on
        // failure, so the next request looks again.
        if (pixels.isNull()) {
            log(QStringLiteral("image \"%1\" could not be read").arg(path));
            return nullptr;
        }
        auto image = std::make_shared<Image>(pixels);
        image->m_name = name;
        images.insert(name, image);
        return image;
    }
    return nullptr;
}

void Image::setImageNamed(const QString& name, const std::shared_ptr<Image>& image)
{
    if (image) {
        image->m_name = name;
        namedImages().insert(name, image);
    } else {
        namedImages().remove(name);
    }
}

void Image::setSize(const Size& size)
{
    if (size == m_size)
        return;
    m_size = size;
    recache();
}

void Image::setFlipped(bool flipped)
{
    if (flipped == m_flipped)
        return;
    m_flipped = flipped;
    // The callback draws in the image's own coordinates, so pixels cached under the other
    // orientation no longer hold.
    recache();
}

const QImage& Image::bestRepresentationForSize(const Size& deviceSize) const
{
    if (m_draw || m_representations.empty())
        return pixels();
    const QImage* best = nullptr;
    const QImage* largest = &m_representations.front();
    for (const QImage& pixels : m_representations) {
        if (qint64(pixels.width()) * pixels.height() > qint64(largest->width()) * largest->height())
            largest = &pixels;
        // The 0.01 slack absorbs rounding in the computed size: a request for 32.005 pixels still
        // takes the 32-pixel representation instead of jumping to 64. Areas are compared as qint64
        // so that large images do not overflow int.
        const bool fits = pixels.width() >= deviceSize.width - 0.01 && pixels.height() >= deviceSize.height - 0.01;
        if (fits && (!best || qint64(pixels.width()) * pixels.height() < qint64(best->width()) * best->height()))
            best = &pixels;
    }
    return best ? *best : *largest;
}

const QImage& Image::pixels() const
{
    static const QImage none;
    if (!m_draw)
        return m_representations.empty() ? none : m_representations.front();
    // Truncated to whole pixels: a size of 10.7 by 5 gives a 10 by 5 bitmap. A side below 1 leaves
    // the cache null, and draw() then paints nothing.
    const int w = int(m_size.width), h = int(m_size.height);
    if (m_cache.isNull() && w > 0 && h > 0) {
        m_cache = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        m_cache.fill(Qt::transparent);
        QPainter painter(&m_cache);
        GraphicsContext context(painter, GraphicsContext::currentContextDrawingToScreen());
        context.setFlipped(m_flipped);
        // Pixel rows run downwards; an unflipped image's y runs upwards from its bottom.
        if (!m_flipped)
            painter.setTransform(QTransform(1, 0, 0, -1, 0, m_size.height));
        // The cache is already allocated here, so a callback that fails halfway is not run again
        // at every draw; what it painted stays until recache().
        catchAtBoundary(QStringLiteral("drawing an image"), [&] { m_draw(Rect(0, 0, m_size.width, m_size.height)); });
    }
    return m_cache;
}

void Image::draw(const Rect& rect, const Rect& fromRect, CompositingOperation op, double fraction, bool reversed) const
{
    // The representation for the device pixels the whole image covers when
    // the part from is drawn into rect.
    const QImage* chosen = &pixels();
    if (m_representations.size() > 1 && !rect.isEmpty()) {
        const QTransform& device = GraphicsContext::current().painter().transform();
        // The root of the determinant is the mean scale from user units to device pixels, also
        // under rotation. A 32-unit image drawn whole into a 16-unit rect at scale 2 asks for 32
        // pixels.
        const double scale = std::sqrt(std::fabs(device.determinant()));
        const Size part = fromRect.isEmpty() ? m_size : fromRect.size;
        if (part.width > 0 && part.height > 0)
            chosen = &bestRepresentationForSize(Size(m_size.width * rect.width() / part.width * scale,
                                                     m_size.height * rect.height() / part.height * scale));
    }
    const QImage& px = *chosen;
    if (px.isNull() || rect.isEmpty() || m_size.width <= 0 || m_size.height <= 0)
        return;
    const Rect from = fromRect.isEmpty() ? Rect(0, 0, m_size.width, m_size.height) : fromRect;
    // kx and ky are image units per pixel, sx and sy are current units per image unit. A 64-pixel
    // representation of a 32-unit image has kx 0.5.
    const double kx = m_size.width / px.width(), ky = m_size.height / px.height();
    const double sx = rect.width() / from.width(), sy = rect.height() / from.height();
    const double H = m_size.height;

    // Pixel coordinates to current coordinates: x along, y along or against
    // the current y axis as the image's flipping and reversal say.
    const double ySign = (m_flipped ? 1.0 : -1.0) * (reversed ? -1.0 : 1.0);
    const double c = (m_flipped ? -from.y() : H - from.y()) * sy;
    // Example: a 32-unit unflipped image with 64 pixel rows, drawn whole at y 20 without scaling.
    // c is 32 and dy 52, so row 0 lands at 52 and the last row's end at 52 - 64 * 0.5 = 20.
    // Reversed, dy is 20 and the rows run from 20 to 52.
    const double dy = reversed ? rect.maxY() - c : rect.y() + c;
    const QTransform pixelToUser(kx * sx, 0, 0, ySign * ky * sy, rect.x() - from.x() * sx, dy);

    // Pixel rows count from the top, so an unflipped part is measured down from H. The lower 16
    // units of that 32-unit image start at 16 / 0.5 = row 32.
    const double top = m_flipped ? from.y() : H - from.maxY();
    const QRectF source(from.x() / kx, top / ky, from.width() / kx, from.height() / ky);

    GraphicsContext::current().draw(rect, op, [&](QPainter& p) {
        p.setTransform(pixelToUser * p.transform());
        p.setOpacity(p.opacity() * std::clamp(fraction, 0.0, 1.0));
        GraphicsContext::drawImage(p, source, px, source);
    });
}

void Image::drawInRect(const Rect& rect, const Rect& from, CompositingOperation op, double fraction) const
{
    draw(rect, from, op, fraction, false);
}

void Image::drawInRect(const Rect& rect, const Rect& from, CompositingOperation op, double fraction, bool respectFlipped) const
{
    // Reversal is needed only when the two orientations differ; when they match, the image is
    // upright already.
    draw(rect, from, op, fraction, respectFlipped && GraphicsContext::current().isFlipped() != m_flipped);
}

void Image::drawAtPoint(const Point& point, const Rect& from, CompositingOperation op, double fraction) const
{
    const Size size = from.isEmpty() ? m_size : from.size;
    draw(Rect(point, size), from, op, fraction, false);
}

void Image::compositeToPoint(const Point& point, CompositingOperation op, double fraction) const
{
    compositeToPoint(point, Rect(), op, fraction);
}

void Image::compositeToPoint(const Point& point, const Rect& from, CompositingOperation op, double fraction) const
{
    const Size size = from.isEmpty() ? m_size : from.size;
    const bool flipped = GraphicsContext::current().isFlipped();
    // In flipped coordinates the rect must end at the point for the bottom edge to sit there:
    // point y 100 and height 20 cover 80 to 100.
    const Rect rect(point.x, flipped ? point.y - size.height : point.y, size.width, size.height);
    draw(rect, from, op, fraction, flipped != m_flipped);
}

} // namespace platform
