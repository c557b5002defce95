#pragma once

#include "platform/core/AttributedString.h"

#include <QString>

namespace platform {

class TextView;

// What a text view asks and tells its delegate; every hook is optional. A
// view finds these on its delegate with dynamic_cast.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // A key's action ("insertNewline:", "insertTab:" ...) before the view
    // performs it; true: the delegate did it and the view does nothing.
    virtual bool textViewDoCommandBySelector(TextView* view, const QString& action) { return false; }
    // The user is about to replace range by text; false refuses the edit.
    virtual bool textViewShouldChangeTextInRange(TextView* view, TextRange range, const QString& text) { return true; }
    // The user changed the text.
    virtual void textDidChange(TextView* view) {}
    // The view is about to lose focus; false keeps it.
    virtual bool textShouldEndEditing(TextView* view) { return true; }
    // The view lost focus (each time).
    virtual void textDidEndEditing(TextView* view) {}
};

} // namespace platform
