#pragma once

#include "Datefold/DyDateHelpButton.h"
#include "Datefold/DyTextField.h"
#include "platform/ui/ControlDelegate.h"

class DyDateTextView;

// The text field in which the user types or steps a date: its formatter is
// a DyDateFormatter of the user's short date format, and a window whose
// delegate gives it DyDateField::fieldEditor() edits it part by part (else
// it edits as a plain formatted field). It tells its delegate (DyFieldDelegate)
// when it takes and gives up the focus (DyTextField), and opens the month
// picker for the help button beside it ("toggleHelpWindow:").
class DyDateField : public DyTextField, public platform::ControlDelegate, public DyDateHelpButtonDelegate {
public:
    // The one editor of all date fields, made on first use (a field editor
    // that selects by word) and kept until the process ends.
    static DyDateTextView* fieldEditor();

    explicit DyDateField(const platform::Rect& frame = platform::Rect());

    QString className() const override { return QStringLiteral("DyDateField"); }

    // Installs a DyDateFormatter of the user's short date format
    // ("NSShortDateFormatString") written with numbers (numericFormat),
    // natural language off.
    void awakeFromNib();


    // Its answers as the delegate of a control: each logs; the first two accept.
    bool controlTextShouldEndEditing(platform::TextField* control, platform::FieldEditor* editor) override;
    bool controlDidFailToFormatString(platform::TextField* control, const QString& string, const QString& error) override;
    void controlDidFailToValidatePartialString(platform::TextField* control, const QString& string, const QString& error) override;

    // ---- The month picker.
    // The help button's action: opens the picker under the field when the
    // button is on (the field takes the focus first, its text selected;
    // refused, the button goes off), closes it when the button is off.
    void toggleHelpWindow(platform::Object* sender);
    // Sets the picked date and tells the delegate.
    void willSetObjectValue(const platform::CalendarDate& date) override;
    // Tells the field's delegate that the picker closed for it.
    void didHideHelpWindowForObject(platform::TextField* field) override;
};
