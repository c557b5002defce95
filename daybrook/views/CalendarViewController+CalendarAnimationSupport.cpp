// The page transitions of the calendar view controller: two pictures laid
// over the page, the old one leaving and the new one arriving, played by
// the platform's view animation.
#include "daybrook/views/CalendarViewController.h"

#include "daybrook/views/CalendarView.h"
#include "daybrook/views/DyImageView.h"
#include "daybrook/views/DyNSViewImageSupport.h"
#include "daybrook/views/EventClientView.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

using platform::AnimationEffect;
using platform::Rect;
using platform::ViewAnimation;

namespace {

// The view whose own animation waits while the cells of a page cross-fade
// (one for the whole process, not owned).
std::weak_ptr<platform::View>& restartAnimationView()
{
    // The reference is weak, so a view that goes away during the fade is not kept alive; lock()
    // then yields null and animationDidEnd has nothing to restart.
    static std::weak_ptr<platform::View> view;
    return view;
}

Rect rectValue(const QVariantMap& info, const char* key)
{
    // A key that is missing from the map gives a default Rect, not an error.
    return info.value(QString::fromLatin1(key)).value<Rect>();
}

std::shared_ptr<DyImageView> overlay(const Rect& frame, const std::shared_ptr<platform::Image>& image, bool portion)
{
    // With portion set, the view draws the part of the picture named by its source rectangle,
    // which the caller still has to set; the fade does this, the moves show the whole picture.
    auto view = std::make_shared<DyImageView>(frame);
    view->setImage(image);
    view->setUseSourceRect(portion);
    return view;
}

} // namespace

// Read from the user defaults at each call, so a changed setting counts from the next transition
// on.
bool CalendarViewController::transitionsPossible()
{
    return platform::UserDefaults::standard().boolForKey(kAnimateMoves);
}

void CalendarViewController::setAnimationMode(int mode, bool force)
{
    // The condition groups as (force || transitionsPossible()): a forced mode is taken even when
    // the user has switched animations off, any other becomes DyNoAnimation.
    m_animationMode = force || transitionsPossible() ? mode : DyNoAnimation;
}

bool CalendarViewController::isAnimating() const
{
    return m_animation && m_animation->isAnimating();
}

void CalendarViewController::stopAnimation()
{
    if (!isAnimating())
        return;
    // The local reference keeps the animation alive through both calls, since animationDidEnd
    // clears m_animation. Progress goes to 1.0 first, so that the end state is asked for before
    // the stop.
    const std::shared_ptr<ViewAnimation> animation = m_animation;
    animation->setCurrentProgress(1.0);
    animation->stopAnimation();
}

std::shared_ptr<platform::Image> CalendarViewController::pageImage() const
{
    // Null means that no transition can be prepared, and setCalendarType and
    // toggleAutoCollapseViews then start none. The picture has to be taken while the page still
    // shows its old content.
    if (!m_calendarView || isAnimating())
        return nullptr;
    return DyNSViewImageSupport::imageForView(*m_calendarView, *m_calendarView, m_leavingPixels);
}

// The image is the page as it was; the page itself must already hold its new content, because the
// arriving picture is drawn from it here. Every early return leaves the page without a transition.
void CalendarViewController::startAnimationWithImage(const std::shared_ptr<platform::Image>& image, int mode,
                                                     const QVariantMap& userInfo)
{
    // Comes before the resets: the end handler takes the overlays out of the superview through
    // these two fields, and would no longer find them once they are cleared.
    stopAnimation();
    m_firstView.reset();
    m_secondView.reset();
    restartAnimationView().reset();
    CalendarView* page = m_calendarView;
    platform::View* superview = page ? page->superview() : nullptr;
    // The overlays become siblings of the page, so a superview is required. The range test relies
    // on DyMoveLeft being the lowest and DyFadeView the highest animated mode of the enum.
    if (!superview || mode < DyMoveLeft || mode > DyFadeView)
        return;
    // Holds the page for the length of this call, while views around it are added and changed.
    const std::shared_ptr<platform::View> pageRef = page->sharedView();
    std::vector<ViewAnimation::Entry> entries;
    double duration = 0.6;
    if (mode == DyFadeView) {
        // Each change carries both the old and the new place of a view, so the areas below can
        // still be formed after the list has gone back to the page.
        const std::optional<DyViewFrameChanges> changes = page->calculateViewFrames();
        page->setViewFrames(changes);
        if (!changes || changes->empty())
            return;
        Rect src;
        Rect dst;
        // The fade works on one area for all changed views: old places spanning x 0 to 100 and 100
        // to 200 unite to 0 to 200. A view with an animation of its own is suspended here and
        // restarted by animationDidEnd.
        for (const DyViewFrameChange& change : *changes) {
            src = src.united(change.srcRect);
            dst = dst.united(change.destRect);
            if (change.restartAnimationView) {
                restartAnimationView() = change.restartAnimationView->sharedView();
                if (auto* view = dynamic_cast<EventClientView*>(change.restartAnimationView))
                    view->suspendAnimation();
            }
        }
        // The changes are in page coordinates, but the overlays lie in the superview and need
        // their frames in its coordinates.
        src = page->convertRectToView(src, superview);
        dst = page->convertRectToView(dst, superview);
        m_firstView = overlay(src, image, true);
        m_firstView->setSourceRect(src);
        m_secondView = overlay(dst, DyNSViewImageSupport::backingImageForView(*page, m_arrivingPixels), true);
        m_secondView->setSourceRect(dst);
        superview->addSubview(m_firstView, platform::WindowOrderingMode::Above, page);
        superview->addSubview(m_secondView, platform::WindowOrderingMode::Above, page);
        // The page is hidden only when the fading area covers all of it. If just a strip of 700 by
        // 100 in a page of 700 by 500 changes, the rest must stay visible beside the pictures.
        if (src == page->frame())
            page->setHidden(true);
        // Both pictures travel from src to dst together, so they stay on top of each other while
        // one fades into the other.
        entries.push_back(ViewAnimation::Entry::forView(m_firstView, src, dst, AnimationEffect::FadeOut));
        entries.push_back(ViewAnimation::Entry::forView(m_secondView, src, dst, AnimationEffect::FadeIn));
        duration = 0.3;
    } else {
        const bool window = mode == DyMoveWindow;
        // Only the window mode takes its rectangles from userInfo; the four slides start and end
        // on the page's own frame.
        const Rect s = window ? rectValue(userInfo, "StartRect") : page->frame();
        const Rect e = window ? rectValue(userInfo, "EndRect") : page->frame();
        m_firstView = overlay(s, image, false);
        m_secondView = overlay(e, DyNSViewImageSupport::backingImageForView(*page, m_arrivingPixels), false);
        superview->addSubview(m_firstView, platform::WindowOrderingMode::Above, page);
        superview->addSubview(m_secondView, platform::WindowOrderingMode::Above, page);
        // The two pictures stand for the page from here on; animationDidEnd shows it again.
        page->setHidden(true);
        // The superview's y grows downwards like the page's.
        Rect firstEnd = e;
        // These starting values serve the window mode, where both pictures go from s to e. The
        // cases below replace them for a slide.
        Rect secondStart = s;
        switch (mode) {
        // For a page at x 0 and 700 wide, the old picture goes from 0 to 700 while the new one
        // comes from -700 to 0, so both move to the right.
        case DyMoveLeft:
            firstEnd = s.offsetBy(s.width(), 0);
            secondStart = e.offsetBy(-e.width(), 0);
            break;
        case DyMoveRight:
            firstEnd = s.offsetBy(-s.width(), 0);
            secondStart = e.offsetBy(e.width(), 0);
            break;
        // With y growing downwards, the old picture of a page 500 high leaves from 0 to 500 and
        // the new one enters from -500 to 0.
        case DyMoveUp:
            firstEnd = s.offsetBy(0, s.height());
            secondStart = e.offsetBy(0, -e.height());
            break;
        case DyMoveDown:
            firstEnd = s.offsetBy(0, -s.height());
            secondStart = e.offsetBy(0, e.height());
            break;
        default:
            break;
        }
        // Sliding pictures lie side by side and need no fade; in the window mode they overlap and
        // have to blend.
        const AnimationEffect fadeOut = window ? AnimationEffect::FadeOut : AnimationEffect::None;
        const AnimationEffect fadeIn = window ? AnimationEffect::FadeIn : AnimationEffect::None;
        entries.push_back(ViewAnimation::Entry::forView(m_firstView, s, firstEnd, fadeOut));
        // The window moves in the same animation as the pictures. In this mode setCalendarType
        // does not set the window frame itself, so this entry is what carries it to WindowRect.
        if (window) {
            const auto target = std::dynamic_pointer_cast<platform::Window>(
                platform::objectFromVariant(userInfo.value(QStringLiteral("Window"))));
            if (target)
                entries.push_back(ViewAnimation::Entry::forWindow(target, std::nullopt, rectValue(userInfo, "WindowRect")));
            duration = 0.4;
        }
        entries.push_back(ViewAnimation::Entry::forView(m_secondView, secondStart, e, fadeIn));
    }
    // A time given by the caller replaces the defaults of 0.6 s for slides, 0.4 s with the window
    // and 0.3 s for the fade.
    if (userInfo.contains(QStringLiteral("AnimationTime")))
        duration = userInfo.value(QStringLiteral("AnimationTime")).toFloat();
    m_animation = std::make_shared<ViewAnimation>(std::move(entries));
    m_animation->setDelegate(this);
    m_animation->setDuration(duration);
    // At this rate the 0.4 s of a window change come to about 8 steps.
    m_animation->setFrameRate(20);
    m_animation->setCurve(platform::AnimationCurve::EaseInOut);
    // Set before the start, so that the page draws nothing under the pictures from the first step
    // on.
    page->setTransisionState(RunningTransition);
    m_animation->startAnimation();
}

// The common end of a finished and a stopped transition. It copes with overlays or an animation
// that are already gone.
void CalendarViewController::animationDidEnd(ViewAnimation&)
{
    // The loop goes over pointers to the fields, so the reset clears the members themselves and
    // not copies.
    for (std::shared_ptr<DyImageView>* view : {&m_firstView, &m_secondView}) {
        if (*view)
            (*view)->removeFromSuperviewWithoutNeedingDisplay();
        view->reset();
    }
    // Detached before it is released, so that an animation someone else still holds sends nothing
    // more to this controller.
    if (m_animation)
        m_animation->setDelegate(nullptr);
    m_animation.reset();
    // The window may have changed its size while the transition ran, when
    // the page does not follow its scroll view: it catches up now.
    if (m_calendarView)
        if (const platform::ScrollView* scroll = m_calendarView->enclosingScrollView())
            m_calendarView->adjustAutoresizingForSize(scroll->contentSize());
    if (m_calendarView) {
        // EndTransition makes the page skip one drawing. After a stop the state is already
        // NoTransition and stays so, which lets the page draw at once.
        if (m_calendarView->transisionState() == RunningTransition)
            m_calendarView->setTransisionState(EndTransition);
        // The page skips its next drawing itself: no display asked here.
        if (m_calendarView->isHidden())
            m_calendarView->setHidden(false);
    }
    // The process-wide reference is cleared before the view restarts, so it is free for the next
    // fade.
    if (const auto view = restartAnimationView().lock()) {
        restartAnimationView().reset();
        if (auto* client = dynamic_cast<EventClientView*>(view.get()))
            client->restartAnimation();
    }
    // The page to step to next is read now that the transition no longer
    // needs the loop's passes.
    scheduleNextPage();
}

void CalendarViewController::animationDidStop(ViewAnimation& animation)
{
    // Has to come before animationDidEnd, which would otherwise turn RunningTransition into
    // EndTransition and cost the page a drawing.
    if (m_calendarView && m_calendarView->transisionState() != NoTransition)
        m_calendarView->setTransisionState(NoTransition);
    animationDidEnd(animation);
}

void CalendarViewController::animationDidReachProgressMark(ViewAnimation&, double progress)
{
    // Only logged; the course of the transition does not depend on progress marks.
    platform::log(QString::asprintf("Animation reach progress: %f", progress));
}
