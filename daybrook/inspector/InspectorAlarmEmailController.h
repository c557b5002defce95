#pragma once

#include "daybrook/interchange/DyABSelection.h"
#include "daybrook/inspector/InspectorAlarmInstanceController.h"

class Attendee;

// The reminder pane of the reminder that sends an e-mail: the base pane's
// controls and the recipient, typed into a field or, for an address of an
// Address Book person or group, chosen from a pop-up of the entry's
// addresses with "Select..." (the people picker) and "Text Input". Without
// the Address Book plug-in only the field shows. Its reminders carry the
// action "email:<address, percent-escaped>"; with none, the pane shows the
// user's own address ("Organizer").
class InspectorAlarmEmailController : public InspectorAlarmInstanceController, public DyABSelection {
public:
    static inline const QString kNibName = QStringLiteral("InspectorAlarmEmail");
    static inline const QString kSelectCommand = QStringLiteral("Select...");
    static inline const QString kOrganizerKey = QStringLiteral("Organizer");

    InspectorAlarmEmailController();
    ~InspectorAlarmEmailController() override;
    QString className() const override { return QStringLiteral("InspectorAlarmEmailController"); }
    QString identifier() const override { return QStringLiteral("email"); }

    struct EmailOutlets {
        std::shared_ptr<platform::TextField> emailAddressField;
        std::shared_ptr<platform::Button> setEmailButton;
        std::shared_ptr<platform::PopUpButton> emailPopUpButton;
    };
    void setEmailOutlets(const EmailOutlets& outlets) { m_e = outlets; }
    platform::TextField* emailAddressField() const { return m_e.emailAddressField.get(); }
    platform::Button* setEmailButton() const { return m_e.setEmailButton.get(); }
    platform::PopUpButton* emailPopUpButton() const { return m_e.emailPopUpButton.get(); }
    const std::shared_ptr<Attendee>& attendee() const { return m_attendee; }

    std::vector<std::shared_ptr<platform::View>> controllers() const override;
    // The base set-up; without the Address Book plug-in the choose button goes for good.
    void awakeFromNib() override;
    // The shown address, percent-escaped: the field's text after any
    // "mailto:", or the pop-up's chosen address.
    QString actionString() const override;
    // The user's own address ("Organizer"); "" without one.
    QString defaultActionString() const override;
    // The pop-up of the address's Address Book entry when there is one and
    // the pop-up is preferred, else the field.
    void configEmailControllsForReminder(const std::shared_ptr<Reminder>& reminder);
    void configControllsForEvent(const std::shared_ptr<Event>& event) override;
    void willSetEvent(const std::shared_ptr<Event>& event) override;
    void updateReminder(const std::shared_ptr<Reminder>& reminder) override;
    // Also makes the stored recipient the user's own address.
    void setDefaultValues(platform::Object* sender) override;

    void emailAddressAction(platform::Object* sender) { updateReminderAction(sender); }
    // The people picker, run modally.
    void setEmailAction(platform::Object* sender);
    void emailFromMenuSelected(platform::Object* sender);
    // The picker's answer: the first person's address, or the group's name.
    void recordsSelected(const std::vector<std::shared_ptr<Attendee>>& attendees) override;
    void selectionAborted(platform::Object*) override {}

private:
    // The argument the controls start from: the reminder's, else the default.
    QString shownArgument() const;
    bool popUpShown() const;

    EmailOutlets m_e;
    bool m_usePopUpButton = true;
    std::shared_ptr<Attendee> m_attendee;
};
