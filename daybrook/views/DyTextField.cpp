/*
 * Passes focus changes of a text field on to its delegate and supplies a shared field editor. The
 * base class decides first, and the delegate hears the outcome; a delegate of another type hears
 * nothing.
 */
#include "daybrook/views/DyTextField.h"

#include "daybrook/views/DyTextControlDelegate.h"
#include "daybrook/views/DyTextView.h"

bool DyTextField::becomeFirstResponder()
{
    const bool accepted = TextField::becomeFirstResponder();
    if (auto* d = dynamic_cast<DyTextControlDelegate*>(delegate()))
        d->controlDidBecomeFirstResponder(accepted ? this : nullptr);
    return accepted;
}

bool DyTextField::resignFirstResponder()
{
    const bool accepted = TextField::resignFirstResponder();
    if (auto* d = dynamic_cast<DyTextControlDelegate*>(delegate()); d && accepted)
        d->controlDidResignFirstResponder(this);
    return accepted;
}

DyTextView* DyTextField::fieldEditor()
{
    // Never deleted: windows may hold it until the very end.
    static DyTextView* const editor = [] {
        // The initialiser runs once, so later calls return this same view.
        auto* view = new DyTextView(platform::Rect());
        view->setFieldEditor(true);
        return view;
    }();
    return editor;
}
