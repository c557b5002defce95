#include "platform/ui/GraphicsContext.h"

#include "platform/ui/Boundary.h"
#include "platform/ui/DrawingInBands.h"

#include "platform/core/Assertion.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

thread_local GraphicsContext* t_current = nullptr;

// One box blur of a row or column of alpha values (stride apart), each
// value the mean of those from left before to right after it; outside
// values count as 0.
void boxBlurLine(uint8_t* line, int count, int stride, int left, int right, std::vector<uint8_t>& scratch)
{
    const int width = left + right + 1;
    const uint32_t reciprocal = (1u << 16) / uint32_t(width);
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = line[size_t(i) * stride];
    uint32_t sum = 0;
    for (int i = 0; i < std::min(right, count); ++i)
        sum += scratch[size_t(i)];
    for (int i = 0; i < count; ++i) {
        if (i + right < count)
            sum += scratch[size_t(i + right)];
        if (i - left - 1 >= 0)
            sum -= scratch[size_t(i - left - 1)];
        line[size_t(i) * stride] = uint8_t(std::min<uint32_t>(255, (sum * reciprocal + (1u << 15)) >> 16));
    }
}

// Three box blurs each way approach a Gaussian blur of sigma (the box widths
// of the SVG filter rule): the time grows with the area, not the radius.
void blurAlpha(std::vector<uint8_t>& alpha, int w, int h, double sigma)
{
    const int d = int(std::floor(sigma * 3.0 * std::sqrt(2.0 * M_PI) / 4.0 + 0.5));
    if (d < 2)
        return;
    // Odd widths are centred; even ones shift left, right, then widen by one.
    const int boxes[3][2] = {{d / 2, (d - 1) / 2}, {(d - 1) / 2, d / 2}, {d / 2, d / 2}};
    std::vector<uint8_t> scratch;
    for (const auto& box : boxes) {
        const int left = d % 2 ? (d - 1) / 2 : box[0];
        const int right = d % 2 ? (d - 1) / 2 : box[1];
        for (int y = 0; y < h; ++y)
            boxBlurLine(alpha.data() + size_t(y) * w, w, 1, left, right, scratch);
        for (int x = 0; x < w; ++x)
            boxBlurLine(alpha.data() + x, h, w, left, right, scratch);
    }
}

// The shadow of what a premultiplied layer holds: its alpha blurred by
// sigma and coloured with color.
QImage shadowImage(const QImage& layer, double sigma, const QColor& color)
{
    const int w = layer.width();
    const int h = layer.height();
    std::vector<uint8_t> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = uint8_t(qAlpha(line[x]));
    }
    if (sigma > 0.01)
        blurAlpha(alpha, w, h, sigma);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const uint32_t ca = uint32_t(color.alpha());
    const uint32_t cr = uint32_t(color.red()), cg = uint32_t(color.green()), cb = uint32_t(color.blue());
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t a = (alpha[size_t(y) * w + x] * ca + 127) / 255;
            line[x] = qRgba(int((cr * a + 127) / 255), int((cg * a + 127) / 255), int((cb * a + 127) / 255), int(a));
        }
    }
    return out;
}

// Shadows of filled paths, kept by shape: items of one size cast the same
// shadow, which is then blurred once. The path is in device pixels,
// relative to the shadow image's top left.
struct PathShadowKey {
    QPainterPath path;
    int alpha = 0;
    double sigma = 0;
    QRgb color = 0;
    bool operator==(const PathShadowKey& other) const
    {
        return alpha == other.alpha && sigma == other.sigma && color == other.color && path == other.path;
    }
};

size_t hashPath(const QPainterPath& path, size_t seed)
{
    seed = qHashMulti(seed, path.elementCount(), int(path.fillRule()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        seed = qHashMulti(seed, int(e.type), qRound(e.x * 64), qRound(e.y * 64));
    }
    return seed;
}

size_t qHash(const PathShadowKey& key, size_t seed)
{
    return hashPath(key.path, qHashMulti(seed, key.alpha, key.sigma, key.color));
}

// Filled and stroked paths kept as pictures by shape: a page of items paints
// the same few outlines in the same colours hundreds of times, and blending a
// kept picture costs a fraction of rasterising the curves again. The path is
// in device pixels relative to the picture's top left, its place within a
// pixel included, so the picture holds what painting it directly gives.
struct PathPictureKey {
    QPainterPath path;
    double m11 = 1, m22 = 1;  // the scale and flip it is painted at
    QRgb color = 0;
    double width = -1;  // the pen's; below 0 a fill
    int pen = 0;        // cap, join and cosmetic
    double miterLimit = 0;
    bool antialiased = true;
    // The shadow painted under a fill (its path relative to the shade) and where it falls.
    PathShadowKey shadow;
    QPointF shadowOffset;
    bool operator==(const PathPictureKey& other) const
    {
        return m11 == other.m11 && m22 == other.m22 && color == other.color && width == other.width && pen == other.pen
            && miterLimit == other.miterLimit
            && antialiased == other.antialiased && shadowOffset == other.shadowOffset && path == other.path
            && shadow == other.shadow;
    }
};

size_t qHash(const PathPictureKey& key, size_t seed)
{
    return hashPath(key.path, qHashMulti(seed, key.color, key.width, key.pen, key.antialiased, key.shadow.alpha,
                                         key.shadow.sigma, key.shadow.color, qRound(key.shadowOffset.x() * 64),
                                         qRound(key.shadowOffset.y() * 64)));
}

// Pictures larger than this are painted directly (a big shape is rarely
// repeated), and the kept ones are forgotten past the byte budget.
constexpr qreal kMaxPathPictureArea = 256 * 256;
// Fills in a colour that is not opaque at least this tall (about 96 spans
// of Qt's, which then hands them to its thread pool) and at most this large
// (where the pool pays off) go down through a picture of their own.
constexpr int kMinFillPictureRows = 24;
constexpr qsizetype kMaxFillPictureArea = 512 * 512;
constexpr qsizetype kKeptPathPictureBytes = 32 * 1024 * 1024;

constexpr qsizetype kKeptPathShadows = 512;

// What a shadow image is kept with, and where its top left goes before the
// shadow's offset (device pixels).
struct PathShadow {
    QImage shade;
    QPoint origin;
    PathShadowKey key;
};

// The shadow the path (device pixels) filled at the alpha casts, blurred once
// per shape and kept.
PathShadow keptPathShadow(const QPainter& painter, const Shadow& shadow, double baseScale, const QPainterPath& device,
                          double fillAlpha)
{
    const double sigma = shadow.blurRadius * baseScale / 2.0;
    const int reach = int(std::ceil(sigma * 3.0)) + 2;
    const QRectF bounds = device.boundingRect();
    if (bounds.isEmpty())
        return {};
    const QPoint origin(int(std::floor(bounds.x())) - reach, int(std::floor(bounds.y())) - reach);

    thread_local QHash<PathShadowKey, QImage> kept;
    PathShadowKey key{device.translated(-origin), qRound(fillAlpha * painter.opacity() * 255), sigma,
                      shadow.color->toQt().rgba()};
    auto it = kept.constFind(key);
    if (it == kept.constEnd()) {
        const QSize size(int(std::ceil(bounds.right())) + reach - origin.x(), int(std::ceil(bounds.bottom())) + reach - origin.y());
        QImage coverage(size, QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        {
            QPainter cp(&coverage);
            cp.setRenderHints(painter.renderHints());
            // One fill over transparent pixels, copied (see pictureOf).
            cp.setCompositionMode(QPainter::CompositionMode_Source);
            cp.fillPath(key.path, QColor(0, 0, 0, key.alpha));
        }
        if (kept.size() >= kKeptPathShadows)
            kept.clear();
        it = kept.insert(key, shadowImage(coverage, sigma, shadow.color->toQt()));
    }
    return PathShadow{*it, origin, key};
}

// What all kept pictures hold together, and the most they may.
std::atomic<qsizetype> g_keptPictureBytes{0};
constexpr qsizetype kKeptPictureBudget = 96 * 1024 * 1024;
thread_local quint64 t_picturesMade = 0;

// A fresh transparent picture in device pixels.
QImage transparentPicture(const QSize& size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

// The smallest part of a picture holding every pixel that is not fully
// transparent (a null rect when there is none): shadows and margins that
// stay empty cost nothing to paint.
QRect paintedPart(const QImage& picture)
{
    const int w = picture.width(), h = picture.height();
    int top = h, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int first = 0;
        while (first < w && qAlpha(line[first]) == 0)
            ++first;
        if (first == w)
            continue;
        int last = w - 1;
        while (qAlpha(line[last]) == 0)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// What paint draws under the painter's transform and render hints, in a
// transparent picture of area (device pixels). A single fill, where no pixel
// is painted twice, goes down as a copy: over transparent pixels that gives
// what blending gives, and Qt copies by itself, where it hands a blend in a
// colour that is not opaque over more than about 96 spans to its thread
// pool and waits.
QImage pictureOf(const QPainter& painter, const QRect& area, bool singleFill, const std::function<void(QPainter&)>& paint)
{
    QImage picture = transparentPicture(area.size());
    QPainter pp(&picture);
    pp.setRenderHints(painter.renderHints());
    // Painted as on the page, moved by whole pixels: Qt strokes and
    // flattens curves in the path's own coordinates.
    pp.setTransform(painter.transform() * QTransform::fromTranslate(-area.x(), -area.y()));
    if (singleFill)
        pp.setCompositionMode(QPainter::CompositionMode_Source);
    paint(pp);
    pp.end();
    return picture;
}

} // namespace

KeptPicture::~KeptPicture()
{
    forget();
}

void KeptPicture::forget()
{
    g_keptPictureBytes -= m_image.sizeInBytes();
    m_image = QImage();
    m_kept = false;
}

void KeptPicture::take(QImage image)
{
    forget();
    g_keptPictureBytes += image.sizeInBytes();
    m_image = std::move(image);
    m_kept = true;
}

quint64 KeptPicture::picturesMade()
{
    return t_picturesMade;
}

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
    // What a handed-over drawing threw is logged; the others are drawn.
    catchAtBoundary(QStringLiteral("drawing handed over"), [this] { drawPending(); });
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
    m_state.clipRectangles = false;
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
    drawPending();
    if (rect.isEmpty())
        return;
    const QColor color = m_state.fill.toQt();
    const auto paint = [&](QPainter& p) { p.fillRect(rect.toQt(), color); };
    if (!m_state.shadow && fillInPicture(m_painter.transform().mapRect(rect.toQt()), color, op, paint))
        return;
    // A rectangle casts its shadow by shape, as a filled path does: blurred
    // once for its size and kept, where a layer would blur it at every fill.
    if (m_state.shadow && (op == CompositingOperation::SourceOver || op == CompositingOperation::Copy)) {
        QPainterPath outline;
        outline.addRect(rect.toQt());
        const CompositingOperation current = m_state.operation;
        m_state.operation = op;
        const bool cast = castPathShadow(outline, color.alphaF());
        m_state.operation = current;
        if (cast) {
            drawPlain(op, paint);
            return;
        }
    }
    draw(rect, op, paint);
}

void GraphicsContext::frameRect(const Rect& rect, double width, CompositingOperation op)
{
    drawPending();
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
    drawPending();
    const QColor color = m_state.fill.toQt();
    const auto paint = [&](QPainter& p) { p.fillPath(path, color); };
    if (drawPathPicture(path, color, nullptr))
        return;
    // A shadow that cannot be cast by shape goes down with its drawing's layer.
    if (m_state.shadow && !castPathShadow(path, color.alphaF()))
        return draw(Rect::fromQt(path.boundingRect()), m_state.operation, paint);
    // The shadow cast, the fill goes over it.
    if (!fillInPicture(m_painter.transform().map(path).boundingRect(), color, m_state.operation, paint))
        drawPlain(m_state.operation, paint);
}

bool GraphicsContext::fillInPicture(const QRectF& deviceBounds, const QColor& color, CompositingOperation op,
                                    const std::function<void(QPainter&)>& fill)
{
    // Qt copies an opaque colour itself; other operations and fading are left to it.
    const QPaintEngine* engine = m_painter.paintEngine();
    if (color.alpha() == 255 || op != CompositingOperation::SourceOver || m_painter.opacity() < 1.0 || !engine
        || engine->type() != QPaintEngine::Raster)
        return false;
    // Only what can show: the device and the clip bound the picture.
    QRectF limit(0, 0, m_painter.device()->width(), m_painter.device()->height());
    if (m_painter.hasClipping())
        limit &= m_painter.transform().mapRect(m_painter.clipBoundingRect());
    const QRect area = deviceBounds.adjusted(-1, -1, 1, 1).toAlignedRect() & limit.toAlignedRect();
    if (area.height() < kMinFillPictureRows || qsizetype(area.width()) * area.height() > kMaxFillPictureArea)
        return false;
    blit(area.topLeft(), pictureOf(m_painter, area, true, fill));
    return true;
}

void GraphicsContext::strokePath(const QPainterPath& path, const QPen& pen)
{
    drawPending();
    const auto paint = [&](QPainter& p) { p.strokePath(path, pen); };
    if (m_state.shadow) {
        QPainterPathStroker stroker(pen);
        if (!castPathShadow(stroker.createStroke(path), pen.color().alphaF())) {
            const double grow = std::max(pen.widthF(), 1.0) * std::max(pen.miterLimit(), 1.0);
            return draw(Rect::fromQt(path.boundingRect()).insetBy(-grow, -grow), m_state.operation, paint);
        }
    }
    if (!drawPathPicture(path, pen.color(), &pen))
        drawPlain(m_state.operation, paint);
}

bool GraphicsContext::drawPathPicture(const QPainterPath& path, const QColor& color, const QPen* pen)
{
    // Only plain blending under a transform that keeps shapes alike (moves,
    // flips and even scales) gives a picture that can stand anywhere.
    const QTransform transform = m_painter.transform();
    if (m_state.operation != CompositingOperation::SourceOver || transform.type() > QTransform::TxScale
        || std::fabs(transform.m11()) != std::fabs(transform.m22()))
        return false;
    double reach = 1;
    if (pen) {
        if (pen->style() != Qt::SolidLine || pen->brush().style() != Qt::SolidPattern || pen->widthF() <= 0)
            return false;
        const double scale = pen->isCosmetic() ? 1.0 : std::fabs(transform.m11());
        reach += std::max(pen->widthF() * scale, 1.0) * std::max(pen->miterLimit(), 1.0);
    }
    const QPainterPath device = transform.map(path);
    QRectF bounds = device.boundingRect().adjusted(-reach, -reach, reach, reach);
    if (device.isEmpty())
        return false;

    // A fill casting its shadow: both in one picture, the fill over its
    // shadow (a shadow off whole pixels lies in the picture as it would on
    // the page, for the picture stands on whole pixels).
    PathShadow cast;
    QPointF offset;
    if (m_state.shadow) {
        if (pen)
            return false;
        offset = QPointF(m_state.shadow->offset.width * m_baseScale, -m_state.shadow->offset.height * m_baseScale);
        cast = keptPathShadow(m_painter, *m_state.shadow, m_baseScale, device, color.alphaF());
        if (!cast.shade.isNull())
            bounds = bounds.united(QRectF(QPointF(cast.origin) + offset, QSizeF(cast.shade.size())));
    }
    if (bounds.width() * bounds.height() > kMaxPathPictureArea)
        return false;
    const QPoint origin(int(std::floor(bounds.x())), int(std::floor(bounds.y())));

    thread_local QHash<PathPictureKey, QImage> kept;
    thread_local qsizetype keptBytes = 0;
    PathPictureKey key{device.translated(-origin), transform.m11(), transform.m22(), color.rgba(),
                       pen ? pen->widthF() : -1.0, pen ? int(pen->capStyle()) | int(pen->joinStyle()) | (pen->isCosmetic() ? 0x10000 : 0) : 0,
                       pen ? pen->miterLimit() : 0.0, m_painter.testRenderHint(QPainter::Antialiasing), cast.key, offset};
    auto it = kept.constFind(key);
    if (it == kept.constEnd()) {
        const QRect area(origin, QSize(int(std::ceil(bounds.right())) - origin.x(), int(std::ceil(bounds.bottom())) - origin.y()));
        QImage picture = pictureOf(m_painter, area, !pen, [&](QPainter& pp) {
            if (pen)
                pp.strokePath(path, *pen);
            else
                pp.fillPath(path, color);
        });
        if (!cast.shade.isNull()) {
            // The fill over its shadow.
            QImage under = transparentPicture(area.size());
            QPainter up(&under);
            drawImage(up, QRectF(QPointF(cast.origin - origin) + offset, cast.shade.size()), cast.shade, cast.shade.rect());
            up.drawImage(QPoint(0, 0), picture);
            up.end();
            picture = under;
        }
        if (keptBytes + picture.sizeInBytes() > kKeptPathPictureBytes) {
            kept.clear();
            keptBytes = 0;
        }
        keptBytes += picture.sizeInBytes();
        it = kept.insert(key, picture);
    }
    blit(origin, *it);
    return true;
}

void GraphicsContext::blit(const QPoint& origin, const QImage& picture)
{
    const QTransform transform = m_painter.transform();
    m_painter.setTransform(QTransform());
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Under a clip of more than one rect Qt cannot blend an image directly
    // and hands a blend of more than about 96 rows to its thread pool,
    // waiting for it; for the small pictures drawn here that wait costs
    // more than the blend, so tall pictures go in bands.
    constexpr int Band = 64;
    for (int top = 0; top < picture.height(); top += Band) {
        const QRectF band(0, top, picture.width(), std::min(Band, picture.height() - top));
        drawImage(m_painter, band.translated(origin), picture, band);
    }
    m_painter.setTransform(transform);
}

void GraphicsContext::drawImage(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source)
{
    const QTransform& transform = painter.transform();
    const auto whole = [](double v) { return v == std::round(v); };
    // Moved by a part of a pixel, both ways round the picture onto the same whole pixels.
    const bool unscaled = transform.type() <= QTransform::TxTranslate && target.size() == source.size() && whole(source.x())
        && whole(source.y()) && whole(source.width()) && whole(source.height()) && QRectF(image.rect()).contains(source);
    const QRect part = source.toRect();
    if (!unscaled || !painter.testRenderHint(QPainter::SmoothPixmapTransform) || (part != image.rect() && image.depth() != 32)) {
        painter.drawImage(target, image, source);
        return;
    }
    // Qt blends only whole images directly: a part is an image of its own over the same pixels.
    const QImage shown = part == image.rect()
        ? image
        : QImage(image.constScanLine(part.y()) + part.x() * 4, part.width(), part.height(), image.bytesPerLine(), image.format());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target.topLeft(), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

bool GraphicsContext::drawKeptPicture(KeptPicture& picture, const Rect& bounds, bool same, const std::function<void()>& paint)
{
    drawPending();
    if (!same) {
        picture.forget();
        return false;
    }
    const QTransform transform = m_painter.transform();
    const QPaintEngine* engine = m_painter.paintEngine();
    if (!m_keepsPictures || !m_drawingToScreen || !engine || engine->type() != QPaintEngine::Raster
        || m_state.operation != CompositingOperation::SourceOver || m_state.shadow || m_painter.opacity() < 1.0
        || transform.type() > QTransform::TxScale || bounds.isEmpty())
        return false;
    // The picture stands on whole pixels; what it holds lies within them as
    // the drawing would on the page.
    const QRectF device = transform.mapRect(bounds.toQt());
    const QPoint origin(int(std::floor(device.x())), int(std::floor(device.y())));
    const QTransform placement = transform * QTransform::fromTranslate(-origin.x(), -origin.y());
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    const bool fits = picture.m_kept && picture.m_bounds == bounds.toQt()
        && picture.m_placement.m11() == placement.m11() && picture.m_placement.m22() == placement.m22()
        && near(picture.m_placement.dx(), placement.dx()) && near(picture.m_placement.dy(), placement.dy())
        && picture.m_hints == int(m_painter.renderHints()) && picture.m_baseScale == m_baseScale
        && picture.m_flipped == m_state.flipped;
    if (!fits) {
        const QSize size(int(std::ceil(device.right())) - origin.x(), int(std::ceil(device.bottom())) - origin.y());
        const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
        if (g_keptPictureBytes - picture.m_image.sizeInBytes() + bytes > kKeptPictureBudget) {
            picture.forget();
            return false;
        }
        QImage made = transparentPicture(size);
        {
            QPainter painter(&made);
            GraphicsContext inner(painter, m_drawingToScreen);
            painter.setRenderHints(m_painter.renderHints());
            painter.setTransform(placement);
            painter.setFont(m_painter.font());
            inner.m_state = m_state;
            inner.m_baseScale = m_baseScale;
            inner.m_windowBacking = m_windowBacking;
            paint();
        }
        ++t_picturesMade;
        const QRect part = paintedPart(made);
        picture.take(part.isNull() ? QImage() : part == made.rect() ? made : made.copy(part));
        picture.m_offset = part.topLeft();
        picture.m_placement = placement;
        picture.m_bounds = bounds.toQt();
        picture.m_hints = int(m_painter.renderHints());
        picture.m_baseScale = m_baseScale;
        picture.m_flipped = m_state.flipped;
    }
    if (!picture.m_image.isNull())
        blit(origin + picture.m_offset, picture.m_image);
    return true;
}

bool GraphicsContext::drawRenderedImage(const Rect& rect, double mostDotsPerInch,
                                        const std::function<QImage(int width, int height)>& make)
{
    drawPending();
    if (rect.width() <= 0 || rect.height() <= 0)
        return false;
    const QTransform& t = m_painter.transform();
    double xScale = std::hypot(t.m11(), t.m12());
    double yScale = std::hypot(t.m21(), t.m22());
    if (!m_drawingToScreen) {
        const double most = mostDotsPerInch / 72.0;
        xScale = std::min(xScale, most);
        yScale = std::min(yScale, most);
    }
    const QImage image = make(std::max(1, int(std::lround(rect.width() * xScale))),
                              std::max(1, int(std::lround(rect.height() * yScale))));
    if (image.isNull())
        return false;
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (isFlipped()) {
        m_painter.drawImage(rect.toQt(), image);
    } else {
        m_painter.translate(rect.x(), rect.maxY());
        m_painter.scale(1, -1);
        m_painter.drawImage(QRectF(0, 0, rect.width(), rect.height()), image);
    }
    m_painter.restore();
    return true;
}

bool GraphicsContext::castPathShadow(const QPainterPath& path, double fillAlpha)
{
    const CompositingOperation op = m_state.operation;
    if (!m_state.shadow || (op != CompositingOperation::SourceOver && op != CompositingOperation::Copy))
        return false;
    const PathShadow cast = keptPathShadow(m_painter, *m_state.shadow, m_baseScale, m_painter.transform().map(path), fillAlpha);
    if (cast.shade.isNull())
        return true;
    const QPointF offset(m_state.shadow->offset.width * m_baseScale, -m_state.shadow->offset.height * m_baseScale);
    const QTransform transform = m_painter.transform();
    m_painter.setTransform(QTransform());
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawImage(m_painter, QRectF(QPointF(cast.origin) + offset, cast.shade.size()), cast.shade, cast.shade.rect());
    m_painter.setTransform(transform);
    return true;
}

void GraphicsContext::drawPlain(CompositingOperation op, const std::function<void(QPainter&)>& paint)
{
    // What casts its shadow by itself blends over it, as a layer would.
    const QTransform transform = m_painter.transform();
    const qreal opacity = m_painter.opacity();
    m_painter.setCompositionMode(toQt(op == CompositingOperation::Copy && m_state.shadow ? CompositingOperation::SourceOver : op));
    paint(m_painter);
    m_painter.setTransform(transform);
    m_painter.setOpacity(opacity);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GraphicsContext::draw(const Rect& bounds, CompositingOperation op, const std::function<void(QPainter&)>& paint)
{
    drawPending();
    if (m_state.shadow) {
        drawWithShadow(m_painter.transform().mapRect(bounds.toQt()), op, paint);
        return;
    }
    drawPlain(op, paint);
}

void GraphicsContext::setDrawsInBands(bool flag)
{
    if (!flag)
        drawPending();
    m_drawsInBands = flag;
}

void GraphicsContext::drawPending()
{
    if (m_inBands && !m_inBands->isEmpty())
        m_inBands->drawAll(m_painter, m_bands);
}

size_t GraphicsContext::pendingCount() const
{
    return m_inBands ? m_inBands->count() : 0;
}

QPainter& GraphicsContext::painter()
{
    drawPending();
    m_state.clipRectangles = false;
    return m_painter;
}

void GraphicsContext::drawFromAnyThread(const Rect& bounds, CompositingOperation op, std::function<void(QPainter&)> paint)
{
    if (m_drawsInBands && !m_state.shadow) {
        if (!m_inBands)
            m_inBands = std::make_unique<DrawingInBands>();
        if (m_inBands->add(m_painter, toQt(op), m_painter.transform().mapRect(bounds.toQt()), m_state.clipRectangles,
                           std::move(paint)))
            return;
    }
    draw(bounds, op, paint);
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
    // The blur spreads the shadow by its reach beyond what is drawn.
    const QRect area = deviceBounds.adjusted(-reach, -reach, reach, reach).toAlignedRect()
        & limit.adjusted(-reach, -reach, reach, reach).toAlignedRect();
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
    drawImage(m_painter, QRectF(QPointF(area.topLeft()) + offset, shade.size()), shade, shade.rect());
    // The layer is transparent around the drawing: a copy would wipe that area.
    m_painter.setCompositionMode(toQt(op == CompositingOperation::Copy ? CompositingOperation::SourceOver : op));
    drawImage(m_painter, QRectF(area), layer, layer.rect());
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setTransform(transform);
}

} // namespace platform
