#include "daybrook/views/ItemControlView.h"

#include "platform/ui/View.h"

bool ItemControlView::viewIsPrinting(const platform::View* view)
{
    const auto* controlView = dynamic_cast<const ItemControlView*>(view);
    return controlView && controlView->isPrinting();
}
