#pragma once

#include "daybrook/views/ToolbarItemController.h"
#include "platform/ui/Cell.h"

namespace platform {
class ToolbarItem;
}

// The controller of the calendar window's view-type chooser: a row of
// buttons, one per page type, whose tags are the types' (0 day, 1 week,
// 2 month, 3 year); the calendar view controller keeps the selected one in
// step with the page.
class CalendarChooser : public ToolbarItemController {
public:
    // The interface file of the chooser.
    static inline const QString kNibName = QStringLiteral("CalendarChooser");

    QString className() const override { return QStringLiteral("CalendarChooser"); }

    const platform::CellRef& dayButton() const { return m_dayButton; }
    const platform::CellRef& weekButton() const { return m_weekButton; }
    const platform::CellRef& monthButton() const { return m_monthButton; }
    const platform::CellRef& yearButton() const { return m_yearButton; }
    void setButtons(const platform::CellRef& day, const platform::CellRef& week, const platform::CellRef& month,
                    const platform::CellRef& year);

    // Diagnosis only.
    void validate() const;
    bool validateToolbarItem(const platform::ToolbarItem& item) const;

private:
    platform::CellRef m_dayButton;
    platform::CellRef m_monthButton;
    platform::CellRef m_weekButton;
    platform::CellRef m_yearButton;
};
