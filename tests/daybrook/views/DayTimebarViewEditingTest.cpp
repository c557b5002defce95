#include "TimeGridFixture.h"

#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "platform/ui/Beep.h"

using UIEvent = platform::Event;
using platform::EventType;
using platform::Point;

namespace {

// A document that edits: it records every time change it is asked for and
// takes it on the item unless told to refuse.
class EditingDocumentDouble : public DocumentDouble, public DyEventEditingDocument {
public:
    bool canUpdateEvent(const std::shared_ptr<Event>&) override { return permits; }
    bool updateEvent(const std::shared_ptr<Event>& event, const platform::CalendarDate& start,
                     const platform::CalendarDate& end, const platform::ObjectRef& sender) override
    {
        updates << QStringLiteral("%1 %2-%3").arg(event->summary() ? event->summary()->string() : QString(), hm(start), hm(end));
        senders.push_back(sender);
        lastStart = start;
        event->setStartTime(start);
        event->setEndTime(end);
        return true;
    }
    void insertEventSender(const std::shared_ptr<Event>&, const platform::ObjectRef&) override {}
    void updateRecurrenceWith(const std::shared_ptr<Recurrence>&, const std::shared_ptr<Event>&,
                              const platform::ObjectRef&) override
    {
    }

    static QString hm(const platform::CalendarDate& date)
    {
        return date.isValid() ? QStringLiteral("%1:%2").arg(date.hourOfDay()).arg(date.minuteOfHour(), 2, 10, QLatin1Char('0'))
                              : QStringLiteral("none");
    }

    bool permits = true;
    platform::CalendarDate lastStart;
    QStringList updates;
    std::vector<platform::ObjectRef> senders;
};

// A grid that records the item's frame after every move step.
class MoveRecordingGrid : public RecordingGrid {
public:
    using RecordingGrid::RecordingGrid;
    void didMoveItem(EventItem* item, ResizeType type) override
    {
        RecordingGrid::didMoveItem(item, type);
        if (item)
            moves << QStringLiteral("%1+%2%3").arg(item->frame().y()).arg(item->frame().height()).arg(item->hasEndTime() ? "" : " no end");
    }
    // The times of every band that ends (the context menu would make them a new item).
    void endRubberbandRect(const Rect& rect, const platform::Event& event) override
    {
        platform::CalendarDate start, end;
        startDateEndDateForRect(&start, &end, rect);
        bands << QStringLiteral("%1-%2").arg(EditingDocumentDouble::hm(start), EditingDocumentDouble::hm(end));
        RecordingGrid::endRubberbandRect(rect, event);
    }
    QStringList moves;
    QStringList bands;
};

// Presses scripted through the window's queue on the grid of 10 March
// (hours of 40 points from y 5: a quarter is 10 points; "Team meeting"
// stands from 9:00 to 10:00 at y 365 to 405).
class DayTimebarViewEditingTest : public TimeGridFixture {
protected:
    void SetUp() override
    {
        m_editing = std::make_shared<EditingDocumentDouble>();
        m_editing->model = m_model;
        m_document = m_editing;
        DyCalendarManager::sharedCalendarManager().registerCalendar(m_calendar, m_document);
        m_grid = gridOn<MoveRecordingGrid>(10);
        m_window = m_grid->window();
        m_window->display();
        ASSERT_TRUE(m_window->makeFirstResponder(m_grid.get()));
        EventClientView::setLastEventHandled(false);
        m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
        ASSERT_EQ(m_team->frame().y(), 365);
        play({{EventType::LeftMouseDown, Point(30, 385)}, {EventType::LeftMouseUp, Point(30, 385)}});
        ASSERT_EQ(m_grid->selectedItem(), m_team);
    }

    struct Step {
        EventType type;
        Point point;
        quint32 flags = 0;
        int clicks = 1;
    };

    void play(const std::vector<Step>& steps)
    {
        for (const Step& s : steps)
            m_window->postEvent(UIEvent::mouseEvent(s.type, m_grid->convertPointToView(s.point, nullptr), s.flags, 0,
                                                  m_window->windowNumber(), s.clicks));
        m_window->dispatchQueuedEvents();
    }

    // A press at from, dragged in steps to each y, released at the last.
    void drag(const Point& from, const std::vector<double>& ys, quint32 flags = 0)
    {
        std::vector<Step> steps{{EventType::LeftMouseDown, from, flags}};
        for (double y : ys)
            steps.push_back({EventType::LeftMouseDragged, Point(from.x, y), flags});
        steps.push_back({EventType::LeftMouseUp, Point(from.x, ys.back()), flags});
        play(steps);
    }

    std::shared_ptr<EditingDocumentDouble> m_editing;
    std::shared_ptr<MoveRecordingGrid> m_grid;
    platform::Window* m_window = nullptr;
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
    const auto grid = gridOn<MoveRecordingGrid>(29);
    platform::Window* window = grid->window();
    window->display();
    ASSERT_TRUE(window->makeFirstResponder(grid.get()));
    const auto yoga = itemNamedIn(*grid, QStringLiteral("Yoga"));
    const double y = yoga->frame().y();
    ASSERT_EQ(y, 18 * 40 + 5);
    m_grid = grid;
    m_window = window;
    play({{EventType::LeftMouseDown, Point(30, y + 20)}, {EventType::LeftMouseUp, Point(30, y + 20)}});
    ASSERT_EQ(grid->selectedItem(), yoga);
    drag(Point(30, y + 20), {y + 21, y + 31});
    EXPECT_EQ(m_editing->updates, QStringList{"Yoga 18:15-19:15"});
    EXPECT_EQ(m_editing->lastStart.dayOfMonth(), 29);
}

} // namespace
