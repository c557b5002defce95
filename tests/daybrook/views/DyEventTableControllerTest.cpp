/*
 * Runs an event table controller against a real table in a window, with an owner that supplies the
 * rows and records the calls it gets. The controller takes rows from the owner, gives the columns
 * their cells and answers the table's questions about values and editing. Two selections are kept
 * apart: check boxes, read with selection(), and selected rows, read with selectedEvents() and
 * selectedItems(). The fixture must register the item cell's class and connect owner and table
 * before awakeFromNib(); setRows() then replaces the rows and reloads. The tests act through
 * clicks, row selection and rendering, and compare cell states, logged calls, notifications and
 * pixels.
 */
#include "tests/DyFoundation/DateFixture.h"
#include "tests/platform/ui/TableTestSupport.h"
#include "tests/platform/ui/UITestSupport.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/views/CalendarItemCellInterface.h"
#include "daybrook/views/DyEventImageButtonCell.h"
#include "daybrook/views/DyEventTableController.h"
#include "daybrook/views/DyEventTableView.h"
#include "daybrook/views/DyEventTextFieldCell.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TextFieldCell.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The item cell a list makes by name: it remembers what the table told it, row by row.
class RecordingItemCell : public TextFieldCell, public CalendarItemCellInterface {
public:
    // The registry makes cells from one QString, so a registered class needs this constructor.
    explicit RecordingItemCell(const QString& text) : TextFieldCell(text) {}
    // A copy must stay a RecordingItemCell and keep its event. As the list of records is static,
    // copies write to the same one.
    std::shared_ptr<Cell> copy() const override { return std::make_shared<RecordingItemCell>(*this); }

    void setEvent(const std::shared_ptr<::Event>& event) override { m_event = event; }
    void setStartTime(const CalendarDate&) override {}
    void setEndTime(const CalendarDate&) override {}
    void setDisplayDate(bool flag) override
    {
        // Pairs the flag with the event set last, so setEvent() has to come first for a row; the
        // other way round the flag would go to the event of the row before.
        if (shown)
            shown->emplace_back(m_event, flag);
    }
    void setTwoColumnLayout(bool) override {}

    // Points to the running fixture's list and owns nothing; while it is null, nothing is
    // recorded. It is static because the table makes the cell by name and a test has no instance
    // to hand the list to.
    static inline std::vector<std::pair<std::shared_ptr<::Event>, bool>>* shown = nullptr;

private:
    std::shared_ptr<::Event> m_event;
};

// The owner of the list: rows of items, and the optional answers a test turns on.
struct Owner : DyEventViewDelegate, DyEventTableDelegate {
    std::vector<ObjectRef> rows;
    bool posts = true;
    bool suppliesValues = false;
    // Three answers: true, false, or no answer, which leaves the decision to the controller.
    std::optional<bool> editable;
    // The hooks and check box calls in the order they came, as short texts.
    std::vector<QString> calls;

    // An index outside the rows answers null instead of reaching past the vector.
    ObjectRef eventAtIndex(int index) override { return index >= 0 && index < int(rows.size()) ? rows[size_t(index)] : nullptr; }
    // Carries the row number, so a test can tell from a selected item which row it came from.
    QVariant objectAtIndex(int index) override { return QVariantMap{{QStringLiteral("row"), index}}; }
    int numberOfEventsInView(View*) override { return int(rows.size()); }
    bool postNotification() override { return posts; }

    std::optional<QVariant> tableViewObjectValueForTableColumn(TableView*, TableColumn* column, int row) override
    {
        // No value means that the controller works out its own for this cell.
        if (!suppliesValues)
            return std::nullopt;
        return QVariant(QStringLiteral("%1 %2").arg(column->identifier()).arg(row));
    }
    std::optional<bool> tableViewShouldEditTableColumn(TableView*, TableColumn*, int) override { return editable; }
    void willUpdateViews(TableView* table) override
    {
        // Notes the number of selected rows at the moment of the call, which shows whether the
        // table was deselected before or after the hook.
        calls.push_back(QStringLiteral("will %1").arg(table->numberOfSelectedRows()));
    }
    void didUpdateViews(TableView* table) override { calls.push_back(QStringLiteral("did %1").arg(table->numberOfSelectedRows())); }
    void selectionForEvent(const ObjectRef& event, const QVariant& value, int row) override
    {
        // Three numbers: whether the event is the very object of that row, the new check value,
        // and the row. Turning off row 1 gives "check 1 0 1". The row is not range-checked here,
        // so it must be one of the owner's.
        calls.push_back(QStringLiteral("check %1 %2 %3").arg(event == rows[size_t(row)]).arg(value.toInt()).arg(row));
    }
};

class EventTable : public DateFixture {
protected:
    EventTable()
    {
        // Registered before the controller fits out the columns, because an unknown class name
        // yields a plain text cell.
        ClassRegistry<Cell, QString>::shared().registerClass<RecordingItemCell>(QStringLiteral("CalendarItemCell"));
        RecordingItemCell::shown = &shown;
        // The tests address columns by position as well: 0 display, 1 event, 2 date, 3 summary.
        for (const char* id : {"display", "event", "date", "summary"}) {
            auto column = std::make_shared<TableColumn>(QString::fromLatin1(id));
            column->setWidth(60);
            table->addTableColumn(column);
        }
        // Owner and table are set before awakeFromNib(), which needs the table to give its columns
        // their cells.
        controller->setDelegate(&owner);
        controller->setControllerView(table);
        controller->awakeFromNib();
        table->setHeaderVisible(false);
        uitest::showInWindow(*window, table);
    }
    ~EventTable() override
    {
        // The shared item cell can outlive this fixture, so it must not keep pointing to the
        // fixture's list.
        RecordingItemCell::shown = nullptr;
        // Members are destroyed in reverse order, so the owner would go before the controller,
        // which was given its address. Dropping the controller here keeps that order from
        // mattering.
        controller.reset();
    }

    static std::shared_ptr<::Event> appointment(const QString& summary, const CalendarDate& start)
    {
        auto item = std::make_shared<Appointment>();
        item->setSummary(AttributedString(summary));
        item->setStartTime(start);
        // The arguments run from years to seconds, so the appointment lasts one hour.
        item->setEndTime(start.dateByAddingYears(0, 0, 0, 1, 0, 0));
        return item;
    }
    static std::shared_ptr<::Event> todo(const QString& summary, const CalendarDate& due)
    {
        auto item = std::make_shared<ToDo>();
        item->setSummary(AttributedString(summary));
        // Just the due date is set; without a start, the to-do has to be placed by this date.
        item->setExpirationTime(due);
        return item;
    }
    void setRows(std::vector<ObjectRef> rows)
    {
        owner.rows = std::move(rows);
        // Reloads the table, so its row count and cells follow the new rows.
        controller->update(nullptr);
    }
    // The check box of a row, as shown.
    int checkOf(int row) { return table->preparedCellAtColumn(0, row)->state(); }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 260, 200));
    std::shared_ptr<DyEventTableView> table = std::make_shared<DyEventTableView>(Rect(0, 0, 260, 200));
    std::shared_ptr<DyEventTableController> controller = std::make_shared<DyEventTableController>();
    Owner owner;
    std::vector<std::pair<std::shared_ptr<::Event>, bool>> shown;
};

TEST_F(EventTable, TheColumnsGetTheSharedCellsAndTheSmallFont)
{
    // The same object, not an equal one: the column uses the shared cell itself.
    EXPECT_EQ(table->tableColumnWithIdentifier(QStringLiteral("event"))->dataCell(), DyEventTableController::sharedCalendarCell());
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordingItemCell>(DyEventTableController::sharedCalendarCell()))
        << "the item cell is made by its class name";
    EXPECT_EQ(DyEventTableController::sharedCalendarCell()->stringValue(), QStringLiteral("CalendarItem"));
    const auto box = std::dynamic_pointer_cast<ButtonCell>(table->tableColumnWithIdentifier(QStringLiteral("display"))->dataCell());
    ASSERT_TRUE(box);
    EXPECT_EQ(box, DyEventTableController::sharedButtonCell());
    EXPECT_EQ(box->buttonType(), ButtonType::Switch);
    EXPECT_EQ(box->bezelStyle(), 2);
    EXPECT_FALSE(box->isEditable());
    EXPECT_TRUE(table->tableColumnWithIdentifier(QStringLiteral("display"))->isEditable());
    // Covers the date and summary columns too, whose cells are not the shared ones.
    for (const auto& column : table->tableColumns()) {
        EXPECT_EQ(column->dataCell()->font().pointSize(), 10.0f) << column->identifier().toStdString();
        EXPECT_EQ(column->dataCell()->controlSize(), ControlSize::Small);
    }
    EXPECT_EQ(table->intercellSpacing(), Size(4, 2));
    EXPECT_EQ(table->dataSource(), controller.get());
}

TEST_F(EventTable, TheItemCellIsMadeByItsClassNameOrIsAPlainTextCell)
{
    ClassRegistry<Cell, QString>::shared().unregisterClass(QStringLiteral("CalendarItemCell"));
    // Makes a new cell at each call. The shared cell would not show the changed registration,
    // since it may have been made earlier.
    const CellRef plain = DyEventTableController::makeCalendarCell();
    EXPECT_EQ(plain->className(), QStringLiteral("NSTextFieldCell"));
    EXPECT_EQ(plain->stringValue(), QStringLiteral("CalendarItem"));
    // The next call finds the class again, so makeCalendarCell() looks the name up each time
    // instead of keeping its first answer.
    ClassRegistry<Cell, QString>::shared().registerClass<RecordingItemCell>(QStringLiteral("CalendarItemCell"));
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordingItemCell>(DyEventTableController::makeCalendarCell()));
}

// Without an item cell installed the item column still says which item a row is.
TEST_F(EventTable, APlainItemCellShowsEachRowsSummary)
{
    // This cell lacks the item cell interface and cannot be given an event, so the row's text has
    // to come from the controller.
    table->tableColumnWithIdentifier(QStringLiteral("event"))->setDataCell(std::make_shared<TextFieldCell>(QStringLiteral("CalendarItem")));
    // An item without a summary must come out empty. One cell serves all three rows, so a text
    // left over from "Dentist" or from the cell's making would show here.
    auto untitled = std::make_shared<Appointment>();
    setRows({appointment(QStringLiteral("Dentist"), at("2005-03-07T09:00:00+01:00")), untitled,
             appointment(QStringLiteral("Lunch"), at("2005-03-07T12:00:00+01:00"))});
    const QString expected[] = {QStringLiteral("Dentist"), QString(), QStringLiteral("Lunch")};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table->preparedCellAtColumn(1, row)->stringValue(), expected[row]) << row;
}

TEST_F(EventTable, DatesHeadEachDaysFirstRowAndToDosGoByTheirDueDate)
{
    const auto monday9 = appointment(QStringLiteral("a"), at("2005-03-07T09:00:00+01:00"));
    const auto monday14 = appointment(QStringLiteral("b"), at("2005-03-07T14:00:00+01:00"));
    const auto tuesday8 = appointment(QStringLiteral("c"), at("2005-03-08T08:00:00+01:00"));
    const auto dueTuesday = todo(QStringLiteral("d"), at("2005-03-08T18:00:00+01:00"));
    const auto dueWednesday = todo(QStringLiteral("e"), at("2005-03-09T10:00:00+01:00"));
    setRows({monday9, monday14, tuesday8, dueTuesday, dueWednesday});
    // Drops what was recorded while the rows were loaded, so the flags come from the one drawing
    // below.
    shown.clear();
    table->renderToImage();
    std::map<::Event*, bool> heads;
    // If a row is prepared more than once, its last flag counts.
    for (const auto& [event, flag] : shown)
        heads[event.get()] = flag;
    // A row heads a day when its date differs from that of the row above: 7 March starts with "a",
    // 8 March with "c", and 9 March with "e".
    EXPECT_TRUE(heads[monday9.get()]);
    EXPECT_FALSE(heads[monday14.get()]);
    EXPECT_TRUE(heads[tuesday8.get()]);
    EXPECT_FALSE(heads[dueTuesday.get()]) << "a to-do without a start goes by its due date";
    EXPECT_TRUE(heads[dueWednesday.get()]);

    // The other columns: the item's date text and its value for the key.
    EXPECT_EQ(controller->tableViewObjectValueForTableColumn(table.get(), table->tableColumnWithIdentifier(QStringLiteral("summary")), 2)
                  .value<AttributedString>()
                  .string(),
              QStringLiteral("c"));
    EXPECT_FALSE(controller->tableViewObjectValueForTableColumn(table.get(), table->tableColumnWithIdentifier(QStringLiteral("date")), 0)
                     .toString()
                     .isEmpty());
    // The item column hands over the item itself rather than a text, so that the cell can draw
    // from it.
    EXPECT_EQ(controller->tableViewObjectValueForTableColumn(table.get(), table->tableColumnWithIdentifier(QStringLiteral("event")), 1),
              toVariant(ObjectRef(monday14)));
}

TEST_F(EventTable, CheckBoxesFollowTheSelectionGivenAndTheClicks)
{
    std::vector<ObjectRef> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(appointment(QStringLiteral("item %1").arg(i), at("2005-03-07T09:00:00+01:00").dateByAddingYears(0, 0, i, 0, 0, 0)));
    setRows(items);
    EXPECT_FALSE(controller->selection()) << "no check box is on yet";
    // Given as rows 3 and 1; the order of the list does not matter, as the answer below follows
    // the rows.
    controller->setSelection(ObjectList{items[3], items[1]});
    std::vector<int> checks;
    for (int row = 0; row < 5; ++row)
        checks.push_back(checkOf(row));
    EXPECT_EQ(checks, (std::vector<int>{0, 1, 0, 1, 0}));
    ASSERT_TRUE(controller->selection());
    EXPECT_EQ(*controller->selection(), (ObjectList{items[1], items[3]})) << "in row order";

    // The user turns row 1 off: the other stays, the owner hears it.
    uitest::clickCell(*table, 0, 1);
    EXPECT_EQ(checkOf(1), 0);
    ASSERT_TRUE(controller->selection());
    EXPECT_EQ(*controller->selection(), ObjectList{items[3]});
    // One entry in all: the check boxes set through setSelection() were not reported to the owner,
    // the click was.
    EXPECT_EQ(owner.calls, std::vector<QString>{QStringLiteral("check 1 0 1")});

    // A record of an item counts as the item.
    auto record = DyXMLGenericRecord::recordWithUserObject(ObjectRef(items[2]));
    // A new selection replaces the old one, and the record is matched to row 2 by the item it
    // wraps.
    controller->setSelection(ObjectList{record});
    EXPECT_EQ(checkOf(2), 1);

    // Nothing clears every check box; so does an empty list.
    controller->setSelection(std::nullopt);
    EXPECT_FALSE(controller->selection());
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(checkOf(row), 0);
    controller->setSelection(ObjectList{items[0]});
    controller->setSelection(ObjectList{});
    // An empty list is answered as no value, just as before the first check box was turned on.
    EXPECT_FALSE(controller->selection());

    // A click before any selection was given is kept too.
    auto fresh = std::make_shared<DyEventTableController>();
    // A second controller takes over the same table. It has had no setSelection() call, so the
    // click has to start its list of check boxes.
    fresh->setDelegate(&owner);
    fresh->setControllerView(table);
    fresh->awakeFromNib();
    uitest::clickCell(*table, 0, 4);
    ASSERT_TRUE(fresh->selection());
    EXPECT_EQ(*fresh->selection(), ObjectList{items[4]});
    // Hands the table back to the fixture's controller before the local one goes out of scope.
    controller->awakeFromNib();
}

TEST_F(EventTable, AnOwnerMaySupplyValuesAndRefuseEditing)
{
    const auto item = appointment(QStringLiteral("x"), at("2005-03-07T09:00:00+01:00"));
    setRows({item, appointment(QStringLiteral("y"), at("2005-03-08T09:00:00+01:00"))});
    owner.suppliesValues = true;
    // The event column is left out because the owner's values do not reach it; it is checked on
    // its own below.
    for (const char* id : {"display", "date", "summary"}) {
        TableColumn* column = table->tableColumnWithIdentifier(QString::fromLatin1(id));
        EXPECT_EQ(controller->tableViewObjectValueForTableColumn(table.get(), column, 1), QVariant(QStringLiteral("%1 1").arg(id)));
    }
    EXPECT_EQ(controller->tableViewObjectValueForTableColumn(table.get(), table->tableColumnWithIdentifier(QStringLiteral("event")), 0),
              toVariant(ObjectRef(item)))
        << "the item column always shows the item";
    // With the owner's values off, the controller answers for the check boxes itself again, which
    // the clicks below need.
    owner.suppliesValues = false;

    owner.editable = false;
    uitest::clickCell(*table, 0, 0);
    // A refused click leaves no trace: the box stays off and the owner gets no call.
    EXPECT_FALSE(controller->selection()) << "the owner refused the click";
    EXPECT_TRUE(owner.calls.empty());
    // No answer from the owner counts as permission.
    owner.editable = std::nullopt;
    uitest::clickCell(*table, 0, 0);
    ASSERT_TRUE(controller->selection());
}

TEST_F(EventTable, OneSelectedRowIsAnnouncedOnlyWhenTheOwnerAsks)
{
    const auto first = appointment(QStringLiteral("x"), at("2005-03-07T09:00:00+01:00"));
    const auto second = appointment(QStringLiteral("y"), at("2005-03-08T09:00:00+01:00"));
    auto record = DyXMLGenericRecord::recordWithUserObject(ObjectRef(second));
    // Row 1 is a record around the item, so the notification shows whether the item is unwrapped.
    setRows({first, record, appointment(QStringLiteral("z"), at("2005-03-09T09:00:00+01:00"))});
    std::vector<QVariantMap> posted;
    auto observer = std::make_shared<int>();
    // The shared int is just an identity to remove the observer by. The handler writes to a local
    // vector, so it must be removed before the test ends.
    NotificationCenter::defaultCenter().addObserver(observer, QStringLiteral("EventSelected"), QVariant(),
                                                    [&](const Notification& n) { posted.push_back(n.objectDictionary()); });

    // A click in the date column selects the row without touching its check box.
    uitest::clickCell(*table, 2, 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].value(QStringLiteral("Sender")).value<ObjectRef>(), controller);
    EXPECT_EQ(posted[0].value(QStringLiteral("Event")).value<ObjectRef>(), ObjectRef(second)) << "the record's item";

    table->setAllowsMultipleSelection(true);
    // Extends the selection to rows 1 and 2, which is why multiple selection had to be allowed
    // first.
    table->selectRow(2, true);
    EXPECT_EQ(posted.size(), 1u) << "two rows: nothing";
    owner.posts = false;
    // Replaces the selection by row 0 alone, so the owner's refusal is the one reason left for
    // posting nothing.
    table->selectRow(0, false);
    EXPECT_EQ(posted.size(), 1u) << "the owner does not want posts";

    // A selection change of another table is not this controller's.
    owner.posts = true;
    // Row 0 is still the single selected row and posts are wanted again, so what holds the
    // notification back is that it does not come from the controller's table.
    controller->tableViewSelectionDidChange(Notification{TableView::SelectionDidChangeNotification, QVariant(), {}});
    EXPECT_EQ(posted.size(), 1u);
    NotificationCenter::defaultCenter().removeObserver(observer.get());

    // These answers follow the selected rows, not the check boxes, none of which is on here.
    ASSERT_TRUE(controller->selectedEvents());
    EXPECT_EQ(*controller->selectedEvents(), ObjectList{first});
    ASSERT_TRUE(controller->selectedItems());
    EXPECT_EQ(controller->selectedItems()->front().toMap().value(QStringLiteral("row")), 0);
    table->deselectAll();
    // Without a selected row both give no value rather than an empty list.
    EXPECT_FALSE(controller->selectedEvents());
    EXPECT_FALSE(controller->selectedItems());
}

TEST_F(EventTable, UpdatingTheViewsDeselectsBetweenTheHooksAndAPlainUpdateOnlyReloads)
{
    setRows({appointment(QStringLiteral("x"), at("2005-03-07T09:00:00+01:00")),
             appointment(QStringLiteral("y"), at("2005-03-08T09:00:00+01:00"))});
    table->selectRow(1, false);
    controller->update(nullptr);
    // The plain update keeps the selected row and calls neither hook.
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_TRUE(owner.calls.empty());

    // Added without a reload, so the count of 3 below proves that updateViews() reloads.
    owner.rows.push_back(appointment(QStringLiteral("z"), at("2005-03-09T09:00:00+01:00")));
    controller->updateViews(true);
    // One row is still selected at the first hook and none at the second, so the deselection lies
    // between them.
    EXPECT_EQ(owner.calls, (std::vector<QString>{QStringLiteral("will 1"), QStringLiteral("did 0")}));
    EXPECT_EQ(table->numberOfRows(), 3);
    table->selectRow(2, false);
    controller->updateViews(false);
    EXPECT_EQ(table->selectedRow(), 2);
    // Still the two entries from the call with true: with false the hooks are skipped and row 2
    // stays selected.
    EXPECT_EQ(owner.calls.size(), 2u);
}

TEST_F(EventTable, ASelectedRowShowsTheBackgroundOrTheHighlightAsTheTableSays)
{
    setRows({appointment(QStringLiteral("x"), at("2005-03-07T09:00:00+01:00")),
             appointment(QStringLiteral("y"), at("2005-03-08T09:00:00+01:00"))});
    // Both cells ask the table for their highlight colour, so the table's setting reaches columns
    // of either kind.
    table->tableColumnWithIdentifier(QStringLiteral("summary"))->setDataCell(std::make_shared<DyEventTextFieldCell>());
    auto button = std::make_shared<DyEventImageButtonCell>();
    // Without a border or a title, the button leaves the cell's background visible where the pixel
    // is read.
    button->setBordered(false);
    button->setImagePosition(CellImagePosition::ImageOnly);
    table->tableColumnWithIdentifier(QStringLiteral("date"))->setDataCell(button);
    // Set to a colour of its own, so that a match cannot come from a default background.
    table->setBackgroundColor(Color(0.2, 0.8, 0.2));
    table->selectRow(0, false);
    const Rect summary = table->frameOfCellAtColumn(3, 0);
    const Rect date = table->frameOfCellAtColumn(2, 0);
    // Right ends of the cells, clear of their text.
    const int y = int(summary.midY()), xs = int(summary.maxX()) - 3, xd = int(date.maxX()) - 3;

    // Row 0 stays selected throughout; the setting changes how it is drawn, not whether it is
    // selected.
    table->setDrawSelection(false);
    QImage image = table->renderToImage();
    uitest::savePNG(image, QStringLiteral("event-table-no-selection"));
    EXPECT_TRUE(uitest::pixelIs(image, xs, y, Color(0.2, 0.8, 0.2)));
    EXPECT_TRUE(uitest::pixelIs(image, xd, y, Color(0.2, 0.8, 0.2)));
    EXPECT_EQ(table->tableColumnWithIdentifier(QStringLiteral("summary"))->dataCell()->highlightColorWithFrame(summary, table.get()),
              Color(0.2, 0.8, 0.2))
        << "the cells answer the table's background";

    // Switched on: the highlight at the next drawing.
    table->setDrawSelection(true);
    image = table->renderToImage();
    uitest::savePNG(image, QStringLiteral("event-table-selection"));
    EXPECT_TRUE(uitest::pixelIs(image, xs, y, Color::selectedControlColor()));
    EXPECT_TRUE(uitest::pixelIs(image, xd, y, Color::selectedControlColor()));

    // A plain table highlights these cells like any other.
    TableView plain;
    const TextFieldCell platformCell;
    // Outside an event table there is no such setting to ask, so the cells must give the same
    // colour as their base classes.
    EXPECT_EQ(DyEventTextFieldCell().highlightColorWithFrame(summary, &plain), platformCell.highlightColorWithFrame(summary, &plain));
    EXPECT_EQ(DyEventImageButtonCell().highlightColorWithFrame(summary, &plain), ButtonCell().highlightColorWithFrame(summary, &plain));
}

} // namespace
