/*
 * Draws a colour swatch that follows the shared colour panel while it is active. Activation hands
 * the well's colour to the panel, brings the panel forward and observes its change notification;
 * each notification then copies the panel's colour back and sends the well's action. A
 * process-wide registry of living wells lets an exclusive activation switch off the others.
 * Setting the colour in code redraws the well but sends no action.
 */
#include "platform/ui/ColorWell.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/Event.h"

#include <algorithm>

namespace platform {

namespace {

// Every well alive, to deactivate the others.
std::vector<ColorWell*>& allWells()
{
    // Holds plain, unowned pointers: the constructor adds each well and the destructor must remove
    // it, or activeWells() would read a destroyed object.
    static std::vector<ColorWell*> wells;
    return wells;
}

constexpr double kBorder = 4;

} // namespace

ColorWell::ColorWell(const Rect& frame) : View(frame) { allWells().push_back(this); }

ColorWell::~ColorWell()
{
    std::erase(allWells(), this);
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::vector<ColorWell*> ColorWell::activeWells()
{
    std::vector<ColorWell*> active;
    std::copy_if(allWells().begin(), allWells().end(), std::back_inserter(active), [](ColorWell* w) { return w->m_active; });
    return active;
}

void ColorWell::setColor(const Color& color)
{
    m_color = color;
    setNeedsDisplay(true);
}

void ColorWell::setBordered(bool flag)
{
    m_bordered = flag;
    setNeedsDisplay(true);
}

void ColorWell::setEnabled(bool flag)
{
    m_enabled = flag;
    // A disabled well ignores clicks, so it must stop following the panel here; the user couldn't
    // switch it off afterwards.
    if (!flag)
        deactivate();
    setNeedsDisplay(true);
}

void ColorWell::setAction(const QString& action, Responder* target)
{
    m_action = action;
    m_target = target;
}

void ColorWell::activate(bool exclusive)
{
    // Done before the early return, so an exclusive call on a well that is already active still
    // deactivates the others.
    if (exclusive)
        for (ColorWell* other : activeWells())
            if (other != this)
                other->deactivate();
    if (m_active)
        return;
    m_active = true;
    setNeedsDisplay(true);
    const auto panel = ColorPanel::sharedColorPanel();
    // ColorPanel::setColor() posts nothing, so other wells left active by a Shift-click keep their
    // own colours.
    panel->setColor(m_color);
    panel->orderFront();
    // The observer needs shared ownership of the well; the callback holds it weakly and so doesn't
    // extend its life.
    if (const auto self = std::dynamic_pointer_cast<ColorWell>(weak_from_this().lock())) {
        const std::weak_ptr<ColorWell> weak = self;
        NotificationCenter::defaultCenter().addObserver(self, ColorPanel::kColorDidChangeNotification, QVariant(),
                                                        [weak](const Notification&) {
                                                            if (const auto well = weak.lock())
                                                                well->takeColorFromPanel();
                                                        });
    }
}

void ColorWell::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    NotificationCenter::defaultCenter().removeObserver(this, ColorPanel::kColorDidChangeNotification, QVariant());
    setNeedsDisplay(true);
}

void ColorWell::takeColorFromPanel()
{
    if (!m_active)
        return;
    // The colour is stored before the action goes out, so the receiver can read the new one from
    // the sender.
    setColor(ColorPanel::sharedColorPanel()->color());
    if (!m_action.isEmpty())
        Application::sendAction(m_action, m_target, this);
}

void ColorWell::mouseDown(const Event& event)
{
    if (!m_enabled)
        return;
    // A click on an active well switches off that well alone, with or without Shift.
    if (m_active)
        deactivate();
    else
        activate((event.modifierFlags() & ShiftKeyMask) == 0);
}

void ColorWell::drawRect(const Rect&)
{
    const Rect box = bounds();
    Rect swatch = box;
    if (m_bordered) {
        // A raised frame; an active well shows it pressed in and tinted.
        (m_active ? Color::selectedControlColor() : Color::controlColor()).setFill();
        BezierPath::fillRect(box);
        Color::controlShadowColor().setStroke();
        // Moving in by half a unit centres a one-unit line inside the edge instead of straddling
        // it.
        BezierPath::strokeRect(box.insetBy(0.5, 0.5));
        // With a border of 4, a box of 44 by 24 leaves a swatch of 36 by 16; an unbordered well
        // fills its whole bounds.
        swatch = box.insetBy(kBorder, kBorder);
    }
    (m_enabled ? m_color : m_color.blendedWithFraction(0.5, Color::controlColor())).setFill();
    BezierPath::fillRect(swatch);
    if (m_bordered) {
        Color::controlShadowColor().setStroke();
        BezierPath::strokeRect(swatch.insetBy(0.5, 0.5));
    }
}

} // namespace platform
