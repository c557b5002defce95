/*
 * Keeps an item's event, times, frame and switches in step. An item is made empty and then given
 * an event: setEvent drops what belonged to the old one, takes the end-time flag and ends in
 * synchronize, which asks the virtual frameForEvent for a place and records it as the fixed frame.
 * Later moves and resizes are found by comparing the frame with that record. Two kinds of cache
 * are kept apart: the texts, dropped by clearCache, and the layout rectangles, made stale by
 * setNeedsLayout. Double clicks and drops are judged against those rectangles.
 */
#include "daybrook/views/EventItem.h"

#include "DyXMLControl/DyXMLUserObject.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/views/EventImageExtensions.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/Event.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace {

const platform::ClassRegistration<EventItem, EventItem> registration(QStringLiteral("EventItem"));

// Whether the list holds that very object.
template <class T> bool holds(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}

} // namespace

EventItem::EventItem() = default;

EventItem::EventItem(const Rect& frame) : m_origFrame(frame), m_frame(frame) {}

EventItem::~EventItem() = default;

QString EventItem::description() const
{
    return QStringLiteral("%1 event=%2").arg(Object::description(), m_event ? m_event->description() : QStringLiteral("(null)"));
}

// ---- Class operations

double EventItem::height()
{
    return DyXMLUserDefaultAttributes::userFontSize() + 6;
}

std::shared_ptr<EventItem> EventItem::newItemOfClass(const QString& name)
{
    return platform::ClassRegistry<EventItem>::shared().create(name);
}

QString EventItem::itemClassNameForEvent(const Event& event)
{
    return event.className() + QStringLiteral("Item");
}

// ---- Making and copying

void EventItem::initWithEvent(const std::shared_ptr<Event>& event)
{
    setEvent(event);
}

void EventItem::initWithStartDate(const CalendarDate& start, const CalendarDate& end)
{
    // The times go in before initWithEvent, because that call takes the end-time flag from the
    // event and places the item by it. If the registry yields nothing of type Event, the item is
    // left without an event.
    auto event = std::dynamic_pointer_cast<Event>(DyXMLDomainClassRegistry::shared().create(eventType()));
    if (event) {
        event->setStartTime(start);
        event->setEndTime(end);
    }
    initWithEvent(event);
}

std::shared_ptr<EventItem> EventItem::newInstance() const
{
    // A kind that does not override this has copy() produce a plain EventItem.
    return std::make_shared<EventItem>();
}

// The copy shows a copy of the event (same uid) at the same occurrence and
// place, with the same colours, cached summary and switches. It does not
// take the shadow, dynamic-resize and two-column switches, the tool tip, the
// tip rectangle, the fixed frame (it stays zero), the layout caches or the
// attachment line.
std::shared_ptr<EventItem> EventItem::copy() const
{
    std::shared_ptr<EventItem> item = newInstance();
    // Comes first: setEvent drops the caches, the view and the background colour and resets the
    // end-time flag and the frame, so those would be lost if they were copied before it.
    item->setEvent(m_event ? m_event->copy() : nullptr);
    // This pins the occurrence: a source that followed its event's times gives a copy with times
    // of its own, which no longer follow the copied event.
    item->setStartTime(startTime());
    item->setEndTime(endTime());
    item->setFrame(m_frame);
    item->m_margin = m_margin;
    item->m_padding = m_padding;
    item->m_view = m_view;
    item->m_backgroundColor = m_backgroundColor;
    item->m_textColor = m_textColor;
    item->m_descriptionString = m_descriptionString;
    Flags& f = item->m_flags;
    f.drawBackground = m_flags.drawBackground;
    f.drawBorder = m_flags.drawBorder;
    f.displayContent = m_flags.displayContent;
    f.displayAttachments = m_flags.displayAttachments;
    f.displayNotes = m_flags.displayNotes;
    f.displayLocation = m_flags.displayLocation;
    f.displayPriority = m_flags.displayPriority;
    f.displayStatus = m_flags.displayStatus;
    f.displayReminder = m_flags.displayReminder;
    f.displayDate = m_flags.displayDate;
    f.followUp = m_flags.followUp;
    f.displayTime = m_flags.displayTime;
    item->setSelected(m_flags.selected);
    f.markAllDay = m_flags.markAllDay;
    f.flippedOrientation = m_flags.flippedOrientation;
    f.hasEndTime = m_flags.hasEndTime;
    return item;
}

// ---- Event and times

void EventItem::setEvent(const std::shared_ptr<Event>& event)
{
    m_event = event;
    clearCache();
    setView(nullptr);
    // Set before synchronize, so that a frameForEvent that looks at the end-time flag sees the new
    // event's. Occurrence times set earlier are not reset here and still take precedence over the
    // event's.
    setHasEndTime(m_event && m_event->hasEndTime());
    setBackgroundColor(std::nullopt);
    synchronize();
}

platform::CalendarDate EventItem::startTime() const
{
    if (m_startTime.isValid() || !m_event)
        return m_startTime;
    return m_event->startTime();
}

platform::CalendarDate EventItem::endTime() const
{
    if (m_endTime.isValid() || !m_event)
        return m_endTime;
    return m_event->endTime();
}

void EventItem::setStartTime(const CalendarDate& start)
{
    m_startTime = start;
}

void EventItem::setEndTime(const CalendarDate& end)
{
    m_endTime = end;
}

platform::CalendarDate EventItem::startDate() const
{
    if (!m_event)
        return CalendarDate();
    if (isFlippedOrientation())
        return hasEndTime() ? m_event->endTime() : CalendarDate();
    return m_event->startTime();
}

platform::CalendarDate EventItem::endDate() const
{
    if (!m_event)
        return CalendarDate();
    if (isFlippedOrientation())
        return m_event->startTime();
    return hasEndTime() ? m_event->endTime() : CalendarDate();
}

double EventItem::duration() const
{
    if (!m_event || !hasEndTime())
        return 0;
    const CalendarDate start = m_event->startTime();
    const CalendarDate end = m_event->endTime();
    if (!start.isValid() || !end.isValid())
        return 0;
    // Rounded up before the sign is applied: 90.2 seconds give 91, or -91 when flipped. The
    // event's own times are used, not the occurrence's.
    const double seconds = std::ceil(end.timeIntervalSinceDate(start));
    return isFlippedOrientation() ? -seconds : seconds;
}

std::shared_ptr<platform::Image> EventItem::image() const
{
    return m_event ? EventImageExtensions::image(*m_event) : nullptr;
}

bool EventItem::isLocked() const
{
    return m_event && m_event->isLocked();
}

// ---- Geometry and layout state

void EventItem::setFrame(const Rect& frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    setNeedsLayout(true);
}

void EventItem::setNeedsLayout(bool flag)
{
    m_flags.needsLayout = flag;
    m_prepared.reset();
}

void EventItem::fixFrame()
{
    m_origFrame.origin.y = m_frame.y();
    m_origFrame.size.height = m_frame.height();
}

void EventItem::synchronize()
{
    // Needed besides setFrame, which returns early when the proposed frame equals the current one
    // and would then leave the old layout rectangles in use.
    setNeedsLayout(true);
    setFrame(frameForEvent(m_event.get()));
    fixFrame();
}

void EventItem::update()
{
    clearCache();
    // The frameForEvent of this class hands back the current y and height, so they are zeroed to
    // keep the old extent from surviving. A frame of x 20, y 100, 150 by 40 becomes x 20, y 0, 150
    // by 0, and then all zeros unless a kind proposes something else.
    setFrame(Rect(m_frame.x(), 0, m_frame.width(), 0));
    setHasEndTime(m_event && m_event->hasEndTime());
    synchronize();
}

bool EventItem::hasChanges() const
{
    const bool eventHasEndTime = m_event && m_event->hasEndTime();
    // The height counts only with an end time, and x and width are not compared. Fixed at y 100
    // and height 40, a frame of y 100 and height 60 is a change for an item with end time, but not
    // for one without whose event has none either.
    return m_origFrame.y() != m_frame.y() || (hasEndTime() && m_origFrame.height() != m_frame.height())
        || hasEndTime() != eventHasEndTime;
}

// Only the texts go; the layout rectangles stay as they are until setNeedsLayout, which setEvent
// and update reach through synchronize.
void EventItem::clearCache()
{
    setAttachmentString(std::nullopt);
    setDescriptionString(std::nullopt);
}

platform::Rect EventItem::frameForEvent(const Event*) const
{
    return Rect(0, m_frame.y(), 0, m_frame.height());
}

platform::Size EventItem::tipRectSize() const
{
    const double side = drawBorder() ? 16 + 3 : 16 + 1;
    return Size(side, side);
}

platform::Size EventItem::setMinSize(const Size& size)
{
    if (size.height <= 0) {
        const Size fallback = defaultSize();
        setFrame(Rect(m_frame.origin, fallback));
        return fallback;
    }
    return Size(size.width, std::max(size.height, minSize().height));
}

void EventItem::toggleEndTime()
{
    setHasEndTime(!hasEndTime());
    synchronize();
}

// ---- Layout rectangles

namespace {

platform::Rect insetBy(const platform::Rect& rect, const platform::Rect& insets)
{
    // Insets of left 2, top 3, right 4 and bottom 5 turn x 10, y 20, 100 by 50 into x 12, y 23, 94
    // by 42. Nothing is clamped: insets larger than the rectangle give a negative size.
    return platform::Rect(rect.x() + insets.x(), rect.y() + insets.y(), rect.width() - insets.x() - insets.width(),
                          rect.height() - insets.y() - insets.height());
}

} // namespace

platform::Rect EventItem::borderRect() const
{
    return insetBy(m_frame, m_margin);
}

platform::Rect EventItem::contentRect() const
{
    return insetBy(borderRect(), m_padding);
}

platform::Size EventItem::minSize() const
{
    const QFont font = platform::QtFont::toQFont(DyXMLUserDefaultAttributes::displayUserFont());
    const double line = platform::FontMetrics::shared().lineHeight(font);
    return Size(m_frame.width(), std::floor(line + m_margin.y() + m_margin.height() + m_padding.y() + m_padding.height()));
}

platform::Size EventItem::defaultSize() const
{
    const Size minimum = minSize();
    // Makes setMinSize alternate for an item without end time: at the minimum height it goes to
    // the size of the whole text, from another height back to the minimum. The exact comparison
    // holds because that minimum height came from minSize itself.
    if (!hasEndTime() && minimum.height == m_frame.height())
        return maxSize();
    return minimum;
}

platform::Rect EventItem::infoRect()
{
    // Unlike attachmentRect, this does not lay anything out on demand, so while the layout is
    // stale a click on the badge finds an empty rectangle.
    if (needsLayout())
        m_infoRect = Rect();
    return m_infoRect;
}

QString EventItem::actionStringForAttachment(const platform::Object& element) const
{
    if (const auto* attachment = dynamic_cast<const Attachment*>(&element))
        return attachment->href();
    if (const auto* person = dynamic_cast<const Person*>(&element))
        return person->href();
    return QString();
}

// ---- Display switches

bool EventItem::displayTime() const
{
    if (isFollowUp() && !isStartingFollowUp())
        return false;
    return m_flags.displayTime;
}

void EventItem::setSelected(bool flag)
{
    if (m_flags.selected == flag)
        return;
    m_flags.selected = flag;
    setNeedsLayout(true);
}

// ---- Hit testing and dropping

EventItemAction::Selector EventItem::actionForEvent(const platform::Event& event, const Point& point)
{
    if (event.clickCount() != 2)
        return nullptr;
    // The image is tested before the lock, so it answers for locked items too. A locked item then
    // skips the badge, links and summary and falls through to performItemAction inside its frame.
    // Where the areas overlap, the earlier test wins.
    if (imageRect().contains(point))
        return &EventItemAction::performItemDoubleAction;
    if (isFollowUp() && !isStartingFollowUp())
        return &EventItemAction::performItemDoubleAction;
    const bool locked = isLocked();
    if (!locked && infoRect().contains(point))
        return &EventItemAction::performInfoAction;
    if (!locked && attachmentRect().contains(point))
        return &EventItemAction::performAttachmentAction;
    if (!locked && summaryRect().contains(point))
        return &EventItemAction::performSummaryAction;
    if (m_frame.contains(point))
        return &EventItemAction::performItemAction;
    return nullptr;
}

bool EventItem::acceptItem(const EventItem& other, const Point& point)
{
    if (!imageRect().contains(point) || !other.m_event)
        return false;
    return !other.m_event->attachments().empty() || !other.m_event->attendees().empty();
}

void EventItem::addItem(const EventItem& other)
{
    if (!m_event || !other.m_event)
        return;
    // Records are keyed by the other item's address, so adding the same item twice extends one
    // record. If this event holds A and the other holds A and B, only B is added and recorded;
    // removeItem then takes B back and leaves A.
    auto it = std::find_if(m_added.begin(), m_added.end(), [&](const Added& a) { return a.from == &other; });
    Added& added = it != m_added.end() ? *it : m_added.emplace_back(Added{&other, {}, {}});
    for (const auto& attachment : other.m_event->attachments()) {
        if (!holds(m_event->attachments(), attachment)) {
            m_event->addToAttachments(attachment);
            added.attachments.push_back(attachment);
        }
    }
    for (const auto& attendee : other.m_event->attendees()) {
        if (!holds(m_event->attendees(), attendee)) {
            m_event->addToAttendees(attendee);
            added.attendees.push_back(attendee);
        }
    }
    clearCache();
}

void EventItem::removeItem(const EventItem& other)
{
    const auto it = std::find_if(m_added.begin(), m_added.end(), [&](const Added& a) { return a.from == &other; });
    if (it == m_added.end() || !m_event)
        return;
    for (const auto& attachment : it->attachments)
        m_event->removeFromAttachments(attachment);
    for (const auto& attendee : it->attendees)
        m_event->removeFromAttendees(attendee);
    m_added.erase(it);
    clearCache();
}

void EventItem::elementAction(const platform::Object* sender)
{
    platform::log(QStringLiteral("elementAction from %1").arg(sender ? sender->description() : QStringLiteral("(null)")));
}
