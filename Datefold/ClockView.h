#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Timer.h"
#include "platform/ui/View.h"

#include <optional>

// A small analogue clock face showing a time range (a start and an end time
// of one calendar item): a 12-hour dial with ticks, a night ring (18:00 to
// 06:00) and a day ring (06:00 to 18:00) marking the parts of the range that
// fall into each, optionally the hands of the start or the end time, and
// optionally a rounded box beside the face with the start and end times and
// the range's length ("2h30m"). It only shows what its owner sets: it takes
// no clicks and never becomes first responder.
//
// The hands' opacity and their fade timer are shared by all clock views of
// the process, so a hand fade in one view stops a fade running in another.
// The user default "ClockTheme" (YES: dark) is read at every drawing.
class ClockView : public platform::View {
public:
    using CalendarDate = platform::CalendarDate;
    using Rect = platform::Rect;

    // A clock view's size.
    static constexpr platform::Size DefaultSize{52, 52};
    // The hands' full opacity.
    static constexpr float HandFraction = 0.8f;

    // Animation modes: the owning window shows the clock alone, is growing
    // to show the time box, has grown, or is shrinking back.
    enum AnimationMode { ClockAlone = 0, Growing = 1, Grown = 2, Shrinking = 3 };

    // The arcs of the two rings for a range, in minutes after midnight (each
    // painted clockwise from its start to its end on a 12-hour dial); none
    // where an arc is not drawn.
    struct Arc {
        int start = 0;
        int end = 0;
        bool operator==(const Arc&) const = default;
    };
    struct RingArcs {
        std::optional<Arc> morning; // night ring
        std::optional<Arc> evening; // night ring
        std::optional<Arc> day;     // day ring
        bool operator==(const RingArcs&) const = default;
    };
    static RingArcs ringArcs(const CalendarDate& start, const CalendarDate& end);

    explicit ClockView(const Rect& frame = Rect(platform::Point(), DefaultSize));
    ~ClockView() override;

    QString className() const override { return QStringLiteral("ClockView"); }

    const CalendarDate& startDate() const { return m_startDate; }
    const CalendarDate& endDate() const { return m_endDate; }
    // Stops a hand fade and shows the hands at full opacity; redraws unless
    // both dates are the ones already held (the same moment in the same zone).
    void setStart(const CalendarDate& start, const CalendarDate& end);

    // ---- Hands.
    // Stops a hand fade, full opacity, and hides the hands.
    void hideHandle();
    // Each clears the other flag.
    void setDrawStartHandle(bool flag);
    void setDrawEndHandle(bool flag);
    // The start hands show when their flag is set, or for a start without an end.
    bool drawStartHandle() const;
    bool drawEndHandle() const { return m_flags.drawEndHandle; }
    // Shows the start or end hands and fades them in (YES) or out (NO).
    void animateStartHandle(bool fadeIn);
    void animateEndHandle(bool fadeIn);
    // Starts a hand fade: 0.2 of opacity every 0.1 seconds.
    void installTimer(bool fadeIn);
    void fadeIn(platform::Timer& timer);
    void fadeOut(platform::Timer& timer);
    // Stops a running hand fade; that also clears the animation mode and
    // both hand flags. Without a running fade nothing happens.
    void releaseTimer();
    // The shared opacity of the hands.
    static float handleFraction();

    // ---- Time box. The layout (low 3 bits: 0 no box, 1 box left of the
    // clock, 2 below, 3 right, 4 above) and the duration line (bit 8).
    // Setting the layout sets all four bits, so it clears the duration line
    // unless the value has 8 set: set the duration after the layout.
    void setShouldDisplayTimeString(int value);
    int shouldDisplayTimeString() const { return int(m_flags.displayTime & 7u); }
    void setShouldDisplayDuration(bool flag);
    bool shouldDisplayDuration() const { return (m_flags.displayTime & 8u) != 0; }

    // ---- Animation mode (see AnimationMode): a request for Growing keeps
    // Grown, a request for Shrinking keeps ClockAlone, any other value sets
    // its low 2 bits.
    void setAnimationMode(int mode);
    int animationMode() const { return int(m_flags.animationMode); }
    // The owning window's animated resize has ended: Growing becomes Grown,
    // Shrinking becomes ClockAlone.
    void viewDidEndLiveResize() override;

    // ---- Geometry.
    static const platform::TextAttributes& timeStringAttributes();
    static const platform::TextAttributes& durationStringAttributes();
    static platform::Size defaultSize() { return DefaultSize; }
    // The clock face and the time box: in the bounds (useBounds), or in the
    // frame the owning window is to take for the animation mode.
    void clockRect(Rect* clock, Rect* time, bool useBounds) const;
    void clockRect(Rect* clock, Rect* time) const { clockRect(clock, time, true); }
    Rect clockRect() const;
    Rect stringRect() const;
    // The frame of the owning window with its origin wanted at location
    // (screen coordinates): the clock alone, or widened for the time box
    // while the window grows or has grown.
    Rect windowFrameForLocation(const platform::Point& location) const;

    // ---- View.
    void drawRect(const Rect& rect) override;
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return false; }
    bool acceptsFirstMouse(const platform::Event* event) const override { return false; }

private:
    struct Flags {
        unsigned displayTime = 0;   // 4 bits
        unsigned animationMode = 0; // 2 bits
        bool drawStartHandle = false;
        bool drawEndHandle = false;
    };

    // The time box's text, and the size of the box.
    QString timeString() const;
    QString durationString() const;
    platform::Size timeBoxSize() const;
    void drawTimeBox(const Rect& box, bool dark) const;

    CalendarDate m_startDate;
    CalendarDate m_endDate;
    Flags m_flags;
};
