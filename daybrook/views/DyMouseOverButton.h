#pragma once

#include "daybrook/views/DyEventImageButtonCell.h"

// A button cell that shows one of three images of a theme by its state: the
// theme's own image in state 0, "<theme>Pressed" in state 1 and
// "<theme>Over" in state −1 (and in state 0 while disabled). A press puts
// it into state −1; releasing the mouse returns it to 0, and tracking that
// ends with the mouse still down leaves it in state 1.
class DyMouseOverButton : public DyEventImageButtonCell {
public:
    // A text cell titled with the theme, showing the theme.
    explicit DyMouseOverButton(const QString& theme = QString());

    QString className() const override { return QStringLiteral("DyMouseOverButton"); }
    std::shared_ptr<platform::Cell> copy() const override;

    const QString& theme() const { return m_theme; }
    void setTheme(const QString& theme) { m_theme = theme; }
    // The theme image for the current state; null with no theme.
    QString themeImageName() const;

    void drawInteriorWithFrame(const platform::Rect& frame, platform::View* controlView) override;
    void highlight(bool flag, const platform::Rect& frame, platform::View* controlView) override;
    // The theme image at the frame's left (2 points in), then the parent's
    // highlight (flag) or its interior.
    void drawWithFrameHighlight(const platform::Rect& frame, bool flag, platform::View* controlView);

    bool startTrackingAt(const platform::Point& point, platform::View* controlView) override;
    void stopTracking(const platform::Point& last, const platform::Point& stop, platform::View* controlView, bool mouseIsUp) override;

private:
    QString m_theme;
};
