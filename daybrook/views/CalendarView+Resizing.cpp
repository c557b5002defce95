// The page's frame animation of its day views, and how it follows its
// scroll view and sizes its window.
#include "daybrook/views/CalendarView.h"

#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/CalendarViewController.h"
#include "daybrook/views/SimpleClientView.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

using platform::Rect;
using platform::Size;

namespace {

// An animation glides for 0.3 s (its progress is the elapsed time times
// 10/3) and never runs longer than 10/3 s.
constexpr double kSpeed = 10.0 / 3.0;
constexpr double kTimeLimit = 10.0 / 3.0;
constexpr double kStepInterval = 1.0 / 30.0;
// A view this close to its destination in every value takes it.
constexpr double kSnap = 2.0;

double now()
{
    return double(platform::Clock::nowMSecsSinceEpoch()) / 1000.0;
}

bool differsBy(double a, double b)
{
    return std::fabs(a - b) > kSnap;
}

// Whether the day views span the page as a layout pass lays them out for
// its frame now: the whole cells of each row and column, to a point.
bool cellsCoverFrame(const CalendarView& page)
{
    const CalendarLayout* layout = page.calendarLayout().get();
    const auto& views = page.dayViews();
    if (!layout || layout->cols() <= 0 || !views || views->empty())
        return true;
    Rect spanned = views->front()->frame();
    for (const auto& view : *views)
        spanned = spanned.united(view->frame());
    const Size size = page.frame().size;
    const int cols = layout->cols();
    const int rows = std::max(1, page.effectiveRows());
    return std::fabs(spanned.width() - std::floor(size.width / cols) * cols) <= cols
           && std::fabs(spanned.height() - std::floor(size.height / rows) * rows) <= rows;
}

} // namespace

// ================= Frame animation

void CalendarView::setAnimationTimer(const platform::TimerRef& timer)
{
    m_animationTimer = timer;
    m_timeBase = now();
}

void CalendarView::releaseAnimationTimer()
{
    if (!m_animationTimer)
        return;
    const DyViewFrameChanges changes = m_animatedViews.value_or(DyViewFrameChanges());
    m_animatedViews.reset();
    m_animationTimer->invalidate();
    m_animationTimer.reset();
    cleanupAnimatedViews(changes);
}

void CalendarView::releaseAllTimers()
{
    releaseAnimationTimer();
    if (transisionState() == RunningTransition)
        platform::log(QStringLiteral("releaseTransition while running"));
}

void CalendarView::setFrameRectsForViews(const DyViewFrameChanges& changes, bool animate)
{
    animate = animate && platform::UserDefaults::standard().boolForKey(QStringLiteral("AnimateViews"));
    releaseAllTimers();
    if (!inLiveResize() && animate && !changes.empty() && !wantsTransition()) {
        m_animatedViews = changes;
        std::weak_ptr<View> weak = sharedView();
        setAnimationTimer(platform::Timer::scheduledTimer(
            kStepInterval,
            [weak](platform::Timer&) {
                if (auto view = std::static_pointer_cast<CalendarView>(weak.lock()))
                    view->animateViewToFrame();
            },
            QVariant(), true));
        return;
    }
    DyCalContainer::setFrameRectsForViews(changes, false);
}

std::optional<std::vector<std::optional<Rect>>> CalendarView::calcAnimationViews(const DyViewFrameChanges& changes) const
{
    if (changes.empty())
        return std::nullopt;
    const double t = (now() - m_timeBase) * kSpeed;
    // Starts fast and slows down towards the end.
    const double p = t < 1.0 ? std::sin(t * M_PI / 2.0) : 1.0;
    const Rect visible = visibleRect();
    std::vector<std::optional<Rect>> steps;
    for (const DyViewFrameChange& change : changes) {
        const Rect& dest = change.destRect;
        const Rect& src = change.srcRect;
        const Rect cur = change.view->frame();
        const auto position = [p](double c, double s, double d) { return c == d ? d : s + std::floor(p * (d - s)); };
        const auto extent = [p](double c, double s, double d) { return c == d ? d : s + std::ceil(p * (d - s)); };
        const Rect step(position(cur.x(), src.x(), dest.x()), position(cur.y(), src.y(), dest.y()),
                        extent(cur.width(), src.width(), dest.width()), extent(cur.height(), src.height(), dest.height()));
        steps.push_back(step.intersection(visible));
    }
    return steps;
}

void CalendarView::animateViewToFrame()
{
    if (now() - m_timeBase > kTimeLimit) {
        releaseAnimationTimer();
        return;
    }
    if (!m_animatedViews)
        return;
    const DyViewFrameChanges changes = *m_animatedViews;
    const auto steps = calcAnimationViews(changes);
    size_t finished = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        const DyViewFrameChange& change = changes[i];
        SimpleClientView& view = *change.view;
        const Rect& dest = change.destRect;
        const Rect cur = view.frame();
        const std::optional<Rect> step = steps ? (*steps)[i] : std::nullopt;
        if (!step) {
            ++finished;
        } else if (cur == *step) {
            // A view held at the edge of the visible part waits there.
            if (*step == dest) {
                resetView(view, dest);
                ++finished;
            }
        } else if (differsBy(step->width(), dest.width()) || differsBy(step->height(), dest.height())) {
            // Still changing its size: its items are laid out once it has its size.
            if (view.autoFormatItems()) {
                view.setAutoFormatItems(false);
                if (auto* restart = dynamic_cast<EventClientView*>(change.restartAnimationView))
                    restart->suspendAnimation();
            }
            view.setFrame(*step);
            view.setNeedsDisplay(true);
        } else if (differsBy(step->x(), dest.x()) || differsBy(step->y(), dest.y())) {
            resetView(view, *step);
        } else {
            resetView(view, dest);
            ++finished;
        }
    }
    if (finished > 0 && finished == changes.size())
        releaseAnimationTimer();
}

void CalendarView::resetView(SimpleClientView& view, const Rect& rect)
{
    if (!view.autoFormatItems()) {
        view.setAutoFormatItems(true);
        if (view.frame() != rect) {
            view.setFrame(rect);
            view.setLayoutChanged(true);
        }
        resetView(view);
        return;
    }
    view.setFrame(rect);
    view.setNeedsDisplay(true);
}

void CalendarView::cleanupAnimatedViews(const DyViewFrameChanges& changes)
{
    for (const DyViewFrameChange& change : changes) {
        SimpleClientView& view = *change.view;
        // However the animation ended, each view ends where the layout put it
        // (a destination beyond the visible part included).
        if (view.frame() != change.destRect)
            resetView(view, change.destRect);
        if (!view.autoFormatItems())
            view.setAutoFormatItems(true);
        if (showsToday(view))
            installTimerForView(view);
        if (auto* restart = dynamic_cast<EventClientView*>(change.restartAnimationView))
            restart->restartAnimation();
    }
}

void CalendarView::dumpViewDict(const DyViewFrameChanges& changes) const
{
    QString text;
    for (const DyViewFrameChange& change : changes)
        text += QStringLiteral("\ndestRect: %1 isRect: %2")
                    .arg(platform::toString(change.destRect), platform::toString(change.view->frame()));
    if (!text.isEmpty())
        platform::log(text);
}

Rect CalendarView::transitionRectForViews(const DyViewFrameChanges& changes) const
{
    const Rect visible = visibleRect();
    double minX = visible.maxX();
    double maxX = 0;
    for (const DyViewFrameChange& change : changes) {
        if (change.srcRect.minX() == change.destRect.minX() && change.srcRect.maxX() == change.destRect.maxX())
            continue;
        minX = std::min(minX, change.destRect.minX());
        maxX = std::max(maxX, change.destRect.maxX());
    }
    return Rect(minX, visible.y(), maxX - minX, visible.height());
}

// ================= Resizing

void CalendarView::setResizeMode(ResizeMode mode)
{
    if (mode == m_resizeMode)
        return;
    m_resizeMode = mode;
    adjustAutoresizingForSize(frame().size);
}

void CalendarView::scrollViewFrameChanged(const platform::Notification& notification)
{
    platform::ScrollView* scroll = enclosingScrollView();
    if (!scroll || notification.objectRef().get() != scroll)
        return;
    // A page transition moves the window itself; its frames are not the user's.
    platform::Window* window = this->window();
    auto* controller = window ? dynamic_cast<DyCalendarWindowControllerSupport*>(window->delegate()) : nullptr;
    auto* viewController = controller ? dynamic_cast<CalendarViewController*>(controller->calendarViewController()) : nullptr;
    if (!viewController || viewController->isAnimating())
        return;
    adjustAutoresizingForSize(scroll->contentSize());
}

void CalendarView::adjustAutoresizingForSize(const Size& size)
{
    platform::ScrollView* scroll = enclosingScrollView();
    const CalendarLayout* layout = calendarLayout().get();
    if (!layout || layout->width() == 0 || layout->height() == 0)
        return;
    const bool holdsWidth = m_resizeMode == WidthFixed || m_resizeMode == WidthAndHeightFixed;
    const bool holdsHeight = m_resizeMode == HeightFixed || m_resizeMode == WidthAndHeightFixed;
    if (holdsWidth || holdsHeight) {
        // Past the layout's extent the page follows the visible area; below
        // it the page keeps the extent and the scroller appears. The page is
        // brought to that state whatever it was before (a new layout, a
        // window resized while the page was out of it), so that it always
        // fills the area it follows.
        unsigned bits = autoresizingMask();
        const auto decide = [&](unsigned bit, double wanted, double natural, bool horizontal) {
            const bool follows = wanted >= natural;
            bits = follows ? (bits | bit) : (bits & ~bit);
            if (!scroll)
                return;
            if (horizontal)
                scroll->setHasHorizontalScroller(!follows);
            else
                scroll->setHasVerticalScroller(!follows);
        };
        if (holdsWidth)
            decide(platform::ViewWidthSizable, size.width, layout->width(), true);
        if (holdsHeight)
            decide(platform::ViewHeightSizable, size.height, layout->height(), false);
        if (bits != autoresizingMask())
            setAutoresizingMask(bits);
        // The area the page is shown in, read after the scrollers changed:
        // the visible part of the page itself is never larger than the page.
        const Size visible = scroll ? scroll->contentSize() : visibleRect().size;
        const auto extent = [&](bool held, unsigned bit, double shown, double natural, double now) {
            if (!held)
                return now;
            return (bits & bit) ? shown : natural;
        };
        const Size wanted(extent(holdsWidth, platform::ViewWidthSizable, visible.width, layout->width(), frame().width()),
                          extent(holdsHeight, platform::ViewHeightSizable, visible.height, layout->height(), frame().height()));
        if (frame() != Rect(platform::Point(0, 0), wanted))
            setFrame(Rect(platform::Point(0, 0), wanted));
    }
    // The day views are laid out again for the page's size, however it came
    // (a scroll view that took the page along keeps its cells otherwise).
    if (!cellsCoverFrame(*this)) {
        setLayoutChanged(true);
        setNeedsDisplay(true);
    }
    adjustResizeIncrements();
}

int CalendarView::incrementRows() const
{
    const CalendarLayout* layout = calendarLayout().get();
    if (!layout)
        return 1;
    const int cols = layout->cols();
    const int rows = layout->rows();
    const size_t views = dayViews() ? dayViews()->size() : 0;
    if (cols > 1 && rows > 1 && views > 0)
        return int(views) / cols;
    return rows;
}

Size CalendarView::resizeIncrements() const
{
    const CalendarLayout* layout = calendarLayout().get();
    if (!layout)
        return Size(1, 1);
    const Size cell = dayViews() && !dayViews()->empty() ? dayViews()->front()->resizeIncrements() : Size(1, 1);
    const platform::ScrollView* scroll = enclosingScrollView();
    const double w = scroll && scroll->hasHorizontalScroller() ? 1.0 : layout->cols() * cell.width;
    const double h = scroll && scroll->hasVerticalScroller() ? 1.0 : incrementRows() * cell.height;
    return Size(w, h);
}

void CalendarView::adjustResizeIncrements()
{
    platform::Window* window = this->window();
    if (!window)
        return;
    const Size increments = resizeIncrements();
    if (increments != window->resizeIncrements())
        window->setResizeIncrements(increments);
}

bool CalendarView::needRelayoutForSize(const Size& size) const
{
    if (!window() || size == frame().size)
        return false;
    const CalendarLayout* layout = calendarLayout().get();
    const int cols = layout ? layout->cols() : 0;
    const int rows = incrementRows();
    if (cols <= 0 || rows <= 0)
        return false;
    const Size quantised(std::floor(float(size.width) / float(cols)) * cols, std::floor(float(size.height) / float(rows)) * rows);
    if (quantised == frame().size || !dayViews() || dayViews()->empty())
        return false;
    const SimpleClientView& first = *dayViews()->front();
    const double width = first.frame().width() + (size.width - first.frame().width()) / cols;
    return first.needRelayoutForSize(Size(width, quantised.height));
}

Size CalendarView::windowFrameSize(const Size& size)
{
    adjustResizeIncrements();
    const Size increments = resizeIncrements();
    const platform::Window* window = this->window();
    const unsigned style = window ? window->styleMask() : platform::Window::kDefaultStyleMask;
    Rect content = platform::Window::contentRectForFrameRect(Rect(0, 0, size.width, size.height), style);
    // An increment below a whole point counts as one.
    const int w = std::max(1, int(increments.width));
    const int h = std::max(1, int(increments.height));
    content.size.width -= int(content.width()) % w;
    content.size.height -= int(content.height()) % h;
    return platform::Window::frameRectForContentRect(content, style).size;
}
