#pragma once

#include "daybrook/model/DayModel.h"
#include "daybrook/views/CalendarSubview.h"
#include "platform/ui/Color.h"

#include <memory>
#include <optional>

namespace platform {
struct Notification;
class Timer;
} // namespace platform

// The base of every view that shows one day (in the year layout, one
// month): the day model it shows, a background colour and three state bits
// (details shown, the selected day, inside the page's range). Its hooks
// have the answers of a plain day; the item views and the day views of the
// pages answer their own.
//
// A day view is made in two steps, so that the hooks of its own class take
// part: the constructor with the frame, then initWithDayModel (create()
// does both). It redraws when its day model is announced as fetched
// ("DayModelFetched", object: the day model): it observes that from its
// initialisation and again whenever it enters a window, until it leaves one.
// The view is flipped. Main thread only.
class CalendarClientView : public CalendarSubview {
public:
    static inline const QString DayModelFetchedNotification = QStringLiteral("DayModelFetched");

    explicit CalendarClientView(const Rect& frame = Rect());
    ~CalendarClientView() override;

    QString className() const override { return QStringLiteral("CalendarClientView"); }

    // A view of the class made and initialised.
    template <class T>
    static std::shared_ptr<T> create(const Rect& frame, const std::shared_ptr<DayModel>& dayModel,
                                     const CalendarLayoutRef& layout)
    {
        auto view = std::make_shared<T>(frame);
        view->initWithDayModel(dayModel, layout);
        return view;
    }

    // The designated initialisation: initView, sizes that follow the
    // superview, the layout, then the day model, and the fetch observation.
    void initWithDayModel(const std::shared_ptr<DayModel>& dayModel, const CalendarLayoutRef& layout);
    // What every new view of a class needs before it gets its layout and
    // model (the item views register their dragged types here).
    virtual void initView() {}

    // The size of a collapsed day view: 37 points wide in a vertical layout,
    // 50 high otherwise.
    static Size collapsedSizeForFrameSize(const Size& size, const CalendarLayout* layout);

    // Whether becoming first responder announces the day ("DateSelected").
    virtual bool postDateSelectionNotification() const { return false; }
    bool acceptsFirstResponder() const override { return false; }
    bool isFlipped() const override { return true; }

    std::shared_ptr<DayModel> dayModel() const { return m_dayModel; }
    // Keeps the model; no relayout, no display.
    virtual void setDayModel(const std::shared_ptr<DayModel>& model) { m_dayModel = model; }
    // The view's own day model (that very object) was fetched: relayout and redraw.
    virtual void dayModelFetched(const platform::Notification& notification);

    const std::optional<platform::Color>& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<platform::Color>& color) { m_backgroundColor = color; }
    bool displayDetails() const { return m_details; }
    virtual void setDisplayDetails(bool flag) { m_details = flag; }
    bool isInFocus() const { return m_inFocus; }
    virtual void setFocus(bool flag) { m_inFocus = flag; }
    bool isSelected() const { return m_selected; }

    View* containerView() const { return superview(); }
    // The inner view that holds the items of a composite day view.
    virtual View* clientView() const { return nullptr; }
    // The interval of the timer the view wants (0: none); timerFired is sent at each tick.
    virtual double needsTimerInterval() const { return 0; }
    virtual void timerFired(platform::Timer& timer) {}
    // Logs "test timer: <timer>".
    void testTimer(platform::Timer& timer);

    // Whether a change of the selected state is shown at once.
    virtual bool autoselectClientView() const { return true; }
    // Whether an inner view needs the (de)selection on its own.
    virtual bool needsClientSelection(bool flag) const { return false; }
    // Whether the state asked for differs from the selected bit.
    virtual bool needsSelection(bool flag) const { return flag != m_selected; }
    // Stores the state when needsSelection says so, and redraws when
    // autoselectClientView says so.
    virtual void setSelected(bool flag);
    virtual void clearSelection(platform::Object* sender) {}

    virtual double animationResizeTime(const Rect& newFrame) const { return 0.33; }
    // The frame without animation in this class.
    virtual void setFrame(const Rect& frame, bool animate) { View::setFrame(frame); }
    using View::setFrame;

    void viewWillMoveToWindow(platform::Window* window) override;

protected:
    // Observes "DayModelFetched" once (a registration made before is replaced).
    void observeDayModelFetched();
    // The key of the view's registrations in the notification centre.
    const void* observerKey() const { return static_cast<const CalendarClientView*>(this); }

private:
    std::shared_ptr<DayModel> m_dayModel;
    std::optional<platform::Color> m_backgroundColor;
    bool m_details = false;
    bool m_selected = false;
    bool m_inFocus = false;
};
