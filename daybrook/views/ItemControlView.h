#pragma once

namespace platform {
class View;
}

// What a view that items draw into may tell them beyond what every view
// answers. A view that does not take this interface answers the defaults.
class ItemControlView {
public:
    virtual ~ItemControlView() = default;

    // Whether the view's drawing goes to a printer (items then draw opaque).
    virtual bool isPrinting() const { return false; }

    // The view's answer when it takes this interface, else false.
    static bool viewIsPrinting(const platform::View* view);
};
