#pragma once

#include "daybrook/views/DyMetalicStylePanel.h"

// The inspector's panel: never the main window, and it takes the keyboard
// only while input is meant for it. It accepts input when told to, or while
// a calendar window is the key window; it never becomes key while the alarm
// window is.
class DyInspectorPanel : public DyMetalicStylePanel {
public:
    explicit DyInspectorPanel(const platform::Rect& contentRect,
                              unsigned styleMask = platform::TitledWindowMask | platform::ClosableWindowMask
                                                   | platform::ResizableWindowMask | platform::UtilityWindowMask);
    QString className() const override { return QStringLiteral("DyInspectorPanel"); }

    bool canBecomeKeyWindow() const override;
    bool canBecomeMainWindow() const override { return false; }
    bool acceptsFirstResponder() const override { return acceptsInput(); }
    bool acceptsInput() const;
    void setAcceptsInput(bool flag) { m_acceptsInput = flag; }

    // Whether the window is the alarm window / a calendar window.
    static bool isAlarmWindow(const platform::Window* window);
    static bool isCalendarWindow(const platform::Window* window);

private:
    bool m_acceptsInput = false;
};
