#pragma once

#include "daybrook/inspector/InspectorRecurrenceProtocol.h"
#include "daybrook/inspector/InspectorSubviewController.h"

namespace platform {
class TextField;
}

// The placeholder under the repetition pane's pop-up: it says why there is
// no rule to set for the item (no start time, a changed occurrence of a
// series, or simply no repetition). Main thread.
class InspectorNoSubviewController : public InspectorSubviewController, public InspectorRecurrenceProtocol {
public:
    QString className() const override { return QStringLiteral("InspectorNoSubviewController"); }

    platform::TextField* messageField() const { return m_messageField.get(); }
    void setMessageField(const std::shared_ptr<platform::TextField>& field) { m_messageField = field; }

    // The reason for the pane's item, whatever the rule.
    void updateRecurrence(const std::shared_ptr<Recurrence>& recurrence) override;
    void initRecurrence(Recurrence&) override {}

    // The key of the reason for the item ("Event is not set to repeat" for
    // an item that could repeat).
    static QString messageKeyForEvent(const Event& event);

private:
    std::shared_ptr<platform::TextField> m_messageField;
};
