#pragma once

#include "Datefold/DyFieldDelegate.h"
#include "daybrook/printing/DyPrintController.h"
#include "daybrook/views/DyCalendarTableController.h"

#include <QVariantList>
#include <QVariantMap>
#include <memory>

class CalendarLayout;
class DyCollapseButton;
class DyDateField;
class DyDurationPopUpButton;
class DyEventListView;
namespace platform {
class Button;
class Matrix;
class Stepper;
class TextField;
} // namespace platform

// The option pane of the list style: what the printed event list shows. A
// date range typed or taken from a duration theme, the calendars (in the
// accessory area), the kinds of items with their statuses, items without a
// time, the order, the columns, dates and divider lines. Each reload writes
// the options into the list's layout, fetches the matching items from the
// window's model when asked to, and lays the list out. Its interface is
// "PrintEventListController". Main thread only.
class DyPrintEventListController : public DyPrintController, public DyCalendarTableDelegate, public DyFieldDelegate {
public:
    static inline const QString kNibName = QStringLiteral("PrintEventListController");
    // The kinds' groups, by the tag of their check boxes.
    enum Kind { Events = 0, Todos = 1, Notes = 2 };
    static constexpr int kMaxColumns = 6;

    struct Outlets {
        DyDurationPopUpButton* durationPopUpButton = nullptr;
        platform::Button* sortOrderButton = nullptr;
        DyDateField* fromDateField = nullptr;
        DyDateField* toDateField = nullptr;
        platform::TextField* colField = nullptr;
        platform::Stepper* colStepper = nullptr;
        platform::Button* displayDateButton = nullptr;
        platform::Button* displayTimelessButton = nullptr;
        platform::Button* dividerLineButton = nullptr;
        // By kind: the list check box, the all-statuses check box, the statuses.
        platform::Button* listButtons[3] = {};
        platform::Button* allButtons[3] = {};
        platform::Matrix* matrices[3] = {};
        DyCollapseButton* detailsButton = nullptr;
        std::shared_ptr<platform::View> detailBox;
    };

    DyPrintEventListController();
    ~DyPrintEventListController() override;
    QString className() const override { return QStringLiteral("DyPrintEventListController"); }

    const Outlets& outlets() const { return m_outlets; }
    void setOutlets(const Outlets& outlets) { m_outlets = outlets; }
    DyCalendarTableController& tableController() { return *m_tableController; }

    // ---- The panel's calls.
    void willAddAccessoryView() override;
    void willRemoveAccessoryView() override;
    bool needUpdateForSelectionTag(int) override { return true; }
    void willDisplayPreview() override;
    void updateAndReload(bool fetch, bool relayout) override;
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Object* client) override;

    // ---- What it prints.
    DyEventListView* currentListView() const;
    CalendarLayout* currentLayout() const;
    // DyCalendarTableDelegate: the window's calendars.
    DyCalendarList calendars() const override;
    void selectionForCalendar(const DyCalendarRef& calendar, bool state, int row) override { update(); }
    // The checked calendars, else all of the window's.
    DyCalendarList selectedCalendars() const;
    // The tags of the matrix's cells that are on, in cell order.
    static QVariantList filteredEventsForMatrix(const platform::Matrix* matrix);
    // What the data source is asked for (built anew for each fetch); also
    // makes the fields' days the pane's range.
    QVariantMap fetchConfigurationDict();

    // ---- Actions.
    void update() { updateAndReload(true, true); }
    void updateAction(platform::Object*) { updateAndReload(false, false); }
    void displayDateAction(platform::Object*) { updateAndReload(false, true); }
    void colsChangeAction(platform::Object* sender);
    void statusButtonAction(platform::Object*) { updateAndReload(true, true); }
    void eventsButtonAction(platform::Object* sender);
    void allEventsButtonAction(platform::Object* sender);
    void durationPopUpAction(platform::Object* sender);
    void dateChangedAction(platform::Object* sender);
    void toggleDetails(platform::Object* sender);
    void setDetailsContentVisible(bool visible);

    // ---- The date fields' picker (DyFieldDelegate): logged only, since the
    // panel's modal run lets the picker take its input as it is.
    void willShowHelpWindowForObject(platform::TextField* field) override;
    void didSetObjectValue(const platform::CalendarDate&, platform::TextField*) override {}
    void didHideHelpWindowForObject(platform::TextField* field) override;

private:
    // The theme's first and last moments; both absent for "*" or an empty theme.
    static DyCalendarViewRange intervalOfTheme(const QString& theme);
    platform::CalendarDate fieldDate(const DyDateField* field) const;
    void setFieldDate(DyDateField* field, const platform::CalendarDate& date);
    int kindOf(platform::Object* sender) const;

    Outlets m_outlets;
    std::unique_ptr<DyCalendarTableController> m_tableController;
};
