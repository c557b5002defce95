#include "EditingGridFixture.h"

#include "daybrook/views/MoveRecurrenceWindowController.h"
#include "platform/ui/Button.h"

using UIEvent = platform::Event;
using platform::EventType;
using platform::Point;

namespace {

// Presses on the grid of 10 March, where "Team meeting" stands from 9:00
// to 10:00 at y 365 to 405, selected.
class DayTimebarViewEditingTest : public EditingGridFixture {
protected:
    void SetUp() override
    {
        EditingGridFixture::SetUp();
        openGrid(10);
        m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
        ASSERT_EQ(m_team->frame().y(), 365);
        click(Point(30, 385));
        ASSERT_EQ(m_grid->selectedItem(), m_team);
    }

    std::shared_ptr<EventItem> m_team;
};

TEST_F(DayTimebarViewEditingTest, DraggingTheItemDownCommitsItInQuarterSteps)
{
    drag(Point(30, 385), {386, 396});
    EXPECT_EQ(m_editing->updates, QStringList{"Team meeting 9:15-10:15"});
    ASSERT_EQ(m_editing->senders.size(), 1u);
    EXPECT_EQ(m_editing->senders[0].get(), m_grid.get()) << "the grid is the sender";
    const auto item = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
    EXPECT_EQ(item->frame().y(), 375) << "the item stands by its new times";

    // The second drag of the same item starts from where the first left it.
    m_editing->updates.clear();
    drag(Point(30, 395), {396, 416});
    EXPECT_EQ(m_editing->updates, QStringList{"Team meeting 9:45-10:45"});
}

TEST_F(DayTimebarViewEditingTest, EdgesMoveOnlyTheirEndAndSnapByTheModifiers)
{
    struct Case {
        const char* name;
        Point press;
        std::vector<double> ys;
        quint32 flags;
        const char* commit;
    };
    const Case cases[] = {
        {"bottom edge up a quarter", Point(30, 404), {405, 396}, 0, "Team meeting 9:00-9:45"},
        {"top edge down a quarter", Point(30, 366), {367, 377}, 0, "Team meeting 9:15-10:00"},
        // The first step crosses a quarter (the scale's last step); the
        // keys then make the steps finer.
        {"Option: five minutes", Point(30, 385), {386, 396, 400}, platform::AlternateKeyMask, "Team meeting 9:20-10:20"},
        {"Option-Shift: one minute", Point(30, 385), {386, 396, 398},
         platform::AlternateKeyMask | platform::ShiftKeyMask, "Team meeting 9:19-10:19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = m_team->event();
        event->setStartTime(event->startTime().withFields(2005, 3, 10, 9, 0, 0));
        event->setEndTime(event->startTime().withFields(2005, 3, 10, 10, 0, 0));
        m_grid->timebar()->setGranulationType(2);
        itemNamedIn(*m_grid, QStringLiteral("Team meeting"))->synchronize();
        m_editing->updates.clear();
        drag(c.press, c.ys, c.flags);
        EXPECT_EQ(m_editing->updates, QStringList{c.commit});
    }
}

TEST_F(DayTimebarViewEditingTest, ARefusedChangeCommitsNothingAndBeeps)
{
    platform::BeepCapture beeps;
    m_editing->permits = false;
    drag(Point(30, 385), {386, 396});
    EXPECT_TRUE(m_editing->updates.isEmpty());
    EXPECT_EQ(beeps.count(), 1);

    // Allowed again, the same drag commits.
    m_editing->permits = true;
    itemNamedIn(*m_grid, QStringLiteral("Team meeting"))->synchronize();
    drag(Point(30, 385), {386, 396});
    EXPECT_EQ(m_editing->updates, QStringList{"Team meeting 9:15-10:15"});
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(DayTimebarViewEditingTest, ATopEdgePulledPastTheBottomSwitchesTheEndTimeAndWaits)
{
    const double defaultHeight = m_team->defaultSize().height;
    // Past the bottom at 416; 436 and 445 lie within 30 points of the new
    // top and wait; 456 moves on.
    drag(Point(30, 366), {367, 416, 436, 445, 456});
    ASSERT_EQ(m_grid->moves.size(), 2) << m_grid->moves.join("; ").toStdString();
    EXPECT_EQ(m_grid->moves[0], QStringLiteral("415+%1 no end").arg(defaultHeight)) << "the default size, no end time";
    // Still past the bottom: the step switches the end time back.
    EXPECT_TRUE(m_grid->moves[1].startsWith("455+") && !m_grid->moves[1].endsWith("no end")) << m_grid->moves[1].toStdString();
    EXPECT_EQ(m_editing->updates, QStringList{"Team meeting 11:15-10:00"});
}

TEST_F(DayTimebarViewEditingTest, APressInTheLegendScrollsTheGridAndALockedItemStays)
{
    platform::ClipView* clip = clipOf(*m_grid);
    const double top = clip->bounds().y();
    drag(Point(5, 500), {501, 460});
    EXPECT_EQ(clip->bounds().y(), top + 40) << "the grid follows the hand";
    EXPECT_TRUE(m_editing->updates.isEmpty());

    const auto board = itemNamedIn(*m_grid, QStringLiteral("Board meeting"));
    const double y = board->frame().y();
    play({{EventType::LeftMouseDown, Point(30, y + 20)}, {EventType::LeftMouseUp, Point(30, y + 20)}});
    ASSERT_EQ(m_grid->selectedItem(), board);
    drag(Point(30, y + 20), {y + 21, y + 41, y + 61});
    EXPECT_EQ(board->frame().y(), y);
    EXPECT_TRUE(m_editing->updates.isEmpty());
}

TEST_F(DayTimebarViewEditingTest, ADoubleClickAndARubberBandProposeTheTimesOfANewItem)
{
    // y 432 stands at 10:40 and a half; nothing lies there at x 30.
    const double at1040 = 432;
    struct Case {
        const char* name;
        QVariant start;
        QVariant duration;
        int granulation;
        const char* band;
    };
    const Case cases[] = {
        {"the defaults", QVariant(), QVariant(), 2, "10:00-11:00"},
        {"half hours of 45 minutes", 30, 45, 2, "10:30-11:15"},
        {"no step of its own", 0, 45, 2, "10:30-11:15"},
        {"one-minute steps", 0, 45, 0, "10:40-11:25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<UserSetting> start, duration;
        if (c.start.isValid())
            start.emplace(QStringLiteral("DefaultEventStart"), c.start);
        if (c.duration.isValid())
            duration.emplace(QStringLiteral("DefaultEventDuration"), c.duration);
        m_grid->timebar()->setGranulationType(c.granulation);
        m_grid->bands.clear();
        play({{EventType::LeftMouseDown, Point(30, at1040), 0, 1}, {EventType::LeftMouseUp, Point(30, at1040), 0, 1},
              {EventType::LeftMouseDown, Point(30, at1040), 0, 2}, {EventType::LeftMouseUp, Point(30, at1040), 0, 2}});
        EXPECT_EQ(m_grid->bands, QStringList{c.band});
    }

    // A band drawn from 10:40 down to 11:50 in quarters.
    m_grid->timebar()->setGranulationType(2);
    m_grid->bands.clear();
    drag(Point(30, at1040), {at1040 + 1, 5 + (11 + 50.0 / 60) * 40});
    EXPECT_EQ(m_grid->bands, QStringList{"10:30-11:45"});
    EXPECT_NE(m_grid->rubberbandRect(), platform::Rect());
    EXPECT_TRUE(m_editing->updates.isEmpty());

    // Losing the focus takes the band away.
    ASSERT_TRUE(m_window->makeFirstResponder(nullptr));
    EXPECT_EQ(m_grid->rubberbandRect(), platform::Rect());
}

TEST_F(DayTimebarViewEditingTest, AnOccurrenceAfterTheClockChangeKeepsItsWallClockTimes)
{
    // "Yoga" repeats weekly from Tuesday the 8th at 18:00; the clocks went
    // forward on the 27th, so the occurrence of the 29th is an hour shorter
    // away in seconds than in days.
    openGrid(29);
    const auto yoga = itemNamedIn(*m_grid, QStringLiteral("Yoga"));
    const double y = yoga->frame().y();
    ASSERT_EQ(y, 18 * 40 + 5);
    click(Point(30, y + 20));
    ASSERT_EQ(m_grid->selectedItem(), yoga);
    drag(Point(30, y + 20), {y + 21, y + 31});
    EXPECT_TRUE(m_editing->updates.isEmpty()) << "a later occurrence waits for the occurrence dialog";

    // Changed for this occurrence only, it stands a quarter later on the 29th.
    auto& dialog = *MoveRecurrenceWindowController::sharedController();
    ASSERT_TRUE(dialog.hasRecord());
    dialog.buttonForAction(QStringLiteral("changeThisEvent:"))->performClick();
    EXPECT_EQ(m_editing->inserts, QStringList{" 29 18:15-19:15 for 29 18:00"});
}

} // namespace
