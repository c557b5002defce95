/*
 * Reports focus changes to the delegate and widens a selection to the whole text while the
 * placeholder shows. The delegate names the placeholder by a key, which is localised and compared
 * with the view's text at each selection.
 */
#include "daybrook/views/DyTextView.h"

#include "daybrook/views/DyTextControlDelegate.h"
#include "platform/core/Assertion.h"
#include "platform/core/StringsTable.h"

namespace {

DyTextControlDelegate* controlDelegate(platform::Object* delegate)
{
    return dynamic_cast<DyTextControlDelegate*>(delegate);
}

} // namespace

DyTextView::DyTextView(const platform::Rect& frame) : TextView(frame)
{
    setTextContainerInset(platform::Size(1.0, 1.0));
}

platform::TextRange DyTextView::selectionRangeForProposedRange(const platform::TextRange& proposed,
                                                               SelectionGranularity granularity)
{
    // The base class's range is the answer in each case but the placeholder's.
    const platform::TextRange range = TextView::selectionRangeForProposedRange(proposed, granularity);
    DyTextControlDelegate* d = controlDelegate(delegate());
    const QString text = string();
    if (text.isEmpty() || !d)
        return range;
    const std::optional<QString> key = d->defaultString();
    // No value means the delegate has no placeholder, which is allowed; a null string inside the
    // value trips the assertion below.
    if (!key)
        return range;
    DY_ASSERT(!key->isNull(), QStringLiteral("DyTextView: identifier key is nil in -selectionRangeForProposedRange:granularity:"));
    // The test is by content, so typed text equal to the placeholder is selected whole too. A
    // placeholder of 10 characters gives the range 0, 10 wherever the click fell.
    if (text == platform::StringsTable::localizedString(*key))
        return platform::TextRange{0, text.size()};
    return range;
}

bool DyTextView::becomeFirstResponder()
{
    const bool accepted = TextView::becomeFirstResponder();
    if (DyTextControlDelegate* d = controlDelegate(delegate()))
        d->controlDidBecomeFirstResponder(accepted ? this : nullptr);
    return accepted;
}

bool DyTextView::resignFirstResponder()
{
    const bool accepted = TextView::resignFirstResponder();
    if (DyTextControlDelegate* d = controlDelegate(delegate()); d && accepted)
        d->controlDidResignFirstResponder(this);
    return accepted;
}
