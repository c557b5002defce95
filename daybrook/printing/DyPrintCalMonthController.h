#pragma once

#include "daybrook/printing/DyPrintCalContainerController.h"

namespace platform {
class Button;
}

// The pane of the month style: the calendar pane with a check box that
// shows all days of the weeks holding the month (the layout then does not
// align weekdays). Its second interface is "PrintMonthController".
class DyPrintCalMonthController : public DyPrintCalContainerController {
public:
    static inline const QString kNibName = QStringLiteral("PrintMonthController");

    DyPrintCalMonthController();
    QString className() const override { return QStringLiteral("DyPrintCalMonthController"); }

    platform::Button* showAllDaysButton() const { return m_showAllDaysButton; }
    void setShowAllDaysButton(platform::Button* button) { m_showAllDaysButton = button; }

    void showAllDaysAction(platform::Object* sender);
    void willDisplayPreview() override;

private:
    // The print page's layout, else the panel's.
    CalendarLayout* layout() const;

    platform::Button* m_showAllDaysButton = nullptr;
};
