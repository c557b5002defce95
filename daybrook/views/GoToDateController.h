#pragma once

#include "Datefold/DyFieldDelegate.h"
#include "Datefold/MonthView.h"
#include "daybrook/views/DyGoToDateSupport.h"
#include "platform/ui/WindowController.h"

class DyDateField;
class IBMonthView;

// The go-to-date panel: one for the application, with a date field and a
// month control, that sends the main calendar window to a date. Showing it
// puts the main window's selected date into the field; confirming the field
// ("goToDate:") or picking a day in the month control posts "DateSelected"
// for the main window, which the window's view controller follows. The
// arrow keys step the field's date, and the month control follows without
// anything being posted. "cancel:" closes the panel. The panel is made on
// first use and stays.
class GoToDateController : public platform::WindowController,
                           public DyGoToDateSupport,
                           public MonthViewDelegate,
                           public DyFieldDelegate {
public:
    // The form of the dates the panel sends.
    static inline const QString kCalendarFormat = QStringLiteral("%Y-%m-%d %H:%M:%S %Z");

    // The one panel, made on the first call and never destroyed.
    static const std::shared_ptr<GoToDateController>& sharedController();

    GoToDateController();
    ~GoToDateController() override;
    QString className() const override { return QStringLiteral("GoToDateController"); }

    // Outlets, made with the panel (nullptr before it loaded).
    DyDateField* dateField() const { return m_dateField; }
    IBMonthView* monthView() const { return m_monthView; }

    // Fills the field from the main calendar window (a main window of
    // another kind, or one without a selected date, leaves it) and shows the panel.
    void showWindow(platform::Object* sender) override;
    void showWindow() override { showWindow(nullptr); }
    // Posts "DateSelected" {"Window", "Date"} for the main calendar window
    // when the field holds a date, and the month control shows that date;
    // the panel stays open.
    void goToDate(platform::Object* sender);
    // The month control selects the field's date, without that counting as a pick.
    void updateMonthView();
    void moveUp(platform::Object* sender) { updateMonthView(); }
    void moveDown(platform::Object* sender) { updateMonthView(); }
    // A day picked in the month control: the field takes it and the window goes there.
    void setObjectValue(const platform::CalendarDate& date) override;
    void cancel(platform::Object* sender);

    // The date field is edited part by part by the shared date editor.
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Window* window, platform::Object* client) override;
    // The field's arrow keys, after its editor stepped the date.
    bool moveUp(platform::TextField* field) override;
    bool moveDown(platform::TextField* field) override;

protected:
    std::shared_ptr<platform::Window> makeWindow() override;

private:
    DyDateField* m_dateField = nullptr;
    IBMonthView* m_monthView = nullptr;
    bool m_ignoreFlag = false;
};
