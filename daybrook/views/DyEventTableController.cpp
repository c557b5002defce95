/*
 * Fills a table with the items an owner supplies row by row, and lets the user tick and select
 * them. The table asks for counts, values and cell setup here, and the row data behind the answers
 * comes from the delegate through the base class. If that delegate is also a DyEventTableDelegate,
 * it can answer some questions itself and is told of edits. Ticks are kept in the base's
 * selectionState as flags by row index, apart from the table's own selected rows. configView has
 * to run first, as it gives the columns their cells and connects the table.
 */
#include "daybrook/views/DyEventTableController.h"

#include "DyFoundation/DayUtilities.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/views/CalendarItemCellInterface.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/TextFieldCell.h"

#include <QVariantMap>

namespace {

const QString kEventColumn = QStringLiteral("event");
const QString kDisplayColumn = QStringLiteral("display");
const QString kDateColumn = QStringLiteral("date");

// The date a row is grouped by: the occurrence's start, the item's start, or
// its due date when it has none, on the user's clock.
platform::CalendarDate rowDate(const Event& event, const platform::CalendarDate& occurrence)
{
    // The occurrence wins because a repeated item has one start of its own: an item starting on 1
    // March, shown for its occurrence on 8 March, is grouped under 8 March.
    if (occurrence.isValid())
        return Event::inUserTimeZone(occurrence);
    const auto start = platform::fromVariant<platform::CalendarDate>(event.valueForKey(QStringLiteral("startTime")));
    if (start.isValid())
        return Event::inUserTimeZone(start);
    return Event::inUserTimeZone(
        platform::fromVariant<platform::CalendarDate>(event.valueForKey(QStringLiteral("expirationTime"))));
}

// Two row objects stand for the same item: the same object, or a record and its own item.
bool sameItem(const platform::ObjectRef& a, const platform::ObjectRef& b)
{
    if (a == b)
        return true;
    // Testing item first keeps two objects that both lack an item from matching as null equals
    // null.
    const auto item = DyEventTableController::itemOf(a);
    return item && item == DyEventTableController::itemOf(b);
}

} // namespace

DyEventTableController::DyEventTableController() = default;

DyEventTableController::~DyEventTableController()
{
    // A table that outlives its controller asks it nothing any more.
    if (platform::TableView* table = tableView()) {
        // Each role is cleared only while this controller still holds it, so a data source or
        // delegate set later by someone else stays connected.
        if (table->dataSource() == this)
            table->setDataSource(nullptr);
        if (table->delegate() == this)
            table->setDelegate(nullptr);
    }
}

platform::CellRef DyEventTableController::makeCalendarCell()
{
    const QString text = QStringLiteral("CalendarItem");
    // Made by class name, so this code needs no link to the item cell's class; an empty result
    // falls back to a text cell.
    platform::CellRef made = platform::ClassRegistry<platform::Cell, QString>::shared().create(QStringLiteral("CalendarItemCell"), text);
    return made ? made : std::make_shared<platform::TextFieldCell>(text);
}

const platform::CellRef& DyEventTableController::sharedCalendarCell()
{
    // Made once, on the first call, and kept. CalendarItemCell must be registered before then, or
    // the plain text cell stays for the rest of the run.
    static const platform::CellRef cell = makeCalendarCell();
    return cell;
}

const platform::CellRef& DyEventTableController::sharedButtonCell()
{
    static const platform::CellRef cell = std::make_shared<platform::ButtonCell>(QString());
    return cell;
}

platform::TableView* DyEventTableController::tableView() const
{
    // Null when there is no view, when it has been destroyed, or when it is not a table, so
    // callers test the result.
    return dynamic_cast<platform::TableView*>(controllerView());
}

DyEventTableDelegate* DyEventTableController::tableDelegate() const
{
    // The two delegate interfaces are unrelated types, so this cast finds the second one only in
    // an owner that implements both, and gives null otherwise.
    return dynamic_cast<DyEventTableDelegate*>(delegate());
}

std::shared_ptr<Event> DyEventTableController::itemOf(const platform::ObjectRef& object)
{
    if (auto event = std::dynamic_pointer_cast<Event>(object))
        return event;
    if (const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(object))
        return std::dynamic_pointer_cast<Event>(record->userObjectRef());
    return nullptr;
}

void DyEventTableController::configView(platform::View* view)
{
    auto* table = dynamic_cast<platform::TableView*>(view);
    if (!table)
        return;
    const platform::Font small = platform::QtFont::systemFontOfSize(10);
    for (const platform::TableColumnRef& column : table->tableColumns()) {
        if (column->identifier() == kEventColumn) {
            column->setDataCell(sharedCalendarCell());
        } else if (column->identifier() == kDisplayColumn) {
            const auto box = std::dynamic_pointer_cast<platform::ButtonCell>(sharedButtonCell());
            box->setEditable(false);
            box->setButtonType(platform::ButtonType::Switch);
            box->setBezelStyle(2);
            box->setFont(small);
            column->setDataCell(box);
            column->setEditable(true);
        }
        // Runs for each column, so those that keep the cell they came with get the same font and
        // size.
        column->dataCell()->setFont(small);
        column->dataCell()->setControlSize(platform::ControlSize::Small);
    }
    table->setIntercellSpacing(platform::Size(4, 2));
    table->setDataSource(this);
    table->setDelegate(this);
}

// ---- Data source and delegate.

int DyEventTableController::numberOfRowsInTableView(platform::TableView* table)
{
    return numberOfEventsInView(table);
}

QVariant DyEventTableController::tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column,
                                                                    int row)
{
    const QString& identifier = column->identifier();
    // Answered before the owner is asked, so an owner cannot replace this value. It is the row
    // object as supplied, possibly a record, whereas the columns below work on the item inside it.
    if (identifier == kEventColumn)
        return platform::toVariant(eventAtIndex(row));
    if (DyEventTableDelegate* owner = tableDelegate())
        if (const auto answer = owner->tableViewObjectValueForTableColumn(table, column, row))
            return *answer;
    if (identifier == kDisplayColumn) {
        const auto& state = selectionState();
        // The state can be shorter than the table, and rows past its end read as off: with three
        // flags, row 3 fails 3 < 3 and gives 0.
        return state && row < int(state->size()) && (*state)[size_t(row)] ? 1 : 0;
    }
    const auto item = itemOf(eventAtIndex(row));
    if (!item)
        return {};
    if (identifier == kDateColumn)
        return EventItemExtensions::eventDateDescription(*item);
    return item->valueForKey(identifier);
}

void DyEventTableController::tableViewSetObjectValue(platform::TableView* table, const QVariant& value,
                                                     platform::TableColumn* column, int row)
{
    // A tick is stored first and reaches the owner twice, through selectionForEvent and then
    // through tableViewSetObjectValue below, when the state already holds the new value.
    if (column->identifier() == kDisplayColumn)
        selectionForEvent(eventAtIndex(row), value, row);
    if (DyEventTableDelegate* owner = tableDelegate())
        owner->tableViewSetObjectValue(table, value, column, row);
}

std::optional<bool> DyEventTableController::tableViewShouldEditTableColumn(platform::TableView* table, platform::TableColumn* column,
                                                                          int row)
{
    // No owner and an owner without an opinion both end as nullopt, which allows the edit.
    const auto answer = tableDelegate() ? tableDelegate()->tableViewShouldEditTableColumn(table, column, row) : std::nullopt;
    return answer.value_or(true);
}

std::optional<bool> DyEventTableController::tableViewShouldSelectRow(platform::TableView* table, int row)
{
    const auto answer = tableDelegate() ? tableDelegate()->tableViewShouldSelectRow(table, row) : std::nullopt;
    return answer.value_or(true);
}

void DyEventTableController::tableViewWillDisplayCell(platform::TableView* table, platform::Cell* cell,
                                                      platform::TableColumn* column, int row)
{
    if (column->identifier() == kEventColumn && !dynamic_cast<CalendarItemCellInterface*>(cell)) {
        // A plain cell (no item cell is installed) shows the item's summary.
        const auto item = itemOf(eventAtIndex(row));
        // Set even without an item or summary, so that the text of a row drawn earlier does not
        // remain in the shared cell.
        cell->setStringValue(item && item->summary() ? item->summary()->string() : QString());
    }
    if (column->identifier() == kEventColumn)
        if (auto* itemCell = dynamic_cast<CalendarItemCellInterface*>(cell)) {
            const auto item = itemOf(eventAtIndex(row));
            // The cell serves many rows, so each setter here is called for each row, even with a
            // null item or an invalid date, to replace what the last row left.
            itemCell->setEvent(item);
            // A row of one occurrence shows that occurrence's times.
            const platform::CalendarDate occurrence = occurrenceAtIndex(row);
            itemCell->setStartTime(occurrence);
            // The end is the occurrence's start plus the item's own length: an item from 9:00 to
            // 10:30 with an occurrence at 9:00 on 8 March ends at 10:30 that day. Without an
            // occurrence or an end time an invalid date is passed.
            itemCell->setEndTime(occurrence.isValid() && item && item->hasEndTime()
                                     ? occurrence.dateByAddingTimeInterval(item->endTime().timeIntervalSinceDate(item->startTime()))
                                     : platform::CalendarDate());
            // The date shows on the first row of each day.
            bool firstOfDay = row == 0;
            // Row 0 has no predecessor, so the owner is not asked for row -1.
            if (!firstOfDay) {
                const auto previous = itemOf(eventAtIndex(row - 1));
                const platform::CalendarDate date = item ? rowDate(*item, occurrence) : platform::CalendarDate();
                const platform::CalendarDate previousDate =
                    previous ? rowDate(*previous, occurrenceAtIndex(row - 1)) : platform::CalendarDate();
                // A missing date on either side counts as a new day. Only neighbours are compared,
                // so rows should come in date order: Monday, Monday, Tuesday shows dates on rows 0
                // and 2, but Monday, Tuesday, Monday shows all three.
                firstOfDay = !date.isValid() || !previousDate.isValid() || !DayUtilities::isSameDay(previousDate, date);
            }
            itemCell->setDisplayDate(firstOfDay);
        }
    // The owner comes last, so its changes to the cell override those made above.
    if (DyEventTableDelegate* owner = tableDelegate())
        owner->tableViewWillDisplayCell(table, cell, column, row);
}

void DyEventTableController::tableViewSelectionDidChange(const platform::Notification& notification)
{
    platform::TableView* table = tableView();
    if (!table || notification.objectRef().get() != table || !postNotification())
        return;
    // An empty or multiple selection posts nothing, so observers are not told when the selection
    // is cleared.
    const std::vector<int> rows = table->selectedRows();
    if (rows.size() != 1)
        return;
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("EventSelected"),
        QVariantMap{{QStringLiteral("Sender"), platform::toVariant(sharedAs<DyEventTableController>())},
                    {QStringLiteral("Event"), platform::toVariant(itemOf(eventAtIndex(rows.front())))}});
}

// ---- Updates and selections.

void DyEventTableController::updateViews(bool force)
{
    platform::TableView* table = tableView();
    if (!table)
        return;
    if (!force) {
        table->reloadData();
        return;
    }
    // The old rows are still selected during this call, so the owner can read them before
    // deselectAll drops them.
    if (DyEventTableDelegate* owner = tableDelegate())
        owner->willUpdateViews(table);
    table->deselectAll();
    table->reloadData();
    if (DyEventTableDelegate* owner = tableDelegate())
        owner->didUpdateViews(table);
}

void DyEventTableController::update(platform::Object*)
{
    if (platform::TableView* table = tableView())
        table->reloadData();
}

std::optional<platform::ObjectList> DyEventTableController::selectedEvents()
{
    const platform::TableView* table = tableView();
    if (!table || table->numberOfSelectedRows() == 0)
        return std::nullopt;
    platform::ObjectList events;
    // Selected rows without an object are skipped, so the result can be an empty list, which
    // differs from the nullopt for no selected rows.
    for (const int row : table->selectedRows())
        if (platform::ObjectRef event = eventAtIndex(row))
            events.push_back(std::move(event));
    return events;
}

std::optional<QVariantList> DyEventTableController::selectedItems()
{
    const platform::TableView* table = tableView();
    if (!table || table->numberOfSelectedRows() == 0)
        return std::nullopt;
    QVariantList items;
    for (const int row : table->selectedRows()) {
        const QVariant item = objectAtIndex(row);
        if (item.isValid())
            items.push_back(item);
    }
    return items;
}

void DyEventTableController::setSelection(const std::optional<platform::ObjectList>& items)
{
    // With no list and nothing ticked the state stays as it is and only the reload happens.
    // Otherwise all flags are rebuilt for the current row count.
    if (items || selection()) {
        const int rows = numberOfEventsInView(controllerView());
        // The clamp keeps a negative count from turning into a huge size_t.
        std::vector<bool> state(size_t(std::max(0, rows)), false);
        if (items)
            for (int row = 0; row < rows; ++row) {
                const platform::ObjectRef event = eventAtIndex(row);
                // sameItem lets a list of items tick rows that hold records. For rows A, B, C the
                // list C, A gives on, off, on; order and duplicates do not matter, and entries
                // without a row are ignored.
                state[size_t(row)] =
                    event && std::any_of(items->begin(), items->end(), [&](const platform::ObjectRef& i) { return sameItem(i, event); });
            }
        setSelectionState(std::move(state));
    }
    update(this);
}

std::optional<platform::ObjectList> DyEventTableController::selection()
{
    const auto& state = selectionState();
    if (!state)
        return std::nullopt;
    platform::ObjectList items;
    // Flags hold positions, not items, so each one is resolved to whatever the owner now has at
    // that row.
    for (size_t row = 0; row < state->size(); ++row)
        if ((*state)[row])
            if (platform::ObjectRef event = eventAtIndex(int(row)))
                items.push_back(std::move(event));
    if (items.empty())
        return std::nullopt;
    return items;
}

void DyEventTableController::selectionForEvent(const platform::ObjectRef& event, const QVariant& value, int row)
{
    // A negative row stores nothing, but the owner is still told below.
    if (row >= 0) {
        // A row the state does not reach yet (a click before any setSelection) gets one.
        std::vector<bool> state = selectionState().value_or(std::vector<bool>());
        // With no state, five rows and a click on row 2, the size becomes max(3, 5) = 5. The row +
        // 1 part keeps the write below in range even if the owner reports fewer rows.
        if (int(state.size()) <= row)
            state.resize(size_t(std::max(row + 1, numberOfEventsInView(controllerView()))), false);
        state[size_t(row)] = value.toInt() != 0;
        setSelectionState(std::move(state));
    }
    if (DyEventTableDelegate* owner = tableDelegate())
        owner->selectionForEvent(event, value, row);
}
