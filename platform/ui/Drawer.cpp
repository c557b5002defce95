/*
 * Slides a pane in and out beside a window as a small state machine. openOnEdge and close ask the
 * delegate, set the direction and hand over to startMoving, whose repeating timer runs step until
 * finish settles on Open or Closed. m_fraction holds how much of the pane is out, and the window
 * reads it through shownWidth. Slide steps and changes of content, size or offsets reach the
 * window through tellWindow.
 */
#include "platform/ui/Drawer.h"

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

RectEdge sideways(RectEdge edge)
{
    return edge == RectEdge::MaxX ? RectEdge::MaxX : RectEdge::MinX;
}

} // namespace

Drawer::Drawer(const Size& contentSize, RectEdge preferredEdge)
    : m_edge(sideways(preferredEdge)), m_preferredEdge(preferredEdge), m_contentSize(contentSize)
{
}

Drawer::~Drawer()
{
    // The timer goes first, so no tick stays scheduled for a drawer that is being destroyed.
    stopTimer();
    if (m_window)
        m_window->detachDrawer(this);
}

void Drawer::setParentWindow(Window* window)
{
    if (window == m_window)
        return;
    if (m_window) {
        // The drawer is still and closed before the old window is told to let go. The delegate
        // hears nothing of this close.
        stopTimer();
        m_state = DrawerState::Closed;
        m_fraction = 0;
        m_window->detachDrawer(this);
    }
    m_window = window;
    if (m_window)
        m_window->attachDrawer(this);
}

void Drawer::setContentView(const std::shared_ptr<View>& view)
{
    if (view == m_contentView)
        return;
    // Told before the swap, while contentView() still answers the old view.
    if (m_window)
        m_window->drawerPaneWillChange(this);
    m_contentView = view;
    tellWindow();
}

void Drawer::setContentSize(const Size& size)
{
    // Negative sides become zero: a size of -10 by 300 is kept as 0 by 300.
    m_contentSize = Size(std::max(0.0, size.width), std::max(0.0, size.height));
    tellWindow();
}

void Drawer::setLeadingOffset(double offset)
{
    m_leadingOffset = std::max(0.0, offset);
    tellWindow();
}

void Drawer::setTrailingOffset(double offset)
{
    m_trailingOffset = std::max(0.0, offset);
    tellWindow();
}

void Drawer::open()
{
    openOnEdge(m_preferredEdge);
}

void Drawer::openOnEdge(RectEdge edge)
{
    if (!m_window || m_state == DrawerState::Open || m_state == DrawerState::Opening)
        return;
    if (m_delegate && !m_delegate->drawerShouldOpen(*this))
        return;
    // A drawer still partly out turns round on its own side.
    if (m_state == DrawerState::Closed)
        m_edge = sideways(edge);
    // The delegate hears it already opening, so it can make room for it.
    m_state = DrawerState::Opening;
    if (m_delegate)
        m_delegate->drawerWillOpen(*this);
    startMoving(DrawerState::Opening);
}

void Drawer::close()
{
    if (m_state == DrawerState::Closed || m_state == DrawerState::Closing)
        return;
    if (m_delegate && !m_delegate->drawerShouldClose(*this))
        return;
    m_state = DrawerState::Closing;
    if (m_delegate)
        m_delegate->drawerWillClose(*this);
    startMoving(DrawerState::Closing);
}

void Drawer::toggle()
{
    // A drawer in mid-slide turns round: one that is opening closes, one that is closing opens.
    if (m_state == DrawerState::Closed || m_state == DrawerState::Closing)
        open();
    else
        close();
}

double Drawer::shownWidth() const
{
    // Whole units only: half of a 201 wide pane is 100.5 and counts as 101.
    return std::round(m_fraction * m_contentSize.width);
}

void Drawer::windowWillClose()
{
    stopTimer();
    // The window is going away, so it is dropped without detachDrawer, and the delegate is not
    // called.
    m_window = nullptr;
    m_state = DrawerState::Closed;
    m_fraction = 0;
}

void Drawer::startMoving(DrawerState state)
{
    m_state = state;
    m_startFraction = m_fraction;
    m_startMSecs = Clock::nowMSecsSinceEpoch();
    const double target = state == DrawerState::Opening ? 1.0 : 0.0;
    // A slide that starts part way takes its share of the time, which keeps the speed even: from
    // 0.25 to fully open lasts 0.2 * 0.75 = 0.15 s.
    m_duration = AnimationDuration * std::fabs(target - m_fraction);
    stopTimer();
    // Already at the target, as when closed again before the first step. Ending here also keeps
    // step from dividing by zero.
    if (m_duration <= 0) {
        finish();
        return;
    }
    tellWindow();
    // The timer holds only a weak pointer, so a running slide does not keep the drawer alive.
    const std::weak_ptr<Object> weak = weak_from_this();
    auto tick = [weak, this](Timer&) {
        if (weak.lock())
            step();
    };
    // A drawer not held by a shared pointer has nothing to guard the timer with: it ends at once.
    if (weak.expired()) {
        finish();
        return;
    }
    m_timer = Timer::scheduledTimer(1.0 / 60.0, tick, QVariant(), true);
}

void Drawer::step()
{
    const double target = m_state == DrawerState::Opening ? 1.0 : 0.0;
    const double elapsed = double(Clock::nowMSecsSinceEpoch() - m_startMSecs) / 1000.0;
    // Position follows the clock, not the number of ticks, so late ticks do not lengthen the
    // slide. From 0.25 towards 1 in 0.15 s, 0.075 s gives progress 0.5 and fraction 0.625. A clock
    // set back counts as no progress.
    const double progress = std::clamp(elapsed / m_duration, 0.0, 1.0);
    if (progress >= 1.0) {
        finish();
        return;
    }
    m_fraction = m_startFraction + (target - m_startFraction) * progress;
    tellWindow();
}

void Drawer::finish()
{
    stopTimer();
    const bool opened = m_state == DrawerState::Opening || m_state == DrawerState::Open;
    m_state = opened ? DrawerState::Open : DrawerState::Closed;
    m_fraction = opened ? 1.0 : 0.0;
    tellWindow();
    // The delegate comes last, when state, fraction and window already agree on the end position.
    if (m_delegate) {
        if (opened)
            m_delegate->drawerDidOpen(*this);
        else
            m_delegate->drawerDidClose(*this);
    }
}

void Drawer::tellWindow()
{
    if (m_window)
        m_window->drawersChanged();
}

void Drawer::stopTimer()
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

} // namespace platform
