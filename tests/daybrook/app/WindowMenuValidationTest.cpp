#include "CalendarWindowFixture.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/DyViewPrintingSupport.h"
#include "daybrook/printing/DyCalendarPrintSupport.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"
#include "daybrook/window/DySyncWindowSupport.h"
#include "daybrook/window/EventController.h"
#include "daybrookLogic/Event.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/daybrook/views/AddressBookDouble.h"

#include <functional>

using platform::MenuItem;

namespace {

// The word meeting is in the summary of A-1, in mixed case, and only in the note of A-2. A-1 and
// A-4 fall on the same day, so a day grid shows both, as the replay test needs.
const char* const kItems =
    "<Appointment startTime=\"2027-03-10 10:00:00\" uid=\"A-1\"><summary>Team MeeTing</summary></Appointment>\n"
    "<Appointment startTime=\"2027-03-11 10:00:00\" uid=\"A-2\"><summary>Lunch</summary>"
    "<note>after the meeting</note></Appointment>\n"
    "<Appointment startTime=\"2027-03-12 10:00:00\" uid=\"A-3\"><summary>Call</summary></Appointment>\n"
    "<Appointment startTime=\"2027-03-10 14:00:00\" uid=\"A-4\"><summary>Review</summary></Appointment>\n";

// Answers the recorded action, as an item view does.
class LockingView : public platform::Responder {
public:
    // The handler does nothing: it is enough for the history that the view answers to the action's
    // name.
    LockingView() { registerAction(QStringLiteral("toggleLocked:"), [](platform::Object*) {}); }
};

class WindowMenuValidationTest : public CalendarWindowFixture {
protected:
    void SetUp() override { setUpWindow(QString::fromLatin1(kItems)); }
    // The history manager and the settings are shared by all windows of the process, so what a
    // test recorded or switched on is cleared here, even after a failed assertion.
    void TearDown() override
    {
        DyHistoryManager::historyManager().clearHistory();
        for (const char* key : {"ToggleViewOnDate", "ShowLoadedCalendars"})
            platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
        CalendarWindowFixture::TearDown();
    }

    struct Answer {
        bool enabled;
        QString title;
        int state;
    };
    // The controller's answer for an item of the action and tag.
    Answer validate(const char* action, int tag = 0)
    {
        // The placeholder title lets a test see whether validation put in one of its own.
        MenuItem item(QStringLiteral("untitled"), QString::fromLatin1(action));
        item.setTag(tag);
        // The controller may give no answer for an action, and that counts as enabled.
        const bool enabled = m_controller->validateMenuItem(item).value_or(true);
        return {enabled, item.title(), item.state()};
    }
    // The uids in the order of the search result, so comparisons check the order as well.
    QStringList found() const
    {
        QStringList uids;
        for (const auto& event : m_controller->eventController()->searchArray())
            uids << event->uid();
        return uids;
    }
};

} // namespace

TEST_F(WindowMenuValidationTest, ItemsAreEnabledCheckedAndTitledByTheWindowsState)
{
    // Puts the window in a known view first. In the week, tag 1 is checked and tags 0 and 2 are
    // not. The tag decides and not the action's name: showWeek: with tag 0 is unchecked here, and
    // checked once the day is shown.
    choose("showWeek:");
    struct Case {
        const char* action;
        int tag;
        bool enabled;
        int state;
    };
    // The view-type items are checked by their tag against the page's type.
    for (const Case& c : std::vector<Case>{{"showWeek:", 1, true, 1},
                                           {"showWeek:", 0, true, 0},
                                           {"setCalendarViewTypeByTag:", 1, true, 1},
                                           {"showMonth:", 2, true, 0},
                                           {"earlier:", 0, true, 0},
                                           {"setSelectedDateByTag:", 4, true, 0}}) {
        const Answer answer = validate(c.action, c.tag);
        EXPECT_EQ(answer.enabled, c.enabled) << c.action << " " << c.tag;
        EXPECT_EQ(answer.state, c.state) << c.action << " " << c.tag;
    }
    choose("showDay:");
    EXPECT_EQ(validate("showWeek:", 0).state, 1) << "an item without a tag stands for the day";

    // Display toggles read what they will do, before and after the toggle.
    CalendarLayout* layout = m_controller->calendarLayout();
    ASSERT_TRUE(layout);
    // The setting a toggle starts from is not fixed, so either title is accepted first and the
    // other is expected next, for example Hide Time, then Show Time, then Hide Time. The second
    // toggle also restores the setting for the tests that follow.
    for (const auto& [action, shown, hidden] : std::vector<std::tuple<const char*, QString, QString>>{
             {"toggleShowTime:", "Hide Time", "Show Time"},
             {"toggleShowLocation:", "Hide Location", "Show Location"},
             {"toggleShowNotes:", "Hide Notes", "Show Notes"}}) {
        const QString before = validate(action).title;
        EXPECT_TRUE(before == shown || before == hidden) << action;
        choose(action);
        EXPECT_EQ(validate(action).title, before == shown ? hidden : shown) << action;
        choose(action);
        EXPECT_EQ(validate(action).title, before) << action;
    }

    // Reset is there once the grid differs from the layout's own.
    choose("showWeek:");
    // The layout is asked for again because the page was changed to the week since the pointer
    // above was taken. Layouts with a fixed number of rows have nothing to reset this way and are
    // passed over.
    if (m_controller->calendarLayout()->canChangeRows()) {
        EXPECT_FALSE(validate("resetLayout:").enabled);
        choose("addRowToLayout:");
        EXPECT_TRUE(validate("resetLayout:").enabled);
        choose("resetLayout:");
        EXPECT_FALSE(validate("resetLayout:").enabled);
    }

    // Check marks that follow the user's settings.
    for (const char* key : {"ToggleViewOnDate"}) {
        // The mark must be off to begin with, which is why TearDown removes this setting.
        EXPECT_EQ(validate("toggleDateClickAction:").state, 0) << key;
        choose("toggleDateClickAction:");
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QString::fromLatin1(key)));
        EXPECT_EQ(validate("toggleDateClickAction:").state, 1);
    }
}

TEST_F(WindowMenuValidationTest, TheHistoryItemsNeedARecordedAction)
{
    // Validation answers for the window's own actions only.
    if (!m_controller->respondsToAction(QStringLiteral("applyLastAction:")))
        GTEST_SKIP() << "the window does not replay actions";
    EXPECT_FALSE(validate("applyLastAction:").enabled);
    // Kept in a local for the rest of the test, so the target is still alive when the item is
    // validated.
    auto target = std::make_shared<LockingView>();
    // Registering names the target and the title, and recordAction() on the result adds the
    // action. One recorded entry is enough to enable the item with tag 0.
    DyHistoryManager::historyManager().registerWithTarget(target, QStringLiteral("Locked"), nullptr).recordAction(QStringLiteral("toggleLocked:"), nullptr);
    EXPECT_TRUE(validate("applyLastAction:").enabled);
}

TEST_F(WindowMenuValidationTest, AHistoryItemReplaysItsActionOnTheItemSelectedNow)
{
    // The day of both A-1 and A-4, so that the grid holds the two items select() looks for.
    m_controller->setSelectedDate(at(2027, 3, 10));
    DayTimebarView* grid = dayGridOf(*m_controller);
    ASSERT_TRUE(grid);
    // Selects the grid's item for the uid and returns its event, or null when the grid does not
    // show it. Callers assert on the result before they use it.
    auto select = [&](const char* uid) {
        for (const auto& item : grid->eventItems().value_or(EventClientView::ItemList()))
            if (item->event()->uid() == QLatin1String(uid)) {
                grid->setSelectedItem(item);
                return item->event();
            }
        return std::shared_ptr<Event>();
    };

    // The user locks the meeting from its menu: the history records it.
    const auto meeting = select("A-1");
    ASSERT_TRUE(meeting);
    const auto lock = std::make_shared<MenuItem>(QStringLiteral("Lock"), QStringLiteral("toggleLocked:"));
    // Sent to the grid with the menu item as sender, the way a menu does it, because this path
    // both locks the event and records the action.
    grid->performAction(lock->action(), lock.get());
    ASSERT_TRUE(meeting->isLocked());
    ASSERT_EQ(DyHistoryManager::historyManager().historyCount(), 1);

    // The review selected, the History menu's item repeats the lock on it.
    const auto review = select("A-4");
    ASSERT_TRUE(review);
    ASSERT_FALSE(review->isLocked());
    // The replay is meant for the view the window holds as selected, so this has to be the grid
    // before the action is sent.
    ASSERT_EQ(m_controller->selectedClientView(), grid);
    const auto history = m_controller->menus().historyMenu();
    const auto replay = history->itemAtIndex(0);
    ASSERT_EQ(replay->action(), "applyLastAction:");
    EXPECT_TRUE(validate("applyLastAction:").enabled);
    ASSERT_TRUE(m_controller->respondsToAction(replay->action())) << "the menu bar reaches the window by name";
    m_controller->performAction(replay->action(), replay.get());
    EXPECT_TRUE(review->isLocked()) << "repeated on the item selected now";
    EXPECT_TRUE(meeting->isLocked()) << "the first item is left alone";
    EXPECT_EQ(DyHistoryManager::historyManager().historyCount(), 1) << "a repetition records nothing";

    // An index past the history repeats nothing.
    MenuItem stale(QStringLiteral("stale"), QStringLiteral("applyLastAction:"));
    // The tag is the index into the history: with one entry, 0 names it and 1 is past the end. The
    // recorded action is a toggle, so had it run once more the review would now be unlocked.
    stale.setTag(1);
    m_controller->performAction(stale.action(), &stale);
    EXPECT_TRUE(review->isLocked());
}

TEST_F(WindowMenuValidationTest, TheSearchFieldsTextListsMatchingItemsAndAnEmptyFieldLeavesTheResult)
{
    platform::TextField* field = m_controller->windowSearch().searchTextField();
    ASSERT_TRUE(field) << "the toolbar's search field";
    EventController* list = m_controller->eventController();
    ASSERT_TRUE(list);

    field->setStringValue(QStringLiteral("meeting"));
    m_controller->windowSearch().search(field);
    EXPECT_TRUE(list->displaySearchResult());
    EXPECT_EQ(found(), QStringList({"A-1", "A-2"})) << "summary or note, in any case";

    // After a deletion the list asks again with the field's text.
    field->setStringValue(QStringLiteral("CALL"));
    // Sent without a sender, so the text has to come from the search field itself. CALL finds the
    // summary Call, as case does not matter.
    m_controller->windowSearch().search(nullptr);
    EXPECT_EQ(found(), QStringList({"A-3"}));
    field->setStringValue(QStringLiteral("holiday"));
    m_controller->windowSearch().search(field);
    // A search that finds nothing still shows its empty result. Only an empty field ends the
    // search, as the last check shows.
    EXPECT_TRUE(list->displaySearchResult());
    EXPECT_TRUE(found().isEmpty()) << "nothing found is an empty result";

    field->setStringValue(QString());
    m_controller->windowSearch().search(nullptr);
    EXPECT_FALSE(list->displaySearchResult()) << "a cleared field leaves the search";
}

TEST_F(WindowMenuValidationTest, FindFocusesTheSearchFieldAndWidensTheWindowOnlyOnce)
{
    platform::Window* window = m_controller->window();
    platform::TextField* field = m_controller->windowSearch().searchTextField();
    ASSERT_TRUE(window && field);
    // The window is made key first, so that the focus can move to the field when Find is chosen.
    window->makeKeyAndOrderFront();
    // A window too narrow for its toolbar.
    const platform::Rect narrow(100, 100, 200, 400);
    window->setFrame(narrow, true);
    // The same search() as before, but sent by a menu item and not by the field. Here the focus
    // and the width of the window count, not the result.
    MenuItem find(QStringLiteral("Find"), QStringLiteral("search:"));
    m_controller->windowSearch().search(&find);
    const platform::Rect once = window->frame();
    // How much room the toolbar needs depends on fonts and style, so the new width is only
    // bounded: no less than the 200 points it had and no more than the screen shows.
    EXPECT_GE(once.width(), narrow.width());
    EXPECT_LE(once.width(), platform::Screen::visibleFrame().width());
    // While a text field is being edited, its editor may hold the focus in its place, so either
    // state will do.
    EXPECT_TRUE(field->currentEditor() || window->firstResponder() == field) << "the field takes the keys";
    m_controller->windowSearch().search(&find);
    EXPECT_EQ(window->frame().width(), once.width()) << "a second Find widens no further";
}

namespace {

// Services that note each time their window or panel is asked for.
struct ServiceCalls {
    // One list for all the doubles, so a command that reaches the wrong service shows up as a
    // wrong entry.
    QStringList calls;
};

// Like the doubles below, it keeps a reference to the test's log, so it must be uninstalled before
// that log goes out of scope.
class PrintDouble : public DyCalendarPrintSupport {
public:
    explicit PrintDouble(ServiceCalls& log) : m_log(log) {}
    void printWithDelegate(const std::shared_ptr<DyCalendarPrinting>&) override { m_log.calls << "print"; }
    void delegateWillClose(const DyCalendarPrinting&) override {}
    ServiceCalls& m_log;
};

class PagePrintingDouble : public DyViewPrintingSupport {
public:
    explicit PagePrintingDouble(ServiceCalls& log) : m_log(log) {}
    void printView(platform::View& view, platform::Object*) override
    {
        // Notes which kind of view was handed over, so the test fails if print: passes anything
        // but the calendar page.
        m_log.calls << (dynamic_cast<CalendarView*>(&view) ? "page" : "another view");
    }
    ServiceCalls& m_log;
};

class LoadedCalendarsDouble : public DyLoadedCalendarsSupport {
public:
    explicit LoadedCalendarsDouble(ServiceCalls& log) : m_log(log) {}
    void showWindow(platform::Object*) override { m_log.calls << "loaded calendars"; }
    // Reports the window as closed at all times, even after showWindow(), so the command has a
    // window to show and not one to hide.
    bool isVisible() const override { return false; }
    void orderOut() override {}
    void update() override {}
    ServiceCalls& m_log;
};

// The timer methods do nothing and log nothing, so alarm updates made by the window in passing
// cannot disturb the exact comparison of calls.
class AlarmsDouble : public DyAlarmControllerSupport {
public:
    explicit AlarmsDouble(ServiceCalls& log) : m_log(log) {}
    void updateTimerWithUserInfo(const QVariantMap&) override {}
    void updateAndRemoveTimerForEvent(const platform::ObjectRef&) override {}
    void update() override {}
    void removeAllActiveTimers() override {}
    void showWindow() override { m_log.calls << "alarms"; }
    ServiceCalls& m_log;
};

// Builds on the address book double the view tests use and replaces only the method that shows the
// picker.
class PeoplePickerDouble : public AddressBookDouble {
public:
    explicit PeoplePickerDouble(ServiceCalls& log) : m_log(log) {}
    void showPeoplePicker(platform::Object*) override { m_log.calls << "addresses"; }
    ServiceCalls& m_log;
};

class SyncDouble : public DySyncWindowSupport {
public:
    explicit SyncDouble(ServiceCalls& log) : m_log(log) {}
    void showWindow(platform::Object*) override { m_log.calls << "sync"; }
    ServiceCalls& m_log;
};

} // namespace

// Each command that shows a service's window is the window's action: while
// its service is not installed its item is disabled, and the command sent
// anyway (by a key, by a script) beeps; once installed it is enabled and
// reaches the service.
TEST_F(WindowMenuValidationTest, CommandsOfServicesAreDisabledUntilTheServiceIsInstalled)
{
    // The sync command depends on this switch as well as on its service. It is turned on here so
    // that in the loop only the service makes the difference.
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("EnabledSync"));
    ServiceCalls log;
    struct Case {
        const char* action;
        const char* call;
        // True installs a new double and false installs null, which takes the service away.
        std::function<void(bool)> install;
    };
    const std::vector<Case> cases = {
        {"printDocument:", "print",
         [&](bool on) { DyCalendarPrintSupport::install(on ? std::make_shared<PrintDouble>(log) : nullptr); }},
        {"print:", "page", [&](bool on) { DyViewPrintingSupport::install(on ? std::make_shared<PagePrintingDouble>(log) : nullptr); }},
        {"showLoadedCalendars:", "loaded calendars",
         [&](bool on) { DyLoadedCalendarsSupport::install(on ? std::make_shared<LoadedCalendarsDouble>(log) : nullptr); }},
        {"showAlarmWindow:", "alarms",
         [&](bool on) { DyAlarmControllerSupport::setSharedAlarmController(on ? std::make_shared<AlarmsDouble>(log) : nullptr); }},
        {"showAddresses:", "addresses",
         [&](bool on) { DyABSupport::setSharedAddressBook(on ? std::make_shared<PeoplePickerDouble>(log) : nullptr); }},
        {"showSyncManager:", "sync",
         [&](bool on) { DySyncWindowSupport::install(on ? std::make_shared<SyncDouble>(log) : nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        log.calls.clear();
        const QString action = QString::fromLatin1(c.action);
        ASSERT_TRUE(m_controller->respondsToAction(action));

        // Removes the service first, so the case does not depend on what an earlier test left
        // installed.
        c.install(false);
        EXPECT_FALSE(validate(c.action).enabled);
        // Made anew in each round, so the count starts at zero for every command.
        platform::BeepCapture beeps;
        choose(c.action);
        EXPECT_EQ(beeps.count(), 1) << "never a silent no-op";
        EXPECT_TRUE(log.calls.isEmpty());

        c.install(true);
        EXPECT_TRUE(validate(c.action).enabled);
        choose(c.action);
        EXPECT_EQ(log.calls, QStringList{QString::fromLatin1(c.call)});
        // The capture covers both sends, so a count still at 1 means the second one, with the
        // service installed, did not beep.
        EXPECT_EQ(beeps.count(), 1);
        // Leaves no double behind that refers to the local log.
        c.install(false);
    }
    // The synchronisation window also waits for the user's switch.
    DySyncWindowSupport::install(std::make_shared<SyncDouble>(log));
    // The service is installed now, so the item can only be disabled because of the switch: both
    // conditions have to hold.
    platform::UserDefaults::standard().setVolatileObject(false, QStringLiteral("EnabledSync"));
    EXPECT_FALSE(validate("showSyncManager:").enabled);
    DySyncWindowSupport::install(nullptr);
    platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("EnabledSync"));
}
