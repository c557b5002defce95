/*
 * Gives the content view as a clock, or nullptr for another type.
 */
#include "Datefold/ClockView.h"
#include "Datefold/InfoWindow.h"

ClockView* InfoWindow::clockView() const
{
    return dynamic_cast<ClockView*>(contentView().get());
}
