/*
 * Checks the state an EventItem holds for one calendar event: its switches, its follow-up field,
 * its shown and fixed frames, its times, and how it answers copies, drops and double clicks. The
 * tests look up events and items by summary in the fixture's data, change them through the setters
 * and compare what the getters answer. The expected dates, people and places therefore rest on
 * that data, where the team meeting runs from 9 to 10 on 10 March 2005. Hit areas do not come from
 * a real layout; a small subclass writes the rectangles by hand so that each edge can be tested
 * with known numbers.
 */
#include "ItemFixture.h"

#include "daybrook/views/AppointmentItem.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "platform/core/Log.h"
#include "platform/ui/Event.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

using EventItemTest = ItemFixture;

// The switches of an item as one text, in the order of the item's flag field.
QString switches(const EventItem& item)
{
    // One text for all twenty switches lets a single comparison also catch a switch that is on
    // unexpectedly, and the failure message shows it by name. The expected texts depend on the
    // order of this table, so a new entry or a changed order has to be carried over to them.
    const std::pair<const char*, bool> flags[] = {
        {"twoColumnLayout", item.twoColumnLayout()}, {"drawShadow", item.drawShadow()},
        {"needsLayout", item.needsLayout()},         {"dynamicResize", item.isDynamicResize()},
        {"hasEndTime", item.hasEndTime()},           {"flippedOrientation", item.isFlippedOrientation()},
        {"selected", item.isSelected()},             {"displayStatus", item.displayStatus()},
        {"displayPriority", item.displayPriority()}, {"displayLocation", item.displayLocation()},
        {"displayNotes", item.displayNotes()},       {"displayContent", item.displayContent()},
        {"displayReminder", item.displayReminder()}, {"displayAttachments", item.displayAttachments()},
        {"displayTime", item.displayTime()},         {"displayDate", item.displayDate()},
        {"keepLayout", item.keepLayout()},           {"markAllDay", item.markAllDay()},
        {"drawBorder", item.drawBorder()},           {"drawBackground", item.drawBackground()},
    };
    QStringList on;
    for (const auto& [name, value] : flags)
        if (value)
            on << QString::fromLatin1(name);
    // The follow-up field is added as a number because it holds more than on and off. It is
    // written even when it is 0, so an item with no switch on gives " followUp=0" with a leading
    // blank.
    return on.join(QLatin1Char(' ')) + QStringLiteral(" followUp=%1").arg(item.isFollowUp());
}

TEST_F(EventItemTest, AFreshItemShowsContentStatusPriorityReminderAndAttachmentsWithBorderAndBackground)
{
    const EventItem item;
    EXPECT_EQ(switches(item), "displayStatus displayPriority displayContent displayReminder displayAttachments drawBorder "
                              "drawBackground followUp=0");
    // With no frame given, the five rectangles start as zero rectangles, which later tests rely on
    // when they expect a zero x and width in the fixed frame.
    for (const Rect& rect : {item.frame(), item.origFrame(), item.tipRect(), item.margin(), item.padding()})
        EXPECT_EQ(rect, Rect());
    EXPECT_FALSE(item.event());
    EXPECT_FALSE(item.backgroundColor());
    EXPECT_EQ(item.toolTipTag(), 0);

    // A frame given to the constructor becomes the fixed frame as well, so the item starts with
    // both in agreement.
    const EventItem placed(Rect(1, 2, 3, 4));
    EXPECT_EQ(placed.frame(), Rect(1, 2, 3, 4));
    EXPECT_EQ(placed.origFrame(), Rect(1, 2, 3, 4));

    // Given its event the item takes the event's end-time flag and is placed.
    const auto item2 = itemNamed(QStringLiteral("Team meeting"));
    // Two switches differ from the fresh item: hasEndTime comes from the event, and needsLayout is
    // on because placing the item makes its layout stale.
    EXPECT_EQ(switches(*item2), "needsLayout hasEndTime displayStatus displayPriority displayContent displayReminder "
                                "displayAttachments drawBorder drawBackground followUp=0");
    EXPECT_FALSE(itemNamed(QStringLiteral("Call the bank"))->hasEndTime()) << "an item without end";

    EXPECT_EQ(EventItem::height(), 18) << "the user's font size 12 + 6";
}

// The second argument of setDisplayDate is the new value of keepLayout and counts as false when
// left out. It is written whichever way the date is switched: the third step turns the date off
// and still sets keepLayout.
TEST_F(EventItemTest, TheDateSwitchAloneClearsKeepLayout)
{
    EventItem item;
    struct Step {
        std::function<void()> set;
        bool displayDate;
        bool keepLayout;
    };
    // The steps share one item and run in order, so each starts from what the one before left
    // behind. The second step, for example, shows keepLayout going from true to false while the
    // date stays on.
    const Step steps[] = {
        {[&] { item.setDisplayDate(true, true); }, true, true},
        {[&] { item.setDisplayDate(true); }, true, false},
        {[&] { item.setDisplayDate(false, true); }, false, true},
        {[&] { item.setDisplayDate(false); }, false, false},
        {[&] { item.setDisplayDate(true, false); }, true, false},
    };
    int i = 0;
    for (const Step& step : steps) {
        step.set();
        EXPECT_EQ(item.displayDate(), step.displayDate) << "step " << i;
        EXPECT_EQ(item.keepLayout(), step.keepLayout) << "step " << i;
        ++i;
    }
}

// The three days of the conference as the views cut them: first, middle and
// last piece. Only the first piece shows its time.
TEST_F(EventItemTest, FollowUpPiecesOfAThreeDayItem)
{
    const auto conference = eventNamed(QStringLiteral("Conference"));
    // The same event has to be listed under each of its three days, because the pieces below are
    // cut from this one event.
    for (int d : {14, 15, 16})
        EXPECT_NE(std::find(eventsOn(d).begin(), eventsOn(d).end(), conference), eventsOn(d).end()) << d;

    // What one day's piece is expected to answer after its mark is applied. The two partial
    // getters answer their masked bit, 4 or 2, and not a plain 1.
    struct Piece {
        int day;
        std::function<void(EventItem&)> mark;
        int followUp;
        int starting;
        int ending;
        bool displayTime;
    };
    // The field is a sum of bits: 1 for any piece, 4 more for the first and 2 more for the last.
    // That gives 1 + 4 = 5 on the 14th, 1 on the 15th and 1 + 2 = 3 on the 16th.
    const Piece pieces[] = {
        {14, [](EventItem& i) { i.setFollowUpStarts(true, true); }, 5, 4, 0, true},
        {15, [](EventItem& i) { i.setFollowUpStarts(true, false); }, 1, 0, 0, false},
        {16, [](EventItem& i) { i.setFollowUpEnds(true, true); }, 3, 0, 2, false},
    };
    for (const Piece& piece : pieces) {
        // A new item for each piece, so no mark or switch is carried over from the previous day.
        const auto item = itemFor(conference);
        // Switched on before the mark, so that the false expected on the 15th and 16th shows that
        // marking a middle or last piece turns the time off.
        item->setDisplayTime(true);
        piece.mark(*item);
        EXPECT_EQ(item->isFollowUp(), piece.followUp) << piece.day;
        EXPECT_EQ(item->isStartingFollowUp(), piece.starting) << piece.day;
        EXPECT_EQ(item->isEndingFollowUp(), piece.ending) << piece.day;
        EXPECT_EQ(item->displayTime(), piece.displayTime) << piece.day;
        // The copy of a piece is the same piece.
        EXPECT_EQ(item->copy()->isFollowUp(), piece.followUp) << piece.day;
    }

    // Each setter writes the whole field: a piece is never first and last.
    const auto item = itemFor(conference);
    item->setFollowUpStarts(true, true);
    item->setFollowUpEnds(true, true);
    // Were the second mark added to the first, the bits 5 and 3 would combine to 7. The answer 3
    // shows that the start bit 4 was dropped.
    EXPECT_EQ(item->isFollowUp(), 3);
    item->setFollowUpEnds(false, false);
    EXPECT_EQ(item->isFollowUp(), 0);
}

// An item counts as changed when its top moved, when its height changed while it has an end time,
// or when the end-time flag itself was switched. Moves across the columns do not count.
TEST_F(EventItemTest, HasChangesComparesTheVerticalExtentAndTheEndTimeFlag)
{
    struct Case {
        const char* name;
        const char* summary;
        Rect frame;        // after the item was placed at (10, 100, 80, 40)
        bool hasEndTime;   // the item's flag afterwards
        bool changes;
    };
    // The two "higher" cases differ only in the end time: growing from 40 to 60 moves the end of
    // the team meeting, but the call to the bank has no end that could move. In the last two cases
    // the frame stays as it was and the flag alone makes the change.
    const Case cases[] = {
        {"placed", "Team meeting", Rect(10, 100, 80, 40), true, false},
        {"moved across only", "Team meeting", Rect(50, 100, 20, 40), true, false},
        {"moved in time", "Team meeting", Rect(10, 110, 80, 40), true, true},
        {"higher, with end time", "Team meeting", Rect(10, 100, 80, 60), true, true},
        {"higher, without end time", "Call the bank", Rect(10, 100, 80, 60), false, false},
        {"end time switched off", "Team meeting", Rect(10, 100, 80, 40), false, true},
        {"end time switched on", "Call the bank", Rect(10, 100, 80, 40), true, true},
    };
    for (const Case& c : cases) {
        const auto item = itemNamed(QString::fromLatin1(c.summary));
        item->setFrame(Rect(10, 100, 80, 40));
        // Fixing makes the present vertical extent the one later frames are compared with, so it
        // has to follow setFrame.
        item->fixFrame();
        // Stops the test when the starting state already counts as changed, since the comparison
        // after the next two setters would then prove nothing.
        ASSERT_FALSE(item->hasChanges()) << c.name;
        item->setFrame(c.frame);
        item->setHasEndTime(c.hasEndTime);
        EXPECT_EQ(item->hasChanges(), c.changes) << c.name;
    }

    // Fixing keeps the fixed frame's x and width; resetting takes the whole frame.
    const auto item = itemNamed(QStringLiteral("Team meeting"));
    item->setFrame(Rect(10, 100, 80, 40));
    item->fixFrame();
    // Only y = 100 and height = 40 are taken from the frame. The zeros are the x and width the
    // fixed frame had before.
    EXPECT_EQ(item->origFrame(), Rect(0, 100, 0, 40));
    item->resetFrame();
    EXPECT_EQ(item->origFrame(), Rect(10, 100, 80, 40));
}

// The answer is the size to use, raised to the minimum where the request is too low. The frame
// itself is written only when the requested height is zero.
TEST_F(EventItemTest, SetMinSizeResizesOnlyForAZeroHeight)
{
    const auto item = itemNamed(QStringLiteral("Team meeting"));
    item->setFrame(Rect(5, 50, 100, 40));
    // The margin rectangle is read as left, top, right and bottom, not as a position and size. The
    // minimum height is thus 12 + 2 + 3 = 17, while the minimum width is the frame's own 100.
    item->setMargin(Rect(1, 2, 1, 3));
    // One line of 12 points and the top and bottom margins.
    EXPECT_EQ(item->minSize(), Size(100, 17));

    // A height of 5 is answered with 17, yet the frame keeps its 40: the caller gets the corrected
    // size and the item is left alone.
    EXPECT_EQ(item->setMinSize(Size(100, 5)), Size(100, 17)) << "below the minimum height";
    EXPECT_EQ(item->frame(), Rect(5, 50, 100, 40));
    EXPECT_EQ(item->setMinSize(Size(80, 30)), Size(80, 30)) << "above it";
    EXPECT_EQ(item->frame(), Rect(5, 50, 100, 40));
    // A height of 0 asks for the default, so here the frame does shrink from 40 to 17. A negative
    // height, tried last, gets the same answer.
    EXPECT_EQ(item->setMinSize(Size(100, 0)), Size(100, 17)) << "no height: the default size";
    EXPECT_EQ(item->frame(), Rect(5, 50, 100, 17));
    EXPECT_EQ(item->setMinSize(Size(100, -3)), Size(100, 17));
}

// A new item draws its border, so the larger size comes first. The border accounts for 2 points in
// each direction, 19 against 17.
TEST_F(EventItemTest, TheTipRectangleIsLargerWithABorder)
{
    EventItem item;
    EXPECT_EQ(item.tipRectSize(), Size(19, 19));
    item.setDrawBorder(false);
    EXPECT_EQ(item.tipRectSize(), Size(17, 17));
}

// An appointment item whose summary, note badge and attachment line were
// placed by a layout: frame (0, 0, 200, 60), content inset by 2, so the
// image takes (2, 2, 16, 16).
class LaidOutItem : public AppointmentItem {
public:
    void layOut()
    {
        // Frame and padding have to be in place before the image is asked for, because its corner
        // (2, 2) is the frame's origin plus the padding.
        setFrame(Rect(0, 0, 200, 60));
        setPadding(Rect(2, 2, 2, 2));
        // The result is dropped here; the test compares it with the expected rectangle later.
        imageRect();
        // The three areas do not overlap each other or the image, so each point in the table has
        // one possible answer. The summary covers x 20 to 140 and y 2 to 32, the info badge x 150
        // to 162 and y 2 to 14, the attachment line x 20 to 120 and y 40 to 54.
        m_summaryRect = Rect(20, 2, 120, 30);
        m_infoRect = Rect(150, 2, 12, 12);
        m_attachmentRect = Rect(20, 40, 100, 14);
        // This comes last because setting a new frame marks the layout stale again.
        setNeedsLayout(false);
    }
};

// The answer depends first on the kind of item and then on the point. A middle or last piece
// answers the double action wherever the point lies; a locked item keeps the image's double action
// and answers the plain item action elsewhere in its frame.
TEST_F(EventItemTest, ADoubleClickActsByTheAreaItHits)
{
    using S = EventItemAction::Selector;
    // A null selector stands for no action at all, which is the answer for points outside the
    // frame.
    const S none = nullptr;
    const S doubleAction = &EventItemAction::performItemDoubleAction;
    const S info = &EventItemAction::performInfoAction;
    const S attachment = &EventItemAction::performAttachmentAction;
    const S summary = &EventItemAction::performSummaryAction;
    const S item = &EventItemAction::performItemAction;

    struct Case {
        const char* name;
        Point point;
        S open;    // an unlocked whole item
        S locked;  // a locked item
        S later;   // a middle or last piece
    };
    // An area includes its left and top edges and excludes its right and bottom ones. The image
    // spans 2 to 18, so (17.9, 17.9) still hits it and x = 18 falls through to the item. The later
    // pieces answer even at (300, 300), outside their frame.
    const Case cases[] = {
        {"image, top-left edge", Point(2, 2), doubleAction, doubleAction, doubleAction},
        {"image, last point in", Point(17.9, 17.9), doubleAction, doubleAction, doubleAction},
        {"image's right edge", Point(18, 10), item, item, doubleAction},
        {"info", Point(150, 2), info, item, doubleAction},
        {"info's right edge", Point(162, 5), item, item, doubleAction},
        {"attachment", Point(20, 40), attachment, item, doubleAction},
        {"attachment's bottom edge", Point(60, 54), item, item, doubleAction},
        {"summary", Point(20, 2), summary, item, doubleAction},
        {"summary's right edge", Point(140, 10), item, item, doubleAction},
        {"frame, top-left corner", Point(0, 0), item, item, doubleAction},
        {"frame, last point in", Point(199.9, 59.9), item, item, doubleAction},
        {"frame's right edge", Point(200, 30), none, none, doubleAction},
        {"frame's bottom edge", Point(100, 60), none, none, doubleAction},
        {"outside", Point(300, 300), none, none, doubleAction},
    };

    // Builds a laid out item from the event with the given summary. A followUp of 1 marks it as a
    // middle piece, and 0 leaves it whole.
    auto laidOut = [&](const QString& summaryText, int followUp) {
        auto i = std::make_shared<LaidOutItem>();
        i->initWithEvent(eventNamed(summaryText));
        if (followUp == 1)
            i->setFollowUpStarts(true, false);
        i->layOut();
        return i;
    };
    const auto open = laidOut(QStringLiteral("Team meeting"), 0);
    const auto locked = laidOut(QStringLiteral("Board meeting"), 0);
    // The locked column of the table is meaningful only while this event is locked in the test
    // data.
    ASSERT_TRUE(locked->isLocked());
    const auto middle = laidOut(QStringLiteral("Conference"), 1);
    auto last = laidOut(QStringLiteral("Conference"), 0);
    // The helper knows only the middle mark, so the last piece is built as a whole item and marked
    // here.
    last->setFollowUpEnds(true, true);
    // Confirms that the image rectangle, the one area not written by hand, is where the table's
    // edge points assume it to be.
    ASSERT_EQ(open->imageRect(), Rect(2, 2, 16, 16));

    // The final argument is the click count. The event's own location stays at zero because the
    // point to test is passed to actionForEvent separately.
    const auto doubleClick = platform::Event::mouseEvent(platform::EventType::LeftMouseDown, Point(), 0, 0, 0, 2);
    for (const Case& c : cases) {
        EXPECT_EQ(open->actionForEvent(doubleClick, c.point), c.open) << c.name;
        EXPECT_EQ(locked->actionForEvent(doubleClick, c.point), c.locked) << c.name << ", locked";
        EXPECT_EQ(middle->actionForEvent(doubleClick, c.point), c.later) << c.name << ", middle piece";
        EXPECT_EQ(last->actionForEvent(doubleClick, c.point), c.later) << c.name << ", last piece";
    }

    // Only a double click acts.
    for (int clicks : {1, 3}) {
        const auto click = platform::Event::mouseEvent(platform::EventType::LeftMouseDown, Point(), 0, 0, 0, clicks);
        for (const Case& c : cases)
            EXPECT_EQ(open->actionForEvent(click, c.point), none) << c.name << ", " << clicks << " clicks";
    }

    // The answer is performed on the object that takes the actions.
    struct Performer : EventItemAction {
        // Counts the call and answers true through the comma operator. The other actions are not
        // overridden.
        bool performSummaryAction(platform::Object*) override { return ++summaries, true; }
        int summaries = 0;
    } performer;
    // (30, 10) lies in the summary area of the open item, so the selector should lead to the
    // override above. A null selector, tried next, performs nothing and answers false, and the
    // counter stays at 1.
    EXPECT_TRUE(performer.perform(open->actionForEvent(doubleClick, Point(30, 10)), nullptr));
    EXPECT_FALSE(performer.perform(none, nullptr));
    EXPECT_EQ(performer.summaries, 1);
    EXPECT_FALSE(open->perform(summary, nullptr)) << "an item itself does nothing";
}

// Each property is first moved away from its starting value, so that the copy shows whether it was
// taken over or began afresh.
TEST_F(EventItemTest, ACopyKeepsThePieceButNotItsFixedFrameOrShadow)
{
    const auto event = eventNamed(QStringLiteral("Conference"));
    // Made as the subclass on purpose: the copy is later cast to it, which fails if copying yields
    // a plain EventItem.
    auto item = std::make_shared<AppointmentItem>();
    item->initWithEvent(event);
    // These times differ from the event's own, which begins on the 14th, so finding them in the
    // copy shows that the overrides are carried over.
    item->setStartTime(day(2005, 3, 15));
    item->setEndTime(day(2005, 3, 16));
    item->setFrame(Rect(10, 20, 30, 40));
    // Gives the original a fixed frame of (10, 20, 30, 40). Without this the zero fixed frame
    // expected in the copy could just as well have come from the original.
    item->resetFrame();
    item->setMargin(Rect(1, 1, 1, 1));
    item->setPadding(Rect(2, 2, 2, 2));
    item->setBackgroundColor(platform::Color::redColor());
    item->setTextColor(platform::Color::blueColor());
    item->setDescriptionString(platform::AttributedString(QStringLiteral("cached")));
    item->setAttachmentString(platform::AttributedString(QStringLiteral("links")));
    item->setFollowUpStarts(true, false);
    item->setDisplayDate(true, true);
    item->setDisplayTime(true);
    item->setSelected(true);
    item->setMarkAllDay(true);
    item->setFlippedOrientation(true);
    // The shadow, the dynamic resize, the two columns, the tool tip tag and the tip rectangle are
    // given values only to show that the copy does not take them.
    item->setDrawShadow(true);
    item->setDynamicResize(true);
    item->setTwoColumnLayout(true);
    item->setToolTipTag(7);
    item->setTipRect(Rect(1, 2, 19, 19));
    item->setDrawBorder(false);
    item->setDisplayNotes(true);

    const auto copy = item->copy();
    ASSERT_TRUE(std::dynamic_pointer_cast<AppointmentItem>(copy)) << copy->className().toStdString();
    ASSERT_TRUE(copy->event());
    // This compares the event objects themselves, so it asks for a second object. The next line
    // makes sure it still carries the same uid.
    EXPECT_NE(copy->event(), event) << "the event is copied";
    EXPECT_EQ(copy->event()->uid(), event->uid());
    EXPECT_EQ(copy->startTime(), day(2005, 3, 15));
    EXPECT_EQ(copy->endTime(), day(2005, 3, 16));
    EXPECT_EQ(copy->frame(), Rect(10, 20, 30, 40));
    EXPECT_EQ(copy->origFrame(), Rect()) << "the fixed frame stays zero";
    EXPECT_EQ(copy->margin(), Rect(1, 1, 1, 1));
    EXPECT_EQ(copy->padding(), Rect(2, 2, 2, 2));
    EXPECT_EQ(copy->backgroundColor(), platform::Color::redColor());
    EXPECT_EQ(copy->descriptionString(), platform::AttributedString(QStringLiteral("cached")));
    EXPECT_FALSE(copy->attachmentString()) << "the attachment line is not copied";
    EXPECT_EQ(copy->isFollowUp(), 1);
    EXPECT_TRUE(copy->displayDate());
    EXPECT_TRUE(copy->keepLayout());
    EXPECT_TRUE(copy->isSelected());
    EXPECT_TRUE(copy->markAllDay());
    EXPECT_TRUE(copy->isFlippedOrientation());
    EXPECT_TRUE(copy->hasEndTime());
    EXPECT_FALSE(copy->drawBorder());
    EXPECT_TRUE(copy->displayNotes());
    EXPECT_FALSE(copy->drawShadow()) << "not copied";
    EXPECT_FALSE(copy->isDynamicResize()) << "not copied";
    EXPECT_FALSE(copy->twoColumnLayout()) << "not copied";
    EXPECT_EQ(copy->toolTipTag(), 0);
    EXPECT_EQ(copy->tipRect(), Rect());

    // The copy is independent: changing it leaves the original alone.
    copy->event()->setLocation(QStringLiteral("Berlin"));
    EXPECT_EQ(event->location(), QStringLiteral("Hamburg"));
}

// Flipping an item exchanges its start and end. A missing end then turns up as a missing start,
// and the duration is 0 whenever one of the two is missing.
TEST_F(EventItemTest, StartEndAndDurationFollowTheOrientationAndTheEndTime)
{
    struct Case {
        const char* summary;
        bool flipped;
        bool endTimeOff;
        CalendarDate start;
        CalendarDate end;
        double duration;
    };
    // A date without a value, which stands for the missing side in the table.
    const CalendarDate none;
    // For the flipped team meeting the duration runs from 10 back to 9 and is -3600 seconds. The
    // night shift crosses midnight, from 22 to 2 the next day, and still gives 4 hours.
    const Case cases[] = {
        {"Team meeting", false, false, day(2005, 3, 10, 9), day(2005, 3, 10, 10), 3600},
        {"Team meeting", true, false, day(2005, 3, 10, 10), day(2005, 3, 10, 9), -3600},
        {"Team meeting", false, true, day(2005, 3, 10, 9), none, 0},
        {"Team meeting", true, true, none, day(2005, 3, 10, 9), 0},
        {"Call the bank", false, false, day(2005, 3, 10, 16), none, 0},
        {"Call the bank", true, false, none, day(2005, 3, 10, 16), 0},
        {"Night shift", false, false, day(2005, 3, 10, 22), day(2005, 3, 11, 2), 4 * 3600},
    };
    for (const Case& c : cases) {
        const auto item = itemNamed(QString::fromLatin1(c.summary));
        item->setFlippedOrientation(c.flipped);
        // The flag is only ever switched off here; otherwise the item keeps what it took from its
        // event.
        if (c.endTimeOff)
            item->setHasEndTime(false);
        const std::string name = std::string(c.summary) + (c.flipped ? ", flipped" : "") + (c.endTimeOff ? ", no end" : "");
        EXPECT_EQ(item->startDate(), c.start) << name;
        EXPECT_EQ(item->endDate(), c.end) << name;
        EXPECT_EQ(item->duration(), c.duration) << name;
    }

    // The occurrence times override the item's shown times, not its own dates.
    const auto yoga = itemNamed(QStringLiteral("Yoga"));
    yoga->setStartTime(day(2005, 3, 22, 18));
    yoga->setEndTime(day(2005, 3, 22, 19));
    EXPECT_EQ(yoga->startTime(), day(2005, 3, 22, 18));
    EXPECT_EQ(yoga->endTime(), day(2005, 3, 22, 19));
    // The event itself lies on 8 March. The times set for the 22nd change startTime and endTime,
    // while startDate stays with the event.
    EXPECT_EQ(yoga->startDate(), day(2005, 3, 8, 18));
    // A date without a value removes the override.
    yoga->setStartTime(CalendarDate());
    EXPECT_EQ(yoga->startTime(), day(2005, 3, 8, 18)) << "back to the event's time";

    // An item without event answers nothing.
    const EventItem empty;
    EXPECT_FALSE(empty.startDate().isValid());
    EXPECT_FALSE(empty.startTime().isValid());
    EXPECT_EQ(empty.duration(), 0);
}

TEST_F(EventItemTest, SettingTheEventTakesItsEndTimeDropsTheCachesAndPlacesTheItem)
{
    // The item is filled with a colour, a text, a view and a column position first, so that
    // setEvent has something to drop.
    const auto item = itemNamed(QStringLiteral("Call the bank"));
    item->setHasEndTime(true);
    item->setBackgroundColor(platform::Color::redColor());
    item->setDescriptionString(platform::AttributedString(QStringLiteral("old")));
    item->setView(std::make_shared<platform::View>());
    item->setFrame(Rect(3, 40, 50, 20));
    // Set after the frame, since a new frame marks the layout stale; the check below can then
    // credit setEvent with marking it.
    item->setNeedsLayout(false);

    item->setEvent(eventNamed(QStringLiteral("Team meeting")));
    EXPECT_TRUE(item->hasEndTime());
    EXPECT_FALSE(item->backgroundColor());
    EXPECT_FALSE(item->descriptionString());
    EXPECT_FALSE(item->view());
    EXPECT_TRUE(item->needsLayout());
    EXPECT_EQ(item->frame(), Rect(0, 40, 0, 20)) << "the plain proposal: the vertical extent, no column";
    EXPECT_EQ(item->origFrame().y(), 40);

    // An update starts from a zero vertical extent.
    item->update();
    // The y of 40 and height of 20 that survived setEvent are gone as well.
    EXPECT_EQ(item->frame(), Rect(0, 0, 0, 0));

    // A changed selection, a new frame and every placing mark the layout stale; the same frame does not.
    item->setNeedsLayout(false);
    item->setFrame(item->frame());
    EXPECT_FALSE(item->needsLayout());
    item->setSelected(false);
    EXPECT_FALSE(item->needsLayout()) << "no change";
    item->setSelected(true);
    EXPECT_TRUE(item->needsLayout());
    item->setNeedsLayout(false);
    // Toggling places the item again, which is why the layout is stale afterwards.
    item->toggleEndTime();
    EXPECT_FALSE(item->hasEndTime());
    EXPECT_TRUE(item->needsLayout());
}

// Dropping the attendees and links of a dragged item onto an item that
// already has one of its attendees, then taking the drop back.
TEST_F(EventItemTest, TakingADropBackLeavesBothListsAsTheyWere)
{
    const auto target = itemNamed(QStringLiteral("Lunch with Carla"));
    const auto dragged = itemNamed(QStringLiteral("Team meeting"));
    // Anna is put on the target before the drop, so both sides share one attendee when the dragged
    // item arrives.
    const auto anna = dragged->event()->attendees().front();
    target->event()->addToAttendees(anna);
    // These are copies of the lists, not references, so the later changes to the events do not
    // reach them.
    const auto targetAttendees = target->event()->attendees();
    const auto targetAttachments = target->event()->attachments();
    const auto draggedAttendees = dragged->event()->attendees();
    const auto draggedAttachments = dragged->event()->attachments();
    ASSERT_EQ(targetAttendees.size(), 2u);
    ASSERT_EQ(draggedAttendees.size(), 2u);
    ASSERT_EQ(draggedAttachments.size(), 1u);

    target->setDescriptionString(platform::AttributedString(QStringLiteral("cached")));
    // Two attendees meet two others with Anna in common: 2 + 2 - 1 = 3. The dragged item is only
    // read, as the comparisons further down confirm.
    target->addItem(*dragged);
    EXPECT_EQ(target->event()->attendees().size(), 3u) << "Carla, Anna (once) and Ben";
    EXPECT_EQ(target->event()->attachments().size(), 1u);
    EXPECT_FALSE(target->descriptionString()) << "the texts are built again";

    // Only what the drop itself added is taken out, so the target has to tell Ben, who came with
    // the drop, from Anna, who was there before.
    target->removeItem(*dragged);
    EXPECT_EQ(target->event()->attendees(), targetAttendees) << "Anna was the target's own and stays";
    EXPECT_EQ(target->event()->attachments(), targetAttachments);
    EXPECT_EQ(dragged->event()->attendees(), draggedAttendees);
    EXPECT_EQ(dragged->event()->attachments(), draggedAttachments);

    // Taking back twice, or what was never dropped, changes nothing.
    target->removeItem(*dragged);
    // The item's own people are all found on itself, but none of them came by a drop, so the list
    // must not be emptied.
    target->removeItem(*target);
    EXPECT_EQ(target->event()->attendees(), targetAttendees);
}

TEST_F(EventItemTest, ADropIsAcceptedOnTheImageOfAnItemWithLinksOrPeople)
{
    // The laid out subclass is needed for its known image rectangle, 2 to 18 in both directions:
    // (5, 5) hits it and (50, 5) does not.
    const auto target = std::make_shared<LaidOutItem>();
    target->initWithEvent(eventNamed(QStringLiteral("Board meeting")));
    target->layOut();
    const auto withPeople = itemNamed(QStringLiteral("Lunch with Carla"));
    const auto without = itemNamed(QStringLiteral("Design review"));
    // The links or people are asked of the dragged item, not of the target. The point has to lie
    // on the target's image as well.
    EXPECT_TRUE(target->acceptItem(*withPeople, Point(5, 5)));
    EXPECT_FALSE(target->acceptItem(*withPeople, Point(50, 5))) << "beside the image";
    EXPECT_FALSE(target->acceptItem(*without, Point(5, 5))) << "nothing to give";
}

TEST_F(EventItemTest, DescriptionAndElementActionName)
{
    const auto item = itemNamed(QStringLiteral("Ideas"));
    EXPECT_TRUE(item->description().contains(QStringLiteral(" event="))) << item->description().toStdString();
    // The capture has to exist before the action runs, because the line is read back from it
    // afterwards.
    platform::LogCapture log;
    item->elementAction(item.get());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith(QStringLiteral("elementAction from "))) << log.lines().front().toStdString();
}

} // namespace
