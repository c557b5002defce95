/*
 * Feeds event windows with selection, change and deletion notifications and with changes of main
 * window, then checks which event they hold and how often they redraw. The fixture puts a calendar
 * window double in front as main window and an event window double beside it, and events are
 * compared by pointer. A new event or a change is only noted at first; the redraw comes with the
 * next pass of window updates, so tests call update() before they count. The shared clock window
 * and the controller that puts an item cell into a field are tested without the fixture.
 */
#include "daybrook/views/ClockController.h"
#include "daybrook/views/DyCalendarWindowSelection.h"
#include "daybrook/views/EventWindowController.h"

#include "Datefold/ClockView.h"
#include "Datefold/InfoWindow.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Window.h"
#include "support/EventLoop.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using platform::CalendarDate;

namespace {

CalendarDate at(int day, int hour, int minute = 0)
{
    return CalendarDate::dateWithYear(2006, 5, day, hour, minute, 0, QTimeZone::systemTimeZone());
}

std::shared_ptr<Event> appointment(const CalendarDate& start, const CalendarDate& end)
{
    auto item = std::make_shared<Appointment>();
    item->setStartTime(start);
    item->setEndTime(end);
    return item;
}

// A calendar window's controller as the event windows see it: a titled
// window and a selected event.
class CalendarWindowDouble : public platform::WindowController, public DyCalendarWindowSelection {
public:
    std::shared_ptr<Event> selectedEvent() const override { return selected; }
    std::shared_ptr<Event> selected;
};

// An event window that counts its redraws and may refuse events.
class InfoWindowDouble : public EventWindowController {
public:
    // Compares pointers, so while refused is null every real event is accepted and only a null one
    // is turned away.
    bool acceptsEvent(const std::shared_ptr<Event>& event) const override { return event != refused; }
    // Replaces the real drawing and does not call the base class, so the count is the sole effect
    // of a redraw.
    void updateUI() override { ++redraws; }
    int redraws = 0;
    std::shared_ptr<Event> refused;
};

class EventWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The selection is set before the window becomes main, because that is when the event
        // window picks it up. The closing update() uses up the redraw owed for this first event,
        // and zeroing the counter lets each test count from 0.
        calendar->selected = first;
        calendar->window()->orderFront();
        calendar->window()->makeMainWindow();
        info->window()->orderFront();
        ASSERT_EQ(info->event(), first) << "a loaded event window follows the main calendar window";
        update();
        info->redraws = 0;
    }
    void TearDown() override
    {
        // A controller whose window was never asked for is skipped; that is the case for other
        // wherever a test does not use it.
        for (auto* controller : std::initializer_list<platform::WindowController*>{info.get(), calendar.get(), other.get()})
            if (controller->isWindowLoaded())
                controller->window()->close();
    }
    // One pass of window updates.
    static void update() { platform::Application::updateWindows(); }
    // Tests read info->event() straight after posting, so they rely on the observers having run by
    // the time this returns.
    void post(const QString& name, const QVariantMap& dictionary)
    {
        platform::NotificationCenter::defaultCenter().postNotificationName(name, dictionary);
    }
    static QVariant item(const std::shared_ptr<Event>& event) { return platform::toVariant(event); }

    std::shared_ptr<Event> first = appointment(at(1, 9), at(1, 10));
    std::shared_ptr<Event> second = appointment(at(2, 9), at(2, 10));
    std::shared_ptr<CalendarWindowDouble> calendar = std::make_shared<CalendarWindowDouble>();
    std::shared_ptr<CalendarWindowDouble> other = std::make_shared<CalendarWindowDouble>();
    std::shared_ptr<InfoWindowDouble> info = std::make_shared<InfoWindowDouble>();
};

TEST_F(EventWindowTest, SelectionNotificationsFromOthersReplaceTheEventAndOwnPostsAreIgnored)
{
    // The Sender entry is what marks a post as the window's own. The event differs from the one
    // shown, so a missing check would show up as second.
    post("EventSelected", {{"Event", item(second)}, {"Sender", QVariant::fromValue<platform::ObjectRef>(info)}});
    EXPECT_EQ(info->event(), first) << "its own post";

    post("EventSelected", {{"Event", item(second)}, {"Sender", QVariant::fromValue<platform::ObjectRef>(calendar)}});
    EXPECT_EQ(info->event(), second);
    // A post without a Sender counts as someone else's. Both selections of second come before the
    // first update and share one redraw; the second update proves that no redraw is left pending.
    post("EventSelected", {{"Event", item(second)}});
    update();
    update();
    EXPECT_EQ(info->redraws, 1) << "one redraw for the new event, none for the same again";

    // Leaving out the Event entry is how a deselection is expressed.
    post("EventSelected", {{"Sender", QVariant::fromValue<platform::ObjectRef>(calendar)}});
    EXPECT_EQ(info->event(), nullptr) << "a deselection clears the window";
}

TEST_F(EventWindowTest, DeletionsAndChanges)
{
    post("EventDeleted", {{"Event", item(second)}});
    EXPECT_EQ(info->event(), first) << "another item deleted";
    post("EventChanged", {{"Event", item(second)}, {"Key", "summary"}});
    update();
    EXPECT_EQ(info->redraws, 0) << "another item changed";

    // Two changes to the shown event before one update give one redraw, not two. The count is
    // still 0 before update(), since the post itself draws nothing.
    post("EventChanged", {{"Event", item(first)}, {"Key", "summary"}});
    post("EventChanged", {{"Event", item(first)}, {"Key", "color"}});
    EXPECT_EQ(info->redraws, 0) << "drawing waits for the window's update";
    update();
    update();
    EXPECT_EQ(info->redraws, 1);

    // The list holds only second while the window shows first, and the window is cleared all the
    // same: a deletion under "Events" is not matched against the shown event.
    post("EventDeleted", {{"Events", platform::toVariant(std::vector<std::shared_ptr<Event>>{second})}});
    EXPECT_EQ(info->event(), nullptr) << "several items deleted";
    // Puts the event back so that the same deletion can be posted twice, once as the window's own
    // and once without a sender.
    info->setEvent(first);
    post("EventDeleted", {{"Event", item(first)}, {"Sender", QVariant::fromValue<platform::ObjectRef>(info)}});
    EXPECT_EQ(info->event(), first) << "its own post";
    post("EventDeleted", {{"Event", item(first)}});
    EXPECT_EQ(info->event(), nullptr);
}

TEST_F(EventWindowTest, TheEventFollowsCalendarWindowsBecomingMainButNotPanels)
{
    auto panel = std::make_shared<platform::Window>(platform::Rect(0, 0, 100, 100));
    panel->orderFront();
    // Chosen before the window becomes main, as in SetUp, because the event is read at that
    // moment.
    other->selected = second;
    other->window()->orderFront();
    other->window()->makeMainWindow();
    EXPECT_EQ(info->event(), second);

    panel->makeMainWindow(); // a window of no calendar: the inspector, a panel
    EXPECT_EQ(info->event(), second);

    // A refused selection empties the window; it does not leave the previous event, second,
    // standing.
    info->refused = first;
    calendar->window()->makeMainWindow();
    EXPECT_EQ(info->event(), nullptr) << "the selection is refused";
    info->refused = nullptr;
    other->window()->makeMainWindow();
    EXPECT_EQ(info->event(), second);
    update();
    // The event went from first to second, to null and back to second without an update in
    // between, so a single redraw covers all of it.
    EXPECT_EQ(info->redraws, 1);
    panel->close();

    // Closing the event window clears it.
    info->window()->close();
    EXPECT_EQ(info->event(), nullptr);
}

// Works on the one shared clock controller, so state set here outlives the test; the closing
// orderOut() leaves its window hidden.
TEST(ClockControllerTest, TheClockShowsATimedItemWithoutHandlesAndFadesOutWithoutOne)
{
    const auto& clock = ClockController::sharedClockController();
    EXPECT_EQ(DyClockControllerSupport::sharedClockController(), clock);
    EXPECT_EQ(clock->window(), InfoWindow::infoWindow());
    const auto timed = appointment(at(3, 10), at(3, 11, 30));
    EXPECT_TRUE(clock->acceptsEvent(timed));
    // Midnight on the 3rd to midnight on the 5th spans two whole days, unlike the item from 10:00
    // to 11:30 accepted above.
    EXPECT_FALSE(clock->acceptsEvent(appointment(at(3, 0), at(5, 0)))) << "a banner item";

    // Switched on beforehand so that the check for no start handle can only pass if showing the
    // event switches it off.
    clock->clockView()->setDrawStartHandle(true);
    clock->setEvent(timed);
    clock->window()->orderFront();
    platform::Application::updateWindows();
    EXPECT_EQ(clock->clockView()->startDate(), at(3, 10));
    EXPECT_EQ(clock->clockView()->endDate(), at(3, 11, 30));
    EXPECT_FALSE(clock->clockView()->drawStartHandle());
    EXPECT_FALSE(clock->clockView()->drawEndHandle());

    clock->setEvent(nullptr);
    platform::Application::updateWindows();
    EXPECT_FALSE(clock->clockView()->startDate().isValid());
    // The fade needs time and a running event loop, so the test waits for the window to disappear
    // and does not look just once.
    EXPECT_TRUE(runUntil([&] { return !clock->window()->isVisible(); })) << "the clock fades out";
    clock->orderOut();
}

} // namespace

#include "daybrook/views/CalendarItemViewController.h"
#include "daybrook/views/DyItemCellField.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/View.h"

namespace {

// The item cell as the registry makes it: it keeps its text.
class ItemCellDouble : public platform::Object {
public:
    explicit ItemCellDouble(QString text) : text(std::move(text)) {}
    QString text;
};

// Records each cell it is handed, in order, so a test can tell one cell set twice from two
// different cells.
class CellFieldDouble : public platform::View, public DyItemCellField {
public:
    void setCell(const platform::ObjectRef& newCell) override { cells.push_back(newCell); }
    std::vector<platform::ObjectRef> cells;
};

TEST(CalendarItemViewControllerTest, OneCellByClassNameGoesIntoTheFieldAtEveryAwakening)
{
    auto& registry = platform::ClassRegistry<platform::Object, QString>::shared();
    // The controller finds the cell's class by name in a shared registry, so the double must be
    // registered before the first awakening. It is taken out again afterwards to keep it from
    // other tests.
    registry.registerClass<ItemCellDouble>(CalendarItemViewController::kCellClassName);
    platform::LogCapture log;
    CalendarItemViewController controller;
    auto field = std::make_shared<CellFieldDouble>();
    controller.contentView = field;
    controller.awakeFromNib();
    controller.awakeFromNib();
    registry.unregisterClass(CalendarItemViewController::kCellClassName);

    // Asked for after the class was unregistered, so the controller must have kept the cell it
    // made while awakening.
    const auto cell = std::dynamic_pointer_cast<ItemCellDouble>(controller.calendarItemCell());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text, QStringLiteral("CalendarItem"));
    EXPECT_EQ(field->cells, (std::vector<platform::ObjectRef>{cell, cell})) << "the same cell both times";
    EXPECT_EQ(log.lines().count(QStringLiteral("CalendarItemViewController: -awakeFromNib:")), 2);
}

} // namespace
