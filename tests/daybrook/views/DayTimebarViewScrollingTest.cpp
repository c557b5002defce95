#include "EditingGridFixture.h"

#include "daybrook/views/DyDragView.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/ui/Image.h"

using platform::EventType;
using platform::Point;

namespace {

// The grid's keys, wheel and zoom, with the events scripted through the
// window's queue. The grid of 10 March has hours of 40 points from y 5 and
// shows 500 points under a strip of 30.
class DayTimebarViewScrollingTest : public EditingGridFixture {
protected:
    void SetUp() override
    {
        EditingGridFixture::SetUp();
        openGrid(10);
    }

    platform::ClipView& clip() const { return *clipOf(*m_grid); }
    double top() const { return clip().bounds().y(); }
    void scrollTo(double y) { clip().scrollToPoint(Point(0, y)); }

    void wheel(double deltaY, quint32 flags = 0)
    {
        m_window->postEvent(platform::Event::scrollWheelEvent(m_grid->convertPointToView(Point(100, top() + 200), nullptr),
                                                              flags, 0, m_window->windowNumber(), 0, deltaY));
        m_window->dispatchQueuedEvents();
    }

    void key(char16_t character, quint32 flags)
    {
        const QString text(QChar{character});
        m_window->postEvent(platform::Event::keyEvent(EventType::KeyDown, Point(), flags, 0, m_window->windowNumber(),
                                                      text, text, false, 0));
        m_window->dispatchQueuedEvents();
    }

    // "Team meeting" made an item from 10:00 to 11:00, selected.
    std::shared_ptr<EventItem> selectTenToEleven()
    {
        const auto event = eventNamed(QStringLiteral("Team meeting"));
        event->setStartTime(day(2005, 3, 10, 10));
        event->setEndTime(day(2005, 3, 10, 11));
        m_grid->update();
        m_window->display();
        auto item = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
        EXPECT_EQ(item->frame().y(), 405);
        m_grid->setSelectedItem(item, false);
        m_editing->updates.clear();
        return item;
    }

    static double dragHandle()
    {
        const auto image = DyDragView::dragImage();
        return image ? image->size().height : 0;
    }
};

TEST_F(DayTimebarViewScrollingTest, TheWheelScrollsByHalfHoursWithinBounds)
{
    scrollTo(300);
    wheel(0.05);
    EXPECT_EQ(top(), 300) << "a tiny delta changes nothing";
    wheel(1.0);
    EXPECT_EQ(top(), 280) << "half an hour towards earlier hours";
    wheel(-1.0);
    EXPECT_EQ(top(), 300);
    m_grid->scrollByDelta(1.5);
    EXPECT_EQ(top(), 270);

    // The bounds: the drag handle stays clear under the strip, the bottom ends it.
    m_grid->scrollByDelta(100);
    EXPECT_EQ(top(), dragHandle() + 3 - 30);
    m_grid->scrollByDelta(-100);
    EXPECT_EQ(top(), m_grid->bounds().maxY() - 500);

    // An odd hour unit scrolls by its whole half.
    const auto odd = gridOn<MoveRecordingGrid>(10, 200, 400, 0, gridLayout(), 41 * 24 + 10);
    odd->window()->display();
    ASSERT_EQ(odd->timebar()->hourUnit(), 41);
    clipOf(*odd)->scrollToPoint(Point(0, 300));
    odd->scrollByDelta(1.0);
    EXPECT_EQ(clipOf(*odd)->bounds().y(), 280);
    odd->scrollByDelta(100);
    EXPECT_EQ(clipOf(*odd)->bounds().y(), dragHandle() + 3) << "without a strip";
}

TEST_F(DayTimebarViewScrollingTest, CommandAndTheWheelZoomTheHoursWithinLimits)
{
    // Hours of 40 points in a grid 1000 high (margins of 20), 400 showing.
    const auto layout = gridLayout(20, 20);
    struct Case {
        double delta;
        double height;
    };
    for (const Case& c : {Case{1, 1240}, Case{-1, 760}}) {
        m_grid = gridOn<MoveRecordingGrid>(10, 200, 400, 0, layout, 1000);
        m_window = m_grid->window();
        m_window->display();
        ASSERT_EQ(m_grid->timebar()->hourUnit(), 40);
        wheel(c.delta, platform::CommandKeyMask);
        EXPECT_EQ(m_grid->frame().height(), c.height);
        EXPECT_EQ(m_grid->frame().width(), 200);
    }

    // Out to the whole day showing, never less; in up to 2.5 hours showing.
    for (int i = 0; i < 12; ++i) {
        m_grid->zoomTimebarByDelta(-1);
        m_window->display();
    }
    EXPECT_EQ(m_grid->frame().height(), 400);
    double last = 0;
    for (int i = 0; i < 20; ++i) {
        m_grid->zoomTimebarByDelta(1);
        m_window->display();
        EXPECT_LE(Timebar::hourUnitForFrameSize(m_grid->frame().size, layout.get()), 160);
        last = m_grid->frame().height();
    }
    EXPECT_GT(last, 3000) << "zoomed in as far as allowed";
    m_grid->zoomTimebarByDelta(1);
    EXPECT_EQ(m_grid->frame().height(), last) << "no step beyond the limit";
}

TEST_F(DayTimebarViewScrollingTest, ShiftedArrowsMoveTheSelectedItemByAStep)
{
    scrollTo(300);
    selectTenToEleven();
    key(platform::UpArrowFunctionKey, platform::ShiftKeyMask);
    EXPECT_EQ(m_editing->updates, QStringList{"Team meeting 9:45-10:45"});
    ASSERT_EQ(m_editing->senders.size(), 1u);
    EXPECT_EQ(m_editing->senders[0].get(), m_grid.get());

    selectTenToEleven();
    key(platform::DownArrowFunctionKey, platform::ShiftKeyMask);
    EXPECT_EQ(m_editing->updates, QStringList{"Team meeting 10:15-11:15"});

    // A refusal commits nothing and beeps.
    platform::BeepCapture beeps;
    selectTenToEleven();
    m_editing->permits = false;
    key(platform::DownArrowFunctionKey, platform::ShiftKeyMask);
    EXPECT_TRUE(m_editing->updates.isEmpty());
    EXPECT_EQ(beeps.count(), 1);

    // Without an item the arrows scroll.
    m_grid->setSelectedItem(nullptr, false);
    const double before = top();
    key(platform::UpArrowFunctionKey, platform::ShiftKeyMask);
    EXPECT_EQ(top(), before - 20);
    key(platform::DownArrowFunctionKey, 0);
    EXPECT_EQ(top(), before);
}

TEST_F(DayTimebarViewScrollingTest, TheParagraphActionsResizeTheSelectedItemByAQuarter)
{
    scrollTo(300);
    const std::pair<const char*, const char*> cases[] = {
        {"moveParagraphBackwardAndModifySelection:", "Team meeting 9:45-11:00"},
        {"moveParagraphForwardAndModifySelection:", "Team meeting 10:15-11:00"},
        {"moveToBeginningOfParagraph:", "Team meeting 10:00-10:45"},
        {"moveToEndOfParagraph:", "Team meeting 10:00-11:15"},
    };
    for (const auto& [action, commit] : cases) {
        SCOPED_TRACE(action);
        selectTenToEleven();
        ASSERT_TRUE(m_grid->tryToPerform(QString::fromLatin1(action), nullptr));
        EXPECT_EQ(m_editing->updates, QStringList{commit});
    }
}

TEST_F(DayTimebarViewScrollingTest, AHorizontalGridOnlyScrollsByTheKeys)
{
    scrollTo(300);
    selectTenToEleven();
    m_grid->setOrientation(HorizontalOrientation);
    for (const char* action : {"moveParagraphBackwardAndModifySelection:", "moveParagraphForwardAndModifySelection:",
                               "moveToBeginningOfParagraph:", "moveToEndOfParagraph:"})
        EXPECT_TRUE(m_grid->tryToPerform(QString::fromLatin1(action), nullptr)) << action;
    EXPECT_EQ(top(), 300);
    m_grid->tryToPerform(QStringLiteral("moveUpAndModifySelection:"), nullptr);
    EXPECT_EQ(top(), 280);
    m_grid->tryToPerform(QStringLiteral("moveDownAndModifySelection:"), nullptr);
    EXPECT_EQ(top(), 300);
    EXPECT_TRUE(m_editing->updates.isEmpty()) << "nothing moves or resizes";
}

TEST_F(DayTimebarViewScrollingTest, AnAnimatedScrollHalvesTheDistanceOnEveryTick)
{
    const UserSetting animate(QStringLiteral("AnimateHours"), true);
    struct Case {
        double from;
        double to;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 100, {50, 75, 87, 93, 96, 100}},
        {100, 0, {50, 25, 12, 6, 3, 0}},
    };
    for (const Case& c : cases) {
        scrollTo(c.from);
        m_grid->scrollTimebarToPoint(Point(0, c.to), true);
        EXPECT_EQ(top(), c.from) << "nothing moves before the first tick";
        std::vector<double> seen;
        while (m_grid->isAnimating() && seen.size() < 20) {
            platform::Timer::fireDueTimers();
            seen.push_back(top());
        }
        EXPECT_EQ(seen, c.ticks);
    }

    // A new scroll replaces a running one; a suspended one stops where it is.
    scrollTo(0);
    m_grid->scrollTimebarToPoint(Point(0, 100), true);
    platform::Timer::fireDueTimers();
    m_grid->suspendAnimation();
    EXPECT_FALSE(m_grid->isAnimating());
    platform::Timer::fireDueTimers();
    EXPECT_EQ(top(), 50);

    // A timed scroll is reckoned a third of a second whatever its distance;
    // the grid's timer test writes the timer it is given to the log.
    for (const double y : {0.0, 50.0, 970.0})
        EXPECT_DOUBLE_EQ(m_grid->animationTimeToPoint(Point(0, y)), 0.33) << y;
    platform::LogCapture log;
    const auto timer = platform::Timer::scheduledTimer(0.5, [](platform::Timer&) {});
    m_grid->testTimer(*timer);
    timer->invalidate();
    EXPECT_TRUE(log.contains(QStringLiteral("test timer: "))) << log.lines().join('|').toStdString();
}

TEST_F(DayTimebarViewScrollingTest, AnItemOutOfSightIsScrolledBelowTheStrip)
{
    // "Night shift" starts at 22:00 (y 885), below what shows from y 0.
    scrollTo(0);
    const auto night = itemNamedIn(*m_grid, QStringLiteral("Night shift"));
    m_grid->scrollItemToVisible(night.get());
    // Its bottom, at the grid's end, ends up at the bottom of what shows.
    EXPECT_EQ(top(), m_grid->frame().height() - 500);

    // "Ideas" (8:00, y 325) above what shows: its top lands half an hour
    // and the drag handle's room below the strip.
    scrollTo(470);
    const auto ideas = itemNamedIn(*m_grid, QStringLiteral("Ideas"));
    m_grid->scrollItemToVisible(ideas.get());
    EXPECT_EQ(top(), std::floor(325 - 20 - (30 - (dragHandle() + 3))));
    const double shown = top();
    m_grid->scrollItemToVisible(ideas.get());
    EXPECT_EQ(top(), shown) << "an item that shows stays put";
}

} // namespace
