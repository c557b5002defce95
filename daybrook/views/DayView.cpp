/*
 * Draws and runs one day's cell: a header label, a scrolling time grid and a strip of banner
 * items, with the cell forwarding most calls to the strip or the grid. The strip is made lazily,
 * the clip view and grid on the first layout of the body. Until then the forwarding methods skip
 * the missing part or return a neutral answer, so the strip and grid are handed the cell's current
 * focus when they are made. Header layout normally comes before body layout, because it makes the
 * strip that the body then hands to the clip view. Mouse presses enter at handleEvent, which sorts
 * them by position between handle drag, expand toggle, grid and base class.
 */
#include "daybrook/views/DayView.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/DayTimebarView.h"
#include "daybrook/views/DyClipDayView.h"
#include "daybrook/views/DyDragView.h"
#include "daybrook/views/VerticalStripView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

namespace {
// Constructing this static object does the registration during static initialization, so no
// explicit call is needed. The template arguments give the base class, the class itself and the
// constructor's argument type.
const platform::ClassRegistration<SimpleClientView, DayView, platform::Rect> registration(QStringLiteral("DayView"));
}

DayView::DayView(const Rect& frame) : SimpleClientView(frame) {}

DayView::~DayView()
{
    // The strip is shared with the clip view and may outlive the cell, so its pointer back to the
    // cell must be cleared here or it would dangle.
    if (m_strip)
        m_strip->setDelegate(nullptr);
}

platform::Size DayView::minSizeForLayout(const CalendarLayout* layout)
{
    const Size plain = CalendarSubview::minSizeForLayout(layout);
    const Size grid = DayTimebarView::minSizeForLayout(layout);
    // Width and height are chosen separately, so the result may match neither input: a plain 100 x
    // 40 and a grid 80 x 300 give 100 x 300.
    return Size(std::max(plain.width, grid.width), std::max(plain.height, grid.height));
}

DayModel::EventList DayView::eventsToDisplay() const
{
    // A missing model and a model without a banner list both give an empty list, so callers need
    // not tell them apart.
    return dayModel() ? dayModel()->bannerEvents().value_or(DayModel::EventList()) : DayModel::EventList();
}

// Null both before the first body layout and when the client view field holds some other type.
// layoutDayModelViewWithFrame takes null as the sign that the views must still be built.
DyClipDayView* DayView::clipView() const
{
    return dynamic_cast<DyClipDayView*>(clientViewField());
}

DayTimebarView* DayView::timebarView() const
{
    // The grid is not stored in the cell; it is looked up as the clip view's document on each
    // call, so callers must expect null until the clip view has its document.
    const DyClipDayView* clip = clipView();
    return clip ? dynamic_cast<DayTimebarView*>(clip->documentView()) : nullptr;
}

platform::View* DayView::clientView() const
{
    return timebarView();
}

VerticalStripView* DayView::strip()
{
    // The setters of this class forward only to an existing strip, so a new one has to be given
    // the current focus and auto-format state here. Marking both cell and strip as changed asks
    // for a layout that takes the new strip in. It is not added as a subview here; the clip view
    // receives it during body layout.
    if (!m_strip) {
        const Rect frame = label() ? label()->eventItemsRect() : Rect();
        m_strip = makeStrip(frame);
        m_strip->setDelegate(this);
        m_strip->setFocus(isInFocus());
        m_strip->setAutoFormatItems(autoFormatItems());
        setLayoutChanged(true);
        m_strip->setLayoutChanged(true);
    }
    return m_strip.get();
}

std::shared_ptr<VerticalStripView> DayView::makeStrip(const Rect& frame)
{
    return CalendarClientView::create<VerticalStripView>(frame, dayModel(), calendarLayout());
}

platform::View* DayView::stripView() const
{
    return m_strip.get();
}

bool DayView::stripIsFirstResponder() const
{
    const platform::Window* window = this->window();
    return m_strip && window && window->firstResponder() == m_strip.get();
}

// ---- Layout

void DayView::layoutLabelWithFrame(const Rect& rect)
{
    if (label())
        label()->setGradient(true);
    SimpleClientView::layoutLabelWithFrame(rect);
    // On the first pass the strip is made only after the base class has laid out the label,
    // because strip() takes its frame from the label's items rectangle. That frame is already
    // right, so nothing more is done.
    if (!m_strip) {
        strip();
        return;
    }
    const Rect itemsRect = label()->eventItemsRect();
    const auto items = eventItems();
    // With nothing to show and nothing being dragged in, the strip falls back to the label's
    // rectangle, dropping any height the user gave it. An item being dragged counts as content.
    if ((!items || items->empty()) && !draggingItem()) {
        m_strip->setFrame(itemsRect);
        return;
    }
    Rect frame = itemsRect;
    // The height the user dragged the strip to stays while it has the focus.
    if (stripIsFirstResponder())
        frame.size.height = m_strip->frame().height();
    m_strip->setFrame(frame);
    m_strip->setLayoutChanged(true);
}

void DayView::layoutDayModelViewWithFrame(const Rect& rect)
{
    // The grid's size comes from the space offered and the calendar layout, and may differ from
    // the clip view's own size, which is always the given rectangle.
    const Size gridSize = DayTimebarView::contentSizeForFrameSize(rect.size, calendarLayout().get());
    if (!clipView()) {
        auto grid = CalendarClientView::create<DayTimebarView>(Rect(platform::Point(), gridSize), dayModel(), calendarLayout());
        grid->setBackgroundColor(backgroundColor());
        auto clip = std::make_shared<DyClipDayView>(rect);
        // The field has to be set for clipView() and timebarView() to find the new views.
        setClientViewField(clip.get());
        clip->setDocumentView(grid);
        addSubview(clip);
        grid->setFocus(isInFocus());
        // Passes the strip as it stands; it is null here if neither header layout nor another
        // caller of strip() has run before.
        clip->setStripView(m_strip);
        return;
    }
    const platform::Window* window = this->window();
    const platform::Responder* first = window ? window->firstResponder() : nullptr;
    DyClipDayView* clip = clipView();
    clip->setFrame(rect);
    clip->setStripView(m_strip);
    DayTimebarView* grid = timebarView();
    if (!grid)
        return;
    grid->setCalendarLayout(calendarLayout());
    grid->setFrameSize(gridSize);
    // Recentering is skipped while the clip view or the grid has the focus, so a relayout does not
    // shift the grid under a user working in it.
    if (first != clip && first != grid)
        grid->centerInSuperview();
}

// ---- Passed on

void DayView::setFocus(bool flag)
{
    SimpleClientView::setFocus(flag);
    if (m_strip)
        m_strip->setFocus(flag);
}

void DayView::setDayModel(const std::shared_ptr<DayModel>& model)
{
    SimpleClientView::setDayModel(model);
    // Hands on what the base class now holds rather than the argument, so cell and strip work from
    // the same model.
    if (m_strip)
        m_strip->setDayModel(dayModel());
}

void DayView::setAutoFormatItems(bool flag)
{
    SimpleClientView::setAutoFormatItems(flag);
    if (m_strip)
        m_strip->setAutoFormatItems(autoFormatItems());
}

void DayView::setIsUpdating(bool flag)
{
    SimpleClientView::setIsUpdating(flag);
    if (m_strip)
        m_strip->setIsUpdating(flag);
    if (DayTimebarView* grid = timebarView())
        grid->setIsUpdating(flag);
}

void DayView::updateEventItems()
{
    // Tool tips belong to the items about to be replaced, so they go before the grid and then the
    // cell update their items.
    if (m_strip)
        m_strip->removeAllToolTips();
    if (DayTimebarView* grid = timebarView())
        grid->updateEventItems();
    SimpleClientView::updateEventItems();
}

bool DayView::delegateSelection(bool flag)
{
    // The base class decides: its refusal stops the call before the strip hears of it, and the
    // strip's own answer is not used.
    if (!SimpleClientView::delegateSelection(flag))
        return false;
    if (m_strip)
        m_strip->delegateSelection(flag);
    return true;
}

void DayView::verifyDimensionsForItem(EventItem& item)
{
    if (m_strip)
        m_strip->verifyDimensionsForItem(item);
}

platform::Rect DayView::checkIntersectionForItem(EventItem& item, const Rect& rect)
{
    // Without a strip there is nothing to collide with, and the proposed rectangle comes back
    // unchanged.
    return m_strip ? m_strip->checkIntersectionForItem(item, rect) : rect;
}

void DayView::updateInfoForItem(EventItem* item, bool animate, const std::optional<QVariantMap>& userInfo)
{
    if (m_strip)
        m_strip->updateInfoForItem(item, animate, userInfo);
}

bool DayView::performSummaryAction(platform::Object* sender)
{
    return m_strip && m_strip->performSummaryAction(sender);
}

std::optional<bool> DayView::validateMenuItem(platform::MenuItem& item)
{
    // The cell's own items are the strip's banner items.
    return m_strip ? m_strip->validateMenuItem(item) : false;
}

bool DayView::acceptsDragSource(const platform::DraggingInfo& info) const
{
    const platform::Object* source = info.draggingSource();
    return source != static_cast<const View*>(this) && (!m_strip || source != static_cast<const View*>(m_strip.get()));
}

void DayView::timerFired(platform::Timer& timer)
{
    if (DayTimebarView* grid = timebarView())
        grid->timerFired(timer);
}

// ---- Items

bool DayView::acceptsFirstResponder() const
{
    return !stripIsFirstResponder();
}

bool DayView::acceptsEvent(const Event& event) const
{
    if (!SimpleClientView::acceptsEvent(event))
        return false;
    // Asking about an event of a class that strips take creates the strip, so that it can judge
    // the event itself. The cast is needed because this const query may thereby change the cell
    // and mark its layout as changed.
    if (StripView::classAcceptsEvent(event))
        const_cast<DayView*>(this)->strip();
    return m_strip && m_strip->acceptsEvent(event);
}

DayView::EventRef DayView::alignedEvent(const EventRef& event)
{
    // Null events and those already lasting exactly one day pass through untouched. Others are
    // changed in place: the dates for the event's class overwrite its start and end time, and the
    // same object is returned.
    if (!event || event->duration() == DayUtilities::dayTimeInterval())
        return event;
    platform::CalendarDate start;
    platform::CalendarDate end;
    startDateEndDateForClass(&start, &end, event->className());
    event->setValue(platform::toVariant(start), QStringLiteral("startTime"));
    event->setValue(platform::toVariant(end), QStringLiteral("endTime"));
    return event;
}

void DayView::setDraggingItem(const ItemRef& item)
{
    SimpleClientView::setDraggingItem(item);
    if (!item)
        return;
    item->setDrawBorder(true);
    item->setDrawBackground(true);
    item->setSelected(true);
}

bool DayView::acceptItem(const ItemRef& item, const Point& point)
{
    // The point arrives in the cell's coordinates and must be converted to the strip's before the
    // strip can place the item.
    return m_strip && m_strip->acceptItem(item, m_strip->convertPointFromView(point, this));
}

void DayView::willInsertEventItem(EventItem& item)
{
    SimpleClientView::willInsertEventItem(item);
    const CalendarLayout* layout = calendarLayout().get();
    // The time needs a cell wider than 100: at 100 it is hidden, at 101 it shows if the layout
    // allows it.
    item.setDisplayTime(layout && layout->showTime() && frame().width() > 100);
    // Only a follow-up that is neither the starting nor the ending one loses its content; ordinary
    // items and both end pieces keep theirs.
    item.setDisplayContent(!(item.isFollowUp() && !item.isStartingFollowUp() && !item.isEndingFollowUp()));
    item.setDynamicResize(true);
    item.setDrawBorder(true);
    item.setDrawShadow(true);
    item.setDrawBackground(true);
    item.setDisplayAttachments(true);
    item.setDisplayReminder(true);
    // When several items are inserted in a row, the first one raises the flags and the rest skip
    // this until a layout has cleared them.
    if (!layoutChanged()) {
        setLayoutChanged(true);
        if (m_strip) {
            m_strip->setLayoutChanged(true);
            m_strip->setNeedsDisplay(true);
        }
    }
}

// ---- Selection

void DayView::eventSelected(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    // Selections sent by the cell itself or its grid are dropped, so the cell does not react to
    // its own announcements.
    const auto sender = info.value(QStringLiteral("Sender")).value<platform::ObjectRef>();
    if (!sender || sender.get() == static_cast<platform::Object*>(this)
        || sender.get() == static_cast<platform::Object*>(timebarView()) || !canHaveItems())
        return;
    // A sender may be a view or a window controller. Any other kind leaves the window null and the
    // notification is ignored, as is one from a different window.
    platform::Window* senderWindow = nullptr;
    if (const auto* view = dynamic_cast<const platform::View*>(sender.get()))
        senderWindow = view->window();
    else if (auto* controller = dynamic_cast<platform::WindowController*>(sender.get()))
        senderWindow = controller->window();
    if (!senderWindow || senderWindow != window())
        return;
    updateSelectionForEvent(std::dynamic_pointer_cast<Event>(info.value(QStringLiteral("Event")).value<platform::ObjectRef>()));
}

void DayView::updateSelectionForEvent(const EventRef& event)
{
    const ItemRef item = eventItemForEvent(event);
    if (item != selectedItem() && m_strip)
        m_strip->setSelectedItem(item, false);
}

void DayView::setSelectedItem(const ItemRef& item, bool post)
{
    const DyCalendarWindowControllerSupport* controller = windowController();
    // Selecting the same item again is skipped only if the window controller also has its event
    // selected. If the controller has moved on to another event, the call goes through so that the
    // two agree again. A null item always goes through.
    if (item && item == selectedItem() && controller && controller->selectedEvent() == item->event())
        return;
    SimpleClientView::setSelectedItem(item, post);
    if (m_strip)
        m_strip->setNeedsDisplay(true);
}

// ---- The mouse

platform::Rect DayView::dragRect() const
{
    // The names shift between the classes: the cell's dragRect is the strip's dragImageRect, while
    // shadowRect below is the strip's dragRect.
    return m_strip ? m_strip->convertRectToView(m_strip->dragImageRect(), const_cast<DayView*>(this)) : Rect();
}

platform::Rect DayView::shadowRect() const
{
    return m_strip ? m_strip->convertRectToView(m_strip->dragRect(), const_cast<DayView*>(this)) : Rect();
}

platform::Rect DayView::expandImageRect() const
{
    CalendarLayout* layout = calendarLayout().get();
    if (!isSelected() || !layout || !layout->canCollapseViews() || !autoFormatItems() || !label())
        return Rect();
    const auto image = platform::Image::imageNamed(label()->expandImageName(layout->autoCollapseViews()));
    if (!image || image->size().width == 0)
        return Rect();
    const Size size = image->size();
    const Rect header = label()->frame();
    // Large labels center the image horizontally at the height of the day number; others put it 2
    // units in from the header's far edges. For a header at x 0, 200 wide, and an image 16 wide, x
    // is 92 in the first case and 182 in the second.
    if (label()->labelSize() == LargeSize)
        return Rect(header.x() + header.width() * 0.5 - size.width * 0.5, label()->dayNumberRect().y(), size.width,
                    size.height);
    return Rect(header.x() + header.width() - size.width - 2, header.y() + header.height() - size.height - 2, size.width,
                size.height);
}

bool DayView::handleEvent(const platform::Event& event)
{
    const Point loc = convertPointFromView(event.locationInWindow(), nullptr);
    const Rect handle = dragRect();
    const Rect band = shadowRect();
    if (event.type() != platform::EventType::LeftMouseDown)
        return false;
    platform::Window* window = this->window();
    const auto items = eventItems();
    // The handle is tested before the band, so a press on its image starts a drag instead of
    // reaching the grid. The window must exist, since trackHandle pulls its events from it without
    // checking.
    if (window && m_strip && m_strip->isHandleShown() && items && !items->empty() && mouseInRect(loc, handle))
        return trackHandle(event, handle);
    if (trackExpandToggle(event))
        return true;
    DayTimebarView* grid = timebarView();
    if (grid && mouseInRect(loc, band))
        return grid->handleEvent(event);
    return SimpleClientView::handleEvent(event);
}

bool DayView::trackHandle(const platform::Event& press, const Rect& handle)
{
    platform::Window* window = this->window();
    const Point start = convertPointFromView(press.locationInWindow(), nullptr);
    // Keeps the grabbed spot under the pointer: a press at y 205 on a handle at y 200 gives 5, so
    // a pointer at 230 puts the handle at 225.
    const double offset = start.y - handle.y();
    double lastY = 0;
    bool dragged = false;
    std::shared_ptr<DyDragView> moving;
    // A nested event loop: the call does not return until the button goes up or the window yields
    // no event, and only drag and button-up events are fetched meanwhile.
    while (std::optional<platform::Event> next =
               window->nextEventMatchingMask(platform::LeftMouseUpMask | platform::LeftMouseDraggedMask)) {
        if (next->type() == platform::EventType::LeftMouseUp) {
            if (moving)
                moving->removeFromSuperview();
            // The strip is told to finish only after the handle has really been moved, which takes
            // a second distinct height.
            if (dragged && m_strip) {
                m_strip->endRubberbandRect(Rect(), *next);
                setNeedsDisplay(true);
            }
            return true;
        }
        const Point thisLoc = convertPointFromView(next->locationInWindow(), nullptr);
        // The handle moves only vertically, so purely sideways motion needs no work.
        if (thisLoc.y == lastY)
            continue;
        Rect rect = handle;
        rect.origin.y = thisLoc.y - offset;
        // The first move puts up the drag view at the handle's resting place; later ones shift it.
        if (lastY == 0) {
            moving = std::make_shared<DyDragView>(handle);
            moving->setDraggingState(DrawerState::Open);
            if (m_strip)
                m_strip->setRubberbandRect(Rect(), *next);
            setNeedsDisplayInRect(rect);
        } else {
            dragged = true;
            Rect previous = handle;
            previous.origin.y = lastY - offset;
            // Old and new positions are repainted together so no trace remains: a handle 10 high
            // going from y 225 to 230 invalidates 225 to 240.
            setNeedsDisplayInRect(rect.united(previous));
        }
        if (!moving->superview()) {
            addSubview(moving);
        } else {
            moving->setFrame(rect);
            moving->setNeedsDisplay(true);
        }
        lastY = thisLoc.y;
    }
    // The window went before the button came up: no moving handle stays behind.
    if (moving)
        moving->removeFromSuperview();
    return false;
}

QString DayView::HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const
{
    return cellHTML(QStringLiteral("day"), dictionary);
}
