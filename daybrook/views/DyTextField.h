#pragma once

#include "platform/ui/TextField.h"

class DyTextView;

// The text field of the panes: it tells its delegate (a
// DyTextControlDelegate) when it gains or loses focus; the class offers one
// text view as the field editor of every window.
class DyTextField : public platform::TextField {
public:
    using TextField::TextField;

    QString className() const override { return QStringLiteral("DyTextField"); }

    // The delegate hears the field, or nullptr when focus was refused.
    bool becomeFirstResponder() override;
    // The delegate hears the field only when it gave focus up.
    bool resignFirstResponder() override;

    // The process's one field-editor text view, made on the first call with
    // an empty frame and kept until the program ends.
    static DyTextView* fieldEditor();
};
