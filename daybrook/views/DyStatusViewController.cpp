/*
 * Runs a status line with a progress wheel and a delayed clear. updateString sets the text and
 * takes the wheel in or out of the bar; the timer's callback goes through fireClearStatus back to
 * updateString with an empty text. The outlets may be unset, so they are tested before use.
 */
#include "daybrook/views/DyStatusViewController.h"

#include "platform/core/AttributedString.h"
#include "platform/core/Timer.h"
#include "platform/ui/Color.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/StyledLabel.h"

using platform::Rect;

namespace {

constexpr double kWheelSize = 16;
// The gap between the shown wheel and the right end of the bar.
constexpr double kWheelInset = 20;

} // namespace

DyStatusViewController::~DyStatusViewController()
{
    releaseTimer();
}

void DyStatusViewController::awakeFromNib()
{
    if (m_progressView && m_textField) {
        const Rect wheel = m_progressView->frame();
        const double bottom = m_textField->superview() ? m_textField->superview()->bounds().minY() : wheel.minY();
        // The wheel keeps its right edge: at x 200 and 32 wide it moves to 200 + 32 - 16 = 216,
        // and the field below gains the 16 points given up.
        m_progressView->setFrame(Rect(wheel.minX() + wheel.width() - kWheelSize, bottom, kWheelSize, kWheelSize));
        const Rect field = m_textField->frame();
        m_textField->setFrameSize(platform::Size(field.width() + wheel.width() - kWheelSize, field.height()));
    }
    hideProgressView(this);
}

void DyStatusViewController::hide(platform::Object*)
{
    // The clear goes first, so it cannot fire later on a line already hidden; the text itself
    // stays.
    releaseTimer();
    hideProgressView(this);
}

void DyStatusViewController::hideProgressView(platform::Object*)
{
    // The controller keeps the wheel while it is out of the tree.
    if (m_progressView && m_progressView->superview()) {
        m_progressView->stopAnimation();
        m_progressView->removeFromSuperview();
    }
}

void DyStatusViewController::startAnimation(platform::Object* sender)
{
    if (m_progressView)
        m_progressView->startAnimation(sender);
}

void DyStatusViewController::stopAnimation(platform::Object* sender)
{
    if (m_progressView)
        m_progressView->stopAnimation(sender);
}

void DyStatusViewController::updateString(const QString& text, bool showProgress, bool animate)
{
    // Null and empty differ here: a null string leaves the line alone, an empty one blanks it.
    if (!text.isNull() && m_textField) {
        platform::TextAttributes attributes;
        attributes.font = m_textField->font().isNull() ? platform::StyledLabel::labelFont() : m_textField->font();
        attributes.shadow = platform::TextShadow{0, -1, 2, platform::Color::white(1, 0.8).toRGBColor()};
        m_textField->setAttributedStringValue(platform::AttributedString(text, attributes));
        m_textField->display();
    }
    if (!showProgress) {
        hideProgressView(this);
        return;
    }
    if (!m_progressView)
        return;
    // Only a wheel outside the tree is placed and added; one already shown stays where it is and
    // just starts or stops.
    if (!m_progressView->superview() && m_textField && m_textField->superview()) {
        platform::View* bar = m_textField->superview();
        const Rect wheel = m_progressView->frame();
        // In a bar 300 wide, a wheel of 16 goes to x = 300 - 16 - 20 = 264.
        m_progressView->setFrameOrigin(platform::Point(bar->frame().width() - wheel.width() - kWheelInset, wheel.minY()));
        bar->addSubview(m_progressView);
    }
    if (animate)
        m_progressView->startAnimation(this);
    else
        m_progressView->stopAnimation(this);
}

void DyStatusViewController::releaseTimer()
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
}

void DyStatusViewController::fireClearStatus(platform::Timer& timer)
{
    // The text is empty but not null, since a null one would leave the old status standing.
    if (timer.isValid())
        updateString(QString(""), false, false);
    releaseTimer();
}

void DyStatusViewController::clearStatusAfterSeconds(double seconds)
{
    // An earlier clear still running would otherwise cut short the new delay.
    releaseTimer();
    // The timer holds the controller weakly: a controller that goes first is not called.
    std::weak_ptr<DyStatusViewController> weak = std::dynamic_pointer_cast<DyStatusViewController>(weak_from_this().lock());
    // The lock holds the controller for the length of the call.
    m_timer = platform::Timer::scheduledTimer(seconds, [weak](platform::Timer& timer) {
        if (const auto controller = weak.lock())
            controller->fireClearStatus(timer);
    });
}
