#pragma once

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarOrientation.h"
#include "daybrook/views/ItemControlView.h"
#include "platform/ui/View.h"

// The base of every view that draws part of a calendar page: it keeps the
// window's CalendarLayout, answers the layout's orientation, and lays its
// parts out lazily. A size change, an orientation change or a fetched day
// only raise the relayout flag (layoutChanged); the next drawing runs
// layoutSubviews and then draws. Whether it draws for print is asked of the
// nearest enclosing calendar view, in the end the page container that holds
// the printing flag.
//
// Subclasses lay out in layoutSubviews and call this base operation last,
// and call CalendarSubview::drawRect before drawing themselves.
class CalendarSubview : public platform::View, public CalendarOrientationProtocol, public ItemControlView {
public:
    using Rect = platform::Rect;
    using Size = platform::Size;

    explicit CalendarSubview(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("CalendarSubview"); }

    // The smallest size of a view of the class for a layout: the margins
    // and 20 points each way. A class with its own minimum declares its own
    // minSizeForLayout and answers it from minSize.
    static Size minSizeForLayout(const CalendarLayout* layout);
    virtual Size minSize() const { return minSizeForLayout(m_layout.get()); }

    bool acceptsFirstResponder() const override { return false; }

    const CalendarLayoutRef& calendarLayout() const { return m_layout; }
    // Keeps the layout and applies its orientation (a subclass passes it on
    // to its parts in setOrientation).
    virtual void setCalendarLayout(const CalendarLayoutRef& layout);

    // The layout's orientation; vertical without a layout.
    CalendarOrientation orientation() const override;
    // A change goes to the layout and asks for display and relayout.
    void setOrientation(CalendarOrientation orientation) override;
    // The layout's reversed orientation: vertical becomes horizontal, any
    // other vertical.
    void toggleOrientation() override { setOrientation(reverseOrientation()); }

    bool layoutChanged() const { return m_layoutChanged; }
    void setLayoutChanged(bool flag) { m_layoutChanged = flag; }

    // The steps in which the view grows (the window's resize increments).
    virtual Size resizeIncrements() const { return Size(1, 1); }
    // Whether a new size asks for a relayout: another width or height,
    // and only while the view is in a window.
    virtual bool needRelayoutForSize(const Size& size) const;
    // Run when a layout pass ends.
    virtual void viewDidLayout() {}
    // The layout pass: viewDidLayout, then the flag is cleared.
    virtual void layoutSubviews();

    void setFrameSize(const Size& size) override;
    // Lays out first when the flag is raised.
    void drawRect(const Rect& rect) override;

    // The printing answer of the nearest enclosing calendar view; false
    // when no ancestor is one.
    bool isPrinting() const override;
    // Whether the view rebuilds its day views now (the page container does).
    virtual bool isUpdatingViews() const { return false; }

private:
    CalendarLayoutRef m_layout;
    bool m_layoutChanged = false;
};
