#pragma once

#include "daybrook/inspector/InspectorViewController.h"
#include "platform/core/CalendarDate.h"

class DyDateField;
class DyDateHelpButton;
namespace platform {
class Button;
class TextField;
} // namespace platform

// A to-do's due date, shown for to-dos only: a check box (has a due date),
// the due day in a date field with its month-picker button, and the time
// left up to the due date or past it. A due date is the start of its day;
// on the start's own day the time left counts to the start instead. The
// text is worked out when the item is shown and does not run on by itself.
class InspectorToDoController : public InspectorViewController {
public:
    static inline const QString kDueDateFormat = platform::CalendarDate::ZonedDateTimeFormat;

    InspectorToDoController();
    QString className() const override { return QStringLiteral("InspectorToDoController"); }

    platform::Button* expirationButton() const { return m_expirationButton.get(); }
    DyDateField* expirationField() const { return m_expirationField.get(); }
    DyDateHelpButton* expirationHelpButton() const { return m_expirationHelpButton.get(); }
    platform::TextField* expirationDurationField() const { return m_expirationDurationField.get(); }

    bool shouldDisplay() const override;
    void didSetEvent(const std::shared_ptr<Event>& event) override;
    void willDisplayEvent(const std::shared_ptr<Event>& event) override;
    void updateEvent(const std::shared_ptr<Event>& event) override;
    void updateLocked(bool) override {}
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Window* window, platform::Object* client) override;

    // Shows the check box, the date field and its button for a to-do, hides them otherwise.
    void configureControlsForEvent(const std::shared_ptr<Event>& event);
    // The start of the day of the item's end, else its start, else now.
    platform::CalendarDate defaultExpirationDateForEvent(const std::shared_ptr<Event>& event) const;
    // "up to the due date: …" or "after the due date: …" as seen now; nothing
    // when the difference has no part to show.
    static QString durationText(const platform::CalendarDate& due, const platform::CalendarDate& start);

    void expirationButtonAction(platform::Object* sender);
    void expirationAction(platform::Object* sender);

    static bool buildInterface(platform::Object& owner);

private:
    std::shared_ptr<platform::Button> m_expirationButton;
    std::shared_ptr<DyDateField> m_expirationField;
    std::shared_ptr<DyDateHelpButton> m_expirationHelpButton;
    std::shared_ptr<platform::TextField> m_expirationDurationField;
};
