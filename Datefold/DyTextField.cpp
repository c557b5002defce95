/*
 * Passes focus changes on to the field's delegate, though only those the base class has accepted:
 * after a refused change the delegate hears nothing. The caller gets the base class's answer
 * either way, whatever the delegate does.
 */
#include "Datefold/DyTextField.h"

#include "Datefold/DyFieldDelegate.h"

bool DyTextField::becomeFirstResponder()
{
    const bool became = TextField::becomeFirstResponder();
    if (became)
        if (DyFieldDelegate* delegate = DyFieldDelegate::of(this)) {
            delegate->textFieldBecomesFirstReponder(this);
            delegate->controlDidBecomeFirstResponder(this);
        }
    return became;
}

bool DyTextField::resignFirstResponder()
{
    const bool resigned = TextField::resignFirstResponder();
    if (resigned)
        if (DyFieldDelegate* delegate = DyFieldDelegate::of(this)) {
            delegate->textFieldResignsFirstReponder(this);
            delegate->controlDidResignFirstResponder(this);
        }
    return resigned;
}
