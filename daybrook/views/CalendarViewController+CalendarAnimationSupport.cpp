// The page transitions of the calendar view controller.
#include "daybrook/views/CalendarViewController.h"

#include "daybrook/views/CalendarView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

bool CalendarViewController::transitionsPossible()
{
    return platform::UserDefaults::standard().boolForKey(kAnimateMoves);
}

void CalendarViewController::setAnimationMode(int mode, bool force)
{
    m_animationMode = force || transitionsPossible() ? mode : DyNoAnimation;
}

bool CalendarViewController::isAnimating() const
{
    return false;
}

void CalendarViewController::stopAnimation()
{
    if (m_calendarView && m_calendarView->transisionState() != NoTransition)
        m_calendarView->setTransisionState(NoTransition);
}

void CalendarViewController::startAnimationWithImage(const std::shared_ptr<platform::Image>&, int, const QVariantMap&)
{
    stopAnimation();
}

std::shared_ptr<platform::Image> CalendarViewController::pageImage() const
{
    platform::Window* window = this->window();
    if (!m_calendarView || !window || !window->isVisible() || isAnimating())
        return nullptr;
    const platform::Rect rect = m_calendarView->convertRectToView(m_calendarView->visibleRect(), nullptr);
    return std::make_shared<platform::Image>(window->pixelsInRect(rect));
}
