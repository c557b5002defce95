#pragma once

#include "daybrook/inspector/InspectorViewListController.h"

namespace platform {
class Button;
}

// The reminders page: the display, sound, e-mail and URL reminder panes
// stacked in that order, and under them "Use Defaults", which applies the
// stored default reminders. An item needs a start time to get reminders.
// The reminder panes answer the actions "setDefaultValues:" and
// "useDefaultValues:", which the page passes on to each of them.
class InspectorAlarmController : public InspectorViewListController {
public:
    static inline const QString kNibName = QStringLiteral("InspectorAlarm");
    static inline const QString kAlarmDisplayKey = QStringLiteral("AlarmDisplay");

    InspectorAlarmController();
    QString className() const override { return QStringLiteral("InspectorAlarmController"); }
    QStringList controllerClassNames() const override;

    InspectorViewController* displayController() const;
    InspectorViewController* soundController() const;
    InspectorViewController* emailController() const;
    InspectorViewController* URLController() const;
    platform::Button* useDefaultsButton() const { return m_useDefaultsButton.get(); }
    void setUseDefaultsButton(const std::shared_ptr<platform::Button>& button) { m_useDefaultsButton = button; }

    // An item with a start time.
    bool canInspectEvent(const std::shared_ptr<Event>& event) const override;
    // Says why an item without start time has no reminders; else the base's.
    QString messageToInspectEvent(const std::shared_ptr<Event>& event) const override;
    // The list's; "Use Defaults" is enabled while "AlarmDisplay" has a value.
    void updateEvent(const std::shared_ptr<Event>& event) override;
    // Each reminder pane stores its present values as the defaults / applies them.
    void setDefaultValues(platform::Object* sender);
    void useDefaultValues(platform::Object* sender);

private:
    void sendToReminderPanes(const QString& action, platform::Object* sender);

    std::shared_ptr<platform::Button> m_useDefaultsButton;
};
