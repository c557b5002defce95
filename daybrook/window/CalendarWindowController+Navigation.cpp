// The window's navigation and view commands: what the page shows, which day
// is selected, the page's grid and display options, and the commands of the
// source list.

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

const QString kToggleViewOnDate = QStringLiteral("ToggleViewOnDate");

} // namespace

void CalendarWindowController::registerNavigationActions()
{
    using Method = void (CalendarWindowController::*)(Object*);
    const std::pair<const char*, Method> actions[] = {
        {"showDay:", &CalendarWindowController::showDay},
        {"showWeek:", &CalendarWindowController::showWeek},
        {"showMonth:", &CalendarWindowController::showMonth},
        {"showYear:", &CalendarWindowController::showYear},
        {"setCalendarViewType:", &CalendarWindowController::setCalendarViewType},
        {"setCalendarViewTypeByTag:", &CalendarWindowController::setCalendarViewTypeByTag},
        {"earlier:", &CalendarWindowController::earlier},
        {"later:", &CalendarWindowController::later},
        {"toggleCalendarOrientation:", &CalendarWindowController::toggleCalendarOrientation},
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
        {"addRowToLayout:", &CalendarWindowController::addRowToLayout},
        {"removeRowFromLayout:", &CalendarWindowController::removeRowFromLayout},
        {"addColumnToLayout:", &CalendarWindowController::addColumnToLayout},
        {"removeColumnFromLayout:", &CalendarWindowController::removeColumnFromLayout},
        {"resetLayout:", &CalendarWindowController::resetLayout},
        {"toggleShowTime:", &CalendarWindowController::toggleShowTime},
        {"toggleShowLocation:", &CalendarWindowController::toggleShowLocation},
        {"toggleShowNotes:", &CalendarWindowController::toggleShowNotes},
        {"toggleAutoCollapseViews:", &CalendarWindowController::toggleAutoCollapseViews},
        {"toggleDateClickAction:", &CalendarWindowController::toggleDateClickAction},
        {"newBookmark:", &CalendarWindowController::newBookmark},
        {"newGroup:", &CalendarWindowController::newGroup},
        {"openTemplateCalendar:", &CalendarWindowController::openTemplateCalendar},
    };
    for (const auto& [name, method] : actions)
        registerAction(QString::fromLatin1(name), [this, method](Object* sender) { (this->*method)(sender); });

    // The scrolling keys scroll a page taller than the window and turn a
    // page that fits it.
    const std::pair<const char*, bool> scrolls[] = {
        {"scrollPageUp:", false}, {"scrollLineUp:", false}, {"scrollPageDown:", true}, {"scrollLineDown:", true}};
    for (const auto& [name, down] : scrolls) {
        const QString action = QString::fromLatin1(name);
        registerAction(action, [this, action, down = down](Object* sender) {
            platform::ScrollView* scroll = calendarScrollView();
            if (scroll && scroll->hasVerticalScroller())
                scroll->performAction(action, sender);
            else
                skipView(down);
        });
    }
}

// ================= View type and paging: the page's own commands

void CalendarWindowController::showDay(Object* sender)
{
    perform(QStringLiteral("showDay:"), viewController(), sender);
}

void CalendarWindowController::showWeek(Object* sender)
{
    perform(QStringLiteral("showWeek:"), viewController(), sender);
}

void CalendarWindowController::showMonth(Object* sender)
{
    perform(QStringLiteral("showMonth:"), viewController(), sender);
}

void CalendarWindowController::showYear(Object* sender)
{
    perform(QStringLiteral("showYear:"), viewController(), sender);
}

void CalendarWindowController::setCalendarViewType(Object* sender)
{
    perform(QStringLiteral("setCalendarViewType:"), viewController(), sender);
}

void CalendarWindowController::setCalendarViewTypeByTag(Object* sender)
{
    perform(QStringLiteral("setCalendarViewTypeByTag:"), viewController(), sender);
}

void CalendarWindowController::earlier(Object* sender)
{
    perform(QStringLiteral("earlier:"), viewController(), sender);
}

void CalendarWindowController::later(Object* sender)
{
    perform(QStringLiteral("later:"), viewController(), sender);
}

void CalendarWindowController::toggleCalendarOrientation(Object* sender)
{
    perform(QStringLiteral("toggleOrientation:"), viewController(), sender);
}

// ================= Dates

CalendarDate CalendarWindowController::selectedDate() const
{
    return viewController() ? viewController()->selectedDate() : CalendarDate();
}

DyCalendarViewRange CalendarWindowController::calendarViewRange() const
{
    return viewController() ? viewController()->calendarRange() : DyCalendarViewRange();
}

void CalendarWindowController::setSelectedDate(const CalendarDate& date)
{
    CalendarViewController* controller = viewController();
    if (!controller || !date.isValid())
        return;
    const DyCalendarViewRange range = controller->calendarRange();
    if (DayUtilities::isSameDay(range.selected, date) && range.start.isValid() && range.end.isValid()
        && DayUtilities::isBetween(range.selected, range.start, range.end))
        return;
    controller->setAnimationMode(DyFadeView);
    if (const auto model = calendarModel())
        model->setSelectedDate(date);
    controller->setSelectedDate(date);
}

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
    selectDate(modelDate().dateByAddingYears(0, 0, -1, 0, 0, 0), DyMoveLeft);
}

void CalendarWindowController::selectNextDay(Object*)
{
    selectDate(modelDate().dateByAddingYears(0, 0, 1, 0, 0, 0), DyMoveRight);
}

void CalendarWindowController::selectLastWeek(Object*)
{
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
    selectDate(MonthUtilities::dateByAddingMonthsWithinMonth(modelDate(), -12), DyMoveLeft);
}

void CalendarWindowController::selectNextYear(Object*)
{
    selectDate(MonthUtilities::dateByAddingMonthsWithinMonth(modelDate(), 12), DyMoveRight);
}

void CalendarWindowController::selectYesterday(Object*)
{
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
    const int tag = platform::tagOfActionSender(sender);
    if (tag >= -5 && tag <= 5)
        (this->*commands[tag + 5])(sender);
}

// ================= Skipping

void CalendarWindowController::skipByTag(int tag, bool back)
{
    const int step = back ? -1 : 1;
    CalendarViewController* controller = viewController();
    switch (tag) {
    case 0:
        if (back)
            earlier(this);
        else
            later(this);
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
    skipByTag(platform::tagOfActionSender(sender), true);
}

void CalendarWindowController::laterPeriodByTag(Object* sender)
{
    skipByTag(platform::tagOfActionSender(sender), false);
}

void CalendarWindowController::skipVisibleRangeByTag(Object* sender)
{
    skipByTag(0, platform::tagOfActionSender(sender) == -1);
}

void CalendarWindowController::skipVisibleRange(Object* sender)
{
    skipVisibleRangeByTag(sender);
}

void CalendarWindowController::skipView(bool later)
{
    platform::ScrollView* scroll = calendarScrollView();
    if (scroll && scroll->hasVerticalScroller())
        return;
    if (later)
        this->later(this);
    else
        earlier(this);
}

// ================= Layout grid and display options

void CalendarWindowController::changeLayout(const std::function<bool(CalendarLayout&)>& change)
{
    CalendarViewController* controller = viewController();
    CalendarLayout* layout = controller ? controller->calendarLayout() : nullptr;
    if (!layout || !change(*layout))
        return;
    controller->setAnimationMode(DyNoAnimation);
    controller->setCalendarType(controller->calendarType(), true);
}

void CalendarWindowController::stepLayoutGrid(bool rows, int step)
{
    changeLayout([rows, step](CalendarLayout& layout) {
        const int count = (rows ? layout.rows() : layout.cols()) + step;
        // The last row or column stays.
        if (count < 1)
            return false;
        if (rows)
            layout.setRows(count);
        else
            layout.setCols(count);
        return true;
    });
}

void CalendarWindowController::addRowToLayout(Object*)
{
    stepLayoutGrid(true, 1);
}

void CalendarWindowController::removeRowFromLayout(Object*)
{
    stepLayoutGrid(true, -1);
}

void CalendarWindowController::addColumnToLayout(Object*)
{
    stepLayoutGrid(false, 1);
}

void CalendarWindowController::removeColumnFromLayout(Object*)
{
    stepLayoutGrid(false, -1);
}

void CalendarWindowController::resetLayout(Object*)
{
    changeLayout([](CalendarLayout& layout) {
        layout.resetLayout();
        return true;
    });
}

void CalendarWindowController::toggleShowTime(Object* sender)
{
    perform(QStringLiteral("toggleShowTime:"), viewController(), sender);
}

void CalendarWindowController::toggleShowLocation(Object* sender)
{
    perform(QStringLiteral("toggleShowLocation:"), viewController(), sender);
}

void CalendarWindowController::toggleShowNotes(Object* sender)
{
    perform(QStringLiteral("toggleShowNotes:"), viewController(), sender);
}

void CalendarWindowController::toggleAutoCollapseViews(Object* sender)
{
    perform(QStringLiteral("toggleAutoCollapseViews:"), viewController(), sender);
}

void CalendarWindowController::toggleDateClickAction(Object*)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setObject(!defaults.boolForKey(kToggleViewOnDate), kToggleViewOnDate);
}

// ================= Source list

DyXMLNodeRef CalendarWindowController::selectedCategory() const
{
    BookmarkController* list = bookmarkController();
    if (!list)
        return nullptr;
    if (DyXMLNodeRef selected = list->selectedBookmark())
        return selected;
    return list->categoryForDocument(calendarDocument());
}

DyXMLNodeRef CalendarWindowController::categoryForEvent(const Event& event) const
{
    BookmarkController* list = bookmarkController();
    return list ? list->categoryForElement(event.XMLElement().get()) : nullptr;
}

void CalendarWindowController::openSourceList()
{
    if (respondsToAction(QStringLiteral("openBookmark:")))
        performAction(QStringLiteral("openBookmark:"), this);
}

int CalendarWindowController::openingSourceListState()
{
    if (bookmarkState() == 0)
        openSourceList();
    return bookmarkState();
}

void CalendarWindowController::newBookmark(Object*)
{
    BookmarkController* list = bookmarkController();
    if (!list)
        return;
    switch (openingSourceListState()) {
    case 1: {
        // The list is still opening: the new row comes once it can be seen.
        if (EventController* events = eventController())
            events->setSelectedEvent(selectedEvent());
        const std::weak_ptr<BookmarkController> weak = m_bookmarkController;
        platform::Timer::scheduledTimer(0.5, [weak, self = weak_from_this()](platform::Timer&) {
            const auto owner = self.lock();
            if (const auto list = weak.lock(); list && owner)
                list->newCalendar(owner.get());
        });
        return;
    }
    case 2: list->newCalendar(this); return;
    default: return;
    }
}

void CalendarWindowController::newGroup(Object*)
{
    BookmarkController* list = bookmarkController();
    if (!list)
        return;
    switch (openingSourceListState()) {
    case 1:
        selectCategoryAndExpand(true);
        if (EventController* events = eventController())
            events->setSelectedEvent(selectedEvent());
        list->newGroup(this);
        return;
    case 2: list->newGroup(this); return;
    default: return;
    }
}

void CalendarWindowController::selectCalendarWithName(const QString& identifier)
{
    if (BookmarkController* list = bookmarkController())
        list->selectCategoryWithName(identifier);
}

bool CalendarWindowController::openCalendarWithName(const QString& name)
{
    BookmarkController* list = bookmarkController();
    if (!list || !list->categoryWithName(name))
        return false;
    openSourceList();
    selectCalendarWithName(name);
    list->openInNewWindow(this);
    return true;
}

void CalendarWindowController::newCalendarWithName(const QString& name, const QString& type, bool display)
{
    BookmarkController* list = bookmarkController();
    if (!list)
        return;
    openingSourceListState();
    list->newCalendarWithName(name, type, display);
}

void CalendarWindowController::newCalendarOfType(const QString& type, bool display)
{
    newCalendarWithName(QString(), type, display);
}

void CalendarWindowController::newGroupWithName(const QString& name)
{
    if (BookmarkController* list = bookmarkController())
        list->newGroupWithName(name);
}

void CalendarWindowController::openTemplateCalendar(Object*)
{
    const QString path = DyTemplateDocument::path();
    if (path.isEmpty())
        return;
    // Opening it is asking for it: the package is made now if it never was.
    DyTemplateDocument::sharedDocument().makePackage();
    const auto documents = DyDocumentControllerSupport::sharedDocumentController();
    if (!documents || !documents->openDocumentWithContentsOfFile(path, true))
        platform::log(QStringLiteral("Can't open template document: %1").arg(path));
}

// ================= Showing an item

void CalendarWindowController::showEvent(const std::shared_ptr<Event>& event, bool openAttachments)
{
    const auto model = calendarModel();
    if (!event || !model || !model->containsEvent(*event))
        return;
    const CalendarDate start = event->startTime();
    setSelectedDate(start);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    center.postNotificationName(CalendarViewController::kDateSelected,
                                QVariantMap{{QStringLiteral("Window"), platform::objectVariant(window())},
                                            {QStringLiteral("Date"), platform::toVariant(start)}});
    setSelectedEvent(event);
    postEventSelected(event, {{QStringLiteral("OpenAttachments"), openAttachments}});
}
