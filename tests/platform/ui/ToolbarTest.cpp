#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ToolbarItem.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Receives the items' actions and judges "print:" by a switch.
class Receiver : public Responder {
public:
    Receiver()
    {
        for (const char* name : {"print:", "share:", "pick:"}) {
            const QString action = QString::fromLatin1(name);
            registerAction(action, [this, action](Object* sender) {
                const auto* item = dynamic_cast<ToolbarItem*>(sender);
                const auto* menuItem = dynamic_cast<MenuItem*>(sender);
                heard << action + QLatin1Char(' ') + (item ? item->itemIdentifier() : menuItem ? menuItem->title() : QStringLiteral("?"));
            });
        }
    }
    std::optional<bool> validateUserInterfaceItem(UserInterfaceItem& item) override
    {
        if (item.action == QLatin1String("print:"))
            return printing;
        return std::nullopt;
    }
    QStringList heard;
    bool printing = true;
};

// Items by identifier: "Print" (an image), "Share" (a text item with a
// menu form that opens a submenu), "Button" (a view); nothing for others.
class Delegate : public ToolbarDelegate {
public:
    explicit Delegate(Receiver* receiver) : m_receiver(receiver) {}

    std::shared_ptr<ToolbarItem> toolbarItemForItemIdentifier(Toolbar&, const QString& identifier, bool willBeInserted) override
    {
        made << identifier + (willBeInserted ? QString() : QStringLiteral(" (palette)"));
        auto item = std::make_shared<ToolbarItem>(identifier);
        if (identifier == QLatin1String("Print")) {
            item->setLabel(QStringLiteral("Print"));
            item->setPaletteLabel(QStringLiteral("Print Page"));
            QImage pixels(16, 16, QImage::Format_ARGB32_Premultiplied);
            pixels.fill(Qt::red);
            item->setImage(std::make_shared<Image>(pixels));
            item->setAction(QStringLiteral("print:"));
            item->setTarget(m_receiver);
        } else if (identifier == QLatin1String("Share")) {
            item->setLabel(QStringLiteral("Share"));
            item->setAction(QStringLiteral("share:"));
            item->setTarget(m_receiver);
            auto form = std::make_shared<MenuItem>(QStringLiteral("Share With"));
            auto submenu = std::make_shared<Menu>();
            submenu->addItemWithTitle(QStringLiteral("Anna"), QStringLiteral("pick:"))->setTarget(m_receiver);
            form->setSubmenu(submenu);
            item->setMenuFormRepresentation(form);
        } else if (identifier == QLatin1String("Button")) {
            item->setLabel(QStringLiteral("Go"));
            item->setView(std::make_shared<Button>(Rect(0, 0, 40, 20)));
            item->setMinSize(Size(60, 22));
            item->setMaxSize(Size(90, 22));
        } else {
            return nullptr;
        }
        return item;
    }
    QStringList toolbarDefaultItemIdentifiers(Toolbar&) override
    {
        return {QStringLiteral("Print"), QStringLiteral("Unknown"), ToolbarItem::SeparatorItemIdentifier, QStringLiteral("Button")};
    }
    QStringList toolbarAllowedItemIdentifiers(Toolbar&) override
    {
        return {QStringLiteral("Print"), QStringLiteral("Share"), QStringLiteral("Button"), ToolbarItem::SpaceItemIdentifier};
    }

    QStringList made;

private:
    Receiver* m_receiver;
};

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::standard().removeObjectForKey(Toolbar::configurationKey(kIdentifier)); }
    void TearDown() override { UserDefaults::standard().removeObjectForKey(Toolbar::configurationKey(kIdentifier)); }

    std::shared_ptr<Toolbar> makeToolbar(bool autosaves = true)
    {
        auto toolbar = std::make_shared<Toolbar>(kIdentifier);
        toolbar->setAllowsUserCustomization(true);
        toolbar->setAutosavesConfiguration(autosaves);
        toolbar->setDelegate(&m_delegate);
        return toolbar;
    }
    // The texts of the bar's entries (separators as "|").
    static QStringList shown(const Toolbar& toolbar)
    {
        QStringList texts;
        for (QAction* action : toolbar.qToolBar()->actions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return texts;
    }
    static QAction* actionNamed(const Toolbar& toolbar, const QString& text)
    {
        for (QAction* action : toolbar.qToolBar()->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

    static inline const QString kIdentifier = QStringLiteral("TestToolbar");
    Receiver m_receiver;
    Delegate m_delegate{&m_receiver};
};

// The bar lies above the content inside the frame: the content keeps its
// size and top edge, the frame grows by the bar and shrinks again when the
// bar is hidden or taken away.
TEST_F(ToolbarTest, TheBarSitsAboveTheContent)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 300, 200));
    auto marker = std::make_shared<View>(Rect(0, 190, 300, 10));
    window->contentView()->addSubview(marker);
    const Rect before = window->frame();
    auto toolbar = makeToolbar();
    window->setToolbar(toolbar);
    ASSERT_TRUE(toolbar->qToolBar());
    const double bar = toolbar->barHeight();
    EXPECT_GT(bar, 10);
    EXPECT_EQ(window->contentSize(), Size(300, 200));
    EXPECT_EQ(window->frame(), Rect(before.x(), before.y() - bar, 300, 200 + bar));
    EXPECT_EQ(window->contentView()->frame().size, Size(300, 200));
    EXPECT_EQ(toolbar->qToolBar()->geometry(), QRect(0, 0, 300, int(bar)));
    // Content base coordinates start below the bar.
    EXPECT_EQ(window->hostRectForBaseRect(marker->frame()), QRect(0, int(bar), 300, 10));
    // The window manager's resize steps count from the bar: every size it
    // allows is whole steps of content.
    EXPECT_EQ(window->host()->baseSize(), QSize(0, int(bar)));

    struct Step {
        const char* name;
        std::function<void()> change;
        double barShown;
    };
    const std::vector<Step> steps = {
        {"hidden", [&] { window->toggleToolbarShown(nullptr); }, 0},
        {"shown", [&] { window->toggleToolbarShown(nullptr); }, bar},
        {"taken away", [&] { window->setToolbar(nullptr); }, 0},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(window->contentSize(), Size(300, 200)) << s.name;
        EXPECT_EQ(window->frame(), Rect(before.x(), before.y() - s.barShown, 300, 200 + s.barShown)) << s.name;
        EXPECT_EQ(window->host()->baseSize(), QSize(0, int(s.barShown))) << s.name;
    }
    EXPECT_FALSE(toolbar->qToolBar()) << "taken out of the window";
}

// Items come from the delegate by identifier: unknown ones are left out;
// an image item, a separator, and a view item sized between its minimum
// and maximum. The display and size modes set the bar's look.
TEST_F(ToolbarTest, ItemsAndModes)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 400, 200));
    auto toolbar = makeToolbar();
    window->setToolbar(toolbar);
    EXPECT_EQ(toolbar->itemIdentifiers(), QStringList({QStringLiteral("Print"), ToolbarItem::SeparatorItemIdentifier, QStringLiteral("Button")}));
    EXPECT_EQ(shown(*toolbar), QStringList({QStringLiteral("Print"), QStringLiteral("|"), QStringLiteral("Go")}));
    EXPECT_FALSE(actionNamed(*toolbar, QStringLiteral("Print"))->icon().isNull());
    const auto button = toolbar->itemWithIdentifier(QStringLiteral("Button"));
    EXPECT_EQ(button->view()->frame().size, Size(60, 22)) << "held at its minimum";
    EXPECT_TRUE(button->view()->window()) << "the view is in a window of the bar";

    struct Mode {
        int display;
        int size;
        Qt::ToolButtonStyle style;
        int icon;
    } const modes[] = {
        {Toolbar::DisplayModeIconOnly, Toolbar::SizeModeSmall, Qt::ToolButtonIconOnly, 24},
        {Toolbar::DisplayModeIconAndLabel, Toolbar::SizeModeRegular, Qt::ToolButtonTextUnderIcon, 32},
        {Toolbar::DisplayModeLabelOnly, Toolbar::SizeModeRegular, Qt::ToolButtonTextOnly, 32},
    };
    for (const Mode& m : modes) {
        toolbar->setDisplayMode(m.display);
        toolbar->setSizeMode(m.size);
        EXPECT_EQ(toolbar->qToolBar()->toolButtonStyle(), m.style) << m.display;
        EXPECT_EQ(toolbar->qToolBar()->iconSize(), QSize(m.icon, m.icon)) << m.display;
        EXPECT_EQ(window->contentSize(), Size(400, 200));
    }
}

// A view item shows its label under its view, as image items do under their
// icons, and a new label replaces it; with icons only the view stands alone.
TEST_F(ToolbarTest, ViewItemsHaveTheirLabelUnderTheView)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 400, 200));
    auto toolbar = makeToolbar();
    window->setToolbar(toolbar);
    window->orderFront();
    const auto item = toolbar->itemWithIdentifier(QStringLiteral("Button"));
    const auto labelUnder = [&]() -> QLabel* {
        QWidget* shown = toolbar->qToolBar()->widgetForAction(actionNamed(*toolbar, item->label()));
        return shown ? shown->findChild<QLabel*>() : nullptr;
    };
    for (const int mode : {int(Toolbar::DisplayModeDefault), int(Toolbar::DisplayModeIconAndLabel)}) {
        toolbar->setDisplayMode(mode);
        QCoreApplication::processEvents();
        QLabel* label = labelUnder();
        ASSERT_TRUE(label) << mode;
        EXPECT_EQ(label->text(), QStringLiteral("Go"));
        QWidget* viewHost = item->view()->window()->host();
        const QRect view(viewHost->mapTo(window->host(), QPoint(0, 0)), viewHost->size());
        const QRect text(label->mapTo(window->host(), QPoint(0, 0)), label->size());
        EXPECT_GE(text.top(), view.bottom()) << "under the view, not over it";
        EXPECT_LE(std::abs(text.center().x() - view.center().x()), 1) << "centred under it";
        EXPECT_LE(text.bottom(), int(toolbar->barHeight())) << "inside the bar";
    }
    item->setLabel(QStringLiteral("Run"));
    ASSERT_TRUE(labelUnder());
    EXPECT_EQ(labelUnder()->text(), QStringLiteral("Run"));

    toolbar->setDisplayMode(Toolbar::DisplayModeIconOnly);
    EXPECT_FALSE(labelUnder());
    EXPECT_TRUE(item->view()->window()) << "the view stays in the bar";
}

// A view item's window outlives the bar when something still holds it (it
// is handling the key or click that rebuilt the bar): its host is its own,
// never deleted with the bar, and goes with the window.
TEST_F(ToolbarTest, AViewItemsWindowHeldElsewhereKeepsItsHostWhenTheBarGoes)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 400, 200));
    auto toolbar = makeToolbar();
    window->setToolbar(toolbar);
    window->orderFront();
    const auto item = toolbar->itemWithIdentifier(QStringLiteral("Button"));
    for (const int mode : {int(Toolbar::DisplayModeIconOnly), int(Toolbar::DisplayModeIconAndLabel)}) {
        toolbar->setDisplayMode(mode);
        auto held = item->view()->window()->sharedAs<Window>();
        const QPointer<QWidget> host = held->host();
        toolbar->setDisplayMode(mode == int(Toolbar::DisplayModeIconOnly) ? Toolbar::DisplayModeIconAndLabel
                                                                           : Toolbar::DisplayModeIconOnly);
        EXPECT_FALSE(host.isNull()) << mode;
        EXPECT_NE(item->view()->window(), held.get()) << "the rebuilt bar has a window of its own for the view";
        held.reset();
        EXPECT_TRUE(host.isNull()) << mode;
    }
}

// Clicking an item sends its action to its target; an item its target
// refuses is disabled at the window's next update and sends nothing.
TEST_F(ToolbarTest, ActionsAndValidation)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 400, 200));
    auto toolbar = makeToolbar();
    window->setToolbar(toolbar);
    actionNamed(*toolbar, QStringLiteral("Print"))->trigger();
    EXPECT_EQ(m_receiver.heard, QStringList({QStringLiteral("print: Print")}));

    m_receiver.printing = false;
    window->update();
    EXPECT_FALSE(toolbar->itemWithIdentifier(QStringLiteral("Print"))->isEnabled());
    EXPECT_FALSE(actionNamed(*toolbar, QStringLiteral("Print"))->isEnabled());
    EXPECT_FALSE(toolbar->itemWithIdentifier(QStringLiteral("Print"))->sendAction());
    m_receiver.printing = true;
    window->update();
    EXPECT_TRUE(actionNamed(*toolbar, QStringLiteral("Print"))->isEnabled());
}

// Text only: each item shows its menu form; one with a plain action sends
// it, one with a submenu opens that menu, whose choice is sent.
TEST_F(ToolbarTest, TextOnlyShowsTheMenuForms)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 400, 200));
    auto toolbar = makeToolbar();
    window->setToolbar(toolbar);
    toolbar->insertItemWithItemIdentifier(QStringLiteral("Share"), 1);
    toolbar->setDisplayMode(Toolbar::DisplayModeLabelOnly);
    EXPECT_EQ(shown(*toolbar), QStringList({QStringLiteral("Print"), QStringLiteral("Share With"), QStringLiteral("|"), QStringLiteral("Go")}));
    actionNamed(*toolbar, QStringLiteral("Print"))->trigger();
    EXPECT_EQ(m_receiver.heard, QStringList({QStringLiteral("print: Print")}));
    actionNamed(*toolbar, QStringLiteral("Share With"))->trigger();
    QMenu* menu = uitest::openMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().front()->trigger();
    EXPECT_EQ(m_receiver.heard, QStringList({QStringLiteral("print: Print"), QStringLiteral("pick: Anna")}));
    menu->close();
}

// A change of the configuration is saved under the identifier's key,
// followed at once by another open toolbar of the identifier, and read by
// a toolbar made later; one that does not autosave starts from the defaults.
TEST_F(ToolbarTest, TheConfigurationIsSavedAndShared)
{
    auto first = std::make_shared<Window>(Rect(100, 100, 400, 200));
    auto second = std::make_shared<Window>(Rect(150, 150, 400, 200));
    auto one = makeToolbar();
    auto two = makeToolbar();
    first->setToolbar(one);
    second->setToolbar(two);
    EXPECT_FALSE(UserDefaults::standard().objectForKey(Toolbar::configurationKey(kIdentifier)).isValid()) << "nothing changed yet";

    one->removeItemAtIndex(1);
    one->insertItemWithItemIdentifier(QStringLiteral("Share"), 0);
    one->setDisplayMode(Toolbar::DisplayModeLabelOnly);
    const QStringList expected = {QStringLiteral("Share"), QStringLiteral("Print"), QStringLiteral("Button")};
    const QVariantMap saved = UserDefaults::standard().dictionaryForKey(Toolbar::configurationKey(kIdentifier));
    EXPECT_EQ(saved.value(QStringLiteral("TB Item Identifiers")).toStringList(), expected);
    EXPECT_EQ(saved.value(QStringLiteral("TB Display Mode")).toInt(), Toolbar::DisplayModeLabelOnly);
    EXPECT_EQ(two->itemIdentifiers(), expected) << "the open toolbar follows";
    EXPECT_EQ(two->displayMode(), Toolbar::DisplayModeLabelOnly);
    EXPECT_EQ(shown(*two).first(), QStringLiteral("Share With"));

    auto later = makeToolbar();
    EXPECT_EQ(later->itemIdentifiers(), expected);
    EXPECT_EQ(later->displayMode(), Toolbar::DisplayModeLabelOnly);
    auto unsaved = makeToolbar(false);
    EXPECT_EQ(unsaved->itemIdentifiers(),
              QStringList({QStringLiteral("Print"), ToolbarItem::SeparatorItemIdentifier, QStringLiteral("Button")}));
}

// The customisation sheet lists the shown items checked and first, then
// the other allowed ones by palette label; Done applies the checked ones
// in order with the chosen modes, and saves them. Default Set brings the
// defaults back.
TEST_F(ToolbarTest, TheCustomizationSheet)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 400, 200));
    auto toolbar = makeToolbar();
    window->setToolbar(toolbar);
    window->performAction(QStringLiteral("runToolbarCustomizationPalette:"), nullptr);
    QDialog* sheet = toolbar->customizationSheet();
    ASSERT_TRUE(sheet);
    auto* list = sheet->findChild<QListWidget*>(QStringLiteral("items"));
    ASSERT_TRUE(list);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral(" +") : QString());
    EXPECT_EQ(rows, QStringList({QStringLiteral("Print Page +"), QStringLiteral("Separator +"), QStringLiteral("Go +"),
                                 QStringLiteral("Share"), QStringLiteral("Space")}));
    EXPECT_TRUE(m_delegate.made.contains(QStringLiteral("Share (palette)")));

    list->item(1)->setCheckState(Qt::Unchecked);
    list->item(3)->setCheckState(Qt::Checked);
    list->insertItem(0, list->takeItem(3));
    auto* mode = sheet->findChild<QComboBox*>(QStringLiteral("displayMode"));
    mode->setCurrentIndex(mode->findData(int(Toolbar::DisplayModeIconOnly)));
    sheet->findChild<QCheckBox*>(QStringLiteral("smallSize"))->setChecked(true);
    sheet->findChild<QPushButton*>(QStringLiteral("done"))->click();
    QCoreApplication::processEvents();

    const QStringList expected = {QStringLiteral("Share"), QStringLiteral("Print"), QStringLiteral("Button")};
    EXPECT_EQ(toolbar->itemIdentifiers(), expected);
    EXPECT_EQ(toolbar->displayMode(), Toolbar::DisplayModeIconOnly);
    EXPECT_EQ(toolbar->sizeMode(), Toolbar::SizeModeSmall);
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey(Toolbar::configurationKey(kIdentifier)).value(QStringLiteral("TB Item Identifiers")).toStringList(),
              expected);
    EXPECT_FALSE(toolbar->customizationSheet());

    window->runToolbarCustomizationPalette(nullptr);
    ASSERT_TRUE(toolbar->customizationSheet());
    toolbar->customizationSheet()->findChild<QPushButton*>(QStringLiteral("defaultSet"))->click();
    toolbar->customizationSheet()->findChild<QPushButton*>(QStringLiteral("done"))->click();
    EXPECT_EQ(toolbar->itemIdentifiers(), QStringList({QStringLiteral("Print"), ToolbarItem::SeparatorItemIdentifier, QStringLiteral("Button")}));

    // Without customisation allowed there is no sheet, and the command is off.
    toolbar->setAllowsUserCustomization(false);
    UserInterfaceItem command{QStringLiteral("runToolbarCustomizationPalette:")};
    EXPECT_EQ(window->validateUserInterfaceItem(command), std::optional<bool>(false));
    window->runToolbarCustomizationPalette(nullptr);
    EXPECT_FALSE(toolbar->customizationSheet());
    UserInterfaceItem toggle{QStringLiteral("toggleToolbarShown:")};
    EXPECT_EQ(window->validateUserInterfaceItem(toggle), std::optional<bool>(true));
    EXPECT_EQ(toggle.title, QStringLiteral("Hide Toolbar"));
}

} // namespace
