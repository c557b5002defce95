/*
 * Checks a table view from input to drawing: which rows it asks its data source for, where cells
 * lie, how clicks and keys become values, selections and edits, and what is painted. The fixture
 * shows a table of two columns with one Rows object as both data source and delegate, so a test
 * reads from Rows what the table asked, handed back and announced. Input goes in as Qt events sent
 * to the hosted widgets, and pending events are processed before results that may arrive later are
 * checked. Rows is handed over by address, so the table must be detached from it before it is
 * destroyed.
 */
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextFieldCell.h"
#include "platform/ui/Window.h"

#include "TableTestSupport.h"
#include "UITestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>
#include <set>

using namespace platform;
using uitest::clickCell;

namespace {

// Rows of a name and a check box; remembers what the table asked and gave.
struct Rows : TableDataSource, TableViewDelegate {
    // Must stay as long as checks: the row count comes from names alone, and both are indexed by
    // row without a range check. A test that shortens one shortens the other before reloadData().
    std::vector<QString> names;
    std::vector<int> checks;
    std::vector<std::pair<QString, int>> asked;  // column identifier, row
    std::vector<std::tuple<QString, int, QVariant>> given;
    std::vector<std::pair<QString, int>> displayed;
    std::set<int> refusedRows;        // not selectable
    std::set<int> lockedRows;         // not editable
    int selectionChanges = 0;

    explicit Rows(int count)
    {
        for (int i = 0; i < count; ++i) {
            names.push_back(QStringLiteral("row %1").arg(i));
            checks.push_back(0);
        }
    }

    int numberOfRowsInTableView(TableView*) override { return int(names.size()); }
    QVariant tableViewObjectValueForTableColumn(TableView*, TableColumn* column, int row) override
    {
        asked.emplace_back(column->identifier(), row);
        if (column->identifier() == QLatin1String("check"))
            return checks[size_t(row)];
        return names[size_t(row)];
    }
    // Stores the value as well as recording it, so the next question for the cell returns it. A
    // check is kept as an int: 1 on, 0 off, -1 mixed.
    void tableViewSetObjectValue(TableView*, const QVariant& value, TableColumn* column, int row) override
    {
        given.emplace_back(column->identifier(), row, value);
        if (column->identifier() == QLatin1String("check"))
            checks[size_t(row)] = value.toInt();
        else
            names[size_t(row)] = value.toString();
    }
    void tableViewWillDisplayCell(TableView*, Cell*, TableColumn* column, int row) override
    {
        displayed.emplace_back(column->identifier(), row);
    }
    // Only ever refuses: a locked row answers false, and other rows give no answer, which leaves
    // the decision to the table and the column's own editable setting.
    std::optional<bool> tableViewShouldEditTableColumn(TableView*, TableColumn*, int row) override
    {
        if (lockedRows.count(row))
            return false;
        return std::nullopt;
    }
    std::optional<bool> tableViewShouldSelectRow(TableView*, int row) override { return !refusedRows.count(row); }
    void tableViewSelectionDidChange(const Notification&) override { ++selectionChanges; }
};

// A text cell that places its editor 10 points in from the left, and tells whether it drew its text.
class InsetEditingCell : public TextFieldCell {
public:
    // Not owned, and copied along by copy(), so drawings made by a copy land in the same list.
    // Whoever sets it must reset it to null before the list goes away.
    std::vector<std::pair<QString, bool>>* drawn = nullptr;  // text, being edited
    std::shared_ptr<Cell> copy() const override { return std::make_shared<InsetEditingCell>(*this); }
    void drawInteriorWithFrame(const Rect& frame, View* view) override
    {
        if (drawn)
            drawn->emplace_back(stringValue(), isBeingEdited());
        TextFieldCell::drawInteriorWithFrame(frame, view);
    }
    // Moves the left edge in by 10 and takes the same 10 off the width, so the right edge stays
    // put: a frame at x 42, 196 wide, gives an editor at x 52, 186 wide. Calling Cell directly
    // bypasses any override in TextFieldCell.
    void selectWithFrame(const Rect& frame, View* view, CellEditor& editor, qsizetype start, qsizetype length) override
    {
        Cell::selectWithFrame(Rect(frame.x() + 10, frame.y(), frame.width() - 10, frame.height()), view, editor, start, length);
    }
};

// Thirty rows, with the check boxes in column 0 (40 wide) and the names in column 1 (200 wide).
// The header is hidden, so row 0 begins at the top.
struct TableFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 320, 240));
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect(0, 0, 320, 240));
    TableColumnRef nameColumn = std::make_shared<TableColumn>(QStringLiteral("name"));
    TableColumnRef checkColumn = std::make_shared<TableColumn>(QStringLiteral("check"));
    std::shared_ptr<ButtonCell> check = std::make_shared<ButtonCell>();
    std::shared_ptr<InsetEditingCell> nameCell = std::make_shared<InsetEditingCell>();
    Rows rows{30};

    void SetUp() override
    {
        check->setButtonType(ButtonType::Switch);
        checkColumn->setDataCell(check);
        checkColumn->setWidth(40);
        nameColumn->setDataCell(nameCell);
        nameColumn->setWidth(200);
        table->addTableColumn(checkColumn);
        table->addTableColumn(nameColumn);
        table->setDelegate(&rows);
        table->setDataSource(&rows);
        table->setHeaderVisible(false);
        uitest::showInWindow(*window, table);
    }
    // rows is declared after table and therefore destroyed before it; without this the table would
    // still hold the address of a dead data source and delegate.
    void TearDown() override { table->setDelegate(nullptr), table->setDataSource(nullptr); }

    QImage picture() { return table->renderToImage(); }

    // The line edit of the cell being edited (editors closed before are only waiting to be deleted).
    QLineEdit* editor()
    {
        // A closed editor stays a child of the table widget until its deferred deletion is
        // delivered, and findChild() could return that one. processEvents() alone does not deliver
        // these deletions here, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return table->tableWidget()->findChild<QLineEdit*>();
    }
};

// The list of questions is cleared right before each rendering, so that questions from setting the
// source or from scrolling do not count.
TEST_F(TableFixture, TheModelAsksOnlyForTheRowsItShows)
{
    Rows many(20000);
    table->setDataSource(&many);
    EXPECT_EQ(table->numberOfRows(), 20000);
    many.asked.clear();
    table->renderToImage();
    ASSERT_FALSE(many.asked.empty());
    // Takes 19 points as the height of one row with its spacing and rounds up for a partly shown
    // last row: a height of 240 gives 12.63, so 13 rows.
    const int visible = int(std::ceil(table->visibleContentRect().height() / 19.0));
    int highest = 0;
    for (const auto& [column, row] : many.asked)
        highest = std::max(highest, row);
    EXPECT_LE(highest, visible) << "only the shown rows are asked for";
    // Allows four questions for each of two columns over one row more than fits: with 13 visible
    // rows that is 112, against 40,000 cells in the whole table.
    EXPECT_LE(many.asked.size(), size_t(4 * 2 * (visible + 1))) << "a few questions per shown cell";

    // Scrolled far down: the rows around the shown one, nothing above.
    table->scrollRowToVisible(15000);
    QCoreApplication::processEvents();
    many.asked.clear();
    table->renderToImage();
    ASSERT_FALSE(many.asked.empty());
    for (const auto& [column, row] : many.asked) {
        // The row scrolled to may end up at the top or the bottom of the visible area, so a
        // screenful is allowed on either side.
        EXPECT_GE(row, 15000 - visible);
        EXPECT_LE(row, 15000 + visible);
    }
    // many ends with this test, before TearDown() runs, so the table must let go of it here.
    table->setDataSource(&rows);
}

TEST_F(TableFixture, CellsSitInTheirRowsByTheRowHeightAndSpacing)
{
    table->setRowHeight(20);
    table->setIntercellSpacing(Size(4, 2));
    QCoreApplication::processEvents();
    // Rows repeat every 20 + 2 = 22 points, so row 3 starts at 66, and a row spans both columns,
    // 40 + 200 = 240. A cell is inset by half the spacing on each side: x 40 + 2 = 42, y 66 + 1 =
    // 67, width 200 - 4 = 196, height 20.
    EXPECT_EQ(table->rectOfRow(3), Rect(0, 66, 240, 22));
    EXPECT_EQ(table->frameOfCellAtColumn(1, 3), Rect(42, 67, 196, 20));
    // A row owns its top edge: 66 already belongs to row 3, 65.9 still to row 2.
    EXPECT_EQ(table->rowAtPoint(Point(50, 66)), 3);
    EXPECT_EQ(table->rowAtPoint(Point(50, 65.9)), 2);
    // The spacing belongs to the columns too: 39 and 41 lie between the cell frames, which end at
    // 38 and start at 42, yet each finds its column.
    EXPECT_EQ(table->columnAtPoint(Point(39, 10)), 0);
    EXPECT_EQ(table->columnAtPoint(Point(41, 10)), 1);
    EXPECT_EQ(table->rowAtPoint(Point(50, 30 * 22 + 1)), -1) << "below the last row";

    // The delegate prepares each shown cell with the column's identifier and the row.
    rows.displayed.clear();
    table->renderToImage();
    EXPECT_NE(std::find(rows.displayed.begin(), rows.displayed.end(), std::make_pair(QStringLiteral("name"), 3)), rows.displayed.end());
    EXPECT_NE(std::find(rows.displayed.begin(), rows.displayed.end(), std::make_pair(QStringLiteral("check"), 3)), rows.displayed.end());
}

TEST_F(TableFixture, AClickTracksAButtonCellAndHandsItsValueToTheDataSource)
{
    clickCell(*table, 0, 2);
    ASSERT_EQ(rows.given.size(), 1u);
    EXPECT_EQ(rows.given[0], std::make_tuple(QStringLiteral("check"), 2, QVariant(1)));
    EXPECT_TRUE(table->selectedRows().empty()) << "a click on a check box does not select its row";
    clickCell(*table, 0, 2);
    EXPECT_EQ(std::get<2>(rows.given.back()), QVariant(0)) << "the second click turns it off";

    // A three-state check box goes on → off → mixed → on.
    check->setAllowsMixedState(true);
    // Changed in the source without a reload; the first click then giving 0 shows that the table
    // works from the source's current value.
    rows.checks[4] = 1;
    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        clickCell(*table, 0, 4);
        states.push_back(rows.checks[4]);
    }
    EXPECT_EQ(states, (std::vector<int>{0, -1, 1}));

    // Released outside the cell: no value. A refused row: no tracking either.
    const size_t before = rows.given.size();
    const Rect frame = table->frameOfCellAtColumn(0, 5);
    uitest::sendMouse(*table, QEvent::MouseButtonPress, Point(frame.midX(), frame.midY()));
    EXPECT_TRUE(table->isTrackingCell());
    // 100 points to the right is well outside the column of 40, but still in the same row.
    uitest::sendMouse(*table, QEvent::MouseMove, Point(frame.midX() + 100, frame.midY()));
    uitest::sendMouse(*table, QEvent::MouseButtonRelease, Point(frame.midX() + 100, frame.midY()), Qt::NoButton);
    EXPECT_FALSE(table->isTrackingCell());
    rows.lockedRows.insert(6);
    clickCell(*table, 0, 6);
    EXPECT_EQ(rows.given.size(), before);
    checkColumn->setEditable(false);
    clickCell(*table, 0, 7);
    EXPECT_EQ(rows.given.size(), before) << "a column that is not editable keeps its values";
    // The click is remembered even though no value was handed over.
    EXPECT_EQ(table->clickedRow(), 7);
    EXPECT_EQ(table->clickedColumn(), 0);
}

TEST_F(TableFixture, SelectionFollowsClicksAndTheDelegateAndIsAnnounced)
{
    int posted = 0;
    // The number is never used; the pointer only identifies the registration, which has to be
    // removed at the end because the handler refers to locals of this test.
    auto observer = std::make_shared<int>(0);
    NotificationCenter::defaultCenter().addObserver(observer, TableView::SelectionDidChangeNotification, QVariant(),
                                                    [&](const Notification& n) {
                                                        EXPECT_EQ(n.objectRef().get(), table.get());
                                                        ++posted;
                                                    });
    // Column 1, because a click on a check box would not select the row.
    clickCell(*table, 1, 3);
    EXPECT_EQ(table->selectedRows(), std::vector<int>{3});
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(rows.selectionChanges, 1);

    rows.refusedRows.insert(5);
    clickCell(*table, 1, 5);
    EXPECT_EQ(table->selectedRows(), std::vector<int>{3}) << "the delegate refused row 5";
    EXPECT_EQ(posted, 1);

    // In code: select, extend, deselect; a reload keeps the selection, fewer rows drop what is gone.
    table->setAllowsMultipleSelection(true);
    // The second argument tells whether to extend: true adds row 8 to row 3, while false below
    // replaces both with row 12.
    table->selectRow(8, true);
    EXPECT_EQ(table->selectedRows(), (std::vector<int>{3, 8}));
    table->selectRow(12, false);
    EXPECT_EQ(table->selectedRow(), 12);
    table->selectRow(20, true);
    // Rows 12 and 20 are selected at this point; with 15 rows left, 20 no longer exists and only
    // 12 can stay.
    rows.names.resize(15);
    rows.checks.resize(15);
    table->reloadData();
    EXPECT_EQ(table->numberOfRows(), 15);
    EXPECT_EQ(table->selectedRows(), std::vector<int>{12});
    table->deselectAll();
    EXPECT_EQ(table->numberOfSelectedRows(), 0);
    EXPECT_EQ(table->selectedRow(), -1);
    // Taking away the last row clicked selects no other row in its place.
    table->setAllowsMultipleSelection(false);
    // Row 14 is the last of 15, so cutting to 14 removes exactly the clicked row. It is deselected
    // first, so a row selected afterwards could only come from the reload.
    clickCell(*table, 1, 14);
    table->deselectAll();
    rows.names.resize(14);
    rows.checks.resize(14);
    table->reloadData();
    EXPECT_EQ(table->numberOfSelectedRows(), 0);
    // The number of changes is left open; the two ways of hearing about them only have to agree.
    EXPECT_EQ(posted, rows.selectionChanges) << "the delegate hears every change that is posted";
    NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(TableFixture, ADoubleClickEditsTextInTheFrameTheCellChoosesOrSendsTheDoubleAction)
{
    std::vector<std::pair<QString, bool>> drawn;
    nameCell->drawn = &drawn;
    clickCell(*table, 1, 2, 2);
    ASSERT_EQ(table->editedRow(), 2);
    EXPECT_EQ(table->editedColumn(), 1);
    QLineEdit* line = editor();
    ASSERT_TRUE(line);
    const Rect frame = table->frameOfCellAtColumn(1, 2);
    // toAlignedRect() gives the smallest rectangle of whole pixels that holds the frame, which may
    // have fractional coordinates.
    EXPECT_EQ(line->geometry(), QRectF(frame.x() + 10, frame.y(), frame.width() - 10, frame.height()).toAlignedRect());
    EXPECT_EQ(line->text(), QStringLiteral("row 2"));
    EXPECT_EQ(line->selectedText(), QStringLiteral("row 2")) << "all its text selected";

    // Only drawings made while the editor is open may count.
    drawn.clear();
    table->renderToImage();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(QStringLiteral("row 2"), true)), drawn.end())
        << "the edited cell draws while its editor is over it";
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(QStringLiteral("row 3"), false)), drawn.end());

    line->setText(QStringLiteral("renamed"));
    uitest::sendKey(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(rows.given.size(), 1u);
    EXPECT_EQ(rows.given[0], std::make_tuple(QStringLiteral("name"), 2, QVariant(QStringLiteral("renamed"))));
    EXPECT_EQ(table->editedRow(), -1);

    // Escape drops the text; a refused cell is not edited but sends the double action.
    table->editColumn(1, 4, nullptr, true);
    // The line edit from the first edit is closed and gets deleted, so the pointer has to be
    // fetched again.
    line = editor();
    ASSERT_TRUE(line);
    line->setText(QStringLiteral("dropped"));
    uitest::sendKey(line, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.given.size(), 1u);
    EXPECT_EQ(rows.names[4], QStringLiteral("row 4"));

    // Reads clickedRow() as the action arrives, so the table must have set it before sending.
    // Inside this struct, rows is its own list and hides the fixture's data source.
    struct Target : Responder {
        std::vector<int> rows;
        TableView* table = nullptr;
        Target() { registerAction(QStringLiteral("open:"), [this](Object*) { rows.push_back(table->clickedRow()); }); }
    } target;
    target.table = table.get();
    // With no single-click action, the one entry expected in target.rows can only come from the
    // double click.
    table->setAction(QString(), &target);
    table->setDoubleAction(QStringLiteral("open:"));
    rows.lockedRows.insert(6);
    clickCell(*table, 1, 6, 2);
    EXPECT_EQ(table->editedRow(), -1);
    EXPECT_EQ(target.rows, std::vector<int>{6});
    // drawn is a local of this test, while the cell lives on in the fixture and may be drawn again
    // during teardown.
    nameCell->drawn = nullptr;
}

TEST_F(TableFixture, SelectedRowsShowTheHighlightTheirCellsAnswer)
{
    // An empty answer means no highlight at all, not the platform's default colour; the last check
    // depends on that difference.
    struct Answering : TextFieldCell {
        std::optional<Color> answer;
        std::shared_ptr<Cell> copy() const override { return std::make_shared<Answering>(*this); }
        std::optional<Color> highlightColorWithFrame(const Rect&, View*) const override { return answer; }
    };
    auto cell = std::make_shared<Answering>();
    cell->answer = Color::redColor();
    nameColumn->setDataCell(cell);
    table->setBackgroundColor(Color(0, 0, 1));
    table->selectRow(1, false);
    const Rect row1 = table->frameOfCellAtColumn(1, 1);
    // Five points in from the cell's right end, clear of the short text, so the pixel shows pure
    // background. Adding 19 to y reaches the same spot one row further down.
    const int x = int(row1.maxX()) - 5, y = int(row1.midY());
    QImage image = picture();
    uitest::savePNG(image, QStringLiteral("table-highlight"));
    EXPECT_TRUE(uitest::pixelIs(image, x, y, Color::redColor()));
    EXPECT_TRUE(uitest::pixelIs(image, x, y + 19, Color(0, 0, 1))) << "a row that is not selected";
    EXPECT_TRUE(uitest::pixelIs(image, 20, y, Color::selectedControlColor())) << "the check box cell gives the platform's colour";

    cell->answer.reset();
    image = picture();
    EXPECT_TRUE(uitest::pixelIs(image, x, y, Color(0, 0, 1))) << "no answer: no highlight";
}

// Rows of an opaque background are moved on the screen when the table
// scrolls, only the rows coming into view drawn: the screen then shows what
// drawing every row anew shows, and the window's picture never shows
// through. The screen's picture is the window's own (the offscreen screen
// answers what the window last put on it).
TEST_F(TableFixture, RowsMovedByAScrollShowWhatRowsDrawnAnewShow)
{
    table->setBackgroundColor(Color(0.9, 0.95, 1));
    table->selectRow(4, false);
    QWidget* viewport = table->tableWidget()->viewport();
    // Processes events first so that a pending paint reaches the screen, then grabs only the
    // viewport's part of the window. The common format without alpha lets two pictures be compared
    // directly.
    const auto screen = [&] {
        QCoreApplication::processEvents();
        const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // This picture is thrown away: it gets the initial painting done, so that the first step below
    // measures a scroll alone.
    screen();
    QScrollBar* bar = table->tableWidget()->verticalScrollBar();
    // The steps add up, taking the bar from 0 to 7, 26, 21 and 141: part of a row, exactly one
    // row, backwards, and more than six rows at once.
    for (int by : {7, 19, -5, 120}) {
        rows.displayed.clear();
        bar->setValue(bar->value() + by);
        const QImage moved = screen();
        std::set<int> drawn;
        for (const auto& [column, row] : rows.displayed)
            drawn.insert(row);
        // A strip of up to 19 pixels can touch no more than two rows of 19; the step of 120
        // uncovers more, so it has no such limit.
        if (std::abs(by) < 20)
            EXPECT_LE(drawn.size(), 2u) << "scrolled by " << by << ": only the rows coming into view are drawn";
        // Repaints the whole viewport at the same scroll position, which gives the picture to
        // compare with.
        viewport->repaint();
        const QImage drawnAnew = screen();
        ASSERT_FALSE(moved.isNull());
        EXPECT_EQ(moved, drawnAnew) << "scrolled by " << by;
        if (moved != drawnAnew) {
            uitest::savePNG(moved, QStringLiteral("table-scroll-moved"));
            uitest::savePNG(drawnAnew, QStringLiteral("table-scroll-drawn"));
        }
    }
}

// With the first column taking up the changes, the columns keep filling the
// table's visible area (beside the vertical scroll bar its rows need) as it
// grows and shrinks, without scrolling sideways, the first one never below
// its minimum.
TEST_F(TableFixture, TheFirstColumnTakesUpChangesOfTheTablesWidth)
{
    checkColumn->setMinWidth(30);
    table->setFrameSize(Size(400, 240));
    EXPECT_EQ(checkColumn->width(), 40) << "no autoresizing unless asked";
    table->setColumnAutoresizingStyle(TableView::ColumnAutoresizing::FirstColumnOnly);
    QCoreApplication::processEvents();
    const QScrollBar* scroller = table->tableWidget()->verticalScrollBar();
    ASSERT_TRUE(scroller->isVisible()) << "30 rows need it";
    const int bar = scroller->width();
    EXPECT_EQ(checkColumn->width(), 200 - bar);
    // The first column gets what the name column's 200 and the scroll bar leave: 320 - 200 = 120
    // and 520 - 200 = 320, each less the bar. At 210 that would be under 10, so the minimum of 30
    // holds, and 30 + 200 no longer fits, hence the sideways scrolling.
    const struct {
        double width, first;
        bool sideways;
    } cases[] = {{320, 120.0 - bar, false}, {520, 320.0 - bar, false}, {210, 30, true}};
    for (const auto& c : cases) {
        table->setFrameSize(Size(c.width, 240));
        QCoreApplication::processEvents();
        EXPECT_EQ(checkColumn->width(), c.first) << c.width;
        EXPECT_EQ(nameColumn->width(), 200) << c.width;
        EXPECT_EQ(table->tableWidget()->horizontalScrollBar()->isVisible(), c.sideways) << c.width;
    }
}

// Bordered or not: the border shows exactly while the pointer is inside.
TEST_F(TableFixture, ImageOnlyButtonsShowTheirBorderOnlyWhileThePointerIsInside)
{
    for (const bool bordered : {true, false}) {
        SCOPED_TRACE(bordered);
        // A new button each round, so that no hover state is carried over from the round before.
        auto button = std::make_shared<ButtonCell>();
        button->setImagePosition(CellImagePosition::ImageOnly);
        button->setShowsBorderOnlyWhileMouseInside(true);
        button->setBordered(bordered);
        checkColumn->setDataCell(button);
        const Rect frame = table->frameOfCellAtColumn(0, 1);
        // The bezel's edge, on the cell's left side half way down.
        const int x = int(frame.x()), y = int(frame.midY());
        EXPECT_TRUE(uitest::pixelIs(picture(), x, y, Color::whiteColor()));
        // No button is held, which makes this a hover; the helper's default would send a drag with
        // the left button down.
        uitest::sendMouse(*table, QEvent::MouseMove, Point(frame.midX(), frame.midY()), Qt::NoButton);
        const QImage inside = picture();
        uitest::savePNG(inside, QStringLiteral("table-hover"));
        EXPECT_FALSE(uitest::pixelIs(inside, x, y, Color::whiteColor()));
        // 40 points further down is two rows below, so the pointer leaves the cell but stays
        // inside the table and its column.
        uitest::sendMouse(*table, QEvent::MouseMove, Point(frame.midX(), frame.midY() + 40), Qt::NoButton);
        EXPECT_TRUE(uitest::pixelIs(picture(), x, y, Color::whiteColor()));
    }
}

TEST_F(TableFixture, AFocusedTableIsTheFirstResponderForActionsByName)
{
    table->setAllowsMultipleSelection(true);
    window->makeKeyWindow();
    // Sent straight to the widget, so the test does not depend on the window system granting
    // focus.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(table->tableWidget(), &focus);
    EXPECT_EQ(window->firstResponder(), table.get());

    UserInterfaceItem deselect{QStringLiteral("deselectAll:"), 0, QString(), 0};
    EXPECT_FALSE(Application::validateUserInterfaceItem(deselect)) << "nothing is selected";
    UserInterfaceItem all{QStringLiteral("selectAll:"), 0, QString(), 0};
    EXPECT_TRUE(Application::validateUserInterfaceItem(all));
    // With no target named, the action reaches the table because it is the key window's first
    // responder, so makeKeyWindow() and the focus event have to come first.
    EXPECT_TRUE(Application::sendAction(QStringLiteral("selectAll:"), nullptr, nullptr));
    EXPECT_EQ(table->numberOfSelectedRows(), 30);
    EXPECT_TRUE(Application::validateUserInterfaceItem(deselect));
    EXPECT_TRUE(Application::sendAction(QStringLiteral("deselectAll:"), nullptr, nullptr));
    EXPECT_EQ(table->numberOfSelectedRows(), 0);

    // The table is still first responder here, so the refusal comes from its selection mode and
    // not from a lack of receiver.
    table->setAllowsMultipleSelection(false);
    EXPECT_FALSE(Application::validateUserInterfaceItem(all)) << "one row at a time";
}

} // namespace
