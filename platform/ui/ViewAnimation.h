#pragma once

#include "platform/core/Object.h"
#include "platform/core/Timer.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class View;
class ViewAnimation;
class Window;

// How the animated value follows the elapsed part of the duration.
enum class AnimationCurve {
    // Slow at both ends: (1 − cos(π·progress)) / 2.
    EaseInOut,
    Linear,
};

// What an entry does to its target's opacity.
enum class AnimationEffect { None, FadeIn, FadeOut };

// Told of an animation's start and end. Not owned by the animation: a
// delegate that goes first clears itself (setDelegate(nullptr)).
class ViewAnimationDelegate {
public:
    virtual ~ViewAnimationDelegate() = default;
    // Asked when the animation is started; no answers it does not start.
    virtual bool animationShouldStart(ViewAnimation& animation) { return true; }
    // The animation ran to its end.
    virtual void animationDidEnd(ViewAnimation& animation) {}
    // The animation was stopped before its end (stopAnimation).
    virtual void animationDidStop(ViewAnimation& animation) {}
    // The running animation's progress reached one of its progress marks.
    virtual void animationDidReachProgressMark(ViewAnimation& animation, double progress) {}
};

// Moves, resizes and fades views and windows together from start frames to
// end frames over a duration. It never blocks: start answers at once and
// the frames advance on a repeating platform timer (Timer) at the frame
// rate, each frame placed by the time elapsed on the process clock, so a
// test with a fixed clock steps it by moving the clock and firing the due
// timers. Targets are held weakly: one that goes away is left out.
//
// A fading-in target is shown at opacity 0 when the animation starts and
// reaches full opacity at the end; a fading-out one goes to 0 and is hidden
// at the end (a view with its opacity back to full, so showing it again
// shows it whole; a window ordered out). A view's old and new place are
// marked for redisplay at every frame; window frames are whole pixels.
class ViewAnimation : public Object {
public:
    struct Entry {
        std::weak_ptr<View> view;
        std::weak_ptr<Window> window;
        // Absent: the target's frame when the animation starts.
        std::optional<Rect> startFrame;
        // Absent: the target keeps its place.
        std::optional<Rect> endFrame;
        AnimationEffect effect = AnimationEffect::None;

        static Entry forView(const std::shared_ptr<View>& view, std::optional<Rect> startFrame, std::optional<Rect> endFrame,
                             AnimationEffect effect = AnimationEffect::None);
        static Entry forWindow(const std::shared_ptr<Window>& window, std::optional<Rect> startFrame, std::optional<Rect> endFrame,
                               AnimationEffect effect = AnimationEffect::None);
    };

    static constexpr double DefaultDuration = 0.5;
    static constexpr double DefaultFrameRate = 60.0;

    explicit ViewAnimation(std::vector<Entry> entries = {}) : m_entries(std::move(entries)) {}
    ~ViewAnimation() override;

    QString className() const override { return QStringLiteral("NSViewAnimation"); }

    const std::vector<Entry>& entries() const { return m_entries; }
    // Takes effect at the next start.
    void setEntries(std::vector<Entry> entries) { m_entries = std::move(entries); }
    // Seconds; 0 or less reaches the end at the first frame.
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    // Frames per second; 0 or less means the default rate.
    double frameRate() const { return m_frameRate; }
    void setFrameRate(double framesPerSecond) { m_frameRate = framesPerSecond; }
    AnimationCurve curve() const { return m_curve; }
    void setCurve(AnimationCurve curve) { m_curve = curve; }
    ViewAnimationDelegate* delegate() const { return m_delegate; }
    void setDelegate(ViewAnimationDelegate* delegate) { m_delegate = delegate; }

    // Starts from progress 0 unless it runs already or the delegate declines:
    // targets with a start frame are placed there and fading-in ones shown
    // at opacity 0 at once; the first frame follows on the timer.
    void startAnimation();
    // Stops where it is (the delegate hears animationDidStop); nothing when
    // it does not run.
    void stopAnimation();
    bool isAnimating() const { return bool(m_timer); }

    // The elapsed part of the duration, 0 to 1.
    double currentProgress() const { return m_progress; }
    // Places every target at that progress now; a running animation goes on
    // from there. At 1 the targets are in their end state (faded-out ones
    // hidden), though the animation ends only when stopped or at its next frame.
    void setCurrentProgress(double progress);
    // Progresses (0 to 1) at which the delegate hears
    // animationDidReachProgressMark while the animation runs: once per run
    // for each mark its progress reaches or passes going forward (by a frame
    // or by setCurrentProgress), in ascending order, several in one frame
    // when the frame passes several. A mark at 0 is reached at the start.
    const std::vector<double>& progressMarks() const { return m_marks; }
    void setProgressMarks(std::vector<double> marks);
    void addProgressMark(double progress);
    void removeProgressMark(double progress);

    // The curve's value at the current progress, 0 to 1.
    double currentValue() const { return valueForProgress(m_curve, m_progress); }
    static double valueForProgress(AnimationCurve curve, double progress);

    // Whether the animation is placing its targets now (a frame set by
    // anyone else at such a moment is not the animation's).
    bool isApplyingFrames() const { return m_applying; }

private:
    struct Run {
        Entry entry;
        Rect from;
        Rect to;
    };
    void step();
    void apply(double progress);
    // Tells the delegate of the marks passed since the last report, up to progress.
    void reportMarks(double progress);
    void finish(bool ended);

    std::vector<Entry> m_entries;
    std::vector<Run> m_runs;
    double m_duration = DefaultDuration;
    double m_frameRate = DefaultFrameRate;
    AnimationCurve m_curve = AnimationCurve::EaseInOut;
    ViewAnimationDelegate* m_delegate = nullptr;
    TimerRef m_timer;
    double m_progress = 0;
    // Sorted; the progress up to which marks have been reported in this run.
    std::vector<double> m_marks;
    double m_reportedProgress = -1;
    qint64 m_startMSecs = 0;
    bool m_applying = false;
};

} // namespace platform
