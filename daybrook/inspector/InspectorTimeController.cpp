/*
 * Shows and edits when an item takes place: its start, end, kind of duration and time zone.
 * updateEvent fills the fields from the item's own times; displayedStartTime and displayedEndTime
 * read them back and compose dates in the chosen zone, which commitTimes hands to the document
 * once the delegate allows it. Actions first bring the fields into agreement and then commit, and
 * the delegate's isUpdatingData flag keeps the field changes of one commit from starting another.
 * A new duration type goes through convertEventToType, which remembers the times it gives up so
 * that a later change can bring them back. The pane's height follows from the controls that are in
 * the view.
 */
#include "daybrook/inspector/InspectorTimeController.h"

#include "Datefold/ClockView.h"
#include "Datefold/DyDateField.h"
#include "Datefold/DyDateHelpButton.h"
#include "Datefold/DyDateTextView.h"
#include "Datefold/DyTimeField.h"
#include "Datefold/DyTimeTextView.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/inspector/InspectorFlippedView.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Formatter.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Document.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"

#include <QLineEdit>

#include <cmath>

using platform::CalendarDate;
using platform::Rect;
namespace Dates = EventDateExtensions;

namespace {

const platform::ClassRegistration<InspectorViewController, InspectorTimeController> timeRegistration(
    QStringLiteral("InspectorTimeController"));

QString localized(const char* key) { return platform::StringsTable::localizedString(QString::fromLatin1(key)); }

// The "Local Time" entry of the zone menu (set in by two blanks).
QString localTimeTitle() { return QStringLiteral("  %1").arg(localized("Local Time")); }

// Zones are compared by identifier, so two zones that show the same clock time under different
// names count as different.
bool isLocalZone(const QTimeZone& zone) { return zone.id() == CalendarDate::defaultTimeZone().id(); }

// The local zone's own entry: its name as the user reads it.
QString localZoneTitle()
{
    return platform::StringsTable::localizedString(QString::fromUtf8(CalendarDate::defaultTimeZone().id()));
}

// The zone in which the item's own times are read.
QTimeZone ownZone(const CalendarDate& stored)
{
    // A date that is invalid or carries no zone of its own is read on the local clock.
    return stored.isValid() && Event::hasOwnTimeZone(stored) ? stored.timeZone() : CalendarDate::defaultTimeZone();
}

CalendarDate firstOf(const CalendarDate& date) { return date.isValid() ? DayUtilities::firstOfDay(date) : date; }

// The stored forms the pane gives the dates it hands to the document: in
// the local zone a bare day (all day) or a time without zone; in another
// zone with the zone's name.
QString formatFor(const QTimeZone& zone, bool timed)
{
    // Outside the local zone the timed flag makes no difference: an all-day date keeps its zone
    // too.
    if (!isLocalZone(zone))
        return CalendarDate::ZonedDateTimeFormat;
    return timed ? CalendarDate::DateTimeFormat : CalendarDate::DayFormat;
}
CalendarDate asDay(const CalendarDate& date) { return date.withCalendarFormat(formatFor(date.timeZone(), false)); }
CalendarDate asTime(const CalendarDate& date)
{
    return date.isValid() ? date.withCalendarFormat(formatFor(date.timeZone(), true)) : date;
}

// The wall-clock time of day in seconds.
int secondsOfDay(const CalendarDate& date)
{
    // 9:30 gives 9 * 3600 + 30 * 60 = 34200. An invalid date gives 0, the same as midnight, so
    // callers that must tell the two apart test the date first.
    return date.isValid() ? date.hourOfDay() * 3600 + date.minuteOfHour() * 60 + date.secondOfMinute() : 0;
}

// The day of `day` at the time of day, composed from wall-clock fields in
// the zone (a time the clocks skip moves forward past the gap).
CalendarDate compose(const CalendarDate& day, int hour, int minute, const QTimeZone& zone, const QString& format)
{
    // The seconds are set to 0, so a date that went through the fields is exact to the minute.
    return CalendarDate::dateWithYear(day.yearOfCommonEra(), day.monthOfYear(), day.dayOfMonth(), hour, minute, 0, zone,
                                      format);
}

// The interface: the controls of the three rows, the clock beside them and
// the zone row at the bottom, in a flipped view (y grows downwards).
bool buildTimeInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorTimeController*>(&owner);
    if (!pane)
        return false;
    auto view = std::make_shared<InspectorFlippedView>(Rect(0, 0, 400, 124));
    // Both helpers return plain pointers, which the pane keeps in its members; the controls
    // themselves are held by the view they were added to, so the pointers depend on that view.
    const auto label = [&](const QString& text, const Rect& frame) {
        auto field = platform::TextField::labelWithString(text, frame);
        view->addSubview(field);
        return field.get();
    };
    const auto add = [&](auto control) {
        view->addSubview(control);
        return control.get();
    };
    pane->durationText = label(localized("Duration") + u':', Rect(8, 6, 72, 17));
    pane->durationType = add(std::make_shared<platform::PopUpButton>(Rect(84, 4, 190, 22)));
    pane->durationType->addItemWithTitle(localized("Hour duration"), InspectorTimeController::HourTag);
    pane->durationType->addItemWithTitle(localized("All day event"), InspectorTimeController::AllDayTag);
    pane->durationType->addItemWithTitle(localized("Exact duration"), InspectorTimeController::ExactTag);
    pane->durationType->addItemWithTitle(localized("No duration"), InspectorTimeController::NoneTag);
    pane->durationType->setAction(QStringLiteral("durationTypeAction:"), pane);

    // Builds one row and fills the pane's members through the references. The date field gets a
    // delegate but no action, so its changes arrive through didSetObjectValue and
    // controlTextDidEndEditing; the time field has both. The last argument names the stepper's
    // action.
    const auto row = [&](double y, platform::TextField*& text, DyDateField*& date, platform::Button*& button,
                         DyTimeField*& time, platform::Stepper*& stepper, const char* timeAction, const char* help) {
        text = label(QString(), Rect(8, y + 2, 72, 17));
        auto dateField = std::make_shared<DyDateField>(Rect(84, y, 96, 22));
        dateField->awakeFromNib();
        dateField->setDelegate(pane);
        date = add(dateField);
        auto helpButton = std::make_shared<DyDateHelpButton>(Rect(182, y, 20, 22));
        helpButton->setDateField(dateField.get());
        button = add(helpButton);
        auto timeField = std::make_shared<DyTimeField>(Rect(206, y, 56, 22));
        timeField->awakeFromNib();
        timeField->setDelegate(pane);
        timeField->setAction(QString::fromLatin1(timeAction), pane);
        time = add(timeField);
        auto step = std::make_shared<platform::Stepper>(Rect(264, y - 1, 15, 24));
        step->setMinValue(InspectorTimeController::kStepperMinimum);
        step->setMaxValue(InspectorTimeController::kStepperMaximum);
        // Without wrapping the stepper stops at its ends, where stepperClicked looks for a step
        // out of the day.
        step->setValueWraps(false);
        step->setIncrement(3600);
        step->setAction(QString::fromLatin1(help), pane);
        stepper = add(step);
    };
    row(32, pane->startText, pane->startDateField, pane->startDateButton, pane->startTimeField, pane->startTimeStepper,
        "startTimeAction:", "startTimeHelp:");
    row(60, pane->endText, pane->endDateField, pane->endDateButton, pane->endTimeField, pane->endTimeStepper,
        "endTimeAction:", "endTimeHelp:");
    pane->clockView = add(std::make_shared<ClockView>(Rect(290, 32, 52, 52)));
    pane->timezoneLabel = label(localized("Time zone") + u':', Rect(8, 98, 72, 17));
    pane->timezoneButton = add(std::make_shared<platform::PopUpButton>(Rect(84, 96, 230, 22)));
    pane->timezoneButton->setAction(QStringLiteral("timeZoneAction:"), pane);
    pane->setContentView(view);
    return true;
}

const platform::ViewBuilders::Registration timeInterface(InspectorTimeController::kNibName, buildTimeInterface);

} // namespace

InspectorTimeController::InspectorTimeController()
{
    // Ties an action's name to a member function. The names have to match those given to the
    // controls in buildTimeInterface.
    const auto action = [this](const char* name, void (InspectorTimeController::*member)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, member](platform::Object* sender) { (this->*member)(sender); });
    };
    action("startDateAction:", &InspectorTimeController::startDateAction);
    action("endDateAction:", &InspectorTimeController::endDateAction);
    action("timeZoneAction:", &InspectorTimeController::timeZoneAction);
    action("startTimeAction:", &InspectorTimeController::startTimeAction);
    action("endTimeAction:", &InspectorTimeController::endTimeAction);
    action("startTimeHelp:", &InspectorTimeController::startTimeHelp);
    action("endTimeHelp:", &InspectorTimeController::endTimeHelp);
    action("durationTypeAction:", &InspectorTimeController::durationTypeAction);
}

InspectorTimeController::~InspectorTimeController() = default;

void InspectorTimeController::awakeFromNib()
{
    InspectorViewController::awakeFromNib();
    if (timezoneButton) {
        QMap<QString, QString> names = CalendarDate::abbreviationDictionary();
        const QTimeZone local = CalendarDate::defaultTimeZone();
        const QString localName = localZoneTitle();
        // Entered under its present abbreviation, the local zone replaces whatever zone the
        // dictionary lists there. This makes sure that the menu has the entry that
        // selectedTimezone and timeZoneAction look for by title.
        names.insert(CalendarDate::now(local).timeZoneAbbreviation(), localName);
        QStringList sorted = names.values();
        std::sort(sorted.begin(), sorted.end());
        timezoneButton->removeAllItems();
        for (const QString& name : sorted) {
            // A name the menu holds already stays where it is.
            if (timezoneButton->indexOfItemWithTitle(name) >= 0)
                continue;
            timezoneButton->addItemWithTitle(name);
            // "Local Time" comes directly below the local zone's own entry, outside the
            // alphabetical order.
            if (name == localName)
                timezoneButton->addItemWithTitle(localTimeTitle());
        }
    }
    for (platform::Stepper* stepper : {startTimeStepper, endTimeStepper})
        if (stepper)
            stepper->setIncrement(3600);
}

// ================= Hooks

void InspectorTimeController::willSetEvent(const std::shared_ptr<Event>& item)
{
    // The remembered times belong to one item. Without this reset, an item without dates that is
    // given times again would take those of the item shown before.
    if (item != m_savedFor) {
        m_savedStart = CalendarDate();
        m_savedEnd = CalendarDate();
        m_savedFor = nullptr;
    }
}

void InspectorTimeController::didSetEvent(const std::shared_ptr<Event>& item)
{
    // Without an item the exact mode is used, which shows all the controls.
    setDurationTypeMode(item ? durationTypeForEvent(item) : ExactTag);
    updateTimezoneForEvent(item);
    resetDurationTitles();
    for (platform::Stepper* stepper : {startTimeStepper, endTimeStepper})
        if (stepper)
            stepper->setIncrement(3600);
}

void InspectorTimeController::willDisplayEvent(const std::shared_ptr<Event>& item)
{
    // An exact mode the user chose stays while the same item is refreshed.
    setDurationTypeMode(!item || selectedDurationType() == ExactTag ? ExactTag : durationTypeForEvent(item));
    // Has to follow the choice of mode, because the title is written onto the entry that is
    // selected then.
    updateDurationTitleForEvent(item);
    updateTimezoneForEvent(item);
}

void InspectorTimeController::updateEvent(const std::shared_ptr<Event>& item)
{
    if (!item) {
        for (platform::Stepper* stepper : {startTimeStepper, endTimeStepper})
            if (stepper) {
                stepper->setIncrement(3600);
                stepper->setIntValue(0);
            }
        // An empty value clears the fields, so nothing of the previous item can be read back from
        // them.
        for (platform::TextField* field : std::initializer_list<platform::TextField*>{
                 startDateField, startTimeField, endDateField, endTimeField})
            if (field)
                field->setObjectValue(QVariant());
        if (clockView) {
            clockView->setStart(CalendarDate(), CalendarDate());
            clockView->hideHandle();
        }
    } else {
        const int type = durationTypeForEvent(item);
        // The item's own wall-clock times: its dates in its own zone.
        const CalendarDate start = item->storedStartTime();
        CalendarDate end = item->ownEndTime();
        // An all-day item ends on the day after its last one, and the field shows the last one: an
        // end of 5 May appears as 4 May. calculatedEndTime takes the opposite way. In exact mode
        // the end is shown as it is stored.
        if (selectedDurationType() != ExactTag && (type == Dates::OneDay || type == Dates::WholeDays) && end.isValid())
            end = DayUtilities::endsOnDate(end);
        // An item without an end shows its start in the end fields, so they have a value to edit.
        if (!end.isValid())
            end = start;
        // A field being edited keeps the part the user has selected.
        const auto put = [](platform::TextField* field, const CalendarDate& date) {
            if (!field)
                return;
            // The selection is read before the value is set and put back when the same editor is
            // still at the field. Stepping through hours or minutes needs this, since
            // skipTimeForObject goes by the caret.
            platform::FieldEditor* editor = field->currentEditor();
            const platform::TextRange selected = editor ? editor->selectedRange() : platform::TextRange();
            field->setObjectValue(platform::toVariant(date));
            if (editor && field->currentEditor() == editor)
                editor->setSelectedRange(selected);
        };
        put(startDateField, start);
        put(startTimeField, start);
        put(endDateField, end);
        put(endTimeField, end);
        setStepper(startTimeStepper, start);
        setStepper(endTimeStepper, end);
        if (clockView) {
            // An item without duration gives the clock no end, although the end fields repeat the
            // start.
            clockView->setStart(start, type == Dates::NoDuration ? CalendarDate() : end);
            // The clock's handle goes with the time field that has the focus; with neither being
            // edited it disappears.
            if (isEditing(startTimeField)) {
                if (!clockView->drawStartHandle())
                    clockView->setDrawStartHandle(true);
            } else if (isEditing(endTimeField)) {
                clockView->setDrawEndHandle(true);
            } else {
                clockView->hideHandle();
            }
        }
    }
    updateTimezoneForEvent(item);
    updateDurationTitleForEvent(item);
}

void InspectorTimeController::updateLocked(bool locked)
{
    // The time zone menu is left out: updateTimezoneForEvent enables or disables it by the item's
    // own lock.
    for (platform::HostedView* control : std::initializer_list<platform::HostedView*>{
             durationType, startDateField, endDateField, startDateButton, endDateButton, startTimeField, endTimeField,
             startTimeStepper, endTimeStepper})
        if (control)
            control->setEnabled(!locked);
}

platform::FieldEditor* InspectorTimeController::windowWillReturnFieldEditor(platform::Window*, platform::Object* client)
{
    // Tested first, because a null client would otherwise match a control member that is null
    // itself.
    if (!client)
        return nullptr;
    if (client == startTimeField || client == endTimeField)
        return DyTimeField::fieldEditor();
    if (client == startDateField || client == endDateField)
        return DyDateField::fieldEditor();
    return nullptr;
}

// ================= Queries

int InspectorTimeController::selectedDurationType() const { return durationType ? durationType->selectedTag() : 0; }

QTimeZone InspectorTimeController::selectedTimezone() const
{
    const QString title = timezoneButton ? timezoneButton->titleOfSelectedItem() : QString();
    // Titles are resolved in order: the local zone's name gives the local zone, another known name
    // gives its zone. "Local Time", an empty title or a name that gives no valid zone falls
    // through to the zone of the item itself.
    if (!title.isEmpty() && title == localZoneTitle())
        return CalendarDate::defaultTimeZone();
    if (!title.isEmpty() && title != localTimeTitle())
        if (const QTimeZone zone = CalendarDate::timeZoneWithName(title); zone.isValid())
            return zone;
    const std::shared_ptr<Event> item = event();
    return ownZone(item ? item->storedStartTime() : CalendarDate());
}

CalendarDate InspectorTimeController::fieldDate(const platform::TextField* field) const
{
    // A missing field and one without a date both give an invalid date, so callers need a single
    // test.
    return field ? platform::fromVariant<CalendarDate>(field->objectValue()) : CalendarDate();
}

CalendarDate InspectorTimeController::displayedStartTime() const
{
    const int tag = selectedDurationType();
    const CalendarDate day = fieldDate(startDateField);
    if (tag == NoneTag || !day.isValid())
        return CalendarDate();
    const bool timed = tag == HourTag || tag == ExactTag;
    // The day comes from the date field and the clock time from the time field, whose own day is
    // ignored: 3 May in one and 14:30 in the other make 3 May, 14:30. In the all-day mode the time
    // stays invalid, which becomes 0:00 below.
    const CalendarDate time = timed ? fieldDate(startTimeField) : CalendarDate();
    const QTimeZone zone = selectedTimezone();
    const QString format = formatFor(zone, timed);
    // The typed wall-clock time itself, also on a day the clocks change.
    return compose(day, time.isValid() ? time.hourOfDay() : 0, time.isValid() ? time.minuteOfHour() : 0, zone, format);
}

CalendarDate InspectorTimeController::displayedEndTime() const
{
    const int tag = selectedDurationType();
    if (tag == NoneTag)
        return CalendarDate();
    // In the hour mode the end lies on the day of the start, so the end's date field is not read.
    // In the other modes an empty date field falls back to the end stored in the item.
    CalendarDate day = fieldDate(tag == HourTag ? startDateField : endDateField);
    if (!day.isValid() && tag != HourTag)
        if (const std::shared_ptr<Event> item = event())
            day = item->ownEndTime();
    if (!day.isValid())
        return CalendarDate();
    const bool timed = tag == HourTag || tag == ExactTag;
    const CalendarDate time = timed ? fieldDate(endTimeField) : CalendarDate();
    const QTimeZone zone = selectedTimezone();
    const QString format = formatFor(zone, timed);
    return compose(day, time.isValid() ? time.hourOfDay() : 0, time.isValid() ? time.minuteOfHour() : 0, zone, format);
}

CalendarDate InspectorTimeController::calculatedEndTime() const
{
    const CalendarDate end = displayedEndTime();
    // The field holds the last day, the item the day after it: 4 May in the field becomes an end
    // of 5 May. Comparisons with the item's endTime need this form, comparisons between the fields
    // the displayed one.
    return selectedDurationType() == AllDayTag && end.isValid() ? DayUtilities::nextDay(end) : end;
}

CalendarDate InspectorTimeController::calculatedEndTimeForDate(const CalendarDate& date) const
{
    const std::shared_ptr<Event> item = event();
    return item ? item->calculatedEndTimeForDate(date) : CalendarDate();
}

int InspectorTimeController::durationTypeForEvent(const std::shared_ptr<Event>& event)
{
    return event ? Dates::durationType(*event) : 0;
}

// ================= Commits

platform::Window* InspectorTimeController::panel() const
{
    return contentView() ? contentView()->window() : nullptr;
}

bool InspectorTimeController::isEditing(const platform::TextField* field) const
{
    // Both conditions are needed: the field has an editor, and it is the panel's first responder
    // at the moment.
    return field && field->currentEditor() && panel() && panel()->firstResponder() == field;
}

void InspectorTimeController::setStepper(platform::Stepper* stepper, const CalendarDate& date)
{
    if (stepper)
        stepper->setIntValue(secondsOfDay(date));
}

void InspectorTimeController::postSelection(const CalendarDate& start, const std::shared_ptr<Event>& selected, bool withEvent)
{
    // Nothing is posted unless the main window is a calendar window, recognised by its delegate.
    platform::Window* main = platform::Application::mainWindow();
    if (!main || !dynamic_cast<DyCalendarWindowControllerSupport*>(main->delegate()))
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    const QVariant window = platform::toVariant(main->sharedAs<platform::Object>());
    center.postNotificationName(QStringLiteral("DateSelected"),
                                QVariantMap{{QStringLiteral("Window"), window}, {QStringLiteral("Date"), platform::toVariant(start)}});
    if (!withEvent)
        return;
    QVariantMap entries{{QStringLiteral("Window"), window},
                        {QStringLiteral("Sender"), platform::toVariant(sharedAs<platform::Object>())}};
    // The key is left out when nothing is selected, so receivers see a missing entry and not an
    // empty one.
    if (selected)
        entries.insert(QStringLiteral("Event"), platform::toVariant(selected));
    center.postNotificationName(QStringLiteral("EventSelected"), entries);
}

namespace {

std::shared_ptr<Event> mainSelectedEvent()
{
    platform::Window* main = platform::Application::mainWindow();
    const auto* support = main ? dynamic_cast<DyCalendarWindowControllerSupport*>(main->delegate()) : nullptr;
    return support ? support->selectedEvent() : nullptr;
}

} // namespace

void InspectorTimeController::updateStartDate()
{
    // A new start moves the item: the end is calculated by the item from the new start, and the
    // end fields are not read.
    const CalendarDate start = displayedStartTime();
    commitTimes(start, calculatedEndTimeForDate(start), true);
}

void InspectorTimeController::updateEndDate()
{
    // A new end leaves the start as the fields show it, so the length changes.
    commitTimes(displayedStartTime(), calculatedEndTime(), false);
}

void InspectorTimeController::commitTimes(const CalendarDate& newStart, const CalendarDate& newEnd, bool fromStart)
{
    std::shared_ptr<Event> item = event();
    if (!item || !delegate())
        return;
    // The mode and the old times are read before the document is asked, since the item may change
    // or be exchanged below.
    const int tag = selectedDurationType();
    const CalendarDate oldStart = item->startTime();
    const CalendarDate oldEnd = item->endTime();
    // Equal times end here, before the document is asked for the item, so leaving a field without
    // a change costs nothing.
    if (oldStart == newStart && oldEnd == newEnd)
        return;
    // The document may hand back its own object of the item (a shared
    // calendar brought up to date and locked); refused, the refresh puts
    // the item's times back.
    if (!delegate()->canUpdateEvent(item) || !item) {
        delegate()->setNeedsUpdate(true);
        return;
    }
    // The window keeps its selection as it goes to the new day.
    const std::shared_ptr<Event> selected = fromStart ? mainSelectedEvent() : nullptr;
    DyEventEditingDocument* document = delegate()->inspectedDocument();
    // A null document and a refused update are treated alike: the refresh puts the item's own
    // times back into the fields.
    if (!document || !document->updateEvent(item, newStart, newEnd, platform::ObjectRef())) {
        delegate()->setNeedsUpdate(true);
        return;
    }
    // The calendar follows when an item that had a start gets another one, or loses its end. An
    // item that had no start before posts nothing, nor does a changed end alone.
    if (oldStart.isValid() && (oldStart != newStart || !newEnd.isValid()) && newStart.isValid())
        postSelection(newStart, selected, fromStart);
    // The all-day mode has no steppers and no clock on view, so they are brought up to date for
    // the other modes.
    if (tag != AllDayTag) {
        setStepper(startTimeStepper, newStart);
        if (endTimeStepper)
            endTimeStepper->setIntValue(newEnd.isValid() ? secondsOfDay(newEnd) : 0);
        if (clockView)
            clockView->setStart(newStart, newEnd);
    }
}

// Runs one commit with the delegate marked as updating. Values that the commit puts into the date
// fields come back through didSetObjectValue, and startDateAction and endDateAction then return at
// once. The mark is taken off before the refresh is asked for; a call during another update does
// nothing.
void InspectorTimeController::bracket(const std::function<void()>& commit)
{
    if (!delegate() || delegate()->isUpdatingData())
        return;
    delegate()->setIsUpdatingData(true);
    commit();
    delegate()->setIsUpdatingData(false);
    delegate()->setNeedsUpdate(true);
}

void InspectorTimeController::updateTimeValues()
{
    bracket([this] { updateStartDate(); });
}

// The field that changed decides what is kept: from a start field the item moves with its length,
// from an end field its start stays. Another control commits nothing.
void InspectorTimeController::updateTimeValuesForObject(platform::Object* control)
{
    bracket([this, control] {
        if (control && (control == startDateField || control == startTimeField))
            updateStartDate();
        else if (control && (control == endDateField || control == endTimeField))
            updateEndDate();
    });
}

// ================= Actions

namespace {

// Whole seconds from the start to the end, truncated; 0 without either.
qint64 secondsBetween(const CalendarDate& start, const CalendarDate& end)
{
    // Negative when the end lies before the start: 10:00 to 9:30 gives -1800. Truncation goes
    // towards zero, so less than a second either way gives 0.
    return start.isValid() && end.isValid() ? qint64(std::trunc(end.timeIntervalSinceDate(start))) : 0;
}

} // namespace

void InspectorTimeController::startDateAction(platform::Object*)
{
    if (!delegate() || delegate()->isUpdatingData())
        return;
    // Marked before the end field is written, because that write can come back as a change of the
    // end date.
    delegate()->setIsUpdatingData(true);
    const CalendarDate start = displayedStartTime();
    // A start put behind the end takes the end's date field along, so the fields never pass on a
    // reversed pair of days from here.
    if (secondsBetween(start, displayedEndTime()) < 0 && endDateField)
        endDateField->setObjectValue(platform::toVariant(start));
    if (const std::shared_ptr<Event> item = event(); item && start != item->startTime())
        updateStartDate();
    delegate()->setIsUpdatingData(false);
    delegate()->setNeedsUpdate(true);
}

void InspectorTimeController::endDateAction(platform::Object*)
{
    if (!delegate() || delegate()->isUpdatingData())
        return;
    const std::shared_ptr<Event> item = event();
    // An end before the start is refused with a beep and not committed. The field gets the item's
    // last day back, or becomes empty when the item has no end.
    if (secondsBetween(displayedStartTime(), displayedEndTime()) < 0) {
        platform::beep();
        if (endDateField)
            endDateField->setObjectValue(
                item && item->ownEndTime().isValid() ? platform::toVariant(DayUtilities::endsOnDate(item->ownEndTime())) : QVariant());
        return;
    }
    delegate()->setIsUpdatingData(true);
    // The form with the day after the last one is compared, as this is how the item stores an
    // all-day end.
    if (item && calculatedEndTime() != item->endTime())
        updateEndDate();
    delegate()->setIsUpdatingData(false);
    delegate()->setNeedsUpdate(true);
}

void InspectorTimeController::timeZoneAction(platform::Object*)
{
    const std::shared_ptr<Event> item = event();
    if (!item)
        return;
    // Chosen by the user, "Local Time" puts the item onto the local clock,
    // as the local zone's own entry does (shown for an item, it stands for
    // the item's own zone).
    if (timezoneButton && timezoneButton->titleOfSelectedItem() == localTimeTitle())
        timezoneButton->selectItemWithTitle(localZoneTitle());
    // The present zone is taken from the stored start, the new one from the menu. When they are
    // the same there is nothing to commit, and the menu just returns to the entry that stands for
    // the item.
    const QTimeZone from = ownZone(item->storedStartTime());
    const QTimeZone to = selectedTimezone();
    if (from.id() == to.id()) {
        updateTimezoneForEvent(item);
        return;
    }
    // The fields keep their wall-clock reading, which the commit composes
    // in the new zone at the item's own dates.
    updateTimeValues();
}

void InspectorTimeController::startTimeAction(platform::Object*)
{
    // The fields are adjusted first and committed second, because the commit reads them. Here the
    // end fields follow the new start.
    setTimeForObject(displayedStartTime(), startTimeField);
    updateTimeValuesForObject(startTimeField);
}

void InspectorTimeController::endTimeAction(platform::Object*)
{
    // The same order as for the start: setTimeForObject may move the date, or even the start
    // field, and the commit has to see the result.
    setTimeForObject(displayedEndTime(), endTimeField);
    updateTimeValuesForObject(endTimeField);
}

void InspectorTimeController::startTimeHelp(platform::Object*)
{
    stepperClicked(startTimeField, startTimeStepper);
}

void InspectorTimeController::endTimeHelp(platform::Object*)
{
    stepperClicked(endTimeField, endTimeStepper);
}

void InspectorTimeController::stepperClicked(DyTimeField* field, platform::Stepper* stepper)
{
    if (!field || !stepper)
        return;
    // Taken before the focus moves, since ending an entry in another field can commit and refresh
    // the fields.
    const CalendarDate base = field == startTimeField ? displayedStartTime() : displayedEndTime();
    platform::Window* window = panel();
    if (window && window->firstResponder() != field) {
        // A field that was not being edited starts with its hour selected, so the stepper has to
        // count in hours from here on.
        willChangedTimeSelectionRange(platform::TextRange{0, 2}, field);
        // When the focused control does not give way, its editing is ended by force and the focus
        // is asked for once more.
        if (!window->makeFirstResponder(field)) {
            window->endEditingFor(nullptr);
            window->makeFirstResponder(field);
        }
        if (platform::FieldEditor* editor = field->currentEditor())
            editor->setSelectedRange(platform::TextRange{0, 2});
    }
    if (!base.isValid())
        return;
    // The value is the time of day the stepper has reached, in seconds, and not a difference from
    // the old time.
    int value = stepper->intValue();
    // Past either end of the day from midnight: a quarter hour into the
    // neighbouring day.
    if ((value == stepper->minValue() || value == stepper->maxValue()) && secondsOfDay(base) == 0)
        value = value == stepper->maxValue() ? 900 : -900;
    // The stepper's seconds count on the wall clock, as the field shows it.
    const CalendarDate midnight = firstOf(base);
    // The seconds roll over from midnight of the base day: 34200 gives 9:30 on it, -900 gives
    // 23:45 on the day before.
    setTimeForObject(midnight.withFields(midnight.yearOfCommonEra(), midnight.monthOfYear(), midnight.dayOfMonth(), 0, 0, value),
                     field);
    updateTimeValuesForObject(field);
    // An item without duration has no end to drag, so the clock shows the start's handle for
    // either field.
    if (clockView && durationTypeForEvent(event()) == Dates::NoDuration)
        clockView->setDrawStartHandle(true);
}

// ================= Duration types

void InspectorTimeController::resetDurationTitles()
{
    if (!durationType)
        return;
    const std::pair<int, const char*> titles[] = {
        {HourTag, "Hour duration"}, {AllDayTag, "All day event"}, {ExactTag, "Exact duration"}, {NoneTag, "No duration"}};
    // Entries are found by tag, because the selected one may carry a duration as its title and
    // could not be found by name.
    for (const auto& [tag, key] : titles)
        durationType->setItemTitleAtIndex(localized(key), durationType->indexOfItemWithTag(tag));
}

void InspectorTimeController::updateDurationTitleForEvent(const std::shared_ptr<Event>& item)
{
    if (!durationType)
        return;
    const int index = durationType->indexOfSelectedItem();
    // Read before the titles are reset, to serve as the fallback when the description of the
    // duration comes out empty.
    const QString previous = durationType->titleOfSelectedItem();
    resetDurationTitles();
    if (index < 0)
        return;
    QString title;
    // The selected entry shows the actual length of the item in place of its general name; without
    // an item, a start or a duration it reads "No duration".
    if (selectedDurationType() != NoneTag && item && item->startTime().isValid()) {
        title = EventDisplayDateExtensions::durationDescriptionSinceDate(item->startTime(), item->endTime(), 1);
        if (title.isEmpty())
            title = previous;
    } else {
        title = localized("No duration");
    }
    durationType->setItemTitleAtIndex(title, index);
}

// Arranges the controls for a type, which may be a tag of the menu or a type answered by
// durationTypeForEvent. There are three layouts: none of the rows, the two date rows alone, or
// dates with times, clock and zone. The item itself is not touched.
void InspectorTimeController::setDurationTypeMode(int type)
{
    const std::vector<platform::View*> times{clockView,      startTimeField, startTimeStepper, endTimeField,
                                             endTimeStepper, timezoneLabel,  timezoneButton};
    const std::vector<platform::View*> dates{startText, startDateField, startDateButton, endText, endDateField, endDateButton};
    if (type == NoneTag) {
        std::vector<platform::View*> all = dates;
        all.insert(all.end(), times.begin(), times.end());
        hideControls(viewsOf(all));
    } else if (type == Dates::OneDay || type == Dates::WholeDays) {
        showControls(viewsOf(dates), contentView().get());
        hideControls(viewsOf(times));
        // The list goes in pairs, a view and the one that follows it: from the start date to the
        // end date, and from there out of the pane. Leaving out the hidden time fields keeps Tab
        // from going to them.
        setKeyViews({startDateField, endDateField, endDateField, nextKeyView()});
        if (startText)
            startText->setStringValue(QStringLiteral("%1:").arg(localized("from")));
        if (endText)
            endText->setStringValue(QStringLiteral("%1:").arg(localized("to")));
    } else {
        std::vector<platform::View*> all = dates;
        all.insert(all.end(), times.begin(), times.end());
        showControls(viewsOf(all), contentView().get());
        setKeyViews({startDateField, startTimeField, startTimeField, endDateField, endDateField, endTimeField,
                     endTimeField, nextKeyView()});
        if (startText)
            startText->setStringValue(localized("from"));
        if (endText)
            endText->setStringValue(localized("to"));
    }
    // Types without an entry of their own are mapped to one: whole days to the all-day entry, a
    // start without duration to the hour entry.
    const int tag = type == Dates::WholeDays ? AllDayTag : type == Dates::NoDuration ? HourTag : type;
    if (durationType && tag != selectedDurationType())
        durationType->selectItemWithTag(tag);
}

void InspectorTimeController::durationTypeAction(platform::Object*)
{
    const std::shared_ptr<Event> item = event();
    // Read first, because ending an entry below can commit it and ask for a refresh that selects
    // another entry.
    const int tag = selectedDurationType();
    // An open entry in a date field ends (and is committed) first.
    if (platform::Window* window = panel())
        if (isEditing(startDateField) || isEditing(endDateField))
            window->makeFirstResponder(nullptr);
    // Without an item or a delegate there is nothing to convert, and just the layout follows the
    // menu.
    if (!item || !delegate()) {
        setDurationTypeMode(tag);
        if (delegate())
            delegate()->setNeedsUpdate(true);
        return;
    }
    // An item belongs to a repetition either as the series, which has the rule, or as a single
    // changed occurrence, which has a recurrence date.
    const bool repeated = item->recurrence() || item->storedRecurid().isValid();
    const bool reminders = !item->reminders().empty();
    // The question comes up when more than the times would be lost. The method returns while the
    // sheet is open, and askToMakeTimeless carries on with the answer.
    if (tag == NoneTag && (repeated || reminders)) {
        const char* message = repeated && reminders
            ? "This recurrent event has also alarms set. Removing start and end time will also remove all other occurrences and reminders of this event"
            : repeated ? "Removing start and end time will also remove all other occurrences of this event"
                       : "Removing start and end time will also remove all alarms of this event";
        platform::Alert::Content content;
        content.style = platform::Alert::Style::Informational;
        content.messageText = localized("Changing start and end time");
        content.informativeText = localized(message);
        content.buttons = {localized("Change"), localized("Cancel")};
        // The sheet may be answered after the pane is gone, so it holds the pane weakly; the item
        // is held strongly and stays valid until then.
        const std::weak_ptr<InspectorTimeController> self = sharedAs<InspectorTimeController>();
        platform::Alert::beginSheetModalForWindow(content, panel(), [self, item](int code) {
            if (const auto pane = self.lock())
                pane->askToMakeTimeless(code, item);
        });
        return;
    }
    // A shared calendar is brought up to date and locked before the item
    // changes; refused, the menu goes back to the item's type.
    std::shared_ptr<Event> own = item;
    // A second pointer goes into the call, so the original item is still there to set the menu
    // back when the first is cleared.
    if (!delegate()->canUpdateEvent(own) || !own) {
        setDurationTypeMode(durationTypeForEvent(item));
        delegate()->setNeedsUpdate(true);
        return;
    }
    convertEventToType(own, tag);
    setDurationTypeMode(tag);
    delegate()->setNeedsUpdate(true);
}

void InspectorTimeController::askToMakeTimeless(int returnCode, const std::shared_ptr<Event>& item)
{
    if (!delegate())
        return;
    std::shared_ptr<Event> own = item;
    // Any answer but "Change", or an item that may not be changed, restores the menu entry for the
    // item's present type.
    if (returnCode != platform::Alert::kDefaultReturn || !item || !delegate()->canUpdateEvent(own) || !own) {
        setDurationTypeMode(durationTypeForEvent(item));
        delegate()->setNeedsUpdate(true);
        return;
    }
    DyEventEditingDocument* document = delegate()->inspectedDocument();
    if (!document)
        return;
    // Collected while the item still has its recurrence, as the series is looked up by it; they
    // are deleted at the end.
    const std::vector<std::shared_ptr<Event>> replacements =
        own->recurrence() ? document->replacementsForRecurrentEvent(own) : std::vector<std::shared_ptr<Event>>();
    const std::shared_ptr<Event> series = own->storedRecurid().isValid() ? document->recurringEventForReplaced(own) : nullptr;
    auto* undoDocument = dynamic_cast<platform::Document*>(document);
    platform::UndoManager* undo = undoDocument ? undoDocument->undoManager() : nullptr;
    // One group takes in the deletions, insertions and moves below, so a single undo brings
    // everything back. Both ways out of the method have to close it.
    if (undo)
        undo->beginUndoGrouping();
    if (own->storedRecurid().isValid() && series) {
        // The whole series becomes one timeless item with this occurrence's contents.
        const std::shared_ptr<Event> single = own->copy();
        // The copy loses its link to the series, its times and its reminders before it is
        // inserted, so it stands on its own once the series is deleted.
        single->setRecurid(CalendarDate());
        single->setStartTime(CalendarDate());
        single->setEndTime(CalendarDate());
        single->setReminders({});
        document->deleteEvent(series);
        document->insertEventSender(single, platform::ObjectRef());
        // This branch returns early and therefore closes the group itself.
        if (undo)
            undo->endUndoGrouping();
        delegate()->setNeedsUpdate(true);
        return;
    }
    // The recurrence and the reminders go while the item still has its start; after that
    // convertEventToType remembers the times and clears them.
    if (own->recurrence())
        document->deleteRecurrenceFromEvent(own, platform::ObjectRef());
    if (!own->reminders().empty())
        document->deleteRemindersFromEvent(own, platform::ObjectRef());
    convertEventToType(own, NoneTag);
    if (!replacements.empty())
        document->deleteEvents(replacements);
    if (undo)
        undo->endUndoGrouping();
    setDurationTypeMode(NoneTag);
    delegate()->setNeedsUpdate(true);
}

void InspectorTimeController::saveDateForEvent(const std::shared_ptr<Event>& item)
{
    // A one-day item leaves the remembered times alone. An appointment from 9:30 to 10:30 that is
    // made all-day and then timeless can so get 9:30 to 10:30 back when it is given hours again.
    if (!item || durationTypeForEvent(item) == Dates::OneDay)
        return;
    m_savedStart = item->storedStartTime();
    m_savedEnd = item->storedEndTime();
    m_savedFor = item;
}

void InspectorTimeController::moveEvent(const std::shared_ptr<Event>& item, const CalendarDate& start, const CalendarDate& end)
{
    if (DyEventEditingDocument* document = delegate() ? delegate()->inspectedDocument() : nullptr)
        document->moveEvent(item, start, end, platform::ObjectRef());
}

void InspectorTimeController::convertEventToType(const std::shared_ptr<Event>& item, int tag)
{
    // Works from the item's present type to the chosen one. Pairs not covered by a branch leave
    // the item as it is; from a timed type to the exact mode, for example, just the layout
    // changes.
    if (!event() || !item)
        return;
    const int type = durationTypeForEvent(item);
    const auto noon = [](const CalendarDate& date) {
        return date.withFields(date.yearOfCommonEra(), date.monthOfYear(), date.dayOfMonth(), 12, 0, 0);
    };
    if (tag == NoneTag) {
        saveDateForEvent(item);
        moveEvent(item, CalendarDate(), CalendarDate());
    } else if (type == Dates::NoDates) {
        const CalendarDate now = CalendarDate::now().withCalendarFormat(CalendarDate::DateTimeFormat);
        CalendarDate start = m_savedStart.isValid() ? m_savedStart : now;
        CalendarDate end = m_savedEnd.isValid() ? m_savedEnd : now;
        // Both modes start with one whole day: a remembered start of 3 May, 9:30, gives 3 May to 4
        // May. The remembered end is not used.
        if (tag == AllDayTag || tag == ExactTag) {
            start = asDay(DayUtilities::firstOfDay(start));
            end = asDay(DayUtilities::nextDay(start));
        } else if (tag == HourTag) {
            // Times in the hour after midnight are replaced by usable ones: with both at 0:00 the
            // start becomes 12:00 and the end, an hour after it, 13:00.
            if (start.hourOfDay() == 0)
                start = noon(start);
            if (end.hourOfDay() == 0)
                end = start.dateByAddingTimeInterval(3600);
        }
        moveEvent(item, start, end);
    } else if (type == Dates::NoDuration || type == Dates::WithinDay || type == Dates::OtherSpan) {
        if (tag == AllDayTag) {
            const CalendarDate start = asDay(DayUtilities::firstOfDay(item->storedStartTime()));
            // The end is the day after the last one, so the last day still counts: 3 May, 9:30, to
            // 5 May, 10:00, becomes 3 May to 6 May. An item within a day gets the day after its
            // start.
            const CalendarDate end = asDay(type == Dates::OtherSpan && item->ownEndTime().isValid()
                                               ? DayUtilities::nextDay(item->ownEndTime())
                                               : DayUtilities::nextDay(start));
            // Saved before the move, since afterwards the clock times are no longer in the item.
            saveDateForEvent(item);
            moveEvent(item, start, end);
        } else if (tag == HourTag) {
            // With the menu at the hour entry, displayedEndTime puts the end on the day of the
            // start: 3 May, 9:00, to 5 May, 17:00, becomes 3 May from 9:00 to 17:00.
            CalendarDate start = displayedStartTime();
            CalendarDate end = displayedEndTime();
            if (start.isValid() && start.hourOfDay() == 0)
                start = noon(start);
            if (end.isValid() && end.hourOfDay() == 0)
                end = start.dateByAddingTimeInterval(3600);
            moveEvent(item, start, end);
        }
    } else if ((type == Dates::OneDay || type == Dates::WholeDays) && tag == HourTag) {
        // Remembered clock times come first; without them the fields are read, which show midnight
        // for an item of whole days.
        const CalendarDate start = m_savedStart.isValid() ? m_savedStart : displayedStartTime();
        const CalendarDate end = m_savedEnd.isValid() ? m_savedEnd : displayedEndTime();
        if (!start.isValid())
            return;
        int startHour = start.hourOfDay(), startMinute = start.minuteOfHour();
        int endHour = end.isValid() ? end.hourOfDay() : 0, endMinute = end.isValid() ? end.minuteOfHour() : 0;
        // Two midnights, or a span of 24 hours or more, hold no useful time of day, so the hours
        // become 12 and 13: an all-day item with nothing remembered turns into 12:00 to 13:00.
        if ((startHour == 0 && startMinute == 0 && endHour == 0 && endMinute == 0)
            || (end.isValid() && std::ceil(end.timeIntervalSinceDate(start)) >= 86400)) {
            startHour = 12;
            endHour = 13;
        }
        // Start and end are both built on this day, in the form for times, so a format for bare
        // days does not stick to them.
        const CalendarDate midnight = asTime(DayUtilities::firstOfDay(start));
        const auto at = [&](int hour, int minute) {
            return midnight.withFields(midnight.yearOfCommonEra(), midnight.monthOfYear(), midnight.dayOfMonth(), hour, minute, 0);
        };
        const CalendarDate newStart = at(startHour, startMinute);
        CalendarDate newEnd = at(endHour, endMinute);
        // On a single day an end such as 6:00 comes before a start at 22:00; the item then gets
        // the start and no end.
        if (secondsBetween(newStart, newEnd) < 0)
            newEnd = CalendarDate();
        moveEvent(item, newStart, newEnd);
    }
}

// ================= Time zones

void InspectorTimeController::updateTimezoneForEvent(const std::shared_ptr<Event>& item)
{
    if (!timezoneButton)
        return;
    // "Local Time" stays selected unless the item lies in another zone whose abbreviation leads to
    // a name that the menu has. A zone the menu cannot name is therefore shown as "Local Time"
    // too, which is why selectedTimezone answers the item's own zone for it.
    QString title = localTimeTitle();
    if (item && item->storedStartTime().isValid()) {
        const CalendarDate start = item->storedStartTime();
        const QTimeZone zone = ownZone(start);
        // The abbreviation at the item's own date, not today's.
        const QString name = CalendarDate::abbreviationDictionary().value(start.withTimeZone(zone).timeZoneAbbreviation());
        if (!name.isEmpty() && !isLocalZone(zone) && timezoneButton->indexOfItemWithTitle(name) >= 0)
            title = name;
    }
    timezoneButton->selectItemWithTitle(title);
    timezoneButton->setEnabled(!item || !item->isLocked());
}

// ================= Entry

void InspectorTimeController::setTimeForObject(const CalendarDate& date, platform::TextField* field)
{
    // Changes the fields and not the item; the callers commit afterwards. An invalid date leaves
    // the fields as they are.
    const std::shared_ptr<Event> item = event();
    if (!date.isValid() || !field)
        return;
    if (field == startTimeField) {
        const double length = item ? item->duration() : 0;
        // The end keeps its distance from the start: with a length of 3600 seconds, a start moved
        // to 10:00 puts the end at 11:00. An item without duration gets both at the same time.
        const CalendarDate end = date.dateByAddingYears(0, 0, 0, 0, 0, int(length));
        for (platform::TextField* target : std::initializer_list<platform::TextField*>{startTimeField, startDateField})
            if (target)
                target->setObjectValue(platform::toVariant(date));
        for (platform::TextField* target : std::initializer_list<platform::TextField*>{endTimeField, endDateField})
            if (target)
                target->setObjectValue(platform::toVariant(end));
        return;
    }
    if (field != endTimeField)
        return;
    const CalendarDate start = displayedStartTime();
    CalendarDate end = date;
    qint64 interval = secondsBetween(start, end);
    // The kind is worked out from the times as entered, before an end that lies too early is moved
    // up to the start.
    const int kind = Dates::durationTypeUntilDate(start, end);
    if (interval < 0) {
        interval = 0;
        end = start;
    }
    const int tag = selectedDurationType();
    const auto setEnd = [&](bool withDate) {
        endTimeField->setObjectValue(platform::toVariant(end));
        if (withDate && endDateField)
            endDateField->setObjectValue(platform::toVariant(end));
    };
    // When the times no longer fit within a day, the pane changes to the matching layout, and the
    // end's date is written as well.
    if (tag == HourTag && kind != Dates::WithinDay) {
        setDurationTypeMode(kind);
        setEnd(true);
    } else if (tag == HourTag && interval >= 60) {
        setEnd(false);
    } else if (tag == HourTag && item) {
        // The end lay before the start: the item now ends at its old start
        // and keeps its length.
        setEnd(false);
        // With a start at 10:00, a length of an hour and 9:30 entered as the end, the end field
        // shows 10:00 and the start field 9:00. The commit then reads both.
        if (startTimeField)
            startTimeField->setObjectValue(platform::toVariant(end.dateByAddingYears(0, 0, 0, 0, 0, -int(item->duration()))));
    } else {
        setEnd(true);
    }
}

void InspectorTimeController::skipTimeForObject(int direction, platform::TextField* field)
{
    if (!field)
        return;
    const CalendarDate value = fieldDate(field);
    const QString text = field->stringValue();
    // The caret decides which part changes: before the colon the hour, after it the minutes, and
    // behind the blank of a text such as "10:30 PM" the half of the day. Exactly at the colon
    // nothing changes.
    const qsizetype colon = text.indexOf(u':');
    if (!value.isValid() || text.isEmpty() || colon < 0)
        return;
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype caret = field->currentEditor() ? field->currentEditor()->selectedRange().location : 0;
    int hour = value.hourOfDay();
    int minute = value.minuteOfHour();
    if (text.size() > 7 && blank >= 0 && caret > blank) {
        // Moves by twelve hours within the same day, 10 to 22 or 22 to 10, whatever the direction.
        hour = hour <= 11 ? hour + 12 : hour - 12;
    } else if (caret > colon) {
        // Minutes go in quarters. Downwards 10:00 becomes 9:45, and 10:10 gives minute -5, which
        // rolls over to 9:55; upwards 10:45 gives minute 60, which is 11:00, and 10:50 goes to
        // 11:00 as well.
        if (direction < 0) {
            if (minute > 0) {
                minute -= 15;
            } else {
                hour -= 1;
                minute = 45;
            }
        } else if (minute <= 45) {
            minute += 15;
        } else {
            hour += 1;
            minute = 0;
        }
    } else if (caret < colon) {
        hour += direction < 0 ? -1 : 1;
    } else {
        return;
    }
    // Counted from the start of the displayed day, so hour -1 lands at 23 on the day before and
    // takes the date along.
    const CalendarDate base = firstOf(field == startTimeField ? displayedStartTime() : displayedEndTime());
    if (!base.isValid())
        return;
    // Out-of-range hours and minutes roll over into the neighbouring hour or day.
    setTimeForObject(base.withFields(base.yearOfCommonEra(), base.monthOfYear(), base.dayOfMonth(), hour, minute, 0), field);
}

// ================= Field delegate

void InspectorTimeController::textFieldBecomesFirstReponder(platform::TextField* field)
{
    if (!clockView)
        return;
    // The handle follows the focus: a time field brings up its own, and any other field hides the
    // one that is shown.
    if (field == startTimeField)
        clockView->setDrawStartHandle(true);
    else if (field == endTimeField)
        clockView->setDrawEndHandle(true);
    else if (clockView->drawStartHandle() || clockView->drawEndHandle())
        clockView->hideHandle();
}

void InspectorTimeController::controlDidBecomeFirstResponder(platform::TextField* field)
{
    InspectorViewController::controlDidBecomeFirstResponder(static_cast<platform::Object*>(field));
    if (!field || (field != startDateField && field != endDateField && field != startTimeField && field != endTimeField))
        return;
    // The first two characters are selected. In a time field that is the hour, the part that
    // moveUp and moveDown then change.
    if (platform::FieldEditor* editor = field->currentEditor())
        editor->setSelectedRange(platform::TextRange{0, 2});
}

void InspectorTimeController::controlDidResignFirstResponder(platform::TextField* field)
{
    InspectorViewController::controlDidResignFirstResponder(static_cast<platform::Object*>(field));
}

void InspectorTimeController::willChangedTimeSelectionRange(const platform::TextRange& range, platform::TextField* field)
{
    platform::Stepper* stepper = field == startTimeField ? startTimeStepper : endTimeStepper;
    if (!stepper || range.location > 4)
        return;
    // In a text such as "10:30" the positions 3 and 4 belong to the minutes, which go by 900
    // seconds, and those before to the hour, which goes by 3600. A selection further on leaves the
    // increment as it was.
    stepper->setIncrement(range.location >= 3 ? 900 : 3600);
}

bool InspectorTimeController::moveUp(platform::TextField* field)
{
    if (field != startTimeField && field != endTimeField)
        return false;
    // The field is stepped and then committed. True tells the caller that the key was used; for
    // the date fields the answer is false and the key is left to them.
    skipTimeForObject(1, field);
    updateTimeValuesForObject(field);
    return true;
}

bool InspectorTimeController::moveDown(platform::TextField* field)
{
    if (field != startTimeField && field != endTimeField)
        return false;
    skipTimeForObject(-1, field);
    updateTimeValuesForObject(field);
    return true;
}

void InspectorTimeController::didSetObjectValue(const CalendarDate&, platform::TextField* field)
{
    // A date set in the field, from the help button's calendar or otherwise, is committed from
    // here; while an update is running the called action returns without doing anything.
    if (field == startDateField)
        startDateAction(field);
    else if (field == endDateField)
        endDateAction(field);
}

bool InspectorTimeController::controlIsValidObject(platform::TextField* control, const QVariant& value)
{
    const std::shared_ptr<Event> item = event();
    if (!item)
        return true;
    const CalendarDate date = platform::fromVariant<CalendarDate>(value);
    // These fields need a readable date and nothing more; a start behind the end is settled later
    // by startDateAction or setTimeForObject.
    if (control == startTimeField || control == startDateField || control == endDateField)
        return date.isValid();
    if (control != endTimeField)
        return true;
    if (!date.isValid())
        return false;
    const CalendarDate startTime = fieldDate(startTimeField);
    const CalendarDate startDay = item->storedStartTime();
    if (!startDay.isValid() || !startTime.isValid())
        return true;
    const QTimeZone zone = ownZone(startDay);
    const int type = durationTypeForEvent(item);
    // The entered end time is put on the day the item ends on, or on the start's day when it lies
    // within a day or has no end. For an item on a single day with 10:00 in the start field, 9:30
    // is refused; if the item ends on the next day, it is accepted.
    const CalendarDate endDay = type == Dates::WithinDay || !item->ownEndTime().isValid() ? startDay : item->ownEndTime();
    const CalendarDate start = compose(startDay, startTime.hourOfDay(), startTime.minuteOfHour(), zone, QString());
    const CalendarDate end = compose(endDay, date.hourOfDay(), date.minuteOfHour(), zone, QString());
    // An end equal to the start is allowed and gives an item of no length.
    return end >= start;
}

void InspectorTimeController::controlTextDidEndEditing(platform::TextField* control)
{
    // Time fields commit through their own actions, so ending their editing commits nothing here.
    if (control == startTimeField || control == endTimeField)
        return;
    if (clockView && (clockView->drawStartHandle() || clockView->drawEndHandle()))
        clockView->hideHandle();
    if (control == startDateField)
        startDateAction(control);
    else if (control == endDateField)
        endDateAction(control);
}

// ================= Layout

std::vector<platform::View*> InspectorTimeController::layoutControls() const
{
    // Members that have not been set are in the list as null, so the loops over it have to test
    // each pointer.
    return {durationType, startText,  startDateField, startDateButton, startTimeField, startTimeStepper, endText,
            endDateField, endDateButton, clockView,     endTimeField,   endTimeStepper,   timezoneLabel, timezoneButton};
}

std::vector<std::shared_ptr<platform::View>> InspectorTimeController::viewsOf(const std::vector<platform::View*>& views) const
{
    // Null views are dropped here, which lets setDurationTypeMode list the controls without
    // testing them.
    std::vector<std::shared_ptr<platform::View>> shared;
    for (platform::View* view : views)
        if (view)
            shared.push_back(view->sharedView());
    return shared;
}

namespace {

// The room left beside the field's text: its width less the text's
// (rounded up), the field's own inset and 4 points. An empty field is measured with the widest
// text it shows, that of the last minute of a year.
int slackOf(const platform::TextField* field)
{
    if (!field || !field->lineEdit())
        return 0;
    QString text = field->stringValue();
    if (text.isEmpty() && field->formatter())
        text = field->formatter()->stringForObjectValue(platform::toVariant(CalendarDate::dateWithYear(2026, 12, 28, 23, 58, 0)));
    // Never narrower than the field itself draws the text.
    const double width = std::max(platform::FontMetrics::shared().widthOfString(text, field->lineEdit()->font()),
                                  field->drawnWidthOfString(text));
    // A field 96 wide with a text of 60.3 and an inset of 3 leaves 96 - 61 - 4 - 3 = 28. The
    // result is negative when the text does not fit.
    return int(field->frame().size.width - std::ceil(width) - 4.0 - field->textInset());
}

void moveBy(platform::View* view, double dx, double dw)
{
    if (!view)
        return;
    Rect frame = view->frame();
    frame.origin.x += dx;
    frame.size.width += dw;
    view->setFrame(frame);
}

} // namespace

void InspectorTimeController::sizeTextFieldsToFit()
{
    if (m_sized)
        return;
    // Done once: the frames are changed by differences, and a second run would start from frames
    // that have already been moved.
    m_sized = true;
    // The spare width is taken from both date fields and what follows moves left: with a slack of
    // 20 the fields shrink by 20, the buttons move by 20 and the clock by 10. A slack of 10 or
    // less is left alone.
    if (const int slack = slackOf(startDateField); slack > 10) {
        moveBy(startDateField, 0, -slack);
        moveBy(endDateField, 0, -slack);
        moveBy(startDateButton, -slack, 0);
        moveBy(endDateButton, -slack, 0);
        moveBy(clockView, -(slack / 2), 0);
    }
    if (const int slack = slackOf(startTimeField); slack > 10) {
        // The time fields lose width on their left side, so their right edge stays next to the
        // stepper.
        moveBy(startTimeField, slack, -slack);
        moveBy(endTimeField, slack, -slack);
        moveBy(clockView, slack / 2, 0);
    }
    // These frames are the reference that sizeToFit returns to on each run.
    for (platform::View* control : layoutControls())
        if (control)
            m_controllers.insert(control, control->frame());
}

void InspectorTimeController::sizeToFit()
{
    const std::shared_ptr<platform::View>& view = contentView();
    if (!view)
        return;
    sizeTextFieldsToFit();
    const double maxHeight = maxSize().height;
    setMinSize(maxSize());
    double bottomAll = maxHeight;
    double bottomShown = maxHeight;
    for (platform::View* control : layoutControls()) {
        if (!control)
            continue;
        // The recorded frame is put back before measuring, so the result does not depend on what
        // has moved the control since.
        if (const auto it = m_controllers.constFind(control); it != m_controllers.cend())
            control->setFrame(*it);
        // The pane's view is flipped: a control's bottom edge, counted upwards.
        const double bottom = maxHeight - control->frame().maxY();
        // One minimum covers all the controls and the other just those that are in the view; their
        // difference is the empty strip at the bottom when rows are hidden.
        bottomAll = std::min(bottomAll, bottom);
        if (control->superview())
            bottomShown = std::min(bottomShown, bottom);
    }
    // With a full height of 124 the zone menu ends at 118, so the lowest edge is 6. When the end
    // date at 82 is the lowest control shown, its edge is 42, and the height becomes 124 - (42 -
    // 6) = 88.
    const double height = maxHeight - (bottomShown - bottomAll);
    if (height != view->frame().size.height) {
        setMinSize(platform::Size(maxSize().width, height));
        view->setFrameSize(platform::Size(view->frame().size.width, height));
    }
}
