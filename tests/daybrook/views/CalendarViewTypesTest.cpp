/*
 * Drives a real page controller, its view and its window through changes of page type and checks
 * what has to follow: the range shown, the selected date, the layout's theme, the window frame and
 * what is saved. Most tests open a page with the helpers, send one action or call, then read the
 * result back from the controller, the layout or the defaults on disk. Tables of cases open a
 * fresh page in each round, so that one case does not inherit the page state of another. The
 * standard user defaults, the installed printing, the info window and the banner panel are shared
 * by the whole process, which is why the fixture's destructor puts them back.
 */
#include "CalendarPageFixture.h"

#include "Datefold/InfoWindow.h"
#include "daybrook/views/BannerController.h"
#include "daybrook/views/DyViewPrintingSupport.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Menu.h"
#include "platform/core/Timer.h"

#include <QFile>

using platform::CalendarDate;
using platform::Rect;
using platform::Size;

namespace {

// Switching a window between its page types, the frames stored for each,
// the toolbar's chooser, the display toggles and the saved layout. The
// window's content starts at (100, 100), 700 × 500.
class CalendarViewTypesTest : public CalendarPageFixture {
protected:
    // Runs after each test, before the base fixture is torn down. What it clears outlives the
    // page: a stored frame or orientation left behind would change the starting point of a later
    // test.
    ~CalendarViewTypesTest() override
    {
        auto& defaults = platform::UserDefaults::standard();
        for (const char* key : {"NSWindow Frame March2005/MonthVertical", "MonthOrientation", "WeekOrientation"})
            defaults.removeObjectForKey(QString::fromLatin1(key));
        defaults.removePersistentDomainForName(CalendarLayout::LayoutDomain);
        DyViewPrintingSupport::install(nullptr);
        InfoWindow::infoWindow()->orderOut();
        // The panel is ordered out only if its window was loaded, so tests that have nothing to do
        // with the banner skip this.
        if (BannerController::sharedBannerController()->isWindowLoaded())
            BannerController::sharedBannerController()->window()->orderOut();
    }

    // A week page of the 10th in a window of the ordinal among its document's windows.
    Page weekPage(unsigned sheet = 0)
    {
        Page page = openPage(QStringLiteral("Week"), 7, 1);
        // Ordinal 0 is the first window, which takes a stored frame as it is; from 1 on the window
        // cascades. It has to be set before the type is switched, since the switch places the
        // window.
        page.windowController->sheet = sheet;
        page.controller->setSelectedDate(day(2005, 3, 10));
        return page;
    }

    // The frame the layout holds for another type, read from a copy.
    static QString storedFrame(const CalendarLayout& layout, const QString& theme)
    {
        // windowFrameString() answers for the current theme only, so the theme has to be changed
        // to ask about another type. Doing that on a copy leaves the page's own layout on the type
        // it shows.
        const auto copy = layout.copy();
        copy->setLayoutTheme(theme);
        return copy->windowFrameString();
    }

    // Puts a frame into the layout for a type that is not shown. The setter writes under the
    // current theme, so the theme is switched for the write and then put back; otherwise the
    // layout would already be on the new type before the test switches to it.
    static void storeFrame(CalendarLayout& layout, const QString& theme, const QString& frame)
    {
        const QString shown = layout.layoutTheme();
        layout.setLayoutTheme(theme);
        layout.setWindowFrameString(frame);
        layout.setLayoutTheme(shown);
    }

    // The layout domain as another program reads it from disk.
    static QVariantMap domainOnDisk()
    {
        // A second defaults object over the same folder, so that a value held only in the memory
        // of the standard defaults does not pass for a saved one.
        platform::UserDefaults reader(QStringLiteral("reader"), platform::UserDefaults::standard().folder());
        return reader.persistentDomainForName(CalendarLayout::LayoutDomain);
    }
};

TEST_F(CalendarViewTypesTest, SwitchingToTheShownTypeOnlyDropsTheTransitionUnlessForced)
{
    struct Case {
        const char* type;
        bool force;
        // Whether a rebuild is expected: when the type differs from the shown Week, or when the
        // call is forced.
        bool rebuilt;
    };
    const Case cases[] = {{"Week", false, false}, {"Week", true, true}, {"Month", false, true}, {"Month", true, true}};
    for (const Case& c : cases) {
        Page page = weekPage();
        // Observing starts once the page is open and its date selected, so only posts from the
        // switch are counted: exactly one for a rebuild, none otherwise.
        const auto posts = PostedNotifications::observing(CalendarViewController::kSetDateRange);
        const auto daysBefore = page.view->calendarModel()->days();
        // A transition is requested in each case, so the DyNoAnimation found afterwards shows that
        // the call dropped or used it, even where nothing was rebuilt.
        page.controller->setAnimationMode(DyFadeView, true);
        page.controller->setCalendarType(QString::fromLatin1(c.type), c.force);
        EXPECT_EQ(page.controller->animationMode(), DyNoAnimation) << c.type << c.force;
        EXPECT_EQ(posts->seen.size(), c.rebuilt ? 1u : 0u) << c.type << c.force;
        EXPECT_EQ(page.controller->calendarType(), QString::fromLatin1(c.type));
        EXPECT_EQ(page.view->calendarLayout()->layoutTheme(), QString::fromLatin1(c.type)) << "the page's layout follows";
        EXPECT_EQ(page.controller->selectedDate(), day(2005, 3, 10)) << "the selected date stays";
        EXPECT_EQ(page.view->calendarRange().start, page.controller->calendarRange().start) << "the page shows the new range";
        if (!c.rebuilt) {
            EXPECT_EQ(page.view->calendarModel()->days(), daysBefore);
        }
    }
}

// A new type shows the date the user looks at: the selected date while it
// is on the page; once the page has moved away from it, the first day of
// the page the user moved to, which becomes the selected date.
TEST_F(CalendarViewTypesTest, ANewTypeShowsTheSelectedDateOrThePageTheUserMovedTo)
{
    Page page = weekPage();
    page.controller->setCalendarType(QStringLiteral("Month"));
    EXPECT_EQ(page.controller->calendarRange().start, day(2005, 3, 1));
    EXPECT_EQ(page.controller->selectedDate(), day(2005, 3, 10));
    page.controller->setCalendarType(QStringLiteral("Year"));
    // March lies within the year shown, so going from Month to Year keeps the 10th as well.
    EXPECT_EQ(page.controller->selectedDate(), day(2005, 3, 10));

    page.controller->setCalendarType(QStringLiteral("Week"));
    // A week holding 10 March starts between the 4th and the 10th, so 28 days later the page
    // starts between 1 and 7 April, whichever weekday comes first.
    for (int week = 0; week < 4; ++week)
        page.controller->later(nullptr);
    const CalendarDate shown = page.controller->calendarRange().start;
    // Stops the test here if the page has not left March, because the checks below only mean
    // something once the selected date is off the page.
    ASSERT_EQ(shown.monthOfYear(), 4) << "four weeks on, the page shows April";
    EXPECT_EQ(page.controller->selectedDate(), day(2005, 3, 10)) << "moving the page selects nothing";
    page.controller->setCalendarType(QStringLiteral("Month"));
    EXPECT_EQ(page.controller->calendarRange().start, day(2005, 4, 1));
    // The selected date becomes the start of the week that was on the page, not the start of the
    // new month, although the month's range begins on 1 April.
    EXPECT_EQ(page.controller->selectedDate(), shown);
}

TEST_F(CalendarViewTypesTest, TheViewTypeActions)
{
    // toggleSheet: between a day and its week; up from a month or a year.
    const std::pair<const char*, const char*> sheets[] = {
        {"Day", "Week"}, {"Week", "Day"}, {"Month", "Week"}, {"Year", "Month"}, {"List", "List"}};
    for (const auto& [from, to] : sheets) {
        Page page = openPage(QString::fromLatin1(from));
        page.controller->performAction(QStringLiteral("toggleSheet:"), nullptr);
        EXPECT_EQ(page.controller->calendarType(), QString::fromLatin1(to)) << from;
    }
    // Tags of menu items, cells and views; anything else is the day.
    const std::pair<int, const char*> tags[] = {{0, "Day"}, {1, "Week"}, {2, "Month"}, {3, "Year"}, {7, "Day"}, {-1, "Day"}};
    for (const auto& [tag, type] : tags) {
        // Starting from Month makes the fallback visible: for tags 7 and -1 the page really has to
        // change to Day.
        Page page = openPage(QStringLiteral("Month"));
        auto item = std::make_shared<platform::MenuItem>(QStringLiteral("View"), QStringLiteral("setCalendarViewTypeByTag:"));
        item->setTag(tag);
        page.controller->performAction(QStringLiteral("setCalendarViewTypeByTag:"), item.get());
        EXPECT_EQ(page.controller->calendarType(), QString::fromLatin1(type)) << tag;
        // The tag read back belongs to the type now shown, so a tag outside 0 to 3 comes back as
        // 0, the tag of Day.
        EXPECT_EQ(page.controller->calendarTypeTag(), tag >= 0 && tag <= 3 ? tag : 0);
    }
    // A matrix stands for its selected cell.
    Page page = openPage(QStringLiteral("Day"));
    // One row of four cells whose tags equal their columns, so selecting tag 3 picks the last cell
    // and gives Year.
    auto matrix = std::make_shared<platform::Matrix>(Rect(0, 0, 120, 20), platform::MatrixMode::Radio, nullptr, 1, 4);
    for (int i = 0; i < 4; ++i)
        matrix->cellAtRow(0, i)->setTag(i);
    matrix->selectCellWithTag(3);
    page.controller->setCalendarViewType(matrix.get());
    EXPECT_EQ(page.controller->calendarType(), QStringLiteral("Year"));
    // The layout type is the page type followed by the orientation.
    EXPECT_EQ(page.controller->calendarLayoutType(), QStringLiteral("YearVertical"));
    // Also by tag, as the toolbar's chooser sends it.
    matrix->selectCellWithTag(2);
    page.controller->performAction(QStringLiteral("setCalendarViewTypeByTag:"), matrix.get());
    EXPECT_EQ(page.controller->calendarType(), QStringLiteral("Month"));
    // A list has no tag of its own. The mapping does not reverse here: -1 given as a tag leads to
    // Day, as in the table above.
    EXPECT_EQ(CalendarViewController::tagForCalendarType(QStringLiteral("List")), -1);
}

// A switch closes the floating windows of the old page, the info window
// and the banner panel, each time; the shown type again changes nothing.
TEST_F(CalendarViewTypesTest, ASwitchClosesTheFloatingWindowsOfTheOldPage)
{
    Page page = weekPage();
    InfoWindow* info = InfoWindow::infoWindow();
    platform::Window* banner = BannerController::sharedBannerController()->window();
    // Both windows are shown again before each switch, since the previous one closed them. A
    // failed ASSERT in here leaves only the lambda, not the test.
    const auto showBoth = [&] {
        info->orderFront();
        banner->orderFront();
        ASSERT_TRUE(info->isVisible() && banner->isVisible());
    };
    showBoth();
    // The type shown, without force: the call ends early and both windows stay open.
    page.controller->setCalendarType(QStringLiteral("Week"));
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(banner->isVisible());
    struct Case {
        const char* type;
        bool force;
    };
    // The order matters: the second case finds the page already on Month, so it shows that a
    // forced switch to the same type closes the windows too.
    for (const Case& c : {Case{"Month", false}, Case{"Month", true}, Case{"Day", false}}) {
        showBoth();
        page.controller->setCalendarType(QString::fromLatin1(c.type), c.force);
        EXPECT_FALSE(info->isVisible()) << c.type << c.force;
        EXPECT_FALSE(banner->isVisible()) << c.type << c.force;
    }
}

// The page prints itself through the installed printing, which gets the
// sender; with none installed the command is unavailable and only beeps.
TEST_F(CalendarViewTypesTest, ThePagePrintsThroughTheInstalledPrinting)
{
    // Records the view and the sender of each call instead of printing, so the test can compare
    // both by address.
    struct PrintingDouble : DyViewPrintingSupport {
        void printView(platform::View& view, platform::Object* sender) override { printed.emplace_back(&view, sender); }
        std::vector<std::pair<platform::View*, platform::Object*>> printed;
    };
    Page page = weekPage();
    const auto menu = std::make_shared<platform::Menu>(QStringLiteral("File"));
    const auto item = menu->addItemWithTitle(QStringLiteral("Print..."), QStringLiteral("print:"));
    // With an explicit target, the menu asks this controller whether the item is enabled and sends
    // the action to it.
    item->setTarget(page.controller.get());

    platform::BeepCapture beeps;
    menu->update();
    EXPECT_FALSE(item->isEnabled());
    // Sent straight to the controller, past the disabled item, to reach the branch that beeps.
    page.controller->performAction(QStringLiteral("print:"), item.get());
    EXPECT_EQ(beeps.count(), 1);

    const auto printing = std::make_shared<PrintingDouble>();
    DyViewPrintingSupport::install(printing);
    // The enabled state is worked out during update(), so installing the printing shows in the
    // item only after another update.
    menu->update();
    EXPECT_TRUE(item->isEnabled());
    menu->performActionForItemAtIndex(0);
    using Printed = std::vector<std::pair<platform::View*, platform::Object*>>;
    EXPECT_EQ(printing->printed, (Printed{{page.view.get(), item.get()}}));
    // The count is still the one beep from before, so a command that prints does not beep.
    EXPECT_EQ(beeps.count(), 1);
}

// The key is the window's layout key, a slash, the type and the orientation. A slash already at
// the end of the layout key is not doubled, and if any of the three parts is null there is no key
// at all.
TEST_F(CalendarViewTypesTest, FrameKeys)
{
    struct Case {
        QString key;
        QString type;
        QString orientation;
        QString expected;
    };
    const Case cases[] = {
        {"Home", "Week", "Vertical", "Home/WeekVertical"},
        {"/cal/Home/", "Month", "Horizontal", "/cal/Home/MonthHorizontal"},
        {QString(), "Week", "Vertical", QString()},
        {"Home", QString(), "Vertical", QString()},
        {"Home", "Week", QString(), QString()},
    };
    Page page = openPage(QStringLiteral("Week"));
    for (const Case& c : cases) {
        page.windowController->layoutKey = c.key;
        const QString key = page.controller->frameKeyForType(c.type, c.orientation);
        EXPECT_EQ(key, c.expected) << c.key.toStdString();
        // QString compares a null string equal to an empty one, so the check above would accept an
        // empty key; this one insists on null.
        EXPECT_EQ(key.isNull(), c.expected.isNull());
    }
}

TEST_F(CalendarViewTypesTest, TheWindowTakesTheFrameStoredForTheType)
{
    // Where the month's frame is found: in the page's layout, in the user defaults under the older
    // key, or in neither, which leaves the registered generic frame.
    enum Source { InLayout, UnderOldKey, Generic };
    struct Case {
        const char* name;
        Source source;
        unsigned sheet;
        Rect frame;  // the window afterwards
    };
    // Stored: 700 × 600 at (30, 40); the registered month frame is 749 × 688,
    // which the page's increments (a cell of the 7 columns and 6 rows) cut
    // to 749 × 684. Later windows and generic frames keep the top edge at 600,
    // unless that puts the window off the screen (800 wide here): a generic
    // frame comes up from below the bottom edge and in from the right one.
    const Case cases[] = {
        {"in the layout, first window", InLayout, 0, Rect(30, 40, 700, 600)},
        {"in the layout, second window", InLayout, 1, Rect(100, 0, 700, 600)},
        {"under the old key, first window", UnderOldKey, 0, Rect(30, 40, 700, 600)},
        {"under the old key, second window", UnderOldKey, 1, Rect(100, 0, 700, 600)},
        {"generic, first window", Generic, 0, Rect(51, 0, 749, 684)},
        {"generic, third window", Generic, 2, Rect(51, 0, 749, 684)},
    };
    auto& defaults = platform::UserDefaults::standard();
    const QString oldKey = QStringLiteral("NSWindow Frame March2005/MonthVertical");
    for (const Case& c : cases) {
        Page page = weekPage(c.sheet);
        if (c.source == InLayout)
            storeFrame(*page.view->calendarLayout(), QStringLiteral("Month"), QStringLiteral("{{30, 40}, {700, 600}}"));
        // The first four numbers are the frame: origin (30, 40), size 700 × 600. The loop does not
        // remove the key itself; the switch has to, or the generic cases would find it.
        if (c.source == UnderOldKey)
            defaults.setObject(QStringLiteral("30 40 700 600 0 0 1280 1002 "), oldKey);
        page.controller->setCalendarType(QStringLiteral("Month"));
        EXPECT_EQ(page.window().frame(), c.frame) << c.name;
        EXPECT_EQ(page.windowController->shouldCascadeWindows(), c.sheet > 0) << c.name;
        const QString kept = page.view->calendarLayout()->windowFrameString();
        EXPECT_FALSE(kept.isEmpty()) << c.name << ": the layout keeps the frame";
        EXPECT_FALSE(defaults.objectForKey(oldKey).isValid()) << c.name << ": the old key is gone";
        if (c.source == UnderOldKey) {
            EXPECT_EQ(kept, QStringLiteral("30 40 700 600 0 0 1280 1002 ")) << c.name << ": moved into the layout";
        }
        if (c.source == Generic) {
            // The layout keeps the registered frame as it was given, 749 × 688 at (20, 310), not
            // the 749 × 684 at (51, 0) the window ended up with.
            EXPECT_EQ(kept, QStringLiteral("20 310 749 688 0 0 1280 1002 ")) << c.name;
        }
        // The old type's frame was kept before the switch by the first window only.
        EXPECT_EQ(storedFrame(*page.view->calendarLayout(), QStringLiteral("Week")),
                  c.sheet == 0 ? QStringLiteral("{{100, 100}, {700, 500}}") : QString())
            << c.name;
    }
}

TEST_F(CalendarViewTypesTest, WithoutAModelOnlyTheTypeChanges)
{
    Page page = weekPage();
    // The document loses its model after the page was built, so the switch has nothing to build
    // the new page from.
    m_document->model = nullptr;
    const Rect frame = page.window().frame();
    page.controller->setCalendarType(QStringLiteral("Year"));
    EXPECT_EQ(page.controller->calendarType(), QStringLiteral("Year"));
    // The controller already says Year while the layout still says Week, so the two may differ
    // while there is no model. Code that needs the type on display should not take one for the
    // other.
    EXPECT_EQ(page.view->calendarLayout()->layoutTheme(), QStringLiteral("Week"));
    EXPECT_EQ(page.window().frame(), frame);
    EXPECT_FALSE(page.view->dayViews()) << "the day views are gone until the next build";
}

TEST_F(CalendarViewTypesTest, TheZoomTransitionEndsWithTheWindowAtItsTarget)
{
    // Turns on animated moves, so the switch starts a transition instead of placing the window at
    // once.
    setAnimateMoves(true);
    Page page = weekPage();
    storeFrame(*page.view->calendarLayout(), QStringLiteral("Month"), QStringLiteral("{{40, 30}, {700, 600}}"));
    page.window().makeKeyAndOrderFront();
    page.window().display();
    const Rect before = page.window().frame();
    page.controller->showMonth(nullptr);
    ASSERT_TRUE(page.controller->isAnimating());
    // The mode is only a request, cleared when the transition starts; isAnimating() is what tells
    // whether one is running.
    EXPECT_EQ(page.controller->animationMode(), DyNoAnimation) << "the mode is used up";
    EXPECT_EQ(page.window().frame(), before) << "the transition moves the window";
    // Time moves only through the test clock, and timers fire only when asked, so both calls are
    // needed for each step. At 200 the window is under way, at neither its old frame nor its
    // target; at 200 + 300 = 500 the transition is over.
    m_clock.advance(200);
    platform::Timer::fireDueTimers();
    EXPECT_NE(page.window().frame(), before);
    EXPECT_NE(page.window().frame(), Rect(40, 30, 700, 600));
    m_clock.advance(300);
    platform::Timer::fireDueTimers();
    EXPECT_FALSE(page.controller->isAnimating());
    EXPECT_EQ(page.window().frame(), Rect(40, 30, 700, 600));
    // The page itself has to be showing once the transition is over.
    EXPECT_FALSE(page.view->isHidden());
}

TEST_F(CalendarViewTypesTest, TheToolbarChooserFollowsTheTypeAndItsMenusActOnTheFirstResponder)
{
    Page page = weekPage();
    auto chooser = std::make_shared<platform::Matrix>(Rect(0, 0, 120, 20), platform::MatrixMode::Highlight, nullptr, 1, 4);
    for (int i = 0; i < 4; ++i)
        chooser->cellAtRow(0, i)->setTag(i);
    // The controller looks the chooser up among the window's toolbar views under this key.
    page.windowController->toolbarViews[CalendarViewController::kCalendarChooser] = chooser;
    // Each type differs from the one before it, beginning with Week, so the chooser's selection
    // has to move every time.
    for (const char* type : {"Year", "Day", "Month"}) {
        page.controller->setCalendarType(QString::fromLatin1(type));
        ASSERT_TRUE(chooser->selectedCell()) << type;
        EXPECT_EQ(chooser->selectedCell()->tag(), page.controller->calendarTypeTag()) << type;
    }

    auto menu = std::make_shared<platform::Menu>();
    auto inner = std::make_shared<platform::Menu>();
    // Both menus begin with an explicit target, so the null targets found below can only come from
    // resetToolbarItems(). An item without a target sends its action to the first responder.
    inner->addItemWithTitle(QStringLiteral("Deeper"), QStringLiteral("later:"))->setTarget(page.controller.get());
    menu->addItemWithTitle(QStringLiteral("Earlier"), QStringLiteral("earlier:"))->setTarget(page.controller.get());
    menu->addItemWithTitle(QStringLiteral("More"), QString())->setSubmenu(inner);
    page.windowController->toolbarMenus = {menu};
    page.controller->resetToolbarItems();
    EXPECT_EQ(menu->itemAtIndex(0)->target(), nullptr);
    EXPECT_EQ(inner->itemAtIndex(0)->target(), nullptr) << "submenus too";

    platform::UserInterfaceItem clear;
    clear.action = QStringLiteral("clear:");
    platform::UserInterfaceItem other;
    other.action = QStringLiteral("later:");
    EXPECT_FALSE(page.controller->validateToolbarItem(clear)) << "no item selected";
    // Relies on the fixture's model having at least one event on the 10th, since front() of an
    // empty list is undefined.
    m_model->setSelectedEvent(m_model->dayModelForDate(day(2005, 3, 10))->events().front());
    EXPECT_TRUE(page.controller->validateToolbarItem(clear));
    // A selected event enables only the clear item here; the other action stays refused.
    EXPECT_FALSE(page.controller->validateToolbarItem(other));
    m_model->setSelectedEvent(nullptr);
}

TEST_F(CalendarViewTypesTest, DisplayTogglesFlipTheLayoutAndRebuild)
{
    struct Case {
        const char* action;
        std::function<bool(CalendarLayout&)> value;
        // True if the toggle rebuilds the page and posts the date range; false if it only marks
        // the layout as changed.
        bool rebuilds;
    };
    const Case cases[] = {
        {"toggleShowTime:", [](CalendarLayout& l) { return l.showTime(); }, true},
        {"toggleShowLocation:", [](CalendarLayout& l) { return l.showLocation(); }, true},
        {"toggleShowNotes:", [](CalendarLayout& l) { return l.showNotes(); }, true},
        {"toggleAutoCollapseViews:", [](CalendarLayout& l) { return l.autoCollapseViews(); }, false},
    };
    for (const Case& c : cases) {
        Page page = weekPage();
        // This reference is read again after each toggle, so the action has to change the page's
        // layout in place rather than replace it.
        CalendarLayout& layout = *page.view->calendarLayout();
        const bool initial = c.value(layout);
        const auto posts = PostedNotifications::observing(CalendarViewController::kSetDateRange);
        // Two steps, there and back, make the check independent of the flag's initial value. The
        // posts add up: one after the first step, two after the second.
        for (int step = 1; step <= 2; ++step) {
            // Cleared before each step, so a flag found set afterwards comes from this toggle.
            page.view->setLayoutChanged(false);
            page.controller->performAction(QString::fromLatin1(c.action), nullptr);
            EXPECT_EQ(c.value(layout), step == 1 ? !initial : initial) << c.action << " step " << step;
            EXPECT_EQ(posts->seen.size(), c.rebuilds ? std::size_t(step) : 0u) << c.action;
            if (!c.rebuilds) {
                EXPECT_TRUE(page.view->layoutChanged()) << c.action << ": the cells are placed again";
            }
        }
    }
}

TEST_F(CalendarViewTypesTest, SavingWritesTheWindowsEntryIntoTheLayoutDomain)
{
    Page page = weekPage();
    page.controller->setCalendarType(QStringLiteral("Month"));
    page.controller->saveLayout();
    const QString file = platform::UserDefaults::standard().folder() + QStringLiteral("/com.norwent.daybrook.Layout.plist");
    ASSERT_TRUE(QFile::exists(file));
    // Entries in the domain are filed under the window's layout key.
    const QVariantMap entry = domainOnDisk().value(QStringLiteral("March2005")).toMap();
    EXPECT_EQ(entry.value(QStringLiteral("Layout")).toString(), QStringLiteral("Month"));
    EXPECT_EQ(entry, page.view->calendarLayout()->userDictionary()) << "the layout's stored form";
    // Within an entry, frames are nested by type and then by orientation, so a month page has one
    // for vertical and one for horizontal.
    const QVariantMap month = entry.value(QStringLiteral("Month")).toMap().value(QStringLiteral("Vertical")).toMap();
    // Saving takes the window's frame as it is now. Right after a switch to a generic frame the
    // layout still holds the registered one, which can differ in place and height.
    EXPECT_EQ(month.value(QStringLiteral("WindowFrame")).toString(), platform::toString(page.window().frame()));

    // Saving again gives the same entry; another window's entry is kept beside it.
    page.windowController->layoutKey = QStringLiteral("Other");
    page.controller->saveLayout();
    page.windowController->layoutKey = QStringLiteral("March2005");
    page.controller->saveLayout();
    const QVariantMap twice = domainOnDisk();
    EXPECT_EQ(twice.value(QStringLiteral("March2005")).toMap(), entry);
    EXPECT_TRUE(twice.contains(QStringLiteral("Other")));

    // Without a key the domain is left alone.
    page.windowController->layoutKey = QString();
    // The type is changed before saving, so a save that did write something would show up as a
    // difference from the earlier domain.
    page.controller->setCalendarType(QStringLiteral("Year"));
    page.controller->saveLayout();
    EXPECT_EQ(domainOnDisk(), twice);
}

TEST_F(CalendarViewTypesTest, TogglingTheOrientationRemembersItForTheType)
{
    Page page = weekPage();
    page.controller->setCalendarType(QStringLiteral("Month"));
    auto& defaults = platform::UserDefaults::standard();
    // The sequence counts on the month starting out vertical; the destructor removes the stored
    // orientation so that a later test finds none.
    for (const char* expected : {"Horizontal", "Vertical"}) {
        page.controller->performAction(QStringLiteral("toggleOrientation:"), nullptr);
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("MonthOrientation")), QString::fromLatin1(expected));
        // Compares two truth values, so the view has to be horizontal in the first round and must
        // not be in the second.
        EXPECT_EQ(page.view->orientation() == HorizontalOrientation, QLatin1String(expected) == QLatin1String("Horizontal"));
    }
    // The orientation is stored per type, under the type's name followed by "Orientation", so
    // turning the month leaves the week's entry alone. With no entry the string is empty and the
    // check holds.
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("WeekOrientation")).toString() == QStringLiteral("Horizontal"));
}

} // namespace
