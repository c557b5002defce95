#pragma once

#include "platform/ui/TextView.h"

// The text view of the panes and item editors: it tells its delegate (a
// DyTextControlDelegate) when it gains or loses focus, and while it shows
// the delegate's placeholder text any click selects all of it, so that the
// first typed character replaces it.
class DyTextView : public platform::TextView {
public:
    // The text sits 1 point in from the border.
    explicit DyTextView(const platform::Rect& frame = platform::Rect());

    QString className() const override { return QStringLiteral("DyTextView"); }

    // The whole text while it is the localised placeholder; the proposal otherwise.
    platform::TextRange selectionRangeForProposedRange(const platform::TextRange& proposed,
                                                       SelectionGranularity granularity) override;
    // The delegate hears the view, or nullptr when focus was refused.
    bool becomeFirstResponder() override;
    // The delegate hears the view only when it gave focus up.
    bool resignFirstResponder() override;
};
