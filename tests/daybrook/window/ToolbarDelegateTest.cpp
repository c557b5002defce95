/*
 * Checks how a toolbar delegate turns item descriptions, plain dictionaries of strings, into
 * toolbar items, and how a toolbar made by it behaves in a window. The first two tests feed
 * hand-written descriptions through itemFor, which rely on the views, the controller class and the
 * image registered here under test names. The other tests load the "CalendarWindow" configuration,
 * attach the toolbar to the owner's window and look at the items, menu forms and Qt actions that
 * result. The saved toolbar configuration lives in the user defaults and is shared by identifier,
 * so the fixture clears it before and after each test.
 */
#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/views/DyNavigatorMatrix.h"
#include "daybrook/window/CalendarChooser.h"
#include "daybrook/window/DyCalendarWindow.h"
#include "daybrook/views/ToolbarDelegate.h"
#include "daybrook/views/ToolbarOwner.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SearchField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ToolbarItem.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/WindowController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A button in a container, for any owner with the outlets.
const ViewBuilders::Registration testNib(QStringLiteral("TestNib"), [](Object& owner) {
    // The registration is by name, so the owner can be of any class; one without the outlets makes
    // the builder return false.
    auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
    if (!outlets)
        return false;
    auto container = std::make_shared<View>(Rect(0, 0, 80, 30));
    auto button = std::make_shared<Button>(Rect(0, 0, 50, 20));
    container->addSubview(button);
    // The button is handed over while still inside its container. That lets the first test check
    // that the item takes the view out of its superview.
    outlets->setContentView(button);
    outlets->setNibView(container);
    return true;
});

// A container without the view the item needs.
const ViewBuilders::Registration emptyNib(QStringLiteral("EmptyNib"), [](Object& owner) {
    auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
    if (!outlets)
        return false;
    // Only the outer view is set and the builder still returns true. Loading thus succeeds, and it
    // is the absent content view that the delegate has to notice and log.
    outlets->setNibView(std::make_shared<View>(Rect(0, 0, 10, 10)));
    return true;
});

// A controller that offers a menu of two entries for the item's menu form.
class MenuController : public ToolbarItemController {
public:
    // The two entries differ on purpose: one has an action of its own, the other an empty one. A
    // description with "menuAction" must replace both, one without it must leave both as they are.
    MenuController()
    {
        m_menu = std::make_shared<Menu>(QStringLiteral("Sizes"));
        m_menu->addItemWithTitle(QStringLiteral("Small"), QStringLiteral("ignored:"), 1);
        m_menu->addItemWithTitle(QStringLiteral("Large"), QString(), 2);
    }
    std::shared_ptr<Menu> menu() const override { return m_menu; }

private:
    // Built once in the constructor, so repeated calls of menu() on one controller return the same
    // object.
    std::shared_ptr<Menu> m_menu;
};
// Makes the class available under the name that descriptions give in their "class" key. It is a
// namespace-scope object, so the name is registered before the tests run.
const ClassRegistration<ToolbarItemController, MenuController> menuController(QStringLiteral("TestMenuController"));

// The window's controller as the toolbar delegate's owner: it answers the
// target key "delegate" with itself and the menu key "infoMenu".
class TestOwner : public WindowController, public ToolbarOwner {
public:
    // A key other than "delegate" gives null, which the "unknown keys" case uses with the target
    // "nobody".
    Responder* targetForKey(const QString& key) override
    {
        return key == QLatin1String("delegate") ? this : nullptr;
    }
    std::shared_ptr<Menu> menuForKey(const QString& key) override
    {
        if (key != QLatin1String("infoMenu"))
            return nullptr;
        // A fresh menu for each call, so that items made from the same description do not share
        // one.
        auto menu = std::make_shared<Menu>(QStringLiteral("Info"));
        menu->addItemWithTitle(QStringLiteral("Get Info"), QStringLiteral("showInspector:"));
        return menu;
    }

protected:
    // The content size of 640 by 300 matters: the calendar window's test expects it unchanged
    // after a toolbar was attached.
    std::shared_ptr<Window> makeWindow() override { return std::make_shared<DyCalendarWindow>(Rect(100, 100, 640, 300)); }
};

// Builds a description from literal pairs. Keys are read as Latin-1, and if a key is given twice
// the later value replaces the earlier one.
QVariantMap described(std::initializer_list<std::pair<const char*, QVariant>> entries)
{
    QVariantMap map;
    for (const auto& [key, value] : entries)
        map.insert(QString::fromLatin1(key), value);
    return map;
}

// The delegate under test starts with a configuration name of its own, and itemFor then supplies
// the descriptions. Tests of the real configuration make a second, local delegate for the same
// owner.
class ToolbarDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A configuration left over in the defaults would be taken for the user's saved choice and
        // would replace the default items and the small icons.
        UserDefaults::standard().removeObjectForKey(Toolbar::configurationKey(kIdentifier));
        // A QImage made from a size has undefined pixels until it is filled. The picture is then
        // registered under the name that the descriptions use as "imageName".
        QImage pixels(8, 8, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::blue);
        Image::setImageNamed(QStringLiteral("TestImage"), std::make_shared<Image>(pixels));
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey(Toolbar::configurationKey(kIdentifier));
        Image::setImageNamed(QStringLiteral("TestImage"), nullptr);
    }

    // Replaces the delegate's whole configuration by a single description under the identifier
    // "Item", then asks for that item. Descriptions from earlier calls are gone afterwards, and
    // any other identifier, such as "Other", has no description.
    std::shared_ptr<ToolbarItem> itemFor(const QVariantMap& info)
    {
        m_delegate->setConfigurationFromDictionary({{QStringLiteral("itemInfoByIdentifier"), QVariantMap{{QStringLiteral("Item"), info}}}});
        return m_delegate->toolbarItemForItemIdentifier(m_toolbar, QStringLiteral("Item"), true);
    }

    static inline const QString kIdentifier = QStringLiteral("CalendarToolbar");
    // Declared before the delegate, which is given the owner as a plain pointer: members are
    // initialised in this order and destroyed in reverse, so the owner outlives the delegate's
    // reference to it.
    std::shared_ptr<TestOwner> m_owner = std::make_shared<TestOwner>();
    std::shared_ptr<::ToolbarDelegate> m_delegate = ::ToolbarDelegate::toolbarDelegate(m_owner.get(), QStringLiteral("NoSuchConfiguration"));
    // Only passed along as the toolbar that asks; the items made for it are never inserted.
    Toolbar m_toolbar{QStringLiteral("Scratch")};
};

// Items as their descriptions make them: an image item, a view from an
// interface file (the image then ignored), menus for the menu form, sizes,
// targets by key, and the failures: no description gives no item, an
// interface that cannot be loaded gives an item without view and a log line.
TEST_F(ToolbarDelegateTest, ItemsFromTheirDescriptions)
{
    // One row of the table. The expected label and action are not fields, because the loop reads
    // them from the description itself; image and view only say whether the item has one.
    struct Case {
        const char* name;
        QVariantMap info;
        bool image;
        bool view;
        QString formAction;
        // Each entry is title, blank, action. "Large " with its trailing blank therefore means an
        // entry whose action is empty.
        QStringList submenu;   // titles and actions of the form's submenu
        QString target;        // "owner" or ""
        // Empty means that nothing at all may be logged; otherwise the text must occur in the log.
        QString logged;
    };
    // The two "Size" rows show the rule for menus. With "menuAction" set to "resize:", "Small
    // ignored:" becomes "Small resize:" and "Large " becomes "Large resize:", while the form's own
    // action stays empty as the description has no "action". With "action" alone, the form gets
    // "size:" and the controller's entries keep theirs. The rows with a missing interface still
    // expect label, action and target, since only the view is lost.
    const std::vector<Case> cases = {
        {"image", described({{"label", "Print"}, {"imageName", "TestImage"}, {"action", "print:"}}), true, false, "print:", {}, "", ""},
        {"interface beats image",
         described({{"label", "Go"}, {"imageName", "TestImage"}, {"nibFile", "TestNib"}, {"action", "go:"}}), false, true, "go:", {}, "", ""},
        {"menu action over the controller's menu",
         described({{"label", "Size"}, {"nibFile", "TestNib"}, {"class", "TestMenuController"}, {"menuAction", "resize:"}}), false, true,
         "", {"Small resize:", "Large resize:"}, "", ""},
        {"controller's menu without menu action",
         described({{"label", "Size"}, {"nibFile", "TestNib"}, {"class", "TestMenuController"}, {"action", "size:"}}), false, true,
         "size:", {"Small ignored:", "Large "}, "", ""},
        {"menu by key", described({{"label", "Info"}, {"action", "showInspector:"}, {"menu", "infoMenu"}, {"target", "delegate"}}),
         false, false, "showInspector:", {"Get Info showInspector:"}, "owner", ""},
        {"unknown keys", described({{"label", "X"}, {"action", "x:"}, {"menu", "nothing"}, {"target", "nobody"}}), false, false, "x:",
         {}, "", ""},
        {"unknown class falls back to the delegate",
         described({{"label", "Go"}, {"nibFile", "TestNib"}, {"class", "NoSuchClass"}}), false, true, "", {}, "", ""},
        {"interface missing for a class",
         described({{"label", "Lost"}, {"nibFile", "Missing"}, {"class", "TestMenuController"}, {"action", "lost:"}, {"target", "delegate"}}),
         false, false, "lost:", {}, "owner", "ToolbarDelegate: loading of nib file Missing failed for class!"},
        {"interface missing", described({{"label", "Lost"}, {"nibFile", "Missing"}, {"action", "lost:"}}), false, false, "lost:", {}, "",
         "ToolbarDelegate: loading of nib file Missing failed!"},
        {"interface without its view", described({{"label", "Empty"}, {"nibFile", "EmptyNib"}}), false, false, "", {}, "",
         "ToolbarDelegate: no objectContentView ((null)) or objectNibView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so a line logged by one description cannot satisfy or spoil the
        // check of the next.
        LogCapture log;
        const auto item = itemFor(c.info);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->label(), c.info.value(QStringLiteral("label")).toString());
        EXPECT_EQ(bool(item->image()), c.image);
        EXPECT_EQ(bool(item->view()), c.view);
        if (item->view())
            EXPECT_FALSE(item->view()->superview()) << "taken out of its container";
        const auto form = item->menuFormRepresentation();
        // Every described item must have a menu form, including those whose view could not be
        // made.
        ASSERT_TRUE(form);
        EXPECT_EQ(form->title(), item->label());
        EXPECT_EQ(form->action(), c.formAction);
        // Stays empty when the form has no submenu, which matches the {} of those rows.
        QStringList submenu;
        if (form->submenu())
            for (const auto& entry : form->submenu()->items())
                submenu << entry->title() + QLatin1Char(' ') + entry->action();
        EXPECT_EQ(submenu, c.submenu);
        // Compares two truth values, so the check works both ways: rows with "owner" need the
        // owner as target, the others must have something else or nothing.
        EXPECT_EQ(item->target() == m_owner.get(), c.target == QLatin1String("owner"));
        // A description without "action" yields an invalid variant, whose string is empty, so the
        // item's action is expected to be empty too.
        EXPECT_EQ(item->action(), c.info.value(QStringLiteral("action")).toString());
        if (c.logged.isEmpty())
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(log.contains(c.logged)) << log.lines().join(QLatin1Char('\n')).toStdString();
    }

    // No description: no item.
    EXPECT_FALSE(m_delegate->toolbarItemForItemIdentifier(m_toolbar, QStringLiteral("Other"), true));
}

// Sizes from size strings, and two independent items for one identifier.
TEST_F(ToolbarDelegateTest, SizesAndFreshItems)
{
    // Sizes come as strings of the form "{width, height}", here a minimum of 120 by 22 and a
    // maximum of 200 by 30.
    const QVariantMap info = described({{"label", "Go"}, {"nibFile", "TestNib"}, {"class", "TestMenuController"},
                                        {"minSize", "{120, 22}"}, {"maxSize", "{200, 30}"}});
    const auto first = itemFor(info);
    // Asked directly rather than through itemFor, so both items come from the very same
    // configuration and any difference is due to the second request.
    const auto second = m_delegate->toolbarItemForItemIdentifier(m_toolbar, QStringLiteral("Item"), true);
    EXPECT_EQ(first->minSize(), Size(120, 22));
    EXPECT_EQ(first->maxSize(), Size(200, 30));
    // The button from "TestNib" is 50 by 20, below the minimum in both directions, so both are
    // raised: 50 to 120 and 20 to 22.
    EXPECT_EQ(first->viewSize(), Size(120, 22)) << "at least 120 by 22";
    ASSERT_TRUE(first->view() && second->view());
    // A view has one superview at a time, so items in different bars cannot share it. The
    // controllers must be separate for the same reason, since each holds the outlets to its own
    // view.
    EXPECT_NE(first->view(), second->view());
    EXPECT_NE(m_delegate->controllerForItem(*first), m_delegate->controllerForItem(*second));
    EXPECT_TRUE(m_delegate->controllerForItem(*first)) << "the controller lives with its item";
}

// The calendar window's own configuration: the view-type chooser is a
// matrix with the type tags, the search item is a search field that sends
// "search:", and a new toolbar shows small icons only while nothing was
// saved.
TEST_F(ToolbarDelegateTest, TheCalendarWindowsToolbar)
{
    auto delegate = ::ToolbarDelegate::toolbarDelegate(m_owner.get(), QStringLiteral("CalendarWindow"));
    // Stops here if the named configuration was not found; the checks below all depend on its
    // contents.
    ASSERT_FALSE(delegate->configurationDictionary().isEmpty());
    auto toolbar = delegate->makeToolbar(kIdentifier);
    // Attached before the checks because the search field can only report a window once its
    // toolbar is in one.
    m_owner->window()->setToolbar(toolbar);
    EXPECT_EQ(toolbar->displayMode(), Toolbar::DisplayModeIconOnly);
    EXPECT_EQ(toolbar->sizeMode(), Toolbar::SizeModeSmall);
    EXPECT_TRUE(toolbar->allowsUserCustomization());
    EXPECT_TRUE(toolbar->autosavesConfiguration());
    // With nothing saved, the bar must hold exactly the default identifiers, in the delegate's
    // order.
    EXPECT_EQ(toolbar->itemIdentifiers(), delegate->toolbarDefaultItemIdentifiers(*toolbar));

    auto* chooser = dynamic_cast<Matrix*>(toolbar->itemWithIdentifier(QStringLiteral("CalendarChooser"))->view().get());
    ASSERT_TRUE(chooser);
    // The tags 0 to 3 are what the action below works with, so a cell with a changed or lost tag
    // would select the wrong view type or none.
    for (int tag = 0; tag < 4; ++tag)
        EXPECT_TRUE(chooser->cellWithTag(tag)) << tag;
    EXPECT_EQ(chooser->action(), QStringLiteral("setCalendarViewTypeByTag:"));
    auto controller = std::dynamic_pointer_cast<CalendarChooser>(
        delegate->controllerForItem(*toolbar->itemWithIdentifier(QStringLiteral("CalendarChooser"))));
    ASSERT_TRUE(controller);
    // Compares pointers: the controller's outlet must be the very cell in the matrix with tag 1,
    // not a copy.
    EXPECT_EQ(controller->weekButton(), chooser->cellWithTag(1));

    auto* search = dynamic_cast<SearchField*>(toolbar->itemWithIdentifier(QStringLiteral("SearchPanel"))->view().get());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->action(), QStringLiteral("search:"));
    EXPECT_EQ(search->target(), nullptr) << "to the first responder";
    EXPECT_GE(search->frame().width(), 120);
    EXPECT_TRUE(search->window()) << "shown in the bar";
    // "Get Info" comes from menuForKey in TestOwner, so finding it here shows that the delegate
    // resolved the menu key through its owner.
    const auto info = toolbar->itemWithIdentifier(QStringLiteral("Info"))->menuFormRepresentation();
    ASSERT_TRUE(info->submenu());
    EXPECT_EQ(info->submenu()->itemAtIndex(0)->title(), QStringLiteral("Get Info"));
    EXPECT_EQ(m_owner->window()->contentSize(), Size(640, 300));
}

// "Today" and "Info" show their own images; the navigator the user may add
// is a navigator matrix of date commands by tag, with images as symbols
// and titles as text, whose menu form offers the same commands.
TEST_F(ToolbarDelegateTest, TheImagesAndTheNavigatorOfTheCalendarWindow)
{
    auto delegate = ::ToolbarDelegate::toolbarDelegate(m_owner.get(), QStringLiteral("CalendarWindow"));
    auto toolbar = delegate->makeToolbar(kIdentifier);
    m_owner->window()->setToolbar(toolbar);
    // Icons and labels together, so that the Qt actions checked below are expected to carry an
    // icon.
    toolbar->setDisplayMode(Toolbar::DisplayModeIconAndLabel);
    for (const char* identifier : {"Today", "Info"}) {
        const auto item = toolbar->itemWithIdentifier(QString::fromLatin1(identifier));
        ASSERT_TRUE(item && item->image()) << identifier;
        const QImage pixels = item->image()->pixels();
        EXPECT_EQ(pixels.size(), QSize(32, 32)) << identifier;
        // The pixel at 16, 16 is the middle of a 32 by 32 image. An alpha above 0 tells a drawn
        // picture from one that has the right size but is fully transparent.
        EXPECT_GT(qAlpha(pixels.pixel(16, 16)), 0) << identifier << ": drawn in the middle";
        // Each Qt action keeps the item's identifier as its data, which is how the action
        // belonging to an item is found.
        for (QAction* action : toolbar->qToolBar()->actions())
            if (action->data().toString() == QLatin1String(identifier))
                EXPECT_FALSE(action->icon().isNull()) << identifier;
    }

    ASSERT_TRUE(delegate->toolbarAllowedItemIdentifiers(*toolbar).contains(QStringLiteral("CalendarNavigator")));
    // Inserted by identifier, so the delegate has to build the item through the same path as for a
    // default one.
    toolbar->insertItemWithItemIdentifier(QStringLiteral("CalendarNavigator"), 0);
    const auto item = toolbar->itemWithIdentifier(QStringLiteral("CalendarNavigator"));
    ASSERT_TRUE(item);
    auto* navigator = dynamic_cast<DyNavigatorMatrix*>(item->view().get());
    ASSERT_TRUE(navigator) << "the interface was built";
    EXPECT_TRUE(navigator->window()) << "shown in the bar";
    EXPECT_EQ(navigator->action(), QStringLiteral("setSelectedDateByTag:"));
    EXPECT_EQ(navigator->target(), nullptr) << "to the first responder";
    // The sign of a tag is the direction and its amount the step: 2 a day, 3 a week, 4 a month, 0
    // today. So -3 is "Last Week" and 3 "Next Week". The order is both that of the cells in row 0
    // and that of the menu entries.
    const std::pair<int, const char*> commands[] = {{-4, "Last Month"}, {-3, "Last Week"}, {-2, "Previous Day"}, {0, "Today"},
                                                    {2, "Next Day"},    {3, "Next Week"},  {4, "Next Month"}};
    const auto form = item->menuFormRepresentation();
    ASSERT_TRUE(form && form->submenu());
    // The sizes must agree before the loop, which uses one index for the table, the cells and the
    // entries.
    ASSERT_EQ(form->submenu()->items().size(), std::size(commands));
    for (size_t i = 0; i < std::size(commands); ++i) {
        const auto& [tag, title] = commands[i];
        const auto cell = std::dynamic_pointer_cast<ButtonCell>(navigator->cellAtRow(0, int(i)));
        ASSERT_TRUE(cell) << title;
        EXPECT_EQ(cell->tag(), tag) << title;
        EXPECT_TRUE(cell->image()) << title;
        EXPECT_EQ(cell->imagePosition(), CellImagePosition::ImageOnly) << title << ": symbols unless asked";
        const auto entry = form->submenu()->itemAtIndex(int(i));
        EXPECT_EQ(entry->title(), QString::fromLatin1(title));
        EXPECT_EQ(entry->tag(), tag) << title;
        EXPECT_EQ(entry->action(), QStringLiteral("setSelectedDateByTag:")) << title;
    }

    // The matrix's own menu switches to text and back; its cells keep their titles.
    ASSERT_TRUE(navigator->menu());
    // The entry with tag 1 switches to text. Its action is sent with its own target and itself as
    // sender, so the wiring of the menu is tested as well as the effect.
    const auto text = navigator->menu()->itemWithTag(1);
    ASSERT_TRUE(text);
    EXPECT_TRUE(Application::sendAction(text->action(), text->target(), text.get()));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("UseTextNavigator")));
    // The cell is fetched once and kept: the switch must change this existing cell's image
    // position, both now and on the way back.
    const auto today = std::dynamic_pointer_cast<ButtonCell>(navigator->cellWithTag(0));
    EXPECT_EQ(today->imagePosition(), CellImagePosition::NoImage);
    EXPECT_EQ(today->title(), QStringLiteral("Today"));
    navigator->showSymbols(nullptr);
    EXPECT_EQ(today->imagePosition(), CellImagePosition::ImageOnly);
    // TearDown clears only the toolbar's configuration. The navigator's settings are kept in the
    // defaults too, and a remaining text setting would upset the check for symbols above in a
    // later run.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("UseTextNavigator"));
    UserDefaults::standard().removeObjectForKey(QStringLiteral("HideNavigator"));
}

// A customisation in one window's sheet is saved and seen by a window
// opened later, which then keeps the saved look instead of the small icons.
TEST_F(ToolbarDelegateTest, ACustomisationIsSeenByASecondWindow)
{
    auto delegate = ::ToolbarDelegate::toolbarDelegate(m_owner.get(), QStringLiteral("CalendarWindow"));
    auto toolbar = delegate->makeToolbar(kIdentifier);
    m_owner->window()->setToolbar(toolbar);
    toolbar->runCustomizationPalette(nullptr);
    // The sheet's widgets are found by their object names below, so renaming one there means
    // renaming it here.
    QDialog* sheet = toolbar->customizationSheet();
    ASSERT_TRUE(sheet);
    auto* list = sheet->findChild<QListWidget*>(QStringLiteral("items"));
    // Goes through all rows, so items that were in the bar by default are unchecked and only the
    // two named ones remain.
    for (int i = 0; i < list->count(); ++i) {
        const QString identifier = list->item(i)->data(Qt::UserRole).toString();
        list->item(i)->setCheckState(identifier == QLatin1String("SearchPanel") || identifier == QLatin1String("Today") ? Qt::Checked
                                                                                                                       : Qt::Unchecked);
    }
    auto* mode = sheet->findChild<QComboBox*>(QStringLiteral("displayMode"));
    // Looks up the entry by the mode stored as its data, so the order of the choices in the box
    // does not matter.
    mode->setCurrentIndex(mode->findData(int(Toolbar::DisplayModeLabelOnly)));
    sheet->findChild<QCheckBox*>(QStringLiteral("smallSize"))->setChecked(false);
    // The choices are applied with this click, after all of them have been set.
    sheet->findChild<QPushButton*>(QStringLiteral("done"))->click();
    EXPECT_EQ(toolbar->itemIdentifiers(), QStringList({QStringLiteral("Today"), QStringLiteral("SearchPanel")}));

    // A separate owner, window and delegate; the toolbar identifier is all the two have in common.
    // It selects the key in the defaults, and so the saved configuration reaches the second
    // toolbar.
    auto secondOwner = std::make_shared<TestOwner>();
    auto secondDelegate = ::ToolbarDelegate::toolbarDelegate(secondOwner.get(), QStringLiteral("CalendarWindow"));
    auto second = secondDelegate->makeToolbar(kIdentifier);
    secondOwner->window()->setToolbar(second);
    EXPECT_EQ(second->itemIdentifiers(), QStringList({QStringLiteral("Today"), QStringLiteral("SearchPanel")}));
    EXPECT_EQ(second->displayMode(), Toolbar::DisplayModeLabelOnly);
    // Regular is the telling value: the delegate gives a new toolbar small icons, and here it must
    // leave the saved size alone.
    EXPECT_EQ(second->sizeMode(), Toolbar::SizeModeRegular);
    // Text only: the menu forms stand for the items.
    QStringList texts;
    // The texts are those of the menu forms, not the identifiers: the item "SearchPanel" appears
    // as "Search".
    for (QAction* action : second->qToolBar()->actions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Today"), QStringLiteral("Search")}));
}

} // namespace
