#pragma once

#include "daybrook/views/DyExportManagerSupport.h"
#include "daybrook/views/DyCalendarTableController.h"

#include <QPointer>
#include <memory>

namespace platform {
class PopUpButton;
}

// The export panel's accessory: the calendars offered, each with a check
// box, and the export type (iCalendar or HTML), which sets the extension the
// panel requires.
class ExportManager : public DyExportManagerSupport, public DyCalendarTableDelegate {
public:
    static constexpr int kICalendarTag = 0;
    static constexpr int kHTMLTag = 1;

    static std::shared_ptr<ExportManager> sharedInstance();
    ExportManager();

    QWidget* exportCalendars(const DyCalendarList& calendars, const DyCalendarList& selection,
                             platform::SavePanel* panel) override;
    // "iCalendar files" or "HTML".
    QString exportType() const override;
    DyCalendarList selectedCalendars() const override;
    DyCalendarList calendars() const override { return m_calendars; }

    // The export type chosen (from the type pop-up): the panel's extension follows.
    void setFileTypeAction();
    DyCalendarTableController& tableController() { return *m_tableController; }
    std::shared_ptr<platform::PopUpButton> exportTypePopUp() const { return m_exportType.lock(); }

private:
    std::unique_ptr<DyCalendarTableController> m_tableController;
    std::weak_ptr<platform::PopUpButton> m_exportType;
    // The panel of the current accessory; valid while the accessory lives.
    platform::SavePanel* m_savePanel = nullptr;
    QPointer<QWidget> m_exportAccessory;
    DyCalendarList m_calendars;
};
