/*
 * Drives the priority and day colour panes as a user would and checks what ends up in the user
 * defaults. A test opens a pane with didShowWindow, changes its wells directly or through the
 * colour panel, and finishes with apply or cancel. The pane's working copy, newColorDict, is
 * checked apart from the stored dictionary, because the two may differ until apply. Both panes use
 * the same panel and defaults, so the order in which wells are activated matters.
 */
#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/app/DyColorController.h"
#include "daybrook/app/DyPriorityColorsController.h"
#include "Datefold/DyColorModel.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorArchiving.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"

#include <gtest/gtest.h>

using platform::Color;
using platform::ColorArchiving::archivedDataWithColor;

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// Neither colour equals the orange, blue or red the tests expect from defaults and fallbacks, so
// finding one proves that the test put it there.
const Color teal{0.0, 0.5, 0.5};
const Color plum{0.5, 0.2, 0.5};

// GoogleTest builds a new fixture for each test, so the panes start unopened, while the panel and
// the defaults carry over and need resetting.
struct ColorPanesTest : ::testing::Test {
    std::shared_ptr<DyPriorityColorsController> priority = std::make_shared<DyPriorityColorsController>();
    std::shared_ptr<DyColorController> day = std::make_shared<DyColorController>();
    std::shared_ptr<platform::ColorPanel> panel = platform::ColorPanel::sharedColorPanel();

    static void SetUpTestSuite() { ApplicationDelegate::registerDefaults(); }
    void SetUp() override
    {
        // With the stored values gone, reads fall back to the registered defaults, which the tests
        // take as their starting point.
        for (const char* key : {"PriorityColors", "DayColors", "DrawItemColorBar"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
    }
    void TearDown() override
    {
        // This also runs for a pane that was never opened or was already applied or cancelled, so
        // willCloseWindow must cope with both.
        priority->willCloseWindow();
        day->willCloseWindow();
        panel->close();
    }
    // The user clicks the well and picks the colour in the panel.
    void pick(platform::ColorWell& well, const Color& color)
    {
        // The well must be active before the panel chooses, because the panel's colour goes to the
        // active well.
        well.activate(true);
        panel->chooseColor(color);
    }
    static QVariantMap stored(const char* key) { return defaults().objectForKey(QString::fromLatin1(key)).toMap(); }
};

} // namespace

TEST_F(ColorPanesTest, ThePriorityPaneEditsACopyAndStoresOnlyTheChosenWellsColourOnApply)
{
    const QVariantMap registered = stored("PriorityColors");
    ASSERT_EQ(registered.size(), 5);
    // The working copy does not exist until didShowWindow fills it from the stored dictionary, and
    // apply drops it again.
    EXPECT_FALSE(priority->newColorDict());
    priority->didShowWindow(nullptr);
    EXPECT_EQ(priority->newColorDict(), registered);
    EXPECT_EQ(priority->highColorWell().color(), Color::orangeColor()); // the wells show the stored colours
    EXPECT_EQ(priority->veryLowColorWell().color(), Color::blueColor());

    pick(priority->highColorWell(), teal);
    EXPECT_TRUE(priority->isEditingColor());
    EXPECT_EQ(stored("PriorityColors"), registered); // nothing stored before Apply
    priority->apply(nullptr);
    // Comparing whole maps also catches an apply that rewrites entries whose wells were not
    // touched.
    QVariantMap expected = registered;
    expected.insert(QStringLiteral("high"), archivedDataWithColor(teal));
    EXPECT_EQ(stored("PriorityColors"), expected);
    EXPECT_EQ(DyPriorityColorsController::colorForKey(QStringLiteral("high")), teal);
    EXPECT_FALSE(priority->isEditingColor());
    EXPECT_FALSE(priority->newColorDict());

    // Closed: the panel's colours no longer reach the pane.
    panel->chooseColor(plum);
    EXPECT_EQ(stored("PriorityColors"), expected);
}

TEST_F(ColorPanesTest, AMissingPriorityIsRedAndApplyingWithoutAChangeWritesTheStoredDictionaryBack)
{
    // Two ways of having no usable colour: "low" has no entry, and "normal" has bytes that do not
    // decode.
    QVariantMap partial = stored("PriorityColors");
    partial.remove(QStringLiteral("low"));
    partial.insert(QStringLiteral("normal"), QByteArray("not a colour"));
    defaults().setObject(partial, QStringLiteral("PriorityColors"));
    EXPECT_EQ(DyPriorityColorsController::colorForKey(QStringLiteral("low")), Color::redColor());
    EXPECT_EQ(DyPriorityColorsController::colorForKey(QStringLiteral("normal")), Color::redColor());
    EXPECT_TRUE(DyPriorityColorsController::dataForKey(QStringLiteral("low")).isEmpty());

    priority->lowColorWell().setColor(plum); // the well keeps its colour where there is none stored
    priority->didShowWindow(nullptr);
    EXPECT_EQ(priority->lowColorWell().color(), plum);
    priority->apply(nullptr);
    // Plum was set on the well without a pick, so it is not stored, and even the undecodable
    // "normal" entry comes back unchanged.
    EXPECT_EQ(stored("PriorityColors"), partial);
}

TEST_F(ColorPanesTest, ThePriorityDefaultsWaitForApplyTheDayDefaultsAreStoredAtOnce)
{
    QVariantMap mine;
    for (const QString& key : {QStringLiteral("veryhigh"), QStringLiteral("high")})
        mine.insert(key, archivedDataWithColor(teal));
    defaults().setObject(mine, QStringLiteral("PriorityColors"));
    priority->didShowWindow(nullptr);
    // The button turns the high well from teal to orange, but only in the pane: cancel leaves the
    // two teal entries stored.
    priority->defaultButton()->performClick();
    EXPECT_EQ(priority->highColorWell().color(), Color::orangeColor());
    priority->cancel(nullptr);
    EXPECT_EQ(stored("PriorityColors"), mine);

    // Only one entry is stored here, so the four found after cancel must come from the default
    // button.
    defaults().setObject(QVariantMap{{DyColorModel::CurrentDayKey, archivedDataWithColor(teal)}}, DyColorModel::identifier());
    day->didShowWindow(nullptr);
    EXPECT_EQ(day->currentDayColorWell().color(), teal);
    day->defaultButton()->performClick();
    day->cancel(nullptr);
    const QVariantMap colors = stored("DayColors");
    ASSERT_EQ(colors.size(), 4);
    EXPECT_EQ(DyColorModel::currentDayColor(), DyColorModel::defaultCurrentDayColor());
    EXPECT_EQ(DyColorModel::timebarColor(), DyColorModel::defaultTimebarColor());
}

TEST_F(ColorPanesTest, TheDayPaneAddsTheTimeBarColourAndStoresTheSwitchOnlyWhenOn)
{
    const QVariantMap registered = stored("DayColors");
    ASSERT_FALSE(registered.contains(DyColorModel::TimebarColorKey));
    struct Case {
        int state;
        bool stored;
    };
    for (const Case c : {Case{1, true}, Case{-1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.state);
        // Starts from the opposite setting so that apply has to change it: state 1 goes from false
        // to true, states -1 and 0 from true to false.
        defaults().setObject(!c.stored, QStringLiteral("DrawItemColorBar"));
        day->didShowWindow(nullptr);
        EXPECT_EQ(day->useItemColorButton().state(), c.stored ? 0 : 1); // shows the setting
        day->useItemColorButton().setState(c.state);
        day->apply(nullptr);
        EXPECT_EQ(defaults().boolForKey(QStringLiteral("DrawItemColorBar")), c.stored);
    }

    day->didShowWindow(nullptr);
    pick(day->timebarColorWell(), plum);
    EXPECT_TRUE(day->isEditingColor());
    day->apply(nullptr);
    EXPECT_FALSE(day->isEditingColor());
    // Built from the map read before the loop, so the three applies there must not have altered
    // any colour.
    QVariantMap expected = registered;
    expected.insert(DyColorModel::TimebarColorKey, archivedDataWithColor(plum));
    EXPECT_EQ(stored("DayColors"), expected);
    EXPECT_EQ(DyColorModel::timebarColor(), plum);
}

TEST_F(ColorPanesTest, OnlyThePaneWithTheActiveWellTakesTheColourAndCancelForgetsIt)
{
    priority->didShowWindow(nullptr);
    day->didShowWindow(nullptr);
    pick(day->sundayLabelColorWell(), teal);
    pick(priority->veryHighColorWell(), plum); // activating a well deactivates the other pane's
    EXPECT_FALSE(day->isEditingColor());
    // Losing the active well ends the editing but keeps the teal already picked in the day pane's
    // working copy.
    EXPECT_EQ(day->newColorDict()->value(DyColorModel::SundayLabelKey), archivedDataWithColor(teal));
    EXPECT_EQ(priority->newColorDict()->value(QStringLiteral("veryhigh")), archivedDataWithColor(plum));
    panel->chooseColor(Color::greenColor());
    EXPECT_EQ(day->newColorDict()->value(DyColorModel::SundayLabelKey), archivedDataWithColor(teal));

    const QVariantMap before = stored("PriorityColors");
    priority->cancel(nullptr);
    day->cancel(nullptr);
    EXPECT_FALSE(priority->isEditingColor());
    EXPECT_EQ(stored("PriorityColors"), before);
    // The key may be absent or hold another colour; only the cancelled teal must not be there.
    EXPECT_FALSE(stored("DayColors").contains(DyColorModel::SundayLabelKey) &&
                 stored("DayColors").value(DyColorModel::SundayLabelKey) == archivedDataWithColor(teal));
}
