/*
 * Keeps a toggle button in step with the one month picker that all buttons share. The click goes
 * straight to the field; what happens in the picker comes back through two notifications, observed
 * only while the button is in a window. A picked day passes through the button in a fixed order:
 * button off, picker closed, date set, closing told.
 */
#include "Datefold/DyDateHelpButton.h"

#include "Datefold/DyMonthWindowController.h"
#include "Datefold/FadeOutWindow.h"
#include "Datefold/MonthView.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/ui/TextField.h"

namespace {

// The answer serves for comparing addresses only; nothing here holds on to the object.
platform::Object* objectIn(const QVariantMap& info, const QString& key)
{
    return platform::objectFromVariant(info.value(key)).get();
}

} // namespace

DyDateHelpButton::DyDateHelpButton(const platform::Rect& frame) : Button(frame, Type::Toggle)
{
}

DyDateHelpButton::~DyDateHelpButton()
{
    // The observer callbacks capture this, so they must not outlive the button.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void DyDateHelpButton::setDateField(platform::TextField* field)
{
    m_dateField = field;
    setAction(QStringLiteral("toggleHelpWindow:"), field);
}

void DyDateHelpButton::viewWillMoveToWindow(platform::Window* newWindow)
{
    Button::viewWillMoveToWindow(newWindow);
    resetObserverForWindow(newWindow);
}

void DyDateHelpButton::resetObserverForWindow(platform::Window* window)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Dropping the old registrations first keeps a move from one window to another from answering
    // each notification twice.
    center.removeObserver(this);
    if (!window) {
        if (state() == 1)
            if (DyMonthWindowController* controller = DyMonthWindowController::sharedMonthWindowController();
                controller && controller->helpWindow()->isVisible())
                controller->hideWindowForControl(m_dateField);
        return;
    }
    // Registration needs a shared owner; a button not held by a shared_ptr observes nothing.
    const auto self = weak_from_this().lock();
    if (!self)
        return;
    center.addObserver(self, ActionNotification, QVariant(),
                       [this](const platform::Notification& n) { buttonToggleNotification(n); });
    center.addObserver(self, MonthView::DateSelectedNotification, QVariant(),
                       [this](const platform::Notification& n) { selectDateNotification(n); });
}

void DyDateHelpButton::buttonToggleNotification(const platform::Notification& notification)
{
    // The button that opened the picker hears its own notification too, so the sender is left out.
    // The test of window() keeps an absent "Window" entry, which is null, from matching a button
    // without a window.
    const QVariantMap info = notification.objectDictionary();
    if (state() == 1 && window() && objectIn(info, QStringLiteral("Window")) == window()
        && objectIn(info, QStringLiteral("Sender")) != this)
        setState(0);
}

void DyDateHelpButton::selectDateNotification(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    DyMonthWindowController* controller = DyMonthWindowController::sharedMonthWindowController();
    // Other month views may post the same notification; only the one in the picker's window
    // counts.
    if (!controller || objectIn(info, QStringLiteral("Window")) != controller->helpWindow() || state() != 1)
        return;
    // Only the field the picker serves takes the date; a button left on
    // in another window just goes off.
    const bool serves = m_dateField && controller->control() == m_dateField;
    setState(0);
    if (!serves)
        return;
    // Holds the button until the end, since the messages to the field may lead to its last other
    // owner letting go.
    const auto keep = weak_from_this().lock();
    platform::TextField* field = m_dateField;
    // This clears the controller's control, so whether the picker serves this field had to be
    // asked before.
    controller->hideWindowForControl(field);
    auto* fieldSide = dynamic_cast<DyDateHelpButtonDelegate*>(field);
    if (!fieldSide)
        return;
    platform::CalendarDate date = info.value(QStringLiteral("Date")).value<platform::CalendarDate>();
    // Without a valid date the field keeps its value but is still told that the picker closed.
    if (date.isValid()) {
        date.setCalendarFormat(platform::CalendarDate::ZonedDateTimeFormat);
        fieldSide->willSetObjectValue(date);
    }
    fieldSide->didHideHelpWindowForObject(field);
}
