#include "daybrook/views/DayMonthClientView.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/model/EventDateExtensions.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <algorithm>

using platform::ClipView;

namespace {

std::shared_ptr<platform::Image> arrow(const char* name)
{
    return platform::Image::imageNamed(QString::fromLatin1(name));
}

platform::Size arrowSize(const char* name)
{
    const auto image = arrow(name);
    return image ? image->size() : platform::Size();
}

} // namespace

DayMonthClientView::DayMonthClientView(const Rect& frame) : DefaultDayClientView(frame)
{
    registerAction(QStringLiteral("moveUp:"), [this](platform::Object* sender) { moveUp(sender); });
    registerAction(QStringLiteral("moveDown:"), [this](platform::Object* sender) { moveDown(sender); });
}

platform::Rect DayMonthClientView::frameForRect(const Rect& rect, const CalendarLayout* layout)
{
    if (!layout)
        return rect;
    return Rect(rect.x() + layout->leftMargin(), rect.y() + layout->topMargin(),
                rect.width() - (layout->rightMargin() + layout->leftMargin()),
                rect.height() - (layout->topMargin() + layout->bottomMargin()));
}

DayMonthClientView* DayMonthClientView::listIn(View* view)
{
    if (auto* clip = dynamic_cast<ClipView*>(view))
        return dynamic_cast<DayMonthClientView*>(clip->documentView());
    return dynamic_cast<DayMonthClientView*>(view);
}

bool DayMonthClientView::isInClipView() const
{
    return dynamic_cast<const ClipView*>(superview()) != nullptr;
}

platform::View* DayMonthClientView::editingView() const
{
    if (isInClipView())
        return const_cast<DayMonthClientView*>(this);
    return superview() ? superview()->superview() : nullptr;
}

bool DayMonthClientView::performSummaryAction(platform::Object* sender)
{
    auto* item = dynamic_cast<EventItem*>(sender);
    if (!item)
        return EventClientView::performSummaryAction(sender);
    scrollItemToVisible(item);
    if (item->frame().width() < 40 || item->frame().height() < 18) {
        showInspectorByName(QStringLiteral("Detail"));
        return true;
    }
    return EventClientView::performSummaryAction(sender);
}

DayModel::EventList DayMonthClientView::eventsToDisplay() const
{
    return dayModel() ? dayModel()->events() : DayModel::EventList();
}

bool DayMonthClientView::isGhostItem(const EventItem& item)
{
    return item.isFollowUp() == 1;
}

bool DayMonthClientView::hasFixedHeightItem(const EventItem& item)
{
    return item.isFollowUp() && !item.isStartingFollowUp();
}

void DayMonthClientView::willInsertEventItem(EventItem& item)
{
    DefaultDayClientView::willInsertEventItem(item);
    item.setDisplayContent(!isGhostItem(item));
    item.setDrawBorder(item.isFollowUp() != 0);
    if (!item.isFollowUp() && item.event() && EventDateExtensions::isAllDayEvent(*item.event())) {
        const bool showsTime = calendarLayout() && itemSwitches().time;
        if (!showsTime || platform::UserDefaults::standard().boolForKey(QStringLiteral("MarkAllDay")))
            item.setMarkAllDay(true);
    }
    item.setDisplayAttachments(false);
    item.setDisplayReminder(true);
}

void DayMonthClientView::insertEventItem(const ItemRef& item, bool insert, bool select)
{
    DefaultDayClientView::insertEventItem(item, insert, select);
    if (item && isGhostItem(*item))
        ++m_ghostCount;
}

bool DayMonthClientView::isVisibleItem(const EventItem* item) const
{
    if (!DefaultDayClientView::isVisibleItem(item))
        return false;
    return !item || visibleRect().contains(item->frame());
}

platform::Rect DayMonthClientView::visibleRect() const
{
    if (const auto* clip = dynamic_cast<const ClipView*>(superview()))
        return clip->documentVisibleRect();
    return bounds();
}

void DayMonthClientView::deleteEventItem(const ItemRef& item)
{
    const bool ghost = item && isGhostItem(*item);
    DefaultDayClientView::deleteEventItem(item);
    if (ghost)
        --m_ghostCount;
    heightNeedChanged();
}

void DayMonthClientView::heightNeedChanged()
{
    if (m_heightNeedChanged)
        m_heightNeedChanged();
}

void DayMonthClientView::setDraggingItem(const ItemRef& item)
{
    DefaultDayClientView::setDraggingItem(item);
    if (item) {
        item->setDrawBorder(true);
        item->setDrawBackground(true);
        item->setSelected(true);
    }
}

void DayMonthClientView::resetEventItem(EventItem& item)
{
    // The item's reset places it from its event; the stack then gives it
    // its width, row and height (without a second synchronisation, which
    // would take the width away again).
    item.update();
    verifyDimensionsForItem(item);
    item.setToolTipTag(0);
    item.setTipRect(Rect());
}

void DayMonthClientView::updateEventItems()
{
    DefaultDayClientView::updateEventItems();
    m_ghostCount = 0;
}

int DayMonthClientView::currentItemCount() const
{
    const int n = itemsAsBuilt() ? int(itemsAsBuilt()->size()) : 0;
    return n + (draggingItem() && !acceptedItem() ? 1 : 0);
}

double DayMonthClientView::rowHeight(const Rect& rect, int ghosts, bool fixedItem) const
{
    const double m = EventItem::height();
    const int count = currentItemCount();
    if (count <= 1)
        return fixedItem ? m : rect.height();
    const int regular = count - ghosts;
    const double h = regular > 0 ? (rect.height() - ghosts * m) / regular : m;
    return std::max(h, m);
}

double DayMonthClientView::bestItemHeightForRect(const Rect& rect) const
{
    const double m = EventItem::height();
    if (currentItemCount() <= 1)
        return m;
    return std::max(rowHeight(rect, m_ghostCount, true), m);
}

platform::Size DayMonthClientView::maxEventRectSizeForRect(const Rect& rect) const
{
    const int count = currentItemCount();
    if (count == 0)
        return rect.size;
    return Size(rect.width(), bestItemHeightForRect(rect) * (count - m_ghostCount) + m_ghostCount * EventItem::height());
}

platform::Rect DayMonthClientView::checkIntersectionForItem(EventItem& item, const Rect& rect)
{
    const double m = EventItem::height();
    const Rect R = eventItemRect();
    double H = rowHeight(R, m_ghostCount, hasFixedHeightItem(item));
    const auto give = [&](EventItem& target, const Rect& frame) {
        if (target.frame() == frame)
            return;
        target.setFrame(frame);
        target.fixFrame();
    };
    double maxY = 0;
    int fixedHeightCount = 0;
    bool anyBefore = false;
    if (const auto& items = itemsAsBuilt()) {
        for (const ItemRef& other : *items) {
            if (other.get() == &item)
                break;
            anyBefore = true;
            double height = H;
            if (isGhostItem(*other) || hasFixedHeightItem(*other)) {
                height = m;
                ++fixedHeightCount;
            }
            if (other != draggingItem())
                give(*other, Rect(other->frame().x(), maxY, other->frame().width(), height));
            maxY = std::max(maxY, other->frame().maxY());
        }
    }
    double y = rect.y();
    if (anyBefore) {
        y = maxY;
        if (fixedHeightCount > 0 && H > m)
            H = std::max(R.height() - maxY, m);
    }
    give(item, Rect(rect.x(), y, rect.width(), H));
    return item.frame();
}

void DayMonthClientView::verifyDimensionsForItem(EventItem& item)
{
    const double m = EventItem::height();
    const Rect R = eventItemRect();
    const Rect frame = item.frame();
    const bool fixed = isGhostItem(item) || hasFixedHeightItem(item);
    double H = rowHeight(R, m_ghostCount + (fixed ? 1 : 0), hasFixedHeightItem(item));
    double y = frame.y();
    const auto& items = itemsAsBuilt();
    if (frame.height() != 0 && items && !items->empty()) {
        double maxY = 0;
        int fixedHeightCount = 0;
        bool anyBefore = false;
        for (const ItemRef& other : *items) {
            if (other.get() == &item)
                break;
            anyBefore = true;
            double height = other->frame().height();
            if (isGhostItem(*other) || hasFixedHeightItem(*other)) {
                height = m;
                ++fixedHeightCount;
            }
            maxY = std::max(maxY, other->frame().y() + height);
        }
        if (anyBefore) {
            y = maxY;
            if (fixedHeightCount > 0 && frame.height() > m)
                H = std::max(R.height() - maxY, m);
        }
    }
    const Rect newRect(frame.x(), y, R.width(), H);
    if (newRect != frame) {
        item.setFrame(newRect);
        item.fixFrame();
    }
}

void DayMonthClientView::setSelectedItem(const ItemRef& item, bool post)
{
    const Rect R = eventItemRect();
    const Size needed = maxEventRectSize();
    const ItemRef old = selectedItem();
    DyCalendarWindowControllerSupport* controller = windowController();
    const bool otherEvent = old && controller && old->event() != controller->selectedEvent();
    if (item != old || otherEvent) {
        if (old) {
            old->setDisplayAttachments(false);
            old->setDisplayReminder(true);
        }
        DefaultDayClientView::setSelectedItem(item, post);
        if (item) {
            item->setDisplayAttachments(true);
            item->setDisplayReminder(true);
        }
    } else {
        DefaultDayClientView::setSelectedItem(item, post);
    }
    if (needed.height != R.height()) {
        setLayoutChanged(true);
        setNeedsDisplay(true);
        if (post)
            heightNeedChanged();
    }
}

// ================= Scrolling inside the cell

platform::Rect DayMonthClientView::topMoreRect() const
{
    if (!isInClipView())
        return Rect();
    const Rect visible = visibleRect();
    if (visible.y() <= 0)
        return Rect();
    const Size size = arrowSize("MoreUp");
    return Rect(visible.maxX() - size.width, visible.y(), size.width, size.height);
}

platform::Rect DayMonthClientView::bottomMoreRect() const
{
    if (!isInClipView())
        return Rect();
    const Rect visible = visibleRect();
    if (visible.maxY() >= bounds().height())
        return Rect();
    const Size size = arrowSize("MoreDown");
    return Rect(visible.maxX() - size.width, visible.maxY() - size.height, size.width, size.height);
}

void DayMonthClientView::scrollToY(double y)
{
    auto* clip = dynamic_cast<ClipView*>(superview());
    if (!clip)
        return;
    clip->scrollToPoint(clip->convertPointFromView(Point(0, y), this));
}

void DayMonthClientView::scrollUp()
{
    if (!isInClipView())
        return;
    scrollToY(std::max(visibleRect().y() - bestItemHeight(), bounds().y()));
}

void DayMonthClientView::scrollDown()
{
    if (!isInClipView())
        return;
    const Rect visible = visibleRect();
    scrollToY(std::min(visible.y() + bestItemHeight(), bounds().y() + bounds().height() - visible.height()));
}

void DayMonthClientView::scrollWheel(const platform::Event& event)
{
    if (!isInClipView()) {
        DefaultDayClientView::scrollWheel(event);
        return;
    }
    if (event.deltaY() > 0)
        scrollUp();
    else if (event.deltaY() < 0)
        scrollDown();
}

void DayMonthClientView::stepWeek(const EventClientView& view, bool forward, platform::Object* sender)
{
    if (auto* controller = dynamic_cast<platform::Responder*>(view.windowController()))
        controller->tryToPerform(forward ? QStringLiteral("selectNextWeek:") : QStringLiteral("selectLastWeek:"), sender);
}

void DayMonthClientView::moveUp(platform::Object* sender)
{
    if (topMoreRect().width() > 0 && isInClipView())
        scrollUp();
    else
        stepWeek(*this, false, sender);
}

void DayMonthClientView::moveDown(platform::Object* sender)
{
    if (bottomMoreRect().width() > 0 && isInClipView())
        scrollDown();
    else
        stepWeek(*this, true, sender);
}

bool DayMonthClientView::isOnArrow(const Point& point) const
{
    const Rect up = topMoreRect();
    const Rect down = bottomMoreRect();
    return (up.width() > 0 && mouseInRect(point, up)) || (down.width() > 0 && mouseInRect(point, down));
}

bool DayMonthClientView::handleEvent(const platform::Event& event)
{
    if (!isInClipView())
        return DefaultDayClientView::handleEvent(event);
    if (event.type() != platform::EventType::LeftMouseDown)
        return false;
    if (!isOnArrow(convertPointFromView(event.locationInWindow(), nullptr)))
        return DefaultDayClientView::handleEvent(event);
    const Rect up = topMoreRect();
    const Rect down = bottomMoreRect();
    platform::Window* window = this->window();
    if (!window || (calendarLayout() && calendarLayout()->autoCollapseViews() && window->firstResponder() != this))
        return DefaultDayClientView::handleEvent(event);
    const std::optional<platform::Event> release = window->nextEventMatchingMask(platform::LeftMouseUpMask);
    if (release) {
        const Point at = convertPointFromView(release->locationInWindow(), nullptr);
        if (up.width() > 0 && mouseInRect(at, up))
            scrollUp();
        else if (down.width() > 0 && mouseInRect(at, down))
            scrollDown();
    }
    // The press is used up even when released elsewhere: the button is up,
    // so no item tracking may follow.
    return true;
}

void DayMonthClientView::didBecomeFirstResponder()
{
    // A click on an arrow, or the keyboard, leaves the selection as it is.
    const platform::Window* window = this->window();
    if (window && window->currentEvent() && window->currentEvent()->type() == platform::EventType::LeftMouseDown
        && isOnArrow(convertPointFromView(window->currentEvent()->locationInWindow(), nullptr)))
        return;
    DefaultDayClientView::didBecomeFirstResponder();
}

void DayMonthClientView::drawRect(const Rect& rect)
{
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    if (!isPrinting() && backgroundColor()) {
        context.setFillColor(*backgroundColor());
        context.fillRect(rect);
    }
    DefaultDayClientView::drawRect(rect);
    const ItemRef selected = selectedItem();
    if (const auto items = eventItems()) {
        for (const ItemRef& item : *items)
            if (item != selected && item->frame().intersects(rect))
                item->drawRect(item->frame(), this, autoFormatItems());
    }
    if (selected && selected->frame().intersects(rect))
        selected->drawRect(selected->frame(), this, autoFormatItems());
    if (draggingItem() && !acceptedItem() && draggingItem()->frame().intersects(rect))
        draggingItem()->drawRect(draggingItem()->frame(), this);
    if (isInClipView() && autoFormatItems()) {
        const std::pair<const char*, Rect> arrows[] = {{"MoreUp", topMoreRect()}, {"MoreDown", bottomMoreRect()}};
        for (const auto& [name, where] : arrows)
            if (where.width() > 0 && where.height() > 0)
                if (const auto image = arrow(name))
                    image->drawInRect(where, Rect(), platform::CompositingOperation::SourceOver, 1.0, true);
    }
}
