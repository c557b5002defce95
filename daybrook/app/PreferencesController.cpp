/*
 * Builds the preferences window in code, fills it from the user defaults at each showing and
 * stores the choices on Apply. Most controls are only read when apply runs; a few actions keep
 * paired controls in step before that, and the wake-up switch takes effect at once. The color and
 * theme panes belong to three child controllers, which are told to apply or cancel together with
 * the window. Wake-up and the refresh of open documents go through the callbacks of an
 * Environment, and apply ends by posting a notification once everything is stored.
 */
#include "daybrook/app/PreferencesController.h"

#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/app/DyColorController.h"
#include "daybrook/app/DyPriorityColorsController.h"
#include "daybrook/app/DyWakeUpHelper.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrook/views/DyClockControllerSupport.h"
#include "daybrook/window/DySelectionThemeEditorSupport.h"
#include "daybrook/window/SelectionThemeController.h"
#include "Datefold/ClockView.h"
#include "DyFoundation/DayUtilities.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/StringFormat.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

using platform::Button;
using platform::CalendarDate;
using platform::Rect;
using platform::StringsTable::localizedString;

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

QString text(const char* key) { return localizedString(QString::fromLatin1(key)); }

// The window's content: rows from the top.
class ContentView : public platform::View {
public:
    using View::View;
    // makeWindow lays out rows by adding to y, which needs y to grow downwards; unflipped, the
    // rows would run from the bottom up.
    bool isFlipped() const override { return true; }
};

constexpr double kWidth = 1340;
constexpr double kHeight = 560;
// Distance between the left edges of the first three columns, which start at 20, 390 and 760. The
// fourth starts 230 after the third, at 990.
constexpr double kColumn = 370;
constexpr double kMargin = 20;
constexpr double kLine = 26;

const QString kUseMetalicWindows = QStringLiteral("UseMetalicWindows");

// Returned by reference, so that the accessor can fill the slot and the release can empty it.
std::shared_ptr<PreferencesController>& sharedSlot()
{
    static std::shared_ptr<PreferencesController> shared;
    return shared;
}

} // namespace

// The callbacks look up the helper and the document controller when they are called, not when the
// environment is made, so building one does not create either.
PreferencesController::Environment PreferencesController::programEnvironment()
{
    Environment environment;
    environment.isWakeUpActive = [] { return DyWakeUpHelper::sharedHelper()->isWakeUpActive(); };
    environment.canAuthorize = [] { return DyWakeUpHelper::sharedHelper()->canAuthorize(); };
    environment.setWakeUp = [](bool on) {
        if (on)
            DyWakeUpHelper::sharedHelper()->authorize();
        else
            DyWakeUpHelper::sharedHelper()->deauthorize();
    };
    environment.updateDisplay = [](bool display) {
        // Without a shared document controller there is nothing to refresh and the call does
        // nothing.
        if (const auto documents = CalendarDocumentController::sharedCalendarDocumentController())
            documents->updateDisplay(display);
    };
    return environment;
}

std::shared_ptr<PreferencesController> PreferencesController::sharedPreferencesController()
{
    auto& shared = sharedSlot();
    if (!shared) {
        shared = std::make_shared<PreferencesController>();
        // Registered only when a controller is made. After a release the slot is empty, so a later
        // call makes a new controller and registers again.
        platform::SharedInstances::releaseAtEnd(&PreferencesController::releaseSharedPreferencesController);
    }
    return shared;
}

void PreferencesController::releaseSharedPreferencesController()
{
    auto& shared = sharedSlot();
    // A window that was never loaded needs no closing.
    if (shared && shared->isWindowLoaded())
        shared->close();
    // Compared before the reset below, while shared still names this controller. A different
    // controller installed there stays in place.
    if (DyPreferencesSupport::sharedPreferencesController() == shared)
        DyPreferencesSupport::install(nullptr);
    shared.reset();
}

PreferencesController::PreferencesController(Environment environment)
    : m_environment(std::move(environment)),
      m_priorityColorsController(std::make_shared<DyPriorityColorsController>()),
      m_colorController(std::make_shared<DyColorController>()),
      m_themeController(std::make_shared<SelectionThemeController>())
{
    // apply and cancel reach the theme pane through this shared slot and not through the member,
    // so the controller made last supplies the editor they use.
    DySelectionThemeEditorSupport::install(m_themeController);
    // Wraps a member function so that it can be called by its action name. The names have to match
    // those given to setAction in makeWindow, and the lambda keeps a bare this, so a registered
    // action must not be run after the controller is gone.
    const auto action = [this](const char* name, void (PreferencesController::*member)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, member](platform::Object* sender) { (this->*member)(sender); });
    };
    action("apply:", &PreferencesController::apply);
    action("cancel:", &PreferencesController::cancel);
    action("startHourAction:", &PreferencesController::startHourAction);
    action("endHourAction:", &PreferencesController::endHourAction);
    action("showClockAction:", &PreferencesController::showClockAction);
    action("setAutoSaveValue:", &PreferencesController::setAutoSaveValue);
    action("wakeUpFromSleepAction:", &PreferencesController::wakeUpFromSleepAction);
    action("setFontAction:", &PreferencesController::setFontAction);
    action("changeFont:", &PreferencesController::changeFont);
    action("checkNow:", &PreferencesController::checkNow);
    // The week matrix and the animate-clock switch are read on Apply.
    registerAction(QStringLiteral("weekAction:"), [](platform::Object*) {});
    registerAction(QStringLiteral("animateClockAction:"), [](platform::Object*) {});
}

PreferencesController::~PreferencesController()
{
    // Takes out only its own editor; if another controller has installed one since, that one
    // stays.
    if (DySelectionThemeEditorSupport::sharedEditor() == m_themeController)
        DySelectionThemeEditorSupport::install(nullptr);
}

// The position in this list is the tag of the pop-up's item, by which apply finds the mode to
// store. The defaults hold the word itself and not its position, so a new order keeps stored
// choices valid, but the first entry is also what showUpdateCheck falls back to.
const QStringList& PreferencesController::updateModes()
{
    static const QStringList modes{QStringLiteral("automatic"), QStringLiteral("dailycheck"), QStringLiteral("weeklycheck"),
                                   QStringLiteral("monthlycheck"), QStringLiteral("never")};
    return modes;
}

// ---- The window

std::shared_ptr<platform::Window> PreferencesController::makeWindow()
{
    auto window = std::make_shared<platform::Window>(Rect(120, 120, kWidth, kHeight),
                                                     platform::TitledWindowMask | platform::ClosableWindowMask);
    window->setTitle(text("Preferences"));
    auto content = std::make_shared<ContentView>(Rect(0, 0, kWidth, kHeight));
    window->setContentView(content);

    const auto add = [&](const std::shared_ptr<platform::View>& view) { content->addSubview(view); };
    const auto label = [&](const QString& title, const Rect& frame) { add(platform::TextField::labelWithString(title, frame)); };
    // Adds a switch with a localized title and returns it for the member that keeps it. A switch
    // without an action does nothing when clicked and is read on Apply.
    const auto check = [&](const char* title, double x, double y, const char* action = nullptr) {
        auto button = std::make_shared<Button>(Rect(x, y, kColumn - 20, 22), Button::Type::Switch);
        button->setTitle(text(title));
        if (action)
            button->setAction(QString::fromLatin1(action), this);
        add(button);
        return button;
    };

    // ---- First column: week, focus hours, autosave, editing, source list, moving along.
    double x = kMargin, y = kMargin;
    label(text("Week starts on:"), Rect(x, y, 200, 20));
    auto radio = std::make_shared<platform::ButtonCell>();
    radio->setButtonType(platform::ButtonType::Radio);
    // One row of the days' short names, tagged with their numbers.
    m_weekMatrix = std::make_shared<platform::Matrix>(Rect(x, y + 22, 7 * 50, 20), platform::MatrixMode::Radio, radio, 1, 7);
    m_weekMatrix->setCellSize({50, 19});
    const QStringList days = platform::LocaleInfo::current().shortWeekdayNames;
    // The tag, 0 to 6, is the index into the locale's day names and the number stored as
    // WeekStartsOnDay. value() gives an empty title if the list has fewer than seven names, where
    // plain indexing would run past its end.
    for (int day = 0; day < 7; ++day) {
        const auto cell = m_weekMatrix->cellAtRow(0, day);
        cell->setTitle(days.value(day));
        cell->setTag(day);
    }
    m_weekMatrix->setAction(QStringLiteral("weekAction:"), this);
    add(m_weekMatrix);
    y += 22 + 20 + 14;

    label(text("Day starts at:"), Rect(x, y, 110, 20));
    m_startHourField = std::make_shared<platform::TextField>(Rect(x + 112, y, 36, 22));
    // Field and slider send the same action; the handler tells them apart by the sender.
    m_startHourField->setAction(QStringLiteral("startHourAction:"), this);
    m_startSlider = std::make_shared<platform::Slider>(Rect(x + 154, y, 120, 22));
    // These limits are also the range to which focusHourAction clamps typed hours, so they are the
    // one place to change it. The start runs from 0 to 23 and the end from 1 to 24, where 24 is
    // the midnight that closes the day.
    m_startSlider->setMinValue(0);
    m_startSlider->setMaxValue(23);
    m_startSlider->setAction(QStringLiteral("startHourAction:"), this);
    add(m_startHourField);
    add(m_startSlider);
    label(text("Day ends at:"), Rect(x, y + 30, 110, 20));
    m_endHourField = std::make_shared<platform::TextField>(Rect(x + 112, y + 30, 36, 22));
    m_endHourField->setAction(QStringLiteral("endHourAction:"), this);
    m_endSlider = std::make_shared<platform::Slider>(Rect(x + 154, y + 30, 120, 22));
    m_endSlider->setMinValue(1);
    m_endSlider->setMaxValue(24);
    m_endSlider->setAction(QStringLiteral("endHourAction:"), this);
    add(m_endHourField);
    add(m_endSlider);
    m_clockView = std::make_shared<ClockView>(Rect(x + 280, y, 52, 52));
    add(m_clockView);
    y += 66;

    label(text("Autosave:"), Rect(x, y, 110, 20));
    m_autosaveSlider = std::make_shared<platform::Slider>(Rect(x + 112, y, 162, 22));
    m_autosaveSlider->setMinValue(0);
    // Counted in minutes, so the far end of the slider reads as 3 hours.
    m_autosaveSlider->setMaxValue(180);
    m_autosaveSlider->setAction(QStringLiteral("setAutoSaveValue:"), this);
    add(m_autosaveSlider);
    m_autosaveField = platform::TextField::labelWithString(QString(), Rect(x + 112, y + 22, 162, 20));
    add(m_autosaveField);
    y += 46;
    m_autosaveSharedButton = check("Save shared calendars at once", x, y);
    m_enterKeyButton = check("Enter key starts a new line", x, y + kLine);
    m_wakeUpFromSleepButton = check("Wake the computer for alarms", x, y + 2 * kLine, "wakeUpFromSleepAction:");
    y += 3 * kLine + 4;
    label(text("Calendar list:"), Rect(x, y + 2, 110, 20));
    m_drawerPositionButton = std::make_shared<platform::PopUpButton>(Rect(x + 112, y, 162, 24));
    m_drawerPositionButton->addItemsWithTitles({text("Left"), text("Right")});
    // Left gets tag 1 and Right tag 0, the pairing that loadControls and apply both count on.
    m_drawerPositionButton->setTagOfItemAtIndex(1, 0);
    m_drawerPositionButton->setTagOfItemAtIndex(0, 1);
    add(m_drawerPositionButton);
    y += 34;
    label(text("Move to today when not done:"), Rect(x, y, 280, 20));
    y += 22;
    m_moveNoStateButton = check("To-dos without status", x, y);
    m_moveUncompletedButton = check("Uncompleted to-dos", x, y + kLine);
    m_moveInProcessButton = check("To-dos in process", x, y + 2 * kLine);
    m_moveTentativeButton = check("Tentative appointments", x, y + 3 * kLine);
    m_moveDraftButton = check("Draft notes", x, y + 4 * kLine);

    // ---- Second column: appearance, font, updates.
    x = kMargin + kColumn;
    y = kMargin;
    m_useMetalicButton = check("Textured windows", x, y);
    m_useEffectButton = check("Drawing effects", x, y + kLine);
    m_displayLocationButton = check("Show locations", x, y + 2 * kLine);
    m_displayNoteButton = check("Show notes", x, y + 3 * kLine);
    m_showClockButton = check("Show the clock while moving items", x, y + 4 * kLine, "showClockAction:");
    // Indented because it depends on the switch above: it is enabled only while the clock is to be
    // shown.
    m_animateClockButton = check("Animate the clock", x + 18, y + 5 * kLine, "animateClockAction:");
    m_animateHoursButton = check("Animate hours", x, y + 6 * kLine);
    m_animateViewsButton = check("Animate views", x, y + 7 * kLine);
    m_animateMovesButton = check("Animate moves", x, y + 8 * kLine);
    m_showLabelToolTipsButton = check("Tool tips on labels", x, y + 9 * kLine);
    m_showItemToolTipsButton = check("Tool tips on items", x, y + 10 * kLine);
    y += 11 * kLine + 10;
    label(text("Item font:"), Rect(x, y, 90, 20));
    m_fontField = std::make_shared<platform::TextField>(Rect(x, y + 22, 200, 24));
    // Shows the choice made in the font panel; updateFontField is what fills it.
    m_fontField->setEditable(false);
    add(m_fontField);
    auto setFont = std::make_shared<Button>(Rect(x + 206, y + 20, 90, 28));
    setFont->setTitle(text("Set..."));
    setFont->setAction(QStringLiteral("setFontAction:"), this);
    add(setFont);
    y += 60;
    label(text("Look for updates:"), Rect(x, y + 2, 120, 20));
    m_checkForUpdateModeButton = std::make_shared<platform::PopUpButton>(Rect(x + 122, y, 174, 24));
    // Item index, tag and position in updateModes() are kept equal. The titles are localized, so
    // showUpdateCheck has to look for the localized word.
    for (int tag = 0; tag < updateModes().size(); ++tag) {
        m_checkForUpdateModeButton->addItemWithTitle(localizedString(updateModes()[tag]));
        m_checkForUpdateModeButton->setTagOfItemAtIndex(tag, tag);
    }
    add(m_checkForUpdateModeButton);
    label(text("Last checked:"), Rect(x, y + 30, 120, 20));
    m_lastCheckedField = platform::TextField::labelWithString(QString(), Rect(x + 122, y + 30, 174, 20));
    add(m_lastCheckedField);
    m_checkNowButton = std::make_shared<Button>(Rect(x + 122, y + 54, 120, 28));
    m_checkNowButton->setTitle(text("Check Now"));
    m_checkNowButton->setAction(QStringLiteral("checkNow:"), this);
    add(m_checkNowButton);

    // ---- Third column: the colour panes.
    x = kMargin + 2 * kColumn;
    y = kMargin;
    label(text("Priority colors:"), Rect(x, y, 200, 20));
    // Moves a pane to the current column without changing its size and returns its lower edge, so
    // that the next row can be placed below a pane whose height is not known here.
    const auto place = [&](const std::shared_ptr<platform::View>& pane, double top) {
        Rect frame = pane->frame();
        frame.origin = {x, top};
        pane->setFrame(frame);
        add(pane);
        return top + frame.size.height;
    };
    y = place(m_priorityColorsController->view(), y + 24) + 12;
    label(text("Day colors:"), Rect(x, y, 200, 20));
    place(m_colorController->view(), y + 24);

    // ---- Fourth column: the event list's periods.
    x = kMargin + 2 * kColumn + 230;
    y = kMargin;
    label(text("Event list periods:"), Rect(x, y, 200, 20));
    place(m_themeController->view(), y + 24);

    // ---- Cancel and Apply.
    m_cancelButton = std::make_shared<Button>(Rect(kWidth - 2 * 110 - kMargin, kHeight - 44, 100, 30));
    m_cancelButton->setTitle(text("Cancel"));
    m_cancelButton->setAction(QStringLiteral("cancel:"), this);
    m_applyButton = std::make_shared<Button>(Rect(kWidth - 110 - kMargin + 10, kHeight - 44, 100, 30));
    m_applyButton->setTitle(text("Apply"));
    m_applyButton->setAction(QStringLiteral("apply:"), this);
    add(m_cancelButton);
    add(m_applyButton);
    return window;
}

// ---- Showing

void PreferencesController::showWindow(platform::Object* sender)
{
    if (const auto clock = DyClockControllerSupport::sharedClockController())
        clock->orderOut();
    // The lines below use controls that makeWindow creates, so the base class has to bring up the
    // window first.
    WindowController::showWindow(sender);
    // focusHourAction turns on a handle when its hour is changed; a new showing starts without
    // them.
    m_clockView->hideHandle();
    loadControls();
    const platform::Font font = DyXMLUserDefaultAttributes::defaultUserFont();
    // apply takes the font from the font manager, not from a control. Selecting the stored font
    // here makes an untouched font compare as unchanged and clears a choice left from an earlier,
    // cancelled showing.
    platform::FontManager::sharedFontManager()->setSelectedFont(font, false);
    updateFontField(font);
    showUpdateCheck();
    // Reads the sliders, so it has to follow loadControls.
    updateClockView();
    m_priorityColorsController->didShowWindow(sender);
    m_colorController->didShowWindow(sender);
}

// Copies the stored settings into the controls, replacing whatever was left in them. The keys have
// to match those written by settingsFromControls and apply, or a choice would be stored under one
// name and read under another.
void PreferencesController::loadControls()
{
    platform::UserDefaults& d = defaults();
    const auto state = [&d](Button& button, const char* key) { button.setState(d.boolForKey(QString::fromLatin1(key)) ? 1 : 0); };
    m_weekMatrix->selectCellWithTag(int(d.integerForKey(QStringLiteral("WeekStartsOnDay"))));
    // Field and slider both get the stored hour, since focusHourAction compares the two to see
    // whether anything changed.
    const int start = int(d.integerForKey(QStringLiteral("FocusStart")));
    m_startHourField->setStringValue(QString::number(start));
    m_startSlider->setIntValue(start);
    const int end = int(d.integerForKey(QStringLiteral("FocusEnd")));
    m_endHourField->setStringValue(QString::number(end));
    m_endSlider->setIntValue(end);
    // A negative stored value counts as 0, which reads as Off. Without the limit, the unsigned
    // conversion below would turn -1 into a huge number of minutes.
    const qlonglong autosave = std::max<qlonglong>(0, d.integerForKey(QStringLiteral("AutosaveValue")));
    m_autosaveSlider->setIntValue(int(autosave));
    setAutoSaveMinutes(unsigned(autosave));
    state(*m_autosaveSharedButton, "AutosaveShared");
    state(*m_enterKeyButton, "EnterKeyNewline");
    // The state comes from the wake-up callbacks and not from the defaults. A missing callback
    // counts as no, so an empty Environment gives a switch that is off and disabled.
    m_wakeUpFromSleepButton->setState(m_environment.isWakeUpActive && m_environment.isWakeUpActive() ? 1 : 0);
    m_wakeUpFromSleepButton->setEnabled(m_environment.canAuthorize && m_environment.canAuthorize());
    state(*m_showClockButton, "ShowClock");
    state(*m_displayLocationButton, "display-location");
    state(*m_displayNoteButton, "display-note");
    state(*m_animateClockButton, "AnimateClock");
    // The same rule as in showClockAction, applied to the stored value.
    m_animateClockButton->setEnabled(d.boolForKey(QStringLiteral("ShowClock")));
    state(*m_animateHoursButton, "AnimateHours");
    state(*m_animateViewsButton, "AnimateViews");
    state(*m_animateMovesButton, "AnimateMoves");
    m_animateMovesButton->setEnabled(true);
    state(*m_moveNoStateButton, "MoveNoStateTodos");
    state(*m_moveUncompletedButton, "MoveUncompletedTodos");
    state(*m_moveInProcessButton, "MoveInProcessTodos");
    state(*m_moveTentativeButton, "MoveTentativeAppointments");
    state(*m_moveDraftButton, "MoveDraftNotes");
    // Any stored value other than "left", also a missing one, selects Right.
    m_drawerPositionButton->selectItemWithTag(d.stringForKey(QStringLiteral("BookmarkPosition")) == u"left" ? 1 : 0);
    state(*m_useMetalicButton, "UseMetalicWindows");
    m_useMetalicButton->setEnabled(true);
    state(*m_showLabelToolTipsButton, "ShowLabelToolTips");
    state(*m_showItemToolTipsButton, "ShowItemToolTips");
    state(*m_useEffectButton, "DrawEffects");
}

void PreferencesController::showUpdateCheck()
{
    platform::UserDefaults& d = defaults();
    const QString mode = localizedString(d.stringForKey(QStringLiteral("CheckForUpdateMode")));
    const int index = m_checkForUpdateModeButton->indexOfItemWithTitle(mode);
    // A mode that is not among the titles, such as an unset one, shows as the first mode. This
    // only changes the display; the default is written when apply runs.
    m_checkForUpdateModeButton->selectItemAtIndex(index >= 0 ? index : m_checkForUpdateModeButton->indexOfItemWithTitle(localizedString(updateModes()[0])));
    const QString last = d.stringForKey(QStringLiteral("LastCheckedForUpdate"));
    // Stays empty when no check is recorded and when the text does not parse as month/day/year,
    // such as "03/09/24". Both cases show "not yet checked". The parse form is fixed, while the
    // display follows the user's short date format.
    std::optional<CalendarDate> date;
    if (!last.isEmpty())
        date = CalendarDate::dateWithString(last, QStringLiteral("%m/%d/%y"));
    m_lastCheckedField->setStringValue(
        date ? EventDisplayDateExtensions::descriptionForType(*date, 0, d.stringForKey(QStringLiteral("NSShortDateFormatString")))
             : text("not yet checked"));
}

// ---- Focus hours

void PreferencesController::updateClockView()
{
    // The clock view takes dates, so the hours are added to today's midnight as seconds: 9 and 17
    // become 32400 and 61200. The hours come from the sliders, so a typed hour has to be copied to
    // its slider before this is called.
    const CalendarDate midnight = DayUtilities::firstOfDay(CalendarDate::now(CalendarDate::defaultTimeZone()));
    m_clockView->setStart(midnight.dateByAddingTimeInterval(m_startSlider->intValue() * 3600.0),
                          midnight.dateByAddingTimeInterval(m_endSlider->intValue() * 3600.0));
}

void PreferencesController::startHourAction(platform::Object* sender) { focusHourAction(sender, true); }

void PreferencesController::endHourAction(platform::Object* sender) { focusHourAction(sender, false); }

// Serves both focus hours. The control that sent the action supplies the value and its partner is
// brought into line; a sender other than the slider is treated as the field.
void PreferencesController::focusHourAction(platform::Object* sender, bool start)
{
    platform::TextField& field = start ? *m_startHourField : *m_endHourField;
    platform::Slider& slider = start ? *m_startSlider : *m_endSlider;
    const bool fromSlider = sender == &slider;
    // Text that is no number gives 0, which the clamp below keeps for the start hour and raises to
    // 1 for the end hour.
    int value = fromSlider ? slider.intValue() : field.stringValue().trimmed().toInt();
    // What the other control shows now, read before anything is changed.
    const int partner = fromSlider ? field.stringValue().trimmed().toInt() : slider.intValue();
    if (fromSlider && slider.window())
        slider.window()->makeFirstResponder(&slider);
    // A typed 30 becomes 23 as a start hour and 24 as an end hour.
    value = std::clamp(value, slider.minValue(), slider.maxValue());
    if (start)
        m_clockView->setDrawStartHandle(true);
    else
        m_clockView->setDrawEndHandle(true);
    // The field shows the hour that counts, also when the typed one was out of range.
    if (!fromSlider && field.stringValue().trimmed() != QString::number(value))
        field.setStringValue(QString::number(value));
    // Only a real difference moves the partner and redraws the clock. If 30 is typed while the
    // start slider is at 23, the field is put back to 23 and nothing else happens. The slider has
    // to follow the field because it is the slider that is stored on Apply.
    if (value != partner) {
        if (fromSlider)
            field.setStringValue(QString::number(value));
        else
            slider.setIntValue(value);
        updateClockView();
    }
}

// ---- Autosave, clock, wake-up, font, updates

void PreferencesController::showClockAction(platform::Object* sender)
{
    const auto* button = dynamic_cast<Button*>(sender);
    // A sender that is no button counts as off, so the animation switch is then disabled.
    m_animateClockButton->setEnabled(button && button->state() == 1);
}

void PreferencesController::setAutoSaveValue(platform::Object* sender)
{
    // Only the label follows the slider here; the value itself is stored by apply.
    if (const auto* slider = dynamic_cast<platform::Slider*>(sender))
        setAutoSaveMinutes(unsigned(std::max(0, slider->intValue())));
}

// Splits the minutes into hours and a rest and picks a phrase for each case: 1 gives "1 minute",
// 45 "45 min", 60 "1 hour", 90 "1 hour 30 min", 120 "2 hrs" and 150 "2 hrs 30 min", each before
// translation. Whole phrases are looked up, so a translation can order its words freely.
QString PreferencesController::autosaveLabel(unsigned minutes)
{
    using platform::StringFormat::formatText;
    const unsigned hours = minutes / 60;
    const unsigned rest = minutes % 60;
    // Has to come before the test for less than an hour, which zero would pass as well.
    if (minutes == 0)
        return text("Off");
    if (minutes < 60)
        return minutes == 1 ? text("1 minute") : formatText(text("%d min"), {QString::number(minutes)});
    if (hours == 1)
        return rest == 0 ? text("1 hour") : formatText(text("1 hour %d min"), {QString::number(rest)});
    return rest == 0 ? formatText(text("%d hrs"), {QString::number(hours)})
                     : formatText(text("%d hrs %d min"), {QString::number(hours), QString::number(rest)});
}

void PreferencesController::setAutoSaveMinutes(unsigned minutes) { m_autosaveField->setStringValue(autosaveLabel(minutes)); }

// Takes effect when clicked, without waiting for Apply, and cancel does not take it back. The next
// showing asks the environment for the state again.
void PreferencesController::wakeUpFromSleepAction(platform::Object*)
{
    if (m_environment.setWakeUp)
        m_environment.setWakeUp(m_wakeUpFromSleepButton->state() == 1);
}

void PreferencesController::setFontAction(platform::Object*)
{
    // Font changes then reach this controller, the window's next responder.
    if (platform::Window* w = window())
        w->makeFirstResponder(nullptr);
    platform::FontManager::sharedFontManager()->orderFrontFontPanel();
}

// Only updates the display. The selection stays with the font manager until apply stores it.
void PreferencesController::changeFont(platform::Object*)
{
    updateFontField(platform::FontManager::sharedFontManager()->selectedFont());
}

void PreferencesController::updateFontField(const std::optional<platform::Font>& font)
{
    // No font or a null font is shown as the system font at 10 points, so the field always has
    // something to draw with.
    const platform::Font shown = font && !font->isNull() ? *font : platform::QtFont::systemFontOfSize(10);
    // The size is cut to a whole number, so 12.5 points reads as 12.
    m_fontField->setStringValue(
        platform::StringFormat::formatText(QStringLiteral("%@ - %d"), {shown.familyName(), QString::number(int(shown.pointSize()))}));
    m_fontField->setFont(shown);
    m_fontField->setAlignment(platform::TextAlignment::Center);
    m_fontField->setNeedsDisplay(true);
}

void PreferencesController::checkNow(platform::Object* sender)
{
    // No target is named, so this controller does not need to know who carries out the check.
    platform::Application::sendAction(QStringLiteral("checkForUpdates:"), nullptr, sender);
}

// The theme pane is not asked: only the priority and day colors count as color editing here.
bool PreferencesController::isEditingColor() const
{
    return m_priorityColorsController->isEditingColor() || m_colorController->isEditingColor();
}

// ---- Apply and Cancel

QString PreferencesController::applyWindowStyle()
{
    platform::UserDefaults& d = defaults();
    // Read before the writes below, because the notice depends on whether the style changes. The
    // result is empty when it stays the same and holds the text for apply to show when it switches
    // either way.
    const bool stored = d.boolForKey(kUseMetalicWindows);
    const QString newWindows = text("New window style will be used for the next calendars you open.");
    if (m_useMetalicButton->state() == 1) {
        d.setObject(true, kUseMetalicWindows);
        // Choosing textured windows also turns on this setting; choosing plain ones leaves it as
        // it is and clears SetMetalicWhileTerminating instead.
        d.setObject(true, QStringLiteral("UseTextNavigator"));
        return stored ? QString() : newWindows;
    }
    d.setObject(false, QStringLiteral("SetMetalicWhileTerminating"));
    d.setObject(false, kUseMetalicWindows);
    return stored ? newWindows : QString();
}

// Collects keys and values without storing them, which leaves the writing to apply. Window style,
// list position and update mode are not among them: apply handles those itself, as they need more
// than a plain copy.
std::vector<std::pair<QString, QVariant>> PreferencesController::settingsFromControls() const
{
    const platform::Font selected = platform::FontManager::sharedFontManager()->selectedFont();
    std::vector<std::pair<QString, QVariant>> settings{
        {QStringLiteral("DefaultFontName"), selected.familyName()},
        {QStringLiteral("DefaultFontSize"), qlonglong(selected.pointSize())},
    };
    const auto flag = [&settings](const Button& button, const char* key) {
        settings.emplace_back(QString::fromLatin1(key), button.state() == 1);
    };
    const auto number = [&settings](qlonglong value, const char* key) { settings.emplace_back(QString::fromLatin1(key), value); };
    flag(*m_autosaveSharedButton, "AutosaveShared");
    number(m_autosaveSlider->intValue(), "AutosaveValue");
    // With no day selected the key is left out, so the stored week start survives.
    if (const auto cell = m_weekMatrix->selectedCell())
        number(cell->tag(), "WeekStartsOnDay");
    // Taken from the sliders, whose hours are already within their limits, and not from the typed
    // text.
    number(m_startSlider->intValue(), "FocusStart");
    number(m_endSlider->intValue(), "FocusEnd");
    flag(*m_enterKeyButton, "EnterKeyNewline");
    flag(*m_showClockButton, "ShowClock");
    flag(*m_displayLocationButton, "display-location");
    flag(*m_displayNoteButton, "display-note");
    // Stored even while the switch is disabled, so the choice is still there when the clock is
    // turned on again.
    flag(*m_animateClockButton, "AnimateClock");
    flag(*m_animateHoursButton, "AnimateHours");
    flag(*m_animateViewsButton, "AnimateViews");
    flag(*m_animateMovesButton, "AnimateMoves");
    flag(*m_useEffectButton, "DrawEffects");
    flag(*m_moveNoStateButton, "MoveNoStateTodos");
    flag(*m_moveUncompletedButton, "MoveUncompletedTodos");
    flag(*m_moveInProcessButton, "MoveInProcessTodos");
    flag(*m_moveDraftButton, "MoveDraftNotes");
    flag(*m_moveTentativeButton, "MoveTentativeAppointments");
    flag(*m_showLabelToolTipsButton, "ShowLabelToolTips");
    flag(*m_showItemToolTipsButton, "ShowItemToolTips");
    return settings;
}

void PreferencesController::apply(platform::Object* sender)
{
    platform::UserDefaults& d = defaults();
    const auto manager = platform::FontManager::sharedFontManager();
    const platform::Font selected = manager->selectedFont();
    const platform::Font current = DyXMLUserDefaultAttributes::defaultUserFont();
    // Worked out before the loop below stores the new font; afterwards the stored font would be
    // the selected one and no change would be seen.
    const bool fontChanged = selected.familyName() != current.familyName() || selected.pointSize() != current.pointSize();
    manager->closeFontPanel();
    for (const auto& [key, value] : settingsFromControls())
        d.setObject(value, key);
    const QString notice = applyWindowStyle();
    d.setObject(m_drawerPositionButton->selectedTag() == 1 ? QStringLiteral("left") : QStringLiteral("right"),
                QStringLiteral("BookmarkPosition"));
    const int mode = m_checkForUpdateModeButton->selectedTag();
    // With no valid tag the stored mode is left alone, and the list is never indexed out of range.
    if (mode >= 0 && mode < updateModes().size())
        d.setObject(updateModes()[mode], QStringLiteral("CheckForUpdateMode"));

    // The editor is looked up in the shared slot, which may be empty.
    if (const auto themes = DySelectionThemeEditorSupport::sharedEditor())
        themes->apply();
    m_priorityColorsController->apply(sender);
    m_colorController->apply(sender);
    close();
    // The preferences window is already closed at this point, so the notice is not attached to it.
    if (!notice.isEmpty())
        platform::Alert::beginSheetModalForWindow(
            {platform::Alert::Style::Informational, text("New Window Style"), notice, {text("Ok")}}, nullptr);

    QVariantMap userInfo;
    // Observers find "Font" with the new size only when the family or the size changed; a missing
    // entry means the font is the same. The attributes are reset after the new font was stored, so
    // that they do not keep the old one.
    if (fontChanged) {
        d.removeObjectForKey(QStringLiteral("CurrentFontSize"));
        userInfo.insert(QStringLiteral("Font"), double(selected.pointSize()));
        DyXMLUserDefaultAttributes::resetDefaultUserAttributes();
    }
    if (m_environment.updateDisplay)
        m_environment.updateDisplay(true);
    // Posted last, so observers that read the defaults in response find the new values already in
    // place.
    platform::NotificationCenter::defaultCenter().postNotificationName(kPreferencesChangedNotification, QVariant(), userInfo);
}

// The plain controls need no undoing: they are stored only by apply and loaded afresh at the next
// showing. The theme and color panes keep their own state, so each is told to drop its changes
// before the window closes.
void PreferencesController::cancel(platform::Object* sender)
{
    if (const auto themes = DySelectionThemeEditorSupport::sharedEditor())
        themes->cancel();
    m_priorityColorsController->cancel(sender);
    m_colorController->cancel(sender);
    close();
}
