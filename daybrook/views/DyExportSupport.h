#pragma once

#include "daybrook/model/DyCalendar.h"
#include "platform/core/InstalledService.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QWidget;
namespace platform {
class SavePanel;
}

// The accessories of the save panels (ExportManager, EncodingManager), as
// the calendar document uses them. The program installs them at start-up;
// without them the panels show no accessory and the defaults below apply.

// The export accessory: a list of the calendars with tick boxes and the
// choice between iCalendar ("iCalendar files", extension "ics") and "HTML"
// (extension "html"), which sets the panel's required file type.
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

// The encoding accessory of the save panel: a pop-up of text encodings and
// one of the file types, which sets the panel's required file type and
// enables the encodings for every type but the package ("calendar").
class DyEncodingManagerSupport {
public:
    // A type name and its extension.
    using FileType = std::pair<QString, QString>;
    // The encoding of a calendar written without a choice: UTF-8.
    static constexpr int kUTF8Encoding = 4;

    virtual ~DyEncodingManagerSupport() = default;

    static std::shared_ptr<DyEncodingManagerSupport> sharedInstance()
    {
        return platform::InstalledService<DyEncodingManagerSupport>::get();
    }
    static void setSharedInstance(std::shared_ptr<DyEncodingManagerSupport> service)
    {
        platform::InstalledService<DyEncodingManagerSupport>::install(std::move(service));
    }

    // The accessory with the encoding preselected (with an "Automatic"
    // entry when asked) and the file types in order, the one of the panel's
    // required type selected; nothing (and a log line) when it cannot be made.
    virtual QWidget* encodingAccessory(int encoding, bool includeDefaultEntry, const std::vector<FileType>& fileTypes,
                                       platform::SavePanel* panel) = 0;
    // The encoding chosen in the accessory last made.
    virtual int selectedEncoding() const = 0;
};
