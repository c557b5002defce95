#include "CalendarWindowFixture.h"

#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/views/DayTimebarView.h"
#include "daybrookLogic/Event.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

#include <algorithm>

using platform::Menu;
using platform::MenuItem;

namespace {

const char* const kItems =
    "<Appointment startTime=\"2027-03-10 09:00:00\" endTime=\"2027-03-10 10:00:00\" uid=\"A-1\">"
    "<summary>Team meeting</summary></Appointment>\n";

// One command of a menu as the walk finds it after validation.
struct Command {
    QString path;
    QString action;
    bool enabled = false;
    bool handled = false;
};

// Every item with an action in the menu and its submenus, validated as
// before showing, with whether anybody along the chains performs it.
void walk(Menu& menu, const QString& path, std::vector<Command>& commands)
{
    menu.update();
    for (const auto& item : menu.items()) {
        if (item->isSeparatorItem())
            continue;
        const QString here = path + QLatin1Char('/') + item->title();
        if (!item->action().isEmpty())
            commands.push_back({here, item->action(), item->isEnabled(),
                                platform::Application::targetForAction(item->action(), item->target()) != nullptr});
        if (item->hasSubmenu())
            walk(*item->submenu(), here, commands);
    }
}

// The main menu and the item menu of a calendar window of the real
// program's controller and application delegate, with "Team meeting"
// selected on the day page; the window is key and main.
class MenuWalkTest : public CalendarWindowFixture {
protected:
    void SetUp() override
    {
        setUpWindow(QString::fromLatin1(kItems));
        ApplicationDelegate::initialize();
        m_delegate = std::make_shared<ApplicationDelegate>(ApplicationDelegate::Environment{QStringLiteral("/x/daybrook"), {}});
        platform::Application::setMainMenu(ApplicationDelegate::makeMainMenu());
        m_controller->setSelectedDate(at(2027, 3, 10));
        choose("showDay:");
        platform::Window* window = m_controller->window();
        window->makeKeyAndOrderFront();
        window->display();
        m_grid = dayGridOf(*m_controller);
        ASSERT_TRUE(m_grid);
        const auto items = m_grid->eventItems().value_or(EventClientView::ItemList());
        ASSERT_EQ(items.size(), 1u);
        m_item = items.front();
        ASSERT_TRUE(window->makeFirstResponder(m_grid));
        m_grid->setSelectedItem(m_item);
        ASSERT_EQ(m_controller->selectedEvent(), m_item->event());
    }
    void TearDown() override
    {
        platform::Application::setMainMenu(nullptr);
        m_delegate.reset();
        CalendarWindowFixture::TearDown();
    }

    static QStringList unreached(const std::vector<Command>& commands, bool enabledOnly)
    {
        QStringList paths;
        for (const Command& c : commands)
            if (!c.handled && (c.enabled || !enabledOnly))
                paths << c.path + QStringLiteral(" (") + c.action + QLatin1Char(')');
        return paths;
    }

    std::shared_ptr<ApplicationDelegate> m_delegate;
    DayTimebarView* m_grid = nullptr;
    std::shared_ptr<EventItem> m_item;
};

} // namespace

TEST_F(MenuWalkTest, EveryEnabledItemOfTheMainMenuAndTheItemMenuReachesAHandler)
{
    std::vector<Command> bar;
    walk(*platform::Application::mainMenu(), QString(), bar);
    ASSERT_GT(bar.size(), 60u);

    // A right click on the selected item opens its menu.
    const platform::Point at = m_grid->convertPointToView(platform::Point(m_item->frame().midX(), m_item->frame().midY()), nullptr);
    const auto click = platform::Event::mouseEvent(platform::EventType::RightMouseDown, at, 0, 0,
                                                   m_controller->window()->windowNumber(), 1);
    const std::shared_ptr<Menu> itemMenu = m_grid->menuForEvent(click);
    ASSERT_TRUE(itemMenu);
    std::vector<Command> context;
    walk(*itemMenu, QStringLiteral("item"), context);
    ASSERT_GT(context.size(), 10u);

    EXPECT_EQ(unreached(bar, true), QStringList()) << "enabled, but nobody performs them";
    EXPECT_EQ(unreached(context, true), QStringList()) << "enabled, but nobody performs them";
    // Nor does the item's menu show a command that nothing could perform.
    // (The main menu may: Select All waits for a text field to have the
    // focus, and is disabled until then.)
    EXPECT_EQ(unreached(context, false), QStringList());

    // The window's commands of services are there, disabled while their
    // services are not installed.
    for (const char* action : {"printDocument:", "showLoadedCalendars:", "showAlarmWindow:", "showAddresses:"}) {
        const auto found = std::find_if(bar.begin(), bar.end(), [&](const Command& c) { return c.action == QLatin1String(action); });
        ASSERT_NE(found, bar.end()) << action;
        EXPECT_TRUE(found->handled) << action;
    }
}
