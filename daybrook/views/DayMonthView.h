#pragma once

#include "daybrook/views/SimpleDayView.h"

class DayMonthClientView;

// The cell of the month page. Its client view is the stacked list of all
// the day's items (DayMonthClientView); when the items need more height than
// the cell gives, the cell wraps the list in a DyClipMonthDayView so that it
// scrolls inside the cell, and unwraps it when they fit again. The cell
// answers the page its collapsed and minimum sizes, shows the expand image
// in its label while selected (a double click on it posts
// "ToggleExpandMode"), turns the up and down keys into week steps, answers
// which cells show the day names, and writes itself as HTML.
class DayMonthView : public SimpleDayView {
public:
    explicit DayMonthView(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("DayMonthView"); }

    bool canCollapse() const override { return false; }
    // (w, h) of the page's cell collapsed: a third of the width (at least
    // 37), two thirds of the height snapped to whole item rows.
    static Size collapsedSizeForFrameSize(const Size& size, const CalendarLayout* layout);
    Size collapsedSize(const Size& size) const override { return collapsedSizeForFrameSize(size, calendarLayout().get()); }
    static Size minSizeForLayout(const CalendarLayout* layout);
    Size minSize() const override { return minSizeForLayout(calendarLayout().get()); }
    Rect expandImageRect() const override;
    void updateEventItems() override;
    DayModel::EventList eventsToDisplay() const override { return {}; }
    View* draggingResponder() const override;
    bool acceptsFirstResponder() const override { return isInFocus(); }
    // With weekday alignment the first seven days of the month; otherwise the first row.
    bool willDisplayDetailsForRow(int row, int col) const override;
    // Tab hands the keyboard to the item list, which selects its next
    // item; without items the cell walks on to the next day itself.
    void insertTab(platform::Object* sender) override;
    // The window's controller moves the selected date by a week
    // ("selectLastWeek:" / "selectNextWeek:").
    void moveUp(platform::Object* sender) override;
    void moveDown(platform::Object* sender) override;
    void layoutDayModelViewWithFrame(const Rect& rect) override;
    // The item list, also while it lies in the clip view.
    View* clientView() const override;
    DayMonthClientView* itemList() const;
    void viewDidLayout() override {}
    bool handleEvent(const platform::Event& event) override;
    void drawRect(const Rect& rect) override;
    bool canExportHTML() const override { return true; }
    QString HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const override;
    // Puts the item list into a clip view when it needs more height than
    // the cell gives, and takes it out again when it fits.
    void verifyClientView() override;
};
