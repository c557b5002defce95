#include "platform/ui/DrawingInBands.h"

#include "platform/core/ParallelLoop.h"

#include <QImage>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <exception>

namespace platform {

namespace {

// Fewer steps than this are drawn on the calling thread: handing them out
// costs more than they take.
constexpr size_t kStepsWorthBands = 32;
// The fewest rows of a band.
constexpr int kBandRows = 48;

bool onWholePixel(double value)
{
    return std::fabs(value - std::round(value)) < 1e-6;
}

// The painter's clip in device pixels, when it is a rectangle on whole
// pixels (the clip rectangles only, whose bounds are the clip); nothing
// otherwise.
std::optional<QRect> wholePixelClip(const QPainter& painter, const QTransform& transform)
{
    const QRectF bounds = transform.mapRect(painter.clipBoundingRect());
    if (!onWholePixel(bounds.left()) || !onWholePixel(bounds.top()) || !onWholePixel(bounds.right())
        || !onWholePixel(bounds.bottom()))
        return std::nullopt;
    return QRect(QPoint(int(std::round(bounds.left())), int(std::round(bounds.top()))),
                 QPoint(int(std::round(bounds.right())) - 1, int(std::round(bounds.bottom())) - 1));
}

QImage* imageOf(const QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    // A band is the image's rows seen as an image of their own.
    if (image->devicePixelRatio() != 1 || image->depth() < 8 || image->colorCount() > 0)
        return nullptr;
    return image;
}

} // namespace

bool DrawingInBands::add(const QPainter& painter, QPainter::CompositionMode mode, const QRectF& deviceArea, bool clipRectangles,
                         Paint&& paint)
{
    const QImage* image = imageOf(painter);
    if (!image || !painter.isActive())
        return false;
    const QTransform transform = painter.transform();
    if (transform.type() > QTransform::TxScale)
        return false;
    std::optional<QRect> clip;
    if (painter.hasClipping()) {
        if (!clipRectangles)
            return false;
        clip = wholePixelClip(painter, transform);
        if (!clip)
            return false;
    }
    // Text reaches a little past the box it is laid out in (antialiased
    // edges, letters that hang over): the bands a step goes to are chosen
    // generously, as a step outside a band draws nothing there anyway.
    const double margin = 8 + deviceArea.height() / 4;
    QRect area = deviceArea.adjusted(-margin, -margin, margin, margin).toAlignedRect() & image->rect();
    if (clip)
        area &= *clip;
    if (area.isEmpty())
        return true;  // draws nothing
    m_steps.emplace_back(std::move(paint), transform, clip, painter.opacity(), painter.renderHints(), mode, painter.pen(),
                         painter.brush(), painter.font(), area);
    return true;
}

void DrawingInBands::drawBand(QImage& image, int top, int bottom, const std::vector<Step>& steps)
{
    const qsizetype stride = image.bytesPerLine();
    // The rows of the band, written in place.
    QImage band(const_cast<uchar*>(image.constBits()) + stride * top, image.width(), bottom - top, stride, image.format());
    band.setDotsPerMeterX(image.dotsPerMeterX());
    band.setDotsPerMeterY(image.dotsPerMeterY());
    QPainter painter(&band);
    const QTransform up = QTransform::fromTranslate(0, -top);
    std::exception_ptr failure;  // the first
    for (const Step& step : steps) {
        if (step.area.bottom() < top || step.area.top() >= bottom)
            continue;
        painter.setTransform(QTransform());
        if (step.clip)
            painter.setClipRect(step.clip->translated(0, -top), Qt::ReplaceClip);
        else
            painter.setClipping(false);
        painter.setTransform(step.transform * up);
        painter.setOpacity(step.opacity);
        painter.setRenderHints(painter.renderHints(), false);
        painter.setRenderHints(step.hints, true);
        painter.setCompositionMode(step.mode);
        painter.setPen(step.pen);
        painter.setBrush(step.brush);
        painter.setFont(step.font);
        try {
            step.paint(painter);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    painter.end();
    if (failure)
        std::rethrow_exception(failure);
}

void DrawingInBands::drawAll(QPainter& painter, int bands)
{
    if (m_steps.empty())
        return;
    // Steps drawn now may hand over others; those wait for the next call.
    std::vector<Step> steps;
    steps.swap(m_steps);
    const auto keepRoom = qScopeGuard([&] {
        steps.clear();
        if (m_steps.empty())
            m_steps.swap(steps);
    });
    QImage* image = imageOf(painter);
    if (!image)
        return;
    int top = image->height(), bottom = 0;
    for (const Step& step : steps) {
        top = std::min(top, step.area.top());
        bottom = std::max(bottom, step.area.bottom() + 1);
    }
    const int rows = bottom - top;
    if (bands <= 0)
        bands = steps.size() < kStepsWorthBands ? 1 : std::min(parallelLoopWidth(), rows / kBandRows);
    bands = std::clamp(bands, 1, std::max(1, rows));
    if (bands == 1) {
        drawBand(*image, top, bottom, steps);
        return;
    }
    forEachInParallel(bands, [&](qsizetype b) {
        drawBand(*image, top + int(rows * b / bands), top + int(rows * (b + 1) / bands), steps);
    });
}

} // namespace platform
