/*
 * Draws a theme image chosen by the cell's state beneath the parent cell's own drawing, and moves
 * that state as tracking starts and stops. Both drawing entry points meet in
 * drawWithFrameHighlight and differ just in the flag they pass.
 */
#include "daybrook/views/DyMouseOverButton.h"

#include "platform/ui/Image.h"

DyMouseOverButton::DyMouseOverButton(const QString& theme) : DyEventImageButtonCell(theme), m_theme(theme) {}

std::shared_ptr<platform::Cell> DyMouseOverButton::copy() const
{
    return std::make_shared<DyMouseOverButton>(*this);
}

QString DyMouseOverButton::themeImageName() const
{
    if (m_theme.isEmpty())
        return QString();
    switch (state()) {
    case platform::OnState:
        return m_theme + QStringLiteral("Pressed");
    case platform::MixedState:
        return m_theme + QStringLiteral("Over");
    default:
        return isEnabled() ? m_theme : m_theme + QStringLiteral("Over");
    }
}

void DyMouseOverButton::drawInteriorWithFrame(const platform::Rect& frame, platform::View* controlView)
{
    drawWithFrameHighlight(frame, isHighlighted(), controlView);
}

void DyMouseOverButton::highlight(bool flag, const platform::Rect& frame, platform::View* controlView)
{
    drawWithFrameHighlight(frame, flag, controlView);
}

void DyMouseOverButton::drawWithFrameHighlight(const platform::Rect& frame, bool flag, platform::View* controlView)
{
    const QString name = themeImageName();
    if (const auto image = name.isNull() ? nullptr : platform::Image::imageNamed(name)) {
        // The image keeps its natural size whatever the frame's: with the frame at x 10, one 16
        // wide covers 12 to 28.
        const platform::Size size = image->size();
        image->drawInRect(platform::Rect(frame.x() + 2.0, frame.y(), size.width, size.height), platform::Rect(),
                          platform::CompositingOperation::SourceOver, 1.0, true);
    }
    // The parent's methods are named explicitly, since an unqualified call would come back through
    // this class's overrides without end.
    if (flag)
        DyEventImageButtonCell::highlight(flag, frame, controlView);
    else
        DyEventImageButtonCell::drawInteriorWithFrame(frame, controlView);
}

bool DyMouseOverButton::startTrackingAt(const platform::Point& point, platform::View* controlView)
{
    // The parent answers before the state changes, and its answer is returned unaltered.
    const bool answer = DyEventImageButtonCell::startTrackingAt(point, controlView);
    if (state() != platform::MixedState)
        setState(platform::MixedState);
    return answer;
}

void DyMouseOverButton::stopTracking(const platform::Point& last, const platform::Point& stop, platform::View* controlView,
                                     bool mouseIsUp)
{
    // The state is tested after the parent's call, so one that is no longer mixed by then is left
    // alone.
    DyEventImageButtonCell::stopTracking(last, stop, controlView, mouseIsUp);
    if (state() == platform::MixedState)
        setState(mouseIsUp ? platform::OffState : platform::OnState);
}
