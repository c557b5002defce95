/*
 * Implements the view tree: ownership and order of subviews, geometry, coordinate conversion,
 * scrolling, dirty marking and event lookup. A superview holds its subviews by shared pointer,
 * while the way back up and to the window is a plain pointer that insertion, removal and the
 * destructor keep right. Changes to the tree or geometry are reported to the window, and dirty
 * rectangles gather in each view until the window displays. Conversions between views go through
 * base coordinates, built by chaining each view's transform to its superview.
 */
#include "platform/ui/View.h"

#include "platform/core/Assertion.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/FocusLock.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

View::NotificationHook& notificationHook()
{
    static View::NotificationHook hook;
    return hook;
}

// Tracking and tool tip areas of every view draw from this one counter, so a tag names one area
// across both kinds. The first tag is 1, which leaves 0 free.
int nextAreaTag()
{
    static int tag = 0;
    return ++tag;
}

} // namespace

View::View(const Rect& frame) : m_frame(frame), m_bounds(0, 0, frame.width(), frame.height())
{
}

View::~View()
{
    // A subview held elsewhere outlives this view. Its plain pointers to the superview and the
    // window are cleared here, or they would dangle.
    for (const auto& subview : m_subviews) {
        subview->m_superview = nullptr;
        if (subview->m_window)
            subview->setWindowRecursively(nullptr);
    }
    if (m_window)
        m_window->forgetView(this);
}

QString View::description() const
{
    return QStringLiteral("<%1 frame %2>").arg(className(), toString(m_frame));
}

// ---- The tree.

void View::addSubview(const std::shared_ptr<View>& view)
{
    insertSubview(view, m_subviews.size());
}

void View::addSubview(const std::shared_ptr<View>& view, WindowOrderingMode place, View* relativeTo)
{
    // Without a relative view, or with one that is not a subview here, Below means the very back
    // (index 0) and anything else the very front.
    size_t index = place == WindowOrderingMode::Below ? 0 : m_subviews.size();
    if (relativeTo) {
        const auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == relativeTo; });
        if (it != m_subviews.end())
            index = size_t(it - m_subviews.begin()) + (place == WindowOrderingMode::Below ? 0 : 1);
    }
    insertSubview(view, index);
}

// Places the view at the index, clamped to the end of the list. The "will" hooks run before the
// tree changes and the "did" hooks after superview and window are both set, so an override sees a
// consistent tree in either.
void View::insertSubview(const std::shared_ptr<View>& view, size_t index)
{
    DY_ASSERT(view, QStringLiteral("adding a nil subview"));
    // A view put below itself would close a loop, and every walk up the superviews, such as
    // isDescendantOf(), would run forever.
    DY_ASSERT(view.get() != this && !isDescendantOf(view.get()), QStringLiteral("adding a view to its own subtree"));
    const std::shared_ptr<View> keep = view;
    if (view->m_superview == this) {
        // A new place among the same subviews.
        const auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        const size_t old = size_t(it - m_subviews.begin());
        m_subviews.erase(it);
        // Erasing shifts the later subviews down by one. Moving A to index 2 in A, B, C leaves B,
        // C, so it goes in at 1 and gives B, A, C: still right before C. No hooks run, as
        // superview and window stay the same.
        m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(std::min(old < index ? index - 1 : index, m_subviews.size())), view);
        view->setNeedsDisplay(true);
        return;
    }
    if (view->m_superview)
        view->removeFromSuperview();
    view->viewWillMoveToSuperview(this);
    // Compared only after the view has left its old superview, which cleared its window. A move
    // between two superviews of one window therefore runs the window hooks twice, out and in
    // again.
    const bool windowChanges = view->m_window != m_window;
    if (windowChanges)
        view->willMoveToWindowRecursively(m_window);
    // Clamped at this late point because the hooks above may have shortened the list.
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(std::min(index, m_subviews.size())), view);
    view->m_superview = this;
    if (windowChanges) {
        view->setWindowRecursively(m_window);
        view->didMoveToWindowRecursively();
    }
    view->viewDidMoveToSuperview();
    didAddSubview(view.get());
    if (m_window) {
        view->setNeedsDisplay(true);
        m_window->viewTreeChanged();
    }
}

void View::removeFromSuperview()
{
    detachFromSuperview(true);
}

void View::removeFromSuperviewWithoutNeedingDisplay()
{
    detachFromSuperview(false);
}

// The reverse of insertSubview(). The place is marked for redrawing while the view still has its
// superview and frame; then come the "will" hooks, the unlinking and the "did" hooks. A view
// without a superview is left alone.
void View::detachFromSuperview(bool markDisplay)
{
    View* superview = m_superview;
    if (!superview)
        return;
    const auto it = std::find_if(superview->m_subviews.begin(), superview->m_subviews.end(),
                                 [this](const auto& v) { return v.get() == this; });
    // Kept until the end: the superview may hold the last reference.
    const std::shared_ptr<View> keep = *it;
    Window* window = m_window;
    // A hidden view had nothing on screen, so its going leaves no place to redraw.
    if (markDisplay && window && !m_hidden)
        superview->setNeedsDisplayInRect(m_frame);
    superview->willRemoveSubview(this);
    viewWillMoveToSuperview(nullptr);
    if (window)
        willMoveToWindowRecursively(nullptr);
    // Searched again, since the hooks may have changed the list and left the first iterator
    // invalid.
    superview->m_subviews.erase(std::find(superview->m_subviews.begin(), superview->m_subviews.end(), keep));
    m_superview = nullptr;
    if (window) {
        setWindowRecursively(nullptr);
        didMoveToWindowRecursively();
        window->viewTreeChanged();
    }
    viewDidMoveToSuperview();
}

void View::replaceSubview(View* oldView, const std::shared_ptr<View>& newView)
{
    const auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == oldView; });
    DY_ASSERT(it != m_subviews.end(), QStringLiteral("replacing a view that is not a subview"));
    // The index is taken before the removal, so the new view lands in the gap the old one leaves.
    const size_t index = size_t(it - m_subviews.begin());
    oldView->removeFromSuperview();
    insertSubview(newView, index);
}

void View::sortSubviews(const std::function<bool(const View&, const View&)>& less)
{
    // Stable, so views that compare equal keep their order in front of each other. Superviews and
    // window do not change, hence no hooks, but overlapping views may now cover each other
    // differently and the whole view is redrawn.
    std::stable_sort(m_subviews.begin(), m_subviews.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });
    setNeedsDisplay(true);
}

bool View::isDescendantOf(const View* view) const
{
    for (const View* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

// Walks up from this view and returns the first one that also contains the other, which makes it
// the nearest. A view counts as its own ancestor: asked about its own subview, it returns itself.
// Null for separate trees or a null view.
View* View::ancestorSharedWithView(const View* view) const
{
    for (const View* v = this; v; v = v->m_superview)
        if (view && view->isDescendantOf(v))
            return const_cast<View*>(v);
    return nullptr;
}

// Depth first, the view itself before its subviews and these from back to front, so with duplicate
// tags the first in that order is found.
View* View::viewWithTag(int tag)
{
    if (this->tag() == tag)
        return this;
    for (const auto& subview : m_subviews)
        if (View* found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

void View::willMoveToWindowRecursively(Window* window)
{
    viewWillMoveToWindow(window);
    // Works on a copy because an override may add or remove subviews; the copy also keeps each one
    // alive for its turn.
    for (const auto& subview : std::vector<std::shared_ptr<View>>(m_subviews))
        subview->willMoveToWindowRecursively(window);
}

void View::didMoveToWindowRecursively()
{
    viewDidMoveToWindow();
    for (const auto& subview : std::vector<std::shared_ptr<View>>(m_subviews))
        subview->didMoveToWindowRecursively();
}

void View::setWindowRecursively(Window* window)
{
    // The old window must drop the view before the pointer changes, otherwise it could go on
    // holding a view that no longer reports to it.
    if (m_window && m_window != window)
        m_window->forgetView(this);
    m_window = window;
    // Dirt marked while the view had no window reached nobody, so the new window is told now.
    if (m_window && needsDisplay())
        m_window->viewNeedsDisplay(this);
    for (const auto& subview : m_subviews)
        subview->setWindowRecursively(window);
}

// ---- Geometry.

void View::setFrame(const Rect& frame)
{
    // Both halves report separately: when origin and size both change, observers hear twice, the
    // first time with the new origin and the old size.
    setFrameOrigin(frame.origin);
    setFrameSize(frame.size);
}

void View::setFrameOrigin(const Point& origin)
{
    if (origin == m_frame.origin)
        return;
    const Rect old = m_frame;
    m_frame.origin = origin;
    frameChanged(old);
}

void View::setFrameSize(const Size& size)
{
    if (size == m_frame.size)
        return;
    const Rect old = m_frame;
    const Size oldBounds = m_bounds.size;
    // Bounds follow the frame, keeping a scale if one was set.
    const double sx = m_bounds.width() != 0 ? old.width() / m_bounds.width() : 1.0;
    // The scale is frame over bounds. A frame 200 wide with bounds 100 wide has scale 2, so
    // growing the frame to 300 makes the bounds 150. Empty bounds count as scale 1, and an old
    // frame of zero extent lets the bounds take the frame's new size instead of dividing by zero.
    const double sy = m_bounds.height() != 0 ? old.height() / m_bounds.height() : 1.0;
    m_frame.size = size;
    m_bounds.size = Size(sx != 0 ? size.width / sx : size.width, sy != 0 ? size.height / sy : size.height);
    // Subviews live in bounds coordinates, so they get the old bounds size, not the old frame
    // size. They are resized before frameChanged(), so observers find them already in place.
    resizeSubviewsWithOldSize(oldBounds);
    frameChanged(old);
}

void View::setBounds(const Rect& bounds)
{
    if (bounds == m_bounds)
        return;
    m_bounds = bounds;
    boundsChanged();
}

void View::setBoundsOrigin(const Point& origin)
{
    setBounds(Rect(origin, m_bounds.size));
}

void View::setBoundsSize(const Size& size)
{
    setBounds(Rect(m_bounds.origin, size));
}

void View::scaleUnitSquareToSize(const Size& size)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    // Smaller bounds in the same frame make the content larger: a size of 2 by 2 turns bounds of
    // 100 by 50 into 50 by 25, and everything appears twice as big.
    setBounds(Rect(m_bounds.x() / size.width, m_bounds.y() / size.height, m_bounds.width() / size.width,
                   m_bounds.height() / size.height));
}

void View::translateOriginToPoint(const Point& point)
{
    // Subtracting moves the content the other way: from bounds origin (0, 0), the point (10, 20)
    // gives origin (-10, -20), so the new zero lies where (10, 20) was.
    setBoundsOrigin(m_bounds.origin - point);
}

void View::frameChanged(const Rect& old)
{
    // The place the view left is drawn again by what lies under it, and the
    // view in its new place: nothing of the old drawing stays beside it.
    if (m_superview && m_window && !m_hidden)
        m_superview->setNeedsDisplayInRect(old.united(m_frame));
    if (m_postsFrameChanged)
        postNotification(FrameDidChangeNotification);
    if (m_window)
        m_window->viewGeometryChanged();
}

void View::boundsChanged()
{
    if (m_postsBoundsChanged)
        postNotification(BoundsDidChangeNotification);
    if (m_window)
        m_window->viewGeometryChanged();
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    if (hidden && m_superview)
        m_superview->setNeedsDisplayInRect(m_frame);
    m_hidden = hidden;
    if (!hidden)
        setNeedsDisplay(true);
    if (m_window)
        m_window->viewTreeChanged();
}

void View::setAlphaValue(double alpha)
{
    // Clamped before the comparison, so going from 1.0 to 1.5 counts as no change and draws
    // nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alphaValue)
        return;
    m_alphaValue = alpha;
    // What lies under the view shows through it: the superview draws the place again.
    if (m_superview)
        m_superview->setNeedsDisplayInRect(m_frame);
    else
        setNeedsDisplay(true);
}

bool View::isHiddenOrHasHiddenAncestor() const
{
    for (const View* v = this; v; v = v->m_superview)
        if (v->m_hidden)
            return true;
    return false;
}

void View::resizeSubviewsWithOldSize(const Size& oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    for (const auto& subview : std::vector<std::shared_ptr<View>>(m_subviews))
        subview->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(const Size& oldSize)
{
    if (!m_superview || m_autoresizingMask == ViewNotSizable)
        return;
    // The superview has its new bounds by now; the difference to the old size is what gets shared
    // out.
    const Size now = m_superview->bounds().size;
    // The change is shared evenly among the flexible margins and extent of each axis.
    auto share = [](double delta, bool minMargin, bool extent, bool maxMargin, double& origin, double& length) {
        const int parts = int(minMargin) + int(extent) + int(maxMargin);
        if (parts == 0 || delta == 0)
            return;
        // If the superview grows by 60 and both width and right margin are flexible, there are two
        // parts of 30: the width gains 30 and the right margin gets its share simply because
        // nothing else moves. With no flexible part on an axis the frame stays as it is there.
        const double part = delta / parts;
        if (minMargin)
            origin += part;
        // A superview that shrinks a lot could push the length below zero; it stops at 0.
        if (extent)
            length = std::max(0.0, length + part);
    };
    Rect frame = m_frame;
    const unsigned m = m_autoresizingMask;
    share(now.width - oldSize.width, m & ViewMinXMargin, m & ViewWidthSizable, m & ViewMaxXMargin, frame.origin.x, frame.size.width);
    share(now.height - oldSize.height, m & ViewMinYMargin, m & ViewHeightSizable, m & ViewMaxYMargin, frame.origin.y, frame.size.height);
    setFrame(frame);
}

// Returns the hook it replaces, so a caller can put that one back afterwards.
View::NotificationHook View::setNotificationHook(NotificationHook hook)
{
    NotificationHook previous = std::move(notificationHook());
    notificationHook() = std::move(hook);
    return previous;
}

void View::postNotification(const QString& name)
{
    // An installed hook replaces the notification centre: the name goes to one or the other, not
    // both.
    if (notificationHook()) {
        notificationHook()(name, this);
        return;
    }
    // Without a hook the view announces itself through the default centre.
    const ObjectRef self = weak_from_this().lock();
    // A view that no shared pointer holds cannot be handed out as an owned reference, so its
    // notification carries an empty variant.
    NotificationCenter::defaultCenter().postNotificationName(name, self ? QVariant::fromValue(self) : QVariant());
}

// ---- Coordinates.

QTransform View::transformToSuperview() const
{
    const double sx = m_bounds.width() != 0 ? m_frame.width() / m_bounds.width() : 1.0;
    const double sy = m_bounds.height() != 0 ? m_frame.height() / m_bounds.height() : 1.0;
    // Without a superview the surrounding coordinates count as not flipped.
    const bool superFlipped = m_superview && m_superview->isFlipped();
    const double dx = m_frame.x() - m_bounds.x() * sx;
    // With the same direction of y, a point maps to the frame origin plus its scaled distance from
    // the bounds origin.
    if (superFlipped == isFlipped())
        return QTransform(sx, 0, 0, sy, dx, m_frame.y() - m_bounds.y() * sy);
    // With opposite directions y is measured back from the frame's far edge. For a frame with y 10
    // and height 50 and bounds starting at 0, y 0 maps to 60 and y 50 to 10.
    return QTransform(sx, 0, 0, -sy, dx, m_frame.maxY() + m_bounds.y() * sy);
}

QTransform View::transformToBase() const
{
    QTransform t = transformToSuperview();
    // Qt applies the left factor of a product first, so each superview's transform is multiplied
    // on at the right, from the inside out.
    for (const View* v = m_superview; v; v = v->m_superview)
        t = t * v->transformToSuperview();
    return t;
}

Point View::convertPointFromView(const Point& point, const View* view) const
{
    // A null view means that the point is already in base coordinates. Two views share a base only
    // when they are in the same tree.
    const QPointF base = view ? view->transformToBase().map(point.toQt()) : point.toQt();
    return Point::fromQt(transformToBase().inverted().map(base));
}

Point View::convertPointToView(const Point& point, const View* view) const
{
    const QPointF base = transformToBase().map(point.toQt());
    return Point::fromQt(view ? view->transformToBase().inverted().map(base) : base);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const
{
    const QRectF base = view ? view->transformToBase().mapRect(rect.toQt()) : rect.toQt();
    return Rect::fromQt(transformToBase().inverted().mapRect(base));
}

Rect View::convertRectToView(const Rect& rect, const View* view) const
{
    const QRectF base = transformToBase().mapRect(rect.toQt());
    return Rect::fromQt(view ? view->transformToBase().inverted().mapRect(base) : base);
}

Size View::convertSizeFromView(const Size& size, const View* view) const
{
    // The size is converted as a rectangle at the origin, so scaling counts but position does not,
    // and a flip between the views leaves no negative height.
    const Rect r = convertRectFromView(Rect(Point(), size), view);
    return r.size;
}

Size View::convertSizeToView(const Size& size, const View* view) const
{
    const Rect r = convertRectToView(Rect(Point(), size), view);
    return r.size;
}

// ---- Visible part and scrolling.

Rect View::visibleRect() const
{
    if (isHiddenOrHasHiddenAncestor())
        return Rect();
    Rect visible = m_bounds;
    QTransform toAncestor;
    for (const View* v = this; v->m_superview; v = v->m_superview) {
        toAncestor = toAncestor * v->transformToSuperview();
        // The bounds of each ancestor are brought into this view's coordinates, so all the cutting
        // happens there and the result needs no conversion back.
        const Rect ancestor = Rect::fromQt(toAncestor.inverted().mapRect(v->m_superview->m_bounds.toQt()));
        // Only a rectangle that reaches outside is cut; one that fits keeps its exact values.
        if (!ancestor.contains(visible))
            visible = visible.intersection(ancestor);
        if (visible.isEmpty())
            return Rect();
    }
    return visible;
}

ClipView* View::enclosingClipView() const
{
    for (View* v = m_superview; v; v = v->m_superview)
        if (auto* clip = dynamic_cast<ClipView*>(v))
            return clip;
    return nullptr;
}

ScrollView* View::enclosingScrollView() const
{
    for (View* v = m_superview; v; v = v->m_superview)
        if (auto* scroll = dynamic_cast<ScrollView*>(v))
            return scroll;
    return nullptr;
}

void View::scrollPoint(const Point& point)
{
    if (ClipView* clip = enclosingClipView())
        clip->scrollToPoint(clip->constrainScrollPoint(clip->convertPointFromView(point, this)));
}

bool View::scrollRectToVisible(const Rect& rect)
{
    ClipView* clip = enclosingClipView();
    if (!clip)
        return false;
    const Rect r = clip->convertRectFromView(rect, this);
    const Rect b = clip->bounds();
    auto delta = [](double rMin, double rMax, double bMin, double bMax) {
        if (rMin < bMin)
            return rMin - bMin;
        // For a visible span of 0 to 100, a rectangle from 80 to 130 moves it by 30. One from 20
        // to 200 is too long to fit: the end asks for 100, the start allows 20, and the smaller
        // wins, so its start stays in view.
        if (rMax > bMax)
            return std::min(rMax - bMax, rMin - bMin);
        return 0.0;
    };
    const double dx = delta(r.minX(), r.maxX(), b.minX(), b.maxX());
    const double dy = delta(r.minY(), r.maxY(), b.minY(), b.maxY());
    bool scrolled = false;
    if (dx != 0 || dy != 0) {
        const Point target = clip->constrainScrollPoint(Point(b.x() + dx, b.y() + dy));
        // The constraint may hold the clip view where it is, and that does not count as scrolling.
        scrolled = target != b.origin;
        clip->scrollToPoint(target);
    }
    // The call comes first in the condition so that it runs even when this clip view has scrolled.
    // It passes the rectangle on to the clip view, converted afresh after the scroll.
    return clip->scrollRectToVisible(clip->convertRectFromView(rect, this)) || scrolled;
}

bool View::autoscroll(const Event& event)
{
    return m_superview && m_superview->autoscroll(event);
}

// ---- Display.

void View::setNeedsDisplay(bool flag)
{
    if (flag)
        setNeedsDisplayInRect(m_bounds);
    else
        m_dirtyRect = Rect();
}

void View::setNeedsDisplayInRect(const Rect& rect)
{
    if (rect.isEmpty())
        return;
    // One rectangle covers all the dirt: marking two opposite corners makes everything between
    // them dirty too.
    m_dirtyRect = m_dirtyRect.united(rect);
    if (m_window)
        m_window->viewNeedsDisplay(this);
}

void View::displayIfNeeded()
{
    if (m_window)
        m_window->displayIfNeeded();
}

void View::displayRect(const Rect& rect)
{
    setNeedsDisplayInRect(rect);
    displayIfNeeded();
}

bool View::inLiveResize() const
{
    return m_window && m_window->inLiveResize();
}

std::unique_ptr<FocusLock> View::lockFocusIfCanDraw()
{
    // Null when there is no window or nothing of the view can be seen, which includes hidden
    // ancestors; callers must check before drawing.
    if (!m_window || visibleRect().isEmpty())
        return nullptr;
    return std::make_unique<FocusLock>(*this);
}

QImage View::renderToImage(const Rect& rect, double scale, const std::optional<Color>& background)
{
    QImage image;
    renderInto(image, rect, scale, background);
    return image;
}

void View::renderInto(QImage& image, const Rect& rect, double scale, const std::optional<Color>& background)
{
    // The small subtraction absorbs rounding errors: 110 times 1.1 comes out slightly above 121
    // and would otherwise round up to 122 pixels, with an empty edge.
    const int w = int(std::ceil(rect.width() * scale - 1e-9));
    const int h = int(std::ceil(rect.height() * scale - 1e-9));
    if (w <= 0 || h <= 0 || scale <= 0) {
        image = QImage();
        return;
    }
    // The caller's image is reused when it fits, which saves an allocation for repeated rendering.
    // One whose pixels are shared is replaced, so other holders keep their picture. The fill below
    // clears whatever was in it.
    if (image.size() != QSize(w, h) || image.format() != QImage::Format_ARGB32_Premultiplied || !image.isDetached())
        image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(background ? background->toQt() : QColor(Qt::transparent));
    QPainter painter(&image);
    GraphicsContext context(painter);
    context.setBaseScale(scale);
    // Image rows count downwards. An unflipped view is therefore turned over: for a rectangle with
    // y 0 and height 50 at scale 2, y 50 goes to row 0 and y 0 to row 100.
    const QTransform toDevice = isFlipped() ? QTransform(scale, 0, 0, scale, -rect.x() * scale, -rect.y() * scale)
                                            : QTransform(scale, 0, 0, -scale, -rect.x() * scale, rect.maxY() * scale);
    const QRectF all(0, 0, w, h);
    ViewRenderer(context).render(*this, toDevice, all, {{all, this, rect}});
}

// ---- Events.

View* View::hitTest(const Point& point)
{
    // The point is in the superview's coordinates, as the frame is. A miss ends the search here,
    // so parts of subviews that stick out of this view get no hits.
    if (m_hidden || !platform::mouseInRect(point, m_frame, m_superview && m_superview->isFlipped()))
        return nullptr;
    const Point local = Point::fromQt(transformToSuperview().inverted().map(point.toQt()));
    // Goes from the last subview to the first, because the last lies in front and takes the hit
    // where they overlap.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it)
        if (View* hit = (*it)->hitTest(local))
            return hit;
    return this;
}

Responder* View::nextResponder() const
{
    // A next responder set explicitly comes before the superview, and the window follows only at
    // the top of the tree.
    if (Responder* next = Responder::nextResponder())
        return next;
    if (m_superview)
        return m_superview;
    return m_window;
}

// ---- Pointer areas.

void View::addCursorRect(const Rect& rect, const Cursor& cursor)
{
    m_cursorAreas.push_back({rect, cursor});
}

void View::removeCursorRect(const Rect& rect, const Cursor& cursor)
{
    // Rectangle and cursor must both match; duplicates of the pair all go at once.
    std::erase_if(m_cursorAreas, [&](const CursorArea& a) { return a.rect == rect && a.cursor == cursor; });
}

void View::discardCursorRects()
{
    m_cursorAreas.clear();
}

int View::addTrackingRect(const Rect& rect, Responder* owner, const QVariant& userData, bool assumeInside)
{
    const int tag = nextAreaTag();
    m_trackingAreas.push_back({tag, rect, owner, userData, assumeInside});
    return tag;
}

void View::removeTrackingRect(int tag)
{
    std::erase_if(m_trackingAreas, [tag](const TrackingArea& a) { return a.tag == tag; });
}

int View::addToolTipRect(const Rect& rect, ToolTipOwner* owner, const QVariant& userData)
{
    const int tag = nextAreaTag();
    m_toolTipAreas.push_back({tag, rect, owner, userData});
    return tag;
}

void View::removeToolTip(int tag)
{
    std::erase_if(m_toolTipAreas, [tag](const ToolTipArea& a) { return a.tag == tag; });
}

void View::removeAllToolTips()
{
    m_toolTipAreas.clear();
}

// ---- Key views.

void View::setNextKeyView(View* view)
{
    // The view must be held by a shared pointer; for one that is not, the lock fails and the next
    // key view is cleared.
    m_nextKeyView = view ? std::dynamic_pointer_cast<View>(view->weak_from_this().lock()) : nullptr;
}

View* View::previousKeyView() const
{
    // The links run forwards only, so the whole content view tree is searched for a view whose
    // next key view is this one. Without a window or content view the list holds just a null,
    // which the loop skips, and the answer is null.
    View* root = m_window && m_window->contentView() ? m_window->contentView().get() : nullptr;
    std::vector<View*> pending = {root};
    while (!pending.empty()) {
        View* view = pending.back();
        pending.pop_back();
        if (!view)
            continue;
        if (view->nextKeyView() == this)
            return view;
        for (const auto& subview : view->subviews())
            pending.push_back(subview.get());
    }
    return nullptr;
}

bool View::canBecomeKeyView() const
{
    return m_window && acceptsFirstResponder() && !isHiddenOrHasHiddenAncestor();
}

void View::registerForDraggedTypes(const QStringList& types)
{
    // Adds to the types registered earlier, and a type already there is not entered twice.
    for (const QString& type : types)
        if (!m_draggedTypes.contains(type))
            m_draggedTypes.append(type);
}

} // namespace platform

namespace platform {

std::shared_ptr<Menu> View::menuForEvent(const Event&)
{
    return m_menu;
}

void View::rightMouseDown(const Event& event)
{
    // The menu is asked for through menuForEvent(), so a subclass can choose one by the event.
    // Without a menu the click takes the ordinary responder path.
    if (const std::shared_ptr<Menu> menu = menuForEvent(event))
        Menu::popUpContextMenu(menu, event, this);
    else
        Responder::rightMouseDown(event);
}

} // namespace platform
