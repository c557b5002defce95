#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <QImage>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class ClipView;
class DraggingInfo;
class FocusLock;
class Menu;
class ScrollView;
class ToolTipOwner;
class Window;

// Which margins and extents of a view follow its superview's size.
enum AutoresizingMask : unsigned {
    ViewNotSizable = 0,
    ViewMinXMargin = 1,
    ViewWidthSizable = 2,
    ViewMaxXMargin = 4,
    ViewMinYMargin = 8,
    ViewHeightSizable = 16,
    ViewMaxYMargin = 32,
};

// Where addSubview puts a view relative to another.
enum class WindowOrderingMode { Below = -1, Out = 0, Above = 1 };

// A rectangle of a view in which something happens to the pointer, in the
// view's coordinates.
struct CursorArea {
    Rect rect;
    Cursor cursor;
};
struct TrackingArea {
    int tag = 0;
    Rect rect;
    Responder* owner = nullptr;
    QVariant userData;
    bool inside = false;
};
struct ToolTipArea {
    int tag = 0;
    Rect rect;
    ToolTipOwner* owner = nullptr;
    QVariant userData;
};

// A rectangle of a window's content that draws itself and handles events,
// in a tree of views. Geometry is floating point: the frame in the
// superview's coordinates, the bounds in the view's own; y grows upwards
// unless the view is flipped. A view is held by shared pointer; the
// superview owns its subviews, a view knows its superview and window without
// owning them.
class View : public Responder {
public:
    explicit View(const Rect& frame = Rect());
    ~View() override;

    QString className() const override { return QStringLiteral("NSView"); }
    QString description() const override;

    // ---- The tree.
    View* superview() const { return m_superview; }
    Window* window() const { return m_window; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // Adds view on top of the subviews (removing it from its superview first).
    void addSubview(const std::shared_ptr<View>& view);
    // Adds view just above or below relativeTo (nullptr: above all or below all).
    void addSubview(const std::shared_ptr<View>& view, WindowOrderingMode place, View* relativeTo);
    // Removes the view from its superview, marking the area it covered for redisplay.
    void removeFromSuperview();
    void removeFromSuperviewWithoutNeedingDisplay();
    void replaceSubview(View* oldView, const std::shared_ptr<View>& newView);
    // Orders the subviews by less (a stable sort).
    void sortSubviews(const std::function<bool(const View& a, const View& b)>& less);
    bool isDescendantOf(const View* view) const;
    View* ancestorSharedWithView(const View* view) const;
    // This view or the first subview (depth first) with the tag.
    View* viewWithTag(int tag);
    std::shared_ptr<View> sharedView() { return sharedAs<View>(); }

    // Hooks around moves in the tree; they reach every view of a moved subtree.
    virtual void viewWillMoveToWindow(Window* newWindow) {}
    virtual void viewDidMoveToWindow() {}
    virtual void viewWillMoveToSuperview(View* newSuperview) {}
    virtual void viewDidMoveToSuperview() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}
    // Around a live resize of the window (the user dragging its size).
    virtual void viewWillStartLiveResize() {}
    virtual void viewDidEndLiveResize() {}

    // ---- Geometry.
    Rect frame() const { return m_frame; }
    Rect bounds() const { return m_bounds; }
    // setFrame moves with setFrameOrigin and resizes with setFrameSize, so
    // overriding either sees frame changes made by setFrame.
    virtual void setFrame(const Rect& frame);
    virtual void setFrameOrigin(const Point& origin);
    virtual void setFrameSize(const Size& size);
    virtual void setBounds(const Rect& bounds);
    virtual void setBoundsOrigin(const Point& origin);
    virtual void setBoundsSize(const Size& size);
    // Scales the view's coordinates so that a unit becomes size units of what it was.
    void scaleUnitSquareToSize(const Size& size);
    void translateOriginToPoint(const Point& point);
    virtual bool isFlipped() const { return false; }
    // An opaque view covers its whole bounds when it draws.
    virtual bool isOpaque() const { return false; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;
    // The opacity the view and its subviews are drawn with, 0 to 1 (a view
    // at 0 draws nothing but still takes the clicks on it).
    double alphaValue() const { return m_alphaValue; }
    void setAlphaValue(double alpha);
    virtual int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool flag) { m_autoresizesSubviews = flag; }
    // Sent after the frame size changed: resizes the subviews by their masks.
    virtual void resizeSubviewsWithOldSize(const Size& oldSize);
    // Applies the autoresizing mask for a superview that was oldSize large.
    virtual void resizeWithOldSuperviewSize(const Size& oldSize);

    // Posted (through the view notification hook) after frame / bounds changes.
    static inline const QString FrameDidChangeNotification = QStringLiteral("NSViewFrameDidChangeNotification");
    static inline const QString BoundsDidChangeNotification = QStringLiteral("NSViewBoundsDidChangeNotification");
    bool postsFrameChangedNotifications() const { return m_postsFrameChanged; }
    void setPostsFrameChangedNotifications(bool flag) { m_postsFrameChanged = flag; }
    bool postsBoundsChangedNotifications() const { return m_postsBoundsChanged; }
    void setPostsBoundsChangedNotifications(bool flag) { m_postsBoundsChanged = flag; }
    // Where view notifications go instead of the default notification centre
    // (whose object is the view); answers the hook it replaces.
    using NotificationHook = std::function<void(const QString& name, View* view)>;
    static NotificationHook setNotificationHook(NotificationHook hook);

    // ---- Coordinates. A null view means the window's base coordinates
    // (the coordinates of the tree's root when the view is in no window).
    Point convertPointFromView(const Point& point, const View* view) const;
    Point convertPointToView(const Point& point, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Size convertSizeFromView(const Size& size, const View* view) const;
    Size convertSizeToView(const Size& size, const View* view) const;
    // Whether the point (in this view) lies in rect as a click is judged for this view's flipping.
    bool mouseInRect(const Point& point, const Rect& rect) const { return platform::mouseInRect(point, rect, isFlipped()); }

    // ---- Visible part and scrolling.
    // The part of the bounds not clipped by an ancestor (empty when hidden or clipped away).
    Rect visibleRect() const;
    ClipView* enclosingClipView() const;
    ScrollView* enclosingScrollView() const;
    // Scrolls the enclosing clip view so that point (in this view) is its bounds origin.
    void scrollPoint(const Point& point);
    // Scrolls the enclosing clip views as little as needed to show rect; answers whether anything scrolled.
    bool scrollRectToVisible(const Rect& rect);
    // Scrolls towards an event outside the visible part; the clip view acts, other views ask their superview.
    virtual bool autoscroll(const Event& event);

    // ---- Display. Marked areas are drawn at the window's next display,
    // parents first, each view handed the exact area to draw.
    void setNeedsDisplay(bool flag);
    void setNeedsDisplayInRect(const Rect& rect);
    bool needsDisplay() const { return !m_dirtyRect.isEmpty(); }
    // The area marked for this view (own coordinates).
    Rect dirtyRect() const { return m_dirtyRect; }
    // Draws now whatever is marked in the window.
    void displayIfNeeded();
    // Marks the rect (the whole view) and draws now.
    void displayRect(const Rect& rect);
    void display() { displayRect(m_bounds); }
    // Draws the view's content in the part rect of its bounds; the current
    // graphics context has the view's coordinates and clips to rect.
    virtual void drawRect(const Rect& rect) {}
    bool inLiveResize() const;
    // Draws on the view now, outside the display cycle, while the answer lives;
    // nothing when the view cannot draw (no window, hidden, nothing visible).
    std::unique_ptr<FocusLock> lockFocusIfCanDraw();
    // The part rect of this view and its subviews as an image of
    // rect.size × scale pixels (72 dots per inch), over background or
    // transparent pixels. Needs no window and no screen.
    QImage renderToImage(const Rect& rect, double scale = 1.0, const std::optional<Color>& background = std::nullopt);
    QImage renderToImage() { return renderToImage(m_bounds); }
    // The same into image: its pixels are drawn over again when it has the
    // size and nothing else shares them, so that a picture taken again and
    // again (a page's at every step) touches no new memory; it is made anew
    // otherwise.
    void renderInto(QImage& image, const Rect& rect, double scale = 1.0,
                    const std::optional<Color>& background = std::nullopt);

    // ---- Events.
    // The deepest visible view under point (in the superview's coordinates), or nullptr.
    virtual View* hitTest(const Point& point);
    // Whether a click that activates the window also acts on the view.
    virtual bool acceptsFirstMouse(const Event* event) const { return false; }
    Responder* nextResponder() const override;

    // ---- Context menus.
    // The view's own context menu (none until set).
    const std::shared_ptr<Menu>& menu() const { return m_menu; }
    void setMenu(const std::shared_ptr<Menu>& menu) { m_menu = menu; }
    // The menu for a right click or Control-click (the view's menu here);
    // nothing: the click goes on as a plain click.
    virtual std::shared_ptr<Menu> menuForEvent(const Event& event);
    // Pops up the menu for the event at its place; else passes the click on.
    void rightMouseDown(const Event& event) override;

    // ---- Pointer areas (own coordinates; clipped to the visible part when used).
    // Sent when the window's cursor areas are rebuilt: add the view's areas here.
    virtual void resetCursorRects() {}
    void addCursorRect(const Rect& rect, const Cursor& cursor);
    void removeCursorRect(const Rect& rect, const Cursor& cursor);
    void discardCursorRects();
    const std::vector<CursorArea>& cursorRects() const { return m_cursorAreas; }
    // owner receives mouseEntered / mouseExited events carrying the tag and userData.
    int addTrackingRect(const Rect& rect, Responder* owner, const QVariant& userData, bool assumeInside);
    void removeTrackingRect(int tag);
    std::vector<TrackingArea>& trackingRects() { return m_trackingAreas; }
    // owner is asked for the text when the pointer rests on the area.
    int addToolTipRect(const Rect& rect, ToolTipOwner* owner, const QVariant& userData);
    void removeToolTip(int tag);
    void removeAllToolTips();
    const std::vector<ToolTipArea>& toolTipRects() const { return m_toolTipAreas; }
    // One tool tip for the whole view (a null string: none).
    void setToolTip(const QString& text) { m_toolTip = text; }
    const QString& toolTip() const { return m_toolTip; }

    // ---- Drag and drop: the pasteboard types of data the view takes when it
    // is dragged over it, in the order registered (a type once).
    void registerForDraggedTypes(const QStringList& types);
    void unregisterDraggedTypes() { m_draggedTypes.clear(); }
    const QStringList& registeredDraggedTypes() const { return m_draggedTypes; }
    // A drag of such data over the view (DragSession.h): the operation the
    // view would perform (DragOperation; 0: none) as it enters and as it
    // moves (nothing: the answer on entering holds), then either exited or
    // prepare, perform and conclude at the drop. Nothing is taken here.
    virtual unsigned draggingEntered(DraggingInfo& info) { return 0; }
    virtual std::optional<unsigned> draggingUpdated(DraggingInfo& info) { return std::nullopt; }
    virtual void draggingExited(DraggingInfo& info) {}
    virtual bool prepareForDragOperation(DraggingInfo& info) { return true; }
    virtual bool performDragOperation(DraggingInfo& info) { return false; }
    virtual void concludeDragOperation(DraggingInfo& info) {}

    // ---- Key views: the loop the user walks with Tab and Shift-Tab.
    // The view after this one (not owned; nothing once it is gone).
    View* nextKeyView() const { return m_nextKeyView.lock().get(); }
    void setNextKeyView(View* view);
    // The view whose next key view this one is, searched in the window.
    View* previousKeyView() const;
    // Whether Tab may make the view first responder now.
    virtual bool canBecomeKeyView() const;

    // ---- Internal to the window and the drawing.
    // The transform from this view's coordinates to its superview's.
    QTransform transformToSuperview() const;
    // The transform to the window's base coordinates (or the root's superview space).
    QTransform transformToBase() const;
    void clearDirtyRect() { m_dirtyRect = Rect(); }

protected:
    friend class Window;
    // Posts a view notification through the hook.
    void postNotification(const QString& name);

private:
    std::shared_ptr<Menu> m_menu;
    void setWindowRecursively(Window* window);
    void willMoveToWindowRecursively(Window* window);
    void didMoveToWindowRecursively();
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void detachFromSuperview(bool markDisplay);
    void frameChanged(const Rect& oldFrame);
    void boundsChanged();

    Rect m_frame;
    Rect m_bounds;
    View* m_superview = nullptr;
    Window* m_window = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    Rect m_dirtyRect;
    bool m_hidden = false;
    double m_alphaValue = 1.0;
    int m_tag = -1;
    unsigned m_autoresizingMask = ViewNotSizable;
    bool m_autoresizesSubviews = true;
    bool m_postsFrameChanged = true;
    bool m_postsBoundsChanged = true;
    std::vector<CursorArea> m_cursorAreas;
    std::vector<TrackingArea> m_trackingAreas;
    std::vector<ToolTipArea> m_toolTipAreas;
    QString m_toolTip;
    QStringList m_draggedTypes;
    std::weak_ptr<View> m_nextKeyView;
};

} // namespace platform
