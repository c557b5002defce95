#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QAbstractButton>
#include <QFontDialog>
#include <QSlider>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Counts the actions it receives and keeps the last sender.
class Counter : public Responder {
public:
    int count = 0;
    Object* sender = nullptr;
    explicit Counter(const QString& action)
    {
        registerAction(action, [this](Object* s) {
            ++count;
            sender = s;
        });
    }
    bool acceptsFirstResponder() const override { return true; }
};

} // namespace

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
    slider.moveTo(-4);
    EXPECT_EQ(slider.intValue(), 0);
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(target.sender, &slider);

    // Not continuous: a drag sends once, when the knob is let go.
    slider.setContinuous(false);
    QSlider* qt = slider.slider();
    qt->setSliderDown(true);
    qt->setValue(5);
    qt->setValue(6);
    EXPECT_EQ(target.count, 2);
    qt->setSliderDown(false);
    EXPECT_EQ(target.count, 3);
    EXPECT_EQ(slider.intValue(), 6);
}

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
    EXPECT_EQ(target.count, 3);
    box.setState(-1);
    EXPECT_EQ(box.state(), -1);
    box.setAllowsMixedState(false);
    EXPECT_EQ(box.state(), 1);
}

TEST(FontManager, AFontChosenInThePanelGoesToTheKeyWindowsFirstResponder)
{
    const auto manager = FontManager::sharedFontManager();
    const Font user = QtFont::systemFontOfSize(12);
    manager->setSelectedFont(user, false);
    Window window(Rect(100, 100, 200, 100));
    auto responder = std::make_shared<Counter>(FontManager::kChangeFontAction);
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(window.makeFirstResponder(responder.get()));

    manager->orderFrontFontPanel();
    EXPECT_TRUE(manager->isFontPanelVisible());
    EXPECT_EQ(QtFont::fromQFont(manager->fontDialog()->currentFont()).pointSize(), 12); // shows the selected font
    EXPECT_EQ(responder->count, 0);

    // The user picks 18 points in the panel.
    QFont bigger = manager->fontDialog()->currentFont();
    bigger.setPointSizeF(18);
    manager->fontDialog()->setCurrentFont(bigger);
    ASSERT_EQ(responder->count, 1);
    EXPECT_EQ(responder->sender, manager.get());
    EXPECT_EQ(manager->selectedFont().pointSize(), 18);
    EXPECT_EQ(manager->convertFont(user).pointSize(), 18);

    // Set in code: shown, not sent.
    manager->setSelectedFont(user.withSize(10), false);
    EXPECT_EQ(responder->count, 1);
    EXPECT_EQ(QtFont::fromQFont(manager->fontDialog()->currentFont()).pointSize(), 10);
    manager->closeFontPanel();
    EXPECT_FALSE(manager->isFontPanelVisible());
    window.makeFirstResponder(nullptr);
}

TEST(FontManager, AReceiversFontTakesOnlyWhatTheChoiceChanged)
{
    const auto manager = FontManager::sharedFontManager();
    const Font shown(QStringLiteral("Serif"), 12);
    const Font mine(QStringLiteral("Sans"), 10, BoldFontMask);
    manager->setSelectedFont(shown, false);
    EXPECT_EQ(manager->convertFont(mine), mine) << "nothing chosen yet";

    struct Step {
        Font chosen;
        Font converted;
    };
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
    EXPECT_EQ(manager->convertFont(Font()), manager->selectedFont());

    // With nothing selected before, a choice changes everything.
    manager->setSelectedFont(Font(), false);
    manager->chooseFont(shown.withSize(14));
    EXPECT_EQ(manager->convertFont(mine), shown.withSize(14));
}

TEST(PopUpButton, ItemsCarryTagsThatSelectThem)
{
    PopUpButton popUp(Rect(0, 0, 120, 24));
    EXPECT_EQ(popUp.selectedTag(), -1);
    popUp.addItemsWithTitles({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Top")});
    popUp.setTagOfItemAtIndex(1, 0);
    popUp.setTagOfItemAtIndex(10, 2);
    EXPECT_EQ(popUp.tagOfItemAtIndex(1), 0); // never set
    EXPECT_EQ(popUp.indexOfItemWithTag(10), 2);
    EXPECT_TRUE(popUp.selectItemWithTag(10));
    EXPECT_EQ(popUp.selectedTag(), 10);
    EXPECT_FALSE(popUp.selectItemWithTag(7));
    EXPECT_EQ(popUp.indexOfSelectedItem(), 2);
    popUp.insertItemWithTitle(QStringLiteral("First"), 0);
    EXPECT_EQ(popUp.indexOfItemWithTag(1), 1); // a tag stays with its item
}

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
    EXPECT_EQ(popUp.indexOfItemWithTag(-1), 2);
}

TEST(TextField, ALabelShowsTextWithoutFrameAndCannotBeEdited)
{
    const auto label = TextField::labelWithString(QStringLiteral("Autosave:"), Rect(0, 0, 100, 20));
    EXPECT_EQ(label->stringValue(), QStringLiteral("Autosave:"));
    EXPECT_FALSE(label->isEditable());
    EXPECT_FALSE(label->isBordered());
}
