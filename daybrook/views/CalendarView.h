#pragma once

#include "daybrook/views/DyCalContainer.h"
#include "platform/core/Timer.h"

#include <optional>
#include <vector>

namespace platform {
struct Notification;
class Window;
} // namespace platform

// How the page follows the size of its scroll view.
enum ResizeMode { NoResize = -1, VariableSize = 0, WidthFixed = 1, HeightFixed = 2, WidthAndHeightFixed = 3 };

// The state of the page transition that the window's view controller runs
// over the page.
enum TransitionState {
    NoTransition = 0,
    BeginCacheTransition = 1,
    EndCacheTransition = 2,
    RunningTransition = 3,
    EndTransition = 4,
};

// The page of a document window: the page container that sits as document
// view in the window's scroll view and that the window's view controller
// fills with ranges and models. On top of the container it marks the day
// view of the selected date, runs the now-marker timer of the day view of
// today, hands the item selection of its own window to the window's
// controller, applies a font size chosen in the font panel, and draws
// nothing while a page transition covers it.
//
// Its day views glide to the frames of a layout pass (about 0.3 s at 30
// steps a second; views that change size stop laying out their items until
// they are done), and it follows its scroll view: below the layout's
// natural size it keeps that size and scrolls, above it it grows with the
// visible area, and it gives the window resize increments of whole cells.
// Main thread only.
class CalendarView : public DyCalContainer {
public:
    static inline const QString kChangeFontAction = QStringLiteral("changeFont:");
    static inline const QString kCurrentFontSize = QStringLiteral("CurrentFontSize");

    explicit CalendarView(const Rect& frame = Rect());
    ~CalendarView() override;

    QString className() const override { return QStringLiteral("CalendarView"); }

    // With a window: follows "EventSelected" and the frame changes of its
    // scroll view; with none: follows nothing.
    void resetObserverForWindow(platform::Window* window);
    void viewWillMoveToWindow(platform::Window* window) override;
    // What the window's nib does once the page is in its scroll view: the
    // scroll view announces its frame changes, and the page holds its size
    // in both directions.
    void awakeFromNib();

    // ---- Now marker.
    // Stops the now-marker timer.
    void releaseTimer();
    // The one now-marker timer, for the day view (none when it wants none).
    void installTimerForView(SimpleClientView& view);
    const platform::TimerRef& clockTimer() const { return m_clockTimer; }

    // ---- Day views and the selection.
    void addClientView(SimpleClientView& view) override;
    void resetClientView(SimpleClientView& view) override;
    // The now-marker timer stops before the views get their new days.
    void setCalendarModel(const std::shared_ptr<CalendarModel>& model) override;
    // The first day view in page order that contains the date.
    SimpleClientView* clientViewForDate(const platform::CalendarDate& date) const;
    // Whether the date lies in another day view than the selected date.
    bool needsSelectionForDate(const platform::CalendarDate& date) const;
    // Moves the selected mark with the date.
    void setSelectedDate(const platform::CalendarDate& date) override;
    bool shouldExpandView(const SimpleClientView& view) override;
    // The view that holds the selected item or is itself selected: the day
    // view of the selected date or its client view, the day view preferred.
    platform::View* selectedClientView() const;

    // ---- Items and fonts.
    // The window's controller takes an item selected in this window.
    void eventSelected(const platform::Notification& notification);
    // Marks every day view for relayout and display (with YES), and the page for display.
    void updateViews(bool flag);
    void resetView(SimpleClientView& view);
    // The font panel's choice: a new item text size for every day view;
    // the same size only beeps.
    void changeFont(platform::Object* sender);
    bool respondsToAction(const QString& action) const override;
    bool performAction(const QString& action, platform::Object* sender) override;

    // ---- Page transition.
    virtual bool wantsTransition() const { return false; }
    bool isTransitionRunning() const { return m_transitionState != NoTransition; }
    TransitionState transisionState() const { return m_transitionState; }
    void setTransisionState(TransitionState state) { m_transitionState = state; }
    // Draws nothing while a transition runs, and once after it ended.
    void drawRect(const Rect& rect) override;

    // The view over which item views edit text in place, and its room.
    platform::View* editingView() { return this; }
    Rect editableRect() const { return visibleRect(); }

    // ---- Frame animation.
    // Ends a running frame animation; its views take their destinations.
    void releaseAnimationTimer();
    const platform::TimerRef& animationTimer() const { return m_animationTimer; }
    // Also starts the animation's clock.
    void setAnimationTimer(const platform::TimerRef& timer);
    // The frame changes of the running animation (none when idle).
    const std::optional<DyViewFrameChanges>& animatedViews() const { return m_animatedViews; }
    // Glides the views to their destinations, or sets them at once during
    // a live resize, without "AnimateViews", for an empty list or when a
    // transition wants the move.
    void setFrameRectsForViews(const DyViewFrameChanges& changes, bool animate) override;
    using DyCalContainer::setFrameRectsForViews;
    void releaseAllTimers();
    // One step of the running animation (every 1/30 second).
    void animateViewToFrame();
    // The rectangles of a step for the time elapsed, clipped to the visible part.
    std::optional<std::vector<std::optional<Rect>>> calcAnimationViews(const DyViewFrameChanges& changes) const;
    // Moves a view: one whose items were held lays them out again.
    void resetView(SimpleClientView& view, const Rect& rect);
    // The end of an animation for its views.
    void cleanupAnimatedViews(const DyViewFrameChanges& changes);
    // Logs each view's destination beside its current frame.
    void dumpViewDict(const DyViewFrameChanges& changes) const;
    // The strip of the visible part across which views move sideways.
    Rect transitionRectForViews(const DyViewFrameChanges& changes) const;

    // ---- Resizing.
    ResizeMode resizeMode() const { return m_resizeMode; }
    void setResizeMode(ResizeMode mode);
    // The frame changes of the enclosing scroll view outside a page transition.
    void scrollViewFrameChanged(const platform::Notification& notification);
    // The day views' frames come only from the layout pass.
    void resizeSubviewsWithOldSize(const Size& oldSize) override {}
    // Holds the layout's size or follows the scroll view, and updates the
    // window's increments.
    void adjustAutoresizingForSize(const Size& size);
    // The steps in which the window grows: one cell each way, or one point
    // along an axis that scrolls.
    Size resizeIncrements() const override;
    void adjustResizeIncrements();
    bool needRelayoutForSize(const Size& size) const override;
    // A proposed window frame size whose content is a whole multiple of the increments.
    Size windowFrameSize(const Size& size);

private:
    // The frame of a view's day is today.
    static bool showsToday(const SimpleClientView& view);
    // The rows of the increments: the views' rows when there are more than one of each.
    int incrementRows() const;

    ResizeMode m_resizeMode = NoResize;
    platform::TimerRef m_clockTimer;
    platform::TimerRef m_animationTimer;
    TransitionState m_transitionState = NoTransition;
    // When the running frame animation started (seconds); each page keeps its own.
    double m_timeBase = 0;
    std::optional<DyViewFrameChanges> m_animatedViews;
};
