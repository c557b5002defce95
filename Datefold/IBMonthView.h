#pragma once

#include "Datefold/MonthView.h"

namespace platform {
class PopUpButton;
}

// The month calendar with a pop-up of month names and a pop-up of years,
// and actions that step by month or year and return to today, for where the
// user moves freely between months (the month picker, the go-to-date panel,
// the print options). The shown month lives in year, month and day numbers
// that every change brings into the grid and the pop-ups together. The
// pop-ups and the controls sending the actions are separate views connected
// to the outlets; without them the numbers act on the grid alone.
//
// Actions by name: "resetDate:", "monthAction:", "yearAction:",
// "monthMinus:", "monthPlus:", "yearMinus:", "yearPlus:".
class IBMonthView : public MonthView {
public:
    explicit IBMonthView(const platform::Rect& frame);
    IBMonthView(const platform::Rect& frame, QDataStream& coder);

    QString className() const override { return QStringLiteral("IBMonthView"); }

    // Outlets (not owned).
    platform::PopUpButton* monthField() const { return m_monthField; }
    void setMonthField(platform::PopUpButton* field) { m_monthField = field; }
    platform::PopUpButton* yearField() const { return m_yearField; }
    void setYearField(platform::PopUpButton* field) { m_yearField = field; }

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }

    // The inherited waking, then the pop-ups are filled and today's month shown.
    void awakeFromNib() override;
    // Both pop-ups: enabled, square bezel, no border, system font of 10, no
    // arrow, 5 lower and 14 high; the month names, and the years from two
    // before the current one to ten after it.
    void configurePopUpButtons();
    // A nil date means now. Nothing happens when it is the shown day.
    void setCurrentDate(const CalendarDate& date) override;
    // Shows year-month-day in the grid (00:00 in the default time zone) and
    // selects it in both pop-ups.
    void updateControls();
    // Gives the year pop-up an item for the shown year, keeping it sorted.
    void validateYearMenu();

    // Actions; each step shows the 1st of the new month and leaves the
    // selected date alone.
    void resetDate(platform::Object* sender);
    void monthAction(platform::Object* sender);
    void yearAction(platform::Object* sender);
    void monthMinus(platform::Object* sender);
    void monthPlus(platform::Object* sender);
    void yearMinus(platform::Object* sender);
    void yearPlus(platform::Object* sender);

private:
    void registerActions();
    // One month back (-1) or on (1), shown from its 1st.
    void stepMonth(int step);

    platform::PopUpButton* m_monthField = nullptr;
    platform::PopUpButton* m_yearField = nullptr;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
};
