/*
 * Ties three toggle cells (appointments, to-dos, notes) to what a list shows. The cell states are
 * the shared state: they are saved to and restored from the user defaults, and read afresh for
 * each filtering or fetch. A click runs from the cells' tags to one fetch per tag against the
 * delegate's calendar model, then back through the records' items to the delegate. Lists already
 * in memory are instead sieved by kind and status. The matrix and the delegate have to be set
 * first; without a matrix the cells read as off, and without a delegate nothing is fetched.
 */
#include "daybrook/window/EventFilterController.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLControl/DyXMLQualifier.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/ClassCast.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/Matrix.h"

using platform::CalendarDate;

namespace {

// The settings record what is hidden, so a cell's state is inverted on its way into the defaults
// and back out.
const QString kHideEvents = QStringLiteral("HideEvents");
const QString kHideTodos = QStringLiteral("HideTodos");
const QString kHideCompletedTodos = QStringLiteral("HideCompletedTodos");
const QString kHideNotes = QStringLiteral("HideNotes");
const QString kStatus = QStringLiteral("status");
const QString kCompleted = QStringLiteral("completed");
const QString kCancelled = QStringLiteral("cancelled");

// The to-do image with a mark over its lower right corner: a tick while
// finished to-dos are hidden, a dash while every to-do is listed.
std::shared_ptr<platform::Image> toDoImageWithMark(bool tick)
{
    using namespace platform;
    // The flag is captured by value, so the drawing function keeps its own copy after this call
    // has returned.
    return std::make_shared<Image>(Size(16, 16), [tick](const Rect& bounds) {
        if (const auto base = Image::imageNamed(QStringLiteral("ToDoP")))
            base->drawInRect(bounds);
        GraphicsContext& context = GraphicsContext::current();
        context.saveGraphicsState();
        context.setFillColor(Color::whiteColor());
        // The white disc covers x 8 to 16 and y 0 to 8 of the base image, so the mark drawn next
        // stands on a plain ground. Both marks stay inside that square.
        BezierPath::withOvalInRect(Rect(8, 0, 8, 8)).fill();
        context.setStrokeColor(Color::controlTextColor());
        BezierPath mark;
        if (tick) {
            mark.moveToPoint(Point(9.5, 4));
            mark.lineToPoint(Point(11.5, 2));
            mark.lineToPoint(Point(14.5, 6.5));
        } else {
            mark.moveToPoint(Point(10, 4));
            mark.lineToPoint(Point(14, 4));
        }
        mark.setLineWidth(1.5);
        mark.stroke();
        context.restoreGraphicsState();
    });
}

// The named images of the to-do cell, registered once.
std::shared_ptr<platform::Image> namedToDoImage(const QString& name)
{
    // The initialiser of a local static runs once, even with concurrent first calls, and it
    // finishes before the lookup below, so both names are registered by then.
    static const bool registered = [] {
        platform::Image::setImageNamed(QStringLiteral("ListToDoPressed"), toDoImageWithMark(true));
        platform::Image::setImageNamed(QStringLiteral("ListToDoMixed"), toDoImageWithMark(false));
        return true;
    }();
    (void)registered;
    return platform::Image::imageNamed(name);
}

// The kinds of the items of one pass over a list.
class Kinds {
public:
    bool isToDo(const Event& item) { return m_toDo(&item); }
    bool isNote(const Event& item) { return m_note(&item); }
    bool isAppointment(const Event& item) { return m_appointment(&item); }

private:
    // Held as members so that one pass over a list reuses the same three cast objects for its
    // items.
    ClassCast<const ToDo, const Event> m_toDo;
    ClassCast<const Note, const Event> m_note;
    ClassCast<const Appointment, const Event> m_appointment;
};

} // namespace

EventFilterController::EventFilterController() = default;
EventFilterController::~EventFilterController() = default;

std::shared_ptr<platform::Matrix> EventFilterController::makeFilterMatrix(const QString& action, platform::Responder* target)
{
    using namespace platform;
    auto prototype = std::make_shared<ButtonCell>();
    prototype->setButtonType(ButtonType::Toggle);
    prototype->setImagePosition(CellImagePosition::ImageOnly);
    prototype->setBezelStyle(2);
    // The frame is exactly three cells of 26 by 22 with no spacing: 3 x 26 = 78. A change to the
    // cell size or to the number of kinds has to change it too.
    auto matrix = std::make_shared<Matrix>(Rect(0, 0, 78, 22), MatrixMode::Track, prototype, 1, 3);
    matrix->setCellSize(Size(26, 22));
    matrix->setIntercellSpacing(Size(0, 0));
    // Indexed by tag, and the tag is also the column below, so the order here must follow the Tag
    // enum.
    const char* images[] = {"AppointmentP", "ToDoP", "NoteP"};
    for (int tag = AppointmentsTag; tag <= NotesTag; ++tag) {
        const CellRef cell = matrix->cellAtRow(0, tag);
        cell->setTag(tag);
        cell->setImage(Image::imageNamed(QString::fromLatin1(images[tag])));
        cell->setState(OnState);
    }
    // Only the to-do cell has a third state, in which finished to-dos are listed as well.
    matrix->cellWithTag(ToDosTag)->setAllowsMixedState(true);
    matrix->setAction(action, target);
    return matrix;
}

// A missing matrix or cell counts as off, so callers need no check of their own.
int EventFilterController::stateOfTag(int tag) const
{
    const platform::CellRef cell = m_filterMatrix ? m_filterMatrix->cellWithTag(tag) : nullptr;
    return cell ? cell->state() : platform::OffState;
}

void EventFilterController::updateToDoImage()
{
    const platform::CellRef cell = m_filterMatrix ? m_filterMatrix->cellWithTag(ToDosTag) : nullptr;
    auto* button = dynamic_cast<platform::ButtonCell*>(cell.get());
    // An off cell keeps its old alternate image; the next call that finds it on or mixed sets the
    // right one.
    if (!button || button->state() == platform::OffState)
        return;
    button->setAlternateImage(
        namedToDoImage(button->state() == platform::MixedState ? QStringLiteral("ListToDoMixed") : QStringLiteral("ListToDoPressed")));
    m_filterMatrix->setNeedsDisplay(true);
}

void EventFilterController::saveFilterButtons()
{
    if (!m_filterMatrix)
        return;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // Every refetch saves the cells: only a changed one is written.
    const auto store = [&defaults](bool hide, const QString& key) {
        if (defaults.objectForKey(key) != QVariant(hide))
            defaults.setObject(hide, key);
    };
    // One three-state cell is spread over two settings. Off stores HideTodos true and
    // HideCompletedTodos false, on stores false and true, mixed stores false for both.
    const int toDos = stateOfTag(ToDosTag);
    store(stateOfTag(AppointmentsTag) == platform::OffState, kHideEvents);
    store(toDos == platform::OffState, kHideTodos);
    store(toDos == platform::OnState, kHideCompletedTodos);
    store(stateOfTag(NotesTag) == platform::OffState, kHideNotes);
    updateToDoImage();
}

void EventFilterController::restoreFilterButtons()
{
    if (!m_filterMatrix)
        return;
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    auto set = [&](int tag, int state) {
        if (const platform::CellRef cell = m_filterMatrix->cellWithTag(tag))
            cell->setState(state);
    };
    set(AppointmentsTag, defaults.boolForKey(kHideEvents) ? platform::OffState : platform::OnState);
    // Mixed is allowed before the state is set, because the matrix given to this controller need
    // not come from makeFilterMatrix and the next step may ask for the mixed state.
    if (const platform::CellRef cell = m_filterMatrix->cellWithTag(ToDosTag))
        cell->setAllowsMixedState(true);
    set(ToDosTag, defaults.boolForKey(kHideTodos)            ? platform::OffState
                  : defaults.boolForKey(kHideCompletedTodos) ? platform::OnState
                                                             : platform::MixedState);
    set(NotesTag, defaults.boolForKey(kHideNotes) ? platform::OffState : platform::OnState);
    m_filterMatrix->setNeedsDisplay(true);
    // Comes after the states are set, since it picks the image from the to-do cell's new state.
    updateToDoImage();
}

// With the cells on, mixed and off the answer is 0 and 1. The difference between on and mixed is
// lost here; excludedStatusForTag reads the to-do cell again to recover it. The list is empty both
// when all cells are off and when there is no matrix.
EventFilterController::Tags EventFilterController::currentFilters() const
{
    Tags tags;
    if (!m_filterMatrix)
        return tags;
    for (const platform::CellRef& cell : m_filterMatrix->cells())
        if (cell->state() != platform::OffState)
            tags << cell->tag();
    return tags;
}

// Turning everything on puts the to-do cell on, not mixed, so finished to-dos stay hidden. Only
// the cells change: the defaults keep their values until saveFilterButtons runs.
void EventFilterController::setAllFilters(bool on)
{
    if (!m_filterMatrix)
        return;
    for (const platform::CellRef& cell : m_filterMatrix->cells())
        cell->setState(on ? platform::OnState : platform::OffState);
    m_filterMatrix->setNeedsDisplay(true);
}

void EventFilterController::setFilters(const std::optional<Tags>& tags)
{
    if (!tags) {
        setAllFilters(true);
        return;
    }
    // All cells are cleared first so that none from an earlier choice stays on. An empty list of
    // tags therefore ends with everything off, unlike no list at all.
    setAllFilters(false);
    for (int tag : *tags)
        if (const platform::CellRef cell = m_filterMatrix ? m_filterMatrix->cellWithTag(tag) : nullptr)
            cell->setState(platform::OnState);
}

// The states are left alone, so disabled cells still take part in filtering and fetching.
void EventFilterController::setFetchMatrixEnabled(bool enabled)
{
    if (!m_filterMatrix)
        return;
    for (const platform::CellRef& cell : m_filterMatrix->cells())
        cell->setEnabled(enabled);
    m_filterMatrix->setNeedsDisplay(true);
}

// The sender is ignored and the cells are read instead. With all of them off the delegate gets no
// list rather than an empty one.
void EventFilterController::filterAction(platform::Object*)
{
    if (m_delegate)
        m_delegate->setFilteredEvents(eventsForFilters(currentFilters()));
}

EventFilterController::EventList EventFilterController::filteredEventTypes(const EventList& events) const
{
    const int appointments = stateOfTag(AppointmentsTag), toDos = stateOfTag(ToDosTag), notes = stateOfTag(NotesTag);
    // With appointments and notes shown and the to-do cell mixed, no kind or status is left out,
    // so the list is returned without a pass over it.
    if (events.empty()
        || (appointments != platform::OffState && notes != platform::OffState && toDos == platform::MixedState))
        return events;
    EventList kept;
    Kinds kinds;
    for (const EventRef& item : events) {
        if (!item)
            continue;
        if ((appointments == platform::OffState && kinds.isAppointment(*item))
            || (toDos == platform::OffState && kinds.isToDo(*item)) || (notes == platform::OffState && kinds.isNote(*item)))
            continue;
        // The test looks at the status alone, not the kind: with the to-do cell on, a cancelled
        // appointment is dropped too, while with the cell mixed or off it is kept.
        if (toDos == platform::OnState) {
            const QString status = item->valueForKey(kStatus).toString();
            if (status == kCompleted || status == kCancelled)
                continue;
        }
        kept.push_back(item);
    }
    return kept;
}

std::optional<EventFilterController::EventList> EventFilterController::filterArray(const std::optional<EventList>& entries,
                                                                                    const Tags& tags)
{
    if (!entries || entries->empty() || tags.isEmpty())
        return std::nullopt;
    EventList kept;
    Kinds kinds;
    for (const EventRef& entry : *entries) {
        if (!entry)
            continue;
        // Here an appointment is whatever is neither a to-do nor a note, so items of other classes
        // go with the appointments tag. If no entry matches, the result is an empty list, not
        // nothing.
        const bool toDo = kinds.isToDo(*entry), note = kinds.isNote(*entry);
        const bool matches = (tags.contains(AppointmentsTag) && !toDo && !note) || (tags.contains(ToDosTag) && toDo)
                             || (tags.contains(NotesTag) && note);
        if (matches)
            kept.push_back(entry);
    }
    return kept;
}

QString EventFilterController::entityForTag(int tag)
{
    switch (tag) {
    case ToDosTag:
        return QStringLiteral("todos");
    case NotesTag:
        return QStringLiteral("notes");
    default:
        return QStringLiteral("events");
    }
}

// The to-do answer follows the live cell and the other two follow the defaults, all read at each
// call, so a change counts from the next fetch. Without a matrix the to-do cell reads as off and
// no to-do status is excluded.
QString EventFilterController::excludedStatusForTag(int tag) const
{
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    switch (tag) {
    case ToDosTag:
        return stateOfTag(ToDosTag) == platform::OnState ? kCompleted : QString();
    case NotesTag:
        return defaults.boolForKey(QStringLiteral("HideCompletedNotes")) ? QStringLiteral("final") : QString();
    default:
        return defaults.boolForKey(QStringLiteral("HideCompletedEvents")) ? QStringLiteral("confirmed") : QString();
    }
}

std::shared_ptr<DyXMLQualifier> EventFilterController::qualifierFromDate(const CalendarDate& from, const CalendarDate& to,
                                                                         const QString& status)
{
    // Equal validity means both dates or neither, which this qualifier doesn't cover. With only a
    // start the test is startTime >= start; with only an end it is endTime <= end.
    if (from.isValid() == to.isValid())
        return nullptr;
    const QVariant side = platform::toVariant(from.isValid() ? from : to);
    const QString comparison = from.isValid() ? QStringLiteral("startTime >= %@") : QStringLiteral("endTime <= %@");
    if (status.isEmpty())
        return DyXMLQualifier::qualifierWithFormat(comparison, side);
    // The arguments fill the placeholders in order, so the date has to come before the status.
    return DyXMLQualifier::qualifierWithFormat(comparison + QStringLiteral(" AND status != %@"), side, status);
}

// The map is taken by value: the status inserted for one tag doesn't reach the caller's map, which
// eventsForFilters passes again for the next tag.
std::shared_ptr<DyXMLFetchSpecification> EventFilterController::fetchSpecificationForTag(int tag, const CalendarDate& from,
                                                                                         const CalendarDate& to,
                                                                                         QVariantMap userInfo) const
{
    const QString entity = entityForTag(tag);
    const QString status = excludedStatusForTag(tag);
    // On this path the store's qualifier does the whole test and userInfo isn't used.
    if (auto qualifier = qualifierFromDate(from, to, status))
        return DyXMLFetchSpecification::fetchSpecificationWithEntityName(entity, std::move(qualifier));
    userInfo.insert(kStatus, status.isNull() ? QStringLiteral("") : status);
    // The dates only choose the path. The in-memory test reads its range from "from" and "to" in
    // userInfo, so a caller with two dates has to put them there, or set "displayAll".
    return DyXMLFetchSpecification::fetchSpecificationWithEntityName(entity, intersectsSelector(), userInfo);
}

std::optional<EventFilterController::EventList> EventFilterController::eventsForFilters(const Tags& tags)
{
    CalendarModel* model = m_delegate ? m_delegate->calendarModel() : nullptr;
    if (tags.isEmpty() || !model)
        return std::nullopt;
    // No dates are passed below, so each fetch takes the in-memory test, and this entry makes that
    // test skip the range.
    QVariantMap userInfo{{QStringLiteral("displayAll"), true}};
    if (tags.size() == 1) {
        userInfo.insert(QStringLiteral("calendars"), platform::toVariant(m_delegate->calendars()));
        return itemsOfRecords(model->eventsForFetchSpecification(fetchSpecificationForTag(tags.first(), {}, {}, userInfo)));
    }
    // Results are joined in the order of the tags and not sorted by date. A fetch that answers
    // nothing is passed over, so several tags give a list, possibly empty.
    EventList result;
    for (int tag : tags)
        if (const auto items = itemsOfRecords(model->eventsForFetchSpecification(fetchSpecificationForTag(tag, {}, {}, userInfo))))
            result.insert(result.end(), items->begin(), items->end());
    return result;
}

EventFilterController::EventRef EventFilterController::itemOf(const platform::ObjectRef& entry)
{
    if (auto item = std::dynamic_pointer_cast<Event>(entry))
        return item;
    if (const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(entry))
        return std::dynamic_pointer_cast<Event>(record->boundUserObject());
    return nullptr;
}

// Returns the element as it was given, record or item, not the item found inside it. The checks
// run in order: dates, status, "displayAll", range. An item with neither start nor end fails even
// under "displayAll".
platform::ObjectRef EventFilterController::intersectsWithValuesFromDictionary(const platform::ObjectRef& element,
                                                                              const QVariantMap& userInfo)
{
    const EventRef item = itemOf(element);
    if (!item || (!item->startTime().isValid() && !item->storedEndTime().isValid()))
        return nullptr;
    const QString excluded = userInfo.value(kStatus).toString();
    // Cancelled items go only along with an excluded status: excluding "confirmed" drops confirmed
    // and cancelled items, while excluding nothing keeps both.
    if (!excluded.isEmpty()) {
        const QString status = item->valueForKey(kStatus).toString();
        if (status == excluded || status == kCancelled)
            return nullptr;
    }
    if (userInfo.value(QStringLiteral("displayAll")).toBool())
        return element;
    const DyDateRange range{userInfo.value(QStringLiteral("from")).value<CalendarDate>(),
                            userInfo.value(QStringLiteral("to")).value<CalendarDate>()};
    return EventDateExtensions::intersectsWithDateRange(*item, range) ? element : nullptr;
}

DyXMLFetchSelector EventFilterController::intersectsSelector()
{
    return {QStringLiteral("intersectsWithValuesFromDictionary:"),
            [](const platform::ObjectRef& element, const QVariant& userInfo) -> std::optional<bool> {
                // A null result becomes false, so the selector gives a definite answer for every
                // element. User info that isn't a map turns into an empty one, with no status and
                // no range.
                return intersectsWithValuesFromDictionary(element, userInfo.toMap()) != nullptr;
            }};
}

// No records stay nothing, while records without an event yield an empty or shorter list.
std::optional<EventFilterController::EventList> EventFilterController::itemsOfRecords(const std::optional<DyXMLNodeList>& records)
{
    if (!records)
        return std::nullopt;
    EventList items;
    items.reserve(records->size());
    // The records of a calendar are of one class and their items of a few.
    ClassCast<const DyXMLGenericRecord, const DyXMLNode> asRecord;
    ClassCast<Event, platform::Object> asItem;
    for (const DyXMLNodeRef& node : *records) {
        const DyXMLGenericRecord* record = asRecord(node.get());
        if (!record)
            continue;
        const platform::ObjectRef& bound = record->boundUserObject();
        // The new pointer shares ownership with the bound object but points to the event the cast
        // found, which saves a second dynamic cast and keeps the object alive.
        if (Event* item = asItem(bound.get()))
            items.emplace_back(bound, item);
    }
    return items;
}
