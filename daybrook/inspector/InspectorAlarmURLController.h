#pragma once

#include "daybrook/inspector/InspectorAlarmInstanceController.h"

namespace platform {
class OpenPanel;
}

// The reminder pane of the reminder that opens a file or URL: the base
// pane's controls and the URL, shown in a pop-up (the file's name and icon,
// a web page's host, else the URL itself) with "Set..." (an open panel) and
// "Text Input", or typed into a field with a choose button. Its reminders
// carry the action "url:<URL, percent-escaped>".
class InspectorAlarmURLController : public InspectorAlarmInstanceController {
public:
    static inline const QString kNibName = QStringLiteral("InspectorAlarmURL");
    static inline const QString kSetCommand = QStringLiteral("Set...");

    InspectorAlarmURLController();
    ~InspectorAlarmURLController() override;
    QString className() const override { return QStringLiteral("InspectorAlarmURLController"); }
    QString identifier() const override { return QStringLiteral("url"); }

    struct URLOutlets {
        std::shared_ptr<platform::TextField> URLAddressField;
        std::shared_ptr<platform::Button> setURLButton;
        std::shared_ptr<platform::PopUpButton> URLPopUpButton;
    };
    void setURLOutlets(const URLOutlets& outlets) { m_u = outlets; }
    platform::TextField* URLAddressField() const { return m_u.URLAddressField.get(); }
    platform::Button* setURLButton() const { return m_u.setURLButton.get(); }
    platform::PopUpButton* URLPopUpButton() const { return m_u.URLPopUpButton.get(); }
    // The open panel while it runs (tests answer it).
    platform::OpenPanel* openPanel() const { return m_panel.get(); }

    std::vector<std::shared_ptr<platform::View>> controllers() const override;
    void awakeFromNib() override;
    void willSetEvent(const std::shared_ptr<Event>& event) override;
    // The shown URL, percent-escaped; "" while a command item is chosen.
    QString actionString() const override;
    void configURLControllsForReminder(const std::shared_ptr<Reminder>& reminder);
    void configControllsForEvent(const std::shared_ptr<Event>& event) override;
    void updateReminder(const std::shared_ptr<Reminder>& reminder) override;

    void URLAddressAction(platform::Object* sender) { updateReminderAction(sender); }
    // The open panel as a sheet of the pane's window, at the shown file.
    void setURLAction(platform::Object* sender);
    void setURLDidEnd(platform::OpenPanel* panel, int returnCode);
    void URLFromMenuSelected(platform::Object* sender);

private:
    QString shownArgument() const;
    bool popUpShown() const;

    URLOutlets m_u;
    bool m_usePopUpButton = true;
    std::shared_ptr<platform::OpenPanel> m_panel;
};
