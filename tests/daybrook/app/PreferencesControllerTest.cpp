/*
 * Drives the preferences window through its real controls and checks what reaches the stored
 * settings. The window copies the settings into its controls when shown, holds changes there, and
 * writes them on Apply, while Cancel drops them; the wake-up switch and the update check act at
 * once. The fixture clears the settings before each test and replaces the wake-up tool and the
 * document redraw by functions that log, sharing one list with the change notification so that
 * order can be compared. Later tests swap in the program's own environment or recording doubles
 * for other windows.
 */
#include "daybrook/app/PreferencesController.h"

#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/app/DyPriorityColorsController.h"
#include "daybrook/views/DyClockControllerSupport.h"
#include "daybrook/window/DySelectionThemeEditorSupport.h"
#include "daybrook/window/SelectionThemeController.h"
#include "Datefold/ClockView.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "support/Alerts.h"
#include "tests/DyFoundation/DateFixture.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QLineEdit>
#include <cmath>
#include <numbers>

using platform::Button;
using platform::Color;
using platform::UserDefaults;

namespace {

UserDefaults& defaults() { return UserDefaults::standard(); }

// The switches of the window and the settings they show and store.
struct Switch {
    const char* key;
    // A pointer to the getter rather than to a button, since the table is static and a controller
    // exists only within a test. The getter is const but returns a Button that can be changed, so
    // the loops both read and click.
    Button& (PreferencesController::*button)() const;
};
// Applying a change of UseMetalicWindows also opens a notice and touches further settings, so the
// loop that applies the switches leaves it out.
const Switch kSwitches[] = {
    {"AutosaveShared", &PreferencesController::autosaveSharedButton},
    {"EnterKeyNewline", &PreferencesController::enterKeyButton},
    {"ShowClock", &PreferencesController::showClockButton},
    {"display-location", &PreferencesController::displayLocationButton},
    {"display-note", &PreferencesController::displayNoteButton},
    {"AnimateClock", &PreferencesController::animateClockButton},
    {"AnimateHours", &PreferencesController::animateHoursButton},
    {"AnimateViews", &PreferencesController::animateViewsButton},
    {"AnimateMoves", &PreferencesController::animateMovesButton},
    {"DrawEffects", &PreferencesController::useEffectButton},
    {"MoveNoStateTodos", &PreferencesController::moveNoStateButton},
    {"MoveUncompletedTodos", &PreferencesController::moveUncompletedButton},
    {"MoveInProcessTodos", &PreferencesController::moveInProcessButton},
    {"MoveDraftNotes", &PreferencesController::moveDraftButton},
    {"MoveTentativeAppointments", &PreferencesController::moveTentativeButton},
    {"ShowLabelToolTips", &PreferencesController::showLabelToolTipsButton},
    {"ShowItemToolTips", &PreferencesController::showItemToolTipsButton},
    {"UseMetalicWindows", &PreferencesController::useMetalicButton},
};

// Every setting the window writes.
const char* const kWrittenKeys[] = {
    "DefaultFontName", "DefaultFontSize", "AutosaveShared", "AutosaveValue", "WeekStartsOnDay", "FocusStart", "FocusEnd",
    "EnterKeyNewline", "ShowClock", "display-location", "display-note", "AnimateClock", "AnimateHours", "AnimateViews",
    "AnimateMoves", "DrawEffects", "MoveNoStateTodos", "MoveUncompletedTodos", "MoveInProcessTodos", "MoveDraftNotes",
    "MoveTentativeAppointments", "ShowLabelToolTips", "ShowItemToolTips", "UseMetalicWindows", "UseTextNavigator",
    "SetMetalicWhileTerminating", "BookmarkPosition", "CheckForUpdateMode", "PriorityColors", "DayColors",
    "DrawItemColorBar", "CurrentFontSize"};

// The preferences window offscreen with its real controls, in the fixed
// dates world (Thursday 2005-03-10 12:00 in Berlin); the settings live in
// the test's private folder and start from the registered values; the
// wake-up tool and the documents are doubles that record what they are told.
class PreferencesControllerTest : public DateFixture {
protected:
    PreferencesControllerTest()
    {
        // Stored and registered values are what these tests are about, so the volatile
        // WeekStartsOnDay has to go first. After the defaults are registered the stored values are
        // removed, and each test starts from the registered ones.
        defaults().removeVolatileObjectForKey(QStringLiteral("WeekStartsOnDay"));
        ApplicationDelegate::registerDefaults();
        for (const char* key : kWrittenKeys)
            defaults().removeObjectForKey(QString::fromLatin1(key));
        defaults().removeObjectForKey(QStringLiteral("LastCheckedForUpdate"));
        PreferencesController::Environment environment;
        // The functions read the members at each call, so a test may change wakeUpActive or
        // canAuthorize between two showings. They capture this, which means the controller must
        // not use them after the fixture has gone.
        environment.isWakeUpActive = [this] { return wakeUpActive; };
        environment.canAuthorize = [this] { return canAuthorize; };
        environment.setWakeUp = [this](bool on) { wakeUpCalls.push_back(on); };
        environment.updateDisplay = [this](bool display) { events.push_back(display ? "updateDisplay:YES" : "updateDisplay:NO"); };
        controller = std::make_shared<PreferencesController>(environment);
        // Logged into the same list as updateDisplay, which lets a test compare their order; the
        // user info goes to a list of its own. The token's pointer identifies the observer when it
        // is removed.
        platform::NotificationCenter::defaultCenter().addObserver(
            token, PreferencesController::kPreferencesChangedNotification, QVariant(), [this](const platform::Notification& n) {
                events.push_back("PreferencesChanged");
                changedInfo.push_back(n.userInfo);
            });
    }
    ~PreferencesControllerTest() override
    {
        // The observer goes first, so that nothing posted during the rest of the clean-up is
        // written into the fixture's lists. The panels are shared with other tests; asking whether
        // the colour panel exists avoids making one merely to close it.
        platform::NotificationCenter::defaultCenter().removeObserver(token.get());
        controller->close();
        platform::FontManager::sharedFontManager()->closeFontPanel();
        if (platform::ColorPanel::sharedColorPanelExists())
            platform::ColorPanel::sharedColorPanel()->close();
        closeAlerts();
    }

    static QVariantMap snapshot()
    {
        QVariantMap values;
        for (const char* key : kWrittenKeys)
            values.insert(QString::fromLatin1(key), defaults().objectForKey(QString::fromLatin1(key)));
        return values;
    }

    // The user types text into the field and presses Return.
    static void type(platform::TextField& field, const QString& text)
    {
        // QLineEdit does not emit returnPressed() when its text is set from code, so the signal is
        // sent by hand after the text is in place.
        field.lineEdit()->setText(text);
        emit field.lineEdit()->returnPressed();
    }

    CalendarDate today(int hour) const { return CalendarDate::dateWithYear(2005, 3, 10, hour, 0, 0); }

    bool wakeUpActive = false;
    bool canAuthorize = true;
    std::vector<bool> wakeUpCalls;
    std::vector<std::string> events;
    std::vector<QVariantMap> changedInfo;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::shared_ptr<PreferencesController> controller;
};

} // namespace

TEST_F(PreferencesControllerTest, ShowingLoadsEveryControlFromTheSettings)
{
    // Every setting differs between the two passes, and the same controller is shown twice. A
    // control that is not reloaded would keep its value from the first pass and fail in the
    // second.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "all on" : "all off");
        for (const Switch& s : kSwitches)
            defaults().setObject(on, QString::fromLatin1(s.key));
        defaults().setObject(on ? 3 : 6, QStringLiteral("WeekStartsOnDay"));
        defaults().setObject(on ? 7 : 9, QStringLiteral("FocusStart"));
        defaults().setObject(on ? 19 : 17, QStringLiteral("FocusEnd"));
        defaults().setObject(on ? 90 : 0, QStringLiteral("AutosaveValue"));
        defaults().setObject(on ? QStringLiteral("left") : QStringLiteral("right"), QStringLiteral("BookmarkPosition"));
        // The second pass also stores text that cannot be understood: an unknown mode falls back
        // to tag 0, and a check date that is no date reads as not yet checked.
        defaults().setObject(on ? QStringLiteral("weeklycheck") : QStringLiteral("no such mode"), QStringLiteral("CheckForUpdateMode"));
        defaults().setObject(on ? QStringLiteral("03/01/05") : QStringLiteral("yesterday"), QStringLiteral("LastCheckedForUpdate"));
        wakeUpActive = on;
        // The opposite of wakeUpActive, so that the switch's state and whether it can be clicked
        // are seen to come from two different questions.
        canAuthorize = !on;

        controller->showWindow(nullptr);
        ASSERT_TRUE(controller->window() && controller->window()->isVisible());
        for (const Switch& s : kSwitches)
            EXPECT_EQ(((*controller).*s.button)().state(), on ? 1 : 0) << s.key;
        EXPECT_EQ(controller->animateClockButton().isEnabled(), on); // only while the clock shows
        EXPECT_TRUE(controller->animateMovesButton().isEnabled());
        EXPECT_TRUE(controller->useMetalicButton().isEnabled());
        EXPECT_EQ(controller->weekMatrix().selectedCell()->tag(), on ? 3 : 6);
        EXPECT_EQ(controller->startHourField().stringValue(), on ? "7" : "9");
        EXPECT_EQ(controller->startSlider().intValue(), on ? 7 : 9);
        EXPECT_EQ(controller->endHourField().stringValue(), on ? "19" : "17");
        EXPECT_EQ(controller->endSlider().intValue(), on ? 19 : 17);
        EXPECT_EQ(controller->clockView().startDate(), today(on ? 7 : 9));
        EXPECT_EQ(controller->autosaveSlider().intValue(), on ? 90 : 0);
        EXPECT_EQ(controller->autosaveField().stringValue(), on ? "1 hour 30 min" : "Off");
        EXPECT_EQ(controller->drawerPositionButton().selectedTag(), on ? 1 : 0);
        EXPECT_EQ(controller->drawerPositionButton().titleOfSelectedItem(), on ? "Left" : "Right");
        EXPECT_EQ(controller->checkForUpdateModeButton().selectedTag(), on ? 2 : 0); // unknown modes show "automatic"
        EXPECT_EQ(controller->lastCheckedField().stringValue(), on ? "Mar 1" : "not yet checked"); // the short date description
        EXPECT_EQ(controller->wakeUpFromSleepButton().state(), on ? 1 : 0);
        EXPECT_EQ(controller->wakeUpFromSleepButton().isEnabled(), !on);
        controller->cancel(nullptr);
        EXPECT_FALSE(controller->window()->isVisible());
    }
}

TEST_F(PreferencesControllerTest, ApplyWritesEveryControlInOrderAndCancelWritesNothing)
{
    controller->showWindow(nullptr);
    const QVariantMap before = snapshot();
    // The user changes everything, then thinks better of it.
    for (const Switch& s : kSwitches)
        ((*controller).*s.button)().performClick();
    controller->weekMatrix().selectCellWithTag(4);
    controller->autosaveSlider().moveTo(45);
    controller->startSlider().moveTo(6);
    controller->endSlider().moveTo(22);
    controller->drawerPositionButton().selectItemWithTag(1);
    controller->checkForUpdateModeButton().selectItemWithTag(4);
    controller->cancelButton().performClick();
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(events.empty());

    // Shown again: the registered values, not the cancelled ones.
    controller->showWindow(nullptr);
    EXPECT_EQ(controller->startSlider().intValue(), defaults().integerForKey(QStringLiteral("FocusStart")));
    // Nothing is stored for autosave, which reads as 0; 45 here would mean the cancelled slider
    // had been kept.
    EXPECT_EQ(controller->autosaveSlider().intValue(), 0);

    std::vector<QString> order;
    for (const auto& [key, value] : controller->settingsFromControls())
        order.push_back(key);
    // The same order as the first 23 entries of kWrittenKeys. The window style, the side of the
    // source list and the update mode are not in this list although Apply stores them too.
    const std::vector<QString> expected{
        "DefaultFontName", "DefaultFontSize", "AutosaveShared", "AutosaveValue", "WeekStartsOnDay", "FocusStart",
        "FocusEnd", "EnterKeyNewline", "ShowClock", "display-location", "display-note", "AnimateClock", "AnimateHours",
        "AnimateViews", "AnimateMoves", "DrawEffects", "MoveNoStateTodos", "MoveUncompletedTodos", "MoveInProcessTodos",
        "MoveDraftNotes", "MoveTentativeAppointments", "ShowLabelToolTips", "ShowItemToolTips"};
    EXPECT_EQ(order, expected);

    // Comparing with a std::string compares the text; two char pointers would be compared by
    // address. The switches are set directly and not clicked, since a click would turn off those
    // that are on already.
    for (const Switch& s : kSwitches)
        if (s.key != std::string("UseMetalicWindows"))
            ((*controller).*s.button)().setState(1);
    controller->weekMatrix().selectCellWithTag(4);
    controller->autosaveSlider().moveTo(45);
    controller->startSlider().moveTo(6);
    controller->endSlider().moveTo(22);
    controller->applyButton().performClick();
    EXPECT_FALSE(controller->window()->isVisible());
    for (const Switch& s : kSwitches)
        if (s.key != std::string("UseMetalicWindows"))
            EXPECT_TRUE(defaults().boolForKey(QString::fromLatin1(s.key))) << s.key;
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("WeekStartsOnDay")), 4);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("AutosaveValue")), 45);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("FocusStart")), 6);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("FocusEnd")), 22);
    // Every document redraws (and autosave takes the new interval) before the news goes out.
    EXPECT_EQ(events, (std::vector<std::string>{"updateDisplay:YES", "PreferencesChanged"}));

    // A second Apply after a second change.
    controller->showWindow(nullptr);
    EXPECT_EQ(controller->autosaveSlider().intValue(), 45);
    controller->autosaveSlider().moveTo(120);
    controller->apply(nullptr);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("AutosaveValue")), 120);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(PreferencesControllerTest, TheAutosaveLabelSpellsOutTheSlidersMinutes)
{
    controller->showWindow(nullptr);
    // One row for each form of the label: off, a single minute, minutes alone, and one or more
    // hours with and without minutes over. 135 minutes divide into 2 hours, 120, and 15 left.
    const std::pair<int, const char*> rows[] = {{0, "Off"},          {1, "1 minute"},     {45, "45 min"},        {60, "1 hour"},
                                                {90, "1 hour 30 min"}, {120, "2 hrs"},      {135, "2 hrs 15 min"}};
    for (const auto& [minutes, label] : rows) {
        controller->autosaveSlider().moveTo(minutes);
        EXPECT_EQ(controller->autosaveField().stringValue(), label) << minutes;
    }
    // Moving the slider writes nothing.
    EXPECT_FALSE(defaults().objectForKey(QStringLiteral("AutosaveValue")).isValid());
}

TEST_F(PreferencesControllerTest, TypedHoursAreTakenIntoTheirSlidersRangeAndMoveTheClock)
{
    controller->showWindow(nullptr);
    // 30 is beyond the start slider's end and becomes 23; the field is rewritten with the accepted
    // hour and does not keep what was typed.
    type(controller->startHourField(), QStringLiteral("30"));
    EXPECT_EQ(controller->startSlider().intValue(), 23);
    EXPECT_EQ(controller->startHourField().stringValue(), "23");
    EXPECT_EQ(controller->clockView().startDate(), today(23));
    EXPECT_TRUE(controller->clockView().drawStartHandle());

    // The end slider moved by the user: its field and the clock follow.
    controller->endSlider().moveTo(20);
    EXPECT_EQ(controller->endHourField().stringValue(), "20");
    EXPECT_TRUE(controller->clockView().drawEndHandle());
    // The end hour has its own lower bound: -3 becomes 1 and not 0.
    type(controller->endHourField(), QStringLiteral("-3"));
    EXPECT_EQ(controller->endSlider().intValue(), 1);
    EXPECT_EQ(controller->endHourField().stringValue(), "1");

    controller->apply(nullptr);
    // Each hour is limited by its own slider and not by the other, so a start of 23 and an end of
    // 1 are both stored as they are.
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("FocusStart")), 23);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("FocusEnd")), 1);
}

TEST_F(PreferencesControllerTest, AChangedFontIsAnnouncedWithItsSizeAnUnchangedOneWithoutUserInfo)
{
    const auto manager = platform::FontManager::sharedFontManager();
    // A marker: Apply must leave this size alone while the font is unchanged and remove it once
    // another font is chosen, so both branches can be told apart by it.
    defaults().setObject(14, QStringLiteral("CurrentFontSize"));
    controller->showWindow(nullptr);
    const platform::Font user = DyXMLUserDefaultAttributes::defaultUserFont();
    EXPECT_EQ(manager->selectedFont().pointSize(), user.pointSize());
    EXPECT_EQ(controller->fontField().stringValue(), QStringLiteral("%1 - %2").arg(user.familyName()).arg(int(user.pointSize())));

    controller->apply(nullptr);
    ASSERT_EQ(changedInfo.size(), 1u);
    EXPECT_TRUE(changedInfo[0].isEmpty());
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("CurrentFontSize")), 14);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("DefaultFontSize")), int(user.pointSize())); // written all the same

    // The user picks 17 points in the font panel.
    controller->showWindow(nullptr);
    controller->setFontAction(nullptr);
    EXPECT_TRUE(manager->isFontPanelVisible());
    // Choosing in the panel is played in two steps. The manager is given the font, and then
    // changeFont() is called with the manager as sender, after which the field shows the new size.
    manager->setSelectedFont(user.withSize(17), false);
    controller->changeFont(manager.get());
    EXPECT_EQ(controller->fontField().stringValue(), QStringLiteral("%1 - 17").arg(user.familyName()));
    controller->apply(nullptr);
    EXPECT_FALSE(manager->isFontPanelVisible());
    ASSERT_EQ(changedInfo.size(), 2u);
    EXPECT_EQ(changedInfo[1], (QVariantMap{{"Font", 17.0}}));
    EXPECT_FALSE(defaults().objectForKey(QStringLiteral("CurrentFontSize")).isValid());
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("DefaultFontSize")), 17);
    EXPECT_EQ(DyXMLUserDefaultAttributes::defaultXMLUserAttributes().font->pointSize(), 17);
}

TEST_F(PreferencesControllerTest, TheWindowStyleNoticeShowsAfterTheWindowClosesOnlyWhenTheStyleChanged)
{
    struct Step {
        bool on;
        const char* notice;  // none when empty
    };
    // Each style is applied twice. The first step expects a notice because the setting starts out
    // off, and every later step is compared with what the step before stored.
    const Step steps[] = {
        {true, "New window style will be used for the next calendars you open."},
        {true, ""}, // applied again without a change
        {false, "New window style will be used for the next calendars you open."},
        {false, ""},
    };
    // Turned on beforehand so that its removal can be seen: applying the style off must clear it,
    // as the steps with the style off check.
    defaults().setObject(true, QStringLiteral("SetMetalicWhileTerminating"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.on);
        controller->showWindow(nullptr);
        controller->useMetalicButton().setState(step.on ? 1 : 0);
        controller->apply(nullptr);
        EXPECT_FALSE(controller->window()->isVisible());
        const QList<QMessageBox*> alerts = openAlerts();
        if (*step.notice) {
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts[0]->text(), "New Window Style");
            EXPECT_EQ(alerts[0]->informativeText(), step.notice);
            EXPECT_TRUE(alertButton(alerts[0], QStringLiteral("Ok")));
        } else {
            EXPECT_TRUE(alerts.isEmpty());
        }
        closeAlerts();
        EXPECT_EQ(defaults().boolForKey(QStringLiteral("UseMetalicWindows")), step.on);
        if (step.on)
            EXPECT_TRUE(defaults().boolForKey(QStringLiteral("UseTextNavigator")));
        else
            EXPECT_FALSE(defaults().boolForKey(QStringLiteral("SetMetalicWhileTerminating")));
    }
}

TEST_F(PreferencesControllerTest, TheSourceListSideAndTheUpdateModeAreStoredByTag)
{
    controller->showWindow(nullptr);
    for (const auto& [tag, side] : {std::pair{1, "left"}, std::pair{0, "right"}}) {
        controller->showWindow(nullptr);
        controller->drawerPositionButton().selectItemWithTag(tag);
        controller->apply(nullptr);
        EXPECT_EQ(defaults().stringForKey(QStringLiteral("BookmarkPosition")), side);
    }
    const char* const modes[] = {"automatic", "dailycheck", "weeklycheck", "monthlycheck", "never"};
    // The tag is the index into modes. The last round stores "never", which the unknown mode below
    // must leave in place.
    for (int tag = 0; tag < 5; ++tag) {
        controller->showWindow(nullptr);
        controller->checkForUpdateModeButton().selectItemWithTag(tag);
        controller->apply(nullptr);
        EXPECT_EQ(defaults().stringForKey(QStringLiteral("CheckForUpdateMode")), modes[tag]);
    }
    // A mode the window does not know leaves the setting alone.
    controller->showWindow(nullptr);
    controller->checkForUpdateModeButton().addItemWithTitle(QStringLiteral("hourly"));
    // The five known modes take indexes 0 to 4, so the added item is at index 5; it gets tag 5,
    // for which the window has no mode.
    controller->checkForUpdateModeButton().setTagOfItemAtIndex(5, 5);
    controller->checkForUpdateModeButton().selectItemWithTag(5);
    controller->apply(nullptr);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("CheckForUpdateMode")), "never");
}

TEST_F(PreferencesControllerTest, TheWakeUpSwitchActsAtOnceAndCancelDoesNotUndoIt)
{
    controller->showWindow(nullptr);
    controller->wakeUpFromSleepButton().performClick();
    EXPECT_EQ(wakeUpCalls, std::vector<bool>{true});
    controller->cancel(nullptr);
    EXPECT_EQ(wakeUpCalls, std::vector<bool>{true});

    // The double notes the call but switches nothing, so the test sets the new state itself before
    // the window is shown and reads it again.
    wakeUpActive = true;
    controller->showWindow(nullptr);
    controller->wakeUpFromSleepButton().performClick();
    EXPECT_EQ(wakeUpCalls, (std::vector<bool>{true, false}));
    controller->apply(nullptr);
    EXPECT_EQ(wakeUpCalls, (std::vector<bool>{true, false}));
}

TEST_F(PreferencesControllerTest, ColoursChosenForThePanesAreThePreferencesOnlyWhileAWellIsActive)
{
    controller->showWindow(nullptr);
    EXPECT_FALSE(controller->isEditingColor());
    // An active well is what claims the shared colour panel for the preferences: the colour chosen
    // next goes to it, and both Apply and Cancel let it go.
    controller->priorityColorsController().highColorWell().activate(true);
    EXPECT_TRUE(controller->isEditingColor());
    platform::ColorPanel::sharedColorPanel()->chooseColor(Color(0, 0.5, 0.5));
    controller->apply(nullptr);
    EXPECT_FALSE(controller->isEditingColor());
    EXPECT_EQ(DyPriorityColorsController::colorForKey(QStringLiteral("high")), Color(0, 0.5, 0.5));

    controller->showWindow(nullptr);
    controller->priorityColorsController().lowColorWell().activate(true);
    platform::ColorPanel::sharedColorPanel()->chooseColor(Color(0.5, 0.2, 0.5));
    controller->cancel(nullptr);
    EXPECT_FALSE(controller->isEditingColor());
    EXPECT_NE(DyPriorityColorsController::colorForKey(QStringLiteral("low")), Color(0.5, 0.2, 0.5));
}

TEST_F(PreferencesControllerTest, TheWindowsClockShowsTheFocusHours)
{
    defaults().setObject(8, QStringLiteral("FocusStart"));
    defaults().setObject(20, QStringLiteral("FocusEnd"));
    controller->showWindow(nullptr);
    platform::View& content = *controller->window()->contentView();
    const QImage image = content.renderToImage(content.bounds(), 1.0, Color::white(0.93));
    uitest::savePNG(image, QStringLiteral("preferences-focus-8-20"));

    // The light clock: the day ring (radius 14) from 8 round to 6 in the
    // evening, the night ring (radius 8) on from 6 to 8 in the evening.
    const Color face = Color::whiteColor();
    // The greys are one and two thirds of 0.4 below white: 1 - 0.133 = 0.867 for the day and 1 -
    // 0.267 = 0.733 for the night.
    const Color night = Color::white(1 - 0.4 * 2 / 3.0);
    const Color day = Color::white(1 - 0.4 / 3.0);
    const platform::Rect clock = controller->clockView().frame();
    struct Probe {
        double minutes;
        double radius;
        Color color;
    };
    // Minutes count from midnight. 570 is 9:30, 700 is 11:40 and 1000 is 16:40, inside the day
    // ring, while 450 is 7:30 and comes before the start at 8. On the night ring 1110 and 1170 are
    // 18:30 and 19:30; 1290, 21:30, lies after the end and 270, 4:30, before the start, so both
    // show the plain face.
    const Probe probes[] = {{570, 14, day},  {700, 14, day},    {1000, 14, day},  {450, 14, face},
                            {1110, 8, night}, {1170, 8, night}, {1290, 8, face}, {270, 8, face}};
    for (const Probe& p : probes) {
        // The dial takes 720 minutes for 360 degrees, half a degree each, and -90 turns twelve
        // o'clock to the top. For 570 that is 285 - 90 = 195 degrees; with radius 14 the point
        // lies about 26 - 13.5 = 12.5 across and 26 - 3.6 = 22.4 down from the clock's corner.
        // 1290 has the same direction, and the radius alone tells it from 570.
        const double a = (p.minutes * 0.5 - 90) * std::numbers::pi / 180;
        const int x = int(std::floor(clock.origin.x + 26 + p.radius * std::cos(a)));
        const int y = int(std::floor(clock.origin.y + 26 + p.radius * std::sin(a)));
        EXPECT_TRUE(uitest::pixelIs(image, x, y, p.color, 3)) << "at minute " << p.minutes << ", radius " << p.radius;
    }
}

TEST_F(PreferencesControllerTest, TheProgramsPreferencesCommandShowsTheSharedWindow)
{
    const auto delegate = std::make_shared<ApplicationDelegate>();
    DyPreferencesSupport::install(PreferencesController::sharedPreferencesController());
    EXPECT_TRUE(platform::Application::sendAction(QStringLiteral("showPreferences:"), nullptr, nullptr));
    const auto shared = PreferencesController::sharedPreferencesController();
    ASSERT_TRUE(shared->window());
    EXPECT_TRUE(shared->window()->isVisible());
    delegate->activateAction(QStringLiteral("preferences")); // the bus service's action: the same window
    EXPECT_EQ(PreferencesController::sharedPreferencesController(), shared);
    PreferencesController::releaseSharedPreferencesController();
    EXPECT_FALSE(DyPreferencesSupport::sharedPreferencesController());
    // The old controller is still held here, so the new one cannot have been given its address and
    // the comparison is sound. Asking for it has made another shared controller, which the last
    // line releases.
    EXPECT_NE(PreferencesController::sharedPreferencesController(), shared);
    PreferencesController::releaseSharedPreferencesController();
}

TEST_F(PreferencesControllerTest, InTheProgramApplyGivesTheDocumentsAutosaveTheNewInterval)
{
    CalendarDocumentController::install();
    // The document side stays the program's own, as that is what is tested. The three wake-up
    // functions are replaced so that showing and applying do not reach the system's wake-up tool.
    PreferencesController::Environment environment = PreferencesController::programEnvironment();
    environment.isWakeUpActive = [] { return false; };
    environment.canAuthorize = [] { return false; };
    environment.setWakeUp = [](bool) {};
    const auto program = std::make_shared<PreferencesController>(environment);
    const auto documents = CalendarDocumentController::sharedCalendarDocumentController();
    ASSERT_TRUE(documents);
    EXPECT_FALSE(documents->autosaveTimer());

    program->showWindow(nullptr);
    program->autosaveSlider().moveTo(5);
    EXPECT_FALSE(documents->autosaveTimer()); // only Apply sets it
    program->apply(nullptr);
    ASSERT_TRUE(documents->autosaveTimer());
    // The slider counts minutes and the timer seconds: 5 * 60 = 300.
    EXPECT_EQ(documents->autosaveTimer()->timeInterval(), 300);

    program->showWindow(nullptr);
    program->autosaveSlider().moveTo(0);
    program->apply(nullptr);
    EXPECT_FALSE(documents->autosaveTimer() && documents->autosaveTimer()->isValid());
    CalendarDocumentController::uninstall();
}

namespace {

// The services of other windows the preferences window drives, recording what they are told.
struct Recorder : DyClockControllerSupport, DySelectionThemeEditorSupport {
    // Borrowed from the fixture, whose own log it shares, so calls to these services and the
    // redraw line up in one order. The recorder must be uninstalled before the fixture goes.
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* events) : log(events) {}
    void orderOut() override { log->push_back("clock orderOut"); }
    void apply() override { log->push_back("themes apply"); }
    void cancel() override { log->push_back("themes cancel"); }
};

// Counts the action when it arrives from the responder chain. The test makes it a local object, so
// it must be taken out as delegate before it goes out of scope.
struct UpdateChecker : platform::Responder {
    int checks = 0;
    UpdateChecker() { registerAction(QStringLiteral("checkForUpdates:"), [this](platform::Object*) { ++checks; }); }
};

} // namespace

TEST_F(PreferencesControllerTest, ShowingHidesTheFloatingClockAndTheThemeEditorAppliesOrCancelsWithTheWindow)
{
    const auto recorder = std::make_shared<Recorder>(&events);
    DyClockControllerSupport::install(recorder);
    // This takes the place of the theme pane that the controller installed when it was made, so
    // the window's Apply and Cancel reach the recorder.
    DySelectionThemeEditorSupport::install(recorder);
    controller->showWindow(nullptr);
    controller->cancel(nullptr);
    controller->showWindow(nullptr);
    controller->apply(nullptr);
    // Each showing hides the clock first. Cancel ends with the theme editor and touches no
    // document; Apply finishes the themes before the documents redraw, so the redraw comes after
    // the themes are settled.
    EXPECT_EQ(events, (std::vector<std::string>{"clock orderOut", "themes cancel", "clock orderOut", "themes apply",
                                                "updateDisplay:YES", "PreferencesChanged"}));
    DyClockControllerSupport::install(nullptr);
    DySelectionThemeEditorSupport::install(nullptr);

    // Check Now asks the application at once, and Cancel does not take it back.
    UpdateChecker checker;
    platform::Application::setDelegateResponder(&checker);
    controller->showWindow(nullptr);
    controller->checkNowButton().performClick();
    EXPECT_EQ(checker.checks, 1);
    controller->cancel(nullptr);
    platform::Application::setDelegateResponder(nullptr);
}

TEST_F(PreferencesControllerTest, TheWindowHoldsTheThemePaneThatItsApplyAndCancelFinish)
{
    // This key is not among those the fixture clears, so the test removes it at both ends.
    const QString key = QStringLiteral("DurationThemes");
    defaults().removeObjectForKey(key);
    EXPECT_EQ(DySelectionThemeEditorSupport::sharedEditor().get(), &controller->themeController());
    controller->showWindow(nullptr);
    SelectionThemeController& pane = controller->themeController();
    pane.tableView().selectRow(0, false);
    pane.deleteButton().performClick();
    controller->cancel(nullptr);
    EXPECT_FALSE(defaults().objectForKey(key).isValid());

    controller->showWindow(nullptr);
    // 15 rows again: the row deleted before Cancel is back. The next deletion is applied and
    // leaves 15 - 1 = 14 stored themes.
    EXPECT_EQ(pane.tableView().numberOfRows(), 15);
    pane.tableView().selectRow(0, false);
    pane.deleteButton().performClick();
    controller->apply(nullptr);
    EXPECT_EQ(defaults().objectForKey(key).toList().size(), 14);
    defaults().removeObjectForKey(key);

    // A window takes its pane away when it goes, if it is still the installed one.
    auto other = std::make_shared<PreferencesController>(PreferencesController::Environment{});
    // The newest controller's pane displaces the earlier one. When that controller goes the slot
    // is left empty, and the first controller's pane is not put back.
    EXPECT_EQ(DySelectionThemeEditorSupport::sharedEditor().get(), &other->themeController());
    other.reset();
    EXPECT_FALSE(DySelectionThemeEditorSupport::sharedEditor());
}
