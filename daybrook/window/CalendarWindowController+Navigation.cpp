// The window's navigation: which day is selected and which period the page
// shows; the page's own commands pass to the page's controller.

#include "daybrook/window/CalendarWindowController.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyDocumentControllerSupport.h"
#include "daybrook/model/DyTemplateDocument.h"
#include "daybrook/views/DyViewAnimationMode.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/EventController.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Clock.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollView.h"

using platform::CalendarDate;
using platform::Object;

namespace {

} // namespace

void CalendarWindowController::registerNavigationActions()
{
    // The page's own commands go to the page's controller as they come.
    const std::pair<const char*, const char*> pageCommands[] = {
        {"showDay:", "showDay:"},
        {"showWeek:", "showWeek:"},
        {"showMonth:", "showMonth:"},
        {"showYear:", "showYear:"},
        {"setCalendarViewType:", "setCalendarViewType:"},
        {"setCalendarViewTypeByTag:", "setCalendarViewTypeByTag:"},
        {"earlier:", "earlier:"},
        {"later:", "later:"},
        {"toggleCalendarOrientation:", "toggleOrientation:"},
        {"toggleShowTime:", "toggleShowTime:"},
        {"toggleShowLocation:", "toggleShowLocation:"},
        {"toggleShowNotes:", "toggleShowNotes:"},
        {"toggleAutoCollapseViews:", "toggleAutoCollapseViews:"},
    };
    // The action name is copied into the handler, which outlives this loop. The page's controller
    // is looked up when the command arrives, so a controller set after registration is the one
    // that gets it. Just one name changes on the way: "toggleCalendarOrientation:" reaches the
    // page as "toggleOrientation:".
    for (const auto& [name, pageAction] : pageCommands)
        registerAction(QString::fromLatin1(name), [this, action = QString::fromLatin1(pageAction)](Object* sender) {
            perform(action, viewController(), sender);
        });

    using Method = void (CalendarWindowController::*)(Object*);
    const std::pair<const char*, Method> actions[] = {
        {"selectPreviousDay:", &CalendarWindowController::selectPreviousDay},
        {"selectNextDay:", &CalendarWindowController::selectNextDay},
        {"selectLastWeek:", &CalendarWindowController::selectLastWeek},
        {"selectNextWeek:", &CalendarWindowController::selectNextWeek},
        {"selectLastMonth:", &CalendarWindowController::selectLastMonth},
        {"selectNextMonth:", &CalendarWindowController::selectNextMonth},
        {"selectLastYear:", &CalendarWindowController::selectLastYear},
        {"selectNextYear:", &CalendarWindowController::selectNextYear},
        {"selectYesterday:", &CalendarWindowController::selectYesterday},
        {"selectToday:", &CalendarWindowController::selectToday},
        {"selectTomorrow:", &CalendarWindowController::selectTomorrow},
        {"setSelectedDateByTag:", &CalendarWindowController::setSelectedDateByTag},
        {"earlierPeriodByTag:", &CalendarWindowController::earlierPeriodByTag},
        {"laterPeriodByTag:", &CalendarWindowController::laterPeriodByTag},
        {"skipVisibleRangeByTag:", &CalendarWindowController::skipVisibleRangeByTag},
        {"skipVisibleRange:", &CalendarWindowController::skipVisibleRange},
    };
    // The handler keeps a copy of the member pointer, since the table is local and gone once
    // registration returns.
    for (const auto& [name, method] : actions)
        registerAction(QString::fromLatin1(name), [this, method](Object* sender) { (this->*method)(sender); });

    // The scrolling keys scroll a page taller than the window and turn a
    // page that fits it.
    const std::pair<const char*, bool> scrolls[] = {
        {"scrollPageUp:", false}, {"scrollLineUp:", false}, {"scrollPageDown:", true}, {"scrollLineDown:", true}};
    for (const auto& [name, down] : scrolls) {
        const QString action = QString::fromLatin1(name);
        registerAction(action, [this, action, down = down](Object* sender) {
            // A vertical scroller is the sign that the page is taller than the window. With one,
            // the scroll view gets the same action under its own name; without one, or without a
            // scroll view, both Down commands turn to the later period and both Up commands to the
            // earlier one.
            platform::ScrollView* scroll = calendarScrollView();
            if (scroll && scroll->hasVerticalScroller())
                scroll->performAction(action, sender);
            else
                skipView(down);
        });
    }
}

// ================= Dates

CalendarDate CalendarWindowController::selectedDate() const
{
    return viewController() ? viewController()->selectedDate() : CalendarDate();
}

DyCalendarViewRange CalendarWindowController::calendarViewRange() const
{
    // Without a page's controller the result is a default range; setSelectedDate checks that start
    // and end are valid before it compares with them.
    return viewController() ? viewController()->calendarRange() : DyCalendarViewRange();
}

// Selects a day in both the model and the page, and does nothing when that day is already selected
// and in view. The step commands go through selectDate instead, which has no such shortcut.
void CalendarWindowController::setSelectedDate(const CalendarDate& date)
{
    CalendarViewController* controller = viewController();
    if (!controller || !date.isValid())
        return;
    const DyCalendarViewRange range = controller->calendarRange();
    // Being the same day is not enough: the selected day must also lie in the range shown. If 10
    // May is selected while the page shows 1 to 30 June, asking for 10 May still goes through. A
    // range without valid ends counts as not showing the day.
    if (DayUtilities::isSameDay(range.selected, date) && range.start.isValid() && range.end.isValid()
        && DayUtilities::isBetween(range.selected, range.start, range.end))
        return;
    // The animation mode goes in before the date, so that it is in place when the controller takes
    // the new day.
    controller->setAnimationMode(DyFadeView);
    // The model gets the date before the page's controller does, so the controller does not change
    // days while the model still holds the old one.
    if (const auto model = calendarModel())
        model->setSelectedDate(date);
    controller->setSelectedDate(date);
}

// The common end of the step commands: it passes the mode and then the day to the page's
// controller. It does not write to the model itself, and without a controller or with an invalid
// date it leaves everything as it is.
void CalendarWindowController::selectDate(const CalendarDate& date, int animationMode)
{
    CalendarViewController* controller = viewController();
    if (!controller || !date.isValid())
        return;
    controller->setAnimationMode(animationMode);
    controller->setSelectedDate(date);
}

void CalendarWindowController::selectPreviousDay(Object*)
{
    // Steps count from modelDate(), not from today, so repeated commands build on the day reached
    // so far. The arguments run from years down to seconds; the third is days.
    selectDate(modelDate().dateByAddingYears(0, 0, -1, 0, 0, 0), DyMoveLeft);
}

void CalendarWindowController::selectNextDay(Object*)
{
    selectDate(modelDate().dateByAddingYears(0, 0, 1, 0, 0, 0), DyMoveRight);
}

void CalendarWindowController::selectLastWeek(Object*)
{
    // A week is seven days, which keeps the weekday.
    selectDate(modelDate().dateByAddingYears(0, 0, -7, 0, 0, 0), DyMoveLeft);
}

void CalendarWindowController::selectNextWeek(Object*)
{
    selectDate(modelDate().dateByAddingYears(0, 0, 7, 0, 0, 0), DyMoveRight);
}

// Month and year steps keep the day inside the month they land in, so that
// from 31 January the next month is February, not early March.
void CalendarWindowController::selectLastMonth(Object*)
{
    selectDate(MonthUtilities::dateByAddingMonthsWithinMonth(modelDate(), -1), DyMoveLeft);
}

void CalendarWindowController::selectNextMonth(Object*)
{
    selectDate(MonthUtilities::dateByAddingMonthsWithinMonth(modelDate(), 1), DyMoveRight);
}

void CalendarWindowController::selectLastYear(Object*)
{
    // A year is taken as twelve months so that it follows the same rule as the month steps: from
    // 29 February the year before gives a day in February, not 1 March.
    selectDate(MonthUtilities::dateByAddingMonthsWithinMonth(modelDate(), -12), DyMoveLeft);
}

void CalendarWindowController::selectNextYear(Object*)
{
    selectDate(MonthUtilities::dateByAddingMonthsWithinMonth(modelDate(), 12), DyMoveRight);
}

void CalendarWindowController::selectYesterday(Object*)
{
    // Yesterday, today and tomorrow count from the clock, whatever day is selected. The jump can
    // go either way in time, so the page fades instead of moving left or right.
    selectDate(CalendarDate::now().dateByAddingYears(0, 0, -1, 0, 0, 0), DyFadeView);
}

void CalendarWindowController::selectToday(Object*)
{
    selectDate(CalendarDate::now(), DyFadeView);
}

void CalendarWindowController::selectTomorrow(Object*)
{
    selectDate(CalendarDate::now().dateByAddingYears(0, 0, 1, 0, 0, 0), DyFadeView);
}

void CalendarWindowController::setSelectedDateByTag(Object* sender)
{
    using Method = void (CalendarWindowController::*)(Object*);
    // Indexed by the tag plus 5.
    static const Method commands[] = {
        &CalendarWindowController::selectLastYear,    &CalendarWindowController::selectLastMonth,
        &CalendarWindowController::selectLastWeek,    &CalendarWindowController::selectPreviousDay,
        &CalendarWindowController::selectYesterday,   &CalendarWindowController::selectToday,
        &CalendarWindowController::selectTomorrow,    &CalendarWindowController::selectNextDay,
        &CalendarWindowController::selectNextWeek,    &CalendarWindowController::selectNextMonth,
        &CalendarWindowController::selectNextYear,
    };
    // The tag alone chooses the command, so the sender can be any control or menu item that
    // carries one. Tags -1 and 1 are relative to today, while -2 and 2 step from the model's day.
    const int tag = platform::tagOfActionSender(sender);
    // The bounds match the eleven entries of the table, and any other tag is ignored. Tag -4 gives
    // index 1, a month back; 0 gives 5, today; 3 gives 8, a week on.
    if (tag >= -5 && tag <= 5)
        (this->*commands[tag + 5])(sender);
}

// ================= Skipping

void CalendarWindowController::skipByTag(int tag, bool back)
{
    // The direction becomes a sign that multiplies each step: tag 2 with back set skips 7 * -1 =
    // -7 days.
    const int step = back ? -1 : 1;
    CalendarViewController* controller = viewController();
    // Tag 0 leaves the length of the step to the page's controller, which knows the period it
    // shows. Tags 1 to 4 skip a fixed day, week, month or year, whatever the page shows, and do
    // nothing without a controller. Other tags are ignored.
    switch (tag) {
    case 0:
        perform(back ? QStringLiteral("earlier:") : QStringLiteral("later:"), controller, this);
        return;
    case 1:
        if (controller)
            controller->skipYears(0, 0, step, false);
        return;
    case 2:
        if (controller)
            controller->skipYears(0, 0, 7 * step, false);
        return;
    case 3:
        if (controller)
            controller->skipYears(0, step, 0, false);
        return;
    case 4:
        if (controller)
            controller->skipYears(step, 0, 0, false);
        return;
    default: return;
    }
}

void CalendarWindowController::earlierPeriodByTag(Object* sender)
{
    // Here the tag picks the length of the skip and the command's name gives the direction. In
    // skipVisibleRangeByTag it is the other way round.
    skipByTag(platform::tagOfActionSender(sender), true);
}

void CalendarWindowController::laterPeriodByTag(Object* sender)
{
    skipByTag(platform::tagOfActionSender(sender), false);
}

void CalendarWindowController::skipVisibleRangeByTag(Object* sender)
{
    // The length is fixed at the visible period and the tag gives just the direction: -1 goes
    // back, and every other value, 0 included, goes on.
    skipByTag(0, platform::tagOfActionSender(sender) == -1);
}

void CalendarWindowController::skipVisibleRange(Object* sender)
{
    skipVisibleRangeByTag(sender);
}

void CalendarWindowController::skipView(bool later)
{
    // A page that scrolls is not turned. The scrolling keys have made this test before they come
    // here, so it matters for callers that ask for the turn directly.
    platform::ScrollView* scroll = calendarScrollView();
    if (scroll && scroll->hasVerticalScroller())
        return;
    perform(later ? QStringLiteral("later:") : QStringLiteral("earlier:"), viewController(), this);
}

// ================= Showing an item

void CalendarWindowController::showEvent(const std::shared_ptr<Event>& event, bool openAttachments)
{
    const auto model = calendarModel();
    // The null test must come before containsEvent, which takes the event by reference. An event
    // that the shown model does not contain is ignored, and neither day nor selection changes.
    if (!event || !model || !model->containsEvent(*event))
        return;
    const CalendarDate start = event->startTime();
    // The day is chosen before the event, so the page is on the right period when the selection
    // changes. This call may return early because the day is already shown; the post below goes
    // out all the same.
    setSelectedDate(start);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    center.postNotificationName(CalendarViewController::kDateSelected,
                                QVariantMap{{QStringLiteral("Window"), platform::objectVariant(window())},
                                            {QStringLiteral("Date"), platform::toVariant(start)}});
    // An event that is already selected makes this call return at once. The post after it is
    // therefore sent separately, so that a request to open attachments still reaches its
    // listeners.
    setSelectedEvent(event);
    postEventSelected(event, {{QStringLiteral("OpenAttachments"), openAttachments}});
}
