#pragma once

#include "platform/ui/View.h"

namespace platform {

class SplitView;

// What a split view asks and tells its delegate; every hook is optional.
// Coordinates are along the split view's axis (x for panes side by side,
// y from the top for stacked panes).
class SplitViewDelegate {
public:
    virtual ~SplitViewDelegate() = default;
    // Lays the panes out after the split view changed size; false leaves it
    // to the split view, which resizes the panes in proportion.
    virtual bool splitViewResizeSubviewsWithOldSize(SplitView& splitView, const Size& oldSize) { return false; }
    // The least and greatest position of the divider after pane index, given
    // the ones the split view itself allows.
    virtual double splitViewConstrainMinCoordinate(SplitView& splitView, double proposedMin, int dividerIndex) { return proposedMin; }
    virtual double splitViewConstrainMaxCoordinate(SplitView& splitView, double proposedMax, int dividerIndex) { return proposedMax; }
    // Sent after a divider moved or the panes were laid out again.
    virtual void splitViewDidResizeSubviews(SplitView& splitView) {}
};

// Panes (its subviews, in order) side by side or stacked, with a divider
// between two neighbours that the user drags to share the space between
// them. Flipped, so stacked panes run from the top down. Panes added or
// removed are laid out again before the view next draws or is clicked.
class SplitView : public View {
public:
    explicit SplitView(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("NSSplitView"); }
    bool isFlipped() const override { return true; }

    // Vertical dividers: the panes side by side, the first on the left.
    bool isVertical() const { return m_vertical; }
    void setVertical(bool vertical);

    SplitViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(SplitViewDelegate* delegate) { m_delegate = delegate; }

    virtual double dividerThickness() const { return 9; }
    // Draws one divider, with the focus on this view.
    virtual void drawDividerInRect(const Rect& rect);
    // The divider after pane index (between it and the next), in bounds coordinates.
    Rect dividerRect(int index) const;

    // Resizes the panes in proportion so that they and the dividers fill the view.
    virtual void adjustSubviews();

    void resizeSubviewsWithOldSize(const Size& oldSize) override;
    void didAddSubview(View* subview) override;
    void willRemoveSubview(View* subview) override;
    void drawRect(const Rect& rect) override;
    void mouseDown(const Event& event) override;
    void resetCursorRects() override;

private:
    double along(const Point& p) const { return m_vertical ? p.x : p.y; }
    double startOf(const Rect& r) const { return m_vertical ? r.minX() : r.minY(); }
    double extentOf(const Rect& r) const { return m_vertical ? r.width() : r.height(); }
    // The pane's frame at offset and extent along the axis, across the whole view.
    Rect paneRect(double offset, double extent) const;
    void adjustIfNeeded();
    // Moves the divider after pane index to position, within its limits.
    void moveDivider(int index, double position);

    SplitViewDelegate* m_delegate = nullptr;
    bool m_vertical = false;
    bool m_needsAdjusting = false;
};

} // namespace platform
