/*
 * Draws an event inside a cell by lending the event to a shared item view, the prototype. Setting
 * an event finds or makes the prototype for the event's item class and the cell's border state;
 * drawing then loads it with this cell's event, times and flags. Many cells use one prototype, so
 * what it holds between two drawings belongs to whichever cell used it last. The prototypes and
 * the last highlight colour are shared by the whole process, without locking.
 */
#include "daybrook/views/CalendarItemCell.h"

#include "Datefold/DyColorExtensions.h"
#include "Datefold/DyColorModel.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/views/CellDyCellBackgroundDrawing.h"
#include "daybrook/views/CellDyCellDrawingEffects.h"
#include "daybrook/views/EventItem.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextField.h"

#include <QHash>

using platform::Color;
using platform::Rect;

namespace {

const platform::ClassRegistration<platform::Cell, CalendarItemCell, QString> cellRegistration(QStringLiteral("CalendarItemCell"));
const platform::ClassRegistration<platform::Object, CalendarItemCell, QString> objectRegistration(
    QStringLiteral("CalendarItemCell"));

// Suffix that keeps bordered prototypes apart from plain ones: class name "EventItem" gives the
// keys "EventItem" and "EventItemBordered".
const QString kBordered = QStringLiteral("Bordered");

// The process's prototypes by key; none until the first cell needs one.
// Never destroyed with the process: items must not go after the application.
std::optional<QHash<QString, std::shared_ptr<EventItem>>>& prototypes()
{
    static auto* shared = new std::optional<QHash<QString, std::shared_ptr<EventItem>>>();
    return *shared;
}

std::optional<Color>& sharedSelectionColor()
{
    static std::optional<Color> color;
    return color;
}

// The bezel of bordered cells: a disabled on-off button with a square, shadowless bezel.
platform::ButtonCell& sharedButtonCell()
{
    static const auto cell = [] {
        auto made = std::make_shared<platform::ButtonCell>(QString());
        made->setButtonType(platform::ButtonType::OnOff);
        made->setBezelStyle(6);
        made->setBordered(true);
        return made;
    }();
    // The button is shared and handed out by reference, so its disabled state is checked again at
    // each use.
    if (cell->isEnabled())
        cell->setEnabled(false);
    return *cell;
}

// The selected-control text colour of the platform.
Color selectedControlTextColor()
{
    return Color::blackColor();
}

// Blends the colour over what is already there, so a translucent tint lets it show through. The
// context's fill colour stays changed; the caller saves and restores the graphics state.
void fill(const Rect& rect, const Color& color)
{
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    context.setFillColor(color);
    context.fillRect(rect, platform::CompositingOperation::SourceOver);
}

// Every prototype starts the same way, bordered or not.
void setUpPrototype(EventItem& item)
{
    item.setDisplayTime(true);
    item.setDisplayDate(true);
    item.setTwoColumnLayout(true);
    item.setDisplayAttachments(true);
    item.setDrawBackground(false);
    item.setDrawBorder(false);
    item.setMargin(Rect(0, 0, 0, 0));
    item.setPadding(Rect(2, 2, 1, 2));
}

bool hasText(const std::optional<platform::AttributedString>& text)
{
    return text && !text->string().isEmpty();
}

} // namespace

CalendarItemCell::CalendarItemCell(const QString& text) : DySelfHighlightingCell<platform::Cell>(platform::CellType::Text)
{
    // A null text leaves the string value of the base cell alone, while an empty but non-null one
    // is set.
    if (!text.isNull())
        setStringValue(text);
}

std::shared_ptr<platform::Cell> CalendarItemCell::copy() const
{
    auto cell = std::make_shared<CalendarItemCell>();
    // The event first: the copy looks up (or makes) the plain prototype.
    cell->setEvent(m_event);
    cell->setDisplayDate(m_displayDate);
    cell->setBordered(isBordered());
    cell->setBezeled(isBezeled());
    cell->setTwoColumnLayout(m_twoColumnLayout);
    cell->setStartTime(m_startTime);
    cell->setEndTime(m_endTime);
    return cell;
}

QString CalendarItemCell::prototypeKey(const Event& event) const
{
    const QString key = EventItem::itemClassNameForEvent(event);
    return isBorderedCell() ? key + kBordered : key;
}

// Stores the event and makes sure a prototype exists for its key. A null event only clears the
// cell; the prototypes stay for other cells.
void CalendarItemCell::setEvent(const std::shared_ptr<Event>& event)
{
    if (!event) {
        m_event = nullptr;
        return;
    }
    const QString key = prototypeKey(*event);
    m_event = event;
    auto& shared = prototypes();
    if (shared) {
        // A missing key yields a null pointer, which falls through to making the prototype.
        if (const auto found = shared->value(key)) {
            found->setEvent(event);
            return;
        }
    }
    // The key doubles as the class name once the border suffix is cut off again.
    QString className = key;
    if (className.endsWith(kBordered))
        className.chop(kBordered.size());
    // When no item can be made, the cell still keeps its event, but drawing finds no prototype and
    // leaves the item out.
    const std::shared_ptr<EventItem> item = EventItem::newItemOfClass(className);
    if (!item)
        return;
    // Made on a copy; from the first drawing on it shows the cell's event.
    item->initWithEvent(event->copy());
    setUpPrototype(*item);
    if (!shared)
        shared.emplace();
    shared->insert(key, item);
}

std::shared_ptr<EventItem> CalendarItemCell::prototype() const
{
    // The key is worked out from the present event and border state at each call, so the answer
    // can change when the border does. Null without an event, or when nothing is stored under the
    // key.
    const auto& shared = prototypes();
    return m_event && shared ? shared->value(prototypeKey(*m_event)) : nullptr;
}

void CalendarItemCell::releasePrototypes()
{
    // Cells that still hold an event draw no item until setEvent is called with an event again,
    // which makes a new prototype.
    prototypes().reset();
}

Color CalendarItemCell::selectionColor()
{
    // The highlight colour noted by the last highlighted cell drawn, whichever cell that was;
    // before any such drawing, the platform's colour.
    return sharedSelectionColor().value_or(Color::selectedControlColor());
}

std::optional<Color> CalendarItemCell::colorForEvent(const std::shared_ptr<Event>& event)
{
    if (!event)
        return std::nullopt;
    // The event's own colour wins over its calendar's. One that can't be parsed gives no colour at
    // all, without falling back to the calendar.
    if (!event->color().isEmpty()) {
        const auto own = DyXMLColorExtensions::colorFromXMLAttributeString(event->color());
        return own ? std::optional<Color>(Color::fromRGBColor(*own)) : std::nullopt;
    }
    const DyCalendarRef calendar = DyCalendarManager::sharedCalendarManager().calendarForEvent(event);
    const auto color = calendar ? calendar->color() : std::nullopt;
    return color ? std::optional<Color>(Color::fromRGBColor(*color)) : std::nullopt;
}

Color CalendarItemCell::textColor() const
{
    return isHighlighted() ? selectedControlTextColor() : Color::controlTextColor();
}

bool CalendarItemCell::useWhiteColorWithFrame(const Rect& frame, platform::View* controlView) const
{
    if (!isHighlighted())
        return false;
    const auto highlight = highlightColorWithFrame(frame, controlView);
    return highlight && DyColorExtensions::isDarkColor(*highlight);
}

void CalendarItemCell::setDrawDropShadow(bool flag)
{
    // Switches a setting that outlasts the call, so each true needs a matching false after the
    // drawing it is meant for.
    CellDyCellBackgroundDrawing::setDropShadow(flag, platform::Size(2, -2), 2);
}

void CalendarItemCell::drawInteriorWithFrame(const Rect& frame, platform::View* controlView)
{
    const bool bordered = isBorderedCell();
    const bool inField = dynamic_cast<platform::TextField*>(controlView) != nullptr;
    const bool today = m_event && EventDateExtensions::intersectsWithDate(*m_event, platform::CalendarDate::now());
    const bool regular = controlSize() == platform::ControlSize::Regular;
    const bool small = controlSize() == platform::ControlSize::Small;
    const Color todayTint = DyColorModel::currentDayColor().withAlphaComponent(0.25);
    const Color halfWhite = Color::whiteColor().withAlphaComponent(0.5);

    // Noted before anything is painted, so that selectionColor() already answers with this cell's
    // highlight while the item draws.
    if (isHighlighted())
        sharedSelectionColor() = highlightColorWithFrame(frame, controlView);

    platform::GraphicsContext& context = platform::GraphicsContext::current();
    context.saveGraphicsState();
    // Three backgrounds, the first match winning: a text field gets half-transparent white; a
    // bordered cell gets the bezel, over a tint or white at regular size only; a plain cell is
    // tinted only for today at regular size. A small plain cell thus gets no background here, even
    // today.
    if (inField) {
        fill(frame, halfWhite);
    } else if (bordered) {
        platform::ButtonCell& bezel = sharedButtonCell();
        if (regular)
            fill(frame, today ? todayTint : halfWhite);
        bezel.drawWithFrame(frame, controlView);
    } else if (today && regular) {
        fill(frame, todayTint);
    }

    // A prototype is found only when m_event is set, so the event is used below without another
    // check.
    if (const std::shared_ptr<EventItem> item = prototype()) {
        // Everything that differs between cells is set again here, as the prototype may still
        // carry another cell's values.
        item->setEvent(m_event);
        item->setStartTime(m_startTime);
        item->setEndTime(m_endTime);
        item->setDisplayDate(m_displayDate, true);
        const bool shadowed = inField || small;
        if (shadowed) {
            setDrawDropShadow(true);
            item->setFrame(frame);
        } else {
            // A plain cell starts its item 2 points lower: a frame with y 10 and height 20 gives y
            // 12 and height 18, the bottom edge staying at 30. The gap leaves room for the
            // separator drawn at the top below.
            const double d = bordered ? 0 : 2;
            item->setFrame(Rect(frame.x(), frame.y() + d, frame.width(), frame.height() - d));
        }
        // A list row with times has no room for location and notes.
        const bool detailed = inField || (!m_event->hasStartTime() && !m_event->storedEndTime().isValid());
        item->setDisplayLocation(detailed && !m_event->location().isEmpty());
        item->setDisplayNotes(detailed && hasText(m_event->note()));
        item->setDrawBackground(false);
        item->setDrawBorder(false);
        if (platform::UserDefaults::standard().boolForKey(QStringLiteral("DrawColoredEventItemList"))) {
            item->setDrawShadow(true);
            item->setBackgroundColor(colorForEvent(m_event));
        }
        // White is used only on a dark highlight outside a text field; otherwise the text is black
        // when highlighted and the control text colour when not.
        item->setTextColor(!inField && useWhiteColorWithFrame(frame, controlView) ? Color::whiteColor() : textColor());
        // The prototype shows another item in every row: a kept picture of
        // its drawing would never be painted again, so none is made.
        const bool keeps = context.keepsPictures();
        context.setKeepsPictures(false);
        item->drawRect(frame, controlView);
        // Puts back the former setting, not plain true, so a context that kept no pictures stays
        // that way.
        context.setKeepsPictures(keeps);
        if (shadowed)
            setDrawDropShadow(false);
    }

    if (m_displayDate && !bordered && !inField)
        fill(Rect(frame.x(), frame.y(), frame.width(), 1), Color::lightGrayColor());
    context.restoreGraphicsState();

    // Runs after the restore, so the fill colour and other state changed above don't carry over
    // into the highlight effect.
    if (isHighlighted())
        CellDyCellDrawingEffects::drawEffectInRect(frame, controlView);
}
