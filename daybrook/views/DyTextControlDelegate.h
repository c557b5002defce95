#pragma once

#include "platform/core/Object.h"

#include <optional>

// What the program's text views and text fields tell their delegate of
// keyboard focus, and what a text view asks for its placeholder. Every
// method is optional; the views find it on their delegate with dynamic_cast.
class DyTextControlDelegate {
public:
    virtual ~DyTextControlDelegate() = default;
    // The view gained focus, or nullptr: it was offered focus and refused it.
    virtual void controlDidBecomeFirstResponder(platform::Object* view) {}
    // The view gave focus up.
    virtual void controlDidResignFirstResponder(platform::Object* view) {}
    // The key of the placeholder text of a text view; empty: not answered. A
    // null string answered is a programming error.
    virtual std::optional<QString> defaultString() { return std::nullopt; }
};
