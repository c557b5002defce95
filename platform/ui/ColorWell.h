#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {

// A colour well: a framed swatch of its colour. A click activates it (or
// deactivates it when it is active) and brings the shared colour panel
// forward with the well's colour; while it is active, every colour the user
// chooses in the panel becomes the well's and sends the well's action (by
// name to the target, or along the responder chains when the target is
// nullptr). An exclusive activation, as a click gives without Shift,
// deactivates every other well, so that one well is active at a time.
class ColorWell : public View {
public:
    explicit ColorWell(const Rect& frame = Rect());
    ~ColorWell() override;
    QString className() const override { return QStringLiteral("NSColorWell"); }

    Color color() const { return m_color; }
    void setColor(const Color& color);

    bool isActive() const { return m_active; }
    void activate(bool exclusive);
    void deactivate();
    // The wells that are active now.
    static std::vector<ColorWell*> activeWells();

    bool isBordered() const { return m_bordered; }
    void setBordered(bool flag);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool flag);

    const QString& action() const { return m_action; }
    Responder* target() const { return m_target; }
    void setAction(const QString& action, Responder* target = nullptr);

    void drawRect(const Rect& rect) override;
    void mouseDown(const Event& event) override;
    bool acceptsFirstMouse(const Event*) const override { return true; }

private:
    void takeColorFromPanel();

    Color m_color = Color::whiteColor();
    bool m_active = false;
    bool m_bordered = true;
    bool m_enabled = true;
    QString m_action;
    Responder* m_target = nullptr;
};

} // namespace platform
