#pragma once

#include "daybrook/inspector/InspectorViewController.h"

namespace platform {
class PopUpButton;
}

// The item's status, chosen from a pop-up built anew for each item from its
// kind's statuses in number order, each with its status image; an item
// without statuses (or none) gets a disabled "stateless" item. A choice goes
// to the document's status change, which may move the item and is undone
// in one step.
class InspectorStatusController : public InspectorViewController {
public:
    InspectorStatusController();
    QString className() const override { return QStringLiteral("InspectorStatusController"); }

    platform::PopUpButton* statusButton() const { return m_statusButton.get(); }
    void setStatusButton(const std::shared_ptr<platform::PopUpButton>& button) { m_statusButton = button; }

    void configureStatusButtonForEvent(const std::shared_ptr<Event>& event);
    void didSetEvent(const std::shared_ptr<Event>& event) override;
    void willDisplayEvent(const std::shared_ptr<Event>& event) override;
    // Selects the item's status (else the first item); enabled unless locked.
    void updateEvent(const std::shared_ptr<Event>& event) override;
    void updateLocked(bool locked) override;
    // Hands the chosen status to the document unless it is the stored one.
    void defaultAction(platform::Object* sender);

    static bool buildInterface(platform::Object& owner);

private:
    std::shared_ptr<platform::PopUpButton> m_statusButton;
    bool m_hasStatus = false;
};
