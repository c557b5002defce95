// The tool tips of the item views: one tool-tip rectangle per item with a
// tip rectangle, owned by the view that shows it, the item as its data.
#include "daybrook/views/EventClientView.h"

#include "daybrook/model/DayModel.h"
#include "platform/ui/Window.h"

void EventClientView::setTipRect(const Rect& rect, View* view, EventItem& item)
{
    if (rect == item.tipRect())
        return;
    if (item.toolTipTag() && view)
        view->removeToolTip(item.toolTipTag());
    item.setToolTipTag(0);
    item.setTipRect(Rect());
    if (rect.width() == 0 || rect.height() == 0 || !view)
        return;
    item.setTipRect(rect);
    auto* owner = dynamic_cast<platform::ToolTipOwner*>(view);
    item.setToolTipTag(view->addToolTipRect(rect, owner, QVariant::fromValue(platform::ObjectRef(item.sharedAs<EventItem>()))));
}

void EventClientView::resetToolTipForItem(EventItem* item, bool resetWindow)
{
    if (item) {
        if (item->toolTipTag())
            removeToolTip(item->toolTipTag());
        item->setToolTipTag(0);
        const Rect rect = toolTipRectForItem(*item);
        if (rect.width() > 0 && rect.height() > 0)
            item->setToolTipTag(addToolTipRect(rect, this, QVariant::fromValue(platform::ObjectRef(item->sharedAs<EventItem>()))));
    }
    if (resetWindow && window())
        window()->resetCursorRects();
}

platform::Rect EventClientView::toolTipRectForItem(const EventItem& item) const
{
    return item.frame().intersects(visibleRect()) ? item.frame() : item.tipRect();
}

QString EventClientView::viewStringForToolTip(View* view, int, const Point& point, const QVariant& userData)
{
    // Items about to be laid out again may no longer stand where the pointer is.
    if (layoutChanged() || !dayModel() || dayModel()->events().empty())
        return QString();
    auto* item = dynamic_cast<EventItem*>(userData.value<platform::ObjectRef>().get());
    if (!item)
        return QString();
    const auto* shown = dynamic_cast<const EventClientView*>(view);
    if (wantsToolTip() || (item->isSelected() && shown && shown->wantsToolTipOnSelectedItems()))
        return item->toolTipStringForView(view, point);
    return QString();
}
