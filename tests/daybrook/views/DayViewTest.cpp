/*
 * Checks a day's cell together with the strip that stacks its banner items above the time grid.
 * The strip shows the cell's items and passes selections to the cell, which announces them;
 * summary editing and menu validation go the other way, from the cell to the strip. Cells come
 * from cellIn in a window of their own, and subclasses of DayView put in a special strip by
 * overriding makeStrip. Focus is part of the setup in many tests, since it decides whether the
 * strip keeps a given height, shows its handle and animates. Expected heights are whole points,
 * because the row arithmetic rounds down.
 */
#include "DayCellFixture.h"

#include "daybrook/views/DyCalendarImaging.h"
#include "daybrook/views/DyClipDayView.h"
#include "daybrook/views/DyImageView.h"
#include "daybrook/interchange/DyEventHTMLSupport.h"
#include "platform/ui/Image.h"
#include "daybrook/views/SummaryEditor.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// A strip whose handle band is 16 points high.
class TallHandleStrip : public VerticalStripView {
public:
    using VerticalStripView::VerticalStripView;
    // Differs from the usual 12 points, so a result that ignored the override would show in the
    // numbers.
    double handleHeight() const override { return 16; }
};

class TallHandleDay : public DayView {
public:
    using DayView::DayView;

protected:
    // Virtual, so that a test can choose the strip's class. DayView cannot call it from its own
    // constructor: C++ would run the base version there and this override would be passed over.
    std::shared_ptr<VerticalStripView> makeStrip(const Rect& frame) override
    {
        return CalendarClientView::create<TallHandleStrip>(frame, dayModel(), calendarLayout());
    }
};

// The HTML of an event: its summary.
class EventHTMLDouble : public DyEventHTMLSupport {
public:
    // Adds "dated" only when the options carry a valid date under "Date", so the expected text
    // also proves that the cell hands a date on with each event.
    QString HTMLRepresentationWithDictionary(const Event& event, const QVariantMap& options) override
    {
        return QStringLiteral("\t\t<p>%1 %2</p>\n").arg(event.summary()->string(), options.value("Date").value<platform::CalendarDate>().isValid() ? "dated" : "");
    }
};

using DayViewTest = DayCellFixture;

// Reduces frames to their tops, so that a failed comparison prints a short list of numbers.
std::vector<double> ys(const std::vector<Rect>& frames)
{
    std::vector<double> result;
    for (const Rect& f : frames)
        result.push_back(f.y());
    return result;
}

std::vector<double> heights(const std::vector<Rect>& frames)
{
    std::vector<double> result;
    for (const Rect& f : frames)
        result.push_back(f.height());
    return result;
}

TEST_F(DayViewTest, RowHeightsOfTheStrip)
{
    // H is the height to share among n rows; the last argument of the call below, 18, is the
    // smallest row.
    struct Case {
        double H;
        size_t n;
        bool selection;
        bool forLayout;
        double best;
        double selected;
    };
    // Without a selection the rows share equally: 200 / 3 gives 66. With one, the selected row
    // gets the golden share, 200 × 0.618 = 123 rounded down, and the others split the rest: 77 / 2
    // gives 38. In the third case the golden share is 37, but two rows at the minimum of 18 leave
    // only 60 - 36 = 24. In the last case the minimum wins over the height available, so the rows
    // may be higher than H.
    const Case cases[] = {
        {200, 3, false, true, 66, 66},
        {200, 3, true, true, 38, 123},
        {60, 3, true, true, 18, 24}, // 11 raised to 18; 2 × 18 + 37 > 60
        {100, 1, true, true, 100, 100}, // a single item fills the area in a layout pass
        {100, 1, true, false, 100, 61}, // a new selected item alone gets the golden share
        {10, 1, false, true, 18, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.H);
        const auto rows = VerticalStripView::rowHeights(c.H, c.n, c.selection, c.forLayout, 18);
        EXPECT_EQ(rows.best, c.best);
        EXPECT_EQ(rows.selected, c.selected);
    }
}

TEST_F(DayViewTest, TheStripsItemAreaLeavesTheHandleBand)
{
    auto cell = cellIn<TallHandleDay>(bannerDay(9, 3), Size(300, 600));
    VerticalStripView* strip = cell->strip();
    EXPECT_EQ(strip->minItemSize(), Size(0, 14)) << "a 12-point line and the paddings";
    // The least height counts 18 points for each row, not the 14 of the smallest item, and adds
    // the handle band: 54 + 16 = 70.
    EXPECT_EQ(strip->minSize(), Size(0, 3 * 18 + 16));
    strip->setFrame(Rect(0, 0, 200, 216));
    // 216 less the band of 16 leaves 200, and three whole rows of 66 make 198. The handle band
    // follows directly at 198, and the 2 points left over stay below it.
    EXPECT_EQ(strip->eventItemRect(), Rect(0, 0, 200, 198));
    EXPECT_EQ(strip->dragRect(), Rect(0, 198, 200, 16));
    const double w = VerticalStripView::dragImage()->size().width;
    EXPECT_EQ(strip->dragImageRect(), Rect((200 - w) / 2, 198, w, 16));
    // Rows never below the smallest item.
    strip->setFrame(Rect(0, 0, 200, 40));
    // (40 - 16) / 3 = 8 is less than the smallest item of 14, so the area is 3 × 14 = 42 and
    // reaches past the strip's own 40 points.
    EXPECT_EQ(strip->eventItemRect(), Rect(0, 0, 200, 42));

    // Without items there is no handle band to leave free, and the area is the whole strip.
    auto empty = cellIn<TallHandleDay>(bannerDay(9, 0), Size(300, 600));
    empty->strip()->setFrame(Rect(0, 0, 200, 216));
    EXPECT_EQ(empty->strip()->eventItemRect(), Rect(0, 0, 200, 216));
}

TEST_F(DayViewTest, TheStripStacksTheBannerItemsAndEnlargesTheSelectedOne)
{
    auto cell = cellIn(bannerDay(9, 3), Size(300, 600));
    VerticalStripView* strip = cell->strip();
    platform::Window* window = cell->window();
    // Three rows of 18 and the 12-point handle band under the header.
    EXPECT_EQ(strip->frame().height(), 66);
    EXPECT_EQ(ys(itemFrames(*cell)), (std::vector<double>{0, 18, 36}));
    EXPECT_EQ(itemFrames(*cell).front().width(), 200);
    // With the focus the strip keeps the height the user gave it.
    ASSERT_TRUE(window->makeFirstResponder(strip));
    struct Case {
        double stripHeight;
        int selected; // -1: none
        std::vector<double> ys;
        std::vector<double> heights;
    };
    // The area is the strip less the 12-point band. For 210 it is 198: the selected row gets 122,
    // the others (198 - 122) / 2 = 38, so the third row starts at 38 + 122 = 160. For 72 it is 60,
    // where the others stay at 18 and the selected row takes the remaining 24.
    const Case cases[] = {
        {210, -1, {0, 66, 132}, {66, 66, 66}},
        {210, 1, {0, 38, 160}, {38, 122, 38}}, // an area of 198
        {72, 1, {0, 18, 42}, {18, 24, 18}},
        {72, -1, {0, 20, 40}, {20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stripHeight);
        const auto items = *cell->eventItems();
        // The second argument is false, so nothing is announced. The new rows are read only after
        // display() has laid them out.
        strip->setSelectedItem(c.selected < 0 ? nullptr : items[size_t(c.selected)], false);
        strip->setFrame(Rect(strip->frame().origin, Size(200, c.stripHeight)));
        window->display();
        EXPECT_EQ(strip->frame().height(), c.stripHeight);
        EXPECT_EQ(ys(itemFrames(*cell)), c.ys);
        EXPECT_EQ(heights(itemFrames(*cell)), c.heights);
    }
}

TEST_F(DayViewTest, AlignedAndAcceptedEvents)
{
    auto cell = cellIn(bannerDay(9, 0), Size(300, 600));
    // The events belong to no calendar or model; aligning and accepting look at the times they
    // carry.
    const auto event = [&](const CalendarDate& start, const CalendarDate& end) {
        auto made = std::make_shared<Appointment>();
        made->setStartTime(start);
        made->setEndTime(end);
        return made;
    };
    // A 90-minute item becomes an all-day item of the cell's day; a day-long one keeps its times.
    const auto short90 = event(day(2005, 3, 9, 10), day(2005, 3, 9, 11, 30));
    // The event is changed in place and the same pointer comes back, so a caller who needs the old
    // times must keep them beforehand.
    EXPECT_EQ(cell->alignedEvent(short90), short90);
    EXPECT_EQ(short90->startTime(), day(2005, 3, 9));
    EXPECT_EQ(short90->endTime(), day(2005, 3, 10));
    const auto wholeDay = event(day(2005, 3, 9, 12), day(2005, 3, 10, 12));
    // Noon to noon lasts a full 24 hours. The length decides, not whether the item starts at
    // midnight.
    cell->alignedEvent(wholeDay);
    EXPECT_EQ(wholeDay->startTime(), day(2005, 3, 9, 12));
    EXPECT_EQ(wholeDay->endTime(), day(2005, 3, 10, 12));

    // The strip takes what lasts the whole day; 23 hours belong to the grid.
    EXPECT_FALSE(cell->acceptsEvent(*event(day(2005, 3, 9), day(2005, 3, 9, 23))));
    EXPECT_TRUE(cell->acceptsEvent(*event(day(2005, 3, 9), day(2005, 3, 10))));
    EXPECT_FALSE(cell->acceptsEvent(*event(day(2005, 3, 11), day(2005, 3, 12)))) << "another day";
    // The static form has no cell and so no day to compare with; here the length alone separates
    // 23 hours from 24.
    EXPECT_FALSE(StripView::classAcceptsEvent(*event(day(2005, 3, 9), day(2005, 3, 9, 23))));
    EXPECT_TRUE(StripView::classAcceptsEvent(*event(day(2005, 3, 9), day(2005, 3, 10))));
}

TEST_F(DayViewTest, ItemsShowTheirTimesInCellsWiderThan100Points)
{
    // The limit itself counts as narrow: at exactly 100 points the time is hidden, at 100.5 it
    // shows. The content shows at both widths.
    for (const double width : {100.0, 100.5}) {
        SCOPED_TRACE(width);
        auto cell = cellIn(bannerDay(9, 1), Size(300, 600), weekLayout(), width);
        const auto item = cell->eventItems()->front();
        EXPECT_EQ(item->displayTime(), width > 100);
        EXPECT_TRUE(item->displayContent());
    }
    // The conference's middle day shows no content; its first and last do.
    for (const int dayOfMonth : {14, 15, 16}) {
        // One event seen from three days: each cell has its own item for it and decides by its own
        // day whether the content is shown.
        auto cell = cellIn(m_model->dayModelForDate(day(2005, 3, dayOfMonth)), Size(300, 600));
        const auto item = itemNamedIn(*cell, "Conference");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->displayContent(), dayOfMonth != 15) << dayOfMonth;
    }
}

TEST_F(DayViewTest, HTMLOfADay)
{
    auto empty = cellIn(bannerDay(9, 0), Size(300, 600));
    const QString header = empty->label()->HTMLRepresentation();
    // An empty header would let the comparison below pass without showing that the label's HTML is
    // included.
    ASSERT_FALSE(header.isEmpty());
    EXPECT_TRUE(empty->canExportHTML());
    EXPECT_EQ(empty->HTMLRepresentation(),
              "\t<div class=\"day-view\">\n" + header + "\t<div class=\"day-content\">\n\t</div>\n\t</div>\n");

    // Every item of the day, timed or not, in the day's order: the night
    // shift from the day before, the holiday and the to-do.
    DyEventHTMLSupport::install(std::make_shared<EventHTMLDouble>());
    auto busy = cellIn(m_model->dayModelForDate(day(2005, 3, 11)), Size(300, 600));
    // The text has to be taken while the double is installed. Right after that the shared support
    // is removed, so that later tests do not run with the double.
    const QString html = busy->HTMLRepresentation();
    DyEventHTMLSupport::install(nullptr);
    EXPECT_EQ(html, "\t<div class=\"day-view\">\n" + busy->label()->HTMLRepresentation()
                        + "\t<div class=\"day-content\">\n\t\t<p>Night shift dated</p>\n\t\t<p>Holiday dated</p>\n\t\t<p>Plan the trip dated</p>\n"
                          "\t</div>\n\t</div>\n");
}

TEST_F(DayViewTest, ASelectionFromElsewhereInTheWindowSelectsTheBannerItem)
{
    auto cell = cellIn(bannerDay(9, 3), Size(300, 600));
    auto other = cellIn(bannerDay(9, 3), Size(300, 600));
    const auto items = *cell->eventItems();
    const auto posted = PostedNotifications::observing(EventClientView::EventSelectedNotification);
    // Posts the same selected event under different senders, so the sender alone decides whether
    // the cell reacts.
    const auto post = [&](platform::Object* sender) {
        const QVariantMap info{{"Event", ref(items[1]->event().get())}, {"Sender", ref(sender)}};
        platform::NotificationCenter::defaultCenter().postNotificationName(EventClientView::EventSelectedNotification, info);
    };
    post(cell->timebarView());
    EXPECT_FALSE(cell->selectedItem()) << "from the cell's own grid";
    post(other.get());
    EXPECT_FALSE(cell->selectedItem()) << "from another window";
    // A plain view is enough as a sender: what counts is that it sits in the cell's window and is
    // not the cell's own grid.
    auto neighbour = std::make_shared<uitest::FlippedView>(Rect(250, 0, 10, 10));
    cell->window()->contentView()->addSubview(neighbour);
    post(neighbour.get());
    EXPECT_EQ(cell->selectedItem(), items[1]);
    // The three are the test's own posts. A fourth would mean that the cell answered a selection
    // with another announcement, which could go back and forth between views.
    EXPECT_EQ(posted->seen.size(), 3u) << "selected without announcing it";
}

TEST_F(DayViewTest, TheHandleFadesInWithTheFocusAndGoesAtOnceWithoutIt)
{
    auto cell = cellIn(bannerDay(9, 2), Size(300, 600));
    VerticalStripView* strip = cell->strip();
    EXPECT_FALSE(strip->dragView());
    ASSERT_TRUE(cell->window()->makeFirstResponder(strip));
    ASSERT_TRUE(strip->isHandleShown());
    // The handle exists as soon as the strip gets the focus, but it is still fading in, so the
    // state is Opening and not yet open.
    EXPECT_EQ(strip->dragView()->draggingState(), DrawerState::Opening);
    EXPECT_TRUE(strip->dragView()->isAnimating());
    EXPECT_EQ(strip->dragView()->frame(), strip->dragImageRect());
    // The tracking area lives and dies with the handle: the tag is set while the handle is there
    // and back to 0 once the focus has gone.
    EXPECT_NE(strip->trackingTag(), 0);
    // The cell reports the strip's image in its own coordinates, so the rectangle has to be
    // converted before the two can be compared.
    EXPECT_EQ(cell->dragRect(), strip->convertRectToView(strip->dragImageRect(), cell.get()));
    EXPECT_FALSE(cell->acceptsFirstResponder()) << "while the strip has the focus";

    cell->window()->makeFirstResponder(nullptr);
    EXPECT_FALSE(strip->dragView()) << "removed at once";
    EXPECT_EQ(strip->trackingTag(), 0);
    EXPECT_TRUE(cell->acceptsFirstResponder());
}

TEST_F(DayViewTest, TheHandleFollowsThePointerInAndOutOfTheStrip)
{
    auto cell = cellIn(bannerDay(9, 2), Size(300, 600));
    platform::Window* window = cell->window();
    VerticalStripView* strip = cell->strip();
    ASSERT_TRUE(window->makeFirstResponder(strip));
    // Sends a real mouse move through the window's queue. The point is given in the strip and
    // converted to the window, where events are located. The handle must exist, since its state is
    // read through dragView() without a check.
    const auto moveTo = [&](const Point& inStrip) {
        window->postEvent(platform::Event::mouseEvent(platform::EventType::MouseMoved,
                                                      strip->convertPointToView(inStrip, nullptr), 0, 0,
                                                      window->windowNumber(), 0));
        window->dispatchQueuedEvents();
        return strip->dragView()->draggingState();
    };
    EXPECT_EQ(moveTo(Point(100, 10)), DrawerState::Opening) << "entering while it opens";
    // With two rows and the band the strip is far less than 300 points high, so this point lies
    // below it. The handle view stays while it closes, which lets the next move turn it round.
    EXPECT_EQ(moveTo(Point(100, 300)), DrawerState::Closing) << "leaving";
    EXPECT_EQ(moveTo(Point(100, 10)), DrawerState::Opening) << "back in";
    EXPECT_TRUE(strip->dragView()->isAnimating());
}

TEST_F(DayViewTest, TheStripShowsAndSelectsTheCellsItems)
{
    auto cell = cellIn(bannerDay(9, 3), Size(300, 600));
    VerticalStripView* strip = cell->strip();
    EXPECT_EQ(strip->delegate(), cell.get());
    EXPECT_EQ(strip->clientView(), cell.get());
    EXPECT_EQ(*strip->eventItems(), *cell->eventItems());
    const auto items = *cell->eventItems();
    const auto posted = PostedNotifications::observing(EventClientView::EventSelectedNotification);

    // The cell selects and announces; the strip answers the cell's selection.
    strip->setSelectedItem(items[2], true);
    EXPECT_EQ(cell->selectedItem(), items[2]);
    EXPECT_EQ(strip->selectedItem(), items[2]);
    // One announcement for the whole round trip from strip to cell and back, with the cell as its
    // sender. If the strip announced too, observers would hear of the selection twice.
    ASSERT_EQ(posted->seen.size(), 1u);
    EXPECT_EQ(posted->seen[0].objectDictionary().value("Sender").value<platform::ObjectRef>().get(),
              static_cast<platform::Object*>(cell.get()));
    // The same item again, now the window's selected event: nothing happens.
    controllerOf(*cell)->selected = items[2]->event();
    strip->setSelectedItem(items[2], true);
    EXPECT_EQ(posted->seen.size(), 1u);

    // What the cell posts is not the strip's business; what others post is.
    EXPECT_FALSE(strip->isNotificationForMe(posted->seen[0]));
    // The grid sits in the same cell, yet its changes do concern the strip; only the cell is left
    // out as a sender here.
    const platform::Notification fromElsewhere{EventClientView::EventChangedNotification,
                                               QVariantMap{{"Sender", ref(cell->timebarView())}}};
    EXPECT_TRUE(strip->isNotificationForMe(fromElsewhere));

    // Without automatic formatting the items keep their frames.
    const std::vector<Rect> before = itemFrames(*cell);
    cell->setAutoFormatItems(false);
    EXPECT_FALSE(strip->autoFormatItems());
    // At this height 288 points are free for three rows, so a layout that still formatted the
    // items would change their frames. The flag is set on the cell and has to reach the strip.
    strip->setFrame(Rect(strip->frame().origin, Size(200, 300)));
    strip->setLayoutChanged(true);
    strip->layoutSubviews();
    EXPECT_EQ(itemFrames(*cell), before);
}

TEST_F(DayViewTest, ANewSelectionFadesTheOldRowsOut)
{
    // Animations must not be suspended here, or the first case could not fade and the others would
    // prove nothing.
    UserSetting suspend(QStringLiteral("SuspendViewAnimation"), false);
    auto cell = cellIn(bannerDay(9, 3), Size(300, 600));
    platform::Window* window = cell->window();
    window->orderFront();
    VerticalStripView* strip = cell->strip();
    const auto items = *cell->eventItems();
    const auto overlays = [&] {
        std::vector<std::shared_ptr<DyImageView>> found;
        for (const auto& subview : strip->subviews())
            if (auto overlay = std::dynamic_pointer_cast<DyImageView>(subview))
                found.push_back(overlay);
        return found;
    };
    struct Case {
        const char* what;
        bool animate;
        bool focus;
        double stripHeight;
        int selectedBefore;
        bool fades;
    };
    // The first case meets every condition, and each later one takes a single condition away. In
    // the last the area is 66 - 12 = 54: two rows at 18 leave 18 for the selected one as well, so
    // the rows are the same before and after.
    const Case cases[] = {
        {"rows that change with the selection", true, true, 210, -1, true},
        {"\"AnimateMoves\" off", false, true, 210, -1, false},
        {"the strip without the focus", true, false, 210, -1, false},
        {"the item selected already", true, true, 210, 1, false},
        {"rows at their smallest: nothing moves", true, true, 66, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserSetting animate(QStringLiteral("AnimateMoves"), c.animate);
        // The cast gives both branches of the conditional a common pointer type, since strip and
        // grid are different classes.
        window->makeFirstResponder(c.focus ? static_cast<platform::Responder*>(strip) : cell->timebarView());
        strip->setSelectedItem(c.selectedBefore < 0 ? nullptr : items[size_t(c.selectedBefore)], false);
        strip->setFrame(Rect(strip->frame().origin, Size(200, c.stripHeight)));
        strip->setLayoutChanged(true);
        window->display();
        // Setting up the case may itself start a fade. Stopping it here makes the check below
        // speak of the next selection alone.
        DyCalendarImaging::stopAnimation();

        strip->setSelectedItem(items[1], false);
        EXPECT_EQ(DyCalendarImaging::isAnimationRunning(), c.fades);
        if (!c.fades)
            continue;
        // The old rows fade out above the new ones over 0.26 s (the clock fixed).
        ASSERT_EQ(overlays().size(), 1u);
        EXPECT_EQ(overlays()[0]->frame(), strip->eventItemRect());
        // Half of the 260 milliseconds. The clock moves only by hand, and timers that are due run
        // only when told to, so both steps are needed before the overlay's alpha is read.
        m_clock.advance(130);
        platform::Timer::fireDueTimers();
        EXPECT_TRUE(DyCalendarImaging::isAnimationRunning()) << "half way";
        EXPECT_NEAR(overlays()[0]->alphaValue(), 0.5, 0.05);
        m_clock.advance(130);
        platform::Timer::fireDueTimers();
        EXPECT_FALSE(DyCalendarImaging::isAnimationRunning());
        // The overlay is a subview of the strip and has to be taken out at the end, or it would
        // stay above the rows and one more would be added with each selection.
        EXPECT_TRUE(overlays().empty());
    }
}

} // namespace

namespace {

// A strip that notes the menu items it is asked to judge and refuses them.
class JudgingStrip : public VerticalStripView {
public:
    using VerticalStripView::VerticalStripView;
    // A definite false, not an empty optional, so the answer can be told apart from "no opinion"
    // when it comes back through the cell.
    std::optional<bool> validateMenuItem(platform::MenuItem& item) override
    {
        judged << item.action();
        return false;
    }
    QStringList judged;
};

class JudgingStripDay : public DayView {
public:
    using DayView::DayView;

protected:
    std::shared_ptr<VerticalStripView> makeStrip(const Rect& frame) override
    {
        return CalendarClientView::create<JudgingStrip>(frame, dayModel(), calendarLayout());
    }
};

} // namespace

// The cell's banner items live in its strip: their summaries are typed
// there, their menu items are judged there, and neither the cell nor its
// strip takes a drag that one of the two started.
TEST_F(DayViewTest, TheCellHandsItsBannerItemsWorkToTheStrip)
{
    auto cell = cellIn<JudgingStripDay>(bannerDay(9, 2), Size(300, 600));
    auto other = cellIn(bannerDay(10, 1), Size(300, 600));
    // strip() gives the base class; the cast reaches the list of judged actions and also proves
    // that the cell uses the strip made above.
    auto* strip = dynamic_cast<JudgingStrip*>(cell->strip());
    ASSERT_TRUE(strip);

    struct Case {
        const char* source;
        std::shared_ptr<platform::View> view;
        bool accepted;
    };
    // The cell and its strip count as one source, so both refuse a drag from either. The cell's
    // own time grid is a different place, and a drag from there is accepted. A null view stands
    // for a drag that has no source in this program.
    const std::vector<Case> cases = {
        {"the cell", cell, false},
        {"its strip", strip->sharedView(), false},
        {"its time grid", cell->timebarView()->sharedView(), true},
        {"another day's cell", other, true},
        {"another day's strip", other->strip()->sharedView(), true},
        {"another program", nullptr, true},
    };
    for (const Case& c : cases) {
        platform::DraggingInfo info;
        info.setSource(c.view);
        EXPECT_EQ(cell->acceptsDragSource(info), c.accepted) << "cell, drag from " << c.source;
        EXPECT_EQ(strip->acceptsDragSource(info), c.accepted) << "strip, drag from " << c.source;
    }

    platform::MenuItem cut(QStringLiteral("Cut"), QStringLiteral("cut:"));
    // The false can only be the strip's verdict handed through, and the recorded action shows that
    // the strip was asked exactly once.
    EXPECT_EQ(cell->validateMenuItem(cut), std::optional<bool>(false));
    EXPECT_EQ(strip->judged, QStringList{"cut:"});

    const auto items = *cell->eventItems();
    // The cell itself gets the focus, not the strip, so the editor's place below is the cell's
    // choice and not a result of where the focus was.
    ASSERT_TRUE(cell->window()->makeFirstResponder(cell.get()));
    EXPECT_TRUE(cell->performSummaryAction(items[1].get()));
    EXPECT_TRUE(SummaryEditor::shared().isEditing(*strip)) << "the banner item's summary is typed in the strip";
    EXPECT_FALSE(SummaryEditor::shared().isEditing(*cell->timebarView()));
    EXPECT_EQ(cell->selectedItem(), items[1]);
    // The editor is shared by all views, so the session is closed here and not left open for the
    // next test.
    strip->endEditing();
}
