/*
 * Runs the print pane that picks a date range, a number of pages and the calendars. The
 * constructor builds the pane through the view builder registered here, which hands the views back
 * through setOutlets. A changed date or calendar then follows one path: calcRangeFrom turns the
 * date into a range for the selected layout, updateRangeForce gives it to the model, the fields
 * and the print container, and the delegate refreshes the preview. The delegate supplies layout,
 * model and container; it may be absent, so it is tested before use.
 */
#include "daybrook/printing/DyPrintCalContainerController.h"

#include "Datefold/DyDateField.h"
#include "Datefold/DyDateTextView.h"
#include "Datefold/IBMonthView.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CalendarRanges.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/printing/DyPrintControllerDelegate.h"
#include "daybrook/views/DyCalContainer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"

using platform::CalendarDate;
using platform::Rect;

namespace {

const platform::ClassRegistration<DyPrintController, DyPrintCalContainerController> containerPaneRegistration(
    QStringLiteral("DyPrintCalContainerController"));

constexpr double kWidth = 250;
constexpr double kHeight = 330;

// The range fields, the units, the mini month and the calendars, top to
// bottom (the content's y grows upwards).
bool buildCalendarPane(platform::Object& owner)
{
    auto* pane = dynamic_cast<DyPrintCalContainerController*>(&owner);
    if (!pane)
        return false;
    const auto text = [](const char* key) { return platform::StringsTable::localizedString(QString::fromLatin1(key)); };
    auto content = std::make_shared<platform::View>(Rect(0, 0, kWidth, kHeight));
    const auto label = [&](const char* key, const Rect& frame) {
        content->addSubview(platform::TextField::labelWithString(text(key), frame));
    };
    // Positions count down from the top edge: with a height of 330, kHeight - 24 puts this label
    // at y 306. The table gets the lowest 330 - 220 = 110 points, ending 10 below the mini month,
    // which starts at 120.
    label("From:", Rect(0, kHeight - 24, 44, 20));
    auto from = std::make_shared<DyDateField>(Rect(46, kHeight - 26, 110, 22));
    from->awakeFromNib();
    from->setAction(QStringLiteral("fromDateAction:"), pane);
    label("To:", Rect(0, kHeight - 50, 44, 20));
    auto to = std::make_shared<DyDateField>(Rect(46, kHeight - 52, 110, 22));
    to->awakeFromNib();
    to->setEditable(false);
    to->setAction(QStringLiteral("toDateAction:"), pane);
    auto pages = std::make_shared<platform::TextField>(Rect(160, kHeight - 26, 30, 22));
    pages->setAction(QStringLiteral("pageValueAction:"), pane);
    auto unit = platform::TextField::labelWithString(QString(), Rect(194, kHeight - 24, 56, 20));
    auto months = std::make_shared<platform::PopUpButton>(Rect(0, kHeight - 78, 100, 20));
    auto years = std::make_shared<platform::PopUpButton>(Rect(104, kHeight - 78, 70, 20));
    auto month = std::make_shared<IBMonthView>(Rect(0, kHeight - 210, 174, 128));
    // The pop-ups are connected before the month view is woken, the order in which a nib does it.
    // Their actions go to the month view, not to the pane.
    month->setMonthField(months.get());
    month->setYearField(years.get());
    months->setAction(QStringLiteral("monthAction:"), month.get());
    years->setAction(QStringLiteral("yearAction:"), month.get());
    month->awakeFromNib();
    // Its picks come to the pane alone, not to the calendar windows.
    month->setUseNotifications(false);
    month->setUseDelegate(true);
    month->setDelegate(pane);
    const auto& table = pane->tableController().tableView();
    table->setFrame(Rect(0, 0, kWidth, kHeight - 220));
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{from, to, pages, unit, months, years, month, table})
        content->addSubview(view);
    // The pane gets plain pointers to views that the content view holds, so they are good only
    // while that content lives.
    pane->setOutlets(from.get(), to.get(), pages.get(), unit.get(), month.get());
    pane->setContentView(content);
    return true;
}

const platform::ViewBuilders::Registration containerPaneInterface(DyPrintCalContainerController::kNibName, buildCalendarPane);

CalendarDate addingDays(const CalendarDate& date, int days) { return date.dateByAddingYears(0, 0, days, 0, 0, 0); }

} // namespace

DyPrintCalContainerController::DyPrintCalContainerController()
    : m_tableController(std::make_unique<DyCalendarTableController>())
{
    m_tableController->setDelegate(this);
    // These names must match, letter for letter, those that buildCalendarPane gives the fields.
    registerAction(QStringLiteral("fromDateAction:"), [this](Object* sender) { fromDateAction(sender); });
    registerAction(QStringLiteral("toDateAction:"), [this](Object* sender) { toDateAction(sender); });
    registerAction(QStringLiteral("pageValueAction:"), [this](Object* sender) { pageValueAction(sender); });
    // A failed load is only logged and the pane lives on without its fields, so code that uses an
    // outlet has to test it first.
    if (!platform::ViewBuilders::loadNibNamed(kNibName, *this))
        platform::log(QStringLiteral("can't load nib file PrintCalController.nib"));
    else if (m_smallCalendar)
        m_smallCalendar->setCanSelectRange(true);
}

DyPrintCalContainerController::~DyPrintCalContainerController() = default;

void DyPrintCalContainerController::setOutlets(DyDateField* from, DyDateField* to, platform::TextField* pageValue,
                                               platform::TextField* pageText, IBMonthView* smallCalendar)
{
    m_fromDate = from;
    m_toDate = to;
    m_pageValueField = pageValue;
    m_pageValueText = pageText;
    m_smallCalendar = smallCalendar;
}

CalendarLayout* DyPrintCalContainerController::currentLayout() const
{
    return delegate() ? delegate()->selectedCalendarLayout().get() : nullptr;
}

DyCalendarList DyPrintCalContainerController::calendars() const
{
    return delegate() ? delegate()->displayedCalendars() : DyCalendarList();
}

DyCalendarList DyPrintCalContainerController::selectedCalendars() const
{
    const auto model = delegate() ? delegate()->calendarModel() : nullptr;
    // With no choice in the model, the displayed calendars are taken; updateRangeForce does the
    // reverse and stores nullopt when nothing is ticked.
    if (model) {
        DyCalendarList shown = model->calendarsToDisplay();
        if (!shown.empty())
            return shown;
    }
    return calendars();
}

CalendarDate DyPrintCalContainerController::selectedDate() const
{
    // A selected date in the stored range wins over the From field. Ranges taken from a display
    // range carry none (see effective), so after such an update the field decides.
    if (dateRange().selected.isValid())
        return dateRange().selected;
    const CalendarDate typed = m_fromDate ? platform::fromVariant<CalendarDate>(m_fromDate->objectValue()) : CalendarDate();
    if (!typed.isValid())
        return typed;
    // The field's day, whatever zone its text was read in.
    return CalendarDate::dateWithYear(typed.yearOfCommonEra(), typed.monthOfYear(), typed.dayOfMonth(), 0, 0, 0);
}

DyCalendarViewRange DyPrintCalContainerController::Ranges::effective() const
{
    // The display range wins as soon as it has a start, and the selected date is dropped with it.
    // The computed range counts where no display range was set, as for tag 4 or a month without a
    // valid date.
    if (display.start.isValid())
        return {display.start, display.end, CalendarDate()};
    return computed;
}

DyPrintCalContainerController::Ranges DyPrintCalContainerController::calcRangeFrom(const CalendarDate& date) const
{
    Ranges ranges;
    const std::shared_ptr<CalendarLayout> layout = delegate() ? delegate()->selectedCalendarLayout() : nullptr;
    const int tag = delegate() ? delegate()->selectedControllerTag() : -1;
    // Tags 0 to 3 dereference the layout below. Without one they get empty ranges, whose invalid
    // start makes updateRangeForce stop.
    if (!layout && tag >= 0 && tag <= 3)
        return ranges;
    switch (tag) {
    case 0:
        ranges.computed = CalendarRanges::rangeForDate(date, *layout, QStringLiteral("Day"));
        ranges.display = {ranges.computed.start, ranges.computed.end, CalendarDate()};
        break;
    case 1: {
        // Fewer columns than a week: the printed week starts later, so that
        // the date stays in the first half of the page.
        const int cols = layout->cols();
        // With 5 columns the date moves (5 + 1) / 2 - 1 = 2 days on, with 3 columns 1 day, with 1
        // or 2 none. A layout with 0 columns, or with 7 or more, leaves it as it is.
        const CalendarDate moved = cols >= 1 && cols < 7 ? addingDays(date, (cols + 1) / 2 - 1) : date;
        ranges.computed = CalendarRanges::rangeForDate(moved, *layout, QStringLiteral("Week"));
        ranges.display = {ranges.computed.start, ranges.computed.end, CalendarDate()};
        break;
    }
    case 2:
        ranges.computed = CalendarRanges::rangeForDate(date, *layout, QStringLiteral("Month"));
        // For any day in March this is 1 March to the end of 31 March. It goes before the computed
        // range in effective, so the fields and the model get the bare month.
        if (date.isValid())
            ranges.display = {MonthUtilities::firstOfMonth(date), DayUtilities::lastOfDay(MonthUtilities::lastOfMonth(date)),
                              CalendarDate()};
        break;
    case 3:
        ranges.computed = CalendarRanges::rangeForDate(date, *layout, QStringLiteral("Year"));
        ranges.display = {ranges.computed.start, ranges.computed.end, CalendarDate()};
        break;
    case 4:
        ranges.computed = {date, date, date};
        break;
    default:
        // Without a start the range cannot be applied: updateRangeForce returns before it touches
        // the model or the fields.
        ranges.computed = {CalendarDate(), CalendarDate(), date};
        break;
    }
    return ranges;
}

DyCalContainer* DyPrintCalContainerController::printContainer() const
{
    return delegate() ? dynamic_cast<DyCalContainer*>(delegate()->currentPrintContainer()) : nullptr;
}

void DyPrintCalContainerController::showRange(const DyCalendarViewRange& range)
{
    if (m_fromDate)
        m_fromDate->setObjectValue(platform::toVariant(range.start));
    if (m_toDate)
        m_toDate->setObjectValue(platform::toVariant(range.end));
}

// Brings the model, print view, fields, mini month and container to one range. Without force it
// stops when the model already has that range and no update is flagged; force is for changes the
// range does not show, such as other calendars. The flag is cleared only at the very end, so an
// early return leaves it as it was.
void DyPrintCalContainerController::updateRangeForce(bool force)
{
    DyPrintControllerDelegate* panel = delegate();
    const auto model = panel ? panel->calendarModel() : nullptr;
    if (!model)
        return;
    DyCalendarViewRange range = calcRangeFrom(selectedDate()).effective();
    if (!range.start.isValid())
        return;
    if (!force && model->isEqualToRange(range) && !needsUpdate())
        return;
    setDateRange(range);
    // Read back, so that all that follows uses the range as the pane keeps it.
    range = dateRange();

    if (DyCalPrintView* printView = panel->currentPrintView())
        printView->setPrintRange(range);
    model->setCalendarRange(range);
    showRange(range);
    if (m_smallCalendar)
        m_smallCalendar->setSelectionRange({range.start, range.end, range.selected});
    // The ticked calendars reach the model before the day or year models are built below, so that
    // the build can take them into account.
    const DyCalendarList checked = m_tableController->selection();
    model->setCalendarsToDisplay(checked.empty() ? std::nullopt : std::optional(checked));

    DyCalContainer* container = printContainer();
    switch (panel->selectedControllerTag()) {
    case 0:
    case 1:
        model->buildDayModelsFromDate(range.start, range.end, true);
        if (container)
            container->setCalendarRange(range);
        break;
    case 2: {
        const CalendarDate first = MonthUtilities::firstOfMonth(range.start);
        const CalendarDate last = DayUtilities::lastOfDay(MonthUtilities::lastOfMonth(range.start));
        CalendarLayout* layout = panel->calendarLayout();
        if (layout && layout->alignWeekday()) {
            model->buildDayModelsFromDate(first, last, true);
        } else {
            // Without weekday alignment whole weeks are built, including days of the neighbouring
            // months: if the month starts on a Wednesday and weeks on Monday, two days more at the
            // front. The model's range is then set to the month alone.
            model->buildDayModelsFromDate(WeekUtilities::firstOfWeek(first), DayUtilities::lastOfDay(WeekUtilities::lastOfWeek(last)),
                                          true);
            model->setDateRangeFrom(first, last);
        }
        if (container)
            container->setDateRangeFrom(first, last);
        break;
    }
    case 3:
        // Fetched afresh too, so that a calendar ticked or unticked shows.
        model->buildYearModelForDate(range.start, true);
        break;
    default:
        break;
    }
    setNeedsUpdate(false);
}

bool DyPrintCalContainerController::needUpdateForTag(int tag) const
{
    return delegate() && delegate()->selectionTag() != tag;
}

bool DyPrintCalContainerController::needUpdateForRange() const
{
    // Derives the range just as updateRangeForce does, so both agree on whether the model is up to
    // date.
    const auto model = delegate() ? delegate()->calendarModel() : nullptr;
    return model && !model->isEqualToRange(calcRangeFrom(selectedDate()).effective());
}

bool DyPrintCalContainerController::needUpdateForSelectionTag(int tag)
{
    return needUpdateForTag(tag) || needUpdateForRange() || needsUpdate();
}

void DyPrintCalContainerController::willAddContentView()
{
    DyPrintController::willAddContentView();
    if (!delegate())
        return;
    const int tag = delegate()->selectedControllerTag();
    DyCalendarViewRange range = dateRange();
    // The delegate's range serves only until the pane has one of its own.
    if (!range.start.isValid())
        range = delegate()->dateRange();
    showRange(calcRangeFrom(range.start).effective());
    if (m_pageValueField)
        m_pageValueField->setStringValue(QString::number(pagesToPrint()));
    if (m_smallCalendar) {
        m_smallCalendar->setSelectionRange({range.start, range.end, range.selected});
        m_smallCalendar->setSelectionAlignment(tag >= 0 && tag <= 3 ? tag : 0);
    }
    // Indexed by the controller tag, so the order must follow the cases in calcRangeFrom; the test
    // below keeps the tag within these five entries.
    static const char* const units[] = {"day(s)", "week(s)", "month(s)", "year(s)", "day(s)"};
    if (m_pageValueText && tag >= 0 && tag <= 4) {
        const QString unit = platform::StringsTable::localizedString(QString::fromLatin1(units[tag]));
        if (!unit.isEmpty())
            m_pageValueText->setStringValue(unit);
    }
    m_tableController->setSelection(selectedCalendars());
}

// With reload, the range, the models and the container are set up afresh even if the range is the
// same; without it, the range is brought up to date only when an update is flagged. The rest runs
// either way and in this order: page count, relayout mark, notice to the delegate, drawing, and
// last the preview, so that it follows the finished drawing.
void DyPrintCalContainerController::updateAndReload(bool reload, bool)
{
    DyPrintControllerDelegate* panel = delegate();
    if (!panel)
        return;
    if (reload || needsUpdate()) {
        updateRangeForce(reload);
        if (reload)
            if (DyCalContainer* container = printContainer()) {
                container->setCalendarModel(panel->calendarModel());
                container->setPrinting(true);
            }
    }
    if (DyCalPrintView* printView = panel->currentPrintView())
        printView->setPagesToPrint(unsigned(pagesToPrint()));
    DyCalContainer* container = printContainer();
    if (container)
        container->setNeedsRelayout(true);
    panel->willDisplayCalendarView();
    if (container)
        container->display();
    if (DyCalPrintView* printView = panel->currentPrintView())
        printView->setNeedsDisplay(true);
    panel->updatePreview();
}

platform::FieldEditor* DyPrintCalContainerController::windowWillReturnFieldEditor(platform::Object* client)
{
    if (client && (client == m_fromDate || client == m_toDate))
        return DyDateField::fieldEditor();
    return nullptr;
}

void DyPrintCalContainerController::setObjectValue(const CalendarDate& date)
{
    const Ranges ranges = calcRangeFrom(date);
    const DyCalendarViewRange effective = ranges.effective();
    // Both calls must come before the test below: needUpdateForRange gets its date from
    // selectedDate, which reads the stored range and, if that has no selected date, the From
    // field.
    showRange(effective);
    setDateRange(effective);
    if (needUpdateForRange() && delegate()) {
        updateRange();
        delegate()->update();
    }
}

void DyPrintCalContainerController::fromDateAction(platform::Object*)
{
    // The delegate can hold updates off; a From date that leads to the range the model already has
    // ends here too and causes no new fetch.
    if (!delegate() || delegate()->preventUpdate() || !needUpdateForRange())
        return;
    updateRange();
    delegate()->update();
}

void DyPrintCalContainerController::pageValueAction(platform::Object* sender)
{
    auto* field = dynamic_cast<platform::TextField*>(sender);
    if (!field || !delegate())
        return;
    // Text that is not a number reads as 0. After a change the field and the print view both take
    // the value read back from pagesToPrint, so the field shows what was kept, not what was typed.
    const int value = field->stringValue().toInt();
    if (value == pagesToPrint())
        return;
    setPagesToPrint(value);
    field->setStringValue(QString::number(pagesToPrint()));
    if (DyCalPrintView* printView = delegate()->currentPrintView())
        printView->setPagesToPrint(unsigned(pagesToPrint()));
    delegate()->updatePreview();
}

// Which calendar changed plays no part, since updateRangeForce reads the whole selection from the
// table. The reload is forced because a tick leaves the range as it was.
void DyPrintCalContainerController::selectionForCalendar(const DyCalendarRef&, bool, int)
{
    // The checked calendars are fetched afresh and printed.
    updateAndReload(true, true);
}
