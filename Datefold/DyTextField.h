#pragma once

#include "platform/ui/TextField.h"

// A text field that tells its delegate (DyFieldDelegate) when it takes the
// focus (textFieldBecomesFirstReponder:, then controlDidBecomeFirstResponder:)
// and when it gives it up (textFieldResignsFirstReponder:, then
// controlDidResignFirstResponder:): the base of the date and time fields.
class DyTextField : public platform::TextField {
public:
    using TextField::TextField;

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
};
