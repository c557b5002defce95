#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace platform {
class Color;
}

// The flipped document view of the inspector's pane area: the current
// pane's view is its only subview, at its top left. It also draws the focus
// card: while the panel is the key window, the control of the pane that is
// being edited sits on a white card with a soft shadow, one point larger on
// every side; a focused control that is not being edited gets none. The
// panes hand it their focused control. Main thread.
class InspectorContentView : public platform::View {
public:
    // Whether this platform draws shadows: it does.
    static bool canDrawShadow() { return true; }

    explicit InspectorContentView(const platform::Rect& frame = platform::Rect());
    QString className() const override { return QStringLiteral("InspectorContentView"); }
    bool isFlipped() const override { return true; }

    // Makes the shadow of the drawing in progress (when shadows are drawn).
    static void setDrawDropShadowSize(const platform::Size& offset, double blurRadius,
                                      const std::optional<platform::Color>& color);
    // On: 4 points below, blurred by 7, light grey at two thirds; off: none.
    static void setDrawDropShadow(bool flag);

    // The control that has the focus, or nothing (not owned); redraws.
    platform::View* control() const { return m_control.lock().get(); }
    void setControl(platform::View* control);
    // The card's rectangle in this view; a rectangle of some width is
    // stored one point larger on every side, one of width 0 as it is.
    platform::Rect controlRect() const { return m_controlRect; }
    void setControlRect(const platform::Rect& rect);

    // The edited control's editor and its frame in the control's
    // superview: the field itself while a text field is edited, the
    // document of a scroll view, else the control; nothing when that
    // editor is not editable.
    static std::optional<platform::Rect> editorFrame(const platform::View& control);

    void drawRect(const platform::Rect& rect) override;

private:
    std::weak_ptr<platform::View> m_control;
    platform::Rect m_controlRect;
};
