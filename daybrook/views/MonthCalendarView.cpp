/*
 * Places a month control inside a cell and couples it to the window. Layout creates the control on
 * its first pass and only resizes it later, so the methods that use the control test for null
 * first. Arrow keys go out to the window's controller without touching the control. Selections
 * come in through two notifications, which are checked for window, date and layout state before
 * they change the cell or the control.
 */
#include "daybrook/views/MonthCalendarView.h"

#include "Datefold/MonthView.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/MonthLabel.h"
#include "daybrook/views/MonthView+EventSupport.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Window.h"

using platform::CalendarDate;

namespace {

const platform::ClassRegistration<SimpleClientView, MonthCalendarView, platform::Rect> registration(
    QStringLiteral("MonthCalendarView"));

// These must equal the names the notifications are posted under, or the handlers below are not
// called.
const QString kDateSelected = QStringLiteral("DateSelected");
const QString kSetDateRange = QStringLiteral("SetDateRange");

} // namespace

MonthCalendarView::MonthCalendarView(const Rect& frame) : SimpleClientView(frame)
{
    // Only the horizontal moves are registered here: moveUp and moveDown override methods of the
    // base class, while moveLeft and moveRight are new in this one.
    registerAction(QStringLiteral("moveLeft:"), [this](platform::Object* sender) { moveLeft(sender); });
    registerAction(QStringLiteral("moveRight:"), [this](platform::Object* sender) { moveRight(sender); });
}

MonthCalendarView::~MonthCalendarView() = default;

// LabelClass::of binds MonthLabel's own static contentSizeForFrameSize, which hides the one in
// Label, so the band size and the header object come from the same class.
LabelClass MonthCalendarView::labelClass() const
{
    return LabelClass::of<MonthLabel>();
}

void MonthCalendarView::resetObserverForWindow(platform::Window* window)
{
    SimpleClientView::resetObserverForWindow(window);
    if (!window)
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto self = sharedAs<MonthCalendarView>();
    // Registered once, however often the cell enters a window.
    center.removeObserver(observerKey(), kDateSelected, QVariant());
    center.removeObserver(observerKey(), kSetDateRange, QVariant());
    // No object is given to filter on, so the handlers compare the "Window" entry with the cell's
    // own window themselves.
    center.addObserver(self, kDateSelected, QVariant(), [this](const platform::Notification& n) { selectDateNotification(n); });
    center.addObserver(self, kSetDateRange, QVariant(), [this](const platform::Notification& n) { selectDateRangeNotification(n); });
}

// Null until the first layout has made the control; callers have to test for it.
MonthView* MonthCalendarView::monthView() const
{
    return dynamic_cast<MonthView*>(clientView());
}

void MonthCalendarView::layoutDayModelViewWithFrame(const Rect& rect)
{
    // A rectangle 100 wide at x 0 gives a body 98 wide at x 1; one narrower than 2 gives width 0
    // instead of a negative one.
    const Rect body(rect.x() + 1, rect.y(), std::max(0.0, rect.width() - 2), rect.height());
    if (MonthView* control = monthView()) {
        // Later passes change only the frame, so the control keeps its month and its selected day.
        control->setFrame(body);
        return;
    }
    auto control = std::make_shared<MonthView>(body);
    control->setSynchronizeWithDateRange(false);
    if (dayModel())
        control->setCurrentDate(dayModel()->date());
    const DyCalendarWindowControllerSupport* controller = windowController();
    // Set quietly: the window already knows its own selected date.
    control->setSelectedDate(controller ? controller->selectedDate() : CalendarDate(), false);
    addSubview(control);
    // From here on monthView() finds the control, which turns the next layout pass into a resize.
    setClientViewField(control.get());
}

// A model that arrives before the first layout finds no control here; layoutDayModelViewWithFrame
// takes its date when it makes one. A null model leaves the control on the month it shows.
void MonthCalendarView::setDayModel(const std::shared_ptr<DayModel>& model)
{
    SimpleClientView::setDayModel(model);
    if (MonthView* control = monthView(); control && model)
        MonthViewEventSupport::setDayModel(*control, *model);
}

// False without a day model or for an invalid date. With a model dated 15 March, 31 March belongs
// to the cell and 1 April does not.
bool MonthCalendarView::inCellMonth(const CalendarDate& date) const
{
    return dayModel() && date.isValid() && MonthUtilities::isSameMonthAs(date, dayModel()->date());
}

bool MonthCalendarView::containsDate(const CalendarDate& date) const
{
    return inCellMonth(date);
}

// The control is not moved here: the window's controller changes the selected date. Without a
// controller the key does nothing, and the same holds for the other three moves.
void MonthCalendarView::moveLeft(platform::Object* sender)
{
    if (DyCalendarWindowControllerSupport* controller = windowController())
        controller->selectPreviousDay(sender);
}

void MonthCalendarView::moveRight(platform::Object* sender)
{
    if (DyCalendarWindowControllerSupport* controller = windowController())
        controller->selectNextDay(sender);
}

void MonthCalendarView::moveUp(platform::Object* sender)
{
    if (DyCalendarWindowControllerSupport* controller = windowController())
        controller->selectLastWeek(sender);
}

void MonthCalendarView::moveDown(platform::Object* sender)
{
    if (DyCalendarWindowControllerSupport* controller = windowController())
        controller->selectNextWeek(sender);
}

// Passes the date on without a month check, unlike the notification handlers. It has no effect
// before the first layout.
void MonthCalendarView::setSelectedDate(const CalendarDate& date)
{
    if (MonthView* control = monthView())
        control->setSelectedDate(date);
}

// Compares object identity. A cell without a window owns no notification, so the printed
// mini-month reacts to none.
bool MonthCalendarView::isOwnWindow(const QVariant& value) const
{
    const platform::Window* own = window();
    return own && platform::objectFromVariant(value).get() == own;
}

// A notification sent by the cell's own control can select the cell and ask for the week; one from
// any other sender can only deselect the cell.
void MonthCalendarView::selectDateNotification(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const CalendarDate date = platform::fromVariant<CalendarDate>(info.value(QStringLiteral("Date")));
    MonthView* control = monthView();
    if (!date.isValid() || !isOwnWindow(info.value(QStringLiteral("Window"))) || !control || layoutChanged())
        return;
    if (platform::objectFromVariant(info.value(QStringLiteral("Sender"))).get() == control) {
        setSelected(true);
        // A click on a day of a neighbouring month still selects the cell but does not become the
        // control's date. The same-day test avoids setting the date it already has.
        if (inCellMonth(date) && !DayUtilities::isSameDay(date, control->selectedDate()))
            control->setSelectedDate(date);
        // Exactly two, so a third click in a row does not ask for the week again.
        if (info.value(QStringLiteral("ClickCount")).toInt() == 2) {
            const QVariantMap request{{QStringLiteral("Sender"), platform::toVariant(sharedAs<platform::Object>())},
                                      {QStringLiteral("Date"), platform::toVariant(date)},
                                      {QStringLiteral("Sheet"), QStringLiteral("Week")}};
            platform::NotificationCenter::defaultCenter().postNotificationName(ToggleSheetForDateNotification, request);
        }
        // Leaves before the deselection below, which would otherwise undo setSelected(true) for a
        // date outside the cell's month.
        return;
    }
    // The date went to another month, so this cell gives up its selection. A cell whose month does
    // hold the date is left as it is.
    if (isSelected() && !inCellMonth(date))
        setSelected(false);
}

void MonthCalendarView::selectDateRangeNotification(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    MonthView* control = monthView();
    if (!isOwnWindow(info.value(QStringLiteral("Window"))) || !control || layoutChanged())
        return;
    // This notification carries the day under "SelectedDate", not under "Date" as the other one
    // does.
    const CalendarDate date = platform::fromVariant<CalendarDate>(info.value(QStringLiteral("SelectedDate")));
    // An invalid date stops here too, since inCellMonth refuses it.
    if (!inCellMonth(date) || DayUtilities::isSameDay(date, control->selectedDate()))
        return;
    if (!isSelected())
        setSelected(true);
    control->setSelectedDate(date);
}

void MonthCalendarView::drawRect(const Rect& rect)
{
    SimpleClientView::drawRect(rect);
    // Drawn after the base class so that the frame lies on top of the cell's content.
    if (m_drawBorder)
        drawViewFrame(this);
}
