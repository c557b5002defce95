#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

#include <memory>

class FadeOutWindow;
class IBMonthView;

namespace platform {
class TextField;
class Window;
} // namespace platform

// The one controller of the month picker: a borderless floating window with
// a month calendar (month and year pop-ups over a month grid) that opens
// centred one point under a date field, grows out of the field, and serves
// one field at a time. It hides while the application is inactive.
class DyMonthWindowController : public platform::Object {
public:
    // The picker's content size.
    static constexpr platform::Size ContentSize{168, 150};

    // The one controller, made on first use and kept until the process ends.
    static DyMonthWindowController* sharedMonthWindowController();

    DyMonthWindowController();
    ~DyMonthWindowController() override;

    QString className() const override { return QStringLiteral("DyMonthWindowController"); }

    // Builds the picker window (a FadeOutWindow) around the content of a
    // window made to the picker's size, which it then lets go.
    void setWindow(const std::shared_ptr<platform::Window>& window);
    // The picker window.
    FadeOutWindow* helpWindow() const { return m_window.get(); }
    IBMonthView* monthView() const { return m_monthView.get(); }
    // The field the picker is open for, or nullptr.
    platform::TextField* control() const;

    // Shows the picker under the control (screen coordinates, y up): centred,
    // its top one point below the control, nothing keeping it on the screen;
    // the month of the control's date (else of now) with that date selected.
    // A hidden picker grows out of the control; a shown one glides there.
    void showHelpWindowForControl(platform::TextField* control);
    void toggleHelpWindowForControl(platform::TextField* control) { showHelpWindowForControl(control); }
    // Hides the picker at once, or fading.
    void hideWindowForControl(platform::TextField* control, bool fadeOut);
    void hideWindowForControl(platform::TextField* control) { hideWindowForControl(control, false); }
    void fadeOutWindowForControl(platform::TextField* control);
    void installFloatWindow() {}

private:
    // The window of the picker's content as its resources would give it.
    static std::shared_ptr<platform::Window> loadContentWindow(std::shared_ptr<IBMonthView>& monthView);

    std::shared_ptr<FadeOutWindow> m_window;
    std::shared_ptr<IBMonthView> m_monthView;
    std::weak_ptr<platform::Object> m_control;
};
