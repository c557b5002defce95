#pragma once

#include "daybrook/inspector/InspectorViewController.h"

namespace platform {
class PopUpButton;
}

// The item's priority, chosen from a pop-up whose items carry round badges
// in the user's priority colours ("PriorityColors"; a priority without a
// colour shows red). The badges are made when the pane is loaded. The
// choice is stored with the document's undo; the pop-up is disabled for a
// locked item.
class InspectorPriorityController : public InspectorViewController {
public:
    // The side of a badge.
    static constexpr double kBadgeSize = 14.0;

    InspectorPriorityController();
    QString className() const override { return QStringLiteral("InspectorPriorityController"); }

    platform::PopUpButton* priorityButton() const { return m_priorityButton.get(); }
    void setPriorityButton(const std::shared_ptr<platform::PopUpButton>& button) { m_priorityButton = button; }

    void awakeFromNib() override;
    // The badges on the items tagged 1 to 5.
    void configurePriorityButton();
    // Selects the item's priority (the first item without one); enabled unless locked.
    void updateEvent(const std::shared_ptr<Event>& event) override;
    void updateLocked(bool locked) override;
    // Stores the chosen priority unless it is the stored one.
    void defaultAction(platform::Object* sender);

    static bool buildInterface(platform::Object& owner);

private:
    std::shared_ptr<platform::PopUpButton> m_priorityButton;
};
