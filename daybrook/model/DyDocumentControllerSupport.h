#pragma once

#include "daybrook/model/DyCalendarDocument.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/InstalledService.h"
#include "platform/core/URLText.h"

#include <QString>
#include <QUrl>
#include <memory>

// The application's document controller as the calendar tree and the
// application use it: opening the document of a calendar, and moving every
// open document to another day. The application installs its
// controller at start; without one, sharedDocumentController answers nothing
// and no document is opened.
class DyDocumentControllerSupport {
public:
    virtual ~DyDocumentControllerSupport() = default;

    static std::shared_ptr<DyDocumentControllerSupport> sharedDocumentController()
    {
        return platform::InstalledService<DyDocumentControllerSupport>::get();
    }
    static void setSharedDocumentController(std::shared_ptr<DyDocumentControllerSupport> service)
    {
        platform::InstalledService<DyDocumentControllerSupport>::install(std::move(service));
    }

    // Opens the calendar at the URL (and shows it when asked), or brings an
    // open document of the same calendar forward; nothing when none was had.
    virtual DyCalendarDocumentRef openDocumentWithContentsOfURL(const QUrl& url, bool display) = 0;
    // Opens the calendar of a local path (the package of an entity file
    // inside it), as the file manager's files and the program's arguments
    // are opened; the URL form by default.
    virtual DyCalendarDocumentRef openDocumentWithContentsOfFile(const QString& path, bool display)
    {
        return openDocumentWithContentsOfURL(platform::URLText::fileURLWithPath(path), display);
    }
    // Makes a document of the type from the URL without adding or showing it.
    virtual DyCalendarDocumentRef makeDocumentWithContentsOfURL(const QUrl& url, const QString& type) = 0;
    // Refetches the day of the date in every open document's calendar model
    // (none: only the shown ranges) and redraws the documents.
    virtual void updateModelsForDate(const std::optional<platform::CalendarDate>& date) = 0;
};
