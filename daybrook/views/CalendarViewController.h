#pragma once

#include "DyFoundation/DyCalendarViewRange.h"
#include "daybrook/views/DyViewAnimationMode.h"
#include "platform/core/Timer.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ViewAnimation.h"

#include <QImage>
#include <QVariantMap>
#include <memory>

class CalendarLayout;
class CalendarModel;
class DyCalendarWindowControllerSupport;
class CalendarView;
class DyImageView;
class DyCalendarDocument;
class Event;

namespace platform {
class Image;
class Menu;
struct Notification;
struct UserInterfaceItem;
class Window;
class WindowController;
} // namespace platform

// The controller of the calendar page of one document window. It turns the
// view type and a date into the range the page shows, has the document's
// calendar model build the day models of that range, hands range and model
// to the page, keeps the selected date, moves the page earlier or later,
// follows date selections made elsewhere in its window, picks the
// transition of every change and announces each new range ("SetDateRange").
//
// Its delegate is the window's controller, through which it reaches the
// window, the document and the window's ordinal among the document's
// windows. The page and the delegate are not owned. Main thread only.
class CalendarViewController : public platform::Responder, public platform::ViewAnimationDelegate {
public:
    static inline const QString kSetDateRange = QStringLiteral("SetDateRange");
    static inline const QString kDateSelected = QStringLiteral("DateSelected");
    static inline const QString kDateRangeSelected = QStringLiteral("DateRangeSelected");
    static inline const QString kSuspendViewAnimation = QStringLiteral("SuspendViewAnimation");
    static inline const QString kAnimateMoves = QStringLiteral("AnimateMoves");

    CalendarViewController();
    ~CalendarViewController() override;
    QString className() const override { return QStringLiteral("CalendarViewController"); }

    // Connects the outlets: the page (in the window's scroll view) and the window's controller.
    void setCalendarView(CalendarView* view) { m_calendarView = view; }
    CalendarView* calendarView() const { return m_calendarView; }
    void setDelegate(platform::WindowController* delegate) { m_delegate = delegate; }
    platform::WindowController* delegate() const { return m_delegate; }
    // Once the outlets are connected: no transition chosen, and the date
    // selections of the window are followed.
    void awakeFromNib();

    platform::Window* window() const;
    DyCalendarDocument* document() const;
    std::shared_ptr<CalendarModel> calendarModel() const;
    CalendarLayout* calendarLayout() const;
    std::shared_ptr<Event> selectedEvent() const;

    // "Day", "Week", "Month" or "Year"; null before the first switch.
    const QString& calendarType() const { return m_calendarType; }
    // Stores the type (the page and its layout change with it elsewhere).
    void setCalendarTypeValue(const QString& type) { m_calendarType = type; }

    // ---- View types. The window's controller forwards its menu and
    // toolbar actions here, and switches with force once its window has
    // loaded and after each of its layout actions.
    static inline const QString kLayoutKey = QStringLiteral("Layout");
    static inline const QString kCalendarChooser = QStringLiteral("CalendarChooser");
    // "Day" 0, "Week" 1, "Month" 2, "Year" 3, anything else -1.
    static int tagForCalendarType(const QString& type);
    int calendarTypeTag() const { return tagForCalendarType(m_calendarType); }
    // The layout's key: the type followed by the orientation ("WeekVertical").
    QString calendarLayoutType() const;
    // The window's layout key, a "/" unless it ends with one, the type and
    // the orientation ("Home/WeekVertical"); null when any part is.
    QString frameKeyForType(const QString& type, const QString& orientation) const;
    void showDay(platform::Object* sender);
    void showWeek(platform::Object* sender);
    void showMonth(platform::Object* sender);
    void showYear(platform::Object* sender);
    // By the sender's tag (a menu item's, a cell's or a view's): 1 "Week",
    // 2 "Month", 3 "Year", any other tag or sender "Day".
    void setCalendarViewTypeByTag(platform::Object* sender);
    // A matrix stands for its selected cell.
    void setCalendarViewType(platform::Object* sender);
    // Between a day and its week; a month goes to its week, a year to its month.
    void toggleSheet(platform::Object* sender);
    void setCalendarType(const QString& type) { setCalendarType(type, false); }
    // Switches the page to the type: the window takes the frame stored for
    // the type (or the generic one), the page its layout, and the page is
    // built again for the selected date. The same type again only drops
    // the chosen transition unless forced.
    void setCalendarType(const QString& type, bool force);

    // ---- Toolbar.
    // The chooser shows the current type.
    void updateToolbarItems();
    // The toolbar's menus act on the first responder.
    void resetToolbarItems();
    static void resetTargetForToolbarMenu(platform::Menu& menu);
    // Only deleting the selected item is judged here.
    bool validateToolbarItem(const platform::UserInterfaceItem& item) const;

    // ---- Display toggles of the current layout.
    // Flips the page and remembers the orientation for the type ("<type>Orientation").
    void toggleOrientation(platform::Object* sender);
    void toggleShowTime(platform::Object* sender);
    void toggleShowLocation(platform::Object* sender);
    void toggleShowNotes(platform::Object* sender);
    void toggleAutoCollapseViews(platform::Object* sender);

    // Stores the window's frame and the type in the layout, and the layout
    // as the window's entry in the layout domain.
    void saveLayout();
    // The page prints itself through the installed printing; without one
    // the command is unavailable (and beeps when sent all the same).
    void print(platform::Object* sender);
    // Judges the print command; other items are not judged here.
    std::optional<bool> validateUserInterfaceItem(platform::UserInterfaceItem& item) override;

    // ---- Range and selection.
    const DyCalendarViewRange& calendarRange() const { return m_dateRange; }
    const platform::CalendarDate& selectedDate() const { return m_dateRange.selected; }
    // Start and end within a second of the stored ones (never without both).
    bool isEqualToRange(const DyCalendarViewRange& range) const;
    bool containsInRangeForDate(const platform::CalendarDate& date) const;
    // Whether showing the date needs another page.
    bool needsRebuildForDate(const platform::CalendarDate& date) const;
    bool needsRebuildForDate(const platform::CalendarDate& date, const CalendarLayout& layout, const QString& theme) const;

    void setDateRangeFrom(const platform::CalendarDate& start, const platform::CalendarDate& end);
    void setCalendarRange(const DyCalendarViewRange& range);
    void setSelectedDate(const platform::CalendarDate& date);
    void setStartViewDate(const platform::CalendarDate& date);
    // With forSelection the date becomes the selected date; without, the
    // range moves to start on the date, keeping its number of days.
    void setRangeForDate(const platform::CalendarDate& date, bool forSelection);
    // The central step of every date change: range, model, page, announcement, transition.
    void configDate(const platform::CalendarDate& date, bool forSelection);

    // ---- Building the model. Each answers whether it built (and announced) a page.
    bool buildModelForRange(const DyCalendarViewRange& range, bool force, bool forSelection);
    bool buildModelForRange(const DyCalendarViewRange& range, bool force) { return buildModelForRange(range, force, false); }
    bool buildModelForDate(const platform::CalendarDate& date, bool force = false);
    // Rebuilds the page of the selected date.
    void update();

    // ---- Navigation.
    // By whole pages forwards, by one row of the page backwards.
    void skip(int pages);
    void earlier(platform::Object* sender) { skip(-1); }
    void later(platform::Object* sender) { skip(1); }
    void skipYears(int years, int months, int days, bool select = true);
    // The transition for a change to the date.
    int animationModeForDate(const platform::CalendarDate& date, bool compareSelection);
    // Deletes the page's selected item through the document.
    void clear(platform::Object* sender);

    bool respondsToAction(const QString& action) const override;
    bool performAction(const QString& action, platform::Object* sender) override;

    void selectDateNotification(const platform::Notification& notification);
    void selectDateRangeNotification(const platform::Notification& notification);

    // ---- Page transitions (CalendarAnimationSupport).
    // Whether pages may animate at all: the user's "AnimateMoves".
    static bool transitionsPossible();
    // Stores the mode for the next page change; no transition without
    // "AnimateMoves" unless forced.
    void setAnimationMode(int mode, bool force = false);
    int animationMode() const { return m_animationMode; }
    bool isAnimating() const;
    // Jumps a running transition to its end.
    void stopAnimation();
    // Plays the transition from the picture of the old page to the page as
    // it is now: two pictures laid over the page (the old one on top) move
    // or cross-fade while the page is hidden or covered. The options may
    // give "AnimationTime" (seconds), and for another page type
    // "StartRect", "EndRect", "WindowRect" and "Window".
    void startAnimationWithImage(const std::shared_ptr<platform::Image>& image, int mode, const QVariantMap& userInfo);
    // The overlays and the animation of the running transition.
    const std::shared_ptr<DyImageView>& firstView() const { return m_firstView; }
    const std::shared_ptr<DyImageView>& secondView() const { return m_secondView; }
    const std::shared_ptr<platform::ViewAnimation>& animation() const { return m_animation; }
    // The end of a transition: the overlays go and the page shows again.
    void animationDidEnd(platform::ViewAnimation& animation) override;
    void animationDidStop(platform::ViewAnimation& animation) override;
    // Nothing sets marks on a transition; one set from outside is logged.
    void animationDidReachProgressMark(platform::ViewAnimation& animation, double progress) override;

private:
    DyCalendarWindowControllerSupport* windowController() const;
    // Switches to the type with the zoom transition when transitions are on.
    void zoomToType(const QString& type);
    QString layoutKey() const;
    unsigned sheetCount() const;
    // Sizes the scroll view so that it keeps its origin and its distances
    // to the right and top edges of its superview, whose size grows by delta.
    struct ScrollPlacement;
    void placeScrollView(const ScrollPlacement& placement, const platform::Size& delta) const;
    // The delegate's window, as an object value of a notification.
    QVariant windowValue() const;
    bool fromThisWindow(const QVariantMap& info) const;
    // The picture of the page as its window shows it; none when the window
    // is not visible or a transition runs.
    std::shared_ptr<platform::Image> pageImage() const;
    void postSetDateRange() const;
    void synchronizeWindowTitle() const;
    bool isWeekOrDay() const;
    // The start of the page `pages` on from the one shown: whole pages
    // forwards, one row of the page backwards (a whole year or month on
    // those pages); invalid when nothing is shown.
    platform::CalendarDate steppedStart(int pages) const;
    // After a page is built, once no transition runs, the next page in the
    // direction of the last step (none before the first step) is read on a
    // later pass of the event loop, so that the user's next step finds its
    // days cached, as when going back to a page seen before. (A switch of
    // the page type reads its page anew whatever is cached.)
    void scheduleNextPage();
    void prepareNextPage();

    CalendarView* m_calendarView = nullptr;
    platform::WindowController* m_delegate = nullptr;
    QString m_calendarType;
    DyCalendarViewRange m_dateRange;
    std::shared_ptr<DyImageView> m_firstView;
    std::shared_ptr<DyImageView> m_secondView;
    // The pixels of the leaving and the arriving page's pictures, written
    // over at the next transition once the last one let go of them.
    mutable QImage m_leavingPixels;
    QImage m_arrivingPixels;
    std::shared_ptr<platform::ViewAnimation> m_animation;
    int m_animationMode = DyNoAnimation;
    int m_stepDirection = 0; // of the last step: 1 forwards, -1 backwards
    platform::TimerRef m_nextPageTimer;
};
