#pragma once

#include <memory>

class Recurrence;

// What the repetition pane asks of the part it shows under its frequency
// pop-up (a rule sub-pane or the placeholder). Main thread.
class InspectorRecurrenceProtocol {
public:
    virtual ~InspectorRecurrenceProtocol() = default;
    // Shows the rule (nothing: the item does not repeat) in the controls.
    virtual void updateRecurrence(const std::shared_ptr<Recurrence>& recurrence) = 0;
    // Writes this part's default rule for the item into a rule that is being
    // made or switched to this part's frequency.
    virtual void initRecurrence(Recurrence& recurrence) = 0;
};
