/*
 * Reads and sets a view's scale by converting a unit square between view and window coordinates;
 * no scale is stored here.
 */
#include "daybrook/views/ViewScaleUtilities.h"

#include "platform/ui/View.h"

namespace ViewScaleUtilities {

using platform::Size;

Size scale(const platform::View& view)
{
    return view.convertSizeToView(Size(1, 1), nullptr);
}

void resetScaling(platform::View& view)
{
    view.scaleUnitSquareToSize(view.convertSizeFromView(Size(1, 1), nullptr));
}

void setScale(platform::View& view, const Size& newScale)
{
    // scaleUnitSquareToSize multiplies the present scale: without the reset, setting 0.5 twice
    // would leave 0.25.
    resetScaling(view);
    view.scaleUnitSquareToSize(newScale);
}

double scalePercent(const platform::View& view)
{
    return scale(view).width * 100;
}

void setScalePercent(platform::View& view, double percent)
{
    setScale(view, Size(percent / 100, percent / 100));
    view.setNeedsDisplay(true);
}

} // namespace ViewScaleUtilities
