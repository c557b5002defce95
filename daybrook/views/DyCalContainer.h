#pragma once

#include "DyFoundation/DyCalendarViewRange.h"
#include "daybrook/views/CalendarSubview.h"
#include "daybrook/views/DyCalendarHTMLSupport.h"

#include <memory>
#include <optional>
#include <vector>

class CalendarModel;
class Event;
class SimpleClientView;

// One day view's move in a layout pass: its new frame, its frame before,
// and the view whose own animation runs (the day view or its client view),
// which whoever animates the move suspends and restarts.
struct DyViewFrameChange {
    std::shared_ptr<SimpleClientView> view;
    platform::Rect destRect;
    platform::Rect srcRect;
    platform::View* restartAnimationView = nullptr;
};
using DyViewFrameChanges = std::vector<DyViewFrameChange>;

// The page of a calendar: one day view per day model of its calendar model,
// of the class the layout names, in page order, arranged in rows and
// columns. Either a plain grid of equal cells, or, when the layout collapses
// views, days without items shrink to a narrow column, days with items share
// what is left and the selected day widens (and, where rows may collapse,
// its row takes nearly the whole height). It holds the page's range and
// selected date, writes the page as an HTML table, and carries the printing
// flag that every view on the page finds through its ancestors.
//
// Work is lazy: a model with another number of days raises needsRelayout
// (build the views again), anything that moves cells raises layoutChanged
// (place them again), and the next drawing does both. Built views are not
// subviews until a layout pass places them. Main thread only.
class DyCalContainer : public CalendarSubview, public DyCalendarHTMLSupport {
public:
    using DayViewList = std::vector<std::shared_ptr<SimpleClientView>>;

    explicit DyCalContainer(const Rect& frame = Rect());
    ~DyCalContainer() override;

    QString className() const override { return QStringLiteral("DyCalContainer"); }

    bool acceptsFirstResponder() const override { return false; }
    bool isFlipped() const override { return true; }

    // Removes every subview (the last first, without display) and forgets the day views.
    void removeAllSubviews();
    // Removes every subview and keeps the day views.
    void toggleSubviews();
    // The selected view widens in a collapsing layout.
    virtual bool shouldExpandView(const SimpleClientView& view);
    static int numberOfCollapsedColumns(const std::vector<int>& columns);
    static int numberOfExpandedColumns(const std::vector<int>& columns);
    static int numberOfEventColumns(const std::vector<int>& columns);
    static int numberOfUnselectedEventColumns(const std::vector<int>& columns);

    // The frames of a layout pass; nothing without day views. doAnimation
    // tells whether the selected view moves and may be animated.
    std::optional<DyViewFrameChanges> calculateViewFrames();
    std::optional<DyViewFrameChanges> calculateViewFramesWillAnimate(bool* doAnimation);
    // Each view takes its new frame and is redrawn (a calendar view animates).
    virtual void setFrameRectsForViews(const DyViewFrameChanges& changes, bool animate);
    void setFrameRectsForViews(const DyViewFrameChanges& changes) { setFrameRectsForViews(changes, false); }
    // Run for every new day view: deselects it.
    virtual void addClientView(SimpleClientView& view);
    // Run for every day view given a new day model: deselects it.
    virtual void resetClientView(SimpleClientView& view);

    bool isUpdatingViews() const override { return m_updatingViews; }
    void setUpdatingViews(bool flag) { m_updatingViews = flag; }
    // The class of the day views: the one the layout names.
    virtual QString dayViewClassName() const;
    // Builds one day view per day model.
    void rebuildViews();
    const std::optional<DayViewList>& dayViews() const { return m_dayViews; }
    void setDayViews(const std::optional<DayViewList>& views);
    const std::optional<DyViewFrameChanges>& viewFrames() const { return m_viewFrames; }
    // A list a view transition stores for the next layout pass to apply.
    void setViewFrames(const std::optional<DyViewFrameChanges>& frames) { m_viewFrames = frames; }

    void setDateRangeFrom(const platform::CalendarDate& start, const platform::CalendarDate& end);
    virtual void setSelectedDate(const platform::CalendarDate& date);
    const platform::CalendarDate& selectedDate() const { return m_dateRange.selected; }
    void setCalendarRange(const DyCalendarViewRange& range);
    const DyCalendarViewRange& calendarRange() const { return m_dateRange; }
    void update() { rebuildViews(); }
    // The calendar model's days go to the existing views (same number of days).
    void assignDayModelsToViews();
    bool needsRelayout() const { return m_needsRelayout; }
    void setNeedsRelayout(bool flag) { m_needsRelayout = flag; }
    bool isPrinting() const override { return m_printing; }
    void setPrinting(bool flag) { m_printing = flag; }
    const std::shared_ptr<CalendarModel>& calendarModel() const { return m_calendarModel; }
    // Keeps the views when the number of days stays, else rebuilds at the next drawing.
    virtual void setCalendarModel(const std::shared_ptr<CalendarModel>& model);
    std::shared_ptr<Event> selectedEvent() const;
    void toggleOrientation() override;

    void prepareDrawRect(const Rect& rect);
    void drawRect(const Rect& rect) override;
    // The printed pages: 1 and 2 (the print view moves the range page by page).
    static std::pair<int, int> knowsPageRange() { return {1, 2}; }

    bool canExportHTML() const override;
    QString HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const override;
    // Whether the day views no longer have the size of a grid cell.
    bool isLayoutChanged() const;
    void layoutSubviews() override;

    // The rows the page has for its days: weekday alignment takes the cells
    // before the first day into account, and a last row that is not full
    // still counts.
    int effectiveRows() const;
    // The first day's column counted from the user's first weekday.
    int firstDayOfWeek() const;

private:
    // Focus and background colour of the view for its day.
    void colourView(SimpleClientView& view) const;

    std::shared_ptr<CalendarModel> m_calendarModel;
    std::optional<DayViewList> m_dayViews;
    std::optional<DyViewFrameChanges> m_viewFrames;
    DyCalendarViewRange m_dateRange;
    bool m_printing = false;
    bool m_needsRelayout = false;
    bool m_updatingViews = false;
};
