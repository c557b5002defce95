#pragma once

#include "daybrook/views/DyViewAnimationMode.h"

#include <QVariantMap>
#include <memory>

namespace platform {
class Image;
struct Rect;
class ViewAnimation;
} // namespace platform

class CalendarSubview;

// Cell transitions: a picture of part of a calendar view, taken before a
// change, fades out above the redrawn view. One transition runs at a time in
// the whole process (a new one ends the running one first), and while it
// runs no picture of what a window shows can be taken (it would show the
// fading overlay). Main thread only.
namespace DyCalendarImaging {

// Seconds a transition takes unless the options' "AnimationTime" says otherwise.
constexpr double kDefaultAnimationTime = 0.26;
constexpr double kFramesPerSecond = 20;

// Ends the running transition, then, with a picture and a view in a window
// under a superview, runs a new one for the view: in DyFadeView mode an
// overlay showing the picture whole at rect (the view's coordinates), on
// top of the view's subviews, fades out; any other mode runs the same time
// with nothing to show. The overlay goes when the transition ends, and a
// view hidden meanwhile is shown again.
void startAnimationWithImage(CalendarSubview& view, const std::shared_ptr<platform::Image>& image, const platform::Rect& rect,
                             DyViewAnimationMode mode, const QVariantMap& userInfo = {});
// Drives the running transition to its end and ends it.
void stopAnimation();
bool isAnimationRunning();
// The running transition's animation (nothing when none runs).
std::shared_ptr<platform::ViewAnimation> sharedAnimation();

} // namespace DyCalendarImaging
