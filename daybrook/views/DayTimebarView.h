#pragma once

#include "daybrook/views/DefaultDayClientView.h"
#include "daybrook/views/DyDayTimebarViewScrolling.h"
#include "platform/ui/Cursor.h"

#include <memory>

class EventItemNode;
class Timebar;

namespace platform {
class Image;
class Timer;
} // namespace platform

// The time grid of one day in the day and week layouts: a column (a row
// when horizontal) on which the day's timed items stand at the height of
// their times, over the window's shared hour scale. Items that overlap in
// time stand side by side (the overlap tree lays them out). The day cell
// makes the grid the document view of a clip view that scrolls it; the
// cell's strip of day-long items stays pinned over the top of what shows.
// While the day is today a marker stands at the current time in the
// legend, moved by the day cell's one-second tick.
//
// Items lying above or below the visible hours are drawn as small tips
// along the top (under the strip) and the bottom of the visible part.
//
// The keyboard scrolls the hours or moves and resizes the selected item in
// snapped steps; the wheel scrolls by half-hours, with Command it zooms.
class DayTimebarView : public DefaultDayClientView, public DyDayTimebarViewScrolling {
public:
    using DefaultDayClientView::DefaultDayClientView;
    ~DayTimebarView() override;

    QString className() const override { return QStringLiteral("DayTimebarView"); }

    // ---- Class operations: the hour scale's answers.
    static Size contentSizeForFrameSize(const Size& size, const CalendarLayout* layout);
    static Size minSizeForLayout(const CalendarLayout* layout);
    Size minSize() const override { return minSizeForLayout(calendarLayout().get()); }
    // The cursors of the item edges and of dragging the view.
    static const platform::Cursor& verticalResizeCursor();
    static const platform::Cursor& horizontalResizeCursor();
    static const platform::Cursor& dragViewCursor();
    // The images of the now marker ("Timer" and the weaker "TimerH"); either
    // may be missing. Replacing them (nothing: no images) takes effect at
    // the next marker computation.
    static std::shared_ptr<platform::Image> timerImage();
    static std::shared_ptr<platform::Image> timerImageH();
    static void setTimerImages(const std::shared_ptr<platform::Image>& timer, const std::shared_ptr<platform::Image>& timerH);
    // While set, every grid shows the clock window (an item being moved
    // with "ShowClock" off); one flag for all grids of the process.
    static bool temporaryClock() { return s_temporaryClock; }
    static void setTemporaryClock(bool flag) { s_temporaryClock = flag; }

    // ---- Creation and the window
    void initView() override;
    // Binds the window's hour scale on the way in.
    void viewWillMoveToWindow(platform::Window* window) override;
    // Binds the scale and scrolls to the working hours.
    void viewDidMoveToWindow() override;
    // Also follows the clip view's scrolling.
    void resetObserverForWindow(platform::Window* window) override;
    // The window's shared hour scale, bound the first time (kept for the view's life).
    const std::shared_ptr<Timebar>& timebarForWindow(platform::Window* window);
    const std::shared_ptr<Timebar>& timebar() const { return m_timebar; }
    // Passed on to the hour scale, which the window's other grids share.
    void setCalendarLayout(const CalendarLayoutRef& layout) override;
    void setOrientation(CalendarOrientation orientation) override;
    void setDayModel(const std::shared_ptr<DayModel>& model) override;
    // The tracking rectangles over the selected item's edges (6 points deep;
    // the start edge first); none for no item or without the focus.
    virtual void resetTrackingRectsForItem(EventItem* item);
    void resetStartTrackingRectForItem(EventItem* item);
    void resetEndTrackingRectForItem(EventItem* item);
    // A new selection and an updated item rebuild the edge rectangles.
    using DefaultDayClientView::setSelectedItem;
    void setSelectedItem(const ItemRef& item, bool post) override;
    void didUpdateEventItem(EventItem* item) override;

    // ---- Rectangles and sizes (own coordinates)
    // The frame inside the layout's margins: the hour scale's area.
    Rect timebarRect() const { return DefaultDayClientView::eventItemRect(); }
    // The scale's area less the hour legend.
    Rect eventItemRect() const override;
    // What the clip view shows of the grid.
    Rect visibleRect() const override;
    // What shows less the strip pinned over its top.
    Rect editableRect() const override;
    // The enclosing day cell's strip, if it has one.
    platform::View* stripView() const;
    Rect itemPaddingRect() const override { return Rect(2, 2, 0, 0); }
    Rect itemMarginRect() const override { return Rect(); }
    // The window grows by the working hours and one more.
    Size resizeIncrements() const override;
    Rect timerRect() const { return m_timerRect; }
    void setTimerRect(const Rect& rect) { m_timerRect = rect; }
    Rect rubberbandRect() const override { return m_rubberbandRect; }
    // A finished band (or a double click on empty space) opens the creation
    // menu, whose entries make an item of the band's times.
    bool wantsRubberbandRect() const override { return true; }
    const std::shared_ptr<EventItemNode>& itemTree() const { return m_itemTree; }
    void setItemTree(const std::shared_ptr<EventItemNode>& tree) { m_itemTree = tree; }

    // ---- Items
    bool canMoveItems() const override { return true; }
    // The day's events with a start time that last less than a day.
    DayModel::EventList eventsToDisplay() const override;
    // Only what is shorter than a day; longer items belong to the strip.
    bool acceptsEvent(const Event& event) const override;
    // An item dropped or pasted onto the grid while a rubber band is drawn,
    // or one of a day or more, takes the times of a new item.
    EventRef alignedEvent(const EventRef& event) override;
    // A new list starts a new overlap tree.
    void setEventItems(const std::optional<ItemList>& items) override;
    void deleteEventItem(const ItemRef& item) override;
    // Back at the place of its times; an item that began the day before
    // starts above the first hour.
    void resetEventItem(EventItem& item) override;
    // An item with no horizontal place gets the item area's, and the hour scale.
    void verifyDimensionsForItem(EventItem& item) override;
    // Places the item among those it overlaps; answers the area that changed.
    Rect checkIntersectionForItem(EventItem& item, const Rect& rect) override;
    using EventClientView::checkIntersectionForItem;
    void updateEventItemsFrames() override;

    // ---- The now marker and scrolling
    // While the day is today: the marker moves to the current time and
    // its old and new places redraw.
    void timerFired(platform::Timer& timer) override;
    // The marker's place: centred across the legend at the current time;
    // the zero rect on any other day or without hour scale.
    void resetTimerRect();
    // The clip view scrolled: the overlays at the edges redraw.
    void viewBoundsChanged(const platform::Notification& notification);
    void viewBoundsChangedToBounds(const Rect& bounds);
    // The bands to redraw after the visible part moved from old to new: the
    // tips at the top of the editable part and at the bottom of what shows,
    // where they stood and where they stand now. The second band is the
    // top one, whose redrawing also redraws the strip over it.
    struct ScrollBands {
        Rect first;
        Rect second;
    };
    static ScrollBands bandsForScroll(const Rect& oldVisible, const Rect& newVisible, const Rect& editable);
    // Scrolls to the middle of the hour before the working hours, unless a
    // selected item shows or would show no more.
    void centerInSuperview() override;
    // Moves the clip view's vertical origin to the rect's y.
    void scrollTimebarToRect(const Rect& rect);

    // ---- Moving and resizing items (DayTimebarView+Interaction)
    // Moves snap to the hour scale's granulation.
    Point moveOffset() const override;
    Point positionForPoint(const Point& point) const override;
    Point positionForMouseLocation(const Point& point) const override;
    // The granulation from the modifier keys: Option 5 minutes, Option-Shift
    // 1 minute, otherwise 15 minutes.
    void willMoveItem(EventItem& item, const platform::Event* event, ResizeType type) override;
    // An item may shrink to one granulation step.
    Size minDragSizeForItem(EventItem& item) override;
    // The edge zones 6 points deep (the middle decides between them) and
    // the hour legend, which scrolls the grid.
    ResizeType evalDragActionForItem(EventItem& item, const Point& point) override;
    ResizeType evalDragActionAtPoint(const Point& point) override;
    Rect dragViewRect() const;
    Rect startCursorRectForItem(const EventItem& item) const;
    Rect endCursorRectForItem(const EventItem& item) const;
    // After the commit the event's item (the update may have replaced the
    // items) takes its event's frame again.
    void updateEventItem(EventItem& item, const std::optional<QVariantMap>& userInfo) override;

    // ---- New items (DayTimebarView+Interaction)
    // The band and where it stood redraw.
    void setRubberbandRect(const Rect& rect, const platform::Event& event) override;
    // Losing the focus takes a shown band away with its drawing.
    bool resignFirstResponder() override;
    // The times a rectangle of the grid stands for on the view's day.
    void startDateEndDateForRect(platform::CalendarDate* start, platform::CalendarDate* end, const Rect& rect) const;
    // A new, dropped or pasted item goes where the band is drawn, else an
    // hour from the pointer's snapped time (from the middle of the shown
    // hours while the pointer is elsewhere).
    void startDateEndDateForClass(platform::CalendarDate* start, platform::CalendarDate* end,
                                  const QString& itemClass) const override;
    // A double click on empty space proposes a new item of the default
    // duration ("DefaultEventDuration" minutes) at the pointer, rounded down
    // to "DefaultEventStart" minutes, across the whole item column.
    void performDoubleClickAction(platform::Object* sender, const platform::Event& event) override;

    // ---- Keyboard, wheel and zoom (DayTimebarView+Scrolling)
    bool respondsToAction(const QString& action) const override;
    bool performAction(const QString& action, platform::Object* sender) override;
    // The grid passes no debugging request on.
    void debugView(platform::Object*) override {}
    // Scroll half an hour towards earlier (up) or later (down) hours.
    void moveUp(platform::Object* sender);
    void moveDown(platform::Object* sender);
    // Move the selected item one granulation step earlier or later (the
    // key's modifiers choose the step) and commit; an item taller than what
    // shows, or a horizontal grid, scrolls instead.
    void moveUpAndModifySelection(platform::Object* sender);
    void moveDownAndModifySelection(platform::Object* sender);
    // Move the selected item's start (paragraph) or end (beginning / end of
    // paragraph) a quarter hour and commit; nothing when horizontal.
    void moveParagraphBackwardAndModifySelection(platform::Object* sender);
    void moveParagraphForwardAndModifySelection(platform::Object* sender);
    void moveToBeginningOfParagraph(platform::Object* sender);
    void moveToEndOfParagraph(platform::Object* sender);
    // Scrolls by the wheel's delta in half-hours; with Command it zooms.
    // The wheel is not passed on to the enclosing views.
    void scrollWheel(const platform::Event& event) override;
    // A positive delta scrolls towards earlier hours, 1 being half an hour,
    // never above where the strip's drag handle stays clear and never below
    // the grid's bottom.
    void scrollByDelta(double delta);
    // Each unit of delta makes the hours a quarter larger (smaller when
    // negative), down to the whole day showing and up to two and a half
    // hours showing; kept in the frame only.
    void zoomTimebarByDelta(double delta);
    // At once, or (animate and "AnimateHours") in steps that halve the
    // distance on every pass of the loop.
    void scrollTimebarToPoint(const Point& point, bool animate);
    void animateViewToFrame(platform::Timer& timer);
    // How long a timed scroll to the point would take: the same for any point.
    double animationTimeToPoint(const Point& point) const { return 0.33; }
    void releaseAnimationTimer();
    bool isAnimating() const override;
    // The page transitions stop a running scroll, and scroll a selected
    // item that does not show back into view afterwards.
    void suspendAnimation() override;
    void restartAnimation() override;
    // Scrolls so that the item shows below the strip, with half an hour of
    // room where the day has it.
    void scrollItemToVisible(EventItem* item) override;
    // A click on the marker of an item out of sight selects it and scrolls it into view.
    bool performTipRectAction(platform::Object* sender) override;

    // ---- The clock window as the item info window (DayTimebarView+InfoWindow)
    // "ShowClock", or the temporary clock of a movement.
    bool wantsInfoWindow() const override;
    // The shared clock controller, whose window is the shared info window.
    platform::WindowController* infoWindowController() const override;
    // That controller's window while wanted (made on first demand), else none.
    platform::Window* infoWindow() const override;
    // Shows the times of the item (of the rubber band for none) beside it,
    // directly above the view's window, or fades the window out when there
    // is neither; only in the main window and with the focus. userInfo
    // chooses the times: "dragging" the item's start and duration,
    // "showTime" the event's stored times, "moveStart" the item's start and
    // stored end, "moveEnd" the stored start and item's end.
    using DefaultDayClientView::updateInfoForItem;
    void updateInfoForItem(EventItem* item, bool animate, const std::optional<QVariantMap>& userInfo) override;
    // Where the window goes for an item's (or band's) rect: beside its top
    // right corner, pinned inside the visible part.
    Point infoAnchorForRect(const Rect& rect, double clockHeight) const;
    // The start and end the clock shows (no end for an item without one).
    void clockTimesForItem(const EventItem* item, const std::optional<QVariantMap>& userInfo,
                           platform::CalendarDate* start, platform::CalendarDate* end) const;
    // A screen point beside the item under the event (none: the zero point).
    Point infoLocationForEvent(const platform::Event& event);
    // Each step of a movement opens the clock with the moving times (a band
    // only when wider than 40 points); the mouse-up shows the final times
    // while the clock closes and ends the temporary clock.
    void beginItemMovement(EventItem* item, const platform::Event& event, ResizeType type) override;
    void endItemMovement(EventItem* item, const platform::Event& event, ResizeType type) override;
    // A drag of the selected item out of the grid, as it begins, fades the
    // clock out and ends a temporary clock at once.
    void draggedImageBeganAt(const Point& screenPoint) override;
    // The clock emphasises the edge that moves.
    void didMoveItem(EventItem* item, ResizeType type) override;
    // Over an edge of the selected item, the shared clock's hand of that
    // edge blinks while the clock shows.
    void mouseEntered(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;

    // ---- Drawing (DayTimebarView+Drawing)
    // Background, hour scale, items with their colour bars, tips for items
    // out of sight, the now marker, the item dragged in, the rubber band,
    // the side lines and, printing, the open frame. A redraw of the marker
    // alone draws no tips, rubber band or side lines.
    void drawRect(const Rect& rect) override;
    // Whether drawing the rect is the marker's tick (nothing else changed).
    bool isTimerOnlyRect(const Rect& rect);
    virtual void drawItem(EventItem& item, const Rect& rect);
    // The item's colour bar in the hour legend: its times' extent.
    Rect barRectForItem(const EventItem& item) const;
    // Paints the part of the item's bar inside rect; nothing when the bar lies outside.
    virtual void drawBarRectForItem(EventItem& item, const Rect& rect);
    void drawDropShadow(const Rect& rect, double fraction = 1.0);
    // The marker on its rect: full strength on even seconds, weak on odd ones.
    virtual void drawTimerInRect(const Rect& rect, double fraction);
    // Printing: the left, bottom and right edges of what shows.
    void drawViewFrame(View* view) override;

protected:
    // The steps of drawRect that a redraw of the marker leaves out.
    virtual void drawTips(const std::vector<EventItem*>& items);
    virtual void drawRubberband(const Rect& rect);
    virtual void drawSideLines(const Rect& rect);
    void setRubberbandRectValue(const Rect& rect) { m_rubberbandRect = rect; }

    platform::Responder& scrollingGrid() override;

private:
    // Half the hour unit in whole points.
    double halfHour() const;
    // A scroll by the keys, after which the clock follows the selected item.
    void scrollAndFollow(double delta, const std::optional<QVariantMap>& userInfo);
    bool canMoveSelectedItemByKey() const;
    void resizeSelectedItemByKey(double quarters, bool end);
    // Scrolls to shown, then commits the item's times unless nothing changed or the document refuses.
    void commitKeyMove(EventItem& item, const Rect& shown, bool moved);
    // The clock follows the grid's scrolling: the grid has the focus of the
    // main window and an item is selected (and the clock shows).
    bool infoWindowFollows() const;
    bool infoWindowFollowsWithoutVisibility() const;

    void switchTemporaryClockOn();
    void switchTemporaryClockOff();
    void resetEdgeTrackingRect(EventItem* item, int& tag, bool start);
    void animateHandleForEvent(const platform::Event& event, bool fadeIn);

    // The first shown hour of the view's day.
    platform::CalendarDate scaleStartOfDay() const;
    bool isToday() const;
    // Whether the first responder of the window is this view.
    bool isFirstResponder() const;
    // Whether the scale is drawn as for a grid with the keyboard focus.
    bool drawsTimebarSelected() const;
    // The tips of the items out of sight and the drawing of the items.
    std::vector<EventItem*> drawItems(const Rect& rect, bool timerOnly);

    std::shared_ptr<Timebar> m_timebar;
    int m_startTag = 0;
    int m_endTag = 0;
    std::shared_ptr<EventItemNode> m_itemTree;
    Rect m_visibleRect;
    Rect m_timerRect;
    Rect m_rubberbandRect;
    std::shared_ptr<platform::Timer> m_animationTimer;

    static inline bool s_temporaryClock = false;
};
