#pragma once

#include "daybrook/views/DyPreferencesSupport.h"
#include "platform/core/Font.h"
#include "platform/ui/WindowController.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ClockView;
class DyColorController;
class DyPriorityColorsController;
class SelectionThemeController;

namespace platform {
class Button;
class Matrix;
class PopUpButton;
class Slider;
class TextField;
} // namespace platform

// The preferences window. Each showing fills every control from the user
// defaults; Apply writes them all at once (in a fixed order), lets the
// duration-theme editor and the two colour panes store their work, closes
// the window, tells when new windows take a new window style, refreshes
// every open document and posts "PreferencesChanged" (user info {"Font":
// the new size} when the item font changed). Cancel writes nothing. The
// wake-from-sleep switch and the update-check button act at once.
//
// The focus hours show on a clock face as a start and an end; a typed hour
// outside a slider's range is taken to its nearest end. Main thread.
class PreferencesController : public platform::WindowController, public DyPreferencesSupport {
public:
    // What the window does outside itself (tests put doubles in).
    struct Environment {
        // The wake-up tool: whether it is on, whether rights can be asked
        // for, and switching it on or off.
        std::function<bool()> isWakeUpActive;
        std::function<bool()> canAuthorize;
        std::function<void(bool on)> setWakeUp;
        // Every open document redraws (with display) and autosave takes the new interval.
        std::function<void(bool display)> updateDisplay;
    };
    static Environment programEnvironment();

    static inline const QString kPreferencesChangedNotification = QStringLiteral("PreferencesChanged");

    // The program's window controller, made on first use.
    static std::shared_ptr<PreferencesController> sharedPreferencesController();
    // Closes and drops the shared window controller and its installation
    // (at the end, while the application object still lives).
    static void releaseSharedPreferencesController();

    explicit PreferencesController(Environment environment = programEnvironment());
    ~PreferencesController() override;
    QString className() const override { return QStringLiteral("PreferencesController"); }

    // DyPreferencesSupport: the Preferences action.
    void showWindow() override { showWindow(nullptr); }
    void showWindow(platform::Object* sender) override;
    void apply(platform::Object* sender);
    void cancel(platform::Object* sender);

    void startHourAction(platform::Object* sender);
    void endHourAction(platform::Object* sender);
    void showClockAction(platform::Object* sender);
    void setAutoSaveValue(platform::Object* sender);
    // The label spells out the interval ("Off", "1 minute", "%d min" ...).
    void setAutoSaveMinutes(unsigned minutes);
    static QString autosaveLabel(unsigned minutes);
    void wakeUpFromSleepAction(platform::Object* sender);
    void setFontAction(platform::Object* sender);
    void changeFont(platform::Object* sender);
    // "Name - size" in that font (the user font of 10 points when none is given).
    void updateFontField(const std::optional<platform::Font>& font);
    void checkNow(platform::Object* sender);
    // The start and end slider's hours of today on the clock face.
    void updateClockView();

    // What Apply writes from the controls before the window style, in order:
    // the item font, then the settings of the controls.
    std::vector<std::pair<QString, QVariant>> settingsFromControls() const;

    // A well of the colour panes is active: colours chosen now are the
    // preferences', not the selected item's.
    bool isEditingColor() const;

    // ---- The window's controls (made with the window).
    platform::Matrix& weekMatrix() const { return *m_weekMatrix; }
    platform::Slider& autosaveSlider() const { return *m_autosaveSlider; }
    platform::TextField& autosaveField() const { return *m_autosaveField; }
    platform::Button& autosaveSharedButton() const { return *m_autosaveSharedButton; }
    platform::Button& moveNoStateButton() const { return *m_moveNoStateButton; }
    platform::Button& moveUncompletedButton() const { return *m_moveUncompletedButton; }
    platform::Button& moveInProcessButton() const { return *m_moveInProcessButton; }
    platform::Button& moveTentativeButton() const { return *m_moveTentativeButton; }
    platform::Button& moveDraftButton() const { return *m_moveDraftButton; }
    platform::Button& useMetalicButton() const { return *m_useMetalicButton; }
    platform::Button& useEffectButton() const { return *m_useEffectButton; }
    platform::Button& displayLocationButton() const { return *m_displayLocationButton; }
    platform::Button& displayNoteButton() const { return *m_displayNoteButton; }
    platform::PopUpButton& drawerPositionButton() const { return *m_drawerPositionButton; }
    platform::Button& enterKeyButton() const { return *m_enterKeyButton; }
    platform::TextField& fontField() const { return *m_fontField; }
    ClockView& clockView() const { return *m_clockView; }
    platform::TextField& startHourField() const { return *m_startHourField; }
    platform::Slider& startSlider() const { return *m_startSlider; }
    platform::TextField& endHourField() const { return *m_endHourField; }
    platform::Slider& endSlider() const { return *m_endSlider; }
    platform::Button& showClockButton() const { return *m_showClockButton; }
    platform::Button& animateClockButton() const { return *m_animateClockButton; }
    platform::Button& animateHoursButton() const { return *m_animateHoursButton; }
    platform::Button& animateViewsButton() const { return *m_animateViewsButton; }
    platform::Button& animateMovesButton() const { return *m_animateMovesButton; }
    platform::Button& showLabelToolTipsButton() const { return *m_showLabelToolTipsButton; }
    platform::Button& showItemToolTipsButton() const { return *m_showItemToolTipsButton; }
    platform::PopUpButton& checkForUpdateModeButton() const { return *m_checkForUpdateModeButton; }
    platform::TextField& lastCheckedField() const { return *m_lastCheckedField; }
    platform::Button& checkNowButton() const { return *m_checkNowButton; }
    platform::Button& wakeUpFromSleepButton() const { return *m_wakeUpFromSleepButton; }
    platform::Button& applyButton() const { return *m_applyButton; }
    platform::Button& cancelButton() const { return *m_cancelButton; }
    DyPriorityColorsController& priorityColorsController() const { return *m_priorityColorsController; }
    DyColorController& colorController() const { return *m_colorController; }
    // The duration-theme pane, installed as the theme editor while this window lives.
    SelectionThemeController& themeController() const { return *m_themeController; }

    // The update-check modes in the order of their tags 0 to 4.
    static const QStringList& updateModes();

protected:
    std::shared_ptr<platform::Window> makeWindow() override;

private:
    void loadControls();
    void focusHourAction(platform::Object* sender, bool start);
    // The window-style settings from the switch; the notice to show, if any.
    QString applyWindowStyle();
    void showUpdateCheck();

    Environment m_environment;
    std::shared_ptr<platform::Matrix> m_weekMatrix;
    std::shared_ptr<platform::Slider> m_autosaveSlider;
    std::shared_ptr<platform::TextField> m_autosaveField;
    std::shared_ptr<platform::Button> m_autosaveSharedButton;
    std::shared_ptr<platform::Button> m_moveNoStateButton;
    std::shared_ptr<platform::Button> m_moveUncompletedButton;
    std::shared_ptr<platform::Button> m_moveInProcessButton;
    std::shared_ptr<platform::Button> m_moveTentativeButton;
    std::shared_ptr<platform::Button> m_moveDraftButton;
    std::shared_ptr<platform::Button> m_useMetalicButton;
    std::shared_ptr<platform::Button> m_useEffectButton;
    std::shared_ptr<platform::Button> m_displayLocationButton;
    std::shared_ptr<platform::Button> m_displayNoteButton;
    std::shared_ptr<platform::PopUpButton> m_drawerPositionButton;
    std::shared_ptr<platform::Button> m_enterKeyButton;
    std::shared_ptr<platform::TextField> m_fontField;
    std::shared_ptr<ClockView> m_clockView;
    std::shared_ptr<platform::TextField> m_startHourField;
    std::shared_ptr<platform::Slider> m_startSlider;
    std::shared_ptr<platform::TextField> m_endHourField;
    std::shared_ptr<platform::Slider> m_endSlider;
    std::shared_ptr<platform::Button> m_showClockButton;
    std::shared_ptr<platform::Button> m_animateClockButton;
    std::shared_ptr<platform::Button> m_animateHoursButton;
    std::shared_ptr<platform::Button> m_animateViewsButton;
    std::shared_ptr<platform::Button> m_animateMovesButton;
    std::shared_ptr<platform::Button> m_showLabelToolTipsButton;
    std::shared_ptr<platform::Button> m_showItemToolTipsButton;
    std::shared_ptr<platform::PopUpButton> m_checkForUpdateModeButton;
    std::shared_ptr<platform::TextField> m_lastCheckedField;
    std::shared_ptr<platform::Button> m_checkNowButton;
    std::shared_ptr<platform::Button> m_wakeUpFromSleepButton;
    std::shared_ptr<platform::Button> m_applyButton;
    std::shared_ptr<platform::Button> m_cancelButton;
    std::shared_ptr<DyPriorityColorsController> m_priorityColorsController;
    std::shared_ptr<DyColorController> m_colorController;
    std::shared_ptr<SelectionThemeController> m_themeController;
};
