#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"

namespace platform {
class TextField;
}

// What the date and time fields, their editors and the month picker tell
// the field's delegate (an application controller). Every message is
// optional: a field finds this interface on its delegate with dynamic_cast.
// The names are the system's own, spellings included.
class DyFieldDelegate {
public:
    virtual ~DyFieldDelegate() = default;

    // The field became (resigned) first responder: first the one, then the other.
    virtual void textFieldBecomesFirstReponder(platform::TextField* field) {}
    virtual void controlDidBecomeFirstResponder(platform::TextField* field) {}
    virtual void textFieldResignsFirstReponder(platform::TextField* field) {}
    virtual void controlDidResignFirstResponder(platform::TextField* field) {}
    // The field's editor is about to select range.
    virtual void willChangedDateSelectionRange(const platform::TextRange& range, platform::TextField* field) {}
    virtual void willChangedTimeSelectionRange(const platform::TextRange& range, platform::TextField* field) {}
    // The up or down arrow in the field. A date field sends it after stepping
    // its date; a time field leaves the stepping to a delegate that answers
    // true (without one its editor moves the caret).
    virtual bool moveUp(platform::TextField* field) { return false; }
    virtual bool moveDown(platform::TextField* field) { return false; }
    // The month picker is about to open for the field; a picked date was set
    // as its value; the picker closed for it.
    virtual void willShowHelpWindowForObject(platform::TextField* field) {}
    virtual void didSetObjectValue(const platform::CalendarDate& date, platform::TextField* field) {}
    virtual void didHideHelpWindowForObject(platform::TextField* field) {}

    // The field's delegate as this interface, or nullptr.
    static DyFieldDelegate* of(const platform::TextField* field);
};
