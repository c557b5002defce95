#include "platform/ui/GraphicsContext.h"

#include "platform/core/Assertion.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

thread_local GraphicsContext* t_current = nullptr;

// Gaussian blur of the alpha channel of a premultiplied image, in place,
// coloured with color: the result is the shadow image.
QImage shadowImage(const QImage& layer, double sigma, const QColor& color)
{
    const int w = layer.width();
    const int h = layer.height();
    std::vector<float> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = float(qAlpha(line[x])) / 255.0f;
    }
    if (sigma > 0.01) {
        const int radius = int(std::ceil(sigma * 3.0));
        std::vector<float> kernel(size_t(2 * radius + 1));
        float sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            kernel[size_t(i + radius)] = float(std::exp(-(i * i) / (2.0 * sigma * sigma)));
            sum += kernel[size_t(i + radius)];
        }
        for (float& k : kernel)
            k /= sum;
        std::vector<float> tmp(alpha.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float acc = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = x + i;
                    if (sx >= 0 && sx < w)
                        acc += alpha[size_t(y) * w + sx] * kernel[size_t(i + radius)];
                }
                tmp[size_t(y) * w + x] = acc;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float acc = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int sy = y + i;
                    if (sy >= 0 && sy < h)
                        acc += tmp[size_t(sy) * w + x] * kernel[size_t(i + radius)];
                }
                alpha[size_t(y) * w + x] = acc;
            }
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const float ca = float(color.alphaF());
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(alpha[size_t(y) * w + x] * ca, 0.0f, 1.0f);
            line[x] = qRgba(int(color.redF() * a * 255.0f + 0.5f), int(color.greenF() * a * 255.0f + 0.5f),
                            int(color.blueF() * a * 255.0f + 0.5f), int(a * 255.0f + 0.5f));
        }
    }
    return out;
}

} // namespace

QPainter::CompositionMode toQt(CompositingOperation op)
{
    switch (op) {
    case CompositingOperation::Clear: return QPainter::CompositionMode_Clear;
    case CompositingOperation::Copy: return QPainter::CompositionMode_Source;
    case CompositingOperation::SourceOver: return QPainter::CompositionMode_SourceOver;
    case CompositingOperation::SourceIn: return QPainter::CompositionMode_SourceIn;
    case CompositingOperation::SourceOut: return QPainter::CompositionMode_SourceOut;
    case CompositingOperation::SourceAtop: return QPainter::CompositionMode_SourceAtop;
    case CompositingOperation::DestinationOver: return QPainter::CompositionMode_DestinationOver;
    case CompositingOperation::DestinationIn: return QPainter::CompositionMode_DestinationIn;
    case CompositingOperation::DestinationOut: return QPainter::CompositionMode_DestinationOut;
    case CompositingOperation::DestinationAtop: return QPainter::CompositionMode_DestinationAtop;
    case CompositingOperation::XOR: return QPainter::CompositionMode_Xor;
    case CompositingOperation::PlusDarker: return QPainter::CompositionMode_Multiply;
    case CompositingOperation::Highlight: return QPainter::CompositionMode_SourceOver;
    case CompositingOperation::PlusLighter: return QPainter::CompositionMode_Plus;
    }
    return QPainter::CompositionMode_SourceOver;
}

void Shadow::set() const
{
    GraphicsContext::current().setShadow(*this);
}

GraphicsContext::GraphicsContext(QPainter& painter, bool drawingToScreen)
    : m_painter(painter), m_drawingToScreen(drawingToScreen), m_previous(t_current)
{
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    t_current = this;
}

GraphicsContext::~GraphicsContext()
{
    restoreGraphicsStateToDepth(0);
    t_current = m_previous;
}

GraphicsContext& GraphicsContext::current()
{
    DY_ASSERT(t_current, QStringLiteral("drawing outside of a graphics context"));
    return *t_current;
}

GraphicsContext* GraphicsContext::currentOrNull()
{
    return t_current;
}

bool GraphicsContext::currentContextDrawingToScreen()
{
    return t_current ? t_current->isDrawingToScreen() : true;
}

void GraphicsContext::saveGraphicsState()
{
    m_stack.push_back(m_state);
    m_painter.save();
}

void GraphicsContext::restoreGraphicsState()
{
    if (m_stack.empty())
        return;
    m_state = m_stack.back();
    m_stack.pop_back();
    m_painter.restore();
}

void GraphicsContext::restoreGraphicsStateToDepth(int depth)
{
    while (int(m_stack.size()) > std::max(depth, 0))
        restoreGraphicsState();
}

void GraphicsContext::resetState(bool flipped)
{
    m_state = State();
    m_state.flipped = flipped;
}

void GraphicsContext::setColor(const Color& color)
{
    m_state.fill = color;
    m_state.stroke = color;
}

void GraphicsContext::setShadow(const std::optional<Shadow>& shadow)
{
    if (shadow && shadow->castsShadow())
        m_state.shadow = shadow;
    else
        m_state.shadow.reset();
}

void GraphicsContext::translate(double dx, double dy)
{
    m_painter.translate(dx, dy);
}

void GraphicsContext::scale(double sx, double sy)
{
    m_painter.scale(sx, sy);
}

void GraphicsContext::clipToRect(const Rect& rect)
{
    m_painter.setClipRect(rect.toQt(), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void GraphicsContext::clipToPath(const QPainterPath& path)
{
    m_painter.setClipPath(path, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

Rect GraphicsContext::clipBoundingBox() const
{
    if (m_painter.hasClipping())
        return Rect::fromQt(m_painter.clipBoundingRect());
    const QRectF device(0, 0, m_painter.device()->width(), m_painter.device()->height());
    return Rect::fromQt(m_painter.transform().inverted().mapRect(device));
}

void GraphicsContext::fillRect(const Rect& rect, CompositingOperation op)
{
    if (rect.isEmpty())
        return;
    const QColor color = m_state.fill.toQt();
    draw(rect, op, [&](QPainter& p) { p.fillRect(rect.toQt(), color); });
}

void GraphicsContext::frameRect(const Rect& rect, double width, CompositingOperation op)
{
    if (rect.isEmpty() || width <= 0)
        return;
    const double w = std::min(width, rect.width() / 2);
    const double h = std::min(width, rect.height() / 2);
    const QColor color = m_state.fill.toQt();
    draw(rect, op, [&](QPainter& p) {
        p.fillRect(QRectF(rect.minX(), rect.minY(), rect.width(), h), color);
        p.fillRect(QRectF(rect.minX(), rect.maxY() - h, rect.width(), h), color);
        p.fillRect(QRectF(rect.minX(), rect.minY() + h, w, rect.height() - 2 * h), color);
        p.fillRect(QRectF(rect.maxX() - w, rect.minY() + h, w, rect.height() - 2 * h), color);
    });
}

void GraphicsContext::fillPath(const QPainterPath& path)
{
    const QColor color = m_state.fill.toQt();
    draw(Rect::fromQt(path.boundingRect()), m_state.operation, [&](QPainter& p) { p.fillPath(path, color); });
}

void GraphicsContext::strokePath(const QPainterPath& path, const QPen& pen)
{
    const double grow = std::max(pen.widthF(), 1.0) * std::max(pen.miterLimit(), 1.0);
    const Rect bounds = Rect::fromQt(path.boundingRect()).insetBy(-grow, -grow);
    draw(bounds, m_state.operation, [&](QPainter& p) { p.strokePath(path, pen); });
}

void GraphicsContext::draw(const Rect& bounds, CompositingOperation op, const std::function<void(QPainter&)>& paint)
{
    if (m_state.shadow) {
        drawWithShadow(m_painter.transform().mapRect(bounds.toQt()), op, paint);
        return;
    }
    const QTransform transform = m_painter.transform();
    const qreal opacity = m_painter.opacity();
    m_painter.setCompositionMode(toQt(op));
    paint(m_painter);
    m_painter.setTransform(transform);
    m_painter.setOpacity(opacity);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GraphicsContext::drawWithShadow(const QRectF& deviceBounds, CompositingOperation op,
                                     const std::function<void(QPainter&)>& paint)
{
    const Shadow& shadow = *m_state.shadow;
    const double sigma = shadow.blurRadius * m_baseScale / 2.0;
    const QPointF offset(shadow.offset.width * m_baseScale, -shadow.offset.height * m_baseScale);
    const double reach = std::ceil(sigma * 3.0) + std::max(std::fabs(offset.x()), std::fabs(offset.y())) + 2;

    // The layer holds what is drawn, limited to where it or its shadow can show.
    QRectF limit(0, 0, m_painter.device()->width(), m_painter.device()->height());
    if (m_painter.hasClipping())
        limit = m_painter.transform().mapRect(m_painter.clipBoundingRect());
    const QRect area = deviceBounds.adjusted(-1, -1, 1, 1).toAlignedRect() & limit.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    if (area.isEmpty())
        return;

    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(m_painter.renderHints());
        lp.setTransform(m_painter.transform() * QTransform::fromTranslate(-area.x(), -area.y()));
        lp.setOpacity(m_painter.opacity());
        lp.setFont(m_painter.font());
        paint(lp);
    }
    const QImage shade = shadowImage(layer, sigma, shadow.color->toQt());

    const QTransform transform = m_painter.transform();
    m_painter.setTransform(QTransform());
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.drawImage(QPointF(area.topLeft()) + offset, shade);
    // The layer is transparent around the drawing: a copy would wipe that area.
    m_painter.setCompositionMode(toQt(op == CompositingOperation::Copy ? CompositingOperation::SourceOver : op));
    m_painter.drawImage(area.topLeft(), layer);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setTransform(transform);
}

} // namespace platform
