/*
 * Renders a rectangle of a view through a print operation into an image and keeps the last result.
 * Drawing hands the graphics context a callback, and the context asks it for the pixel size it
 * needs.
 */
#include "platform/ui/ViewPageImage.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

// As a PDF page is drawn on paper.
constexpr double kMostPaperDotsPerInch = 300;

} // namespace

std::shared_ptr<ViewPageImage> ViewPageImage::imageWithView(const std::shared_ptr<View>& view, const Rect& rect)
{
    // Written as a negated test so that a width or height that is not a number is refused too.
    if (!view || !(rect.width() > 0 && rect.height() > 0))
        return nullptr;
    return std::shared_ptr<ViewPageImage>(new ViewPageImage(view, rect));
}

QImage ViewPageImage::renderedImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    // The pixel size is the whole key, and one image is kept: asking for two sizes in turn renders
    // each time.
    if (m_cache.width() == width && m_cache.height() == height)
        return m_cache;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A failed run returns before the cache is touched, so the earlier image stays.
    if (!PrintOperation::imageOperationWithView(*m_view, m_rect, &image)->runOperation())
        return QImage();
    m_cache = image;
    return m_cache;
}

bool ViewPageImage::drawInRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::currentOrNull();
    return context
           && context->drawRenderedImage(rect, kMostPaperDotsPerInch,
                                         [this](int width, int height) { return renderedImage(width, height); });
}

} // namespace platform
