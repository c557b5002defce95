/*
 * Draws calendar item cells into images and checks the pixels, along with the shared prototype
 * items through which the cells draw. ItemTable plays the event list: one data cell serves all
 * rows, and before a row is drawn the delegate gives the cell that row's event, times and date
 * flag. Whatever a test set of these is therefore replaced row by row, and after a picture the
 * cell holds the last row's values. Because prototypes are shared between cells, the fixture
 * releases them before and after each test. User settings hold while their UserSetting object is
 * in scope, so they must be in place before a picture is taken.
 */
#include "ItemFixture.h"

#include "Datefold/DyColorModel.h"
#include "DyFoundation/DayUtilities.h"
#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLAttributedStringExtensions.h"
#include "DyXMLInterface/ui/DyXMLDrawnAttachmentCell.h"
#include "daybrook/views/CalendarItemCell.h"
#include "platform/core/ClassRegistry.h"
#include "platform/ui/TableColumn.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "tests/DyXMLInterface/RichTextTree.h"
#include "tests/platform/ui/TableTestSupport.h"

using platform::Color;
using platform::Rect;

namespace {

// An item cell whose highlight is the colour given (dark or light).
class TintedCell : public CalendarItemCell {
public:
    using CalendarItemCell::CalendarItemCell;
    // Ignores the frame and the view and answers with the field as it is at that moment, so the
    // colour must be set before the picture is taken.
    std::optional<Color> highlightColorWithFrame(const Rect&, platform::View*) const override { return highlight; }
    Color highlight = Color::selectedControlColor();
};

// One column "time" whose shared data cell draws the rows' events, given
// before each row as the event list does: the date only on each day's first row.
class ItemTable : public platform::TableDataSource, public platform::TableViewDelegate {
public:
    // Fixes what could shift or tint pixels: no spacing, no header, a white ground and a column as
    // wide as the table. Rows are 30 high, so row 2 starts at y = 60. The cell given has to be a
    // CalendarItemCell, as the delegate fills it in as one.
    explicit ItemTable(const std::shared_ptr<platform::Cell>& cell)
    {
        table->setRowHeight(30);
        table->setIntercellSpacing(platform::Size(0, 0));
        table->setBackgroundColor(Color::whiteColor());
        auto column = std::make_shared<platform::TableColumn>(QStringLiteral("time"));
        column->setWidth(300);
        column->setDataCell(cell);
        table->addTableColumn(column);
        table->setDataSource(this);
        table->setDelegate(this);
        table->setHeaderVisible(false);
        uitest::showInWindow(*window, table);
    }
    ~ItemTable() override
    {
        // The table was given plain pointers to this object. They are cleared here, before the
        // members are destroyed, so that nothing done while the window and table go away can call
        // back into an object that is half gone.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }

    int numberOfRowsInTableView(platform::TableView*) override { return int(events.size()); }
    // Empty on purpose of the drawing path: the cell gets its content in tableViewWillDisplayCell,
    // not as an object value.
    QVariant tableViewObjectValueForTableColumn(platform::TableView*, platform::TableColumn*, int) override { return {}; }
    void tableViewWillDisplayCell(platform::TableView*, platform::Cell* cell, platform::TableColumn*, int row) override
    {
        auto* itemCell = dynamic_cast<CalendarItemCell*>(cell);
        itemCell->setEvent(events[row]);
        itemCell->setStartTime(events[row]->startTime());
        itemCell->setEndTime(events[row]->endTime());
        // Row 0 is tested first, so events[row - 1] is not read before the start. Only the row
        // above is compared, so events must be in date order for a date to show once. Days 10, 11,
        // 11 give true, true, false.
        itemCell->setDisplayDate(row == 0 || !DayUtilities::isSameDay(events[row - 1]->startTime(), events[row]->startTime()));
    }

    QImage picture(const QString& name)
    {
        // Tests assign events directly, which the table does not notice, so it has to reload
        // before drawing. The image is saved under the name given, but the tests work on the
        // returned one.
        table->reloadData();
        QImage image = table->renderToImage();
        uitest::savePNG(image, name);
        return image;
    }
    // In table coordinates. Tests use the rect directly as image pixels, which needs an image of
    // one pixel per point.
    Rect row(int index) const { return table->frameOfCellAtColumn(0, index); }

    std::vector<std::shared_ptr<Event>> events;
    std::shared_ptr<platform::TableView> table = std::make_shared<platform::TableView>(Rect(0, 0, 300, 200));
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(Rect(100, 100, 300, 200));
};

// The colour of a tint at alpha over white.
Color overWhite(const Color& tint, double alpha)
{
    // Each component moves towards 1 as alpha falls. At alpha 0.25 a component of 0.4 gives 0.1 +
    // 0.75 = 0.85, and a component of 1 stays 1.
    const auto mix = [alpha](double c) { return c * alpha + (1 - alpha); };
    return Color(mix(tint.redComponent()), mix(tint.greenComponent()), mix(tint.blueComponent()));
}

// Whether every pixel of the rect (image pixels) has the colour.
bool allPixels(const QImage& image, const Rect& rect, const Color& color)
{
    // The right and bottom edges are left out, so a rect of 300 by 30 at the origin covers x 0 to
    // 299 and y 0 to 29. An empty rect gives true.
    for (int y = int(rect.y()); y < int(rect.maxY()); ++y)
        for (int x = int(rect.x()); x < int(rect.maxX()); ++x)
            if (!uitest::pixelIs(image, x, y, color))
                return false;
    return true;
}

// Whether a near-white pixel lies in the rect.
bool hasWhitePixel(const QImage& image, const Rect& rect)
{
    // All three channels must be above 240, which lets slightly softened letters count. A dark
    // fill such as (0.1, 0.1, 0.35), about 26, 26, 89 in bytes, stays far below. An empty rect
    // gives false.
    for (int y = int(rect.y()); y < int(rect.maxY()); ++y)
        for (int x = int(rect.x()); x < int(rect.maxX()); ++x)
            if (qRed(image.pixel(x, y)) > 240 && qGreen(image.pixel(x, y)) > 240 && qBlue(image.pixel(x, y)) > 240)
                return true;
    return false;
}

// Lists of March 2005, where today is the 10th. Effects and coloured items
// as the program registers them unless a test says otherwise.
class CalendarItemCellTest : public ItemFixture {
protected:
    // Prototypes outlive the cells that use them, so one left by an earlier test would still carry
    // that test's event and text colour.
    CalendarItemCellTest() { CalendarItemCell::releasePrototypes(); }
    ~CalendarItemCellTest() override { CalendarItemCell::releasePrototypes(); }

    // A test overrides one of these with a local UserSetting of the same name, which ends before
    // these members do.
    UserSetting m_effects{QStringLiteral("DrawEffects"), true};
    UserSetting m_colored{QStringLiteral("DrawColoredEventItemList"), true};
};

TEST_F(CalendarItemCellTest, TheCellIsMadeByNameAndCopiesWhatItDraws)
{
    const auto made = platform::ClassRegistry<platform::Cell, QString>::shared().create(QStringLiteral("CalendarItemCell"),
                                                                                      QStringLiteral("CalendarItem"));
    auto* cell = dynamic_cast<CalendarItemCell*>(made.get());
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->displayDate());
    EXPECT_FALSE(cell->twoColumnLayout());
    using ObjectRegistry = platform::ClassRegistry<platform::Object, QString>;
    EXPECT_TRUE(ObjectRegistry::shared().contains(QStringLiteral("CalendarItemCell"))) << "also made as an object";

    const auto team = eventNamed(QStringLiteral("Team meeting"));
    cell->setEvent(team);
    // The date and column flags are set against the defaults checked above, so a copy that fell
    // back to its defaults would be caught. The end time stays unset, to show that the copy does
    // not invent one.
    cell->setDisplayDate(false);
    cell->setTwoColumnLayout(true);
    cell->setBezeled(true);
    cell->setStartTime(day(2005, 3, 10, 9));
    const auto copy = std::dynamic_pointer_cast<CalendarItemCell>(cell->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->event(), team);
    EXPECT_FALSE(copy->displayDate());
    EXPECT_TRUE(copy->twoColumnLayout());
    EXPECT_TRUE(copy->isBezeled());
    EXPECT_EQ(copy->startTime(), day(2005, 3, 10, 9));
    EXPECT_FALSE(copy->endTime().isValid());
}

TEST_F(CalendarItemCellTest, BorderedAndPlainCellsDrawThroughPrototypesOfTheirOwn)
{
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    const auto lunch = eventNamed(QStringLiteral("Lunch with Carla"));
    CalendarItemCell plain, other, bordered, bezeled;
    // The frame flags are in place before the events are given, since the choice of prototype
    // depends on both the kind of item and whether the cell has a frame.
    bordered.setBordered(true);
    bezeled.setBezeled(true);
    plain.setEvent(team);
    other.setEvent(lunch);
    bordered.setEvent(team);
    bezeled.setEvent(lunch);
    ASSERT_TRUE(plain.prototype());
    EXPECT_EQ(plain.prototype(), other.prototype()) << "one prototype for the appointments";
    // The shared prototype holds the event set last. The plain cell was given the team meeting,
    // yet its prototype now holds the lunch, so a cell that shares one cannot count on finding its
    // own event there.
    EXPECT_EQ(other.prototype()->event(), lunch);
    EXPECT_EQ(bordered.prototype(), bezeled.prototype()) << "bordered and bezeled cells share theirs";
    EXPECT_NE(bordered.prototype(), plain.prototype());
    // The same class but another object: the frame selects a separate prototype, not another kind
    // of item.
    EXPECT_EQ(bordered.prototype()->className(), plain.prototype()->className());

    // A note gets a prototype of its kind.
    CalendarItemCell note;
    note.setEvent(eventNamed(QStringLiteral("Ideas")));
    EXPECT_EQ(note.prototype()->className(), QStringLiteral("NoteItem"));
}

TEST_F(CalendarItemCellTest, RowsShowTodaysTintAndTheDaySeparator)
{
    // Overrides the fixture's setting, so that the sampled backgrounds can be expected to be plain
    // white or today's tint.
    UserSetting plainItems(QStringLiteral("DrawColoredEventItemList"), false);
    const Color tint = overWhite(DyColorModel::currentDayColor(), 0.25);
    struct Case {
        const char* name;
        const char* summary;
        platform::ControlSize size;
        Color background; // between the separator and the item, at the right end
    };
    // The tint needs both today's date and the regular size: the third case has today's event but
    // stays white. The separator is expected in all three.
    const Case cases[] = {
        {"today", "Call the bank", platform::ControlSize::Regular, tint},
        {"another day", "Plan the trip", platform::ControlSize::Regular, Color::whiteColor()},
        {"today, small", "Call the bank", platform::ControlSize::Small, Color::whiteColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = std::make_shared<CalendarItemCell>(QStringLiteral("CalendarItem"));
        cell->setControlSize(c.size);
        ItemTable list(cell);
        // The second row starts a new day; the third is of the same day.
        const auto event = eventNamed(QString::fromLatin1(c.summary));
        // The first event lies on another day than the one repeated after it, so the date flags
        // become true, true, false and only the second row gets a separator to check.
        list.events = {eventNamed(QStringLiteral("Yoga")), event, event};
        const QImage image = list.picture(QStringLiteral("item-cell-%1").arg(QString::fromLatin1(c.name).replace(' ', '-').remove(',')));
        const Rect second = list.row(1), third = list.row(2);
        // Four pixels in from the right edge of the 300 wide column, so x = 296. The separator is
        // read on the row's first line of pixels and the background on the line below it.
        const int x = int(second.maxX()) - 4;
        EXPECT_TRUE(uitest::pixelIs(image, x, int(second.y()) + 1, c.background));
        EXPECT_TRUE(uitest::pixelIs(image, x, int(second.y()), Color::lightGrayColor())) << "the separator above a new day";
        EXPECT_TRUE(uitest::pixelIs(image, x, int(third.y()), c.background)) << "none within the day";
    }
}

TEST_F(CalendarItemCellTest, ABorderedCellDrawsItsBezelAroundTheItem)
{
    UserSetting plainItems(QStringLiteral("DrawColoredEventItemList"), false);
    QImage pictures[2];
    for (const bool bordered : {false, true}) {
        auto cell = std::make_shared<CalendarItemCell>(QStringLiteral("CalendarItem"));
        cell->setBordered(bordered);
        // Both passes use the same event and geometry, so a difference between the pictures comes
        // from the border.
        ItemTable list(cell);
        list.events = {eventNamed(QStringLiteral("Call the bank"))};
        // The bool serves as the index: the plain picture goes to 0 and the bordered one to 1.
        pictures[bordered] = list.picture(bordered ? QStringLiteral("item-cell-bordered") : QStringLiteral("item-cell-plain"));
        EXPECT_TRUE(cell->prototype());
    }
    EXPECT_NE(pictures[0], pictures[1]);
}

TEST_F(CalendarItemCellTest, RowsOfOneKindEachDrawTheirOwnEvent)
{
    // One cell serves both tables, so the second table starts with a cell and prototype already
    // used by the first.
    auto cell = std::make_shared<CalendarItemCell>(QStringLiteral("CalendarItem"));
    ItemTable alone(cell);
    alone.events = {eventNamed(QStringLiteral("Team meeting"))};
    const QImage single = alone.picture(QStringLiteral("item-cell-one-row"));

    ItemTable both(cell);
    both.events = {eventNamed(QStringLiteral("Team meeting")), eventNamed(QStringLiteral("Lunch with Carla"))};
    const QImage two = both.picture(QStringLiteral("item-cell-two-rows"));
    // Both tables have the same geometry, so this rect marks the same row in either image and the
    // two can be compared pixel by pixel. If the second row's event leaked into the first, the
    // copies would differ.
    const QRect first = both.row(0).toQt().toRect();
    EXPECT_EQ(two.copy(first), single.copy(first)) << "the first row is drawn as when alone";
    EXPECT_NE(two.copy(first), two.copy(both.row(1).toQt().toRect()));
    EXPECT_EQ(cell->prototype()->event(), both.events[1]) << "through the one prototype, last given the second";
}

TEST_F(CalendarItemCellTest, AHighlightedRowOnADarkSelectionDrawsWhiteText)
{
    // With effects and item colours off, near-white pixels in the dark row can be put down to the
    // text.
    UserSetting noEffects(QStringLiteral("DrawEffects"), false);
    UserSetting plainItems(QStringLiteral("DrawColoredEventItemList"), false);
    struct Case {
        const char* name;
        Color highlight;
        Color text;
    };
    const Case cases[] = {
        {"dark", Color(0.1, 0.1, 0.35), Color::whiteColor()},
        {"light", Color::selectedControlColor(), Color::blackColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = std::make_shared<TintedCell>(QStringLiteral("CalendarItem"));
        cell->highlight = c.highlight;
        ItemTable list(cell);
        list.events = {eventNamed(QStringLiteral("Design review"))};
        // The table must know its row before that row can be selected. picture() reloads once
        // more, and the test relies on the selection lasting through that.
        list.table->reloadData();
        list.table->selectRow(0, false);
        const QImage image = list.picture(QStringLiteral("item-cell-selected-%1").arg(QLatin1String(c.name)));
        EXPECT_EQ(cell->prototype()->textColor(), c.text);
        // Looked for on the dark row only, as the text on the light one is black. The inset of 4
        // keeps the row's edges out of the search.
        if (c.text == Color::whiteColor())
            EXPECT_TRUE(hasWhitePixel(image, list.row(0).insetBy(4, 4))) << "white letters on the dark row";
        // The colour belongs to the class, not to a cell, so it has to be read before another
        // highlighted row is drawn.
        EXPECT_EQ(CalendarItemCell::selectionColor(), c.highlight) << "the colour of the last highlighted drawing";
    }
}

TEST_F(CalendarItemCellTest, HighlightedRowsGetTheGlassUnlessCellEffectsAreOff)
{
    // The top left corner of the selected row, where the glass is brightest.
    const auto picture = [this](const char* name) {
        auto cell = std::make_shared<CalendarItemCell>(QStringLiteral("CalendarItem"));
        ItemTable list(cell);
        list.events = {eventNamed(QStringLiteral("Dentist"))};
        list.table->reloadData();
        list.table->selectRow(0, false);
        return list.picture(QStringLiteral("item-cell-glass-%1").arg(QLatin1String(name)));
    };
    const int x = 1, y = 3; // clear of the item's content
    // Taken before DrawCellEffects is given any value. The last check compares it with the picture
    // made under true, which shows that an absent setting counts as on.
    const QImage absent = picture("absent");
    QImage off, on;
    {
        // The block ends this setting before the next one begins, so the two values do not
        // overlap.
        UserSetting cellEffects(QStringLiteral("DrawCellEffects"), false);
        off = picture("off");
    }
    {
        UserSetting cellEffects(QStringLiteral("DrawCellEffects"), true);
        on = picture("on");
    }
    EXPECT_TRUE(uitest::pixelIs(off, x, y, Color::selectedControlColor())) << "the bare highlight";
    EXPECT_NE(absent.pixel(x, y), off.pixel(x, y)) << "the glass over the highlight";
    EXPECT_EQ(absent.pixel(x, y), on.pixel(x, y));
}

TEST_F(CalendarItemCellTest, AfterReleasingThePrototypesNothingOfTheItemIsDrawnUntilItsEventIsSetAgain)
{
    auto cell = std::make_shared<CalendarItemCell>(QStringLiteral("CalendarItem"));
    const auto dentist = eventNamed(QStringLiteral("Dentist"));
    cell->setEvent(dentist);
    // Keeps the day separator out of the picture, so that a cell without a prototype can be
    // expected to leave the canvas white.
    cell->setDisplayDate(false);
    ASSERT_TRUE(cell->prototype());
    const auto old = cell->prototype();
    CalendarItemCell::releasePrototypes();
    // The cell does not keep a released prototype in use. It stays without one, though it had an
    // event, until setEvent() is called again.
    EXPECT_FALSE(cell->prototype());

    // Drawn straight, without the list giving the event again.
    auto canvas = std::make_shared<ItemCanvas>(
        Rect(0, 0, 300, 30), [&](ItemCanvas& view) { cell->drawWithFrame(view.bounds(), &view); }, false);
    // The canvas calls the cell at each rendering, so the same canvas serves for the pictures
    // before and after the event is set again. At scale 1.0 its bounds can be used as image
    // pixels.
    QImage image = canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("item-cell-released"));
    EXPECT_TRUE(allPixels(image, canvas->bounds(), Color::whiteColor()));

    cell->setEvent(dentist);
    ASSERT_TRUE(cell->prototype());
    EXPECT_NE(cell->prototype(), old) << "made anew";
    image = canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
    EXPECT_FALSE(allPixels(image, canvas->bounds(), Color::whiteColor()));
}

TEST_F(CalendarItemCellTest, InATextFieldTheItemShowsItsPlaceAndNotesOverHalfWhite)
{
    auto window = std::make_shared<platform::Window>(Rect(100, 100, 300, 40));
    auto field = std::make_shared<platform::TextField>(Rect(0, 0, 300, 40));
    uitest::showInWindow(*window, field);
    auto cell = std::make_shared<CalendarItemCell>(QStringLiteral("CalendarItem"));
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    cell->setEvent(team);
    field->setCell(cell);
    const QImage image = field->renderToImage();
    uitest::savePNG(image, QStringLiteral("item-cell-text-field"));
    // Half alpha is 0.5 * 255 = 127.5, hence 128 with some room. pixelColor() gives the colour
    // with alpha divided out, so white still reads 255 in red.
    const QColor corner = image.pixelColor(1, 1);
    EXPECT_NEAR(corner.alpha(), 128, 2) << "white at half alpha over the clear field";
    EXPECT_NEAR(corner.red(), 255, 2);
    EXPECT_TRUE(cell->prototype()->displayLocation()) << "in a field the place shows";
    EXPECT_TRUE(cell->prototype()->displayNotes());

    // In a list row an item with times leaves both out.
    ItemTable list(cell);
    // The same cell now draws in a table, where both flags turn false. They follow the view drawn
    // in and are settled again at drawing, not fixed when the event is set.
    list.events = {team};
    list.picture(QStringLiteral("item-cell-row-with-times"));
    EXPECT_FALSE(cell->prototype()->displayLocation());
    EXPECT_FALSE(cell->prototype()->displayNotes());
}

} // namespace

namespace {

// Pixels of the control colour (a push button's bezel) in the rect.
int controlPixels(const QImage& image, const Rect& rect)
{
    // A count and not a yes or no, because the caller subtracts what the row already shows without
    // the control.
    int count = 0;
    for (int y = int(rect.y()); y < int(rect.maxY()); ++y)
        for (int x = int(rect.x()); x < int(rect.maxX()); ++x)
            if (uitest::pixelIs(image, x, y, Color::controlColor(), 2))
                ++count;
    return count;
}

// A form control in the note of an event list row shows as its control,
// made at the row's first drawing.
TEST_F(CalendarItemCellTest, AFormControlInANoteIsDrawnInItsRow)
{
    // Called before any row is drawn, since the control is made during drawing.
    DyXMLDrawnAttachmentCell::drawFormControlsInText();
    // An item without times: its row has room for the note.
    const auto holiday = eventNamed(QStringLiteral("Holiday"));
    // A list row leaves out the note of an item with times, so both are replaced by invalid dates.
    // The single row is row 0, which shows its date without comparing days, so the invalid start
    // is not compared.
    holiday->setStartTime(platform::CalendarDate());
    holiday->setEndTime(platform::CalendarDate());
    const auto note = DyXMLAttributedStringExtensions::attributedString(
        parseRichText(QStringLiteral("<note>Vote <do label=\"Yes\"/></note>")));
    ASSERT_TRUE(note);
    std::shared_ptr<DyXMLAttachmentCell> button;
    // Walks the note character by character and stops at the first attachment whose cell has the
    // wanted class. Attachments with another kind of cell leave the pointer null, and the search
    // goes on.
    for (qsizetype i = 0; i < note->length() && !button; ++i)
        if (const auto& attachment = note->attributesAtIndex(i).attachment)
            button = std::dynamic_pointer_cast<DyXMLAttachmentCell>(attachment->attachmentCell());
    ASSERT_TRUE(button);

    ItemTable list(std::make_shared<CalendarItemCell>(QStringLiteral("CalendarItem")));
    list.table->setRowHeight(60);
    list.events = {holiday};
    // Taken before the note is set, to learn how many pixels of the control colour the row has
    // anyway.
    const int before = controlPixels(list.picture(QStringLiteral("item-cell-note-without-control")), list.row(0));
    // The attachment cell found above is the one the row will draw, which is why it can be asked
    // for its view afterwards.
    holiday->setNote(*note);
    const QImage image = list.picture(QStringLiteral("item-cell-note-with-control"));
    EXPECT_TRUE(button->view()) << "the control is made at the first drawing";
    // 85 * 20 / 2 = 850, so the note must add more than 850 pixels of the control colour. Asking
    // for half the area leaves room for the label and the edges.
    EXPECT_GT(controlPixels(image, list.row(0)) - before, 85 * 20 / 2) << "the button's bezel";
}

} // namespace
