#pragma once

#include <QPainter>
#include <QRect>
#include <QTransform>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Drawing into an image handed over to be done later, in order, and then
// done in horizontal bands of the image side by side on worker threads:
// each band by a painter of its own on the band's rows, with every step that
// reaches them, in the painter's state the step was handed over in. A pixel
// lies in one band, so it gets the steps it would have got drawn directly,
// in the same order, by the same raster engine: the picture is the same to
// the bit, and the blending of a frame of many texts is shared out.
//
// Only state that can be taken exactly is handed over: a painter on an image
// of one device pixel per pixel, a transform that neither turns nor shears,
// and no clip or a clip that is a rectangle on whole device pixels.
class DrawingInBands {
public:
    using Paint = std::function<void(QPainter&)>;

    // Takes paint, to run later on a painter in painter's present state
    // (transform, clip, opacity, render hints, pen, brush, font) with mode,
    // possibly on another thread: paint uses only what it holds itself.
    // deviceArea: the device pixels paint draws in; clipRectangles: whether
    // the painter was clipped to rectangles only (which Qt does not tell).
    // False, taking nothing, where the state cannot be taken exactly (see
    // above). paint is moved from only when taken.
    bool add(const QPainter& painter, QPainter::CompositionMode mode, const QRectF& deviceArea, bool clipRectangles,
             Paint&& paint);

    bool isEmpty() const { return m_steps.empty(); }
    size_t count() const { return m_steps.size(); }

    // Draws the steps taken into the image of painter (the painter they
    // were taken from, still active) and forgets them. bands: into how many
    // bands at most (0: as many as the worker threads, fewer for a few
    // steps or rows; 1: all on the calling thread). An exception thrown by a
    // step reaches the caller after the others were drawn.
    void drawAll(QPainter& painter, int bands = 0);

private:
    struct Step {
        // Moved, never copied, as the steps grow (Qt's brush and font move
        // without throwing, though they do not say so).
        Step(Paint&& paint, const QTransform& transform, const std::optional<QRect>& clip, qreal opacity,
             QPainter::RenderHints hints, QPainter::CompositionMode mode, const QPen& pen, const QBrush& brush,
             const QFont& font, const QRect& area)
            : paint(std::move(paint)), transform(transform), clip(clip), opacity(opacity), hints(hints), mode(mode), pen(pen),
              brush(brush), font(font), area(area)
        {
        }
        Step(Step&&) noexcept = default;
        Step& operator=(Step&&) noexcept = default;

        Paint paint;
        QTransform transform;
        std::optional<QRect> clip;  // in device pixels
        qreal opacity = 1;
        QPainter::RenderHints hints;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        QPen pen;
        QBrush brush;
        QFont font;
        QRect area;  // the device pixels it may touch
    };

    static void drawBand(QImage& image, int top, int bottom, const std::vector<Step>& steps);

    std::vector<Step> m_steps;  // keeps its room from frame to frame
};

} // namespace platform
