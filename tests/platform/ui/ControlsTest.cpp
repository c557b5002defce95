/*
 * Drives sliders, buttons, pop-ups, steppers, labels and the font panel, and checks both their
 * values and the actions they send. Where actions matter, a test points the control at a Counter
 * and compares its count after a change made in code with its count after one made as the user
 * would. User moves are imitated through moveTo, performClick, chooseItemAtIndex or the Qt widget
 * underneath. The two font tests work on one shared FontManager, so each sets the selected font
 * before relying on it.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QAbstractButton>
#include <QFontDialog>
#include <QComboBox>
#include <QSlider>

#include <cmath>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Counts the actions it receives and keeps the last sender.
class Counter : public Responder {
public:
    // Rises by one per delivery, which lets a test tell a sent action from a silent change of
    // value.
    int count = 0;
    // Compared by address and not owned; null until the first action arrives.
    Object* sender = nullptr;
    // The handler captures this, so the Counter has to outlive whatever may still send to it.
    // Tests with a control on the stack declare the Counter first, and the control is therefore
    // destroyed before it.
    explicit Counter(const QString& action)
    {
        registerAction(action, [this](Object* s) {
            ++count;
            sender = s;
        });
    }
    // The font test passes a Counter to makeFirstResponder and asserts that it is accepted, so the
    // object has to agree to the role.
    bool acceptsFirstResponder() const override { return true; }
};

} // namespace

// Both ways of setting a value clamp to 0 to 23, but only the user's way sends. Code asking for 40
// ends at 23 with a count of 0; a move to 30 also ends at 23, yet counts 1.
TEST(Slider, TheUsersMovesStayInRangeAndSendTheActionValuesSetInCodeDoNot)
{
    Counter target(QStringLiteral("moved:"));
    Slider slider(Rect(0, 0, 120, 20));
    slider.setMinValue(0);
    slider.setMaxValue(23);
    slider.setAction(QStringLiteral("moved:"), &target);
    slider.setIntValue(8);
    slider.setIntValue(40);
    EXPECT_EQ(slider.intValue(), 23);
    EXPECT_EQ(target.count, 0);
    slider.moveTo(30);
    EXPECT_EQ(slider.intValue(), 23);
    EXPECT_EQ(target.count, 1); // at the end already: still the user's move
    // Below the minimum of 0, so the knob lands on 0 and the count goes from 1 to 2.
    slider.moveTo(-4);
    EXPECT_EQ(slider.intValue(), 0);
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(target.sender, &slider);

    // Not continuous: a drag sends once, when the knob is let go.
    slider.setContinuous(false);
    QSlider* qt = slider.slider();
    // Holding the Qt slider down imitates a drag. The steps to 5 and 6 are held back, and the
    // release sends once with the last value, taking the count from 2 to 3.
    qt->setSliderDown(true);
    qt->setValue(5);
    qt->setValue(6);
    EXPECT_EQ(target.count, 2);
    qt->setSliderDown(false);
    EXPECT_EQ(target.count, 3);
    EXPECT_EQ(slider.intValue(), 6);
}

// Fractional values are whole steps of the slider, kept within its range.
TEST(Slider, FractionalValuesAreStepsOfTheRange)
{
    Slider slider(Rect(0, 0, 120, 20));
    // With 100 steps to a unit, the range 0.25 to 2.0 is held as the whole steps 25 to 200.
    slider.setStepsPerUnit(100);
    slider.setDoubleRange(0.25, 2.0);
    EXPECT_EQ(slider.minValue(), 25);
    EXPECT_EQ(slider.maxValue(), 200);
    EXPECT_DOUBLE_EQ(slider.minDoubleValue(), 0.25);
    EXPECT_DOUBLE_EQ(slider.maxDoubleValue(), 2.0);
    // One pair for rounding and one for each end: 1.234 is 123.4 steps and reads back as 1.23; 0.1
    // is 10 steps and is raised to 25; 5.0 is 500 steps and is lowered to 200.
    for (const auto& [set, read] : {std::pair{1.234, 1.23}, std::pair{0.1, 0.25}, std::pair{5.0, 2.0}}) {
        slider.setDoubleValue(set);
        EXPECT_DOUBLE_EQ(slider.doubleValue(), read) << set;
    }
    // Comparisons with NaN are false, so a plain clamp would let it through. The last pair of the
    // loop left 2.0, which must still be there.
    slider.setDoubleValue(std::nan(""));
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 2.0) << "no number changes nothing";
}

// The states are 0 for off, -1 for mixed and 1 for on. Starting from 0, three clicks give -1, 1
// and 0 again.
TEST(Button, ASwitchThatAllowsTheMixedStateGoesOffMixedOnOff)
{
    Counter target(QStringLiteral("switch:"));
    Button box(Rect(0, 0, 100, 20), Button::Type::Switch);
    box.setAction(QStringLiteral("switch:"), &target);
    box.setState(-1); // mixed not allowed: on
    EXPECT_EQ(box.state(), 1);
    box.setAllowsMixedState(true);
    box.setState(0);
    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        box.performClick();
        states.push_back(box.state());
    }
    EXPECT_EQ(states, (std::vector<int>{-1, 1, 0}));
    // Three clicks, three actions: the setState calls before them sent nothing.
    EXPECT_EQ(target.count, 3);
    box.setState(-1);
    EXPECT_EQ(box.state(), -1);
    // Withdrawing the mixed state turns a box that is in it to on, the same result setState(-1)
    // had at the start.
    box.setAllowsMixedState(false);
    EXPECT_EQ(box.state(), 1);
}

// A pick in the panel arrives as kChangeFontAction with the manager as its sender; the receiver
// then gets its new font from convertFont. The key window and its first responder are set up
// before the panel opens, so that the action has somewhere to go.
TEST(FontManager, AFontChosenInThePanelGoesToTheKeyWindowsFirstResponder)
{
    const auto manager = FontManager::sharedFontManager();
    const Font user = QtFont::systemFontOfSize(12);
    // The manager is shared between tests, so the starting font is set here and not assumed.
    manager->setSelectedFont(user, false);
    Window window(Rect(100, 100, 200, 100));
    auto responder = std::make_shared<Counter>(FontManager::kChangeFontAction);
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(window.makeFirstResponder(responder.get()));

    manager->orderFrontFontPanel();
    EXPECT_TRUE(manager->isFontPanelVisible());
    EXPECT_EQ(QtFont::fromQFont(manager->fontDialog()->currentFont()).pointSize(), 12); // shows the selected font
    // Opening the panel puts the 12 point font into the dialog, and that must not count as a pick.
    EXPECT_EQ(responder->count, 0);

    // The user picks 18 points in the panel.
    QFont bigger = manager->fontDialog()->currentFont();
    // The change is made on a copy of the dialog's own font, so the size, 12 to 18, is the only
    // difference.
    bigger.setPointSizeF(18);
    manager->fontDialog()->setCurrentFont(bigger);
    ASSERT_EQ(responder->count, 1);
    EXPECT_EQ(responder->sender, manager.get());
    EXPECT_EQ(manager->selectedFont().pointSize(), 18);
    // The variable user still holds 12 points; the conversion applies the chosen size to it.
    EXPECT_EQ(manager->convertFont(user).pointSize(), 18);

    // Set in code: shown, not sent.
    manager->setSelectedFont(user.withSize(10), false);
    EXPECT_EQ(responder->count, 1);
    EXPECT_EQ(QtFont::fromQFont(manager->fontDialog()->currentFont()).pointSize(), 10);
    manager->closeFontPanel();
    EXPECT_FALSE(manager->isFontPanelVisible());
    // The responder is declared after the window and so is destroyed before it; the window lets go
    // of it while both still exist.
    window.makeFirstResponder(nullptr);
}

// Each choice is compared with the font selected before it, and convertFont carries over just the
// parts that differ.
TEST(FontManager, AReceiversFontTakesOnlyWhatTheChoiceChanged)
{
    const auto manager = FontManager::sharedFontManager();
    const Font shown(QStringLiteral("Serif"), 12);
    const Font mine(QStringLiteral("Sans"), 10, BoldFontMask);
    // Selecting in code leaves no change pending, so the conversion gives back the same font even
    // if another test chose one earlier.
    manager->setSelectedFont(shown, false);
    EXPECT_EQ(manager->convertFont(mine), mine) << "nothing chosen yet";

    struct Step {
        Font chosen;
        Font converted;
    };
    // The steps build on each other, but each conversion starts from the unchanged font mine, Sans
    // 10 bold. Serif 12 to Serif 18 changes the size, giving Sans 18 bold. Serif 18 to Mono 18
    // changes the family, giving Mono 10 bold. Adding italic changes the traits alone, so the
    // family and the 10 points stay. Choosing the same font again changes nothing, and mine comes
    // back whole.
    const Step steps[] = {
        {shown.withSize(18), mine.withSize(18)},                              // only the size
        {Font(QStringLiteral("Mono"), 18), Font(QStringLiteral("Mono"), 10, BoldFontMask)}, // only the family
        {Font(QStringLiteral("Mono"), 18, ItalicFontMask), mine.withTraits(ItalicFontMask)}, // only the traits
        {Font(QStringLiteral("Mono"), 18, ItalicFontMask), mine},            // the same font again
    };
    for (const Step& step : steps) {
        manager->chooseFont(step.chosen);
        EXPECT_EQ(manager->selectedFont(), step.chosen);
        EXPECT_EQ(manager->convertFont(mine), step.converted) << step.chosen.description().toStdString();
    }
    // An empty font has nothing of its own to keep, so it becomes the whole selected font.
    EXPECT_EQ(manager->convertFont(Font()), manager->selectedFont());

    // With nothing selected before, a choice changes everything.
    manager->setSelectedFont(Font(), false);
    manager->chooseFont(shown.withSize(14));
    EXPECT_EQ(manager->convertFont(mine), shown.withSize(14));
}

TEST(PopUpButton, ItemsCarryTagsThatSelectThem)
{
    PopUpButton popUp(Rect(0, 0, 120, 24));
    // With no items there is no selection, which reads as -1.
    EXPECT_EQ(popUp.selectedTag(), -1);
    popUp.addItemsWithTitles({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Top")});
    // The item at index 1 is left without a tag on purpose, to show the default of 0.
    popUp.setTagOfItemAtIndex(1, 0);
    popUp.setTagOfItemAtIndex(10, 2);
    EXPECT_EQ(popUp.tagOfItemAtIndex(1), 0); // never set
    EXPECT_EQ(popUp.indexOfItemWithTag(10), 2);
    EXPECT_TRUE(popUp.selectItemWithTag(10));
    EXPECT_EQ(popUp.selectedTag(), 10);
    // An unknown tag gives false and leaves the selection at index 2.
    EXPECT_FALSE(popUp.selectItemWithTag(7));
    EXPECT_EQ(popUp.indexOfSelectedItem(), 2);
    // "Left" moves from index 0 to 1 and takes its tag 1 along.
    popUp.insertItemWithTitle(QStringLiteral("First"), 0);
    EXPECT_EQ(popUp.indexOfItemWithTag(1), 1); // a tag stays with its item
}

// A title is no key here: two items called "Week" remain two entries, told apart by the tags 3 and
// 5.
TEST(PopUpButton, ItemsWithEqualTitlesStayApartWithTheirOwnTags)
{
    PopUpButton popUp(Rect(0, 0, 120, 24));
    popUp.addItemWithTitle(QStringLiteral("Week"), 3);
    popUp.addItemWithTitle(QStringLiteral("Week"), 5);
    popUp.addItemWithTitle(QStringLiteral("Other"), -1);
    EXPECT_EQ(popUp.itemTitles(), (QStringList{"Week", "Week", "Other"}));
    EXPECT_TRUE(popUp.selectItemWithTag(5));
    EXPECT_EQ(popUp.indexOfSelectedItem(), 1);
    EXPECT_EQ(popUp.titleOfSelectedItem(), QStringLiteral("Week"));
    // Choosing the first of the two answers its own tag.
    popUp.chooseItemAtIndex(0);
    EXPECT_EQ(popUp.selectedTag(), 3);
    // An item may also carry -1 as its tag, and the lookup finds it like any other.
    EXPECT_EQ(popUp.indexOfItemWithTag(-1), 2);
}

TEST(PopUpButton, SeparatorsImagesAndRepresentedObjectsStayWithTheirItems)
{
    Counter target(QStringLiteral("chosen:"));
    PopUpButton popUp(Rect(0, 0, 160, 24));
    popUp.setAction(QStringLiteral("chosen:"), &target);
    popUp.addItemWithTitle(QStringLiteral("Ann"));
    popUp.setRepresentedObjectOfItemAtIndex(QStringLiteral("mailto:ann@example.org"), 0);
    // A separator takes up an index: "Ann" is 0, the separator 1 and "Select..." 2.
    popUp.addSeparatorItem();
    popUp.addItemWithTitle(QStringLiteral("Select..."));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const auto image = std::make_shared<Image>(red);
    popUp.setImageOfItemAtIndex(image, 0);

    EXPECT_EQ(popUp.numberOfItems(), 3);
    EXPECT_TRUE(popUp.isSeparatorItemAtIndex(1));
    EXPECT_FALSE(popUp.isSeparatorItemAtIndex(2));
    EXPECT_EQ(popUp.itemTitleAtIndex(1), QString());
    EXPECT_EQ(popUp.imageOfItemAtIndex(0), image);
    EXPECT_EQ(popUp.imageOfItemAtIndex(2), nullptr);
    // Looks at the Qt combo box itself, since the image has to reach the widget and not just the
    // pop-up's own record.
    EXPECT_FALSE(popUp.comboBox()->itemIcon(0).isNull());
    EXPECT_EQ(popUp.indexOfItemWithRepresentedObject(QStringLiteral("mailto:ann@example.org")), 0);
    EXPECT_EQ(popUp.indexOfItemWithRepresentedObject(QVariant()), -1); // items without one never match

    // A separator is neither selected nor chosen: the selection and the target stay as they were.
    popUp.selectItemAtIndex(2);
    popUp.selectItemAtIndex(1);
    popUp.chooseItemAtIndex(1);
    EXPECT_EQ(popUp.indexOfSelectedItem(), 2);
    EXPECT_EQ(target.count, 0);

    // An item inserted before keeps the others' images and values with them.
    popUp.insertItemWithTitle(QStringLiteral("Text Input"), 0);
    // After the insertion "Ann" stands at index 1. This is the first choice that sends, so the
    // count becomes 1.
    popUp.chooseItemAtIndex(1);
    EXPECT_EQ(target.count, 1);
    EXPECT_EQ(popUp.representedObjectOfSelectedItem(), QVariant(QStringLiteral("mailto:ann@example.org")));
    EXPECT_EQ(popUp.imageOfItemAtIndex(1), image);
    // A null image clears the icon in the combo box too.
    popUp.setImageOfItemAtIndex(nullptr, 1);
    EXPECT_TRUE(popUp.comboBox()->itemIcon(1).isNull());
}

// Commands at the foot of a list: an item with an action of its own sends
// it (not the pop-up's) and the selection goes back; its target decides
// whether it is enabled, and a disabled item cannot be chosen.
TEST(PopUpButton, ItemsWithActionsOfTheirOwnAreValidatedCommands)
{
    // One object takes both roles: the target of the pop-up's action, counted in count, and the
    // target and validator of the item's own action, counted in sets.
    class Commands : public Counter {
    public:
        bool allowSet = false;
        Commands() : Counter(QStringLiteral("chosen:"))
        {
            registerAction(QStringLiteral("set:"), [this](Object*) { ++sets; });
        }
        std::optional<bool> validateMenuItem(MenuItem& item) override
        {
            // The represented object is checked as well, so validation passes only if the MenuItem
            // handed in carries the value that was set on the pop-up's item.
            if (item.action() == u"set:")
                return allowSet && item.representedObject() == QVariant(QStringLiteral("Set"));
            // No verdict on other actions, which is different from refusing them.
            return std::nullopt;
        }
        int sets = 0;
    } target;
    PopUpButton popUp(Rect(0, 0, 160, 24));
    popUp.setAction(QStringLiteral("chosen:"), &target);
    popUp.addItemsWithTitles({QStringLiteral("None"), QStringLiteral("Blue")});
    popUp.addSeparatorItem();
    popUp.addItemWithTitle(QStringLiteral("Set..."));
    popUp.setRepresentedObjectOfItemAtIndex(QStringLiteral("Set"), 3);
    popUp.setActionOfItemAtIndex(QStringLiteral("set:"), &target, 3);
    EXPECT_EQ(popUp.actionOfItemAtIndex(3), QStringLiteral("set:"));
    EXPECT_EQ(popUp.actionOfItemAtIndex(1), QString());

    // Choosing "Blue" sends the pop-up's own action and makes index 1 the selection that the
    // commands below have to return to.
    popUp.chooseItemAtIndex(1);
    EXPECT_EQ(target.count, 1);
    // Refused by its target: greyed, and choosing it does nothing.
    popUp.chooseItemAtIndex(3);
    EXPECT_FALSE(popUp.isEnabledItemAtIndex(3));
    EXPECT_EQ(target.sets, 0);
    EXPECT_EQ(popUp.indexOfSelectedItem(), 1);
    // No call to validateItems is needed here: chooseItemAtIndex asks the target again, so the new
    // answer takes effect at once.
    target.allowSet = true;
    popUp.chooseItemAtIndex(3);
    EXPECT_TRUE(popUp.isEnabledItemAtIndex(3));
    EXPECT_EQ(target.sets, 1);
    EXPECT_EQ(target.count, 1) << "the pop-up's own action is not sent";
    EXPECT_EQ(popUp.indexOfSelectedItem(), 1) << "the selection goes back";
    // Validation before the list opens, as the user sees it.
    target.allowSet = false;
    popUp.validateItems();
    EXPECT_FALSE(popUp.isEnabledItemAtIndex(3));
    EXPECT_TRUE(popUp.isEnabledItemAtIndex(0));
    EXPECT_FALSE(popUp.isEnabledItemAtIndex(2)) << "a separator";
    // Without its action it is an ordinary item again.
    popUp.setActionOfItemAtIndex(QString(), nullptr, 3);
    // The last validation left item 3 disabled, so it is enabled by hand. Choosing it now sends
    // "chosen:", 1 to 2, and keeps the selection at 3.
    popUp.setEnabledOfItemAtIndex(true, 3);
    popUp.chooseItemAtIndex(3);
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(popUp.indexOfSelectedItem(), 3);
}

TEST(Stepper, ClicksStepByTheIncrementWrapOrStopAtTheEndsAndSendTheAction)
{
    Counter target(QStringLiteral("stepped:"));
    Stepper stepper(Rect(0, 0, 15, 22));
    stepper.setAction(QStringLiteral("stepped:"), &target);
    stepper.setMinValue(0);
    stepper.setMaxValue(59);
    stepper.setIncrement(15);

    struct Case { bool wraps; int from; bool up; int to; };
    // A wrapping stepper that passes an end lands on the opposite end and drops the remainder: 50
    // + 15 = 65 gives 0, and 0 - 15 gives 59. Without wrapping it stops at the end: 50 goes to 59
    // and 10 goes down to 0.
    const Case cases[] = {
        {true, 0, true, 15},   {true, 45, true, 0},    {true, 0, false, 59}, {true, 50, true, 0},
        {false, 50, true, 59}, {false, 10, false, 0},  {false, 0, false, 0}, {false, 59, true, 59},
    };
    int sent = 0;
    for (const Case& c : cases) {
        stepper.setValueWraps(c.wraps);
        stepper.setIntValue(c.from);
        c.up ? stepper.upButton()->click() : stepper.downButton()->click();
        EXPECT_EQ(stepper.intValue(), c.to) << c.from << (c.up ? " up" : " down") << (c.wraps ? " wrapping" : "");
        EXPECT_EQ(target.count, ++sent); // also at an end: the click happened
    }

    // Values set in code stay in range and send nothing; a new end pulls the value along.
    stepper.setIntValue(500);
    EXPECT_EQ(stepper.intValue(), 59);
    // The value 59 lies above the new maximum and comes down to 23.
    stepper.setMaxValue(23);
    EXPECT_EQ(stepper.intValue(), 23);
    // A minimum of 30 above the maximum of 23 lifts the maximum too, leaving 30 as the one
    // possible value.
    stepper.setMinValue(30);
    EXPECT_EQ(stepper.maxValue(), 30);
    EXPECT_EQ(stepper.intValue(), 30);
    // An increment of 0 would make clicks do nothing; it is raised to 1.
    stepper.setIncrement(0);
    EXPECT_EQ(stepper.increment(), 1);
    EXPECT_EQ(target.count, sent);
}

// The factory call alone has to give a finished label; no setter is called before the checks.
TEST(TextField, ALabelShowsTextWithoutFrameAndCannotBeEdited)
{
    const auto label = TextField::labelWithString(QStringLiteral("Autosave:"), Rect(0, 0, 100, 20));
    EXPECT_EQ(label->stringValue(), QStringLiteral("Autosave:"));
    EXPECT_FALSE(label->isEditable());
    EXPECT_FALSE(label->isBordered());
}
