#pragma once

#include "daybrook/views/DefaultDayClientView.h"

#include <functional>

// The item list inside a month cell: all the day's items stacked from the
// top, one row each in list order. The pieces of items that began on an
// earlier day (ghosts for the days in between, and the last day's piece)
// take one line (the item height m); the other items share what the ghosts
// leave of the height, never less than one line. When even one line each
// does not fit, the list needs more height than the cell gives it: the cell
// puts it into its clip view and it scrolls one row at a time, with the
// wheel, the up and down keys, or clicks on the "more" arrows it draws at
// the top and bottom right corner of its visible part.
//
// Only the selected item shows its attachment line; ghosts show no content.
class DayMonthClientView : public DefaultDayClientView {
public:
    explicit DayMonthClientView(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("DayMonthClientView"); }

    // The frame of a list in a cell's client rectangle: inset by the margins.
    static Rect frameForRect(const Rect& rect, const CalendarLayout* layout);

    View* editingView() const override;
    DayModel::EventList eventsToDisplay() const override;
    bool wantsInfoWindow() const override { return false; }
    bool wantsToolTip() const override { return true; }
    bool wantsToolTipOnSelectedItems() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    void willInsertEventItem(EventItem& item) override;
    int ghostCount() const { return m_ghostCount; }
    // A piece of a day in between: follow-up mark exactly the plain mark.
    static bool isGhostItem(const EventItem& item);
    // A piece that is not the first day's.
    static bool hasFixedHeightItem(const EventItem& item);
    void insertEventItem(const ItemRef& item, bool insert, bool select) override;
    bool isVisibleItem(const EventItem* item) const override;
    // The clip view's visible part while in one, else the bounds.
    Rect visibleRect() const override;
    void deleteEventItem(const ItemRef& item) override;
    void setDraggingItem(const ItemRef& item) override;
    void resetEventItem(EventItem& item) override;
    void updateEventItems() override;
    // Items, plus one row for a drag hovering without an accepting item.
    int currentItemCount() const;
    double bestItemHeight() const { return bestItemHeightForRect(eventItemRect()); }
    Size maxEventRectSize() const { return maxEventRectSizeForRect(eventItemRect()); }
    // Called when the height the list needs may have changed (an item went,
    // the selection changed its rows): the cell that holds the list fits it
    // again, into its clip view or out of it.
    void setHeightNeedChangedHandler(std::function<void()> handler) { m_heightNeedChanged = std::move(handler); }

    // Inside its clip view the wheel scrolls the list by rows; elsewhere it
    // steps days and weeks as in every item view.
    void scrollWheel(const platform::Event& event) override;
    // One row up or down, within the list.
    void scrollUp();
    void scrollDown();
    // Where the "MoreUp" and "MoreDown" arrows are; empty outside a clip
    // view and at the end of the list in their direction.
    Rect topMoreRect() const;
    Rect bottomMoreRect() const;
    bool handleEvent(const platform::Event& event) override;
    void didBecomeFirstResponder() override;
    // The item is scrolled into sight first; one narrower than 40 or lower
    // than 18 points opens the inspector's "Detail" pane instead.
    bool performSummaryAction(platform::Object* sender) override;
    // The up and down keys scroll while there is more to see that way,
    // else they move the selected date by a week.
    void moveUp(platform::Object* sender);
    void moveDown(platform::Object* sender);
    // Asks the window's controller to move the selected date a week
    // ("selectNextWeek:" / "selectLastWeek:"), as the month page's keys do.
    static void stepWeek(const EventClientView& view, bool forward, platform::Object* sender);
    void drawRect(const Rect& rect) override;

    Rect checkIntersectionForItem(EventItem& item, const Rect& rect) override;
    using EventClientView::checkIntersectionForItem;
    // The size the list needs in the rectangle.
    Size maxEventRectSizeForRect(const Rect& rect) const;
    void verifyDimensionsForItem(EventItem& item) override;
    // The row height of a regular item in the rectangle.
    double bestItemHeightForRect(const Rect& rect) const;
    void setSelectedItem(const ItemRef& item, bool post) override;
    using EventClientView::setSelectedItem;
    Rect eventItemRect() const override { return bounds(); }

    // The cell's item list of a view (the list itself or inside a clip view).
    static DayMonthClientView* listIn(View* view);

private:
    // The row height of a regular item with g ghosts, as the placing of an item sees it.
    double rowHeight(const Rect& rect, int ghosts, bool fixedItem) const;
    bool isInClipView() const;
    // Whether the point lies on an arrow that is there.
    bool isOnArrow(const Point& point) const;
    void scrollToY(double y);
    void heightNeedChanged();

    std::function<void()> m_heightNeedChanged;
    int m_ghostCount = 0;
};
