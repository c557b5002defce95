/*
 * Ties trees of views to a Qt host widget. The content view and the drawer panes are the roots;
 * input is queued and handed to them one event at a time, and dirty areas are drawn into a backing
 * image that the host copies to the screen. Window coordinates grow upwards from the content's
 * bottom left and are converted at the border to Qt. Dispatch, display and widget placement are
 * put off through zero timers bound to a context object that goes with the window. Handlers and
 * delegates may drop the window, so much of the code holds it meanwhile.
 */
#include "platform/ui/Window.h"

#include "platform/core/Assertion.h"
#include "platform/core/DeferredRelease.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationActivation.h"
#include "platform/ui/WindowKeyNotifications.h"
#include "platform/ui/Boundary.h"
#include "platform/ui/Drawer.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/FrameConstraint.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/HostedView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ToolTipOwner.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/WindowDelegate.h"
#include "platform/ui/WindowHost.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The window manager's steps of a window's size count from what is not
// content (the bars above it, the drawers' room beside it), so that every
// size the manager allows is a whole number of steps of content. From
// nothing, the manager's sizes and the delegate's steps disagreed by the
// bars, and the window shrank a little at each exchange.
void setBaseSize(QWidget& host, double besideContent, double aboveContent)
{
    host.setBaseSize(int(std::lround(besideContent)), int(std::lround(aboveContent)));
}

// Holds the windows without owning them. A window enters in its constructor and leaves in its
// destructor, so a number whose window is gone finds nothing.
QHash<int, Window*>& registry()
{
    static QHash<int, Window*> windows;
    return windows;
}

Window* s_pointerWindow = nullptr;
// Tracking loops waiting for their next event: while one waits, it is modal
// and the input of every other window stays queued.
int s_waitingLoops = 0;

// Position and size are rounded separately, which keeps the size steady while a rectangle moves: x
// 0.5 with width 10.5 becomes 1 and 11, so the right edge lands at 12 and not at 11.
QRect rounded(const QRectF& r)
{
    return QRect(int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())), int(std::lround(r.height())));
}

Qt::WindowFlags flagsForStyle(unsigned style)
{
    Qt::WindowFlags flags = Qt::Window;
    if (style == BorderlessWindowMask)
        flags |= Qt::FramelessWindowHint;
    // Qt::Tool already contains the bit of Qt::Window, so it can replace the flags gathered so
    // far.
    if (style & UtilityWindowMask)
        flags = Qt::Tool;
    return flags;
}

// Calls f for the view and its visible subviews, parents first.
template <class F>
void forEachVisibleView(View* view, const F& f)
{
    if (!view || view->isHidden())
        return;
    f(view);
    // Works on a copy of shared pointers, so f may add or remove subviews without upsetting the
    // walk. A hidden view cuts off everything below it.
    for (const auto& subview : std::vector<std::shared_ptr<View>>(view->subviews()))
        forEachVisibleView(subview.get(), f);
}

} // namespace

// Keys 5 and 6 share the floating level, and a key outside 5 to 11 falls back to the normal one.
int windowLevelForKey(int key)
{
    switch (key) {
    case 5: // floating windows
    case 6: // torn-off menus
        return FloatingWindowLevel;
    case 7: return DockWindowLevel;
    case 8: return MainMenuWindowLevel;
    case 9: return StatusWindowLevel;
    case 10: return ModalPanelWindowLevel;
    case 11: return PopUpMenuWindowLevel;
    default: return NormalWindowLevel;
    }
}

Window::Window(const Rect& contentRect, unsigned styleMask) : m_styleMask(styleMask)
{
    // Numbers start at 1 and are not used again, which leaves 0 free to mean no window, as
    // ViewWidget uses it.
    static int lastNumber = 0;
    m_number = ++lastNumber;
    registry().insert(m_number, this);
    // Has to exist before the content view is set, because that schedules a display on it.
    m_callContext = std::make_unique<QObject>();
    // The host comes before the content view, whose frame is worked out from the host's size.
    m_host = std::make_unique<WindowHost>(this, flagsForStyle(styleMask));
    m_host->setGeometry(rounded(Screen::rectToQt(contentRect)));
    setContentView(std::make_shared<View>(Rect(Point(), contentSize())));
    registerAction(QStringLiteral("toggleToolbarShown:"), [this](Object* sender) { toggleToolbarShown(sender); });
    registerAction(QStringLiteral("performZoom:"), [this](Object* sender) { zoom(sender); });
    registerAction(QStringLiteral("zoom:"), [this](Object* sender) { zoom(sender); });
    registerAction(QStringLiteral("runToolbarCustomizationPalette:"),
                   [this](Object* sender) { runToolbarCustomizationPalette(sender); });
    registerAction(QStringLiteral("performClose:"), [this](Object*) { performClose(); });
    registerAction(QStringLiteral("undo:"), [this](Object*) {
        if (UndoManager* undo = undoManager(); undo && undo->canUndo())
            undo->undo();
    });
    registerAction(QStringLiteral("redo:"), [this](Object*) {
        if (UndoManager* undo = undoManager(); undo && undo->canRedo())
            undo->redo();
    });
    Application::windowOpened(this);
    ApplicationActivation::follow();
}

Window::~Window()
{
    // A sheet's host must not go with this host: it leaves it unended.
    if (m_attachedSheet)
        m_attachedSheet->leaveSheetParent();
    // Only the link is cut, so the parent is not left with a dangling pointer; the function
    // waiting for the sheet's end is not called from here.
    if (m_sheetParent)
        m_sheetParent->m_attachedSheet = nullptr;
    // A copy, as a drawer may detach itself while it hears of the closing and so change the list.
    for (Drawer* drawer : std::vector<Drawer*>(m_drawers))
        drawer->windowWillClose();
    m_drawers.clear();
    // Each pane is told that it leaves the window while its slot still exists.
    for (std::size_t i = 0; i < m_paneViews.size(); ++i)
        setPaneView(i, nullptr);
    m_paneViews.clear();
    if (m_toolbar)
        m_toolbar->setWindow(nullptr);
    m_closed = true;
    stopPeriodicEvents();
    // The animation's delegate calls back into this window and its views, so it is taken away
    // before the stop.
    if (m_frameAnimation) {
        m_frameAnimation->setDelegate(nullptr);
        m_frameAnimation->stopAnimation();
    }
    if (m_contentView) {
        const auto content = m_contentView;
        content->willMoveToWindowRecursively(nullptr);
        content->setWindowRecursively(nullptr);
        content->didMoveToWindowRecursively();
    }
    Application::windowClosed(this);
    registry().remove(m_number);
    if (s_pointerWindow == this)
        s_pointerWindow = nullptr;
    // The host is cut off first because it can outlive the window: while an event is being
    // dispatched its own handler is still on the stack, so it is deleted later from the event
    // loop.
    m_host->detach();
    if (m_dispatching)
        m_host.release()->deleteLater();
}

QString Window::description() const
{
    return QStringLiteral("<Window %1 \"%2\" %3>").arg(m_number).arg(m_title, toString(frame()));
}

Window* Window::windowWithNumber(int number)
{
    return registry().value(number, nullptr);
}

Window* Window::windowUnderPointer()
{
    return s_pointerWindow;
}

QWidget* Window::host() const
{
    return m_host.get();
}

void Window::setContentView(const std::shared_ptr<View>& view)
{
    // The view gets its size before it enters the window, so what it does on moving in already
    // sees the final frame.
    if (view)
        view->setFrame(Rect(Point(), contentSize()));
    replaceRootView(m_contentView, view);
    m_wholeDirty = true;
    m_cursorRectsValid = false;
    scheduleDisplay();
}

// Moves a root view out of a slot and another one in. Each is told before and after, with the slot
// and its window pointer changed in between, so the first call still sees the old state and the
// last one the new. The local copy keeps the old view alive until it has heard both.
void Window::replaceRootView(std::shared_ptr<View>& slot, const std::shared_ptr<View>& view)
{
    if (slot) {
        const auto old = slot;
        old->willMoveToWindowRecursively(nullptr);
        slot = nullptr;
        old->setWindowRecursively(nullptr);
        old->didMoveToWindowRecursively();
    }
    if (view) {
        // A view has one parent at most: it leaves its superview before it becomes a root.
        if (view->superview())
            view->removeFromSuperview();
        view->willMoveToWindowRecursively(this);
        slot = view;
        view->setWindowRecursively(this);
        view->didMoveToWindowRecursively();
    }
}

void Window::setTitle(const QString& title)
{
    // The title is kept as given for description(). For the host a title a[*]b goes out as
    // a[*][*]b[*], where the doubled mark shows as text and the last one is the edited mark.
    m_title = title;
    // "[*]" places the edited mark; one written in the title stays text.
    m_host->setWindowTitle(QString(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) + QStringLiteral("[*]"));
}

void Window::setDocumentEdited(bool flag)
{
    m_documentEdited = flag;
    m_host->setWindowModified(flag);
}

void Window::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    // The colour lies under every view, so all of them are drawn again.
    m_wholeDirty = true;
    scheduleDisplay();
}

// ---- Appearance.

void Window::setOpaque(bool flag)
{
    m_opaque = flag;
    // For an opaque window Qt is told that painting covers every pixel; otherwise it must put no
    // background of its own behind the translucent ones.
    m_host->setAttribute(Qt::WA_OpaquePaintEvent, flag);
    m_host->setAttribute(Qt::WA_NoSystemBackground, !flag);
    m_host->setAttribute(Qt::WA_TranslucentBackground, !flag);
    m_wholeDirty = true;
    scheduleDisplay();
}

void Window::setHasShadow(bool flag)
{
    m_hasShadow = flag;
    // Qt hides a shown widget when its window flags change, so the visibility is read before and
    // brought back after.
    const bool visible = m_host->isVisible();
    m_host->setWindowFlag(Qt::NoDropShadowWindowHint, !flag);
    if (visible)
        m_host->show();
}

void Window::setAlphaValue(double alpha)
{
    m_alphaValue = std::clamp(alpha, 0.0, 1.0);
    m_host->setWindowOpacity(m_alphaValue);
}

void Window::setLevel(int level)
{
    m_level = level;
    // Changing the flag hides the host here too. All levels above the normal one map to the same
    // Qt hint, so the host does not tell a floating window from a status one.
    const bool visible = m_host->isVisible();
    m_host->setWindowFlag(Qt::WindowStaysOnTopHint, level > NormalWindowLevel);
    if (visible)
        m_host->show();
}

void Window::applicationActivationChanged(bool active)
{
    if (!m_hidesOnDeactivate)
        return;
    if (!active && isVisible()) {
        // Marks the window as hidden by the deactivation, so that only such a window comes back
        // with the application. The host is hidden directly because orderOut() clears this mark,
        // which also keeps a window ordered out meanwhile from coming back.
        m_hiddenOnDeactivate = true;
        m_host->hide();
    } else if (active && m_hiddenOnDeactivate) {
        m_hiddenOnDeactivate = false;
        orderFront();
    }
}

// ---- Frame.

// Ends the live resize of an animated frame change, however it ends.
class Window::FrameAnimationEnd : public ViewAnimationDelegate {
public:
    // The window owns this object and clears it from the animation in its destructor, so the plain
    // pointer stays valid for as long as it can be called.
    explicit FrameAnimationEnd(Window* window) : m_window(window) {}
    void animationDidEnd(ViewAnimation&) override { m_window->setInLiveResize(false); }
    void animationDidStop(ViewAnimation&) override { m_window->setInLiveResize(false); }

private:
    Window* m_window;
};

namespace {

// The room the window manager's title bar and borders take around a
// window: known once the manager has framed a shown window, and until then
// that of the last framed window, as a manager frames its windows alike.
// The offscreen platform reports margins of a frame nobody draws.
QMarginsF decorationMargins(const QWidget& host)
{
    static QMarginsF lastSeen;
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QMarginsF();
    const QWindow* handle = host.windowHandle();
    const QMargins margins = handle && host.isVisible() ? handle->frameMargins() : QMargins();
    // Empty margins mean that the manager has not framed the window yet; they leave the last known
    // ones in place.
    if (!margins.isNull())
        lastSeen = QMarginsF(margins);
    return lastSeen;
}

// A frame kept whole on the screen that holds its middle (the host's own
// when none does), with the decorations and the drawers' room around it.
Rect keptOnScreen(const Rect& frame, const QWidget& host, double leftRoom, double rightRoom)
{
    // A window shown inside another widget (a toolbar item's) is placed by
    // its parent's layout: its frame is no place on a screen.
    if (!host.isWindow())
        return frame;
    const QScreen* screen = QGuiApplication::screenAt(Screen::rectToQt(frame).center().toPoint());
    if (!screen)
        screen = host.screen();
    const Rect visible = screen ? Screen::rectFromQt(QRectF(screen->availableGeometry())) : Screen::visibleFrame();
    QMarginsF room = decorationMargins(host);
    room.setLeft(room.left() + leftRoom);
    room.setRight(room.right() + rightRoom);
    return FrameConstraint::keptOnScreen(frame, visible, room);
}

// A window the window manager has framed only now (it was placed before its
// title bar was known) may find that title bar above the screen, where no
// user can reach it: it comes down. Whether it had to.
bool titleBarKeptOnScreen(Window& window, const QWidget& host, double leftRoom, double rightRoom)
{
    // A maximised window is the window manager's to place.
    if (!host.isVisible() || decorationMargins(host).top() <= 0
        || (host.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return false;
    const Rect shown = window.frame();
    const Rect kept = keptOnScreen(shown, host, leftRoom, rightRoom);
    // maxY is the top edge, as y grows upwards. A correction that would move the window only
    // sideways or up is left alone, so this settles after one step.
    if (kept.maxY() >= shown.maxY())
        return false;
    window.setFrame(kept, true);
    return true;
}

} // namespace

Rect Window::frame() const
{
    // The host is wider than the frame by the drawers' room: a host 1000 wide with 200 of room on
    // the left gives a frame 800 wide that starts 200 further right.
    return Screen::rectFromQt(QRectF(m_host->geometry()).adjusted(m_leftRoom, 0, -m_rightRoom, 0));
}

QRect Window::hostGeometryForFrame(const Rect& frame) const
{
    // The inverse of frame(): the room is added back before the edges go to whole pixels.
    return rounded(Screen::rectToQt(frame).adjusted(-m_leftRoom, 0, m_rightRoom, 0));
}

Rect Window::screenVisibleFrame() const
{
    if (const QScreen* screen = m_host->screen())
        return Screen::rectFromQt(QRectF(screen->availableGeometry()));
    return Screen::visibleFrame();
}

bool Window::isZoomed() const
{
    Rect standard = screenVisibleFrame();
    if (m_delegate) {
        // The delegate may put its own standard frame in place of the screen's; zoom() asks the
        // same way, so both compare against the same rectangle.
        if (const std::optional<Rect> answer = m_delegate->windowWillUseStandardFrame(const_cast<Window*>(this), standard))
            standard = *answer;
    }
    return frame() == standard;
}

void Window::zoom(Object*)
{
    Rect standard = screenVisibleFrame();
    if (m_delegate) {
        if (const std::optional<Rect> answer = m_delegate->windowWillUseStandardFrame(this, standard))
            standard = *answer;
    }
    // A second zoom goes back to the remembered frame and forgets it. A window that stands at the
    // standard frame without a remembered one takes the way below.
    if (frame() == standard && m_userFrame) {
        setFrame(*m_userFrame);
        m_userFrame.reset();
        return;
    }
    // Noted before the frame changes, as it is what the next zoom returns to.
    m_userFrame = frame();
    setFrame(standard);
}

void Window::setFrame(const Rect& frame, bool display, bool animate)
{
    // The animation holds its target by weak reference, so a window that no shared pointer owns
    // cannot be animated and gets its frame at once.
    const auto self = std::dynamic_pointer_cast<Window>(weak_from_this().lock());
    if (!animate || !self) {
        setFrame(frame, display);
        return;
    }
    if (isAnimatingFrame()) {
        // The new target takes over from where the frame is, in the same live resize.
        m_frameAnimation->setDelegate(nullptr);
        // Stopped with no delegate, so the views do not hear one live resize end and another
        // begin.
        m_frameAnimation->stopAnimation();
    } else {
        setInLiveResize(true);
    }
    // Kept by the window and used for every animation, as an animation does not own its delegate.
    if (!m_frameAnimationEnd)
        m_frameAnimationEnd = std::make_unique<FrameAnimationEnd>(this);
    // With no start frame given, it sets out from wherever the window is when it starts.
    m_frameAnimation = std::make_shared<ViewAnimation>(std::vector{ViewAnimation::Entry::forWindow(self, std::nullopt, frame)});
    m_frameAnimation->setDuration(animationResizeTime(frame));
    m_frameAnimation->setCurve(AnimationCurve::Linear);
    m_frameAnimation->setDelegate(m_frameAnimationEnd.get());
    m_frameAnimation->startAnimation();
}

// The window manager's title bar and borders lie outside the frames used here, and the bars inside
// are not counted, so both rectangles are the same for every style. The inverse below agrees.
Rect Window::contentRectForFrameRect(const Rect& frame, unsigned)
{
    return frame;
}

Rect Window::frameRectForContentRect(const Rect& content, unsigned)
{
    return content;
}

void Window::setResizeIncrements(const Size& increments)
{
    m_resizeIncrements = increments;
    setBaseSize(*m_host, m_leftRoom + m_rightRoom, barsHeight());
    // Fractions are cut off and nothing goes below one pixel: 12.7 becomes 12, and 0 becomes 1.
    m_host->setSizeIncrement(std::max(1, int(increments.width)), std::max(1, int(increments.height)));
}

double Window::animationResizeTime(const Rect& newFrame) const
{
    const Rect f = frame();
    // The edge that moves farthest sets the time, at 0.2 s for every 150 points: an edge moving
    // 300 takes 0.4 s, however little the others move.
    const double farthest = std::max({std::fabs(newFrame.minX() - f.minX()), std::fabs(newFrame.maxX() - f.maxX()),
                                      std::fabs(newFrame.minY() - f.minY()), std::fabs(newFrame.maxY() - f.maxY())});
    return 0.2 * farthest / 150.0;
}

bool Window::isAnimatingFrame() const
{
    return m_frameAnimation && m_frameAnimation->isAnimating();
}

void Window::setFrame(const Rect& frame, bool display)
{
    // A frame set outright ends a running animation.
    if (m_frameAnimation && !m_frameAnimation->isApplyingFrames())
        m_frameAnimation->stopAnimation();
    // While this is set, hostResized does not ask the delegate about the size and hostMoved does
    // not correct the title bar, as the new geometry comes from code and not from the user.
    m_settingFrame = true;
    m_host->setGeometry(hostGeometryForFrame(keptOnScreen(frame, *m_host, m_leftRoom, m_rightRoom)));
    // Called directly, so the views have their new size on return even if the host has sent no
    // resize event. When such an event did the work already, the sizes agree and the views are
    // left alone.
    hostResized();
    m_settingFrame = false;
    // Called with the flag cleared, so the title bar is checked now. If it has to come down, a
    // nested setFrame moves the window and tells the delegate, and this call then says nothing
    // more.
    hostMoved();
    // A hidden window has nothing on screen to bring up to date: it is drawn
    // when it is shown or its pixels are asked for.
    if (display && isVisible())
        displayIfNeeded();
}

void Window::setFrameOrigin(const Point& origin)
{
    setFrame(Rect(origin, frame().size), false);
}

void Window::setContentSize(const Size& size)
{
    // With the top edge at 800 and 40 of bars, a content height of 300 gives a frame 340 high at y
    // 460.
    const Rect f = frame();
    // The top edge stays where it is.
    const double height = size.height + barsHeight();
    setFrame(Rect(f.x(), f.maxY() - height, size.width, height), false);
}

Size Window::contentSize() const
{
    // A host of 1000 x 640 with 200 of drawer room and 40 of bars leaves 800 x 600 for the
    // content.
    return Size(m_host->width() - m_leftRoom - m_rightRoom, m_host->height() - barsHeight());
}

void Window::setToolbar(const std::shared_ptr<Toolbar>& toolbar)
{
    // Setting the same toolbar again must not take it out of the window and put it back.
    if (toolbar == m_toolbar)
        return;
    if (m_toolbar)
        m_toolbar->setWindow(nullptr);
    m_toolbar = toolbar;
    if (m_toolbar)
        m_toolbar->setWindow(this);
    toolbarDidChange();
}

void Window::toggleToolbarShown(Object*)
{
    if (m_toolbar)
        m_toolbar->setVisible(!m_toolbar->isVisible());
}

void Window::runToolbarCustomizationPalette(Object* sender)
{
    if (m_toolbar)
        m_toolbar->runCustomizationPalette(sender);
}

std::optional<bool> Window::validateUserInterfaceItem(UserInterfaceItem& item)
{
    if (item.action == QLatin1String("toggleToolbarShown:")) {
        // The item's title follows the state while it is validated, so it names what choosing it
        // would do.
        if (m_toolbar)
            item.title = m_toolbar->isVisible() ? QStringLiteral("Hide Toolbar") : QStringLiteral("Show Toolbar");
        return m_toolbar != nullptr;
    }
    if (item.action == QLatin1String("runToolbarCustomizationPalette:"))
        return m_toolbar && m_toolbar->allowsUserCustomization() && m_toolbar->isVisible();
    if (item.action == QLatin1String("undo:") || item.action == QLatin1String("redo:")) {
        const bool isUndo = item.action == QLatin1String("undo:");
        const UndoManager* undo = undoManager();
        // The title is set even when the item ends up disabled. Without an undo manager it keeps
        // its old text.
        if (undo)
            item.title = isUndo ? undo->undoMenuItemTitle() : undo->redoMenuItemTitle();
        return undo && (isUndo ? undo->canUndo() : undo->canRedo());
    }
    return Responder::validateUserInterfaceItem(item);
}

UndoManager* Window::undoManager() const
{
    // Without a delegate there is no undo manager, and both undo actions do nothing.
    return m_delegate ? m_delegate->windowWillReturnUndoManager(const_cast<Window*>(this)) : nullptr;
}

void Window::toolbarDidChange()
{
    barsDidChange();
}

void Window::setShowsMainMenu(bool flag)
{
    if (flag == showsMainMenu())
        return;
    if (flag) {
        // The bar is made as a child of the host; its height counts only once barsDidChange has
        // measured it.
        m_menuBar = std::make_unique<MenuBar>(m_host.get());
        m_menuBar->setMenu(Application::mainMenu());
    } else {
        m_menuBar.reset();
    }
    barsDidChange();
}

void Window::barsDidChange()
{
    // Adds up the stored heights, so it must be read before the next lines replace them.
    const double before = barsHeight();
    m_menuBarHeight = m_menuBar ? m_menuBar->barHeight() : 0;
    m_toolbarHeight = m_toolbar ? m_toolbar->barHeight() : 0;
    setBaseSize(*m_host, m_leftRoom + m_rightRoom, barsHeight());
    placeBars();
    const double delta = barsHeight() - before;
    if (delta == 0)
        return;
    // The content keeps its size and its top edge; the frame takes the bars.
    const Rect f = frame();
    // With y upwards, a toolbar of 40 turns a frame at y 100 and 300 high into one at y 60 and 340
    // high: the frame's top stays while its bottom goes down by the bars.
    m_host->setGeometry(hostGeometryForFrame(Rect(f.x(), f.y() - delta, f.width(), f.height() + delta)));
    layoutDrawerPanes();
    m_wholeDirty = true;
    scheduleDisplay();
}

void Window::placeBars()
{
    // Both bars span the content only and start after the left drawer room. In host coordinates y
    // grows downwards, so the menu bar is at 0 and the toolbar right below it.
    const int width = int(contentSize().width);
    if (QMenuBar* bar = m_menuBar ? m_menuBar->qMenuBar() : nullptr)
        bar->setGeometry(int(m_leftRoom), 0, width, int(m_menuBarHeight));
    if (QToolBar* bar = m_toolbar ? m_toolbar->qToolBar() : nullptr)
        bar->setGeometry(int(m_leftRoom), int(m_menuBarHeight), width, int(m_toolbarHeight));
}

void Window::center()
{
    const Rect screen = Screen::visibleFrame();
    const Rect f = frame();
    // Rounded to whole pixels: on a screen 1001 wide from 0, a window of 400 would start at 300.5
    // and is put at 301.
    setFrameOrigin(Point(std::round(screen.midX() - f.width() / 2), std::round(screen.midY() - f.height() / 2)));
}

QString Window::stringWithSavedFrame() const
{
    const Rect f = frame();
    const Rect s = Screen::visibleFrame();
    QStringList parts;
    // The frame comes first because setFrameFromString reads only the first four numbers. Ten
    // significant digits keep fractions such as 600.5 without trailing zeros.
    for (double v : {f.x(), f.y(), f.width(), f.height(), s.x(), s.y(), s.width(), s.height()})
        parts << QString::number(v, 'g', 10);
    return parts.join(u' ');
}

void Window::setFrameFromString(const QString& text)
{
    // The frame is the first four numbers; missing ones read as 0, so an empty rect means no frame.
    const Rect saved = rectFromString(text);
    if (!saved.isEmpty())
        setFrame(saved);
}

Point Window::convertBaseToScreen(const Point& point) const
{
    // The origin is that of the frame without the drawer room, so a point in a left drawer has a
    // negative x.
    return point + frame().origin;
}

Point Window::convertScreenToBase(const Point& point) const
{
    return point - frame().origin;
}

Point Window::mouseLocationOutsideOfEventStream() const
{
    return convertScreenToBase(Event::mouseLocation());
}

QTransform Window::baseToDevice() const
{
    // Shifts x by the left drawer room and turns y over: on a host 600 high with 200 of room, base
    // point (10, 20) becomes pixel (210, 580).
    return QTransform(1, 0, 0, -1, m_leftRoom, m_host->height());
}

Point Window::basePointForHostPoint(const QPointF& point) const
{
    // The inverse of baseToDevice, for points that come in with host events.
    return Point(point.x() - m_leftRoom, m_host->height() - point.y());
}

QRect Window::hostRectForBaseRect(const Rect& rect) const
{
    return rounded(baseToDevice().mapRect(rect.toQt()));
}

// ---- Drawers.

void Window::attachDrawer(Drawer* drawer)
{
    if (!drawer || std::find(m_drawers.begin(), m_drawers.end(), drawer) != m_drawers.end())
        return;
    // Drawers and pane slots run in parallel by index, so both lists must grow and shrink
    // together. An empty slot means that no pane is in the window.
    m_drawers.push_back(drawer);
    m_paneViews.push_back(nullptr);
    drawersChanged();
}

void Window::detachDrawer(Drawer* drawer)
{
    const auto it = std::find(m_drawers.begin(), m_drawers.end(), drawer);
    if (it == m_drawers.end())
        return;
    const std::size_t index = std::size_t(it - m_drawers.begin());
    // The pane leaves the window while the index still names its slot; after the erase the later
    // slots move down by one.
    setPaneView(index, nullptr);
    m_drawers.erase(it);
    m_paneViews.erase(m_paneViews.begin() + std::ptrdiff_t(index));
    drawersChanged();
}

void Window::drawerPaneWillChange(Drawer* drawer)
{
    const auto it = std::find(m_drawers.begin(), m_drawers.end(), drawer);
    // Lets go of the pane only. The next layoutDrawerPanes takes the drawer's content view in
    // again if the drawer still shows.
    if (it != m_drawers.end())
        setPaneView(std::size_t(it - m_drawers.begin()), nullptr);
}

void Window::drawersChanged()
{
    double left = 0;
    double right = 0;
    // Drawers on one side share the same room, so the widest counts and not the sum: 150 and 200
    // on the left need 200.
    for (const Drawer* drawer : m_drawers)
        (drawer->isOnLeft() ? left : right) = std::max(drawer->isOnLeft() ? left : right, drawer->shownWidth());
    if (left != m_leftRoom || right != m_rightRoom) {
        // The frame is taken with the old room and given back with the new,
        // kept on the screen: a drawer opening by the screen's edge does not
        // push the window past it.
        const Rect f = frame();
        m_leftRoom = left;
        m_rightRoom = right;
        setBaseSize(*m_host, m_leftRoom + m_rightRoom, barsHeight());
        m_settingFrame = true;
        m_host->setGeometry(hostGeometryForFrame(keptOnScreen(f, *m_host, m_leftRoom, m_rightRoom)));
        m_settingFrame = false;
        // Runs with the flag cleared, unlike in setFrame: if keeping the window on the screen
        // changed the content's size, the delegate is asked about it.
        hostResized();
    }
    layoutDrawerPanes();
    m_wholeDirty = true;
    m_cursorRectsValid = false;
    scheduleDisplay();
}

Rect Window::visiblePaneRect(const Drawer* drawer) const
{
    const double shown = drawer->shownWidth();
    if (shown <= 0)
        return Rect();
    const double height = std::max(0.0, contentSize().height - drawer->leadingOffset() - drawer->trailingOffset());
    // In base coordinates the content starts at 0, so a left pane showing 200 lies from -200 to 0,
    // and a right one begins at the content's width.
    const double x = drawer->isOnLeft() ? -shown : contentSize().width;
    // The trailing offset is measured from the bottom and the leading one from the top; together
    // they shorten the pane, down to nothing at the least.
    return Rect(x, drawer->trailingOffset(), shown, height);
}

void Window::layoutDrawerPanes()
{
    for (std::size_t i = 0; i < m_drawers.size(); ++i) {
        const Drawer* drawer = m_drawers[i];
        const Rect shown = visiblePaneRect(drawer);
        // A closed drawer has an empty rectangle, so its view is taken out of the window here and
        // gets neither events nor drawing.
        const std::shared_ptr<View> pane = shown.isEmpty() ? nullptr : drawer->contentView();
        if (pane != m_paneViews[i])
            setPaneView(i, pane);
        if (!pane)
            continue;
        // The pane slides out from under the content: its outer edge leads.
        const double width = drawer->contentSize().width;
        // The pane keeps its full width while it slides. A left pane of 200 showing 50 starts at
        // -50; beside content 800 wide, a right one starts at 850 - 200 = 650. The rest lies under
        // the content and is clipped when drawn.
        const double x = drawer->isOnLeft() ? shown.minX() : shown.maxX() - width;
        pane->setFrame(Rect(x, shown.y(), width, shown.height()));
    }
}

void Window::setPaneView(std::size_t index, const std::shared_ptr<View>& view)
{
    replaceRootView(m_paneViews[index], view);
    viewTreeChanged();
}

std::vector<View*> Window::rootViews() const
{
    // The content comes first and the panes after it, which is also the order of drawing and of
    // the cursor search.
    std::vector<View*> roots;
    if (m_contentView)
        roots.push_back(m_contentView.get());
    for (const auto& pane : m_paneViews) {
        if (pane)
            roots.push_back(pane.get());
    }
    return roots;
}

View* Window::viewAtPoint(const Point& point)
{
    for (std::size_t i = 0; i < m_drawers.size(); ++i) {
        // A pane counts only where it shows, as the rest of its frame lies under the content.
        // Inside that part the pane's answer is final, even when it hits no view.
        if (m_paneViews[i] && mouseInRect(point, visiblePaneRect(m_drawers[i]), false))
            return m_paneViews[i]->hitTest(point);
    }
    return m_contentView ? m_contentView->hitTest(point) : nullptr;
}

// ---- Ordering, key and main.

bool Window::isVisible() const
{
    return m_host->isVisible();
}

void Window::orderFront()
{
    // A closed window can be shown again: with this cleared, its queue is dispatched as before.
    m_closed = false;
    m_hiddenOnDeactivate = false;
    Application::windowOpened(this);
    if (!canBecomeKeyWindow()) {
        // Showing it never takes the focus from the key window.
        m_host->setAttribute(Qt::WA_ShowWithoutActivating);
        m_host->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    // Comes after the flag above, because changing a flag hides a host that was already shown.
    m_host->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_host->raise();
    displayIfNeeded();
}

void Window::orderOut()
{
    m_hiddenOnDeactivate = false;
    m_host->hide();
}

void Window::makeKeyAndOrderFront()
{
    // Has to come first: makeKeyWindow activates only a host that is visible.
    orderFront();
    makeKeyWindow();
    makeMainWindow();
}

void Window::makeKeyWindow()
{
    // Key status can go to a hidden window, but its host is activated only when it shows. A window
    // that is key already is not activated again.
    if (takeKeyStatus() && m_host->isVisible())
        m_host->activateWindow();
}

bool Window::takeKeyStatus()
{
    Window* old = Application::keyWindow();
    if (old == this || !canBecomeKeyWindow())
        return false;
    // The old window resigns while it is still registered as key, and the new one hears of its
    // turn only once it is registered. What either asks about the key window meanwhile is
    // therefore true of itself.
    if (old)
        old->resignKeyWindow();
    Application::setKeyWindow(this);
    becomeKeyWindow();
    return true;
}

void Window::makeMainWindow()
{
    Window* old = Application::mainWindow();
    if (old == this || !canBecomeMainWindow())
        return;
    // The same order as for the key window: resign, register, become.
    if (old)
        old->resignMainWindow();
    Application::setMainWindow(this);
    becomeMainWindow();
}

bool Window::isKeyWindow() const
{
    return Application::keyWindow() == this;
}

bool Window::isMainWindow() const
{
    return Application::mainWindow() == this;
}

void Window::becomeKeyWindow()
{
    // The delegate hears before the observers of the notification, here and in the three methods
    // that follow.
    if (m_delegate)
        m_delegate->windowDidBecomeKey(this);
    postNotification(WindowDidBecomeKeyNotification);
}

void Window::resignKeyWindow()
{
    if (m_delegate)
        m_delegate->windowDidResignKey(this);
    postNotification(WindowDidResignKeyNotification);
}

void Window::becomeMainWindow()
{
    if (m_delegate)
        m_delegate->windowDidBecomeMain(this);
    postNotification(DidBecomeMainNotification);
}

void Window::resignMainWindow()
{
    if (m_delegate)
        m_delegate->windowDidResignMain(this);
    postNotification(DidResignMainNotification);
}

void Window::update()
{
    if (m_menuBar) {
        const std::shared_ptr<Menu>& main = Application::mainMenu();
        // Compared before setMenu makes them equal. A replaced menu has the bars measured again
        // even if synchronize reports no change.
        const bool replaced = m_menuBar->menu() != main;
        m_menuBar->setMenu(main);
        if (m_menuBar->synchronize() || replaced)
            barsDidChange();
    }
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
    if (m_delegate)
        m_delegate->windowDidUpdate(this);
}

void Window::performClose()
{
    // The delegate may let go of the window while it closes.
    const ObjectRef keep = weak_from_this().lock();
    // Only this way of closing asks the delegate; close() goes ahead without a question.
    if (m_delegate && !m_delegate->windowShouldClose(this))
        return;
    close();
}

void Window::close()
{
    if (m_closed)
        return;
    const ObjectRef keep = weak_from_this().lock();
    if (m_delegate)
        m_delegate->windowWillClose(this);
    // Set once the delegate has heard. It ends the dispatch loop and any tracking loop of this
    // window, and makes a second close() return at once.
    m_closed = true;
    // A sheet of a closing window ends as cancelled.
    if (m_attachedSheet)
        endSheet(*m_attachedSheet, 0);
    orderOut();
    stopPeriodicEvents();
    Application::windowClosed(this);
    // Whoever let go of the window as it closed: it and its host stay until
    // the key, click or menu choice that closed it has been handled.
    DeferredRelease::afterEvent(keep);
}

// ---- Sheets.

bool Window::beginSheet(Window& sheet, SheetEnd end)
{
    // A window carries one sheet at a time, and sheets do not nest. When this refuses, the end
    // function is dropped without being called.
    if (m_attachedSheet || &sheet == this || sheet.m_sheetParent || sheet.m_attachedSheet)
        return false;
    m_attachedSheet = &sheet;
    sheet.m_sheetParent = this;
    sheet.m_sheetEnd = std::move(end);
    QWidget* host = sheet.m_host.get();
    const bool wasVisible = host->isVisible();
    if (wasVisible)
        host->hide();
    // The dialog flag keeps the host a window of its own though it now has a parent, and the
    // window modality that follows holds back that parent, not the whole application.
    host->setParent(m_host.get(), host->windowFlags() | Qt::Dialog);
    host->setWindowModality(Qt::WindowModal);
    // Hung from the parent's top edge, in the middle.
    const Rect parent = frame();
    Rect shown = sheet.frame();
    // A parent at x 100 and 800 wide puts a sheet 300 wide at 350. With the parent's top at 700, a
    // sheet 200 high gets y 500, so the top edges meet.
    shown.origin.x = parent.origin.x + (parent.size.width - shown.size.width) / 2;
    shown.origin.y = parent.origin.y + parent.size.height - shown.size.height;
    sheet.setFrame(shown, false);
    sheet.makeKeyAndOrderFront();
    return true;
}

void Window::leaveSheetParent()
{
    if (!m_sheetParent)
        return;
    // Both ends of the link are cut before the host is touched, so nothing called meanwhile still
    // sees a sheet.
    m_sheetParent->m_attachedSheet = nullptr;
    m_sheetParent = nullptr;
    // Read before the host changes parent, which may move it, and set again at the end. The window
    // comes out hidden.
    const Rect kept = frame();
    m_host->hide();
    m_host->setWindowModality(Qt::NonModal);
    m_host->setParent(nullptr, m_host->windowFlags());
    setFrame(kept, false);
}

void Window::endSheet(Window& sheet, int returnCode)
{
    // What counts is the sheet's own parent, not the window this is called on; a sheet already
    // ended is ignored.
    if (!sheet.m_sheetParent)
        return;
    const ObjectRef keep = sheet.weak_from_this().lock();
    // Moved out and cleared before the call, so it runs once at most and may itself hang the same
    // sheet again with a new end function.
    SheetEnd end = std::move(sheet.m_sheetEnd);
    sheet.m_sheetEnd = nullptr;
    // Frees the parent first, so the end function can already begin the next sheet on it.
    sheet.leaveSheetParent();
    if (end) {
        try {
            end(returnCode);
        } catch (const std::exception& error) {
            log(QStringLiteral("the sheet's end failed: %1").arg(QString::fromUtf8(error.what())));
        } catch (...) {
            log(QStringLiteral("the sheet's end failed"));
        }
    }
    // Leaving the parent hid the sheet, so it is visible here only if the end function showed it.
    // Hung again as a sheet it stays; otherwise it goes out.
    if (sheet.isVisible() && !sheet.m_sheetParent)
        sheet.orderOut();
}

bool Window::makeFirstResponder(Responder* responder)
{
    if (responder == m_firstResponder)
        return true;
    // A refusal leaves everything as it was: the old responder keeps its place.
    if (m_firstResponder && !m_firstResponder->resignFirstResponder())
        return false;
    // The window stands in during the exchange, and stays first responder when there is no new
    // one.
    m_firstResponder = this;
    if (!responder || responder == this)
        return true;
    // The new responder is first responder while it becomes one, so that
    // what it does meanwhile sees it there.
    m_firstResponder = responder;
    // The old responder has resigned by now, so after a refusal the place falls to the window and
    // not back to it.
    if (!responder->becomeFirstResponder()) {
        m_firstResponder = this;
        return false;
    }
    return true;
}

void Window::endEditingFor(Object* object)
{
    auto* field = dynamic_cast<TextField*>(m_firstResponder);
    // No object means whichever field is being edited; otherwise only the field named. If the
    // first responder is not a text field, nothing happens.
    if (field && (!object || object == field)) {
        field->abortEditing();
        m_firstResponder = this;
    }
}

FieldEditor* Window::fieldEditor(bool create, Object* client)
{
    // An editor from the delegate goes before the window's own. That one is made on first need and
    // then shared by all fields, so without create the answer may be nullptr.
    if (m_delegate)
        if (FieldEditor* editor = m_delegate->windowWillReturnFieldEditor(this, client))
            return editor;
    if (!m_fieldEditor && create) {
        m_fieldEditor = std::make_shared<FieldEditor>();
        m_fieldEditor->setFieldEditor(true);
    }
    return m_fieldEditor.get();
}

void Window::selectKeyViewFollowingView(View* view)
{
    // The loop may not come back to view: stop after as many steps as views.
    std::vector<View*> seen;
    for (View* next = view ? view->nextKeyView() : nullptr; next && next != view; next = next->nextKeyView()) {
        // A chain A, B, C, B started from A would circle for ever without coming back to A; the
        // second B ends the search and the focus stays.
        if (std::find(seen.begin(), seen.end(), next) != seen.end())
            return;
        seen.push_back(next);
        if (next->window() == this && next->canBecomeKeyView()) {
            makeFirstResponder(next);
            return;
        }
    }
}

void Window::selectKeyViewPrecedingView(View* view)
{
    std::vector<View*> seen;
    for (View* previous = view ? view->previousKeyView() : nullptr; previous && previous != view;
         previous = previous->previousKeyView()) {
        if (std::find(seen.begin(), seen.end(), previous) != seen.end())
            return;
        seen.push_back(previous);
        if (previous->canBecomeKeyView()) {
            makeFirstResponder(previous);
            return;
        }
    }
}

// ---- Events.

void Window::postEvent(const Event& event, bool atStart)
{
    if (atStart)
        m_queue.push_front(event);
    else
        m_queue.push_back(event);
    // During a dispatch the running loop finds the event by itself, so no timer is needed.
    if (!m_dispatching)
        scheduleDispatch();
}

void Window::scheduleDispatch()
{
    if (m_dispatchScheduled)
        return;
    // Any number of posts before the event loop turns share one timer.
    m_dispatchScheduled = true;
    QTimer::singleShot(0, m_callContext.get(), [this] {
        m_dispatchScheduled = false;
        dispatchQueuedEvents();
    });
}

void Window::enqueueInput(const Event& event)
{
    if (event.isMouseEvent()) {
        // Noted on arrival and not when handled, so the pointer's place is up to date even while
        // events wait in the queue.
        m_pointer = event.locationInWindow();
        s_pointerWindow = this;
    }
    m_queue.push_back(event);
    // Handled at once when nothing is in progress. During a dispatch or a tracking loop this
    // returns without handling anything, and the event stays in the queue, where
    // nextEventMatchingMask finds it.
    dispatchQueuedEvents();
}

void Window::dispatchQueuedEvents()
{
    // Another window's tracking loop is modal: this window's turn comes when it ends.
    if (m_dispatching || s_waitingLoops > 0)
        return;
    // A handler may drop the last reference to the window.
    const auto keep = weak_from_this().lock();
    m_dispatching = true;
    // A handler that closes the window ends the loop; events still queued are not delivered.
    while (!m_queue.empty() && !m_closed) {
        // Copied and removed before it is handled, as a handler may itself take events from the
        // queue or add to it.
        const Event event = m_queue.front();
        m_queue.pop_front();
        m_currentEvent = event;
        catchAtBoundary(QStringLiteral("handling event %1").arg(int(event.type())), [&] { sendEvent(event); });
    }
    m_dispatching = false;
    // The host's handler that brought the event is still running.
    if (keep.use_count() == 1)
        DeferredRelease::afterEvent(keep);
}

std::optional<Event> Window::nextEventMatchingMask(EventMask mask, double timeout, bool dequeue)
{
    // Looks through the whole queue and leaves events that do not match in their order. Without
    // dequeue the event stays queued and the current event is not changed.
    auto take = [&]() -> std::optional<Event> {
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (!it->matches(mask))
                continue;
            const Event event = *it;
            if (dequeue) {
                m_queue.erase(it);
                m_currentEvent = event;
            }
            return event;
        }
        return std::nullopt;
    };
    if (auto event = take())
        return event;
    // A timeout of 0 only looks, a negative one waits without limit, and a positive one is in
    // seconds.
    if (timeout == 0)
        return std::nullopt;
    const auto keep = weak_from_this().lock();
    QElapsedTimer clock;
    clock.start();
    // Has no handler: its firing merely wakes processEvents, which could otherwise sleep past the
    // timeout. A timeout of 0.25 s starts it with 250 ms.
    QTimer wake;
    if (timeout > 0) {
        wake.setSingleShot(true);
        wake.start(int(std::ceil(timeout * 1000)));
    }
    std::optional<Event> event;
    // Raised for the whole wait, so input arriving in processEvents is queued and not dispatched,
    // in this window as in the others. That is how the event reaches take().
    ++s_waitingLoops;
    while (!m_closed) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if ((event = take()))
            break;
        // The clock decides, since processEvents also returns for events that have nothing to do
        // with this wait.
        if (timeout > 0 && clock.elapsed() >= timeout * 1000)
            break;
    }
    // Loops can nest; only the outermost one sets the other windows going again.
    if (--s_waitingLoops == 0) {
        // What came for other windows meanwhile is handled now, in order.
        for (Window* window : registry())
            if (window != this && !window->m_queue.empty())
                window->scheduleDispatch();
    }
    return event;
}

void Window::discardEventsMatchingMask(EventMask mask)
{
    std::erase_if(m_queue, [mask](const Event& e) { return e.matches(mask); });
}

void Window::sendEvent(const Event& event)
{
    m_currentEvent = event;
    const Point location = event.locationInWindow();
    // Answers a shared pointer, so the view lives through its handler even if that takes it out of
    // the window.
    auto hit = [&]() -> std::shared_ptr<View> {
        View* view = viewAtPoint(location);
        return view ? view->sharedView() : nullptr;
    };
    switch (event.type()) {
    case EventType::LeftMouseDown:
    case EventType::RightMouseDown:
    case EventType::OtherMouseDown: {
        const auto view = hit();
        if (!view)
            return;
        // A Control-click is a context click when the view has a menu for it.
        if (event.type() == EventType::LeftMouseDown && (event.modifierFlags() & ControlKeyMask)) {
            // The click ends with the menu: the view gets no mouseDown and is not remembered for
            // the drags and the release.
            if (const std::shared_ptr<Menu> menu = view->menuForEvent(event)) {
                Menu::popUpContextMenu(menu, event, view.get());
                return;
            }
        }
        // The focus moves before the click is delivered. If the present responder refuses to
        // resign, the view still gets its click.
        if (event.type() == EventType::LeftMouseDown && view.get() != m_firstResponder && view->acceptsFirstResponder())
            makeFirstResponder(view.get());
        // Remembered before the handler runs, which may track the mouse itself or remove the view;
        // forgetView then clears it.
        m_mouseDownView = view.get();
        if (event.type() == EventType::LeftMouseDown)
            view->mouseDown(event);
        else if (event.type() == EventType::RightMouseDown)
            view->rightMouseDown(event);
        else
            view->otherMouseDown(event);
        return;
    }
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDragged:
    case EventType::LeftMouseUp:
    case EventType::RightMouseUp:
    case EventType::OtherMouseUp: {
        // Drags and releases go to the view where the button went down, even when the pointer has
        // left it. Without such a view they go to the one under the pointer.
        const auto view = m_mouseDownView ? m_mouseDownView->sharedView() : hit();
        const bool up = event.type() == EventType::LeftMouseUp || event.type() == EventType::RightMouseUp
                        || event.type() == EventType::OtherMouseUp;
        // Cleared before the view's handler runs; the local pointer still delivers the release.
        if (up)
            m_mouseDownView = nullptr;
        else
            updatePointerAreas(event);
        if (!view)
            return;
        switch (event.type()) {
        case EventType::LeftMouseDragged: view->mouseDragged(event); break;
        case EventType::RightMouseDragged: view->rightMouseDragged(event); break;
        case EventType::OtherMouseDragged: view->otherMouseDragged(event); break;
        case EventType::LeftMouseUp: view->mouseUp(event); break;
        case EventType::RightMouseUp: view->rightMouseUp(event); break;
        default: view->otherMouseUp(event); break;
        }
        return;
    }
    case EventType::MouseMoved:
        updatePointerAreas(event);
        // Moves go to the first responder and not to the view under the pointer, and only if the
        // window asks for them. The pointer areas above are kept up either way.
        if (m_acceptsMouseMoved && m_firstResponder)
            m_firstResponder->mouseMoved(event);
        return;
    case EventType::ScrollWheel:
        if (const auto view = hit())
            view->scrollWheel(event);
        return;
    case EventType::KeyDown:
        // Menus take their key equivalents before the responder chain.
        if (Application::performKeyEquivalent(event, this))
            return;
        if (m_firstResponder)
            m_firstResponder->keyDown(event);
        return;
    case EventType::KeyUp:
        if (m_firstResponder)
            m_firstResponder->keyUp(event);
        return;
    case EventType::FlagsChanged:
        if (m_firstResponder)
            m_firstResponder->flagsChanged(event);
        return;
    default:
        return;
    }
}

void Window::startPeriodicEvents(double delay, double period)
{
    // There is one timer, so a second start would replace the running one; it has to be stopped
    // first.
    DY_ASSERT(!periodicEventsRunning(), QStringLiteral("Periodic events are already being generated"));
    m_periodicTimer = std::make_unique<QTimer>();
    m_periodicTimer->setSingleShot(true);
    QTimer* timer = m_periodicTimer.get();
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, period] {
        // The first firing ends the delay and turns the timer into a repeating one: delay 0.5 and
        // period 0.05 give 500 ms and then one every 50 ms.
        if (timer->isSingleShot()) {
            timer->setSingleShot(false);
            timer->start(std::max(1, int(std::lround(period * 1000))));
        }
        // At most one periodic event waits at a time, so a slow handler does not come back to a
        // pile of them.
        const bool waiting = std::any_of(m_queue.begin(), m_queue.end(), [](const Event& e) { return e.type() == EventType::Periodic; });
        if (!waiting)
            postEvent(Event::otherEvent(EventType::Periodic, m_pointer.value_or(Point()), Event::currentModifierFlags(),
                                        QDateTime::currentMSecsSinceEpoch() / 1000.0, m_number, 0, 0, 0));
    });
    m_periodicTimer->start(std::max(0, int(std::lround(delay * 1000))));
}

void Window::stopPeriodicEvents()
{
    // Deleting the timer also drops its connection, so nothing fires after this.
    m_periodicTimer.reset();
}

bool Window::periodicEventsRunning() const
{
    return bool(m_periodicTimer);
}

View* Window::mouseDownView() const
{
    return m_mouseDownView;
}

// ---- Display.

void Window::scheduleDisplay()
{
    if (m_displayScheduled)
        return;
    m_displayScheduled = true;
    QTimer::singleShot(0, m_callContext.get(), [this] {
        // Cleared before drawing, so a request made while the views draw can schedule the next
        // pass.
        m_displayScheduled = false;
        catchAtBoundary(QStringLiteral("display"), [this] { displayIfNeeded(); });
    });
}

void Window::display()
{
    // Draws everything, whatever the views have marked.
    m_wholeDirty = true;
    displayIfNeeded();
}

void Window::displayIfNeeded()
{
    // A view that asks for a display while it is being drawn must not start a second pass over the
    // same image.
    if (m_displaying || !m_contentView)
        return;
    const QSize size = m_host->size();
    if (size.isEmpty())
        return;
    if (m_backing.size() != size) {
        // A new image has undefined pixels, so all of it is drawn. 2835 dots per metre are 72 to
        // the inch, which makes one pixel one point.
        m_backing = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_backing.setDotsPerMeterX(2835);
        m_backing.setDotsPerMeterY(2835);
        m_wholeDirty = true;
    }
    const QTransform toDevice = baseToDevice();
    std::vector<ViewRenderer::DirtyArea> areas;
    if (m_wholeDirty)
        areas.push_back({QRectF(m_backing.rect()), nullptr, Rect()});
    for (View* view : std::as_const(m_dirtyViews)) {
        // What is marked but lies outside the visible part is dropped, and a view left with
        // nothing adds no area.
        const Rect rect = view->dirtyRect().intersection(view->visibleRect());
        // Cleared before drawing, so marks made by a view while it draws are kept for the next
        // pass.
        view->clearDirtyRect();
        if (!rect.isEmpty())
            areas.push_back({(view->transformToBase() * toDevice).mapRect(rect.toQt()), view, rect});
    }
    m_dirtyViews.clear();
    m_wholeDirty = false;
    if (areas.empty())
        return;

    m_displaying = true;
    QRect changed;
    {
        std::vector<QRect> filled;
        filled.reserve(areas.size());
        for (const auto& area : areas) {
            // Grown outwards to whole pixels: an area from 10.2 to 20.7 fills pixels 10 to 20. The
            // renderer aligns its clip the same way. The cut at the backing's edge is what lets
            // fillBackground write rows directly.
            filled.push_back(area.device.toAlignedRect() & m_backing.rect());
            changed |= filled.back();
        }
        fillBackground(filled);
        // Begun only after the background is filled, since an image takes one painter at a time.
        // The block ends it before the backing is used again.
        QPainter painter(&m_backing);
        GraphicsContext context(painter);
        context.setWindowBacking(true);
        // The frame's texts are blended side by side on worker threads.
        context.setDrawsInBands(true);
        // Each root draws only where it shows: a pane sliding out lies partly under the content.
        for (View* root : rootViews()) {
            Rect clip(Point(), contentSize());
            for (std::size_t i = 0; i < m_drawers.size(); ++i) {
                if (m_paneViews[i].get() == root)
                    clip = visiblePaneRect(m_drawers[i]);
            }
            // Every root gets all the areas; the clip and the renderer sort out which of them fall
            // on it.
            ViewRenderer(context).render(*root, root->transformToSuperview() * toDevice,
                                         toDevice.mapRect(clip.toQt()) & QRectF(m_backing.rect()), areas);
        }
    }
    m_displaying = false;
    // Drawing may have laid views out, so the hosted widgets are placed after it.
    updateHostedViews();
    m_host->update(changed);
    // Views marked during the drawing wait for the next turn of the event loop, so a view that
    // marks itself each time cannot hold the program here.
    if (!m_dirtyViews.isEmpty())
        scheduleDisplay();
}

void Window::fillBackground(const std::vector<QRect>& rects)
{
    const bool textured = m_styleMask & TexturedBackgroundWindowMask;
    if (!textured || m_backing.depth() != 32) {
        QPainter painter(&m_backing);
        // Source mode replaces the old pixels with their alpha; blending would let a translucent
        // background build up with each drawing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QBrush background = textured ? QBrush(shade(m_backing.height())) : QBrush(m_backgroundColor.toQt());
        for (const QRect& rect : rects)
            painter.fillRect(rect, background);
        return;
    }
    // The shade changes only from top to bottom: its rows are worked out once
    // for the window's height, and each row is filled with its colour, where
    // the gradient worked out every pixel of every whole-window drawing.
    if (m_shadeRows.height() != m_backing.height() || m_shadeRows.format() != m_backing.format()
        || m_shadeColor != m_backgroundColor) {
        // One pixel wide and as high as the backing. It is made again when height, format or
        // colour changes, the three things a row's pixel depends on.
        m_shadeRows = QImage(1, m_backing.height(), m_backing.format());
        QPainter rows(&m_shadeRows);
        rows.setCompositionMode(QPainter::CompositionMode_Source);
        rows.fillRect(m_shadeRows.rect(), shade(m_backing.height()));
        m_shadeColor = m_backgroundColor;
    }
    for (const QRect& rect : rects)
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            // Writing rows as 32-bit values is right only for that depth, which the test at the
            // top makes sure of.
            auto* line = reinterpret_cast<quint32*>(m_backing.scanLine(y));
            // right() is the last pixel inside, hence the + 1: a rectangle at 10 with width 5 has
            // right() 14 and fills 10 to 14.
            std::fill(line + rect.left(), line + rect.right() + 1,
                      *reinterpret_cast<const quint32*>(m_shadeRows.constScanLine(y)));
        }
}

QLinearGradient Window::shade(int height) const
{
    QLinearGradient shade(0, 0, 0, height);
    // 108 is eight per cent brighter than the background colour, at the top; the bottom is
    // darkened by a factor of 1.18.
    shade.setColorAt(0, m_backgroundColor.toQt().lighter(108));
    shade.setColorAt(1, m_backgroundColor.toQt().darker(118));
    return shade;
}

QImage Window::pixelsInRect(const Rect& rect)
{
    displayIfNeeded();
    return m_backing.copy(hostRectForBaseRect(rect));
}

// Gives the same pixels as the copying form above, but writes into the caller's image when it can,
// which saves an allocation for callers that ask again and again.
void Window::pixelsInRect(const Rect& rect, QImage& pixels)
{
    displayIfNeeded();
    const QRect host = hostRectForBaseRect(rect);
    // The image is reused only if size and format match and nobody else shares its pixels;
    // scanLine on a shared one would copy it first.
    if (host.isEmpty() || m_backing.depth() % 8 != 0 || pixels.size() != host.size()
        || pixels.format() != m_backing.format() || !pixels.isDetached()) {
        pixels = m_backing.copy(host);
        return;
    }
    // What lies outside the backing is transparent, as a copy leaves it.
    const QRect inside = host.intersected(m_backing.rect());
    // Needed only when part of the rectangle lies outside; otherwise every pixel is overwritten
    // below.
    if (inside != host)
        pixels.fill(Qt::transparent);
    const int bytes = m_backing.depth() / 8;
    // For a rectangle starting at x -5, inside starts at 0, so each row is written from the fifth
    // pixel on, 20 bytes in at 4 bytes a pixel.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(pixels.scanLine(y - host.top()) + qsizetype(inside.left() - host.left()) * bytes,
                    m_backing.constScanLine(y) + qsizetype(inside.left()) * bytes, size_t(inside.width()) * bytes);
    // Brings over what a copy of the backing would carry besides its pixels.
    pixels.setDotsPerMeterX(m_backing.dotsPerMeterX());
    pixels.setDotsPerMeterY(m_backing.dotsPerMeterY());
    pixels.setDevicePixelRatio(m_backing.devicePixelRatio());
}

QImage& Window::backingForDrawing()
{
    // Brings the backing up to date first, so a later pass does not draw old marks over what the
    // caller adds. What is drawn there shows once the host repaints, which backingChanged asks
    // for.
    displayIfNeeded();
    return m_backing;
}

void Window::backingChanged(const QRect& pixels)
{
    m_host->update(pixels);
}

void Window::viewNeedsDisplay(View* view)
{
    // The set holds plain pointers and the view itself knows which part is dirty. A view must
    // therefore go through forgetView before it is destroyed.
    m_dirtyViews.insert(view);
    scheduleDisplay();
}

// Drops the plain pointers to the view from the dirty set, the focus, the mouse tracking and the
// hosted list. The first responder is not asked to resign; the window simply takes its place.
void Window::forgetView(View* view)
{
    m_dirtyViews.remove(view);
    if (m_firstResponder == view)
        m_firstResponder = this;
    if (m_mouseDownView == view)
        m_mouseDownView = nullptr;
    // Cast so that both sides are addresses of the View part, which are the same for one object.
    std::erase_if(m_hostedViews, [view](HostedView* hosted) { return static_cast<View*>(hosted) == view; });
    m_cursorRectsValid = false;
}

void Window::viewGeometryChanged()
{
    // Without hosted widgets there is nothing to move, which spares a timer on each change of
    // geometry.
    if (!m_hostedViews.empty())
        scheduleHostedUpdate();
}

void Window::viewTreeChanged()
{
    m_cursorRectsValid = false;
    viewGeometryChanged();
}

// ---- Hosted widgets.

void Window::registerHostedView(HostedView* view)
{
    if (std::find(m_hostedViews.begin(), m_hostedViews.end(), view) == m_hostedViews.end())
        m_hostedViews.push_back(view);
    // Put off to the next turn of the event loop, so a whole series of changes places the widgets
    // once.
    scheduleHostedUpdate();
}

void Window::unregisterHostedView(HostedView* view)
{
    std::erase(m_hostedViews, view);
}

void Window::scheduleHostedUpdate()
{
    if (m_hostedUpdateScheduled)
        return;
    m_hostedUpdateScheduled = true;
    QTimer::singleShot(0, m_callContext.get(), [this] {
        m_hostedUpdateScheduled = false;
        catchAtBoundary(QStringLiteral("placing hosted controls"), [this] { updateHostedViews(); });
    });
}

void Window::updateHostedViews()
{
    // A copy, since placing a widget may register or unregister hosted views.
    for (HostedView* view : std::vector<HostedView*>(m_hostedViews))
        view->updateWidgetGeometry();
}

// ---- Pointer areas.

void Window::invalidateCursorRectsForView(View*)
{
    // All rectangles of the window are worked out again, not only those of the view named. With
    // the pointer here, its cursor is looked up at once and does not wait for the next move.
    m_cursorRectsValid = false;
    if (m_pointer && s_pointerWindow == this)
        cursorAtPoint(*m_pointer).set();
}

void Window::resetCursorRects()
{
    // Set before the views answer, so a change of the tree while they do marks the result as stale
    // and the next lookup rebuilds it.
    m_cursorRectsValid = true;
    for (View* root : rootViews()) {
        forEachVisibleView(root, [](View* view) {
            view->discardCursorRects();
            view->resetCursorRects();
        });
    }
}

Cursor Window::cursorAtPoint(const Point& point)
{
    if (!m_cursorRectsValid)
        resetCursorRects();
    Cursor cursor = Cursor::arrowCursor();
    for (View* root : rootViews())
    forEachVisibleView(root, [&](View* view) {
        if (view->cursorRects().empty())
            return;
        const Rect visible = view->visibleRect();
        for (const CursorArea& area : view->cursorRects()) {
            // Only the visible part of an area counts, turned into window coordinates to compare
            // with the point.
            const Rect base = view->convertRectToView(area.rect.intersection(visible), nullptr);
            // The last match wins. Parents come before their subviews and the content before the
            // panes, so the innermost view decides; within one view it is the area added last.
            if (mouseInRect(point, base, false))
                cursor = area.cursor;
        }
    });
    return cursor;
}

void Window::showCursor(const Cursor& cursor)
{
    m_shownCursor = cursor;
    m_host->setCursor(cursor.toQt());
}

void Window::updatePointerAreas(const Event& event)
{
    const Point point = event.locationInWindow();
    m_pointer = point;
    s_pointerWindow = this;
    const Cursor cursor = cursorAtPoint(point);
    // Two tests: the window's own cursor may have changed, or another window may have set a
    // different one since.
    if (!(cursor == m_shownCursor) || !(Cursor::currentCursor() == cursor))
        cursor.set();

    // Entering and leaving tracking areas, told after all areas were looked at.
    std::vector<std::pair<Responder*, Event>> changes;
    for (View* root : rootViews())
    forEachVisibleView(root, [&](View* view) {
        if (view->trackingRects().empty())
            return;
        const Rect visible = view->visibleRect();
        for (TrackingArea& area : view->trackingRects()) {
            const Rect base = view->convertRectToView(area.rect.intersection(visible), nullptr);
            const bool inside = mouseInRect(point, base, false);
            // Only a change is told, so an owner hears one enter and then one exit however often
            // the pointer moves in between.
            if (inside == area.inside)
                continue;
            // Kept up even for an area without an owner.
            area.inside = inside;
            if (area.owner)
                changes.emplace_back(area.owner, Event::enterExitEvent(inside ? EventType::MouseEntered : EventType::MouseExited,
                                                                        point, event.modifierFlags(), event.timestamp(),
                                                                        m_number, area.tag, area.userData));
        }
    });
    for (const auto& [owner, e] : changes) {
        if (e.type() == EventType::MouseEntered)
            owner->mouseEntered(e);
        else
            owner->mouseExited(e);
    }
}

QString Window::toolTipAtPoint(const Point& point)
{
    // Goes from the innermost view outwards, so a view without a tip shows its superview's.
    for (View* view = viewAtPoint(point); view; view = view->superview()) {
        const Point local = view->convertPointFromView(point, nullptr);
        const Rect visible = view->visibleRect();
        const auto& areas = view->toolTipRects();
        // Backwards, so that of two overlapping areas the later one answers. An area goes before
        // the view's own tip, and its answer is final even when empty.
        for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
            if (it->owner && view->mouseInRect(local, it->rect.intersection(visible)))
                return it->owner->viewStringForToolTip(view, it->tag, local, it->userData);
        }
        if (!view->toolTip().isEmpty())
            return view->toolTip();
    }
    return QString();
}

// ---- Host.

void Window::hostResized()
{
    // Bars and panes are placed even when the content keeps its size, since a change of the drawer
    // room alone moves them.
    placeBars();
    layoutDrawerPanes();
    const Size size = contentSize();
    // The usual way out after a call that changed nothing. It also ends the chain when setting the
    // geometry leads back here.
    if (!m_contentView || m_contentView->frame().size == size)
        return;
    // The user's new size goes by the delegate, which may hold it to its own
    // steps; the top-left corner stays where the user left it. A window the
    // window manager maximised takes the size it was given: held to other
    // steps it would no longer fill the screen, and the manager would no
    // longer give its size back.
    const bool maximised = m_host->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (m_delegate && !m_settingFrame && !maximised) {
        const std::optional<Size> answer = m_delegate->windowWillResizeToSize(this, size);
        if (answer && *answer != size) {
            const QRect g = m_host->geometry();
            // Rooms and bars are added back to the content size: an answer 800 wide with 200 of
            // drawer room makes the host 1000 wide. The same x and y in Qt's downward coordinates
            // hold the top-left corner.
            m_host->setGeometry(g.x(), g.y(), int(std::lround(answer->width + m_leftRoom + m_rightRoom)),
                                int(std::lround(answer->height + barsHeight())));
            layoutDrawerPanes();
        }
    }
    // Read again, as the host may have been resized just above. If its own resize event came back
    // through here meanwhile, the content already fits and the rest has been done.
    const Size granted = contentSize();
    if (m_contentView->frame().size == granted)
        return;
    // A drag of the window's size makes a live resize (an animation makes its own).
    if (!isAnimatingFrame() && QGuiApplication::mouseButtons() != Qt::NoButton && isVisible()) {
        setInLiveResize(true);
        if (!m_liveResizeEnd) {
            m_liveResizeEnd = std::make_unique<QTimer>();
            m_liveResizeEnd->setSingleShot(true);
            QObject::connect(m_liveResizeEnd.get(), &QTimer::timeout, m_liveResizeEnd.get(), [this] {
                catchAtBoundary(QStringLiteral("ending a live resize"), [this] { setInLiveResize(false); });
            });
        }
        // Started again at each step, so the live resize ends once no new size has come for 300
        // ms.
        m_liveResizeEnd->start(300);
    }
    m_contentView->setFrameSize(granted);
    m_wholeDirty = true;
    scheduleDisplay();
    // Told last, when the content view already has the new size.
    if (m_delegate)
        m_delegate->windowDidResize(this);
}

void Window::setInLiveResize(bool flag)
{
    // Repeated calls change nothing, so a drag that calls this at each step gives the views one
    // start and one end.
    if (flag == m_inLiveResize)
        return;
    m_inLiveResize = flag;
    for (View* root : rootViews())
    forEachVisibleView(root, [flag](View* view) {
        if (flag)
            view->viewWillStartLiveResize();
        else
            view->viewDidEndLiveResize();
    });
}

void Window::hostMoved()
{
    // When the title bar had to come down, the nested setFrame has already told of the move, so it
    // is not told twice.
    if (!m_settingFrame && titleBarKeptOnScreen(*this, *m_host, m_leftRoom, m_rightRoom))
        return;
    if (m_delegate)
        m_delegate->windowDidMove(this);
    postNotification(DidMoveNotification);
}

void Window::postNotification(const QString& name)
{
    // A window not held by a shared pointer has no reference to give.
    if (const auto self = std::static_pointer_cast<Object>(weak_from_this().lock()))
        NotificationCenter::defaultCenter().postNotificationName(name, QVariant::fromValue(ObjectRef(self)));
}

void Window::hostPaint(const QRect& region)
{
    // Brings the backing up to date before it is copied, so a window that has just been shown does
    // not flash old contents.
    displayIfNeeded();
    QPainter painter(m_host.get());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The backing's pixels replace whatever lay below them: only a part it
    // does not cover (a host grown since it was drawn) takes the colour.
    for (const QRect& bare : QRegion(region).subtracted(QRegion(m_backing.rect())))
        painter.fillRect(bare, m_backgroundColor.toQt());
    // Copies one to one, as the backing and the host use the same pixel coordinates.
    painter.drawImage(region, m_backing, region);
}

void Window::hostActivated(bool active)
{
    // Qt activated the host already: only the key and main status follow.
    if (!active)
        return;
    // By its first activation the window manager has framed the window.
    titleBarKeptOnScreen(*this, *m_host, m_leftRoom, m_rightRoom);
    // Not makeKeyWindow, which would ask Qt to activate the host once more.
    takeKeyStatus();
    makeMainWindow();
}

void Window::hostPointerLeft()
{
    // Far outside: every tracking area is left and the arrow comes back.
    updatePointerAreas(Event::mouseEvent(EventType::MouseMoved, Point(-1e9, -1e9), Event::currentModifierFlags(), 0, m_number, 0));
    // The call above stored the far-away point as the pointer's place; it is forgotten so that
    // later cursor updates do not use it.
    m_pointer.reset();
}

} // namespace platform
