// The calendar window over a real calendar document: its ordinals, the
// calendar type it opens with, its layout key and title, the main and key
// changes, the main menu's item submenus, and which posts of other windows
// and source lists it acts on.

#include "CalendarWindowFixture.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/interchange/DySyncDocument.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/DyNavigatorMatrix.h"
#include "daybrook/views/SimpleClientView.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "platform/core/Clock.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URLText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowKeyNotifications.h"
#include "tests/platform/ui/UITestSupport.h"
#include "support/EventLoop.h"

#include <QAction>
#include <QMenuBar>
#include <QTimeZone>
#include <QToolBar>

namespace {

using platform::CalendarDate;

// An inspector whose window the test makes key and resigns.
class InspectorDouble : public DyInspectorSupport {
public:
    // Showing does nothing: the test needs only the panel's identity as the sender of key changes,
    // not a panel on the screen.
    void showWindow() override {}
    platform::Window* window() const override { return panel.get(); }
    std::shared_ptr<platform::Window> panel = std::make_shared<platform::Window>(platform::Rect(0, 0, 200, 200));
};

// Prepares a Work calendar with one appointment on 3 May 2006 and a tree that lists Work and Home,
// and records the selection and reload posts in the order they arrive. No document is opened here:
// each test does so itself, after setting whatever defaults, menu or inspector the window should
// find when it is made.
class CalendarWindowControllerTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The program's own class replaces the fixture's double under the name.
        CalendarWindowController::registerClass();
        m_file = writeCalendar(
            QStringLiteral("Work"),
            QStringLiteral("<Appointment startTime=\"2006-05-03 09:00:00\" endTime=\"2006-05-03 10:00:00\" uid=\"W-1\">"
                           "<summary>Planning</summary></Appointment>\n"));
        writeTree(QStringLiteral("<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n"
                                 "<Category uid=\"H\" name=\"Home\" display=\"true\" href=\"file://@DIR@/Home.calendar\"/>\n"));
        // Observed without a sender, so posts of every window are recorded; a test that wants only
        // the effects of one step clears m_posts just before it.
        for (const QString& name : postNames())
            platform::NotificationCenter::defaultCenter().addObserver(
                m_observer, name, QVariant(), [this](const platform::Notification& n) { m_posts.push_back(n); });
    }

    void TearDown() override
    {
        // The observer blocks hold a pointer to this fixture, so they have to be gone before it
        // is. The inspector, the main menu and the layout domain are shared by the whole program
        // and would otherwise carry over into the next test.
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        DyInspectorSupport::install(nullptr);
        platform::Application::setMainMenu(nullptr);
        auto& defaults = platform::UserDefaults::standard();
        defaults.removePersistentDomainForName(CalendarLayout::LayoutDomain);
        DocumentFixture::TearDown();
    }

    static QStringList postNames() { return {QStringLiteral("EventSelected"), QStringLiteral("DyReloadDocument")}; }

    // The index is the place in the document's list, not the window's ordinal. A missing document,
    // an index past the end or a controller of another class all give null, which the tests assert
    // on.
    CalendarWindowController* windowOf(const CalendarDocumentRef& document, size_t index = 0) const
    {
        if (!document || document->windowControllers().size() <= index)
            return nullptr;
        return dynamic_cast<CalendarWindowController*>(document->windowControllers()[index].get());
    }

    CalendarViewController& pageOf(CalendarWindowController& window) const { return *window.viewController(); }

    // Finds nested categories too: the last test looks up FRESH, which lies below W.
    DyXMLNodeRef node(const char* uid) const
    {
        return DyCalendarController::rootCategory()->childMatchingAttribute(QString::fromLatin1(uid), QStringLiteral("uid"), true);
    }

    QString m_file;
    // Serves only as an identity under which the observers are added and removed; its value is not
    // read.
    std::shared_ptr<int> m_observer = std::make_shared<int>(0);
    std::vector<platform::Notification> m_posts;
};

TEST_F(CalendarWindowControllerTest, WindowsOfADocumentCountOnAndOnlyTheFirstKeepsTheLayoutAndTheDocument)
{
    const auto document = open(m_file);
    ASSERT_TRUE(document);
    CalendarWindowController* first = windowOf(document);
    ASSERT_TRUE(first) << "documents make their windows with the program's own class";
    EXPECT_EQ(first->sheetCount(), 0u);
    EXPECT_TRUE(first->window()->isVisible());
    EXPECT_EQ(pageOf(*first).calendarType(), "Day") << "nothing stored: the day page";
    EXPECT_EQ(first->calendarName(), "Work");
    // Brings the title up to date before it is read. The first window has ordinal 0 and shows no
    // number, while the second, with ordinal 1, reads \"Work [1] - \" below.
    first->synchronizeWindowTitleWithDocumentName();
    EXPECT_TRUE(first->window()->title().startsWith(QStringLiteral("Work - "))) << first->window()->title().toStdString();

    document->newCalendarWindow(nullptr);
    CalendarWindowController* second = windowOf(document, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sheetCount(), 1u);
    EXPECT_TRUE(second->window()->title().startsWith(QStringLiteral("Work [1] - "))) << second->window()->title().toStdString();
    EXPECT_TRUE(first->shouldCloseDocument());
    EXPECT_FALSE(second->shouldCloseDocument()) << "no calendar locked for shared editing";

    // The first window stores its page type under its key; a further window
    // stores nothing and always opens on the day page.
    pageOf(*second).setCalendarType(QStringLiteral("Year"));
    // Year must not turn up under the first window's key: looking that key up in the store still
    // has to find nothing after this save.
    second->saveLayout();
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_FALSE(defaults.persistentDomainForName(CalendarLayout::LayoutDomain).contains(first->calendarLayoutKey()));
    // The side panel the first window opened is stored as shown, and once
    // closed as hidden (waiting for its slide, however slow the machine).
    const auto storedLayout = [&] {
        // Saves on each call before reading back, so every expectation below sees the window's
        // state at that moment and not an earlier save.
        first->saveLayout();
        return defaults.persistentDomainForName(CalendarLayout::LayoutDomain).value(first->calendarLayoutKey()).toMap();
    };
    pageOf(*first).setCalendarType(QStringLiteral("Month"));
    // The side panel opens over time, so the test waits for state 2 before it expects the layout
    // to say the panel is shown.
    ASSERT_TRUE(runUntil([&] { return first->bookmarkState() == 2; }));
    EXPECT_EQ(storedLayout().value(QStringLiteral("Layout")).toString(), "Month");
    EXPECT_EQ(storedLayout().value(QStringLiteral("ShowDrawer")), QVariant(true));
    // Unlike the opening, the closing is not waited for: the save made right after this call
    // already has to store false.
    first->closeBookmark(nullptr);
    EXPECT_EQ(storedLayout().value(QStringLiteral("ShowDrawer")), QVariant(false));

    // The counter never goes down: a window made after one closed is the third.
    second->close();
    document->newCalendarWindow(nullptr);
    // Taken from the end of the list, which holds the newest window whether or not the closed one
    // is still listed. The ordinals given so far are 0 and 1, so this one gets 2.
    CalendarWindowController* third = windowOf(document, document->windowControllers().size() - 1);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->sheetCount(), 2u);
    // Month is stored for this document by now, yet a further window does not take it up.
    EXPECT_EQ(pageOf(*third).calendarType(), "Day");
}

TEST_F(CalendarWindowControllerTest, TheFirstWindowOpensWithTheStoredTypeAndRetiresTheEarlierDefault)
{
    // Worked out from the file's path alone, because the defaults must be in place before there is
    // a window to ask; the loop then checks that the window arrives at the same key.
    const QString key = DyDocumentLocation::documentPathForKey(m_file);
    struct Case {
        const char* stored;  // in the layout store
        const char* earlier; // in the earlier versions' user default
        const char* opened;
    };
    // The stored layout wins over the earlier default, and the day page is used when both are
    // empty. In the third row Year is opened although Month is there too, and the earlier default
    // still has to be removed.
    const Case cases[] = {{"Week", "", "Week"}, {"", "Month", "Month"}, {"Year", "Month", "Year"}, {"", "", "Day"}};
    auto& defaults = platform::UserDefaults::standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(QString::fromLatin1(c.stored), QString::fromLatin1(c.earlier)).toStdString());
        QVariantMap domain;
        if (*c.stored)
            domain.insert(key, QVariantMap{{QStringLiteral("Layout"), QString::fromLatin1(c.stored)}});
        // Set anew in each round, empty when the case stores nothing, so that a page type kept for
        // one case cannot decide the next.
        defaults.setPersistentDomain(domain, CalendarLayout::LayoutDomain);
        // The last case sets no earlier default and counts on the rounds before it having had
        // theirs removed, as checked below.
        if (*c.earlier)
            defaults.setObject(QString::fromLatin1(c.earlier), QStringLiteral("Layout ") + key);
        const auto document = open(m_file);
        ASSERT_TRUE(document);
        CalendarWindowController* window = windowOf(document);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->calendarLayoutKey(), key);
        EXPECT_EQ(pageOf(*window).calendarType(), QString::fromLatin1(c.opened));
        EXPECT_FALSE(defaults.objectForKey(QStringLiteral("Layout ") + key).isValid()) << "the earlier default is gone";
        // Closed so that the next round opens the file afresh and its first window reads the
        // defaults again.
        document->close();
    }
}

TEST_F(CalendarWindowControllerTest, TitlesJoinTheCalendarNameAndTheDateWhicheverIsThere)
{
    const auto document = open(m_file);
    CalendarWindowController* window = windowOf(document);
    ASSERT_TRUE(window);
    // A set date keeps the title independent of the day on which the test runs.
    pageOf(*window).setSelectedDate(CalendarDate::dateWithYear(2006, 5, 3, 0, 0, 0));
    const QString date = window->calendarTitleForSelectedDay();
    ASSERT_FALSE(date.isEmpty());
    // The name passed in plays no part: the title takes the calendar's own name, as the empty
    // string two lines further down confirms.
    EXPECT_EQ(window->windowTitleForDocumentDisplayName(QStringLiteral("ignored")), "Work - " + date);
    window->setSheetCount(3);
    EXPECT_EQ(window->windowTitleForDocumentDisplayName(QString()), "Work [3] - " + date);

    // No name: the date alone.
    const auto unnamed = std::make_shared<CalendarWindowController>();
    // With both parts missing the result is empty, without a stray separator.
    EXPECT_EQ(unnamed->windowTitleForDocumentDisplayName(QStringLiteral("x")), QString()) << "no document, no name, no date";
}

TEST_F(CalendarWindowControllerTest, PostsOfOtherWindowsLeaveThisWindowAlone)
{
    const auto document = open(m_file);
    CalendarWindowController* window = windowOf(document);
    ASSERT_TRUE(window);
    document->newCalendarWindow(nullptr);
    CalendarWindowController* other = windowOf(document, 1);
    ASSERT_TRUE(other);
    const CalendarDate may10 = CalendarDate::dateWithYear(2006, 5, 10, 0, 0, 0);
    // Imitates a day view asking for the week page of 10 May. The sender is the calendar view of
    // the given window, and that is what lets each window tell its own views' posts from those of
    // others.
    auto post = [&](CalendarWindowController& from) {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            SimpleClientView::ToggleSheetForDateNotification,
            QVariantMap{{QStringLiteral("Sender"), platform::objectVariant(from.calendarView())},
                        {QStringLiteral("Sheet"), QStringLiteral("Week")},
                        {QStringLiteral("Date"), QVariant::fromValue(may10)}});
    };
    // The other window's post goes first, while this one is still on the day page. The same post
    // from its own view then does switch it, which shows that the first was ignored and not merely
    // without effect.
    post(*other);
    EXPECT_EQ(pageOf(*window).calendarType(), "Day") << "another window's day view";
    EXPECT_EQ(pageOf(*other).calendarType(), "Week");
    post(*window);
    EXPECT_EQ(pageOf(*window).calendarType(), "Week");
    EXPECT_EQ(pageOf(*window).selectedDate().dayOfMonth(), 10);
}

TEST_F(CalendarWindowControllerTest, CalendarsCheckedHereOrElsewhereReloadOnlyWhenTheDocumentIsConcerned)
{
    const auto document = open(m_file);
    CalendarWindowController* window = windowOf(document);
    ASSERT_TRUE(window);
    const DyXMLNodeRef work = node("W");
    const DyXMLNodeRef home = node("H");
    ASSERT_TRUE(work && home);
    // The post carries the category but not its new state, so the display attribute is set before
    // posting. The names are collected as soon as the post returns, so only reactions that happen
    // during the post are counted.
    auto toggle = [&](const DyXMLNodeRef& category, const char* display, platform::Object* sender) {
        category->setStringValueForAttributeWithName(QString::fromLatin1(display), QStringLiteral("display"));
        m_posts.clear();
        platform::NotificationCenter::defaultCenter().postNotificationName(
            BookmarkController::kCategoryToggled,
            QVariantMap{{QStringLiteral("Sender"), platform::objectVariant(sender)}, {QStringLiteral("Category"), platform::toVariant(category)}});
        QStringList names;
        for (const auto& n : m_posts)
            names << n.name;
        return names;
    };
    // Belongs to no window and stands in as a sender that is not this window's own source list.
    const auto elsewhere = std::make_shared<BookmarkController>();
    // Another calendar checked in another window's list: not this window's business.
    EXPECT_EQ(toggle(home, "true", elsewhere.get()), QStringList());
    // Checked in this window's own list: it becomes part of the document.
    EXPECT_EQ(toggle(home, "true", window->bookmarkController()), (QStringList{"EventSelected", "DyReloadDocument"}));
    // The document's own calendar unchecked anywhere: cleared and reloaded.
    const QStringList unchecked = toggle(work, "false", elsewhere.get());
    // The order matters as well: the selection is cleared before the document reloads.
    EXPECT_EQ(unchecked, (QStringList{"EventSelected", "DyReloadDocument"}));
    // The last post is the reload, as just checked, and it has to name this very document so that
    // others can tell it is not theirs.
    const QVariantMap reload = m_posts.back().objectDictionary();
    EXPECT_EQ(platform::objectFromVariant(reload.value(QStringLiteral("Document"))).get(),
              static_cast<platform::Object*>(document.get()));
    // No category: nothing.
    m_posts.clear();
    // A post without sender and category has to be passed over without a crash or any further
    // post.
    platform::NotificationCenter::defaultCenter().postNotificationName(BookmarkController::kCategoryToggled, QVariantMap());
    EXPECT_TRUE(m_posts.empty());
}

TEST_F(CalendarWindowControllerTest, TheWindowsSelectionPostsNameTheWindowSoItsItemViewsFollowThem)
{
    // Writes Work again, now with a link attached to the appointment; it has to happen before the
    // document is opened.
    writeCalendar(QStringLiteral("Work"),
                  QStringLiteral("<Appointment startTime=\"2006-05-03 09:00:00\" endTime=\"2006-05-03 10:00:00\" uid=\"W-1\">"
                                 "<summary>Planning</summary><attachments><Attachment href=\"http://example.org/agenda\">"
                                 "<summary>agenda</summary></Attachment></attachments></Appointment>\n"));
    std::vector<QUrl> opened;
    // Collects the links instead of handing them to the desktop, and reports each as opened. The
    // handler refers to a local vector, so the previous one is put back before the test ends.
    const auto previous = platform::URLOpener::setHandler([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const auto document = open(m_file);
    CalendarWindowController* window = windowOf(document);
    ASSERT_TRUE(window);
    // The document lists records; the event the window works with is the user object bound to a
    // record. If either cast fails, event is null and the assertion stops the test.
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(document->events()->front());
    const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
    ASSERT_TRUE(event);
    // Searches from the newest post backwards, as reload posts may lie in between. An empty map
    // means that nothing was selected or cleared.
    auto lastSelection = [&] {
        for (auto it = m_posts.rbegin(); it != m_posts.rend(); ++it)
            if (it->name == QLatin1String("EventSelected"))
                return it->objectDictionary();
        return QVariantMap();
    };
    // Reduces a posted value to its address as a platform::Object, so the checks below compare
    // identity; the expected pointers are cast to the same base for that reason.
    auto object = [](const QVariant& value) { return platform::objectFromVariant(value).get(); };

    // Showing an item of the shown days: the item view of its day selects
    // it at once and opens its links as asked.
    window->setSelectedDate(CalendarDate::dateWithYear(2006, 5, 3, 0, 0, 0));
    // Changing the date may post selections of its own, so the list is emptied here and only those
    // of showEvent count.
    m_posts.clear();
    window->showEvent(event, true);
    const QVariantMap shown = lastSelection();
    EXPECT_EQ(object(shown.value(QStringLiteral("Sender"))), static_cast<platform::Object*>(window));
    EXPECT_EQ(object(shown.value(QStringLiteral("Window"))), static_cast<platform::Object*>(window->window()));
    EXPECT_EQ(object(shown.value(QStringLiteral("Event"))), static_cast<platform::Object*>(event.get()));
    DayTimebarView* grid = dayGridOf(*window);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->selectedItem());
    EXPECT_EQ(grid->selectedItem()->event(), event);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("http://example.org/agenda"))});
    platform::URLOpener::setHandler(previous);

    // Nothing selected any more (the calendar unchecked): the same sender
    // and window, no item; the item view lets its item go.
    const DyXMLNodeRef work = node("W");
    ASSERT_TRUE(work);
    work->setStringValueForAttributeWithName(QStringLiteral("false"), QStringLiteral("display"));
    m_posts.clear();
    platform::NotificationCenter::defaultCenter().postNotificationName(
        BookmarkController::kCategoryToggled,
        QVariantMap{{QStringLiteral("Sender"), platform::objectVariant(window->bookmarkController())},
                    {QStringLiteral("Category"), platform::toVariant(work)}});
    // The window turns the source list's post into a selection post of its own, so the sender here
    // is the window controller and no longer the bookmark controller.
    const QVariantMap cleared = lastSelection();
    EXPECT_EQ(object(cleared.value(QStringLiteral("Sender"))), static_cast<platform::Object*>(window));
    EXPECT_EQ(object(cleared.value(QStringLiteral("Window"))), static_cast<platform::Object*>(window->window()));
    // The key is left out altogether when nothing is selected, so receivers have to cope with its
    // absence.
    EXPECT_FALSE(cleared.contains(QStringLiteral("Event")));
    EXPECT_FALSE(grid->selectedItem());
}

TEST_F(CalendarWindowControllerTest, TheInspectorResigningKeyLetsTheFirstClickActAndBecomingMainTakesItBack)
{
    const auto inspector = std::make_shared<InspectorDouble>();
    // Installed before the document is opened, so that the inspector is already there when the
    // window is made.
    DyInspectorSupport::install(inspector);
    const auto document = open(m_file);
    CalendarWindowController* window = windowOf(document);
    ASSERT_TRUE(window);
    // Posts the bare notification with the window as its object; no real change of focus takes
    // place, so the result does not depend on the desktop.
    auto post = [](const QString& name, platform::Window* from) {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            name, QVariant::fromValue(from->sharedAs<platform::Object>()));
    };
    post(platform::WindowDidResignKeyNotification, inspector->panel.get());
    EXPECT_TRUE(window->acceptsFirstMouse());
    post(platform::Window::DidBecomeMainNotification, window->window());
    EXPECT_FALSE(window->acceptsFirstMouse());
    // Turns the flag on again first. Without this step the last check would pass on the false left
    // over from becoming main, whatever the window's own resigning does.
    post(platform::WindowDidResignKeyNotification, inspector->panel.get());
    post(platform::WindowDidResignKeyNotification, window->window());
    EXPECT_FALSE(window->acceptsFirstMouse()) << "any other window resigning";
}

TEST_F(CalendarWindowControllerTest, TheEventMenuFollowsTheSelectedItemOfTheMainWindowOnly)
{
    const auto document = open(m_file);
    CalendarWindowController* window = windowOf(document);
    ASSERT_TRUE(window);
    auto mainMenu = std::make_shared<platform::Menu>(QStringLiteral("Main"));
    auto eventMenu = std::make_shared<platform::Menu>(QStringLiteral("Event"));
    // All items start disabled and without a submenu, so every change found below was made by the
    // update. They are looked up by title, so the titles have to match those the window uses.
    for (const char* title : {"Attachments", "Priority", "Status", "Move", "History"})
        eventMenu->addItemWithTitle(QString::fromLatin1(title), QString())->setEnabled(false);
    mainMenu->addItemWithTitle(QStringLiteral("Event"), QString())->setSubmenu(eventMenu);
    platform::Application::setMainMenu(mainMenu);
    auto item = [&](const char* title) { return eventMenu->itemWithTitle(QString::fromLatin1(title)); };
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(document->events()->front());
    const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
    ASSERT_TRUE(event);

    const auto elsewhere = std::make_shared<platform::Window>(platform::Rect(0, 0, 100, 100));
    elsewhere->orderFront();
    // Another window becomes main first, so that the update is tried while this window must leave
    // the shared menu alone.
    elsewhere->makeMainWindow();
    ASSERT_NE(platform::Application::mainWindow(), window->window());
    window->menus().updateMainMenuForEvent(event);
    EXPECT_FALSE(item("Priority")->isEnabled()) << "not the main window: unchanged";
    EXPECT_FALSE(item("Attachments")->submenu());

    window->window()->makeMainWindow();
    window->menus().updateMainMenuForEvent(event);
    EXPECT_TRUE(item("Priority")->isEnabled());
    EXPECT_TRUE(item("Priority")->submenu());
    EXPECT_TRUE(item("Status")->submenu());
    EXPECT_TRUE(item("Attachments")->submenu());
    EXPECT_TRUE(item("History")->isEnabled());

    // Without an event the items do not all behave alike: Priority, Status and Move are disabled,
    // History stays enabled, and Attachments keeps a submenu that holds nothing.
    window->menus().updateMainMenuForEvent(nullptr);
    for (const char* title : {"Priority", "Status", "Move"})
        EXPECT_FALSE(item(title)->isEnabled()) << title;
    EXPECT_TRUE(item("History")->isEnabled());
    ASSERT_TRUE(item("Attachments")->submenu());
    EXPECT_EQ(item("Attachments")->submenu()->numberOfItems(), 0) << "an empty menu";
}

// The document's window carries the program's menu bar above its toolbar;
// the content keeps its size.
TEST_F(CalendarWindowControllerTest, TheWindowShowsTheProgramsMenuBar)
{
    // Set before the document is opened, so that the menu is there when the window is made.
    platform::Application::setMainMenu(ApplicationDelegate::makeMainMenu());
    const auto document = open(m_file);
    CalendarWindowController* controller = windowOf(document);
    ASSERT_TRUE(controller);
    platform::Window& window = *controller->window();
    ASSERT_TRUE(window.showsMainMenu());
    QMenuBar* bar = window.menuBar()->qMenuBar();
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"daybrook", "File", "Edit", "View", "Go", "Event"}));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().top(), 0);
    ASSERT_TRUE(window.toolbar() && window.toolbar()->qToolBar());
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a bar 22 pixels high from
    // row 0 ends at row 21, and the toolbar has to begin at row 22, with neither gap nor overlap.
    EXPECT_EQ(window.toolbar()->qToolBar()->geometry().top(), bar->geometry().bottom() + 1);
    EXPECT_EQ(window.contentView()->frame().size, window.contentSize());
    // Shown and active, every item of the toolbar lies whole inside it.
    window.makeKeyAndOrderFront();
    // Qt applies layout changes through posted events, so they are processed before positions are
    // measured.
    QCoreApplication::processEvents();
    QToolBar* tools = window.toolbar()->qToolBar();
    // Actions without a widget are skipped. The parts' positions are relative to the item's
    // widget, so each is mapped into the toolbar before the check that its whole rectangle fits.
    for (QAction* action : tools->actions())
        if (QWidget* shown = tools->widgetForAction(action))
            for (QWidget* part : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(tools->rect().contains(QRect(part->mapTo(tools, QPoint(0, 0)), part->size())))
                    << action->text().toStdString();
}

// The navigator box holds the navigator's date buttons (tags -4 to 4); a
// click on one moves the selected date by its command, and the toggle
// takes the box with its buttons out of the window and puts it back.
TEST_F(CalendarWindowControllerTest, TheNavigatorBoxHoldsTheDateButtonsAndAClickMovesTheSelectedDate)
{
    const auto document = open(m_file);
    CalendarWindowController* controller = windowOf(document);
    ASSERT_TRUE(controller);
    platform::Window& window = *controller->window();
    window.makeKeyAndOrderFront();
    platform::View* box = controller->calendarNavigator();
    ASSERT_TRUE(box);
    // The box may start in or out of the window, so it is toggled in only when it has no
    // superview; an unconditional toggle could take it away.
    if (!box->superview())
        controller->toggleCalendarNavigator(nullptr);
    ASSERT_EQ(box->superview(), window.contentView().get());
    // The matrix is not a direct child of the box but sits one view deeper, hence the two loops.
    DyNavigatorMatrix* matrix = nullptr;
    for (const auto& view : box->subviews())
        for (const auto& inner : view->subviews())
            if (auto* found = dynamic_cast<DyNavigatorMatrix*>(inner.get()))
                matrix = found;
    ASSERT_TRUE(matrix);
    // Columns and tags do not run in step: column 0 has tag -4, column 3 has tag 0, and -1 and 1
    // do not occur.
    std::vector<int> tags;
    for (int column = 0; column < matrix->numberOfColumns(); ++column)
        tags.push_back(matrix->cellAtRow(0, column)->tag());
    EXPECT_EQ(tags, (std::vector<int>{-4, -3, -2, 0, 2, 3, 4}));
    const platform::Rect inBox = matrix->convertRectToView(matrix->bounds(), box);
    EXPECT_TRUE(box->bounds().contains(inBox)) << platform::toString(inBox).toStdString();

    // Fixes today as 10 March 2027 for the rest of the test. Column 3 goes to that day, column 4
    // one day on to 11 March, column 1 a week back to 4 March, column 6 a month on to 4 April and
    // column 0 a month back to 4 March. Each click starts from the date the one before it left, so
    // the rows cannot be reordered.
    const platform::FixedClock clock{QDateTime(QDate(2027, 3, 10), QTime(10, 30), QTimeZone::systemTimeZone())};
    const struct {
        int column;
        const char* date;
    } clicks[] = {{3, "2027-03-10"}, {4, "2027-03-11"}, {1, "2027-03-04"}, {6, "2027-04-04"}, {0, "2027-03-04"}};
    for (const auto& c : clicks) {
        // Converted to the window's coordinates, since the click is aimed at a point of the window
        // and has to find the cell through the views.
        const platform::Rect cell = matrix->convertRectToView(matrix->cellFrameAtRow(0, c.column), nullptr);
        uitest::click(window, platform::Point(cell.midX(), cell.midY()));
        EXPECT_EQ(controller->selectedDate().descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d")), c.date) << "column " << c.column;
    }

    controller->toggleCalendarNavigator(nullptr);
    EXPECT_FALSE(box->superview());
    controller->toggleCalendarNavigator(nullptr);
    EXPECT_EQ(box->superview(), window.contentView().get());
    // The same matrix is back in the window, so toggling moves the box in and out and does not
    // build its buttons anew.
    EXPECT_EQ(matrix->window(), &window);
}


// The window's part of taking in a synced calendar: the tree takes the
// new calendar below the window's calendar and the window loads it at once
// (the end-to-end journey shows its item on the page); calendars the window
// holds already load nothing again.
TEST_F(CalendarWindowControllerTest, ACalendarASyncSessionBringsIsLoadedIntoTheWindowAtOnce)
{
    const auto document = open(m_file);
    ASSERT_TRUE(windowOf(document));
    // The document's own calendar has to be loaded first, so that a later load can only come from
    // a session.
    ASSERT_TRUE(runUntil([&] { return document->calendars().size() == 1; }));
    // This log line is the only sign of loading that both halves of the test look for, so it has
    // to match the window's message to the letter.
    const QString loading = QStringLiteral("CalendarWindowController: loading the calendars the session brought");
    // Stands for the end of a sync session: the post carries the session itself as its object, and
    // the window takes the calendars from there.
    const auto finish = [](const std::shared_ptr<DySyncDocument>& session) {
        platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("DySyncFinished"),
                                                                           QVariant::fromValue(platform::ObjectRef(session)));
    };
    const QString calendars = QString::fromLatin1(DySyncDataSource::kCalendarEntity);

    // A session over the window's own calendar: nothing new to load.
    {
        // Lives only within this block, so its lines do not mix with those of the capture for the
        // second session.
        platform::LogCapture log;
        const auto session = DyRemoteDocument::documentWithIdentifier<DySyncDocument>(QStringLiteral("SyncSession"));
        // Both the URL and the identifier's last part, W, belong to the calendar already open in
        // the window.
        session->dataSource()->setRecord({{"title", "Work"}, {"url", platform::URLText::fileURLWithPath(m_file).toString()}},
                                         QStringLiteral("com.norwent.syncservices:W"), calendars);
        session->finalizePullData();
        finish(session);
        // The condition never holds, so this simply runs the event loop for the given time. A load
        // that was merely late would then be in the log, and the check for its absence means
        // something.
        runUntil([] { return false; }, 300);
        EXPECT_FALSE(log.lines().contains(loading)) << log.lines().join('\n').toStdString();
        session->close();
    }

    // A calendar the engine brought, written by its session in its private place.
    platform::LogCapture log;
    const auto session = DyRemoteDocument::documentWithIdentifier<DySyncDocument>(QStringLiteral("SyncPullSession"));
    const QString id = QStringLiteral("com.norwent.syncservices:FRESH");
    // No URL this time: the calendar is new, and its file is made by the session. The part of the
    // identifier after the colon, FRESH, is the uid under which the tree is searched below.
    session->dataSource()->setRecord({{"title", "Fresh"}}, id, calendars);
    // The event names its calendar by the same identifier as the record above, given as a list.
    session->dataSource()->setRecord({{"com.norwent.daybrook.uid", "f-1"}, {"start date", "2006-05-04 09:00:00"}, {"summary", "Pulled"},
                                      {"calendar", QVariantList{id}}},
                                     QStringLiteral("com.norwent.syncservices:f-1"), QString::fromLatin1(DySyncDataSource::kEventEntity));
    session->finalizePullData();
    // Two records went in but only one is a calendar; the session must hold exactly that before
    // its end is announced.
    ASSERT_EQ(session->calendars().size(), 1u);
    finish(session);
    EXPECT_TRUE(runUntil([&] { return log.lines().contains(loading); })) << log.lines().join('\n').toStdString();
    // The tree holds it below the window's calendar, its file in the calendars folder.
    const DyXMLNodeRef fresh = node("FRESH");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->parentNode(), node("W").get());
    const QUrl file = platform::URLText::urlWithString(fresh->attributeValueForName(QStringLiteral("href")));
    // The href leads to a folder, and the events lie in events.xml inside it, so both the folder
    // and its content are shown to exist.
    EXPECT_TRUE(QFileInfo(file.toLocalFile() + "/events.xml").isFile()) << file.toString().toStdString();
    session->close();
    // The window's copy outlives the session, so the test removes it from the calendars folder
    // itself.
    QDir(file.toLocalFile()).removeRecursively();
}

} // namespace
