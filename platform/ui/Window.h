#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <QImage>
#include <QSet>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBrush;
class QLinearGradient;
class QPointF;
class QTimer;
class QWidget;

namespace platform {

class Drawer;
class FieldEditor;
class HostedView;
class Menu;
class MenuBar;
class Toolbar;
class UndoManager;
class View;
class WindowDelegate;
class ViewAnimation;
class WindowHost;

// Window styles with the original's bits.
enum WindowStyle : unsigned {
    BorderlessWindowMask = 0,
    TitledWindowMask = 1,
    ClosableWindowMask = 2,
    MiniaturizableWindowMask = 4,
    ResizableWindowMask = 8,
    UtilityWindowMask = 16,
    // A textured background: the window's background colour shaded from
    // light at the top to darker at the bottom.
    TexturedBackgroundWindowMask = 1 << 8,
    // One bar for title and toolbar (the window manager draws the title
    // here, so this only records the choice).
    UnifiedTitleAndToolbarWindowMask = 1 << 12,
};

// Window levels: a window stays above the windows of lower levels.
enum WindowLevel : int {
    NormalWindowLevel = 0,
    FloatingWindowLevel = 3,
    ModalPanelWindowLevel = 8,
    DockWindowLevel = 20,
    MainMenuWindowLevel = 24,
    StatusWindowLevel = 25,
    PopUpMenuWindowLevel = 101,
};
// The level of a window-level key, the window server's numbering of the
// levels (4 normal, 5 floating, 9 status ...); unknown keys give the normal level.
int windowLevelForKey(int key);

// A window: one QWidget (its host) carrying a tree of views. The content
// and its coordinates ("base" coordinates) grow upwards from the bottom-left
// corner of the content; the frame is in screen coordinates, also y up.
// Each window has its own event queue: input from Qt is queued and sent to
// the views one event at a time, and a view may take the next events of a
// kind itself (a tracking loop) while the others wait in the queue.
// Drawing goes to a back buffer that the host shows.
class Window : public Responder {
public:
    static constexpr unsigned kDefaultStyleMask = TitledWindowMask | ClosableWindowMask | ResizableWindowMask;

    explicit Window(const Rect& contentRect, unsigned styleMask = kDefaultStyleMask);
    ~Window() override;

    QString className() const override { return QStringLiteral("NSWindow"); }
    QString description() const override;

    // Posted in the default centre with the window as object, after its
    // delegate was told.
    static inline const QString DidMoveNotification = QStringLiteral("NSWindowDidMoveNotification");
    static inline const QString DidBecomeMainNotification = QStringLiteral("NSWindowDidBecomeMainNotification");
    static inline const QString DidResignMainNotification = QStringLiteral("NSWindowDidResignMainNotification");

    // The window with the number, or nullptr.
    static Window* windowWithNumber(int number);
    // The window the pointer was last seen in.
    static Window* windowUnderPointer();
    int windowNumber() const { return m_number; }
    QWidget* host() const;
    unsigned styleMask() const { return m_styleMask; }

    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    void setContentView(const std::shared_ptr<View>& view);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The edited mark of the window's document, shown with the title.
    bool isDocumentEdited() const { return m_documentEdited; }
    void setDocumentEdited(bool flag);
    WindowDelegate* delegate() const { return m_delegate; }
    // The delegate is not owned and must outlive its use by the window.
    void setDelegate(WindowDelegate* delegate) { m_delegate = delegate; }
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);

    // ---- Appearance.
    // A window that is not opaque shows what lies behind it wherever its
    // background colour and its drawing leave transparent pixels.
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool flag);
    // The drop shadow the desktop draws around the window (on by default).
    bool hasShadow() const { return m_hasShadow; }
    void setHasShadow(bool flag);
    // The opacity of the whole window, 0 to 1.
    double alphaValue() const { return m_alphaValue; }
    void setAlphaValue(double alpha);
    // The window level (WindowLevel); windows above the normal level float
    // over the others.
    int level() const { return m_level; }
    void setLevel(int level);
    // Whether the window hides while the application is inactive; it shows
    // again when the application becomes active.
    bool hidesOnDeactivate() const { return m_hidesOnDeactivate; }
    void setHidesOnDeactivate(bool flag) { m_hidesOnDeactivate = flag; }
    // Told by the application's activation (ApplicationActivation).
    void applicationActivationChanged(bool active);

    // ---- Frame (screen coordinates, y up).
    Rect frame() const;
    void setFrame(const Rect& frame, bool display = true);
    // With animate, the frame moves to its new place in steps on the
    // platform's timers over animationResizeTime; the window is in a live
    // resize meanwhile, and its views hear when it ends. A frame set while
    // an animation runs takes over from it: set without animation it ends
    // the animation (and the live resize) at once, animated it becomes the
    // animation's new target.
    void setFrame(const Rect& frame, bool display, bool animate);
    // The visible frame of the screen the window is on (of the main screen
    // while it is on none).
    Rect screenVisibleFrame() const;
    // Zooming: between the standard frame (the delegate's, else the visible
    // frame of the window's screen) and the frame the user had before.
    void zoom(Object* sender);
    bool isZoomed() const;
    // How long an animated change to newFrame takes: 0.2 seconds for every
    // 150 points that an edge moves the farthest.
    double animationResizeTime(const Rect& newFrame) const;
    bool isAnimatingFrame() const;
    void setFrameOrigin(const Point& origin);
    void setContentSize(const Size& size);
    Size contentSize() const;
    void center();
    // "x y w h sx sy sw sh": the frame and the visible screen frame.
    QString stringWithSavedFrame() const;
    void setFrameFromString(const QString& text);
    // The content rectangle of a window frame of the style, and the frame
    // of a content rectangle. The window manager draws title bars and
    // borders outside the frame, so for every style here the content
    // fills the frame.
    static Rect contentRectForFrameRect(const Rect& frame, unsigned styleMask);
    static Rect frameRectForContentRect(const Rect& content, unsigned styleMask);
    // The steps in which the user resizes the content (1 × 1 by default);
    // the window manager is asked to hold the content at whole steps.
    Size resizeIncrements() const { return m_resizeIncrements; }
    void setResizeIncrements(const Size& increments);
    Point convertBaseToScreen(const Point& point) const;
    Point convertScreenToBase(const Point& point) const;
    Point mouseLocationOutsideOfEventStream() const;
    // A rect of base coordinates in the host widget's pixels, rounded to whole pixels.
    QRect hostRectForBaseRect(const Rect& rect) const;

    // ---- Ordering, key and main.
    bool isVisible() const;
    void orderFront();
    virtual void orderOut();
    void makeKeyAndOrderFront();
    void makeKeyWindow();
    void makeMainWindow();
    bool isKeyWindow() const;
    bool isMainWindow() const;
    // A window with a title bar or a resize control can; a borderless one cannot.
    virtual bool canBecomeKeyWindow() const { return (m_styleMask & (TitledWindowMask | ResizableWindowMask)) != 0; }
    virtual bool canBecomeMainWindow() const { return canBecomeKeyWindow(); }
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    virtual void becomeMainWindow();
    virtual void resignMainWindow();
    // Tells the delegate that the window was brought up to date
    // (windowDidUpdate); the application calls it once per loop pass.
    virtual void update();
    // Asks the delegate, then closes (the File menu's "performClose:").
    void performClose();
    // Tells the delegate, then orders the window out for good; a subclass may
    // tell others first.
    virtual void close();
    bool isClosed() const { return m_closed; }
    // The history the Edit menu's "undo:" and "redo:" work on: the one its
    // delegate names (none without a delegate). The window answers both
    // after its views; validated, they are enabled only when there is a
    // step and take the step's title ("Undo Typing").
    UndoManager* undoManager() const;

    // ---- Toolbar: a bar above the content, inside the frame. Putting one on
    // (or showing it, or changing its height) keeps the content's size and
    // top edge and grows the frame.
    const std::shared_ptr<Toolbar>& toolbar() const { return m_toolbar; }
    void setToolbar(const std::shared_ptr<Toolbar>& toolbar);
    void toggleToolbarShown(Object* sender);
    void runToolbarCustomizationPalette(Object* sender);
    // The two toolbar commands: enabled with a toolbar (customising only
    // where allowed); the toggle's title says what it will do.
    std::optional<bool> validateUserInterfaceItem(UserInterfaceItem& item) override;
    // Told by the toolbar when its height may have changed.
    void toolbarDidChange();

    // ---- The main menu as the window's own bar of menus, above the toolbar
    // inside the frame (off until set): as with the toolbar, putting it on
    // keeps the content's size and top edge and grows the frame. At each
    // update the bar follows the main menu (replaced, items added, removed
    // or renamed); its menus are validated as they open.
    bool showsMainMenu() const { return m_menuBar != nullptr; }
    void setShowsMainMenu(bool flag);
    // The bar while the window shows the main menu; nullptr otherwise.
    MenuBar* menuBar() const { return m_menuBar.get(); }

    // ---- Sheets: a window shown modal to this window only, over its top
    // edge, until it is ended with a return code. One sheet at a time; the
    // sheet is not owned (its owner keeps it for as long as it is shown).
    using SheetEnd = std::function<void(int returnCode)>;
    // Shows sheet over this window; false (and nothing shown) while another
    // sheet is up or sheet is this window or already a sheet.
    bool beginSheet(Window& sheet, SheetEnd end = SheetEnd());
    // Ends a sheet of any window: it leaves its parent, the end callback gets
    // the code, and the sheet is ordered out. Nothing when sheet is none.
    static void endSheet(Window& sheet, int returnCode);
    Window* attachedSheet() const { return m_attachedSheet; }
    // The window a sheet is shown over; nullptr for a window that is none.
    Window* sheetParent() const { return m_sheetParent; }

    // ---- Drawers: panes beside the content at its left or right edge, in
    // the same host. While one shows, the host widens at that side and the
    // frame, the content and base coordinates stay as they are, so a left
    // drawer's pane lies at negative x. Drawers attach themselves
    // (Drawer::setParentWindow) and are not owned.
    const std::vector<Drawer*>& drawers() const { return m_drawers; }
    void attachDrawer(Drawer* drawer);
    void detachDrawer(Drawer* drawer);
    // A drawer's shown width, size or offsets changed: the host and the panes follow.
    void drawersChanged();
    // A drawer is about to change its pane's view: the old one leaves the window.
    void drawerPaneWillChange(Drawer* drawer);
    // The base rect where a drawer's pane shows now (empty while closed).
    Rect visiblePaneRect(const Drawer* drawer) const;
    // A point of the host widget (pixels from its top-left corner) in base coordinates.
    Point basePointForHostPoint(const QPointF& point) const;
    // The view under a base point: the content's, else a shown pane's.
    View* viewAtPoint(const Point& point);

    // ---- The window's own menu, whose key equivalents come first (none until set).
    const std::shared_ptr<Menu>& menu() const { return m_menu; }
    void setMenu(const std::shared_ptr<Menu>& menu) { m_menu = menu; }

    // ---- Responders.
    Responder* firstResponder() const { return m_firstResponder; }
    // Asks the current first responder to resign and responder to become
    // first responder (while it becomes one it is already the window's first
    // responder); a refusal to become leaves the window itself first
    // responder. nullptr makes the window first responder. Answers false when
    // the current first responder refuses to resign.
    bool makeFirstResponder(Responder* responder);
    bool acceptsFirstResponder() const override { return true; }
    // Ends the editing of the text field that object is, or of any field
    // when object is nullptr, without asking anyone: the typed text stays.
    void endEditingFor(Object* object);
    // The editor of the window's text fields: the delegate's for the client,
    // else the window's own (made on first use when create is set).
    FieldEditor* fieldEditor(bool create, Object* client);
    // Makes the next (or previous) view of view's key-view loop that can be
    // the first responder; nothing when no other view can.
    void selectKeyViewFollowingView(View* view);
    void selectKeyViewPrecedingView(View* view);
    bool acceptsMouseMovedEvents() const { return m_acceptsMouseMoved; }
    void setAcceptsMouseMovedEvents(bool flag) { m_acceptsMouseMoved = flag; }

    // ---- Events.
    // Queues an event (at the front when atStart); it is sent when the queue is next worked off.
    void postEvent(const Event& event, bool atStart = false);
    // Queues input from the host and works the queue off unless an event is being handled.
    void enqueueInput(const Event& event);
    // Sends the queued events one by one to the views (unless that is happening already).
    void dispatchQueuedEvents();
    // The first queued event of the mask, waiting for input up to timeout
    // seconds (negative: without limit, 0: not at all) while Qt goes on
    // delivering events; other events stay queued. Nothing when the time
    // ran out or the window closed.
    std::optional<Event> nextEventMatchingMask(EventMask mask, double timeout = -1, bool dequeue = true);
    void discardEventsMatchingMask(EventMask mask);
    // Sends one event to the view or responder it is for.
    virtual void sendEvent(const Event& event);
    // The event being handled (the last taken from the queue).
    const std::optional<Event>& currentEvent() const { return m_currentEvent; }
    // Periodic events: the first after delay seconds, then every period
    // seconds, at most one waiting in the queue. Starting twice is a programming error.
    void startPeriodicEvents(double delay, double period);
    void stopPeriodicEvents();
    bool periodicEventsRunning() const;
    // The view that received the last mouse-down (drags and the release go to it).
    View* mouseDownView() const;

    // ---- Display.
    void displayIfNeeded();
    // Draws the whole content.
    void display();
    bool viewsNeedDisplay() const { return !m_dirtyViews.isEmpty(); }
    const QImage& backingImage() const { return m_backing; }
    // A copy of the shown pixels of a rect of base coordinates (drawn first when needed).
    QImage pixelsInRect(const Rect& rect);
    // The same into pixels: their memory is written over when they have the
    // size and format and nothing else shares them (a picture taken at every
    // page step touches no new memory); they are made anew otherwise.
    void pixelsInRect(const Rect& rect, QImage& pixels);
    // A live resize: the user drags the window's size. Starting and ending
    // one tells every view; the host starts one when its size changes while a
    // mouse button is down and ends it when the size has rested a moment.
    bool inLiveResize() const { return m_inLiveResize; }
    void setInLiveResize(bool flag);

    // ---- Pointer areas.
    void invalidateCursorRectsForView(View* view);
    // Asks every view for its cursor areas again.
    void resetCursorRects();
    // The cursor of the area under base point (the arrow outside all areas).
    Cursor cursorAtPoint(const Point& point);
    // The cursor the window shows now.
    const Cursor& shownCursor() const { return m_shownCursor; }
    void showCursor(const Cursor& cursor);
    // The text of the tool tip under base point, asked from its owner; null when none.
    QString toolTipAtPoint(const Point& point);

    // ---- Called by views and hosted controls.
    void viewNeedsDisplay(View* view);
    void forgetView(View* view);
    void viewGeometryChanged();
    void viewTreeChanged();
    void registerHostedView(HostedView* view);
    void unregisterHostedView(HostedView* view);
    // Places the hosted Qt widgets over their views now.
    void updateHostedViews();
    // Called by the host.
    void hostResized();
    void hostMoved();
    void hostPaint(const QRect& region);
    void hostActivated(bool active);
    void hostPointerLeft();
    // Drawing outside the display (FocusLock): the back buffer, and showing a changed part of it.
    QImage& backingForDrawing();
    void backingChanged(const QRect& pixels);
    QTransform baseToDevice() const;

private:
    // A sheet goes back to being a window of its own (hidden), without its end.
    void leaveSheetParent();
    void postNotification(const QString& name);
    // The host's geometry (Qt's global pixels) for a frame, with the drawers' room beside it.
    QRect hostGeometryForFrame(const Rect& frame) const;
    // The content view and the shown panes.
    std::vector<View*> rootViews() const;
    void layoutDrawerPanes();
    // The height of the bars above the content: menu bar and toolbar.
    double barsHeight() const { return m_menuBarHeight + m_toolbarHeight; }
    // The bars' heights may have changed: the frame grows or shrinks at the top.
    void barsDidChange();
    void placeBars();
    void setPaneView(std::size_t index, const std::shared_ptr<View>& view);
    // Puts the view in the slot as a root of the window, taking the old one out.
    void replaceRootView(std::shared_ptr<View>& slot, const std::shared_ptr<View>& view);
    // Fills the rectangles of the backing with the window's background: its
    // colour, shaded for a textured window. Before any painter is open on it.
    void fillBackground(const std::vector<QRect>& rects);
    // A textured window's shade from its top to the given height.
    QLinearGradient shade(int height) const;
    void scheduleDisplay();
    void scheduleDispatch();
    // Becomes the key window (telling the old one); false when it is already or cannot be.
    bool takeKeyStatus();
    void scheduleHostedUpdate();
    void updatePointerAreas(const Event& event);

    int m_number;
    unsigned m_styleMask;
    std::unique_ptr<WindowHost> m_host;
    // The context of the window's timers and queued calls: it goes with the window.
    std::unique_ptr<QObject> m_callContext;
    std::shared_ptr<View> m_contentView;
    QString m_title;
    bool m_documentEdited = false;
    WindowDelegate* m_delegate = nullptr;
    Color m_backgroundColor = Color::windowBackgroundColor();
    Responder* m_firstResponder = this;
    bool m_acceptsMouseMoved = false;
    bool m_closed = false;
    std::shared_ptr<Menu> m_menu;
    std::shared_ptr<Toolbar> m_toolbar;
    double m_toolbarHeight = 0;
    std::unique_ptr<MenuBar> m_menuBar;
    double m_menuBarHeight = 0;
    // The drawers, with the pane view each has in the window now (null while closed).
    std::vector<Drawer*> m_drawers;
    Window* m_attachedSheet = nullptr;
    Window* m_sheetParent = nullptr;
    SheetEnd m_sheetEnd;
    std::vector<std::shared_ptr<View>> m_paneViews;
    double m_leftRoom = 0;
    double m_rightRoom = 0;
    std::optional<Rect> m_userFrame;
    // A frame set in code, which the delegate's resize limits do not hold back.
    bool m_settingFrame = false;

    std::deque<Event> m_queue;
    std::optional<Event> m_currentEvent;
    bool m_dispatching = false;
    bool m_dispatchScheduled = false;
    std::unique_ptr<QTimer> m_periodicTimer;
    std::unique_ptr<QTimer> m_liveResizeEnd;
    std::shared_ptr<ViewAnimation> m_frameAnimation;
    class FrameAnimationEnd;
    std::unique_ptr<FrameAnimationEnd> m_frameAnimationEnd;
    std::shared_ptr<FieldEditor> m_fieldEditor;
    View* m_mouseDownView = nullptr;  // forgotten when it leaves the window

    QImage m_backing;
    QImage m_shadeRows; // one pixel a row of the textured background
    Color m_shadeColor;
    QSet<View*> m_dirtyViews;
    bool m_wholeDirty = true;
    bool m_displaying = false;
    bool m_displayScheduled = false;
    bool m_inLiveResize = false;
    Size m_resizeIncrements = Size(1, 1);

    bool m_opaque = true;
    bool m_hasShadow = true;
    double m_alphaValue = 1.0;
    int m_level = NormalWindowLevel;
    bool m_hidesOnDeactivate = false;
    bool m_hiddenOnDeactivate = false;

    bool m_cursorRectsValid = false;
    Cursor m_shownCursor = Cursor::arrowCursor();
    std::optional<Point> m_pointer;
    std::vector<HostedView*> m_hostedViews;
    bool m_hostedUpdateScheduled = false;
};

} // namespace platform
