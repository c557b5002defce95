#pragma once

#include "daybrook/views/DayLabel.h"
#include "daybrook/views/SimpleClientView.h"
#include "daybrook/views/StripViewOwner.h"

#include <memory>

class DayTimebarView;
class DyClipDayView;
class VerticalStripView;

// The cell of one day on the day and week pages: a DayLabel header, the
// day's time grid (DayTimebarView) scrolling in a DyClipDayView, and the
// strip of the day's banner items (VerticalStripView) pinned over the top
// of the grid. The cell owns the banner items (the strip draws and edits
// them, the cell keeps the list, the selection, the dragging and accepted
// items); the grid owns the timed items. The cell resizes the strip when
// the user drags its handle, toggles the collapsed and expanded page by a
// double click on the expand image ("ToggleExpandMode"), and writes the
// day as HTML.
class DayView : public SimpleClientView, public StripViewOwner {
public:
    explicit DayView(const Rect& frame = Rect());
    ~DayView() override;

    QString className() const override { return QStringLiteral("DayView"); }

    // The larger width and height of the plain cell's and the grid's minimum.
    static Size minSizeForLayout(const CalendarLayout* layout);
    Size minSize() const override { return minSizeForLayout(calendarLayout().get()); }

    LabelClass labelClass() const override { return LabelClass::of<DayLabel>(); }
    bool wantsEventNotifications() const override { return true; }
    bool canSelectItems() const override { return false; }
    bool canHaveItems() const override { return true; }
    DayModel::EventList eventsToDisplay() const override;
    bool autoselectClientView() const override { return false; }
    bool canCollapse() const override { return true; }
    bool postEventSelectionNotification() const override { return true; }
    bool canExportHTML() const override { return true; }
    double needsTimerInterval() const override { return 1.0; }
    Rect itemMarginRect() const override { return Rect(0.5, 0, 0.5, 0); }
    Rect itemPaddingRect() const override { return Rect(2, 2, 0.5, 0); }
    // The time grid.
    View* clientView() const override;
    DayTimebarView* timebarView() const;
    DyClipDayView* clipView() const;

    // The strip, made on first need.
    VerticalStripView* strip();
    // The strip as it is (nothing before it was made).
    View* stripView() const override;

    void layoutLabelWithFrame(const Rect& rect) override;
    void layoutDayModelViewWithFrame(const Rect& rect) override;

    // ---- Passed on to the strip and the grid
    void setFocus(bool flag) override;
    void setDayModel(const std::shared_ptr<DayModel>& model) override;
    void setAutoFormatItems(bool flag) override;
    void setIsUpdating(bool flag) override;
    void updateEventItems() override;
    bool delegateSelection(bool flag) override;
    void verifyDimensionsForItem(EventItem& item) override;
    Rect checkIntersectionForItem(EventItem& item, const Rect& rect) override;
    using SimpleClientView::checkIntersectionForItem;
    void updateInfoForItem(EventItem* item, bool animate, const std::optional<QVariantMap>& userInfo) override;
    using SimpleClientView::updateInfoForItem;
    // Banner items are typed in and their menu items judged by the strip.
    bool performSummaryAction(platform::Object* sender) override;
    std::optional<bool> validateMenuItem(platform::MenuItem& item) override;
    void timerFired(platform::Timer& timer) override;

    // NO while the strip has the focus.
    bool acceptsFirstResponder() const override;
    // Banner items of the day go to the strip.
    bool acceptsEvent(const Event& event) const override;
    // An item that does not last exactly a day becomes an all-day item of the cell's day.
    EventRef alignedEvent(const EventRef& event) override;
    void setDraggingItem(const ItemRef& item) override;
    bool acceptItem(const ItemRef& item, const Point& point) override;
    // Every drag but one from the cell or its strip.
    bool acceptsDragSource(const platform::DraggingInfo& info) const override;
    void willInsertEventItem(EventItem& item) override;
    // "EventSelected" from another view of the cell's window selects the
    // event's banner item, unannounced.
    void eventSelected(const platform::Notification& notification) override;
    void updateSelectionForEvent(const EventRef& event) override;
    void setSelectedItem(const ItemRef& item, bool post) override;
    using SimpleClientView::setSelectedItem;

    // The strip's handle image and handle band, in the cell's coordinates.
    Rect dragRect() const;
    Rect shadowRect() const;
    Rect expandImageRect() const override;
    // Handle drags resize the strip; a double click on the expand image
    // toggles the expand mode; other presses go to the grid (in the handle
    // band) or to the header and items.
    bool handleEvent(const platform::Event& event) override;

    QString HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const override;

protected:
    // A new strip of the cell's class of strips.
    virtual std::shared_ptr<VerticalStripView> makeStrip(const Rect& frame);

private:
    // Runs the handle drag until the button goes up (true) or the window
    // has no more events (false).
    bool trackHandle(const platform::Event& press, const Rect& handle);
    bool stripIsFirstResponder() const;

    std::shared_ptr<VerticalStripView> m_strip;
};
