#pragma once

#include "platform/core/CalendarDate.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/View.h"

#include <QDataStream>
#include <QVariantMap>
#include <memory>

namespace platform {
class Image;
}

// What a month view tells its delegate: the selected date (an invalid date
// when the selection was cleared). A delegate that does not implement this
// interface is not told.
class MonthViewDelegate {
public:
    virtual ~MonthViewDelegate();
    virtual void setObjectValue(const platform::CalendarDate& date) = 0;
};

// The small month calendar: one month as a grid of day cells. The user picks
// a day; the view shows, and lets the user drag, the range of days a calendar
// window displays (the viewed range). Two layouts: vertical, 7 columns by 7
// rows (row 0 the weekday names, rows 1 to 6 the weeks); horizontal, a strip
// of 31 columns by 2 rows (weekday letters over the days 1 to 31, continued
// into the next month). The view is flipped: row 0 is at the top.
//
// It talks to the rest of the system through notifications in the default
// centre, filtered by window:
//   "DateSelected" (posted and observed): object {"Sender", "Window", "Date",
//       "ClickCount" after a click};
//   "SetDateRange" (observed): object {"Window", "StartRange", "EndRange",
//       "SelectedDate", "AllowDrag"};
//   "DateRangeSelected" (posted after a range drag): object the view, user
//       info {"Sender", "Window", "Start", "End", "Selected", "Date"}.
// Objects travel in the dictionaries as ObjectRef, dates as CalendarDate.
//
// A nil date is an invalid CalendarDate; nil is accepted everywhere.
class MonthView : public platform::View {
public:
    using CalendarDate = platform::CalendarDate;

    // The archive version of the class.
    static constexpr int ClassVersion = 3;
    // The one drag operation the view offers.
    static constexpr unsigned DragOperationCopy = 1;

    static inline const QString DateSelectedNotification = QStringLiteral("DateSelected");
    static inline const QString SetDateRangeNotification = QStringLiteral("SetDateRange");
    static inline const QString DateRangeSelectedNotification = QStringLiteral("DateRangeSelected");

    // A range of days and the selected date in it.
    struct CalendarViewRange {
        CalendarDate start;
        CalendarDate end;
        CalendarDate selected;
    };

    // Vertical when the frame is at least 60 high; follows the viewed range
    // and uses notifications; every date nil.
    explicit MonthView(const platform::Rect& frame);
    // A view read from an archive (see encodeWithCoder): the flags from the
    // archive, every date nil.
    MonthView(const platform::Rect& frame, QDataStream& coder);
    ~MonthView() override;

    QString className() const override { return QStringLiteral("MonthView"); }

    // Loads the shared drop-shadow image (once per process); a view made in
    // code before any view was woken has none yet.
    virtual void awakeFromNib();

    // ---- Archive: the class version, then for version 3 an int (the
    // range-selection bits) and five chars (drawRowDevider,
    // synchronizeDateRange, useDelegate, useNotifications, isVertical);
    // version 2 holds the five chars, version 1 isVertical alone.
    void encodeWithCoder(QDataStream& coder) const;

    // ---- Geometry and hit test.
    int cols() const { return isVertical() ? 7 : 31; }
    int rows() const { return isVertical() ? 7 : 2; }
    // The grid cell of a day index (days from the 1st of the shown month) or
    // a date. Vertical cells before the grid give a negative column.
    void column(int& column, int& row, int day) const;
    void column(int& column, int& row, const CalendarDate& date) const;
    // The 1st of the shown month plus day days.
    CalendarDate dateForDay(int day) const;
    // The cell of a day or date (exact fractions of the bounds), or the zero
    // rect beyond the grid; a column or row just past the last gives a rect
    // just outside the view.
    platform::Rect rectForDay(int day) const;
    platform::Rect rectForDate(const CalendarDate& date) const;
    // The day of the cell under a point of the view, or nil (the vertical
    // header and empty cells, points beside and below the grid).
    CalendarDate dateAtLocation(const platform::Point& point) const;
    CalendarDate dateWithMouseEvent(const platform::Event& event) const;

    // ---- Shown month and selection.
    const CalendarDate& currentDate() const { return m_currentDate; }
    // Replaces the shown date unless it is the same day; does not redisplay.
    virtual void setCurrentDate(const CalendarDate& date);
    const CalendarDate& selectedDate() const { return m_selectedDate; }
    // Sends the notification when the date is not nil and not the selected day.
    void setSelectedDate(const CalendarDate& date);
    void setSelectedDate(const CalendarDate& date, bool sendNotification);
    bool isSelected() const { return m_flags.selected; }
    void setSelected(bool selected);

    // ---- Viewed range (only while the view follows it).
    void setViewedRangeFrom(const CalendarDate& start, const CalendarDate& end, const CalendarDate& selected);
    platform::Rect viewedRangeRect() const;
    const CalendarDate& startRange() const { return m_startRange; }
    const CalendarDate& endRange() const { return m_endRange; }
    void setSelectionRange(const CalendarViewRange& range);
    const CalendarViewRange& selectionRange() const { return m_selectionRange; }
    // The range being dragged (all nil when none).
    const CalendarViewRange& draggingRange() const { return m_draggingRange; }
    bool isDragging() const { return m_flags.isDragging; }

    // ---- Flags (none of these redisplays).
    bool isVertical() const { return m_flags.isVertical; }
    void setVertical(bool flag) { m_flags.isVertical = flag; }
    bool isHorizontal() const { return !m_flags.isVertical; }
    void setHorizontal(bool flag) { m_flags.isVertical = !flag; }
    // Actions ("toggleOrientation:", "toggleDrawRowDevider:"): the flag takes
    // the sender's state (a button's; non-zero: on).
    void toggleOrientation(platform::Object* sender);
    bool drawRowDevider() const { return m_flags.drawRowDevider; }
    void setDrawRowDevider(bool flag) { m_flags.drawRowDevider = flag; }
    void toggleDrawRowDevider(platform::Object* sender);
    bool synchronizeWithDateRange() const { return m_flags.synchronizeDateRange; }
    void setSynchronizeWithDateRange(bool flag) { m_flags.synchronizeDateRange = flag; }
    bool useDelegate() const { return m_flags.useDelegate; }
    void setUseDelegate(bool flag) { m_flags.useDelegate = flag; }
    // The observations follow at the next move into a window.
    bool useNotifications() const { return m_flags.useNotifications; }
    void setUseNotifications(bool flag) { m_flags.useNotifications = flag; }
    // Stored and answered for those that set them; the view itself ignores them.
    bool canSelectRange() const { return (m_flags.selectRange & 1u) != 0; }
    void setCanSelectRange(bool flag);
    // 0 day, 1 week, 2 month, 3 year.
    int selectionAlignment() const { return int(m_flags.selectRange >> 1); }
    void setSelectionAlignment(int alignment);
    bool canDragSelection() const { return m_flags.canDragSelection; }
    void setCanDragSelection(bool flag) { m_flags.canDragSelection = flag; }

    // The delegate (not owned); told the selected date when useDelegate is set.
    platform::Object* delegate() const { return m_delegate; }
    void setDelegate(platform::Object* delegate) { m_delegate = delegate; }

    // ---- View behaviour.
    bool isFlipped() const override { return true; }
    bool acceptsFirstMouse(const platform::Event* event) const override { return true; }
    void viewWillMoveToWindow(platform::Window* newWindow) override;
    // The day cells are not drawn during a live resize: the whole view is
    // drawn again when it ends.
    void viewDidEndLiveResize();
    // Observes "DateSelected" and "SetDateRange" when there is a window and
    // notifications are used; otherwise stops observing.
    void resetObserverForWindow(platform::Window* window);
    void selectDateNotification(const platform::Notification& notification);
    void setDateRangeNotification(const platform::Notification& notification);

    // ---- Drawing.
    void drawRect(const platform::Rect& rect) override;
    // Band shapes in a cell rect: filled with the current colour, or outlined
    // 2 wide (an open side towards the rest of the band) when selected.
    void drawStartInRect(const platform::Rect& rect, bool selected) const;
    void drawMiddleRect(const platform::Rect& rect, bool selected) const;
    void drawEndInRect(const platform::Rect& rect, bool selected) const;
    // Installs the shadow of the top strip (or removes it).
    void setDrawDropShadow(bool flag) const;
    // The selected-control colour is dark (white day numbers on it).
    bool isDarkBackgroundColor() const;
    // The shared drop-shadow image, once a view was woken.
    static std::shared_ptr<platform::Image> dropShadowImage();

    // ---- Clicks and range dragging.
    // Selects the day under the pointer, or drags the viewed range when
    // canDragSelection is set, until the button goes up.
    void mouseDown(const platform::Event& event) override;
    unsigned draggingSourceOperationMaskForLocal(bool isLocal) const { return DragOperationCopy; }

private:
    struct Flags {
        bool isVertical = false;
        bool drawRowDevider = false;
        bool selected = false;
        bool synchronizeDateRange = true;
        bool useDelegate = false;
        bool useNotifications = true;
        unsigned selectRange = 0;  // 4 bits
        bool isDragging = false;
        bool canDragSelection = false;
    };

    void registerToggleActions();
    // The cell and rect of a day when the month's 1st stands in column
    // firstColumn of the user's week (drawing works it out once per pass).
    void column(int& column, int& row, int day, int firstColumn) const;
    platform::Rect rectForDay(int day, int firstColumn) const;
    // The shown month: its 1st, its number of days (0 without a shown date)
    // and the position of its 1st in the user's week.
    CalendarDate firstOfShownMonth() const;
    int daysInShownMonth() const;
    int firstWeekdayColumn() const;
    // Days from the 1st of the shown month to the date's day (0 for nil).
    int dayIndex(const CalendarDate& date) const;
    bool windowIsVisible() const;
    bool mayRedisplay() const { return !window() || windowIsVisible(); }
    void setNeedsDisplayUnlessEmpty(const platform::Rect& rect);
    // The dictionary entries naming this view and its window.
    QVariant selfReference() const;
    QVariant windowReference() const;
    bool isOwnWindow(const QVariant& value) const;
    bool isSelf(const QVariant& value) const;
    void postDateRangeSelected(const CalendarDate& pointerDate);

    CalendarDate m_currentDate;
    CalendarDate m_selectedDate;
    CalendarDate m_startRange;
    CalendarDate m_endRange;
    CalendarViewRange m_selectionRange;
    CalendarViewRange m_draggingRange;
    platform::Object* m_delegate = nullptr;
    Flags m_flags;
};
