#pragma once

#include "daybrook/model/DyCalendar.h"
#include "platform/core/InstalledService.h"

#include <QString>
#include <memory>

class QWidget;
namespace platform {
class SavePanel;
}

// The export accessory of the save panel, as the calendar document uses it:
// a list of the calendars with tick boxes and the choice between iCalendar
// ("iCalendar files", extension "ics") and "HTML" (extension "html"), which
// sets the panel's required file type. The program installs ExportManager
// at start-up; without it the panel shows no accessory.
class DyExportManagerSupport {
public:
    virtual ~DyExportManagerSupport() = default;

    static std::shared_ptr<DyExportManagerSupport> sharedInstance()
    {
        return platform::InstalledService<DyExportManagerSupport>::get();
    }
    static void setSharedInstance(std::shared_ptr<DyExportManagerSupport> service)
    {
        platform::InstalledService<DyExportManagerSupport>::install(std::move(service));
    }

    // The accessory for the panel, with the calendars listed and those of
    // `selection` ticked; nothing (and a log line) when it cannot be made.
    virtual QWidget* exportCalendars(const DyCalendarList& calendars, const DyCalendarList& selection,
                                     platform::SavePanel* panel) = 0;
    // "iCalendar files" or "HTML".
    virtual QString exportType() const = 0;
    // The ticked calendars.
    virtual DyCalendarList selectedCalendars() const = 0;
};
