#pragma once

#include "daybrook/views/DyDragView.h"
#include "daybrook/views/StripView.h"

#include <memory>

// The strip of a day column on the day and week pages, pinned over the top
// of the time grid. It stacks the cell's banner items top-down in list
// order, each as wide as the strip; a selected item takes the larger share
// of the height in the golden ratio when there is room. Below the items,
// while the strip or its cell has the keyboard focus, lies the handle
// (a DyDragView) by which the user drags the strip higher or lower; the
// handle fades in when the strip becomes first responder or the pointer
// enters it, fades out when the pointer leaves, and goes at once when the
// strip loses the focus. The strip draws a translucent background under
// its items, a shadow under them and a shadow line along its top edge.
class VerticalStripView : public StripView, public DyDragViewDelegate {
public:
    using StripView::StripView;
    ~VerticalStripView() override;

    QString className() const override { return QStringLiteral("VerticalStripView"); }

    static std::shared_ptr<platform::Image> dragImage() { return DyDragView::dragImage(); }
    static bool canDrawShadow() { return DyDragView::canDrawShadow(); }
    // The height of the handle band (the handle's image and 4 points).
    virtual double handleHeight() const { return DyDragView::dragHeight(); }
    // The smallest row: the user's item font size and 6.
    static double minimumRowHeight();

    // A press on the handle does not move the focus.
    bool acceptsFirstResponder() const override;
    // Shows the handle, fading in.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool delegateSelection(bool flag) override;
    // The handle moves with the item area.
    void setFrame(const Rect& frame) override;
    using StripView::setFrame;
    void viewWillMoveToSuperview(View* newSuperview) override;
    void layoutSubviews() override;

    // The rows of the cell's items (the whole bounds when it has none).
    Rect eventItemRect() const override;
    Size minSize() const override;
    Size minItemSize() const;
    // The handle band under the items, and the handle image centred in it.
    Rect dragRect() const override;
    Rect dragImageRect() const override;
    Rect checkIntersectionForItem(EventItem& item, const Rect& rect) override;
    using StripView::checkIntersectionForItem;
    void verifyDimensionsForItem(EventItem& item) override;
    void willInsertEventItem(EventItem& item) override;
    void insertEventItem(const ItemRef& item, bool insert, bool select) override;
    // A new selection that changes the rows relays the strip out, fading
    // from the old look when "AnimateMoves" is on.
    void setSelectedItem(const ItemRef& item, bool post) override;
    using StripView::setSelectedItem;
    // The row heights for an item area H high with n slots and the smallest
    // row m: the selected item takes the golden share when there is room.
    // The layout pass gives a single item the whole area; a new item
    // (forLayout false) that is selected gets the golden share even alone.
    struct Rows {
        double best;
        double selected;
    };
    static Rows rowHeights(double H, size_t n, bool selection, bool forLayout, double m);
    // Whether selecting the item fades from a picture of the old rows.
    bool wantsRelayoutTransition(const ItemRef& item) const;

    void mouseDown(const platform::Event& event) override;
    bool handleEvent(const platform::Event& event) override;
    void scrollWheel(const platform::Event&) override {}
    // A rubber band of the zero rectangle notes the start of a resize; its
    // end gives the strip the height the pointer travelled.
    void setRubberbandRect(const Rect& rect, const platform::Event& event) override;
    void endRubberbandRect(const Rect& rect, const platform::Event& event) override;
    // Where a resize started (window coordinates) and the strip's size then.
    static Rect resizeRect() { return s_resizeRect; }

    void drawRect(const Rect& rect) override;
    static void setDrawDropShadow(bool flag);
    void drawDropShadow(const Rect& rect, double fraction = 1.0);
    View* editingView() const override;

    // ---- The handle
    DyDragView* dragView() const { return m_dragView.get(); }
    bool isHandleShown() const { return m_dragView && m_dragView->superview(); }
    void createDragView();
    void addDragView();
    void removeDragView();
    // Removes the handle at once, without fading.
    void hideDragView();
    // After a relayout: the handle follows the items, goes when the focus
    // left, and comes when it is back.
    void resetDragView();
    // The strip, its cell or the cell's client view has the keyboard focus.
    bool respondsToMe() const;

    // ---- Hovering
    void removeTrackingRects();
    void resetTrackingRects();
    int trackingTag() const { return m_trackingTag; }
    void mouseEntered(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;
    void dragViewDidChangeState(DyDragView*, DrawerState) override {}

private:
    // Items and the slot of an item dragged in from outside the cell.
    size_t slotCount() const;
    Rows rowHeights(bool forLayout) const;
    // Sets a changed frame, fixes it and gives it its tool-tip rectangle.
    void placeItem(EventItem& item, const Rect& frame, bool tips);

    std::shared_ptr<DyDragView> m_dragView;
    int m_trackingTag = 0;

    static inline Rect s_resizeRect;
};
