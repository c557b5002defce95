#pragma once

#include "daybrook/printing/DyCalendarPrinting.h"

#include <QString>

class DyCalPrintView;
namespace platform {
class View;
}

// What the print panel offers its option panes, beside everything a printed
// window answers (DyCalendarPrinting, which the panel answers for them).
class DyPrintControllerDelegate : public DyCalendarPrinting {
public:
    // The panel's status line.
    virtual void updateString(const QString& text, bool showProgress, bool animate) = 0;
    // The range to print; an unset one first takes the window's.
    virtual DyCalendarViewRange dateRange() = 0;
    virtual void setDateRange(const DyCalendarViewRange& range) = 0;
    // The style last applied and the one chosen in the pop-up
    // (0 day, 1 week, 2 month, 3 year, 4 list).
    virtual int selectionTag() const = 0;
    virtual int selectedControllerTag() const = 0;
    // The layout printed for the chosen style (a copy of the window's).
    virtual std::shared_ptr<CalendarLayout> selectedCalendarLayout() = 0;
    // The printed calendar page or list while it is in the print view.
    virtual platform::View* currentPrintContainer() const = 0;
    virtual DyCalPrintView* currentPrintView() const = 0;
    // True while the panel itself swaps panes.
    virtual bool preventUpdate() const = 0;
    // Lays the page out again with fetching; the preview and page fields.
    virtual void update() = 0;
    virtual void updatePreview() = 0;
    // The legend and mini calendar take the range and calendars just loaded.
    virtual void willDisplayCalendarView() = 0;
};
