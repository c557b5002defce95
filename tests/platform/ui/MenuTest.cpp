#include "platform/ui/Application.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records which action reached it with which item; judges "delete:" by
// its tag and renames "toggle:".
class Target : public Responder {
public:
    explicit Target(std::vector<std::pair<QString, int>>* log)
    {
        for (const char* name : {"snooze:", "delete:", "toggle:"}) {
            const QString action = QString::fromLatin1(name);
            registerAction(action, [log, action](Object* sender) {
                const auto* item = dynamic_cast<MenuItem*>(sender);
                log->emplace_back(action, item ? item->tag() : -1);
            });
        }
    }
    std::optional<bool> validateUserInterfaceItem(UserInterfaceItem& item) override
    {
        if (item.action == QLatin1String("delete:"))
            return item.tag != 0;
        if (item.action == QLatin1String("toggle:")) {
            item.title = QStringLiteral("Hide");
            item.state = 1;
        }
        return std::nullopt;
    }
};

struct MenuTest : ::testing::Test {
    std::vector<std::pair<QString, int>> log;
    Target target{&log};
};

TEST_F(MenuTest, ItemsAreFoundByTagTitleAndObjectAndBelongToOneMenuAtATime)
{
    auto menu = std::make_shared<Menu>(QStringLiteral("Snooze"));
    for (const int minutes : {5, 10, 15})
        menu->addItemWithTitle(QStringLiteral("%1 minutes").arg(minutes), QStringLiteral("snooze:"), minutes)->setRepresentedObject(minutes * 60);
    menu->insertItem(MenuItem::separatorItem(), 1);
    EXPECT_EQ(menu->numberOfItems(), 4);
    EXPECT_EQ(menu->indexOfItemWithTag(10), 2);
    EXPECT_EQ(menu->indexOfItemWithTitle(QStringLiteral("15 minutes")), 3);
    EXPECT_EQ(menu->indexOfItemWithRepresentedObject(300), 0);
    EXPECT_EQ(menu->itemWithTag(99), nullptr);
    EXPECT_TRUE(menu->itemAtIndex(1)->isSeparatorItem());
    EXPECT_EQ(menu->itemAtIndex(0)->menu(), menu.get());

    auto other = std::make_shared<Menu>();
    const auto moved = menu->itemWithTag(5);
    other->addItem(moved);
    EXPECT_EQ(menu->numberOfItems(), 3);
    EXPECT_EQ(moved->menu(), other.get());
    menu->removeAllItems();
    EXPECT_EQ(menu->numberOfItems(), 0);
}

// Before showing, each item asks its action's target; an item without an
// action, or whose action nobody performs, is disabled; a chosen enabled
// item sends its action with itself as sender.
TEST_F(MenuTest, ValidationBeforeShowingAndChoosingSendTheItemsActionToItsTarget)
{
    auto menu = std::make_shared<Menu>();
    auto later = menu->addItemWithTitle(QStringLiteral("Later"), QStringLiteral("snooze:"), 10);
    auto keep = menu->addItemWithTitle(QStringLiteral("Delete"), QStringLiteral("delete:"), 0);
    auto remove = menu->addItemWithTitle(QStringLiteral("Delete all"), QStringLiteral("delete:"), 1);
    auto toggle = menu->addItemWithTitle(QStringLiteral("Show"), QStringLiteral("toggle:"));
    auto nothing = menu->addItemWithTitle(QStringLiteral("Nothing"), QString());
    auto nobody = menu->addItemWithTitle(QStringLiteral("Nobody"), QStringLiteral("unknown:"));
    for (const auto& item : {later, keep, remove, toggle})
        item->setTarget(&target);
    menu->update();
    EXPECT_TRUE(later->isEnabled());
    EXPECT_FALSE(keep->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(toggle->title(), "Hide");
    EXPECT_EQ(toggle->state(), 1);
    EXPECT_FALSE(nothing->isEnabled());
    EXPECT_FALSE(nobody->isEnabled());

    EXPECT_TRUE(menu->performActionForItemAtIndex(0));
    EXPECT_FALSE(menu->performActionForItemAtIndex(1));
    EXPECT_TRUE(menu->performActionForItemAtIndex(2));
    EXPECT_FALSE(menu->performActionForItemAtIndex(4));
    EXPECT_EQ(log, (std::vector<std::pair<QString, int>>{{"snooze:", 10}, {"delete:", 1}}));
}

// Popped up at an event in a view: the shown menu is made from the
// validated items (images and separators too) and the choice arrives later.
TEST_F(MenuTest, AContextMenuPopsUpAtTheEventAndItsChoicePerformsTheAction)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 300, 200));
    auto view = std::make_shared<View>(Rect(20, 20, 100, 100));
    window->contentView()->addSubview(view);
    window->orderFront();
    auto menu = std::make_shared<Menu>();
    for (const int minutes : {5, 10})
        menu->addItemWithTitle(QStringLiteral("%1 minutes").arg(minutes), QStringLiteral("snooze:"), minutes)->setTarget(&target);
    menu->addItem(MenuItem::separatorItem());
    menu->addItemWithTitle(QStringLiteral("Never"), QStringLiteral("delete:"), 0)->setTarget(&target);
    QImage swatch(22, 18, QImage::Format_ARGB32);
    swatch.fill(Qt::red);
    menu->itemAtIndex(0)->setImage(std::make_shared<Image>(swatch));

    const Event click = Event::mouseEvent(EventType::LeftMouseDown, Point(40, 40), 0, 0, window->windowNumber(), 1);
    QMenu* shown = Menu::popUpContextMenu(menu, click, view.get());
    ASSERT_NE(shown, nullptr);
    const QList<QAction*> actions = shown->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "5 minutes");
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_FALSE(actions[3]->isEnabled());
    EXPECT_TRUE(log.empty());
    actions[1]->trigger();
    EXPECT_EQ(log, (std::vector<std::pair<QString, int>>{{"snooze:", 10}}));
    shown->close();

    EXPECT_EQ(Menu::popUpContextMenu(std::make_shared<Menu>(), click, view.get()), nullptr);
    window->close();
}

// A view that keeps a context menu, answers "pick:" with its item's title
// and counts the plain presses and keys that reach it.
class MenuView : public View {
public:
    explicit MenuView(const Rect& frame) : View(frame)
    {
        registerAction(QStringLiteral("pick:"), [this](Object* sender) {
            if (const auto* item = dynamic_cast<MenuItem*>(sender))
                picked << item->title();
        });
    }
    bool acceptsFirstResponder() const override { return true; }
    // A copy of the view's menu made for each click, kept by nobody but the
    // platform while it is shown.
    std::shared_ptr<Menu> menuForEvent(const Event& event) override
    {
        const auto kept = View::menuForEvent(event);
        if (!kept)
            return nullptr;
        auto fresh = std::make_shared<Menu>(kept->title());
        for (const auto& item : kept->items())
            fresh->addItemWithTitle(item->title(), item->action(), item->tag());
        return fresh;
    }
    void mouseDown(const Event&) override { ++presses; }
    void keyDown(const Event& event) override { keys << event.characters(); }
    std::optional<bool> validateMenuItem(MenuItem& item) override
    {
        // The parent item gets a submenu made now, like a menu that lists
        // what the view shows at this moment.
        if (item.tag() == 7) {
            auto fresh = std::make_shared<Menu>(QStringLiteral("Fresh"));
            fresh->addItemWithTitle(QStringLiteral("Made %1").arg(++refreshes), QStringLiteral("pick:"));
            item.setSubmenu(fresh);
            return true;
        }
        if (item.title() == QLatin1String("Off"))
            return false;
        return View::validateMenuItem(item);
    }

    QStringList picked;
    QStringList keys;
    int presses = 0;
    int refreshes = 0;
};

struct Counter : MenuDelegate {
    void menuNeedsUpdate(Menu& menu) override
    {
        ++calls;
        // The delegate changes the items before they are validated.
        if (menu.indexOfItemWithTitle(QStringLiteral("Late")) < 0)
            menu.addItemWithTitle(QStringLiteral("Late"), QStringLiteral("pick:"));
    }
    int calls = 0;
};

struct ContextMenuTest : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 300, 200));
    std::shared_ptr<MenuView> view = std::make_shared<MenuView>(Rect(20, 20, 100, 100));
    std::shared_ptr<Menu> menu = std::make_shared<Menu>();

    void SetUp() override
    {
        window->contentView()->addSubview(view);
        window->orderFront();
        window->makeKeyWindow();
        window->makeFirstResponder(view.get());
        menu->addItemWithTitle(QStringLiteral("First"), QStringLiteral("pick:"));
        menu->addItemWithTitle(QStringLiteral("Off"), QStringLiteral("pick:"));
        menu->addItemWithTitle(QStringLiteral("Second"), QStringLiteral("pick:"));
        menu->addItemWithTitle(QStringLiteral("More"), QString(), 7);
    }
    void TearDown() override
    {
        if (QMenu* open = uitest::openMenu())
            open->close();
        Application::setMainMenu(nullptr);
        window->close();
    }
};

// A right click and a Control-click both ask the view under the pointer for
// its menu and open a real menu there; keys chosen in it reach the view;
// without a menu the Control-click is a plain press.
TEST_F(ContextMenuTest, ARightClickOrControlClickOpensTheViewsMenuAndKeysChooseInIt)
{
    view->setMenu(menu);
    for (const quint32 flags : {0u, quint32(ControlKeyMask)}) {
        view->picked.clear();
        uitest::contextClick(*window, Point(50, 50), flags);
        QMenu* open = uitest::openMenu();
        ASSERT_NE(open, nullptr) << flags;
        const QList<QAction*> actions = open->actions();
        ASSERT_EQ(actions.size(), 4);
        EXPECT_FALSE(actions[1]->isEnabled());
        ASSERT_NE(actions[3]->menu(), nullptr);
        // Down skips the disabled "Off": the second press lands on "Second".
        uitest::pressKeyInMenu(open, Qt::Key_Down);
        uitest::pressKeyInMenu(open, Qt::Key_Down);
        uitest::pressKeyInMenu(open, Qt::Key_Return);
        EXPECT_EQ(view->picked, QStringList{QStringLiteral("Second")});
        EXPECT_EQ(uitest::openMenu(), nullptr);
    }
    EXPECT_EQ(view->presses, 0);

    view->setMenu(nullptr);
    uitest::contextClick(*window, Point(50, 50), ControlKeyMask);
    EXPECT_EQ(uitest::openMenu(), nullptr);
    EXPECT_EQ(view->presses, 1);
}

// Before a menu opens its delegate is told first; an item that only opens a
// submenu is judged by the first responder, which may give it a fresh
// submenu each time, and that submenu is validated as it then is.
TEST_F(ContextMenuTest, TheDelegateAndTheFirstResponderPrepareTheMenuBeforeItOpens)
{
    Counter counter;
    menu->setDelegate(&counter);
    menu->update();
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(menu->itemAtIndex(4)->title(), "Late");
    EXPECT_TRUE(menu->itemAtIndex(4)->isEnabled());
    EXPECT_FALSE(menu->itemWithTitle(QStringLiteral("Off"))->isEnabled());
    const auto more = menu->itemWithTag(7);
    ASSERT_TRUE(more->hasSubmenu());
    EXPECT_EQ(more->submenu()->itemAtIndex(0)->title(), "Made 1");
    EXPECT_TRUE(more->submenu()->itemAtIndex(0)->isEnabled());

    QMenu* shown = Menu::popUpContextMenu(menu, Point(10, 10), view.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(counter.calls, 2);
    ASSERT_NE(shown->actions()[3]->menu(), nullptr);
    EXPECT_EQ(shown->actions()[3]->menu()->actions()[0]->text(), "Made 2");
    shown->close();
}

// Keys with Command go to the key window's own menu, then to the main menu,
// before the responder chain; the first enabled match wins, submenus
// included; what no menu takes reaches the first responder.
TEST_F(ContextMenuTest, KeyEquivalentsReachTheWindowsMenuThenTheMainMenuBeforeTheResponderChain)
{
    auto windowMenu = std::make_shared<Menu>();
    auto dup = windowMenu->addItemWithTitle(QStringLiteral("Window D"), QStringLiteral("pick:"));
    dup->setKeyEquivalent(QStringLiteral("d"));
    auto main = std::make_shared<Menu>();
    main->addItemWithTitle(QStringLiteral("Main D"), QStringLiteral("pick:"))->setKeyEquivalent(QStringLiteral("d"));
    auto edit = std::make_shared<Menu>(QStringLiteral("Edit"));
    auto toggle = edit->addItemWithTitle(QStringLiteral("Toggle"), QStringLiteral("pick:"));
    toggle->setKeyEquivalent(QStringLiteral("T"));
    auto off = edit->addItemWithTitle(QStringLiteral("Off"), QStringLiteral("pick:"));
    off->setKeyEquivalent(QStringLiteral("k"));
    auto info = edit->addItemWithTitle(QStringLiteral("Info"), QStringLiteral("pick:"));
    info->setKeyEquivalent(QStringLiteral("i"));
    info->setKeyEquivalentModifierMask(CommandKeyMask | ControlKeyMask);
    main->addItemWithTitle(QStringLiteral("Edit"), QString())->setSubmenu(edit);
    Application::setMainMenu(main);
    window->setMenu(windowMenu);

    struct Case {
        QString key;
        quint32 flags;
        QString picked;  // empty: the key reaches the view
    };
    const std::vector<Case> cases{
        {QStringLiteral("d"), CommandKeyMask, QStringLiteral("Window D")},
        {QStringLiteral("T"), CommandKeyMask | ShiftKeyMask, QStringLiteral("Toggle")},
        {QStringLiteral("t"), CommandKeyMask, QString()},                  // Shift missing
        {QStringLiteral("i"), CommandKeyMask | ControlKeyMask, QStringLiteral("Info")},
        {QStringLiteral("i"), CommandKeyMask, QString()},                  // Control missing
        {QStringLiteral("k"), CommandKeyMask, QString()},                  // disabled item
        {QStringLiteral("d"), 0, QString()},                               // no Command
    };
    for (const Case& c : cases) {
        view->picked.clear();
        view->keys.clear();
        uitest::pressKey(*window, c.key, c.flags);
        if (c.picked.isEmpty()) {
            EXPECT_TRUE(view->picked.isEmpty()) << c.key.toStdString() << " " << c.flags;
            EXPECT_EQ(view->keys, QStringList{c.key}) << c.key.toStdString() << " " << c.flags;
        } else {
            EXPECT_EQ(view->picked, QStringList{c.picked}) << c.key.toStdString() << " " << c.flags;
            EXPECT_TRUE(view->keys.isEmpty()) << c.key.toStdString();
        }
    }

    // Without the window's menu the main menu's item takes the key.
    window->setMenu(nullptr);
    view->picked.clear();
    uitest::pressKey(*window, QStringLiteral("d"), CommandKeyMask);
    EXPECT_EQ(view->picked, QStringList{QStringLiteral("Main D")});
    EXPECT_EQ(toggle->keyEquivalentText(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T).toString(QKeySequence::NativeText));
}

// Keys come to the windows as the X server reports them: with Ctrl it types
// control characters for digits and brackets (Ctrl-[ is Escape, Ctrl-2
// nothing printable), yet a key equivalent is the key with its modifiers,
// whatever text came with it; what no menu takes reaches the first
// responder as the character of its key.
TEST_F(ContextMenuTest, KeyEquivalentsMatchTheKeyAndItsModifiersWhateverTextTheSystemTypes)
{
    auto main = std::make_shared<Menu>();
    for (const char* key : {"1", "2", "3", "4", "[", "]", ",", "n", "N"})
        main->addItemWithTitle(QStringLiteral("Key %1").arg(QLatin1String(key)), QStringLiteral("pick:"))
            ->setKeyEquivalent(QString::fromLatin1(key));
    auto note = main->addItemWithTitle(QStringLiteral("Note"), QStringLiteral("pick:"));
    note->setKeyEquivalent(QStringLiteral("n"));
    note->setKeyEquivalentModifierMask(CommandKeyMask | AlternateKeyMask);
    Application::setMainMenu(main);

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString picked; // empty: the key reaches the view
        QString typed;
    };
    const std::vector<Case> cases{
        {Qt::Key_1, ctrl, QStringLiteral("1"), QStringLiteral("Key 1"), {}},
        {Qt::Key_2, ctrl, QString(QChar(0)), QStringLiteral("Key 2"), {}},
        {Qt::Key_3, ctrl, QStringLiteral("\x1b"), QStringLiteral("Key 3"), {}},
        {Qt::Key_4, ctrl, QStringLiteral("\x1c"), QStringLiteral("Key 4"), {}},
        {Qt::Key_BracketLeft, ctrl, QStringLiteral("\x1b"), QStringLiteral("Key ["), {}},
        {Qt::Key_BracketRight, ctrl, QStringLiteral("\x1d"), QStringLiteral("Key ]"), {}},
        {Qt::Key_Comma, ctrl, QStringLiteral(","), QStringLiteral("Key ,"), {}},
        {Qt::Key_N, ctrl, QStringLiteral("\x0e"), QStringLiteral("Key n"), {}},
        {Qt::Key_N, ctrl | Qt::ShiftModifier, QStringLiteral("\x0e"), QStringLiteral("Key N"), {}},
        {Qt::Key_N, ctrl | Qt::AltModifier, QStringLiteral("\x0e"), QStringLiteral("Note"), {}},
        {Qt::Key_5, ctrl, QStringLiteral("\x1d"), {}, QStringLiteral("5")},
        {Qt::Key_2, Qt::NoModifier, QStringLiteral("2"), {}, QStringLiteral("2")},
        {Qt::Key_At, Qt::ShiftModifier, QStringLiteral("@"), {}, QStringLiteral("@")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(QKeyCombination(c.modifiers, Qt::Key(c.key))).toString().toStdString());
        view->picked.clear();
        view->keys.clear();
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, c.key, c.modifiers, c.text);
            QCoreApplication::sendEvent(window->host(), &event);
        }
        window->dispatchQueuedEvents();
        EXPECT_EQ(view->picked, c.picked.isEmpty() ? QStringList() : QStringList{c.picked});
        EXPECT_EQ(view->keys, c.typed.isEmpty() ? QStringList() : QStringList{c.typed});
    }
}

// A focused control (a pop-up button here) keeps its own keys, but keys with
// Ctrl are the menus' first: Quit and Close work whichever control has the
// focus; a Ctrl key no menu takes goes on to the first responder.
TEST_F(ContextMenuTest, KeyEquivalentsReachTheMenusWhileAControlHasTheFocus)
{
    auto main = std::make_shared<Menu>();
    main->addItemWithTitle(QStringLiteral("Quit"), QStringLiteral("pick:"))->setKeyEquivalent(QStringLiteral("q"));
    Application::setMainMenu(main);
    auto popUp = std::make_shared<PopUpButton>(Rect(150, 20, 120, 24));
    popUp->addItemsWithTitles({QStringLiteral("One"), QStringLiteral("Two")});
    window->contentView()->addSubview(popUp);
    QWidget* combo = popUp->comboBox();
    combo->setFocus();

    const auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers, text);
            QCoreApplication::sendEvent(combo, &event);
        }
        window->dispatchQueuedEvents();
    };
    press(Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
    EXPECT_EQ(view->picked, QStringList{QStringLiteral("Quit")});
    press(Qt::Key_E, Qt::ControlModifier, QStringLiteral("\x05"));
    EXPECT_EQ(view->keys, QStringList{QStringLiteral("e")});
    // Its own keys stay the control's.
    press(Qt::Key_Down, Qt::NoModifier, QString());
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
    EXPECT_EQ(view->picked.size(), 1);
    EXPECT_EQ(view->keys.size(), 1);
    popUp->removeFromSuperview();
}

// A colour chosen by the user goes along the responder chain as
// "changeColor:" with the panel as sender; a colour set in code does not.
TEST_F(ContextMenuTest, TheColourPanelSendsChangeColorAlongTheResponderChain)
{
    std::vector<Color> received;
    struct Receiver : Responder {
        explicit Receiver(std::vector<Color>* log)
        {
            registerAction(QStringLiteral("changeColor:"), [log](Object* sender) {
                if (auto* panel = dynamic_cast<ColorPanel*>(sender))
                    log->push_back(panel->color());
            });
        }
    } receiver(&received);
    view->setNextResponder(&receiver);
    const auto panel = ColorPanel::sharedColorPanel();
    panel->setColor(Color(0, 0, 1));
    EXPECT_TRUE(received.empty());
    panel->chooseColor(Color(1, 0, 0));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], Color(1, 0, 0));
    view->setNextResponder(nullptr);
}

} // namespace

TEST_F(MenuTest, AMenuBarIsBuiltFromItsDescription)
{
    const QVariantMap description{
        {"title", "Main"},
        {"items",
         QVariantList{
             QVariantMap{{"title", "Go"},
                         {"items",
                          QVariantList{
                              QVariantMap{{"title", "Back"}, {"action", "snooze:"}, {"tag", -1}, {"key", "["}},
                              QVariantMap{{"separator", true}},
                              QVariantMap{{"title", "Later"},
                                          {"action", "snooze:"},
                                          {"tag", 3600},
                                          {"key", "m"},
                                          {"modifiers", QVariantList{"option", "command", "hyper"}}},
                              QStringLiteral("not an item"),
                              QVariantMap{{"title", "Redo"}, {"action", "toggle:"}, {"key", "Z"}},
                          }}},
             QVariantMap{{"title", "Plain"}, {"action", "delete:"}, {"tag", 2}},
         }}};
    const auto main = Menu::menuWithDescription(description);
    EXPECT_EQ(main->title(), "Main");
    ASSERT_EQ(main->numberOfItems(), 2);
    const auto go = main->itemAtIndex(0);
    ASSERT_TRUE(go->hasSubmenu());
    EXPECT_EQ(go->submenu()->title(), "Go");
    EXPECT_TRUE(go->action().isEmpty());

    const auto& items = go->submenu()->items();
    ASSERT_EQ(items.size(), 4u) << "the entry that is no dictionary is left out";
    EXPECT_TRUE(items[1]->isSeparatorItem());
    struct Expected {
        size_t index;
        QString title;
        int tag;
        QString key;
        quint32 modifiers;
    };
    for (const Expected& e : std::vector<Expected>{
             {0, "Back", -1, "[", CommandKeyMask},
             {2, "Later", 3600, "m", AlternateKeyMask | CommandKeyMask},  // the unknown name adds nothing
             {3, "Redo", 0, "Z", CommandKeyMask},
         }) {
        EXPECT_EQ(items[e.index]->title(), e.title);
        EXPECT_EQ(items[e.index]->tag(), e.tag) << e.title.toStdString();
        EXPECT_EQ(items[e.index]->keyEquivalent(), e.key) << e.title.toStdString();
        EXPECT_EQ(items[e.index]->keyEquivalentModifierMask(), e.modifiers) << e.title.toStdString();
    }
    EXPECT_EQ(items[0]->action(), "snooze:");

    // As the menu bar its key equivalents choose its items, which send
    // their actions with their tags along the key window's chain.
    Window window(Rect(100, 100, 200, 100));
    window.setNextResponder(&target);
    window.orderFront();
    window.makeKeyWindow();
    Application::setMainMenu(main);
    uitest::pressKey(window, QStringLiteral("m"), AlternateKeyMask | CommandKeyMask);
    uitest::pressKey(window, QStringLiteral("Z"), ShiftKeyMask | CommandKeyMask);
    Application::setMainMenu(nullptr);
    window.close();
    EXPECT_EQ(log, (std::vector<std::pair<QString, int>>{{"snooze:", 3600}, {"toggle:", 0}}));
}

// Items under a header are set in; an action every responder answers is
// performed by the first one along the chain, after a responder's own.
TEST_F(MenuTest, IndentedItemsAndActionsEveryResponderAnswers)
{
    auto menu = std::make_shared<Menu>();
    menu->addItemWithTitle(QStringLiteral("Phones"), QString());
    auto phone = menu->addItemWithTitle(QStringLiteral("Work: 123"), QStringLiteral("dial:"));
    phone->setIndentationLevel(1);
    auto deep = menu->addItemWithTitle(QStringLiteral("Deep"), QStringLiteral("dial:"));
    deep->setIndentationLevel(99);
    EXPECT_EQ(deep->indentationLevel(), 15);
    std::unique_ptr<QMenu> shown(menu->makeQMenu());
    ASSERT_EQ(shown->actions().size(), 3);
    const QString header = shown->actions()[0]->text();
    const QString item = shown->actions()[1]->text();
    EXPECT_TRUE(item.endsWith(QStringLiteral("Work: 123")));
    EXPECT_GT(item.size() - QStringLiteral("Work: 123").size(), header.size() - QStringLiteral("Phones").size());

    std::vector<const Responder*> performedBy;
    Responder::registerSharedAction(QStringLiteral("dial:"), [&performedBy](Responder& receiver, Object*) {
        performedBy.push_back(&receiver);
    });
    Responder view;
    view.setNextResponder(&target);
    EXPECT_TRUE(view.respondsToAction(QStringLiteral("dial:")));
    EXPECT_TRUE(view.tryToPerform(QStringLiteral("dial:"), phone.get()));
    EXPECT_TRUE(view.tryToPerform(QStringLiteral("snooze:"), phone.get()));
    Responder::registerSharedAction(QStringLiteral("snooze:"), [&performedBy](Responder& receiver, Object*) {
        performedBy.push_back(&receiver);
    });
    // The target's own "snooze:" still comes first for it.
    EXPECT_TRUE(target.tryToPerform(QStringLiteral("snooze:"), phone.get()));
    Responder::unregisterSharedAction(QStringLiteral("dial:"));
    Responder::unregisterSharedAction(QStringLiteral("snooze:"));
    EXPECT_FALSE(view.tryToPerform(QStringLiteral("dial:"), phone.get()));
    EXPECT_EQ(performedBy, std::vector<const Responder*>{&view});
    EXPECT_EQ(log, (std::vector<std::pair<QString, int>>{{"snooze:", 0}, {"snooze:", 0}}));
}
