#pragma once

#include <memory>

class DayModel;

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
    // The day the view shows (items without a start time show their date
    // and time for it); nothing when the view shows no one day.
    virtual std::shared_ptr<DayModel> dayModel() const { return nullptr; }

    // The view's answers when it takes this interface, else false / nothing.
    static bool viewIsPrinting(const platform::View* view);
    static std::shared_ptr<DayModel> viewDayModel(const platform::View* view);
};
