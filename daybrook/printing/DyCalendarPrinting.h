#pragma once

#include "DyFoundation/DyCalendarViewRange.h"
#include "daybrook/model/DyCalendar.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/PrintInfo.h"

#include <QString>
#include <memory>

class CalendarLayout;
class CalendarModel;
namespace platform {
class Window;
}

// What a printed calendar window tells the print panel: what it shows
// (type, range, calendars, layout and its key, the page's size), its model,
// its title and the document's print settings. The calendar window's
// controller answers it; the print panel answers it too, partly from its own
// state, so that its option panes ask one object everything.
class DyCalendarPrinting {
public:
    virtual ~DyCalendarPrinting() = default;

    virtual platform::Window* window() = 0;
    virtual DyCalendarViewRange calendarViewRange() const = 0;
    // The theme name of the page shown ("Day", "Week", "Month", "Year", "List").
    virtual QString displayedCalendarType() const = 0;
    virtual DyCalendarList displayedCalendars() const = 0;
    virtual QString eventListTheme() const = 0;
    virtual std::shared_ptr<CalendarModel> calendarModel() const = 0;
    virtual QString printTitle() const = 0;
    virtual CalendarLayout* calendarLayout() const = 0;
    virtual QString calendarLayoutKey() const = 0;
    virtual platform::Size documentSizeForLayoutTheme(const QString& theme) const = 0;
    virtual platform::Size documentSize() const = 0;
    virtual platform::PrintInfo printInfo() const = 0;
    virtual void setPrintInfo(const platform::PrintInfo& info) = 0;
};
