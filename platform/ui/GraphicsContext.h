#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class DrawingInBands;

// How drawn pixels combine with those already there.
enum class CompositingOperation {
    Clear,
    Copy,
    SourceOver,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    XOR,
    PlusDarker,
    Highlight,
    PlusLighter,
};

QPainter::CompositionMode toQt(CompositingOperation op);

// A drop shadow: offset in window units (x right, y up, whatever the view's
// flipping), blur radius, colour. A shadow without a colour casts nothing.
struct Shadow {
    Size offset;
    double blurRadius = 0;
    std::optional<Color> color;

    bool castsShadow() const { return color && color->alphaComponent() > 0; }
    // Makes this the shadow of everything drawn in the current drawing until
    // the graphics state is restored or another shadow is set.
    void set() const;
    bool operator==(const Shadow&) const = default;
};

// A drawing kept as a picture in device pixels by whoever paints the same
// thing frame after frame (an item of a busy page): while what it shows stays
// the same it goes down with one blit. The owner keeps it and says when its
// look changed; the picture also knows the scale and the place within a
// pixel it was made for. All kept pictures together stay within a byte
// budget: past it, drawings are painted directly.
class KeptPicture {
public:
    KeptPicture() = default;
    ~KeptPicture();
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // Whether a picture is kept (it may have come out fully transparent).
    bool isKept() const { return m_kept; }
    void forget();
    // Pictures made on this thread so far: a drawing painted from its kept
    // picture makes none.
    static quint64 picturesMade();

private:
    friend class GraphicsContext;
    void take(QImage image);

    QImage m_image;
    QPoint m_offset;          // its top left from the device pixel the bounds begin in
    QTransform m_placement;   // current coordinates to the bounds' device pixel grid
    QRectF m_bounds;          // the bounds it was made for (current coordinates)
    int m_hints = 0;
    double m_baseScale = 0;
    bool m_flipped = false;
    bool m_kept = false;
};

// The drawing state over a QPainter: colours, compositing, shadow, the
// flipping of the current coordinates, and the graphics-state stack. The
// painter's transform maps the current coordinates to device pixels.
//
// A context is the current one from construction to destruction (contexts
// nest); drawing code reaches it through GraphicsContext::current().
class GraphicsContext {
public:
    explicit GraphicsContext(QPainter& painter, bool drawingToScreen = true);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The current context; asking with none is a programming error.
    static GraphicsContext& current();
    static GraphicsContext* currentOrNull();
    // Whether the current drawing goes to the screen (false when printing or
    // making a picture that is not for the screen).
    static bool currentContextDrawingToScreen();

    // The painter, to draw with directly: drawing handed over before is
    // done first, so what is drawn now lies over it.
    QPainter& painter();
    // The painter, only to set its transform, clip, opacity or hints (a
    // view's drawing set up), never to draw with: drawing handed over keeps
    // the state it was handed over in.
    QPainter& painterToSetUp() { return m_painter; }
    bool isDrawingToScreen() const { return m_drawingToScreen; }
    // Whether this draws a window's content, over which hosted Qt widgets
    // show themselves (elsewhere hosted views draw their widget's picture).
    bool isWindowBacking() const { return m_windowBacking; }
    void setWindowBacking(bool flag) { m_windowBacking = flag; }

    // Whether y grows downwards in the current coordinates.
    bool isFlipped() const { return m_state.flipped; }
    void setFlipped(bool flipped) { m_state.flipped = flipped; }

    // Device pixels per window unit (shadow offsets and blurs scale by it).
    double baseScale() const { return m_baseScale; }
    void setBaseScale(double scale) { m_baseScale = scale; }

    // Graphics-state stack: colours, compositing, shadow, flipping, transform and clip.
    void saveGraphicsState();
    void restoreGraphicsState();
    int graphicsStateDepth() const { return int(m_stack.size()); }
    // Restores until depth states remain (after an interrupted drawing).
    void restoreGraphicsStateToDepth(int depth);
    // The fresh state each view starts drawing with: black, source-over, no shadow.
    void resetState(bool flipped);

    void setColor(const Color& color);
    void setFillColor(const Color& color) { m_state.fill = color; }
    void setStrokeColor(const Color& color) { m_state.stroke = color; }
    const Color& fillColor() const { return m_state.fill; }
    const Color& strokeColor() const { return m_state.stroke; }

    void setCompositingOperation(CompositingOperation op) { m_state.operation = op; }
    CompositingOperation compositingOperation() const { return m_state.operation; }

    // No shadow: std::nullopt or a shadow without colour.
    void setShadow(const std::optional<Shadow>& shadow);
    const std::optional<Shadow>& shadow() const { return m_state.shadow; }

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    // Intersects the clip with the rect / path, in current coordinates.
    void clipToRect(const Rect& rect);
    void clipToPath(const QPainterPath& path);
    // The clip's bounds in current coordinates (a huge rect when nothing clips).
    Rect clipBoundingBox() const;

    // Fills with the fill colour; Copy replaces what is there (the default
    // rect fill), SourceOver blends.
    void fillRect(const Rect& rect, CompositingOperation op = CompositingOperation::Copy);
    // A frame of the given width inside the rect's edges, in the fill colour.
    void frameRect(const Rect& rect, double width = 1.0, CompositingOperation op = CompositingOperation::Copy);
    // Paths, with the context's compositing operation. A shadow set falls
    // under them as under any drawing; it is made once per shape and kept.
    void fillPath(const QPainterPath& path);
    void strokePath(const QPainterPath& path, const QPen& pen);

    // Runs paint on a painter whose transform maps the current coordinates to
    // its device, with op and the current shadow; bounds (current
    // coordinates) holds everything paint draws. With a shadow set, paint
    // draws into an off-screen layer whose blurred shadow goes down first.
    void draw(const Rect& bounds, CompositingOperation op, const std::function<void(QPainter&)>& paint);

    // Whether drawing that may be done on any thread (drawFromAnyThread) is
    // handed over and done later, the frame's many texts together in bands
    // side by side on worker threads (DrawingInBands), when anything else is
    // drawn, the painter is asked for, drawPending is called or the context
    // goes: a window's drawing. Switching it off draws what is pending.
    void setDrawsInBands(bool flag);
    bool drawsInBands() const { return m_drawsInBands; }
    // Into how many bands at most (0, the default: as the worker threads
    // allow; 1: on the calling thread).
    void setBandCount(int bands) { m_bands = bands; }
    // Draws what was handed over.
    void drawPending();
    size_t pendingCount() const;
    // As draw, where paint uses nothing but what it holds (captured by
    // value) and the painter it is given, so that it may run later on
    // another thread: handed over while the context draws in bands and its
    // state can be taken as it is (no shadow set; see DrawingInBands),
    // drawn at once otherwise.
    void drawFromAnyThread(const Rect& bounds, CompositingOperation op, std::function<void(QPainter&)> paint);

    // Paints what paint draws inside bounds (current coordinates; paint
    // draws through the current context, a fresh one over the picture) from
    // the kept picture; same says whether the drawing shows what it showed
    // the last time. A drawing that changed is not kept: the picture is
    // forgotten and the answer is false (the caller paints directly), so a
    // drawing that changes in every frame never pays for pictures; the same
    // drawing again makes the picture, and it is made again at another
    // scale or place within a pixel. Answers false, drawing nothing, also
    // where a picture would not paint the same: printing or another device
    // than pixels, another operation than SourceOver, a shadow set, a fading
    // opacity, a turning transform, a context that keeps no pictures, or no
    // room left in the budget.
    bool drawKeptPicture(KeptPicture& picture, const Rect& bounds, bool same, const std::function<void()>& paint);
    // Draws the source part of image (its pixels) into target (the painter's
    // current coordinates). Unscaled (moved only, by whole source pixels),
    // Qt blends it in one direct call; only there is SmoothPixmapTransform
    // set aside, as no pixel is resampled (with it set Qt goes through its
    // span filler, which hands blends of 96 rows and more to its thread
    // pool and waits).
    static void drawImage(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source);
    // Draws into rect an image that make renders at the pixels rect covers
    // on this context's device (on paper at most mostDotsPerInch), its top
    // row at rect's top whether the coordinates are flipped or not. False,
    // drawing nothing, for an empty rect or when make gives a null image.
    bool drawRenderedImage(const Rect& rect, double mostDotsPerInch, const std::function<QImage(int width, int height)>& make);

    // Whether drawKeptPicture keeps pictures here (yes unless switched off:
    // drawings that must come out fresh, or comparing with direct painting).
    bool keepsPictures() const { return m_keepsPictures; }
    void setKeepsPictures(bool flag) { m_keepsPictures = flag; }

private:
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        CompositingOperation operation = CompositingOperation::SourceOver;
        std::optional<Shadow> shadow;
        bool flipped = false;
        // Whether the clip is known to be rectangles only (none clipped to
        // a path, nor the painter handed out, which may have).
        bool clipRectangles = true;
    };

    void drawWithShadow(const QRectF& deviceBounds, CompositingOperation op, const std::function<void(QPainter&)>& paint);
    // Paints without the shadow.
    void drawPlain(CompositingOperation op, const std::function<void(QPainter&)>& paint);
    // With a shadow set and a blending operation: draws the shadow that the
    // path (current coordinates) filled at the alpha casts, and answers true;
    // the caller then paints the path itself. Shadows are kept by the path's
    // shape in device pixels, so a path of the same shape casts its shadow
    // without blurring again.
    bool castPathShadow(const QPainterPath& path, double fillAlpha);
    // Paints the path filled in the colour, or stroked with the pen, from a
    // picture kept by its shape, and answers true; false where a picture
    // would not paint the same (another operation, a turning or uneven
    // transform, a pattern or dashes) or the shape is large.
    // A fill's shadow under the current shadow is painted with the fill where
    // it falls on whole pixels.
    bool drawPathPicture(const QPainterPath& path, const QColor& color, const QPen* pen);
    // Paints fill (one fill in the colour with op, under the painter's
    // transform) through a picture of its own where Qt would hand the blend
    // to its thread pool and wait, and answers true; false where it is left
    // to Qt (an opaque colour, another operation than SourceOver, fading, a
    // short or very large fill). deviceBounds holds the fill in device pixels.
    bool fillInPicture(const QRectF& deviceBounds, const QColor& color, CompositingOperation op,
                       const std::function<void(QPainter&)>& fill);
    // Paints a picture in device pixels with its top left at origin, blending.
    void blit(const QPoint& origin, const QImage& picture);

    QPainter& m_painter;
    std::unique_ptr<DrawingInBands> m_inBands;
    bool m_drawsInBands = false;
    int m_bands = 0;
    bool m_drawingToScreen;
    bool m_windowBacking = false;
    bool m_keepsPictures = true;
    double m_baseScale = 1.0;
    State m_state;
    std::vector<State> m_stack;
    GraphicsContext* m_previous;
};

} // namespace platform
