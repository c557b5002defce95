#pragma once

#include "daybrook/views/CalendarClientView.h"
#include "daybrook/views/DyEventChangeTarget.h"
#include "daybrook/views/EventItem.h"
#include "daybrook/views/EventItemAction.h"
#include "daybrook/views/ItemChange.h"
#include "platform/ui/DraggingInfo.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ToolTipOwner.h"

#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CalendarModel;
class DyCalendarDocument;
class DyCalendarWindowControllerSupport;
class DyEventEditingDocument;
class DyXMLDocument;
class Event;

namespace platform {
class Event;
struct Notification;
class OpenPanel;
class WindowController;
} // namespace platform

// The gesture of a press in an item view.
enum ResizeType { DragItem = 0, ResizeLeft = 1, ResizeRight = 2, ResizeTop = 3, ResizeBottom = 4, DragView = 5 };

// The rectangle spanned by two points (origin at the smaller coordinates).
platform::Rect DyRectFromPoints(const platform::Point& a, const platform::Point& b);

// The base of every view that shows the items of one day (the time grid of a
// day column, the strips of all-day items, the month cells' lists, the day
// cells of the simple layouts). It keeps one drawable item (EventItem) per
// event the view shows, built on first demand from the day's events and
// thrown away by every rebuild; at most one selected item; the items of a
// drag passing over it; and it handles the mouse: clicks select, and a
// press held or dragged moves or resizes the selected item, scrolls the
// view, draws a rubber band or starts an external drag.
//
// What a concrete view does is decided by its answers to the hooks below;
// every hook has a neutral answer here, so that a plain item view shows no
// items, selects nothing and follows no item notifications.
//
// The view reaches its window's controller and document through
// DyCalendarWindowControllerSupport (the window's delegate) and
// DyCalendarDocument (the controller's document).
//
// Items lie in the view's coordinates (flipped: y grows downwards). The
// view lays them out lazily: a change discards the list or raises
// layoutChanged, and the next drawing runs the layout pass. Main thread only.
class EventClientView : public CalendarClientView,
                        public EventItemAction,
                        public platform::ToolTipOwner,
                        public platform::MenuDelegate,
                        public platform::PasteboardOwner,
                        public platform::DraggingSource,
                        public DyEventChangeTarget {
public:
    using EventRef = std::shared_ptr<Event>;
    using ItemRef = std::shared_ptr<EventItem>;
    using ItemList = std::vector<ItemRef>;
    using Point = platform::Point;

    static inline const QString EventChangedNotification = QStringLiteral("EventChanged");
    static inline const QString EventSelectedNotification = QStringLiteral("EventSelected");
    static inline const QString EventInsertedNotification = QStringLiteral("EventInserted");
    static inline const QString EventDeletedNotification = QStringLiteral("EventDeleted");
    static inline const QString CategoriesChangedNotification = QStringLiteral("CategoriesChanged");
    static inline const QString DateSelectedNotification = QStringLiteral("DateSelected");
    // The pasteboard types of the view's dragged data.
    static inline const QString XMLPasteboardType = QStringLiteral("DyXMLPasteboard");

    explicit EventClientView(const Rect& frame = Rect());
    ~EventClientView() override;

    QString className() const override { return QStringLiteral("EventClientView"); }

    // ---- Creation and the window
    // Registers the dragged types when the class wants dragging.
    void initView() override;
    // Observers for the window (resetObserverForWindow) and no tool tips.
    void viewWillMoveToWindow(platform::Window* window) override;
    // Selects the window's selected event again, and takes the keyboard
    // focus when the view's day is the selected day.
    void viewDidMoveToWindow() override;
    // With a window: automatic formatting on, and the item notifications
    // when the class wants them. Without: formatting off and no observation at all.
    virtual void resetObserverForWindow(platform::Window* window);
    // A new model always rebuilds; a new layout rebuilds when it differs.
    void setDayModel(const std::shared_ptr<DayModel>& model) override;
    void setCalendarLayout(const CalendarLayoutRef& layout) override;

    // ---- Class-level switches (answered per class)
    // Follow "EventChanged", "EventSelected", "EventInserted",
    // "EventDeleted" and "CategoriesChanged" while in a window.
    virtual bool wantsEventNotifications() const { return false; }
    // Take dragged data of the types of initView.
    virtual bool wantsDragging() const { return true; }

    // ---- Capabilities (neutral: NO unless said)
    virtual bool canHaveItems() const { return false; }
    virtual bool canSelectItems() const { return false; }
    virtual bool canMoveItems() const { return false; }
    virtual bool wantsToolTip() const { return false; }
    virtual bool wantsToolTipOnSelectedItems() const { return false; }
    // Items scrolled out of sight get marker tip rectangles at the edges.
    virtual bool wantsHiddenTipRects() const { return false; }
    virtual bool wantsRubberbandRect() const { return false; }
    // Multi-day items are cut into marked day pieces (YES).
    virtual bool wantsDrawFollowUpItems() const { return true; }
    virtual bool wantsInfoWindow() const { return m_showInfo; }
    void setWantsInfoWindow(bool flag) { m_showInfo = flag; }
    virtual bool isAnimating() const { return false; }
    virtual void suspendAnimation() {}
    virtual void restartAnimation() {}
    virtual bool postEventSelectionNotification() const { return false; }
    bool postDateSelectionNotification() const override { return isInFocus(); }
    bool acceptsFirstResponder() const override { return isInFocus(); }
    // The window controller's answer; the event is not looked at.
    bool acceptsFirstMouse(const platform::Event* event) const override;

    bool autoFormatItems() const { return m_autoFormat; }
    virtual void setAutoFormatItems(bool flag) { m_autoFormat = flag; }
    bool isUpdating() const { return m_isUpdating; }
    virtual void setIsUpdating(bool flag) { m_isUpdating = flag; }

    // ---- Identity hooks: the view itself here
    View* clientView() const override { return const_cast<EventClientView*>(this); }
    virtual View* editingView() const { return const_cast<EventClientView*>(this); }
    virtual View* draggingResponder() const { return const_cast<EventClientView*>(this); }

    // ---- Geometry hooks
    // The part of the view in which items count as visible.
    virtual Rect visibleRect() const { return View::visibleRect(); }
    virtual Rect editableRect() const { return visibleRect(); }
    // The frame inside the layout's margins.
    virtual Rect eventItemRect() const;
    // The margin and padding of every new item (read as left, top, right, bottom).
    virtual Rect itemMarginRect() const { return Rect(); }
    virtual Rect itemPaddingRect() const { return Rect(1, 1, 1, 1); }
    // The layout of one item among the others: where it goes. Here the rect.
    virtual Rect checkIntersectionForItem(EventItem& item, const Rect& rect) { return rect; }
    // Lays the item out again; with display, the full-width bands of its
    // drawing before and after are marked for redisplay.
    void checkIntersectionForItem(EventItem& item, const Rect& rect, bool display);
    virtual void verifyDimensionsForItem(EventItem& item) {}
    // The part of rect inside the editable rectangle of view's editing view,
    // in view's coordinates.
    Rect editingRect(const Rect& rect, View* view) const;
    static Size minTextViewSize() { return Size(10, 15); }
    // The largest size of the in-place editor of the selected item.
    virtual Size maxTextViewSize();
    // The snapped position of a view point / of the pointer (the point itself here).
    virtual Point positionForPoint(const Point& point) const { return point; }
    virtual Point positionForMouseLocation(const Point& point) const { return point; }
    // y: the vertical step of moves in points.
    virtual Point moveOffset() const { return Point(1, 1); }
    virtual Rect rubberbandRect() const { return Rect(); }

    // ---- The item list
    // The events that get items: the day's.
    virtual DayModel::EventList eventsToDisplay() const;
    // The items in drawing order, built on first demand while the view can
    // have items, is in a window and has events; nothing otherwise.
    virtual std::optional<ItemList> eventItems();
    virtual void setEventItems(const std::optional<ItemList>& items);
    // Appends the item (no configuration) and asks for relayout.
    virtual void addEventItem(const ItemRef& item);
    // Configures the item, with insert gives its event to the document and
    // adds it, lays it out, and with select selects it.
    virtual void insertEventItem(const ItemRef& item, bool insert, bool select);
    // The display switches, colour, margin, padding, occurrence times and
    // day-piece marks of a new item.
    virtual void willInsertEventItem(EventItem& item);
    // The item placed from its event again, without tool tip or tip rect.
    virtual void resetEventItem(EventItem& item);
    virtual void deleteEventItem(const ItemRef& item);
    // A new event's times made to suit the view: the event itself here.
    virtual EventRef alignedEvent(const EventRef& event) { return event; }
    // The place of a new item: the view's day, from its start to the next day's.
    virtual void startDateEndDateForClass(platform::CalendarDate* start, platform::CalendarDate* end,
                                          const QString& itemClass) const;
    // The view's item of the event, or nothing.
    virtual ItemRef eventItemForEvent(const EventRef& event);
    ItemRef eventItemForEvents(const DayModel::EventList& events);
    // Whether the view shows the event on its day: it meets the day, or it
    // repeats on it.
    virtual bool acceptsEvent(const Event& event) const;
    // The day model holds the event, or (for a repeated event) an item
    // shows it or an event with its uid.
    bool containsEvent(const EventRef& event);
    virtual bool containsDate(const platform::CalendarDate& date) const;

    // ---- Colours
    std::optional<platform::Color> colorForItem(const EventItem& item) const;
    // The event's own colour, else its calendar's.
    std::optional<platform::Color> colorForEvent(const Event& event) const;
    std::optional<platform::Color> calendarColorForEvent(const Event* event) const;
    // "CategoriesChanged" with "Key" "Color": every item takes its new colour.
    virtual void calendarChanged(const platform::Notification& notification);

    // ---- Layout (EventClientViewFormatting)
    // Lays the items out when anything changed, and the summaries of the
    // items in rect whose layout is stale ahead, side by side, so that the
    // view (which draws its items after this) lays each item out with its
    // summary already laid out.
    void drawRect(const Rect& rect) override;
    // The summaries of the items in rect whose layout is stale, laid out ahead.
    void layOutSummariesAhead(const Rect& rect);
    // Lays the items out, keeps the selection of the window's event and
    // clears the updating flag.
    void layoutSubviews() override;
    // Clears the selection (unannounced), the accepted and dragging items,
    // and the list.
    void update();
    // Drops the list and the tool tips and asks for relayout.
    virtual void updateEventItems();
    // The layout pass, while items are formatted automatically.
    void updateEventItemsFrames() override;
    // The layout pass over the items of view, with this view's tool tips,
    // margins and dragging item.
    void updateEventItemsFramesForView(EventClientView& view);
    virtual void resetEventItemsFrames();
    // The item takes the full width of the item area unless it meets another item.
    void setToFullSize(EventItem& item);
    // Lets the item under the point take in the dragged item.
    virtual bool acceptItem(const ItemRef& item, const Point& point);

    // ---- Tool tips (EventClientViewToolTipSupport)
    void setTipRect(const Rect& rect, View* view, EventItem& item);
    // Registers the item's tool-tip rectangle again; with resetWindow the
    // window's cursor rectangles are rebuilt.
    void resetToolTipForItem(EventItem* item, bool resetWindow);
    void resetToolTipForItem(EventItem* item) { resetToolTipForItem(item, true); }
    // The frame when visible, else the marker tip rectangle.
    Rect toolTipRectForItem(const EventItem& item) const;
    // The item's tool tip (userData) in a view that wants tool tips, or on a
    // selected item in a view that wants them on selected items; none while
    // the items are about to be laid out again or the day has no events.
    QString viewStringForToolTip(View* view, int tag, const Point& point, const QVariant& userData) override;

    // ---- Selection and focus
    // The selection, dragging and accepted items: the view's own here; a
    // view that shows another view's items answers that view's.
    virtual ItemRef selectedItem() const { return m_selectedItem; }
    void setSelectedItem(const ItemRef& item) { setSelectedItem(item, true); }
    // Changes the selection and, with post, announces it ("EventSelected").
    virtual void setSelectedItem(const ItemRef& item, bool post);
    virtual ItemRef draggingItem() const { return m_draggingItem; }
    virtual void setDraggingItem(const ItemRef& item) { m_draggingItem = item; }
    virtual ItemRef acceptedItem() const { return m_acceptedItem; }
    virtual void setAcceptedItem(const ItemRef& item) { m_acceptedItem = item; }

    bool needsSelection(bool flag) const override;
    bool needsSelectionForDate(const platform::CalendarDate& date) const;
    // Applies a day (de)selection to the view and its client view; YES when
    // anything changed.
    virtual bool delegateSelection(bool flag);
    // Selects the day and takes the focus when it may.
    void setSelected(bool flag) override;
    void clearSelection(platform::Object* sender) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // The click that focused the view selects the item under it.
    virtual void didBecomeFirstResponder();

    ItemList searchItems();
    ItemRef searchItemForEvent(const EventRef& event);
    ItemRef searchItemForEvents(const DayModel::EventList& events);
    ItemRef selectItemForEvent(const EventRef& event, bool post = true);
    // Selects the event's item without announcing it.
    virtual void updateSelectionForEvent(const EventRef& event);
    void reselectEvent(const EventRef& event);
    void reselectSelectedEvent();

    // ---- Notifications (followed while in a window)
    // Posted by another object, and the view can have items.
    virtual bool isNotificationForMe(const platform::Notification& notification) const;
    // The object is the view's window, or an object in that window.
    bool isSameWindow(const QVariant& object) const;
    // The object (a window, or a view or window controller with a window)
    // belongs to a window whose controller's document has the file of this
    // view's document. Never the view itself; never for a document without
    // a file, which no other window can share.
    bool isSameDocument(const QVariant& object) const;
    // The dictionary's "Event"; else the first of its "Events" that the
    // view accepts or holds; else nothing.
    EventRef eventFromDictionary(const QVariantMap& info);
    EventRef acceptedEventFromEvents(const DayModel::EventList& events);
    // The dictionary's event when the view accepts it.
    EventRef acceptedEventFromDictionary(const QVariantMap& info);
    // The view's item of the dictionary's event; for a change of the
    // repetition rule also the item of another occurrence (by uid).
    ItemRef eventItemFromDictionary(const QVariantMap& info);
    // The view takes its day's model from the window's calendar model again
    // (which rebuilds its items).
    void refetchDay();
    // An insertion by another view that concerns the view's day refetches it.
    virtual void eventInserted(const platform::Notification& notification);
    // A deletion of an item the view shows deselects it, unannounced, and refetches.
    virtual void eventDeleted(const platform::Notification& notification);
    // Followed also when the view posted it: the view that shows the event
    // refetches; one that does not show it yet but accepts it rebuilds.
    virtual void eventChanged(const platform::Notification& notification);
    // Another view of the same window selected an event: this view selects
    // its item of that event, or nothing, unannounced.
    virtual void eventSelected(const platform::Notification& notification);

    // ---- The mouse
    void mouseDown(const platform::Event& event) override;
    // The click gate: YES when the press is handled and no tracking follows.
    virtual bool handleEvent(const platform::Event& event);
    // The click rules.
    bool handleSelectionWithEvent(const platform::Event& event);
    virtual ResizeType evalDragActionForItem(EventItem& item, const Point& point) { return DragItem; }
    virtual ResizeType evalDragActionAtPoint(const Point& point) { return DragItem; }
    virtual Size minDragSizeForItem(EventItem& item) { return item.minSize(); }

    // Movement hooks, sent at the steps of a press.
    virtual void beginItemMovement(EventItem* item, const platform::Event& event, ResizeType type);
    virtual void endItemMovement(EventItem* item, const platform::Event& event, ResizeType type);
    virtual void willMoveItem(EventItem& item, const platform::Event* event, ResizeType type) {}
    virtual void didMoveItem(EventItem* item, ResizeType type);
    virtual void didUpdateEventItem(EventItem* item);
    // ---- Editing through the document (EventClientView+EventEditingSupport)
    // Lays the item out for the pointer (offset: the pointer's distance from
    // the item's origin at the press); the event is not touched.
    virtual void moveItem(EventItem* item, const Point& point, const Point& offset, ResizeType type);
    // YES only with a selected item and the document's consent; then the
    // event's item is selected again (the check may have rebuilt the items).
    // A refusal beeps while an item is selected.
    bool canUpdateEvent(const EventRef& event) override;
    // Commits the times the item's frame stands for: "dragging" keeps the
    // duration, "moveStart" keeps the stored end, "moveEnd" the stored start.
    // A refusal of the document redraws the view.
    virtual void updateEventItem(EventItem& item, const std::optional<QVariantMap>& userInfo);
    // The times the item stands for on the view's day: an item of an earlier
    // occurrence or day is moved on by whole calendar days, so that its
    // wall-clock times stay across a change of the clocks.
    void eventItemStartsEnds(const EventItem& item, const Event* otherEvent, platform::CalendarDate* start,
                             platform::CalendarDate* end) const;
    // The document's change of the event's times, with this view as sender.
    // A repeated event is asked about first (updateRepeatedEvent): the
    // answer is YES at once, before the user has chosen.
    virtual bool updateEvent(const EventRef& event, const platform::CalendarDate& start,
                             const platform::CalendarDate& end);
    // A change of the event made in this view: the view applies it, through its document.
    ItemChange changeOfEvent(const EventRef& event, ItemChange::Field field, const platform::CalendarDate& start,
                             const platform::CalendarDate& end);
    // Applies the change through the document: new times here, the other
    // kinds by the attribute actions.
    void performChange(const ItemChange& change) override;

    // ---- Repeated events
    // The series an item's event stands for: an occurrence shown on a later
    // day is a copy of its series, found again in the window's model.
    EventRef seriesForEvent(const EventRef& event) const;
    // Every change of a repeated event comes here with the view's day: on
    // the series' own days the user is asked whether to change them all; on
    // a later occurrence the change, with that occurrence's start as
    // recurid, goes to the shared occurrence dialog; on a day without an
    // occurrence nothing happens.
    void updateRepeatedEvent(const EventRef& event, const platform::CalendarDate& day, const ItemChange& change);
    // The end of the change question: "Change All" (1) has the change's
    // target apply it, anything else lays the items out again from their events.
    void updateFirstRepeatedEvent(int returnCode, const ItemChange& change);
    // Deletes through the document and posts "EventDeleted"; a repeated
    // event asks first whether all occurrences or only this day's go.
    virtual void deleteEvent(const EventRef& event);
    // The ends of the two deletion questions. The context holds "event",
    // "date" (the view's day) and "target".
    void deleteAllRepeatedEvents(int returnCode, const QVariantMap& context);
    void deleteRepeatedEvent(int returnCode, const QVariantMap& context);
    virtual void setRubberbandRect(const Rect& rect, const platform::Event& event) {}
    // A finished band: performRubberbandAction with the view as sender.
    virtual void endRubberbandRect(const Rect& rect, const platform::Event& event)
    {
        performRubberbandAction(this, event);
    }
    // The creation menu at the event, when the view itself sends it and
    // wants rubber bands; nothing otherwise.
    virtual void performRubberbandAction(platform::Object* sender, const platform::Event& event);
    // A double click on empty space: the creation menu at the pointer.
    virtual void performDoubleClickAction(platform::Object* sender, const platform::Event& event)
    {
        popUpContextMenuWithEvent(event);
    }
    // Runs an external drag of the selected item (ItemDragging).
    virtual void startDraggingAt(const Point& point, const Point& offset, const platform::Event& event, View* sourceView);

    // ---- Keys and the wheel (EventClientView+Navigation)
    // Days, weeks and pages are changed by the window's controller, asked by
    // name: "selectPreviousDay:", "selectNextDay:", "selectLastWeek:",
    // "selectNextWeek:", "earlier:" and "later:".
    //
    // Control-Option-Shift-D asks for debugView:; every other key goes
    // through the key bindings to doCommandBySelector.
    void keyDown(const platform::Event& event) override;
    // A command the view answers is performed with the view as sender; any
    // other is dropped, without a beep and without asking further responders.
    void doCommandBySelector(const QString& action) override;
    // The window's controller performs the command with the view as sender
    // when it answers it; nothing happens otherwise.
    void performWindowControllerSelector(const QString& action);
    // Left and right step a day, Option-Left and Option-Right a week.
    void moveLeft(platform::Object* sender);
    void moveRight(platform::Object* sender);
    void moveWordForward(platform::Object* sender);
    void moveWordBackward(platform::Object* sender);
    // Tab and Shift-Tab walk through the items (selectItemWithOffset).
    virtual void insertTab(platform::Object* sender);
    virtual void insertBacktab(platform::Object* sender);
    // Return edits the selected item's summary in place; nothing without one.
    virtual void insertNewline(platform::Object* sender);
    // Inside a scroll view with a vertical scroller the page and line keys
    // scroll it; elsewhere they turn the calendar page.
    void scrollPageUp(platform::Object* sender);
    void scrollPageDown(platform::Object* sender);
    void scrollLineUp(platform::Object* sender);
    void scrollLineDown(platform::Object* sender);
    // Turns the calendar page (the controller's "later:" or "earlier:"),
    // unless the view scrolls vertically.
    virtual void skipView(bool forward);
    // The item offset places from the selected one becomes the selected
    // item. Past either end, and from an item no longer in the list, the
    // selection goes; in a view that cannot move items the next or previous
    // day is then selected (Shift-Tab without a selection takes the first
    // item), while a view that moves items (the time grid) stays on its day.
    virtual void selectItemWithOffset(int offset);
    // The wheel steps days and weeks. A wheel without a sideways axis steps
    // a day per notch (down: the next day). Once a sideways movement has
    // been seen, the month and year pages step days sideways and weeks
    // upright, the other pages days upright and weeks sideways. Movements of
    // 0.1 or less are ignored; the window ends any editing first.
    void scrollWheel(const platform::Event& event) override;
    // Passes the request on to the window's first responder when that is
    // another object that answers debugView:.
    virtual void debugView(platform::Object* sender);
    // Whether any item view has seen a sideways wheel movement; once seen,
    // it stays for the life of the process.
    static bool hasDeltaX() { return s_hasDeltaX; }
    // For tests, which need a wheel without a sideways axis again.
    static void setHasDeltaX(bool flag) { s_hasDeltaX = flag; }

    // ---- Info window and visibility
    // The controller of the floating window that follows the selected item:
    // the shared banner here; the time grid answers its clock, a strip none.
    virtual platform::WindowController* infoWindowController() const;
    // In a view that wants an info window, the window of its controller once
    // that window exists; nothing otherwise.
    virtual platform::Window* infoWindow() const;
    // With an item the info dictionary holds "showTime" YES.
    void updateInfoForItem(EventItem* item, bool animate);
    // Here only hides: without an item a visible info window is ordered
    // out. Showing it for an item is the work of the views that have one.
    virtual void updateInfoForItem(EventItem* item, bool animate, const std::optional<QVariantMap>& userInfo);
    // When the view's window moves, a visible info window follows the selected item.
    virtual void windowDidMove(const platform::Notification& notification);
    // Nothing counts as visible; an item when its frame meets the visible rect.
    virtual bool isVisibleItem(const EventItem* item) const;
    // Scrolls an item out of sight into view and redraws it. In the main
    // window the info window then follows: it moves to the item while the
    // view has the keyboard, and hides without an item while the view has
    // the keyboard or, without it, while the view's day is selected.
    virtual void scrollItemToVisible(EventItem* item);

    // The user default "AnimateHours": the info window moves in steps.
    static bool wantsRichAnimation();

    // ---- In-place editing of an item's summary: the application's
    // SummaryEditor, which these entry points start and end.
    // Starts typing the item's summary on the item (or opens the inspector's
    // "Detail" pane). Answers YES. Return on a selected item and a new item
    // start here too.
    bool performSummaryAction(platform::Object* sender) override;
    // What the double action does with the item.
    bool performItemAction(platform::Object* sender) override;
    // Ends (commits) a running edit of this view; without one, a view whose
    // day is not selected gives up the keyboard focus.
    virtual void endEditing();

    // ---- Item actions (EventItemAction, performed with the item as sender)
    bool performTipRectAction(platform::Object* sender) override;
    bool performToggleAction(platform::Object* sender) override;
    bool performItemDoubleAction(platform::Object* sender) override;
    // A double click on the attachment line: the item's own answer, else
    // the Attachments menu of its event, else the item's double-click action.
    bool performAttachmentAction(platform::Object* sender) override;
    // Pops up the Attachments menu of the item's event as a context menu of
    // the view; NO when the event has no such menu. None exists here (the
    // item menus bring it).
    virtual bool popUpAttachmentMenuForItem(EventItem& item) { return false; }

    // ---- The item menus: EventItemMenu and EventItemMenuResponder, through
    // the window's EventItemCommands. The platform asks the view, as the
    // menus' responder; the commands are answered here by name.
    std::shared_ptr<platform::Menu> menuForEvent(const platform::Event& event) override;
    // The item menus' answer; for any other item the responder's own.
    std::optional<bool> validateMenuItem(platform::MenuItem& item) override;
    void menuNeedsUpdate(platform::Menu& menu) override;

    // ---- Attribute actions: EventAttributeActions, through the window's
    // EventItemCommands, answered here by name.
    // The view's own rule: a locked item may change only "locked"; a
    // refusal beeps. No key: any change.
    bool willUpdateEvent(const EventRef& event, const QString& key);

    // ---- Attachments, attendees and templates: EventAttachmentCommands,
    // through the window's EventItemCommands, answered here by name.

    // ---- The pasteboard: EventItemPasteboard, through the window's
    // EventItemCommands; the view owns what it copies, and makes its text
    // forms when another program asks for them.
    void pasteboardProvideDataForType(platform::Pasteboard& pasteboard, const QString& type) override;

    // ---- Drag and drop: the platform's entry points, done by ItemDragging
    // Copy inside the program, Generic outside it.
    unsigned draggingSourceOperationMaskForLocal(bool isLocal) override;
    // Every drag but one this very view started (its moves are the mouse loop's).
    virtual bool acceptsDragSource(const platform::DraggingInfo& info) const;
    unsigned draggingEntered(platform::DraggingInfo& info) override;
    std::optional<unsigned> draggingUpdated(platform::DraggingInfo& info) override;
    void draggingExited(platform::DraggingInfo& info) override;
    bool prepareForDragOperation(platform::DraggingInfo& info) override { return true; }
    bool performDragOperation(platform::DraggingInfo& info) override;
    void concludeDragOperation(platform::DraggingInfo& info) override;
    // The pointer in window coordinates.
    Point pointForDragging(const platform::DraggingInfo& info) const { return info.draggingLocation(); }

    // ---- Item info and the inspector (EventClientView+ItemInfo)
    static bool wantsLessAnimation() { return !wantsRichAnimation(); }
    void animateInfoWindowForItem(EventItem* item);
    void showInspector(platform::Object* sender);
    void showInspectorByTag(platform::Object* sender);
    void showInspectorByName(const QString& name);
    // A double click on an item's info area: its note editor when it has one, else the item decides.
    bool performInfoActionForItem(EventItem& item);
    // The creation menu at the event's place.
    void popUpContextMenuWithEvent(const platform::Event& event);

    // ---- The window's controller and document
    DyCalendarWindowControllerSupport* windowController() const;
    DyCalendarDocument* document() const;
    // The document's editing side; nothing for a document that edits nothing.
    DyEventEditingDocument* editingDocument() const;
    CalendarModel* calendarModel() const;
    bool documentContainsEvent(const EventRef& event) const;

    // The process-wide byte: the click that made a view first responder has
    // already changed that view's selection.
    static bool lastEventHandled() { return s_lastEventHandled; }
    static void setLastEventHandled(bool flag) { s_lastEventHandled = flag; }

protected:
    // The list as it stands (built so far while it is being built), without building it.
    const std::optional<ItemList>& itemsAsBuilt() const { return m_eventItems; }
    // The layout's display switches for new items.
    struct ItemSwitches {
        bool colors = true;
        bool time = true;
        bool location = false;
        bool notes = false;
        bool priority = true;
        bool status = true;
    };
    // Read from the layout, or as read once when the list began to be built:
    // the layout cannot change while the list is built, and a view of a busy
    // day would otherwise read its layout's dictionaries for every item.
    ItemSwitches itemSwitches() const;

private:
    // The inspector by name.
    void registerInfoActions();
    // The press's tracking loop after the gate let it through.
    void trackPress(const platform::Event& event);
    void postEventSelected(const EventItem* item);
    // "EventDeleted" with this view as "Sender" (and "target" after a question).
    void postEventDeleted(const EventRef& event, bool withTarget);
    // The document deletes the context's series with every occurrence.
    void deleteSeries(const QVariantMap& context);
    // A question answered "Cancel": the items show their events again.
    void cancelQuestion();
    void observeItemNotifications();
    void registerNavigationActions();
    // Inside a scroll view with a vertical scroller.
    bool scrollsVertically() const;
    // A page or line key: the scroll view's command, or a page turn.
    void scrollOrSkip(const QString& action, bool forward, platform::Object* sender);

    ItemRef m_draggingItem;
    ItemRef m_acceptedItem;
    ItemRef m_selectedItem;
    std::optional<ItemList> m_eventItems;
    std::optional<ItemSwitches> m_switchesWhileBuilding;
    bool m_showInfo = false;
    bool m_autoFormat = false;
    bool m_isUpdating = false;

    static inline bool s_lastEventHandled = false;
    static inline bool s_hasDeltaX = false;
};
