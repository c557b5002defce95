#pragma once

#include "platform/core/CalendarDate.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"

namespace platform {
class TextField;
}

// What the help button hands to its date field.
class DyDateHelpButtonDelegate {
public:
    virtual ~DyDateHelpButtonDelegate() = default;
    // A date was picked for the field.
    virtual void willSetObjectValue(const platform::CalendarDate& date) = 0;
    // The picker closed for the field.
    virtual void didHideHelpWindowForObject(platform::TextField* field) = 0;
};

// What the month picker's window tells the buttons: a day was picked.
class DyMonthWindowDelegate {
public:
    virtual ~DyMonthWindowDelegate() = default;
    virtual void selectDateNotification(const platform::Notification& notification) = 0;
};

// The on/off button beside a date field: on while the month picker is open
// for its field. Its action, "toggleHelpWindow:" sent to the field, opens
// and closes the picker. While in a window it follows the picker: another
// button of its window taking the picker turns it off, and a day picked for
// its field sets the field's date, turns it off and closes the picker.
class DyDateHelpButton : public platform::Button, public DyMonthWindowDelegate {
public:
    // Posted by a field whose button opened the picker: object {"Sender": the
    // button, "Window": the field's window}.
    static inline const QString ActionNotification = QStringLiteral("DateHelpButtonAction");

    explicit DyDateHelpButton(const platform::Rect& frame = platform::Rect());
    ~DyDateHelpButton() override;

    QString className() const override { return QStringLiteral("DyDateHelpButton"); }

    // The date field (an outlet, not owned): a field that answers DyDateHelpButtonDelegate.
    platform::TextField* dateField() const { return m_dateField; }
    // Sets the outlet and makes the field the target of "toggleHelpWindow:".
    void setDateField(platform::TextField* field);

    void viewWillMoveToWindow(platform::Window* newWindow) override;
    // Follows the picker's notifications while in a window; leaving it while
    // on, the button hides an open picker (and stays on).
    void resetObserverForWindow(platform::Window* window);
    // Another button of this window opened the picker: off.
    void buttonToggleNotification(const platform::Notification& notification);
    // A day was picked in the picker: while on, the button goes off and the
    // picker closes; the date goes to the field when the picker served it.
    void selectDateNotification(const platform::Notification& notification) override;

private:
    platform::TextField* m_dateField = nullptr;
};
