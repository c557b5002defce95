#pragma once

#include "Datefold/DyTextField.h"

class DyTimeTextView;

// The text field in which the user types a time of day ("14:30" or
// "02:30 PM"): its formatter is a DyTimeFormatter of the user's time format,
// and a window whose delegate gives it DyTimeField::fieldEditor() edits it
// part by part. It tells its delegate (DyFieldDelegate) when it takes and
// gives up the focus.
class DyTimeField : public DyTextField {
public:
    // The one editor of all time fields, made on first use and kept until the process ends.
    static DyTimeTextView* fieldEditor();

    using DyTextField::DyTextField;

    QString className() const override { return QStringLiteral("DyTimeField"); }

    // Installs a DyTimeFormatter of the user's time format ("NSTimeFormatString"), natural language off.
    void awakeFromNib();

};
