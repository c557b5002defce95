/*
 * Asks a plain view for the item-drawing answers by a cast across to the interface; a null view
 * fails the cast and gets the defaults too.
 */
#include "daybrook/views/ItemControlView.h"

#include "daybrook/model/DayModel.h"
#include "platform/ui/View.h"

bool ItemControlView::viewIsPrinting(const platform::View* view)
{
    const auto* controlView = dynamic_cast<const ItemControlView*>(view);
    return controlView && controlView->isPrinting();
}

std::shared_ptr<DayModel> ItemControlView::viewDayModel(const platform::View* view)
{
    const auto* controlView = dynamic_cast<const ItemControlView*>(view);
    return controlView ? controlView->dayModel() : nullptr;
}
