#pragma once

#include <memory>
#include <vector>

class Attendee;

namespace platform {
class Object;
}

// Who runs the address book's people picker modally and takes its answer:
// the attendees made of the people (or else the groups) chosen, or word
// that the choice was given up (the picker as argument). Exactly one of the
// two comes per run.
class DyABSelection {
public:
    virtual ~DyABSelection() = default;
    virtual void recordsSelected(const std::vector<std::shared_ptr<Attendee>>& attendees) = 0;
    virtual void selectionAborted(platform::Object* picker) = 0;
};
