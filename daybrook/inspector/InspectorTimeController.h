#pragma once

#include "Datefold/DyFieldDelegate.h"
#include "daybrook/inspector/InspectorViewController.h"
#include "platform/core/CalendarDate.h"
#include "platform/ui/ControlDelegate.h"

#include <QHash>
#include <functional>
#include <QTimeZone>

class ClockView;
class DyDateField;
class DyTimeField;
namespace platform {
class Button;
class PopUpButton;
class Stepper;
class TextField;
} // namespace platform

// The time pane of the details page: start and end of the inspected item
// (each a date and a time of day), the kind of its span (the duration menu:
// 1 "Hour duration", 2 "All day event", 4 "Exact duration", 8 "No
// duration"), the time zone its times are read in, and a clock face of the
// span. The fields show the item's own wall-clock times, read in the item's
// own zone at the item's own dates, and what is typed is what is stored,
// also on the days the clocks change. Every change of the times goes
// through the inspector's canUpdateEvent first (a shared calendar is
// brought up to date and locked) and then through the document's time
// operations, so each is one undo step. Main thread.
class InspectorTimeController : public InspectorViewController,
                                public DyFieldDelegate,
                                public platform::ControlDelegate {
public:
    static inline const QString kNibName = QStringLiteral("InspectorTime");
    // The duration menu's tags.
    enum Tag { HourTag = 1, AllDayTag = 2, ExactTag = 4, NoneTag = 8 };
    // A stepper's value is a time of day in seconds; these are its ends.
    static constexpr int kStepperMinimum = 0;
    static constexpr int kStepperMaximum = 86400;

    InspectorTimeController();
    ~InspectorTimeController() override;
    QString className() const override { return QStringLiteral("InspectorTimeController"); }

    // ---- Outlets (the interface file sets them).
    platform::TextField* durationText = nullptr;
    platform::PopUpButton* durationType = nullptr;
    platform::TextField* startText = nullptr;
    platform::TextField* endText = nullptr;
    DyDateField* startDateField = nullptr;
    platform::Button* startDateButton = nullptr;
    DyDateField* endDateField = nullptr;
    platform::Button* endDateButton = nullptr;
    ClockView* clockView = nullptr;
    DyTimeField* startTimeField = nullptr;
    DyTimeField* endTimeField = nullptr;
    platform::Stepper* startTimeStepper = nullptr;
    platform::Stepper* endTimeStepper = nullptr;
    platform::TextField* timezoneLabel = nullptr;
    platform::PopUpButton* timezoneButton = nullptr;

    // Builds the time zone menu once the interface is there.
    void awakeFromNib() override;

    // ---- Hooks.
    void willSetEvent(const std::shared_ptr<Event>& event) override;
    void didSetEvent(const std::shared_ptr<Event>& event) override;
    void willDisplayEvent(const std::shared_ptr<Event>& event) override;
    void updateEvent(const std::shared_ptr<Event>& event) override;
    void updateLocked(bool locked) override;
    void sizeToFit() override;
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Window* window, platform::Object* client) override;

    // ---- Queries.
    int selectedDurationType() const;
    // The zone of the selected entry; the item's own zone for "Local Time"
    // and for a name that names no zone.
    QTimeZone selectedTimezone() const;
    // The start and end the fields describe, composed from their wall-clock
    // reading in the selected zone; nothing for "No duration".
    platform::CalendarDate displayedStartTime() const;
    platform::CalendarDate displayedEndTime() const;
    // The end to store: for "All day event" the midnight after the end day.
    platform::CalendarDate calculatedEndTime() const;
    // The end that keeps the item's length for a new start.
    platform::CalendarDate calculatedEndTimeForDate(const platform::CalendarDate& date) const;
    static int durationTypeForEvent(const std::shared_ptr<Event>& event);
    const platform::CalendarDate& savedStart() const { return m_savedStart; }
    const platform::CalendarDate& savedEnd() const { return m_savedEnd; }

    // ---- Commits: the displayed start (and the end that keeps the length),
    // or the displayed end, go to the document.
    void updateStartDate();
    void updateEndDate();
    // Each inside isUpdatingData, with one refresh after.
    void updateTimeValues();
    void updateTimeValuesForObject(platform::Object* control);

    // ---- Actions.
    void startDateAction(platform::Object* sender);
    void endDateAction(platform::Object* sender);
    void timeZoneAction(platform::Object* sender);
    void startTimeAction(platform::Object* sender);
    void endTimeAction(platform::Object* sender);
    void startTimeHelp(platform::Object* sender);
    void endTimeHelp(platform::Object* sender);

    // ---- Duration types.
    void resetDurationTitles();
    void updateDurationTitleForEvent(const std::shared_ptr<Event>& event);
    // Shows the controls of the type and selects its tag.
    void setDurationTypeMode(int type);
    void durationTypeAction(platform::Object* sender);
    // The end of the question before an item loses its times.
    void askToMakeTimeless(int returnCode, const std::shared_ptr<Event>& event);
    void convertEventToType(const std::shared_ptr<Event>& event, int tag);
    void saveDateForEvent(const std::shared_ptr<Event>& event);

    // ---- Time zones.
    void updateTimezoneForEvent(const std::shared_ptr<Event>& event);

    // ---- Entry.
    // Puts the time into the field (and what follows from it into the
    // others) without committing.
    void setTimeForObject(const platform::CalendarDate& date, platform::TextField* field);
    // Steps the hours, the minutes or the day half at the field's caret.
    void skipTimeForObject(int direction, platform::TextField* field);

    // ---- Field delegate.
    void textFieldBecomesFirstReponder(platform::TextField* field) override;
    void controlDidBecomeFirstResponder(platform::TextField* field) override;
    void controlDidResignFirstResponder(platform::TextField* field) override;
    void willChangedTimeSelectionRange(const platform::TextRange& range, platform::TextField* field) override;
    bool moveUp(platform::TextField* field) override;
    bool moveDown(platform::TextField* field) override;
    void didSetObjectValue(const platform::CalendarDate& date, platform::TextField* field) override;
    using InspectorViewController::controlDidBecomeFirstResponder;
    using InspectorViewController::controlDidResignFirstResponder;

    // ---- Control delegate.
    bool controlIsValidObject(platform::TextField* control, const QVariant& value) override;
    void controlTextDidEndEditing(platform::TextField* control) override;

    // ---- Layout: the fields fitted to their texts once, then the height
    // cut below the shown controls at each sizing.
    void sizeTextFieldsToFit();
    // The fourteen laid-out controls.
    std::vector<platform::View*> layoutControls() const;

private:
    std::vector<std::shared_ptr<platform::View>> viewsOf(const std::vector<platform::View*>& views) const;
    platform::CalendarDate fieldDate(const platform::TextField* field) const;
    // The delegate's window (the panel), or nothing.
    platform::Window* panel() const;
    bool isEditing(const platform::TextField* field) const;
    void bracket(const std::function<void()>& commit);
    // The times to the document (one undo step); a new start posts
    // "DateSelected" and, from the start's fields, "EventSelected".
    void commitTimes(const platform::CalendarDate& start, const platform::CalendarDate& end, bool fromStart);
    // Moves the item to the times through the document (one undo step).
    void moveEvent(const std::shared_ptr<Event>& event, const platform::CalendarDate& start,
                   const platform::CalendarDate& end);
    void setStepper(platform::Stepper* stepper, const platform::CalendarDate& date);
    void stepperClicked(DyTimeField* field, platform::Stepper* stepper);
    void postSelection(const platform::CalendarDate& start, const std::shared_ptr<Event>& selected, bool withEvent);

    platform::CalendarDate m_savedStart;
    platform::CalendarDate m_savedEnd;
    std::shared_ptr<Event> m_savedFor;
    QHash<const platform::View*, platform::Rect> m_controllers;
    bool m_sized = false;
};
