/*
 * Turns the controls of the list style into a page layout and a fetch request, and fills them
 * again before each preview. The builder makes the controls and hands them over in one Outlets
 * value while the constructor runs, so the table controller and the actions must exist before the
 * interface is loaded. In updateAndReload the controls go into the layout, the items are fetched
 * if asked for, and the list is laid out and drawn. The date fields and the duration pop-up are
 * kept in agreement: picking a theme fills the dates, and dates that differ from the theme move
 * the pop-up to its input item.
 */
#include "daybrook/printing/DyPrintEventListController.h"

#include "Datefold/DyDateField.h"
#include "Datefold/DyDateTextView.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDataSource.h"
#include "daybrook/model/SelectionThemeSupport.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/printing/DyCollapseButton.h"
#include "daybrook/printing/DyEventListView.h"
#include "daybrook/printing/DyPrintControllerDelegate.h"
#include "daybrook/views/DyDurationPopUpButton.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"

#include <algorithm>

using platform::CalendarDate;
using platform::Rect;

namespace {

const platform::ClassRegistration<DyPrintController, DyPrintEventListController> listPaneRegistration(
    QStringLiteral("DyPrintEventListController"));

QString listText(const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); }

constexpr double kWidth = 375;
constexpr double kHeight = 360;
// Three columns and two gaps take 3 * 120 + 2 * 5 = 370, which fits the pane's width of 375.
constexpr double kKindWidth = 120;
constexpr double kKindGap = 5;
constexpr double kStatusHeight = 18;

// The range and its theme, the order and columns, what the items show and
// the kinds on top; the statuses of each kind in the details box below the
// disclosure button; the calendars in the accessory (the content's y grows
// upwards).
bool buildListPane(platform::Object& owner)
{
    // An owner of another class is refused with false, which the constructor reports in the log.
    auto* pane = dynamic_cast<DyPrintEventListController*>(&owner);
    if (!pane)
        return false;
    DyPrintEventListController::Outlets o;
    auto content = std::make_shared<platform::View>(Rect(0, 0, kWidth, kHeight));
    const auto label = [](platform::View& view, const char* key, const Rect& frame) {
        view.addSubview(platform::TextField::labelWithString(listText(key), frame));
    };
    // Returns a plain pointer for the outlets; the view the button was added to holds it.
    const auto check = [&](platform::View& view, const char* title, const Rect& frame, const char* action, int state) {
        auto button = std::make_shared<platform::Button>(frame, platform::Button::Type::Switch);
        button->setTitle(listText(title));
        button->setState(state);
        button->setAction(QString::fromLatin1(action), pane);
        view.addSubview(button);
        return button.get();
    };

    label(*content, "Dates:", Rect(0, kHeight - 22, 50, 20));
    auto durations = std::make_shared<DyDurationPopUpButton>(Rect(52, kHeight - 24, 200, 22));
    durations->setAction(QStringLiteral("durationPopUpAction:"), pane);
    content->addSubview(durations);
    o.durationPopUpButton = durations.get();
    const auto dateField = [&](const Rect& frame) {
        auto field = std::make_shared<DyDateField>(frame);
        // The field is built in code, so its awakeFromNib is called by hand. The pane is both its
        // action target and its delegate.
        field->awakeFromNib();
        field->setAction(QStringLiteral("dateChangedAction:"), pane);
        field->setDelegate(pane);
        content->addSubview(field);
        return field.get();
    };
    label(*content, "From:", Rect(0, kHeight - 48, 40, 20));
    o.fromDateField = dateField(Rect(42, kHeight - 50, 100, 22));
    label(*content, "To:", Rect(150, kHeight - 48, 26, 20));
    o.toDateField = dateField(Rect(178, kHeight - 50, 100, 22));

    o.sortOrderButton = check(*content, "Ascending", Rect(0, kHeight - 76, 110, 20), "sortOrderAction:", 1);
    label(*content, "Columns:", Rect(120, kHeight - 76, 64, 20));
    auto cols = std::make_shared<platform::TextField>(Rect(186, kHeight - 78, 30, 22));
    cols->setAction(QStringLiteral("colsChangeAction:"), pane);
    content->addSubview(cols);
    o.colField = cols.get();
    auto stepper = std::make_shared<platform::Stepper>(Rect(218, kHeight - 79, 18, 24));
    // Wider than the six columns printed: the pane itself keeps to them.
    stepper->setMinValue(0);
    stepper->setMaxValue(12);
    stepper->setValueWraps(false);
    // A first value; willDisplayPreview replaces it with the layout's column count.
    stepper->setIntValue(2);
    stepper->setAction(QStringLiteral("colsChangeAction:"), pane);
    content->addSubview(stepper);
    o.colStepper = stepper.get();

    o.displayDateButton = check(*content, "Dates", Rect(0, kHeight - 102, 80, 20), "displayDateAction:", 1);
    o.displayTimelessButton = check(*content, "Items without time", Rect(85, kHeight - 102, 150, 20), "timelessChangedAction:", 1);
    o.dividerLineButton = check(*content, "Dividers", Rect(240, kHeight - 102, 100, 20), "updateAction:", 0);

    // The kinds side by side, each with its statuses (tagged with the
    // domain's status numbers) in the details box.
    auto details = std::make_shared<DyCollapseButton>(Rect(0, kHeight - 156, 120, 22));
    details->setTitle(listText("Statuses"));
    details->setAction(QStringLiteral("toggleDetails:"), pane);
    content->addSubview(details);
    o.detailsButton = details.get();
    // The box is 360 - 162 = 198 high and starts at y 0, so it ends 6 below the disclosure button,
    // whose lower edge is at 360 - 156 = 204.
    auto box = std::make_shared<platform::View>(Rect(0, 0, kWidth, kHeight - 162));
    content->addSubview(box);
    // Held by a shared pointer, since hiding the details takes the box out of its superview.
    o.detailBox = box;
    const char* const kinds[] = {"Events", "To-dos", "Notes"};
    const char* const alls[] = {"All events", "All to-dos", "All notes"};
    // The position of a title is its status number, because each cell is tagged with its row. A
    // title put in the middle would shift the tags after it, and with them the statuses that the
    // fetch asks for.
    const QList<QStringList> statuses{{listText("None"), listText("Tentative"), listText("Confirmed"), listText("Cancelled")},
                                      {listText("None"), listText("Needs action"), listText("Completed"), listText("In process"),
                                       listText("Cancelled")},
                                      {listText("None"), listText("Draft"), listText("Final"), listText("Cancelled")}};
    const double boxTop = box->frame().height();
    // The loop index is the kind used throughout: it picks the outlets, is stored as the tag that
    // kindOf reads, and matches the order of the keys in fetchConfigurationDict.
    for (int kind = 0; kind < 3; ++kind) {
        const double x = kind * (kKindWidth + kKindGap);
        platform::Button* list = check(*content, kinds[kind], Rect(x, kHeight - 128, kKindWidth, 20), "eventsButtonAction:", 1);
        list->setTag(kind);
        o.listButtons[kind] = list;
        platform::Button* all = check(*box, alls[kind], Rect(x, boxTop - 22, kKindWidth, 20), "allEventsButtonAction:", 1);
        all->setTag(kind);
        o.allButtons[kind] = all;
        auto prototype = std::make_shared<platform::ButtonCell>();
        prototype->setButtonType(platform::ButtonType::Switch);
        const int rows = int(statuses[kind].size());
        // One unit is added for each gap between rows: four statuses need 4 * 18 + 3 = 75, the
        // five of the to-dos 5 * 18 + 4 = 94.
        const double height = rows * kStatusHeight + (rows - 1);
        auto matrix = std::make_shared<platform::Matrix>(Rect(x, boxTop - 26 - height, kKindWidth, height),
                                                         platform::MatrixMode::Track, prototype, rows, 1);
        matrix->setCellSize(platform::Size(kKindWidth, kStatusHeight));
        for (int row = 0; row < rows; ++row) {
            const platform::CellRef& cell = matrix->cells()[std::size_t(row)];
            cell->setTag(row);
            cell->setTitle(statuses[kind][row]);
            cell->setState(1);
            // The box for all statuses starts checked, so the single ones start checked but
            // locked, as allEventsButtonAction would leave them.
            cell->setEnabled(false);
        }
        matrix->setAction(QStringLiteral("statusButtonAction:"), pane);
        box->addSubview(matrix);
        o.matrices[kind] = matrix.get();
    }

    // The calendars to list.
    auto accessory = std::make_shared<platform::View>(Rect(0, 0, kWidth, 64));
    // The table belongs to the pane's table controller, which the constructor's initializer list
    // has already made at this point.
    const auto& table = pane->tableController().tableView();
    table->setFrame(Rect(0, 0, kWidth, 64));
    accessory->addSubview(table);

    pane->setContentView(content);
    pane->setAccessoryView(accessory);
    pane->setOutlets(o);
    return true;
}

const platform::ViewBuilders::Registration listPaneInterface(DyPrintEventListController::kNibName, buildListPane);

// A missing button counts as off, and so does a state other than 1.
bool isOn(const platform::Button* button) { return button && button->state() == 1; }

} // namespace

DyPrintEventListController::DyPrintEventListController() : m_tableController(std::make_unique<DyCalendarTableController>())
{
    m_tableController->setDelegate(this);
    // Binds an action name to a member function. The names must be spelled as the builder gives
    // them to the controls, since the text alone links the two.
    const auto action = [this](const char* name, auto method) {
        registerAction(QString::fromLatin1(name), [this, method](platform::Object* sender) { (this->*method)(sender); });
    };
    action("updateAction:", &DyPrintEventListController::updateAction);
    action("displayDateAction:", &DyPrintEventListController::displayDateAction);
    action("colsChangeAction:", &DyPrintEventListController::colsChangeAction);
    action("statusButtonAction:", &DyPrintEventListController::statusButtonAction);
    action("eventsButtonAction:", &DyPrintEventListController::eventsButtonAction);
    action("allEventsButtonAction:", &DyPrintEventListController::allEventsButtonAction);
    action("durationPopUpAction:", &DyPrintEventListController::durationPopUpAction);
    action("dateChangedAction:", &DyPrintEventListController::dateChangedAction);
    action("toggleDetails:", &DyPrintEventListController::toggleDetails);
    registerAction(QStringLiteral("sortOrderAction:"), [this](platform::Object*) { update(); });
    registerAction(QStringLiteral("timelessChangedAction:"), [this](platform::Object*) { update(); });
    // On failure the outlets stay null, which is why the methods below test them before use.
    if (!platform::ViewBuilders::loadNibNamed(kNibName, *this)) {
        platform::log(QStringLiteral("can't load nib file PrintCalContainer.nib"));
        return;
    }
    if (m_outlets.durationPopUpButton)
        m_outlets.durationPopUpButton->setAllowUserInput(true);
    // The builder puts the details box into the content, so it is taken out here unless the
    // disclosure button is already on.
    if (!isOn(m_outlets.detailsButton))
        setDetailsContentVisible(false);
}

DyPrintEventListController::~DyPrintEventListController() = default;

// ================= The panel's calls

void DyPrintEventListController::willAddAccessoryView()
{
    DyPrintController::willAddAccessoryView();
    // When the table appears, the selection starts from the calendars the window displays.
    m_tableController->setSelection(calendars());
}

void DyPrintEventListController::willRemoveAccessoryView()
{
    DyPrintController::willRemoveAccessoryView();
    // With the selection emptied, selectedCalendars falls back to all displayed calendars and the
    // fetch request names none.
    m_tableController->setSelection({});
}

platform::FieldEditor* DyPrintEventListController::windowWillReturnFieldEditor(platform::Object* client)
{
    // The test for a null client matters because the outlets can be null too, and the two would
    // then compare equal.
    if (client && (client == m_outlets.fromDateField || client == m_outlets.toDateField))
        return DyDateField::fieldEditor();
    return nullptr;
}

DyEventListView* DyPrintEventListController::currentListView() const
{
    // Null while the print view holds a page of another style, so the methods that build on this
    // do nothing to that page.
    return delegate() ? dynamic_cast<DyEventListView*>(delegate()->currentPrintContainer()) : nullptr;
}

CalendarLayout* DyPrintEventListController::currentLayout() const
{
    DyEventListView* list = currentListView();
    // The list keeps ownership of the layout, so the pointer should not be kept beyond the current
    // call.
    return list ? list->calendarLayout().get() : nullptr;
}

DyCalendarList DyPrintEventListController::calendars() const
{
    return delegate() ? delegate()->displayedCalendars() : DyCalendarList();
}

DyCalendarList DyPrintEventListController::selectedCalendars() const
{
    DyCalendarList checked = m_tableController->selection();
    // Nothing checked means everything displayed, not an empty list.
    return checked.empty() ? calendars() : checked;
}

// ================= The fetch

CalendarDate DyPrintEventListController::fieldDate(const DyDateField* field) const
{
    // Without a field the date is invalid; the callers treat that as an end that is not set.
    const CalendarDate typed = field ? platform::fromVariant<CalendarDate>(field->objectValue()) : CalendarDate();
    if (!typed.isValid())
        return typed;
    // The field's day, whatever zone its text was read in.
    return CalendarDate::dateWithYear(typed.yearOfCommonEra(), typed.monthOfYear(), typed.dayOfMonth(), 0, 0, 0);
}

void DyPrintEventListController::setFieldDate(DyDateField* field, const CalendarDate& date)
{
    // An invalid date is passed as an empty variant, which clears the field.
    if (field)
        field->setObjectValue(date.isValid() ? platform::toVariant(date) : QVariant());
}

// Collects the tags of the checked statuses whether or not their cells are enabled. With the box
// for all events on, the cells are locked but checked, giving 0, 1, 2, 3; with Cancelled unchecked
// the result is 0, 1, 2.
QVariantList DyPrintEventListController::filteredEventsForMatrix(const platform::Matrix* matrix)
{
    QVariantList tags;
    if (matrix)
        for (const platform::CellRef& cell : matrix->cells())
            if (cell->state() != 0)
                tags.append(cell->tag());
    return tags;
}

// Builds the request for the data source from the controls and, as a side effect, records the
// range being fetched. Settings that are off or unset leave their key out instead of storing an
// empty value.
QVariantMap DyPrintEventListController::fetchConfigurationDict()
{
    QVariantMap configuration;
    const DyCalendarList checked = m_tableController->selection();
    if (!checked.empty())
        configuration.insert(QStringLiteral("calendars"), platform::toVariant(checked));
    const CalendarDate from = fieldDate(m_outlets.fromDateField);
    const CalendarDate to = fieldDate(m_outlets.toDateField);
    // The fields hold bare days, so the range is widened from the first moment of the start day to
    // the last of the end day; otherwise items later on the end day would fall outside.
    const CalendarDate first = from.isValid() ? DayUtilities::firstOfDay(from) : CalendarDate();
    const CalendarDate last = to.isValid() ? DayUtilities::lastOfDay(to) : CalendarDate();
    if (first.isValid())
        configuration.insert(QStringLiteral("fromDate"), platform::toVariant(first));
    if (last.isValid())
        configuration.insert(QStringLiteral("toDate"), platform::toVariant(last));
    if (const auto model = delegate() ? delegate()->calendarModel() : nullptr)
        configuration.insert(QStringLiteral("calendarModel"), QVariant::fromValue(platform::ObjectRef(model)));
    if (isOn(m_outlets.sortOrderButton))
        configuration.insert(QStringLiteral("sort"), QStringLiteral("ascending"));
    if (isOn(m_outlets.displayTimelessButton))
        configuration.insert(QStringLiteral("displayTimeless"), true);
    const QString theme = m_outlets.durationPopUpButton ? m_outlets.durationPopUpButton->selectedDurationTheme() : QString();
    if (!theme.isEmpty())
        configuration.insert(QStringLiteral("durationTheme"), theme);
    static const char* const keys[] = {"events", "todos", "notes"};
    // A kind that is off has no key at all, while a kind that is on with no status checked has an
    // empty list; the two are different requests.
    for (int kind = 0; kind < 3; ++kind)
        if (isOn(m_outlets.listButtons[kind]))
            configuration.insert(QString::fromLatin1(keys[kind]), filteredEventsForMatrix(m_outlets.matrices[kind]));
    // Stores the range here and in the panel. dateChangedAction later compares the typed days with
    // it, so it must be the range that goes into the request.
    setDateRange({first, last, CalendarDate()});
    return configuration;
}

// Applies the controls to the printed list. The layout values are written first, because both the
// arranging and the drawing further down use them; without a list in the print view nothing
// happens.
void DyPrintEventListController::updateAndReload(bool fetch, bool relayout)
{
    DyPrintControllerDelegate* panel = delegate();
    DyEventListView* list = currentListView();
    CalendarLayout* layout = currentLayout();
    if (!panel || !list || !layout)
        return;
    // The stepper runs from 0 to 12, so 0 becomes 1 and a value above kMaxColumns becomes
    // kMaxColumns.
    const int cols = m_outlets.colStepper ? std::clamp(m_outlets.colStepper->intValue(), 1, kMaxColumns) : 1;
    layout->setCols(cols);
    layout->setLayoutValue(isOn(m_outlets.sortOrderButton) ? QStringLiteral("ascending") : QStringLiteral("descending"),
                           QStringLiteral("sort-order"));
    layout->setLayoutValue(isOn(m_outlets.dividerLineButton), QStringLiteral("display-divider"));
    layout->setLayoutValue(isOn(m_outlets.displayDateButton), QStringLiteral("display-date"));

    if (fetch) {
        // Clears the status line and shows progress while the fetch runs; the second call below
        // ends the progress with the count.
        panel->updateString(QLatin1String(""), true, true);
        const auto model = panel->calendarModel();
        const QVariantMap request = fetchConfigurationDict();
        // Without a model the list is emptied and the status reports 0 events.
        DyEventListView::EventList items = model ? DyCalendarDataSource::eventsFromModel(*model, request) : DyEventListView::EventList();
        QString status = listText("%d events fetched.");
        // The translated text has a printf mark, which QString::arg would not fill, so it is
        // replaced by hand: 12 items give "12 events fetched."
        status.replace(QStringLiteral("%d"), QString::number(items.size()));
        panel->updateString(status, false, false);
        list->setEvents(items);
    }
    list->setLayoutChanged(relayout);
    // The list's own events are used, so a layout without a fetch, as after a change of columns,
    // arranges the items already loaded again.
    if (relayout)
        list->layoutEvents(list->events());
    // Follows the fetch, since the legend and mini calendar work from what it loaded.
    panel->willDisplayCalendarView();
    list->setNeedsDisplay(true);
    // Draws the list now, so that the print view and the preview after it are updated from the
    // finished page.
    list->display();
    if (DyCalPrintView* printView = panel->currentPrintView())
        printView->setNeedsDisplay(true);
    panel->updatePreview();
}

// ================= Filling the controls

DyCalendarViewRange DyPrintEventListController::intervalOfTheme(const QString& theme)
{
    // Stays unset at both ends for an empty theme or "*"; callers check the ends for validity
    // before relying on them.
    DyCalendarViewRange interval;
    if (theme.isEmpty() || theme == u"*")
        return interval;
    SelectionThemeSupport::selectionIntervalForTheme(theme, &interval.start, &interval.end);
    return interval;
}

// Brings the controls into line with the layout and the panel. It runs before updateAndReload,
// which reads the same controls, so the values filled in here are the ones that get fetched and
// printed.
void DyPrintEventListController::willDisplayPreview()
{
    CalendarLayout* layout = currentLayout();
    const int cols = layout ? std::clamp(layout->cols(), 1, kMaxColumns) : 1;
    if (m_outlets.colField)
        m_outlets.colField->setStringValue(QString::number(cols));
    if (m_outlets.colStepper)
        m_outlets.colStepper->setIntValue(cols);
    if (m_outlets.sortOrderButton) {
        // The layout's stored order is used while a list is on the page, and the user's default
        // before that.
        const bool ascending = layout ? layout->layoutValueForKey(QStringLiteral("sort-order")).toString() == u"ascending"
                                      : platform::UserDefaults::standard().boolForKey(QStringLiteral("SortOrder"));
        m_outlets.sortOrderButton->setState(ascending ? 1 : 0);
    }
    DyDurationPopUpButton* popUp = m_outlets.durationPopUpButton;
    if (!popUp || !delegate())
        return;
    QString theme = popUp->selectedDurationTheme();
    // One missing date is enough to have both filled again, so a single typed date does not
    // survive an emptied field beside it.
    if (!fieldDate(m_outlets.fromDateField).isValid() || !fieldDate(m_outlets.toDateField).isValid()) {
        const QString listTheme = delegate()->eventListTheme();
        const int index = popUp->itemWithTheme(listTheme);
        // The pop-up does not offer the window's theme, so the dates come from the range the
        // window shows.
        if (index < 0) {
            const DyCalendarViewRange shown = delegate()->calendarViewRange();
            setFieldDate(m_outlets.fromDateField, shown.start);
            setFieldDate(m_outlets.toDateField, shown.end);
        } else {
            popUp->selectItemAtIndex(index);
            const DyCalendarViewRange interval = intervalOfTheme(listTheme);
            setFieldDate(m_outlets.fromDateField, interval.start);
            setFieldDate(m_outlets.toDateField, interval.end);
            // Must follow the new selection, as the comparison below checks the dates against this
            // theme.
            theme = listTheme;
        }
    }
    // Dates that no longer match the theme were typed.
    const DyCalendarViewRange interval = intervalOfTheme(theme);
    const CalendarDate from = fieldDate(m_outlets.fromDateField);
    const CalendarDate to = fieldDate(m_outlets.toDateField);
    // A theme with an interval needs both days to agree: for 1 to 31 March, fields reading 1 and
    // 30 March do not match. A theme without one matches only when both fields are empty.
    const bool matches = interval.start.isValid() || interval.end.isValid()
        ? DayUtilities::isSameDay(from, interval.start) && DayUtilities::isSameDay(to, interval.end)
        : !from.isValid() && !to.isValid();
    if (!matches)
        popUp->selectItemWithTag(DyDurationPopUpButton::kInputTag);
}

// ================= Actions

void DyPrintEventListController::colsChangeAction(platform::Object* sender)
{
    // The stepper has to take a typed number first, because updateAndReload reads the stepper.
    keepFieldAndStepperEqual(sender, m_outlets.colField, m_outlets.colStepper);
    // The number of columns does not affect which items are listed, so they are not fetched again.
    updateAndReload(false, true);
}

int DyPrintEventListController::kindOf(platform::Object* sender) const
{
    const auto* button = dynamic_cast<const platform::Button*>(sender);
    const int tag = button ? button->tag() : -1;
    // The tag is checked because callers use the result as an array index; -1 tells them there is
    // no kind.
    return tag >= Events && tag <= Notes ? tag : -1;
}

void DyPrintEventListController::eventsButtonAction(platform::Object* sender)
{
    const int kind = kindOf(sender);
    if (kind >= 0) {
        const bool on = isOn(dynamic_cast<platform::Button*>(sender));
        platform::Button* all = m_outlets.allButtons[kind];
        if (all)
            all->setEnabled(on);
        // The single statuses can be changed only while their kind is on and the box for all of
        // them is off. Their checks are left alone, so switching a kind off and on again restores
        // the earlier choice.
        if (platform::Matrix* matrix = m_outlets.matrices[kind]) {
            for (const platform::CellRef& cell : matrix->cells())
                cell->setEnabled(on && !isOn(all));
            matrix->setNeedsDisplay(true);
        }
    }
    update();
}

void DyPrintEventListController::allEventsButtonAction(platform::Object* sender)
{
    const int kind = kindOf(sender);
    platform::Matrix* matrix = kind >= 0 ? m_outlets.matrices[kind] : nullptr;
    if (!matrix) {
        update();
        return;
    }
    const auto& cells = matrix->cells();
    // Taken before the loop, which may check the cells and so hide whether the request changes.
    const bool allChecked = std::all_of(cells.begin(), cells.end(), [](const platform::CellRef& cell) { return cell->state() == 1; });
    const bool on = isOn(dynamic_cast<platform::Button*>(sender));
    for (const platform::CellRef& cell : cells) {
        // Switching the box off unlocks the statuses but leaves them checked, as a starting point
        // for unchecking some.
        cell->setEnabled(!on);
        if (on)
            cell->setState(1);
    }
    matrix->setNeedsDisplay(true);
    // If all statuses were checked before, the request stays the same either way and no update is
    // needed. If Cancelled was unchecked and the box is switched on, the tags grow from three to
    // four and the list is updated.
    if (!allChecked)
        update();
}

void DyPrintEventListController::durationPopUpAction(platform::Object*)
{
    const QString theme = m_outlets.durationPopUpButton ? m_outlets.durationPopUpButton->selectedDurationTheme() : QString();
    const DyCalendarViewRange interval = intervalOfTheme(theme);
    // An item without an interval leaves the typed dates and the page as they are.
    if (!interval.start.isValid() && !interval.end.isValid())
        return;
    setFieldDate(m_outlets.fromDateField, interval.start);
    setFieldDate(m_outlets.toDateField, interval.end);
    update();
}

void DyPrintEventListController::dateChangedAction(platform::Object*)
{
    // Compares by day with the range of the last fetch, so entering the same dates again does not
    // update the list. An unset start always does.
    if (needsUpdateForRange({fieldDate(m_outlets.fromDateField), fieldDate(m_outlets.toDateField), CalendarDate()}))
        update();
}

void DyPrintEventListController::toggleDetails(platform::Object*)
{
    setDetailsContentVisible(isOn(m_outlets.detailsButton));
}

// Adds or removes the details box. The superview tests make repeated calls harmless, and the
// outlet's shared pointer keeps the box and its checks while it is hidden, so the fetch still
// reads them.
void DyPrintEventListController::setDetailsContentVisible(bool visible)
{
    const std::shared_ptr<platform::View>& box = m_outlets.detailBox;
    // The box goes back into the view that holds the disclosure button, which is where the builder
    // first placed it.
    platform::View* host = m_outlets.detailsButton ? m_outlets.detailsButton->superview() : nullptr;
    if (box && !visible && box->superview()) {
        box->removeFromSuperview();
    } else if (box && visible && !box->superview() && host) {
        host->addSubview(box);
        box->setNeedsDisplay(true);
    }
    // The button is set as well, for calls that did not come from a click on it, such as the
    // constructor's.
    if (m_outlets.detailsButton)
        m_outlets.detailsButton->setState(visible ? 1 : 0);
}

void DyPrintEventListController::willShowHelpWindowForObject(platform::TextField* field)
{
    platform::Window* modal = platform::Application::modalWindow();
    // Writes a log line and changes nothing; a missing field or modal window is logged as
    // "(none)".
    platform::log(QStringLiteral("willShowHelpWindowForObject: %1 window: %2")
                      .arg(field ? field->className() : QStringLiteral("(none)"),
                           modal ? modal->title() : QStringLiteral("(none)")));
}

void DyPrintEventListController::didHideHelpWindowForObject(platform::TextField* field)
{
    // Asks the panel for the window here, where the method above takes the application's modal
    // one.
    platform::Window* window = delegate() ? delegate()->window() : nullptr;
    platform::log(QStringLiteral("didHideHelpWindowForObject: %1, window: %2")
                      .arg(field ? field->className() : QStringLiteral("(none)"),
                           window ? window->title() : QStringLiteral("(none)")));
}
