#include "daybrook/views/DayMonthView.h"

#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/DayMonthClientView.h"
#include "daybrook/views/DyClipMonthDayView.h"
#include "daybrook/views/EventItem.h"
#include "daybrook/views/EventItemCommands.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {
const platform::ClassRegistration<SimpleClientView, DayMonthView, platform::Rect> registration(
    QStringLiteral("DayMonthView"));
}

DayMonthView::DayMonthView(const Rect& frame) : SimpleDayView(frame)
{
    // New items go into the item list, which shows them and opens the new
    // one's summary for typing; the cell itself shows no items.
    registerAction(QStringLiteral("newItem:"), [this](platform::Object* sender) {
        EventClientView& view = itemList() ? static_cast<EventClientView&>(*itemList()) : *this;
        EventItemCommands::forView(view).menuCommands().newItem(view, sender);
    });
}

platform::Size DayMonthView::collapsedSizeForFrameSize(const Size& size, const CalendarLayout* layout)
{
    if (!layout || !layout->isVertical())
        return Size(size.width, 50);
    const double labelHeight = SimpleDayLabel::contentSizeForFrameSize(size, VerticalOrientation).height;
    const double width = std::max(std::floor(size.width / 3), 37.0);
    double height = std::ceil(size.height / 3 + size.height / 3);
    const int itemHeight = int(EventItem::height());
    const double rest = std::fmod(height - labelHeight, double(itemHeight));
    if (rest >= 1) {
        const int half = itemHeight / 2;
        if (rest < half)
            height -= rest;
        else if (rest > half)
            height += itemHeight - rest;
    }
    height = std::max(height, labelHeight + 2 * itemHeight);
    return Size(std::ceil(width) + layout->leftMargin() + layout->rightMargin(),
                std::ceil(height) + layout->topMargin() + layout->bottomMargin());
}

platform::Size DayMonthView::minSizeForLayout(const CalendarLayout* layout)
{
    if (!layout || !layout->isVertical())
        return Size(37, 40);
    const double labelHeight = SimpleDayLabel::contentSizeForFrameSize(Size(37, 40), VerticalOrientation).height;
    double height = int(EventItem::height()) + labelHeight;
    if (height <= 40)
        height = 40;
    return Size(layout->leftMargin() + 37 + layout->rightMargin(), height + layout->topMargin() + layout->bottomMargin());
}

platform::Rect DayMonthView::expandImageRect() const
{
    CalendarLayout* layout = calendarLayout().get();
    if (!isSelected() || !isInFocus() || !autoFormatItems() || !layout || !layout->canCollapseViews() || !label())
        return Rect();
    const auto image = platform::Image::imageNamed(label()->expandImageName(layout->autoCollapseViews()));
    if (!image || image->size().width == 0)
        return Rect();
    const Size size = image->size();
    const Rect f = label()->frame();
    // The image's width, not its height, is taken off the bottom edge.
    return Rect(f.maxX() - size.width - 2, f.maxY() - size.width + 1, size.width, size.height);
}

void DayMonthView::updateEventItems()
{
    if (DayMonthClientView* list = itemList())
        list->updateEventItems();
    SimpleDayView::updateEventItems();
}

platform::View* DayMonthView::draggingResponder() const
{
    return itemList();
}

bool DayMonthView::willDisplayDetailsForRow(int row, int col) const
{
    const CalendarLayout* layout = calendarLayout().get();
    if (layout && layout->alignWeekday())
        return dayModel() && dayModel()->date().dayOfMonth() - 1 < layout->cols();
    return SimpleDayView::willDisplayDetailsForRow(row, col) || row == 0;
}

void DayMonthView::insertTab(platform::Object* sender)
{
    DayMonthClientView* list = itemList();
    const auto items = list ? list->eventItems() : std::nullopt;
    if (!list || !items || items->empty()) {
        SimpleDayView::insertTab(sender);
        return;
    }
    if (platform::Window* window = this->window(); window && window->firstResponder() == this)
        window->makeFirstResponder(list);
    list->insertTab(sender);
}

void DayMonthView::moveUp(platform::Object* sender)
{
    DayMonthClientView::stepWeek(*this, false, sender);
}

void DayMonthView::moveDown(platform::Object* sender)
{
    DayMonthClientView::stepWeek(*this, true, sender);
}

DayMonthClientView* DayMonthView::itemList() const
{
    return DayMonthClientView::listIn(clientViewField());
}

platform::View* DayMonthView::clientView() const
{
    return itemList();
}

void DayMonthView::layoutDayModelViewWithFrame(const Rect& rect)
{
    setIsUpdating(true);
    if (!clientViewField()) {
        auto list = CalendarClientView::create<DayMonthClientView>(
            DayMonthClientView::frameForRect(rect, calendarLayout().get()), dayModel(), calendarLayout());
        const std::weak_ptr<DayMonthView> cell = std::dynamic_pointer_cast<DayMonthView>(weak_from_this().lock());
        list->setHeightNeedChangedHandler([cell] {
            if (const auto owner = cell.lock())
                owner->verifyClientView();
        });
        addSubview(list);
        setClientViewField(list.get());
    } else {
        clientViewField()->setFrameSize(DayMonthClientView::contentSizeForFrameSize(rect.size, calendarLayout().get()));
    }
    if (DayMonthClientView* list = itemList(); list && list->layoutChanged())
        list->layoutSubviews();
    setIsUpdating(false);
    verifyClientView();
}

void DayMonthView::verifyClientView()
{
    View* field = clientViewField();
    DayMonthClientView* list = itemList();
    if (isUpdating() || !field || !list)
        return;
    const Rect clientFrame = field->frame();
    const Size maxSize = list->maxEventRectSizeForRect(clientFrame);
    auto* clip = dynamic_cast<DyClipMonthDayView*>(field);
    if (maxSize.height > clientFrame.height()) {
        if (!clip) {
            const auto keep = list->sharedView();
            list->removeFromSuperviewWithoutNeedingDisplay();
            auto made = std::make_shared<DyClipMonthDayView>(clientFrame);
            made->setDocumentView(keep);
            list->setFrameSize(maxSize);
            addSubview(made);
            list->updateEventItemsFramesForView(*list);
            setClientViewField(made.get());
        } else {
            list->setFrameSize(maxSize);
        }
    } else if (clip) {
        const auto keep = list->sharedView();
        list->removeFromSuperviewWithoutNeedingDisplay();
        clip->removeFromSuperview();
        list->setFrame(clientFrame);
        list->setLayoutChanged(true);
        addSubview(keep);
        setClientViewField(list);
    }
}

bool DayMonthView::handleEvent(const platform::Event& event)
{
    if (event.type() != platform::EventType::LeftMouseDown)
        return false;
    if (trackExpandToggle(event))
        return true;
    return SimpleDayView::handleEvent(event);
}

void DayMonthView::drawRect(const Rect& rect)
{
    if (!isPrinting() && backgroundColor()) {
        platform::GraphicsContext::current().setFillColor(*backgroundColor());
        platform::GraphicsContext::current().fillRect(rect);
    }
    SimpleDayView::drawRect(rect);
    if (isPrinting())
        drawViewFrame(this);
}

QString DayMonthView::HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const
{
    return cellHTML(QStringLiteral("month"), dictionary);
}
