#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The key window's responder: records the actions that reach it with
// their items' titles; judges "delete:" off, renames and checks
// "toggle:", and gives the item tagged 7 a fresh submenu each time.
class Target : public Responder {
public:
    Target()
    {
        for (const char* name : {"save:", "delete:", "toggle:", "pick:"}) {
            const QString action = QString::fromLatin1(name);
            registerAction(action, [this, action](Object* sender) {
                const auto* item = dynamic_cast<MenuItem*>(sender);
                heard << action + QLatin1Char(' ') + (item ? item->title() : QStringLiteral("?"));
            });
        }
    }
    std::optional<bool> validateMenuItem(MenuItem& item) override
    {
        if (item.action() == QLatin1String("delete:"))
            return false;
        if (item.action() == QLatin1String("toggle:")) {
            item.setTitle(QStringLiteral("Hide Things"));
            item.setState(1);
            return true;
        }
        if (item.tag() == 7) {
            auto fresh = std::make_shared<Menu>();
            fresh->addItemWithTitle(QStringLiteral("Made %1").arg(++made), QStringLiteral("pick:"));
            item.setSubmenu(fresh);
            return true;
        }
        return Responder::validateMenuItem(item);
    }
    QStringList heard;
    int made = 0;
};

// A window with a toolbar, its responder chain ending in the target, and a
// main menu "File" (Save ⌘S, Delete, Toggle, More ▸) and "Edit & Go".
class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto file = std::make_shared<Menu>(QStringLiteral("File"));
        file->addItemWithTitle(QStringLiteral("Save"), QStringLiteral("save:"))->setKeyEquivalent(QStringLiteral("s"));
        file->addItemWithTitle(QStringLiteral("Delete"), QStringLiteral("delete:"));
        file->addItem(MenuItem::separatorItem());
        file->addItemWithTitle(QStringLiteral("Toggle"), QStringLiteral("toggle:"));
        file->addItemWithTitle(QStringLiteral("More"), QString(), 7);
        auto edit = std::make_shared<Menu>(QStringLiteral("Edit & Go"));
        edit->addItemWithTitle(QStringLiteral("Pick"), QStringLiteral("pick:"));
        main->addItemWithTitle(QStringLiteral("File"), QString())->setSubmenu(file);
        main->addItemWithTitle(QStringLiteral("Edit & Go"), QString())->setSubmenu(edit);
        Application::setMainMenu(main);
        window->setNextResponder(&target);
        window->orderFront();
        window->makeKeyWindow();
    }
    void TearDown() override
    {
        if (QMenu* open = uitest::openMenu())
            open->close();
        Application::setMainMenu(nullptr);
        window->close();
    }

    QMenuBar* bar() const { return window->menuBar() ? window->menuBar()->qMenuBar() : nullptr; }
    QStringList titles() const
    {
        QStringList list;
        for (QAction* action : bar()->actions())
            list << action->text();
        return list;
    }
    // A press and a release of the left button at a point of a widget.
    static void click(QWidget* widget, const QPoint& point)
    {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &event);
        }
        QCoreApplication::processEvents();
    }
    // Opens the bar's menu with the title by a click on it.
    QMenu* openByClick(const QString& title)
    {
        for (QAction* action : bar()->actions())
            if (action->text() == title) {
                click(bar(), bar()->actionGeometry(action).center());
                return uitest::openMenu();
            }
        ADD_FAILURE() << "no title " << title.toStdString();
        return nullptr;
    }
    static QAction* entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

    std::shared_ptr<Menu> main = std::make_shared<Menu>(QStringLiteral("Main"));
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 300, 200));
    Target target;
};

// The bar lies at the top of the frame, the toolbar under it: the content
// keeps its size and top edge and the frame grows by both; taken away, the
// frame shrinks again. Titles show as written, ampersands included.
TEST_F(MenuBarTest, TheBarSitsAboveTheToolbarInsideTheFrame)
{
    EXPECT_EQ(bar(), nullptr);
    const Rect before = window->frame();
    auto toolbar = std::make_shared<Toolbar>(QStringLiteral("MenuBarTestToolbar"));
    window->setToolbar(toolbar);
    const double tools = toolbar->barHeight();
    window->setShowsMainMenu(true);
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_FALSE(bar()->isNativeMenuBar());
    const double menus = window->menuBar()->barHeight();
    EXPECT_GT(menus, 10);
    EXPECT_EQ(titles(), (QStringList{"File", "Edit && Go"}));
    EXPECT_EQ(window->contentSize(), Size(300, 200));
    EXPECT_EQ(window->frame(), Rect(before.x(), before.y() - tools - menus, 300, 200 + tools + menus));
    EXPECT_EQ(bar()->geometry(), QRect(0, 0, 300, int(menus)));
    EXPECT_EQ(toolbar->qToolBar()->geometry(), QRect(0, int(menus), 300, int(tools)));
    // Content base coordinates start below both bars.
    EXPECT_EQ(window->hostRectForBaseRect(Rect(0, 190, 300, 10)), QRect(0, int(menus + tools), 300, 10));

    window->setShowsMainMenu(false);
    EXPECT_EQ(window->frame(), Rect(before.x(), before.y() - tools, 300, 200 + tools));
    EXPECT_EQ(toolbar->qToolBar()->geometry().top(), 0);
    window->setToolbar(nullptr);
}

// A click on a title opens its menu validated as it is now: the refused
// item disabled, the renamed item checked, the key equivalent written after
// the title, a fresh submenu each time; a click on an item sends its action
// along the key window's chain with the item as sender.
TEST_F(MenuBarTest, AClickOpensAValidatedMenuAndAClickOnAnItemSendsItsAction)
{
    window->setShowsMainMenu(true);
    for (int time = 1; time <= 2; ++time) {
        QMenu* open = openByClick(QStringLiteral("File"));
        ASSERT_NE(open, nullptr) << time;
        QStringList texts;
        for (QAction* action : open->actions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        const QString save = "Save\t" + QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText);
        EXPECT_EQ(texts, (QStringList{save, "Delete", "|", "Hide Things", "More"}));
        EXPECT_TRUE(entry(open, QStringLiteral("More"))->isEnabled());
        EXPECT_FALSE(entry(open, QStringLiteral("Delete"))->isEnabled());
        QAction* toggle = entry(open, QStringLiteral("Hide Things"));
        EXPECT_TRUE(toggle->isCheckable() && toggle->isChecked());
        QMenu* more = entry(open, QStringLiteral("More"))->menu();
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->actions().value(0)->text(), QStringLiteral("Made %1").arg(time));
        // A click on the disabled item sends nothing and leaves the menu open.
        click(open, open->actionGeometry(entry(open, QStringLiteral("Delete"))).center());
        EXPECT_EQ(target.heard.size(), time - 1);
        click(open, open->actionGeometry(entry(open, QStringLiteral("Hide Things"))).center());
        EXPECT_EQ(target.heard.value(time - 1), "toggle: Hide Things");
        EXPECT_EQ(uitest::openMenu(), nullptr);
    }
    EXPECT_EQ(target.heard.size(), 2);
}

// The bar follows the main menu at each update: items added, removed and
// renamed, a main menu replaced or taken away; its height goes with it.
TEST_F(MenuBarTest, ChangesOfTheMainMenuShowAtTheNextUpdate)
{
    window->setShowsMainMenu(true);
    const double menus = window->menuBar()->barHeight();
    const Rect shown = window->frame();
    auto view = std::make_shared<Menu>(QStringLiteral("View"));
    view->addItemWithTitle(QStringLiteral("Zoom"), QStringLiteral("pick:"));
    main->addItemWithTitle(QStringLiteral("View"), QString())->setSubmenu(view);
    main->itemAtIndex(0)->setTitle(QStringLiteral("Document"));
    EXPECT_EQ(titles(), (QStringList{"File", "Edit && Go"})) << "not before the update";
    window->update();
    EXPECT_EQ(titles(), (QStringList{"Document", "Edit && Go", "View"}));
    QMenu* open = openByClick(QStringLiteral("View"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->actions().value(0)->text(), "Zoom");
    open->close();

    main->removeItemAtIndex(1);
    window->update();
    EXPECT_EQ(titles(), (QStringList{"Document", "View"}));

    auto other = std::make_shared<Menu>();
    other->addItemWithTitle(QStringLiteral("Go"), QStringLiteral("pick:"));
    Application::setMainMenu(other);
    window->update();
    EXPECT_EQ(titles(), (QStringList{"Go"}));
    // A title without a submenu chooses its action itself.
    click(bar(), bar()->actionGeometry(bar()->actions().value(0)).center());
    EXPECT_EQ(target.heard, (QStringList{"pick: Go"}));

    Application::setMainMenu(nullptr);
    window->update();
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(window->frame(), Rect(shown.x(), shown.y() + menus, 300, 200));
    EXPECT_EQ(window->contentSize(), Size(300, 200));
}

// A key equivalent typed into a window with the bar reaches the menus once,
// through the window's key path: the bar's entries carry no Qt shortcuts.
TEST_F(MenuBarTest, AKeyEquivalentIsPerformedOnceWithTheBarShown)
{
    window->setShowsMainMenu(true);
    QMenu* open = openByClick(QStringLiteral("File"));
    ASSERT_NE(open, nullptr);
    open->close();
    QCoreApplication::processEvents();
    for (QAction* action : bar()->findChildren<QAction*>())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();

    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_S, Qt::ControlModifier, QStringLiteral("s"));
        QCoreApplication::sendEvent(window->host(), &event);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(target.heard, (QStringList{"save: Save"}));
}

} // namespace
