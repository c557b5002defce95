/*
 * Keeps the range of days a calendar page shows and moves that page when the date changes. Date
 * changes from setters and notifications meet in configDate, which picks a transition, updates
 * m_dateRange, has the model built and then hands the range to the page. Stepping and refreshing
 * skip configDate and go straight to buildModelForDate. Either way buildModelForRange does the
 * building, and a successful build stores the final range and announces it. The picture of the old
 * page has to be taken before a build, because the transition runs from it to the rebuilt page.
 */
#include "daybrook/views/CalendarViewController.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "daybrook/model/CalendarRanges.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/EventClientView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Document.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QHash>

using platform::CalendarDate;

namespace {

// The values m_calendarType is compared with. The comparison is exact, so other spellings count as
// no known type.
const QString kDay = QStringLiteral("Day");
const QString kWeek = QStringLiteral("Week");
const QString kMonth = QStringLiteral("Month");
const QString kYear = QStringLiteral("Year");

// Raises the flag that holds back the page's own animation while its contents are replaced. Builds
// raise it, and so do fades that stay within the shown page.
void suspendViewAnimation()
{
    platform::UserDefaults::standard().setVolatileObject(true, CalendarViewController::kSuspendViewAnimation);
}

// Stored dates carry no time zone, so start, end and selection compare on equal terms. An invalid
// date passes through unchanged and stays recognisable as "none".
CalendarDate withoutZone(const CalendarDate& date)
{
    return date.isValid() ? date.ignoringTimeZone() : date;
}

bool sameSecond(const CalendarDate& a, const CalendarDate& b)
{
    // Integer division drops the fraction towards zero, so a gap of 999 ms in either direction
    // still matches and one of 1000 ms does not. Two invalid dates are not equal.
    return a.isValid() && b.isValid() && (a.toMSecsSinceEpoch() - b.toMSecsSinceEpoch()) / 1000 == 0;
}

} // namespace

CalendarViewController::CalendarViewController()
{
    using Handler = void (CalendarViewController::*)(platform::Object*);
    // Maps action names to methods so that one loop can register them all. The trailing colon is
    // part of the name. earlier:, later: and clear: are reached through the commands() table
    // instead.
    const std::pair<const char*, Handler> actions[] = {
        {"showDay:", &CalendarViewController::showDay},
        {"showWeek:", &CalendarViewController::showWeek},
        {"showMonth:", &CalendarViewController::showMonth},
        {"showYear:", &CalendarViewController::showYear},
        {"setCalendarViewTypeByTag:", &CalendarViewController::setCalendarViewTypeByTag},
        {"setCalendarViewType:", &CalendarViewController::setCalendarViewType},
        {"toggleSheet:", &CalendarViewController::toggleSheet},
        {"toggleOrientation:", &CalendarViewController::toggleOrientation},
        {"toggleShowTime:", &CalendarViewController::toggleShowTime},
        {"toggleShowLocation:", &CalendarViewController::toggleShowLocation},
        {"toggleShowNotes:", &CalendarViewController::toggleShowNotes},
        {"toggleAutoCollapseViews:", &CalendarViewController::toggleAutoCollapseViews},
        {"print:", &CalendarViewController::print},
    };
    // The lambda copies the method pointer, since the array is gone once the constructor returns.
    for (const auto& [name, handler] : actions)
        registerAction(QString::fromLatin1(name), [this, handler](platform::Object* sender) { (this->*handler)(sender); });
}

CalendarViewController::~CalendarViewController()
{
    // The animation is shared and may outlive the controller, so its delegate is cleared here.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_animation)
        m_animation->setDelegate(nullptr);
    // The timer's callback holds a bare this pointer, so a pending timer must not fire after this
    // point.
    if (m_nextPageTimer)
        m_nextPageTimer->invalidate();
}

void CalendarViewController::awakeFromNib()
{
    m_animationMode = DyNoAnimation;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Dropping earlier registrations first keeps a second call from handling each notification
    // twice.
    center.removeObserver(this);
    auto self = sharedAs<CalendarViewController>();
    std::weak_ptr<CalendarViewController> weak = self;
    // The handlers hold a weak pointer, so they do not keep the controller alive and do nothing
    // once it is gone. They are registered without a particular object; fromThisWindow sorts out
    // the notifications of other windows.
    center.addObserver(self, kDateSelected, QVariant(), [weak](const platform::Notification& n) {
        if (auto controller = weak.lock())
            controller->selectDateNotification(n);
    });
    center.addObserver(self, kDateRangeSelected, QVariant(), [weak](const platform::Notification& n) {
        if (auto controller = weak.lock())
            controller->selectDateRangeNotification(n);
    });
}

// ================= Accessors

platform::Window* CalendarViewController::window() const
{
    // The window and the document are looked up through the delegate on each call, so both are
    // null until the delegate is connected.
    return m_delegate ? m_delegate->window() : nullptr;
}

DyCalendarDocument* CalendarViewController::document() const
{
    // A document of another kind also gives null, and with it no model. Callers have to allow for
    // that.
    return m_delegate ? dynamic_cast<DyCalendarDocument*>(m_delegate->document()) : nullptr;
}

std::shared_ptr<CalendarModel> CalendarViewController::calendarModel() const
{
    // Returned as a shared pointer so that the model stays alive while a caller builds or reads
    // it.
    CalendarModel* model = document() ? document()->calendarModel() : nullptr;
    return model ? model->sharedAs<CalendarModel>() : nullptr;
}

CalendarLayout* CalendarViewController::calendarLayout() const
{
    // A borrowed pointer, null without a page. Ask again after anything that may change the page's
    // layout rather than keeping it.
    return m_calendarView ? m_calendarView->calendarLayout().get() : nullptr;
}

std::shared_ptr<Event> CalendarViewController::selectedEvent() const
{
    const auto model = calendarModel();
    // This is the model's selection, whereas clear asks the page for its own.
    return model ? model->selectedEvent() : nullptr;
}

bool CalendarViewController::isWeekOrDay() const
{
    return m_calendarType == kWeek || m_calendarType == kDay;
}

// ================= Range and selection

bool CalendarViewController::isEqualToRange(const DyCalendarViewRange& range) const
{
    // A range with an invalid end equals nothing, not even itself.
    return sameSecond(m_dateRange.start, range.start) && sameSecond(m_dateRange.end, range.end);
}

bool CalendarViewController::containsInRangeForDate(const CalendarDate& date) const
{
    // Both ends are included, and the time of day counts.
    return m_dateRange.start.isValid() && m_dateRange.end.isValid() && date.isValid() && m_dateRange.start <= date
           && date <= m_dateRange.end;
}

bool CalendarViewController::needsRebuildForDate(const CalendarDate& date) const
{
    // Without a layout the column rule for narrow weeks cannot be applied, so only the stored
    // range decides.
    if (const CalendarLayout* layout = calendarLayout())
        return needsRebuildForDate(date, *layout, m_calendarType);
    return !m_dateRange.start.isValid() || !m_dateRange.end.isValid()
           || !DayUtilities::isBetween(date, m_dateRange.start, m_dateRange.end);
}

bool CalendarViewController::needsRebuildForDate(const CalendarDate& date, const CalendarLayout& layout,
                                                 const QString& theme) const
{
    const DyCalendarViewRange& stored = m_dateRange;
    // An unset range or an invalid date asks for a rebuild, so the first page is built without a
    // force flag.
    if (!stored.start.isValid() || !stored.end.isValid() || !date.isValid()
        || !DayUtilities::isBetween(date, stored.start, stored.end))
        return true;
    // A week page narrower than a week keeps the date in its middle column,
    // so another day is another page.
    if (theme == kWeek && layout.rowsForTheme(theme) == 1 && layout.colsForTheme(theme) <= 6) {
        // For example, with five columns showing the 10th to the 14th, the 13th is already
        // visible, but centred on it the page would run from the 11th to the 15th. The ends
        // differ, so the page is rebuilt.
        const DyCalendarViewRange range = CalendarRanges::rangeForDate(date, layout, theme);
        return !DayUtilities::isSameDay(range.start, stored.start) || !DayUtilities::isSameDay(range.end, stored.end);
    }
    return false;
}

void CalendarViewController::setDateRangeFrom(const CalendarDate& start, const CalendarDate& end)
{
    // The selected date is left alone, so a page can move away from the selection.
    m_dateRange.start = withoutZone(start);
    m_dateRange.end = withoutZone(end);
}

void CalendarViewController::setCalendarRange(const DyCalendarViewRange& range)
{
    // The range goes in first, because setSelectedDate decides from it whether the page has to be
    // rebuilt.
    setDateRangeFrom(range.start, range.end);
    setSelectedDate(range.selected);
}

void CalendarViewController::setSelectedDate(const CalendarDate& date)
{
    // The fade is only a starting value: animationModeForDate may turn it into a move or drop it.
    m_animationMode = transitionsPossible() ? DyFadeView : DyNoAnimation;
    configDate(date, true);
}

void CalendarViewController::setStartViewDate(const CalendarDate& date)
{
    // With no mode chosen, animationModeForDate returns at once and no picture is taken.
    m_animationMode = DyNoAnimation;
    configDate(date, false);
}

void CalendarViewController::setRangeForDate(const CalendarDate& date, bool forSelection)
{
    if (forSelection) {
        m_dateRange.selected = date;
        return;
    }
    if (!m_dateRange.start.isValid() || !m_dateRange.end.isValid())
        return;
    const int days = DayUtilities::daysSinceDate(m_dateRange.end, m_dateRange.start);
    if (days == 0)
        return;
    // The old distance is kept: if the ends lie 6 days apart and the new start is the 10th, the
    // range runs to the end of the 16th.
    setDateRangeFrom(date, DayUtilities::lastOfDay(DayUtilities::midnight(date, days)));
}

void CalendarViewController::configDate(const CalendarDate& date, bool forSelection)
{
    // This must come before the range changes, since the direction is found by comparing the date
    // with the old selection or start.
    m_animationMode = animationModeForDate(date, forSelection);
    std::shared_ptr<platform::Image> image = m_animationMode != DyNoAnimation ? pageImage() : nullptr;
    // The selected date is compared for a selection and the first day for a move of the page. Only
    // the day matters, not the time.
    const CalendarDate& reference = forSelection ? m_dateRange.selected : m_dateRange.start;
    bool build = true;
    bool force = false;
    bool announce = false;
    if (!DayUtilities::isSameDay(date, reference)) {
        setRangeForDate(withoutZone(date), forSelection);
        // A moved range already contains its new start, so needsRebuildForDate would find nothing
        // to do; hence the force. A selection leaves the range as it was, and the build can judge
        // for itself.
        force = !forSelection;
        // A new selection on a collapsing day or week page widens another
        // column: the cells glide to their new places.
        CalendarLayout* layout = calendarLayout();
        if (!image && m_animationMode != DyNoAnimation && !(m_calendarView && m_calendarView->isTransitionRunning())
            && !needsRebuildForDate(date) && transitionsPossible() && layout && layout->autoCollapseViews()
            && isWeekOrDay()) {
            image = pageImage();
            m_animationMode = DyFadeView;
            suspendViewAnimation();
        }
    } else if (needsRebuildForDate(date)) {
        // The day is the same but the page does not show it, for example after the user has
        // stepped away from the selection.
        force = true;
    } else {
        build = false;
    }
    if (build) {
        // A selection lets the build work out the page around the date, while a start date uses
        // the range just set as it stands.
        const bool built = forSelection ? buildModelForDate(m_dateRange.selected, force)
                                        : buildModelForRange(m_dateRange, force);
        // A build announces its range itself.
        announce = !built;
        if (built)
            suspendViewAnimation();
    }
    // The page gets the range even when nothing was built, since the selected date may have
    // changed within it.
    if (m_calendarView)
        m_calendarView->setCalendarRange(m_dateRange);
    if (announce) {
        postSetDateRange();
        synchronizeWindowTitle();
    }
    // The transition comes last because it runs towards the page as it now stands. If this change
    // has none, one still running is ended so that it does not cover the new page.
    if (m_animationMode != DyNoAnimation && image)
        startAnimationWithImage(image, m_animationMode, QVariantMap());
    else if (m_calendarView && m_calendarView->isTransitionRunning())
        stopAnimation();
}

// ================= Building the model

bool CalendarViewController::buildModelForRange(const DyCalendarViewRange& range, bool force, bool forSelection)
{
    const std::shared_ptr<CalendarModel> model = calendarModel();
    const CalendarDate& date = forSelection ? range.selected : range.start;
    // A refusal here is normal: the date is already on the page. The false tells configDate to
    // announce the range itself.
    if (!model || (!force && !needsRebuildForDate(date)))
        return false;
    CalendarDate start = range.start;
    CalendarDate end = range.end;
    if (forSelection) {
        const CalendarLayout* layout = calendarLayout();
        if (!layout)
            return false;
        // The dates passed in are replaced by the page that holds the selected date under the
        // current type and layout.
        const DyCalendarViewRange page = CalendarRanges::rangeForDate(date, *layout, m_calendarType);
        start = page.start;
        end = page.end;
    }
    if (m_calendarType == kYear)
        model->buildYearModelForDate(start, force);
    else
        model->buildDayModelsFromDate(start, end, force);
    if (m_calendarType == kMonth) {
        // The page holds whole weeks around the month; its range is the month.
        const CalendarDate first = MonthUtilities::firstOfMonth(date);
        // Both ends are worked out before the setters run, because date may refer to
        // m_dateRange.start, which setDateRangeFrom overwrites.
        const CalendarDate last = MonthUtilities::lastOfMonth(date);
        model->setDateRangeFrom(first, last);
        // An April page may begin on 29 March, but the stored range starts on 1 April. Selecting
        // 31 March therefore turns the page, and steppedStart gets from 1 April to 1 May; from 29
        // March it would reach 29 April, the same month again.
        setDateRangeFrom(first, last);
    } else {
        setDateRangeFrom(start, end);
    }
    if (m_calendarView)
        m_calendarView->setCalendarModel(model);
    suspendViewAnimation();
    // Posted only after m_dateRange has its final values, which the notification carries.
    postSetDateRange();
    if (m_calendarView)
        m_calendarView->setNeedsDisplay(true);
    // The page the user may step to next is read in idle time.
    scheduleNextPage();
    // The selection outlives the rebuild, so it is announced again for the new page.
    if (const auto event = model->selectedEvent())
        platform::NotificationCenter::defaultCenter().postNotificationName(
            EventClientView::EventSelectedNotification,
            QVariantMap{{QStringLiteral("Sender"), platform::objectVariant(m_delegate)}, {QStringLiteral("Event"), platform::objectVariant(event.get())}});
    synchronizeWindowTitle();
    return true;
}

bool CalendarViewController::buildModelForDate(const CalendarDate& date, bool force)
{
    // The date only picks the page. m_dateRange.selected is not changed, which is why stepping
    // keeps the selection.
    return buildModelForRange({m_dateRange.start, m_dateRange.end, date}, force, true);
}

void CalendarViewController::update()
{
    // Only a cross-fade uses the picture; taking it reads the window back.
    const std::shared_ptr<platform::Image> image =
        m_animationMode == DyFadeView && transitionsPossible() ? pageImage() : nullptr;
    // Forced, because the selected date may well be on the page already and the build would
    // otherwise be skipped.
    buildModelForDate(m_dateRange.selected, true);
    if (m_animationMode == DyFadeView && image)
        startAnimationWithImage(image, DyFadeView, QVariantMap{{QStringLiteral("AnimationTime"), 0.5}});
}

// ================= Navigation

CalendarDate CalendarViewController::steppedStart(int pages) const
{
    const CalendarDate start = m_dateRange.start;
    if (!start.isValid())
        return {};
    const CalendarLayout* layout = calendarLayout();
    // Without a layout a page counts as a single day.
    const int cols = layout ? layout->cols() : 1;
    const int rows = layout ? layout->rows() : 1;
    if (m_calendarType == kMonth)
        return start.dateByAddingYears(0, pages, 0, 0, 0, 0);
    // With 7 columns and 1 row, one step is 7 days either way. With 7 columns and 2 rows, it is 14
    // days forwards but 7 backwards.
    if (isWeekOrDay())
        // Forwards a whole page, backwards one row of it.
        return start.dateByAddingYears(0, 0, pages > 0 ? pages * cols * rows : pages * cols, 0, 0, 0);
    // Years, and also a type that has not been set yet.
    return start.dateByAddingYears(pages, 0, 0, 0, 0, 0);
}

void CalendarViewController::skip(int pages)
{
    const CalendarDate start = m_dateRange.start;
    if (!start.isValid())
        return;
    const CalendarDate newStart = steppedStart(pages);
    int mode = DyNoAnimation;
    std::shared_ptr<platform::Image> image;
    // The old page is pictured here, before the build replaces it. A step that stays on the same
    // day gets no transition.
    if (transitionsPossible() && newStart.isValid() && !DayUtilities::isSameDay(start, newStart)) {
        const bool later = newStart > start;
        // Months and years move vertically, days and weeks sideways.
        if (m_calendarType == kMonth || m_calendarType == kYear)
            mode = later ? DyMoveDown : DyMoveUp;
        else
            mode = later ? DyMoveRight : DyMoveLeft;
        image = pageImage();
    }
    // Set before the build, because the build schedules the next page and scheduleNextPage does
    // nothing without a direction.
    if (pages != 0)
        m_stepDirection = pages > 0 ? 1 : -1;
    buildModelForDate(newStart);
    if (image && mode != DyNoAnimation)
        startAnimationWithImage(image, mode, QVariantMap());
}

void CalendarViewController::scheduleNextPage()
{
    // One pending timer is enough for several builds in a row: the page to prepare is worked out
    // when it fires, from the range shown by then.
    if (!m_stepDirection || (m_nextPageTimer && m_nextPageTimer->isValid()))
        return;
    m_nextPageTimer = platform::Timer::scheduledTimer(0, [this](platform::Timer&) { prepareNextPage(); });
}

void CalendarViewController::prepareNextPage()
{
    // Dropped first so that scheduleNextPage can set a new timer later, even when this pass
    // returns early.
    m_nextPageTimer.reset();
    // A transition that runs needs the loop's passes; its end asks again.
    // Before the first step nothing is read: the window's first picture
    // and a switch of type, which reads its page anew, wait for no guess.
    const std::shared_ptr<CalendarModel> model = calendarModel();
    const CalendarLayout* layout = calendarLayout();
    if (!m_stepDirection || isAnimating() || !model || !layout)
        return;
    const CalendarDate next = steppedStart(m_stepDirection);
    if (!next.isValid())
        return;
    // The same calculation a build makes, so the days prepared are the ones the next step will ask
    // for.
    const DyCalendarViewRange page = CalendarRanges::rangeForDate(next, *layout, m_calendarType);
    if (m_calendarType == kYear)
        model->prepareYearModelForDate(page.start);
    else
        model->prepareDayModelsFromDate(page.start, page.end);
}

void CalendarViewController::skipYears(int years, int months, int days, bool select)
{
    CalendarDate base;
    // An unselected skip leaves from the edge it moves towards: the start if any part is negative,
    // otherwise the end. One day on from a page ending on the 16th lands on the 17th.
    if (!select)
        base = (years < 0 || months < 0 || days < 0) ? m_dateRange.start : m_dateRange.end;
    // This is the usual case, as select is true by default, and also the fallback when no range is
    // stored yet.
    if (!base.isValid() && m_calendarView)
        base = m_calendarView->selectedDate();
    if (platform::Window* window = this->window())
        window->makeFirstResponder(nullptr);
    if (base.isValid())
        buildModelForDate(base.dateByAddingYears(years, months, days, 0, 0, 0));
}

// Refines the mode already chosen for a change to the date. It reads the old range, so call it
// before that range is updated; it may also raise the suspend flag.
int CalendarViewController::animationModeForDate(const CalendarDate& date, bool compareSelection)
{
    if (!transitionsPossible() || m_animationMode == DyNoAnimation)
        return m_animationMode;
    // While a transition runs, the mode chosen for it stands.
    if (m_calendarView && m_calendarView->isTransitionRunning())
        return m_animationMode;
    const CalendarLayout* layout = calendarLayout();
    // The date is on the page already. A week, or a day page of several columns, keeps its mode
    // because another column is picked out; the other pages have nothing to move.
    if (!needsRebuildForDate(date)) {
        if (m_calendarType == kWeek)
            return m_animationMode;
        if (m_calendarType == kDay)
            return layout && layout->cols() > 1 ? m_animationMode : DyNoAnimation;
        return DyNoAnimation;
    }
    const CalendarDate& reference = compareSelection ? m_dateRange.selected : m_dateRange.start;
    // Equal times count as earlier.
    const bool later = reference.isValid() && date.isValid() && reference < date;
    // Several rows make a day or week page move vertically, as a month does.
    if (m_calendarType == kMonth || m_calendarType == kYear || (layout && layout->rows() > 1))
        return later ? DyMoveDown : DyMoveUp;
    // A visible day that still needs a rebuild, as on a narrow week, shifts the page by only some
    // columns, so it fades instead of sliding.
    if (DayUtilities::isBetweenDateRange(date, {m_dateRange.start, m_dateRange.end})) {
        suspendViewAnimation();
        return DyFadeView;
    }
    return later ? DyMoveRight : DyMoveLeft;
}

void CalendarViewController::clear(platform::Object*)
{
    // The shared pointer keeps the event alive past its deletion, since the notification below
    // still refers to it.
    const std::shared_ptr<Event> event = m_calendarView ? m_calendarView->selectedEvent() : nullptr;
    if (!event)
        return;
    if (auto* editing = dynamic_cast<DyEventEditingDocument*>(m_delegate ? m_delegate->document() : nullptr))
        editing->deleteEvent(event);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        EventClientView::EventDeletedNotification,
        QVariantMap{{QStringLiteral("Event"), platform::objectVariant(event.get())}, {QStringLiteral("Sender"), platform::objectVariant(m_calendarView)}});
}

namespace {

// The commands the window's controller passes on by name.
using Command = void (CalendarViewController::*)(platform::Object*);
const QHash<QString, Command>& commands()
{
    // Built on first use and shared by all controllers, which works because it holds method
    // pointers and no object.
    static const QHash<QString, Command> table{
        {QStringLiteral("earlier:"), &CalendarViewController::earlier},
        {QStringLiteral("later:"), &CalendarViewController::later},
        {QStringLiteral("clear:"), &CalendarViewController::clear},
        {QStringLiteral("showDay:"), &CalendarViewController::showDay},
        {QStringLiteral("showWeek:"), &CalendarViewController::showWeek},
        {QStringLiteral("showMonth:"), &CalendarViewController::showMonth},
        {QStringLiteral("showYear:"), &CalendarViewController::showYear},
        {QStringLiteral("setCalendarViewType:"), &CalendarViewController::setCalendarViewType},
        {QStringLiteral("setCalendarViewTypeByTag:"), &CalendarViewController::setCalendarViewTypeByTag},
        {QStringLiteral("toggleSheet:"), &CalendarViewController::toggleSheet},
        {QStringLiteral("toggleOrientation:"), &CalendarViewController::toggleOrientation},
        {QStringLiteral("toggleShowTime:"), &CalendarViewController::toggleShowTime},
        {QStringLiteral("toggleShowLocation:"), &CalendarViewController::toggleShowLocation},
        {QStringLiteral("toggleShowNotes:"), &CalendarViewController::toggleShowNotes},
        {QStringLiteral("toggleAutoCollapseViews:"), &CalendarViewController::toggleAutoCollapseViews},
    };
    return table;
}

} // namespace

bool CalendarViewController::respondsToAction(const QString& action) const
{
    // Names missing from the table, such as print:, go to the base class, where the constructor's
    // actions are registered. performAction follows the same order, so the two answers agree.
    return commands().contains(action) || Responder::respondsToAction(action);
}

bool CalendarViewController::performAction(const QString& action, platform::Object* sender)
{
    const auto command = commands().find(action);
    if (command == commands().end())
        return Responder::performAction(action, sender);
    (this->*command.value())(sender);
    return true;
}

// ================= Notifications

QVariant CalendarViewController::windowValue() const
{
    return platform::objectVariant(window());
}

bool CalendarViewController::fromThisWindow(const QVariantMap& info) const
{
    platform::Window* window = this->window();
    // The window is tested first, so a controller without one does not match a notification that
    // names none.
    return window && platform::objectFromVariant(info.value(QStringLiteral("Window"))).get() == window;
}

void CalendarViewController::selectDateNotification(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    // Selections that arrive during a transition are dropped, not queued.
    if (!fromThisWindow(info) || (m_calendarView && m_calendarView->isTransitionRunning()))
        return;
    const CalendarDate date = platform::fromVariant<CalendarDate>(info.value(QStringLiteral("Date")));
    if (!date.isValid())
        return;
    // The selected day is taken again only if the page has moved away from it, which brings the
    // page back.
    if (DayUtilities::isSameDay(date, m_dateRange.selected) && !needsRebuildForDate(date))
        return;
    setSelectedDate(date);
}

void CalendarViewController::selectDateRangeNotification(const platform::Notification& notification)
{
    const QVariantMap& info = notification.userInfo;
    // Unlike a date selection, a range is accepted during a transition, and configDate then ends
    // that transition.
    if (!fromThisWindow(info))
        return;
    const CalendarDate start = platform::fromVariant<CalendarDate>(info.value(QStringLiteral("Start")));
    // A start on the day already shown changes nothing, so the page is not rebuilt for it.
    if (!start.isValid() || DayUtilities::isSameDay(start, m_dateRange.start))
        return;
    m_animationMode = DyNoAnimation;
    setStartViewDate(start);
}

void CalendarViewController::postSetDateRange() const
{
    // The window is included so that receivers can tell whose range this is, just as
    // fromThisWindow does here. Dragging is allowed for weeks only.
    QVariantMap info{{QStringLiteral("Window"), windowValue()},
                     {QStringLiteral("StartRange"), platform::toVariant(m_dateRange.start)},
                     {QStringLiteral("EndRange"), platform::toVariant(m_dateRange.end)},
                     {QStringLiteral("SelectedDate"), platform::toVariant(m_dateRange.selected)},
                     {QStringLiteral("AllowDrag"), m_calendarType == kWeek}};
    platform::NotificationCenter::defaultCenter().postNotificationName(kSetDateRange, info);
}

void CalendarViewController::synchronizeWindowTitle() const
{
    if (m_delegate)
        m_delegate->synchronizeWindowTitleWithDocumentName();
}
