#pragma once

#include "Datefold/MonthView.h"
#include "daybrook/printing/DyPrintController.h"
#include "daybrook/views/DyCalendarTableController.h"

#include <QString>
#include <memory>
#include <optional>

class CalendarLayout;
class DyCalContainer;
class DyDateField;
class IBMonthView;
namespace platform {
class TextField;
}

// The option pane of the calendar styles: the first and last day printed,
// how many units (days, weeks, months, years) to print, the calendars to
// print (a check box each) and a mini month that picks the range. Applying
// a range moves the window's model and the printed page onto it and
// rebuilds the model's days with fetching; the panel restores the model at
// close. Its interface is "PrintCalendarController".
class DyPrintCalContainerController : public DyPrintController, public DyCalendarTableDelegate, public MonthViewDelegate {
public:
    static inline const QString kNibName = QStringLiteral("PrintCalendarController");

    DyPrintCalContainerController();
    ~DyPrintCalContainerController() override;
    QString className() const override { return QStringLiteral("DyPrintCalContainerController"); }

    // ---- Outlets, set by the interface's builder.
    DyDateField* fromDate() const { return m_fromDate; }
    DyDateField* toDate() const { return m_toDate; }
    platform::TextField* pageValueField() const { return m_pageValueField; }
    platform::TextField* pageValueText() const { return m_pageValueText; }
    IBMonthView* smallCalendar() const { return m_smallCalendar; }
    DyCalendarTableController& tableController() { return *m_tableController; }
    void setOutlets(DyDateField* from, DyDateField* to, platform::TextField* pageValue, platform::TextField* pageText,
                    IBMonthView* smallCalendar);

    CalendarLayout* currentLayout() const;
    // DyCalendarTableDelegate: the window's calendars.
    DyCalendarList calendars() const override;
    void selectionForCalendar(const DyCalendarRef& calendar, bool state, int row) override;
    // The model's calendars to display when it names any, else all.
    DyCalendarList selectedCalendars() const;
    // The pane's selected date, else the start field's date.
    platform::CalendarDate selectedDate() const;

    // The range of the chosen style around date (Computed) and, for the
    // month style, the month's own days (display); whoever uses the pair
    // takes the display range when it has a start.
    struct Ranges {
        DyCalendarViewRange computed;
        DyCalendarViewRange display;
        DyCalendarViewRange effective() const;
    };
    Ranges calcRangeFrom(const platform::CalendarDate& date) const;

    void updateRange() { updateRangeForce(false); }
    void updateRangeForce(bool force);
    bool needUpdateForTag(int tag) const;
    bool needUpdateForRange() const;
    bool needUpdateForSelectionTag(int tag) override;

    void willAddContentView() override;
    void updateAndReload(bool reload, bool relayout) override;
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Object* client) override;

    // MonthViewDelegate: a date clicked in the mini month.
    void setObjectValue(const platform::CalendarDate& date) override;

    // ---- Actions.
    void fromDateAction(platform::Object* sender);
    void toDateAction(platform::Object* sender) {}
    void pageValueAction(platform::Object* sender);

protected:
    DyCalContainer* printContainer() const;
    void showRange(const DyCalendarViewRange& range);

private:
    DyDateField* m_fromDate = nullptr;
    DyDateField* m_toDate = nullptr;
    platform::TextField* m_pageValueField = nullptr;
    platform::TextField* m_pageValueText = nullptr;
    IBMonthView* m_smallCalendar = nullptr;
    std::unique_ptr<DyCalendarTableController> m_tableController;
};
