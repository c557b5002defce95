#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

#include <memory>

namespace platform {

class Drawer;
class Timer;
class View;
class Window;

// The state numbers are the ones stored and compared by callers.
enum class DrawerState { Closed = 0, Opening = 1, Open = 2, Closing = 3 };

// What a drawer tells its delegate; every hook is optional.
class DrawerDelegate {
public:
    virtual ~DrawerDelegate() = default;
    // Asked before opening or closing; false keeps the drawer as it is.
    virtual bool drawerShouldOpen(Drawer& drawer) { return true; }
    virtual bool drawerShouldClose(Drawer& drawer) { return true; }
    virtual void drawerWillOpen(Drawer& drawer) {}
    virtual void drawerDidOpen(Drawer& drawer) {}
    virtual void drawerWillClose(Drawer& drawer) {}
    virtual void drawerDidClose(Drawer& drawer) {}
};

// A pane beside a window's content, at its left or right edge, drawn in the
// window's own host: while it shows, the host widens at that side and the
// content keeps its place on the screen. Opening and closing slide the pane
// out from under the window and back in steps on the platform's timers, by
// the process clock (a test with a fixed clock steps it with the clock).
// The pane is as wide as the content size and as tall as the window's
// content less the leading (top) and trailing (bottom) offsets.
// Top and bottom edges are taken for the left and right ones: a pane can
// only widen the window sideways.
class Drawer : public Object {
public:
    static constexpr double AnimationDuration = 0.2;

    explicit Drawer(const Size& contentSize = Size(200, 300), RectEdge preferredEdge = RectEdge::MinX);
    ~Drawer() override;
    QString className() const override { return QStringLiteral("NSDrawer"); }

    // The window the drawer belongs to (not kept: a window that goes away
    // lets go of its drawers). Attaching closes the drawer in its old window.
    Window* parentWindow() const { return m_window; }
    void setParentWindow(Window* window);
    // The pane's view; a new one takes the old one's place at once.
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    void setContentView(const std::shared_ptr<View>& view);

    DrawerState state() const { return m_state; }
    // The edge the drawer is on, or will open on next.
    RectEdge edge() const { return m_edge; }
    RectEdge preferredEdge() const { return m_preferredEdge; }
    void setPreferredEdge(RectEdge edge) { m_preferredEdge = edge; }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(const Size& size);
    double leadingOffset() const { return m_leadingOffset; }
    void setLeadingOffset(double offset);
    double trailingOffset() const { return m_trailingOffset; }
    void setTrailingOffset(double offset);

    DrawerDelegate* delegate() const { return m_delegate; }
    // Not owned: a delegate that goes first clears itself.
    void setDelegate(DrawerDelegate* delegate) { m_delegate = delegate; }

    // Opens on the preferred edge, or on the given one. Nothing happens
    // without a window, while opening or open, or when the delegate says no;
    // a closing drawer turns round from where it is.
    void open();
    void openOnEdge(RectEdge edge);
    // Closes; nothing happens while closed or closing, or when the delegate says no.
    void close();
    void toggle();

    // ---- For the window.
    // How far the pane stands out beside the content now.
    double shownWidth() const;
    // Whether the pane is at the left (else the right) of the content.
    bool isOnLeft() const { return m_edge != RectEdge::MaxX; }
    // The window went away.
    void windowWillClose();

private:
    void startMoving(DrawerState state);
    void step();
    void finish();
    void tellWindow();
    void stopTimer();

    Window* m_window = nullptr;
    std::shared_ptr<View> m_contentView;
    DrawerState m_state = DrawerState::Closed;
    RectEdge m_edge;
    RectEdge m_preferredEdge;
    Size m_contentSize;
    double m_leadingOffset = 0;
    double m_trailingOffset = 0;
    DrawerDelegate* m_delegate = nullptr;
    // The shown part as a fraction of the width: where the slide started,
    // when (process clock, ms) and for how long.
    double m_fraction = 0;
    double m_startFraction = 0;
    qint64 m_startMSecs = 0;
    double m_duration = 0;
    std::shared_ptr<Timer> m_timer;
};

} // namespace platform
