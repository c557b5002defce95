/*
 * Shows and edits the reminder that an event holds for one kind of action, the kind being the
 * pane's identifier(). An edit runs from a control's action through the displayed... readers to
 * change(), which builds a new Reminder and hands it to the inspected document. The other way,
 * updateEvent() and updateReminder() fill the controls from the event or, without a reminder, from
 * the stored defaults. Controls for a counted offset and for a fixed date share one row, so the
 * unused set is taken out of the view and put back later at its remembered frame. awakeFromNib()
 * must record those frames before the first refresh removes anything.
 */
#include "daybrook/inspector/InspectorAlarmInstanceController.h"

#include "Datefold/DyDateField.h"
#include "Datefold/DyDateTextView.h"
#include "Datefold/DyTimeField.h"
#include "Datefold/DyTimeTextView.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/inspector/InspectorFlippedView.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QLineEdit>
#include <cmath>
#include <cstdlib>

using platform::CalendarDate;
using platform::Rect;
using platform::Size;

namespace {

// The edits change() tells apart. An update needs a reminder to replace, an add becomes an update
// when the kind already has one, and a delete without a reminder does nothing.
enum ReminderChange { UpdateReminder, AddReminder, DeleteReminder };
// The unit tag of a reminder at a fixed date. Its value is then a date as text, while units 1 to 5
// carry a signed count, so unit and value must be read and written together.
constexpr int kAbsoluteUnitType = 6;
constexpr double kAlarmRowHeight = 22;
// What a narrowed date or time field keeps beside its text: the line
// edit's frame and inner margins, and a little air.
constexpr double kFieldTextRoom = 24;

QString alarmText(const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); }

// A missing field, or a value that is no date, gives a default CalendarDate. Callers test
// isValid() before they use its parts.
CalendarDate alarmFieldDate(const platform::TextField* field)
{
    const QVariant value = field ? field->objectValue() : QVariant();
    return value.canConvert<CalendarDate>() ? value.value<CalendarDate>() : CalendarDate();
}

// Measured in the font of the line edit, since another font would give another width, and rounded
// up so that a fraction of a unit does not cut the last character.
double alarmFieldTextWidth(const platform::TextField& field)
{
    const QFont font = field.lineEdit() ? field.lineEdit()->font() : QFont();
    return std::ceil(platform::FontMetrics::shared().widthOfString(field.stringValue(), font));
}

} // namespace

// Ties the action names that buildBaseInterface() gives the controls to methods of this pane. A
// name must be spelled the same in both places, colon included. The lambdas hold a plain `this`,
// so they must not be called after the pane is gone.
InspectorAlarmInstanceController::InspectorAlarmInstanceController()
{
    const auto action = [this](const char* name, void (InspectorAlarmInstanceController::*perform)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, perform](platform::Object* sender) { (this->*perform)(sender); });
    };
    action("alarmUseButtonAction:", &InspectorAlarmInstanceController::alarmUseButtonAction);
    action("alarmTypeButtonAction:", &InspectorAlarmInstanceController::alarmTypeButtonAction);
    action("alarmValueFieldAction:", &InspectorAlarmInstanceController::alarmValueFieldAction);
    action("alarmDateFieldAction:", &InspectorAlarmInstanceController::alarmDateFieldAction);
    action("alarmTimeFieldAction:", &InspectorAlarmInstanceController::alarmTimeFieldAction);
    registerAction(QStringLiteral("updateReminderAction:"), [this](platform::Object* sender) { updateReminderAction(sender); });
    // The call is virtual: on the e-mail pane it reaches that pane's own setDefaultValues().
    registerAction(QStringLiteral("setDefaultValues:"), [this](platform::Object* sender) { setDefaultValues(sender); });
    registerAction(QStringLiteral("useDefaultValues:"), [this](platform::Object* sender) { useDefaultValues(sender); });
}

InspectorAlarmInstanceController::~InspectorAlarmInstanceController() = default;

// ---------------------------------------------------------------- The interface

std::shared_ptr<platform::View> InspectorAlarmInstanceController::buildBaseInterface(InspectorAlarmInstanceController& pane,
                                                                                   double height)
{
    // In the flipped view y grows downwards: the switch and the status text form the first row at
    // y 4, the timing controls the second at y 30. The value field and the date field both start
    // at x 132 and overlap until updateReminder() takes one set out.
    auto view = std::make_shared<InspectorFlippedView>(Rect(0, 0, kPaneWidth, height));
    Outlets o;
    o.alarmUseButton = std::make_shared<platform::Button>(Rect(8, 4, 150, kAlarmRowHeight), platform::Button::Type::Switch);
    o.alarmUseButton->setAction(QStringLiteral("alarmUseButtonAction:"), &pane);
    o.alarmTimeTextField = platform::TextField::labelWithString(QString(), Rect(162, 7, kPaneWidth - 170, 18));
    o.alarmTypeButton = std::make_shared<platform::PopUpButton>(Rect(26, 30, 100, kAlarmRowHeight));
    // The position decides the stored unit number: "minutes" gets tag 1 and "at date" tag 6, which
    // must stay equal to kAbsoluteUnitType. Reordering the names would change the meaning of units
    // already stored.
    const char* units[] = {"minutes", "hours", "days", "weeks", "months", "at date"};
    for (int tag = 1; tag <= kAbsoluteUnitType; ++tag)
        o.alarmTypeButton->addItemWithTitle(alarmText(units[tag - 1]), tag);
    o.alarmTypeButton->setAction(QStringLiteral("alarmTypeButtonAction:"), &pane);
    o.alarmValueField = std::make_shared<platform::TextField>(Rect(132, 30, 50, kAlarmRowHeight));
    o.alarmValueField->setAction(QStringLiteral("alarmValueFieldAction:"), &pane);
    o.alarmOffsetButton = std::make_shared<platform::PopUpButton>(Rect(188, 30, 130, kAlarmRowHeight));
    // The tags are the signs by which displayedValueString() multiplies the count: 15 "before
    // start" is stored as "15", 15 "after start" as "-15".
    o.alarmOffsetButton->addItemWithTitle(alarmText("before start"), 1);
    o.alarmOffsetButton->addItemWithTitle(alarmText("after start"), -1);
    o.alarmOffsetButton->setAction(QStringLiteral("updateReminderAction:"), &pane);
    o.alarmDateField = std::make_shared<DyDateField>(Rect(132, 30, 130, kAlarmRowHeight));
    o.alarmDateField->setAction(QStringLiteral("alarmDateFieldAction:"), &pane);
    o.alarmDateField->setDelegate(&pane);
    o.alarmAtField = platform::TextField::labelWithString(alarmText("at"), Rect(266, 33, 20, 18));
    o.alarmTimeField = std::make_shared<DyTimeField>(Rect(290, 30, 90, kAlarmRowHeight));
    o.alarmTimeField->setAction(QStringLiteral("alarmTimeFieldAction:"), &pane);
    o.alarmTimeField->setDelegate(&pane);
    for (const std::shared_ptr<platform::View>& control :
         std::initializer_list<std::shared_ptr<platform::View>>{o.alarmUseButton, o.alarmTimeTextField, o.alarmTypeButton,
                                                                o.alarmOffsetButton, o.alarmValueField, o.alarmDateField,
                                                                o.alarmAtField, o.alarmTimeField})
        view->addSubview(control);
    pane.setOutlets(o);
    pane.setContentView(view);
    return view;
}

// The controls whose frames are remembered and that count for the pane's height. A subclass with
// further controls must add them here, or storeControllers() and sizeToFit() pass them over.
// Entries may be null, so callers check each one.
std::vector<std::shared_ptr<platform::View>> InspectorAlarmInstanceController::controllers() const
{
    return {m_o.alarmUseButton, m_o.alarmTimeTextField, m_o.alarmTypeButton, m_o.alarmOffsetButton,
            m_o.alarmValueField, m_o.alarmDateField,    m_o.alarmAtField,    m_o.alarmTimeField};
}

// A later frame replaces the earlier one. The key is the bare pointer, which does not keep the
// control alive; the outlets do that.
void InspectorAlarmInstanceController::storeFrame(const Rect& frame, platform::View* control)
{
    if (control)
        m_controllers.insert(control, frame);
}

// A control without a remembered frame answers with the frame it has now, so putBack() works for
// it too.
Rect InspectorAlarmInstanceController::storedFrameForControl(platform::View* control) const
{
    if (!control)
        return Rect();
    const auto found = m_controllers.constFind(control);
    return found != m_controllers.constEnd() ? *found : control->frame();
}

void InspectorAlarmInstanceController::storeControllers()
{
    for (const std::shared_ptr<platform::View>& control : controllers())
        if (control)
            storeFrame(control->frame(), control.get());
}

// Runs while the controls still stand where the interface put them, so the frames stored here are
// the ones putBack() returns to. Sizing is only requested here, because the date and time fields
// may have no text to measure yet.
void InspectorAlarmInstanceController::awakeFromNib()
{
    InspectorViewController::awakeFromNib();
    if (m_o.alarmDateField)
        m_o.alarmDateField->awakeFromNib();
    if (m_o.alarmTimeField)
        m_o.alarmTimeField->awakeFromNib();
    m_needResize = true;
    storeControllers();
}

// ---------------------------------------------------------------- Reminder and defaults

std::shared_ptr<Reminder> InspectorAlarmInstanceController::reminder() const
{
    // Looked up anew on each call, so it follows an edit that swaps the event's Reminder object.
    const std::shared_ptr<Event> item = event();
    return item ? item->reminderForAction(identifier()) : nullptr;
}

// The identifier with its first letter in upper case, "email" giving "Email"; an empty identifier
// has no default string.
std::optional<QString> InspectorAlarmInstanceController::defaultString()
{
    const QString kind = identifier();
    if (kind.isEmpty())
        return std::nullopt;
    return kind.left(1).toUpper() + kind.mid(1);
}

// For the identifier "email" the key "Type" gives "AlarmEmailType". An empty key gives
// "AlarmEmail", under which setDefaultValues() keeps whether the reminder is on at all.
QString InspectorAlarmInstanceController::defaultKey(const QString& key) const
{
    const QString kind = identifier();
    return QStringLiteral("Alarm") + kind.left(1).toUpper() + kind.mid(1) + key;
}

QString InspectorAlarmInstanceController::defaultActionString() const
{
    const QString stored = platform::UserDefaults::standard().stringForKey(defaultKey(QStringLiteral("Action")));
    // An absent default comes back as an empty string, not as a null one.
    return stored.isEmpty() ? QStringLiteral("") : stored;
}

int InspectorAlarmInstanceController::defaultUnitType() const
{
    const qlonglong unit = platform::UserDefaults::standard().integerForKey(defaultKey(QStringLiteral("Type")));
    // The range is tested before the value is narrowed to int, so a huge stored number cannot wrap
    // round into a valid unit. Anything outside 1 to 6 counts as minutes.
    return unit >= 1 && unit <= kAbsoluteUnitType ? int(unit) : 1;
}

// Either a signed count or a date as text; which of them depends on the stored unit, so read it
// along with defaultUnitType().
QString InspectorAlarmInstanceController::defaultValueString() const
{
    return platform::UserDefaults::standard().stringForKey(defaultKey(QStringLiteral("Value")));
}

// ---------------------------------------------------------------- What the controls show

bool InspectorAlarmInstanceController::isAlarmSelected() const
{
    return m_o.alarmUseButton && m_o.alarmUseButton->state() == 1;
}

int InspectorAlarmInstanceController::displayedUnitType() const
{
    return m_o.alarmTypeButton ? m_o.alarmTypeButton->selectedTag() : 1;
}

// Joins the day of one field with the time of the other: 12 May and 9:30 give 12 May, 9:30:00.
// Without a valid day the event's start day is used, or today when there is no event; without a
// valid time the result is midnight.
CalendarDate InspectorAlarmInstanceController::displayedDateAndTime() const
{
    CalendarDate day = alarmFieldDate(m_o.alarmDateField.get());
    if (!day.isValid()) {
        const std::shared_ptr<Event> item = event();
        day = item ? item->startTime() : CalendarDate::now();
    }
    const CalendarDate time = alarmFieldDate(m_o.alarmTimeField.get());
    const int hour = time.isValid() ? time.hourOfDay() : 0;
    const int minute = time.isValid() ? time.minuteOfHour() : 0;
    // The wall-clock hour and minute as typed, also on a day whose clock
    // is put forward or back.
    return CalendarDate::dateWithYear(day.yearOfCommonEra(), day.monthOfYear(), day.dayOfMonth(), hour, minute, 0);
}

// The value in the form a Reminder stores. For a fixed date it is the date text; otherwise the
// count times the sign of the offset pop-up, so "15" with "after start" gives "-15". Text that is
// no whole number counts as 0.
QString InspectorAlarmInstanceController::displayedValueString() const
{
    if (displayedUnitType() > 5)
        return displayedDateAndTime().descriptionWithCalendarFormat(kAbsoluteFormat);
    const int count = m_o.alarmValueField ? m_o.alarmValueField->stringValue().trimmed().toInt() : 0;
    const int direction = m_o.alarmOffsetButton ? m_o.alarmOffsetButton->selectedTag() : 1;
    return QString::number(count * direction);
}

// ---------------------------------------------------------------- Changing the item

void InspectorAlarmInstanceController::updateReminderAction(const QString& kind, const QString& argument, int unit,
                                                            const QString& value)
{
    change(UpdateReminder, kind, argument, unit, value);
}

void InspectorAlarmInstanceController::addReminderAction(const QString& kind, const QString& argument, int unit,
                                                         const QString& value)
{
    change(AddReminder, kind, argument, unit, value);
}

// The empty argument, unit and value are not used, as change() makes no new reminder for a delete.
void InspectorAlarmInstanceController::deleteReminderAction(const QString& kind) { change(DeleteReminder, kind, QString(), 0, QString()); }

// The one way from this pane to the document: additions, replacements and deletions all pass here.
// Without an event, a delegate, the delegate's consent or a document, nothing is changed.
void InspectorAlarmInstanceController::change(int what, const QString& kind, const QString& argument, int unit,
                                              const QString& value)
{
    std::shared_ptr<Event> item = event();
    if (!item || !delegate())
        return;
    const bool hadReminder = item->reminderForAction(kind) != nullptr;
    const std::shared_ptr<Reminder> made =
        what == DeleteReminder ? nullptr : Reminder::reminderForActionType(kind, argument, unit, value);
    // The item is tested again after the delegate was asked, and the reminder to replace or delete
    // is looked up only then, so the edit works on what the event holds at that point.
    if (!delegate()->canUpdateEvent(item) || !item)
        return;
    const std::shared_ptr<Reminder> current = item->reminderForAction(kind);
    DyEventEditingDocument* document = delegate()->inspectedDocument();
    if (!document)
        return;
    // Adding a kind the event already has replaces that reminder, so the event does not end up
    // with two of the same kind.
    if (what == UpdateReminder || (what == AddReminder && hadReminder)) {
        if (current && made)
            document->updateReminder(current, made, item, nullptr);
    } else if (what == AddReminder) {
        if (made)
            document->addReminder(made, item, nullptr);
    } else if (current) {
        document->deleteReminder(current, item, nullptr);
    }
}

// Carries the controls' state over to an existing reminder; it does not create one. Controls that
// send this action after a mere visit cause no edit, because unit, value and argument are first
// compared with the stored reminder.
void InspectorAlarmInstanceController::updateReminderAction(platform::Object*)
{
    const std::shared_ptr<Reminder> current = reminder();
    if (!current)
        return;
    const int unit = displayedUnitType();
    const QString value = displayedValueString();
    const QString argument = actionString();
    const QString stored = current->actionString();
    // An empty argument does not count as a change by itself. If the unit or the value differs, it
    // is still passed on as it is.
    if (current->unitType() == unit && current->value() == value
        && (argument.isEmpty() || (!stored.isNull() && stored == argument)))
        return;
    updateReminderAction(identifier(), argument, unit, value);
}

// ---------------------------------------------------------------- Showing

bool InspectorAlarmInstanceController::controlsEnabled(const std::shared_ptr<Reminder>& shown) const
{
    const std::shared_ptr<Event> item = event();
    return shown && item && !item->isLocked();
}

// Read from the event and not from the unit pop-up, so the layout follows the stored reminder.
// While the user has picked a new unit that is not yet stored, this still gives the old one.
int InspectorAlarmInstanceController::shownUnitType(const std::shared_ptr<Event>& item) const
{
    const std::shared_ptr<Reminder> shown = item ? item->reminderForAction(identifier()) : nullptr;
    return shown ? shown->unitType() : defaultUnitType();
}

// A control that is already out is left alone, so each refresh may call this again.
void InspectorAlarmInstanceController::takeOut(const std::shared_ptr<platform::View>& control)
{
    // The outlets keep holding the control while it is out of the view.
    if (control && control->superview())
        control->removeFromSuperview();
}

// The remembered frame is set before the control joins the view. A control that is still in the
// view keeps its present frame.
void InspectorAlarmInstanceController::putBack(const std::shared_ptr<platform::View>& control)
{
    if (!control || control->superview() || !contentView())
        return;
    control->setFrame(storedFrameForControl(control.get()));
    contentView()->addSubview(control);
}

// Does nothing while the pane's view is in no window.
void InspectorAlarmInstanceController::makeFirstResponder(platform::View* view)
{
    if (platform::Window* window = contentView() ? contentView()->window() : nullptr; window && view)
        window->makeFirstResponder(view);
}

// The counterpart of configControllsForEvent(): one takes out the set the unit does not use, the
// other puts back the set it does. Both ask shownUnitType(), so they agree on which set that is.
void InspectorAlarmInstanceController::removeUnusedControllsForEvent(const std::shared_ptr<Event>& item)
{
    if (!item)
        return;
    if (shownUnitType(item) == kAbsoluteUnitType) {
        takeOut(m_o.alarmOffsetButton);
        takeOut(m_o.alarmValueField);
    } else {
        takeOut(m_o.alarmDateField);
        takeOut(m_o.alarmAtField);
        takeOut(m_o.alarmTimeField);
    }
}

void InspectorAlarmInstanceController::configControllsForEvent(const std::shared_ptr<Event>& item)
{
    if (!item)
        return;
    if (shownUnitType(item) == kAbsoluteUnitType) {
        // Noted before putBack(), after which the answer would be lost. The focus moves only when
        // the field really comes back, so a plain refresh does not pull it away from where the
        // user is typing.
        const bool dateBack = m_o.alarmDateField && !m_o.alarmDateField->superview();
        putBack(m_o.alarmDateField);
        putBack(m_o.alarmTimeField);
        putBack(m_o.alarmAtField);
        if (dateBack)
            makeFirstResponder(m_o.alarmDateField.get());
    } else {
        const bool valueBack = m_o.alarmValueField && !m_o.alarmValueField->superview();
        putBack(m_o.alarmOffsetButton);
        putBack(m_o.alarmValueField);
        if (valueBack)
            makeFirstResponder(m_o.alarmValueField.get());
    }
}

// Both fields get the whole date; displayedDateAndTime() later takes the day from one and the hour
// and minute from the other.
void InspectorAlarmInstanceController::setDateAndTime(const CalendarDate& date)
{
    if (m_o.alarmDateField)
        m_o.alarmDateField->setObjectValue(QVariant::fromValue(date));
    if (m_o.alarmTimeField)
        m_o.alarmTimeField->setObjectValue(QVariant::fromValue(date));
}

// Fits the row to the unit first and fills in the values afterwards. The sizing step skips fields
// without text, so for fields still empty here the measuring waits for the next refresh or for
// sizeToFit().
void InspectorAlarmInstanceController::updateReminder(const std::shared_ptr<Reminder>& shown)
{
    const std::shared_ptr<Event> item = event();
    removeUnusedControllsForEvent(item);
    configControllsForEvent(item);
    sizeTextFieldsToFit();
    const bool enabled = controlsEnabled(shown);
    // Without a reminder the pane shows the defaults in disabled controls, and the status text
    // stays empty.
    int unit = defaultUnitType();
    QString value = defaultValueString();
    QString status;
    if (shown) {
        unit = shown->unitType();
        value = shown->value();
        const QString described = shown->statusDescriptionWithDictionary(Reminder::defaultTimerDictForReminder(shown, item));
        if (!described.isEmpty())
            status = described;
    }
    if (m_o.alarmUseButton)
        m_o.alarmUseButton->setState(shown ? 1 : 0);
    if (m_o.alarmTimeTextField)
        m_o.alarmTimeTextField->setStringValue(status);
    // The switch is not in this list: it must stay usable without a reminder, since it is what
    // adds one.
    for (platform::HostedView* control :
         std::initializer_list<platform::HostedView*>{m_o.alarmTypeButton.get(), m_o.alarmDateField.get(), m_o.alarmTimeField.get(),
                                                      m_o.alarmOffsetButton.get(), m_o.alarmValueField.get()})
        if (control)
            control->setEnabled(enabled);
    // A unit the pop-up has no item for shows as its first item, minutes.
    if (m_o.alarmTypeButton && !m_o.alarmTypeButton->selectItemWithTag(unit))
        m_o.alarmTypeButton->selectItemAtIndex(0);
    if (unit == kAbsoluteUnitType) {
        // Value text that is empty or cannot be read as a date falls back to the event's start, or
        // to the present time without an event.
        std::optional<CalendarDate> date = value.isEmpty() ? std::nullopt : CalendarDate::fromDocumentText(value);
        if (!date || !date->isValid())
            date = item ? item->startTime() : CalendarDate::now();
        setDateAndTime(*date);
    } else {
        // Splits the signed count again: "-15" selects "after start" and shows 15. Zero shows as
        // "before start".
        const int count = value.trimmed().toInt();
        if (m_o.alarmOffsetButton && !m_o.alarmOffsetButton->selectItemWithTag(count < 0 ? -1 : 1))
            m_o.alarmOffsetButton->selectItemAtIndex(0);
        if (m_o.alarmValueField)
            m_o.alarmValueField->setStringValue(QString::number(std::abs(count)));
    }
}

// Finds the reminder in the item passed in, while updateReminder() takes layout and locking from
// event(). The two should be the same event.
void InspectorAlarmInstanceController::updateEvent(const std::shared_ptr<Event>& item)
{
    updateReminder(item ? item->reminderForAction(identifier()) : nullptr);
}

// Narrows the date and time fields to their text and closes the gaps, once after each
// awakeFromNib(). It waits until a fixed date is shown and both fields have text.
void InspectorAlarmInstanceController::sizeTextFieldsToFit()
{
    if (!m_needResize || shownUnitType(event()) != kAbsoluteUnitType || !m_o.alarmDateField || !m_o.alarmTimeField)
        return;
    // Measured once the fields show a date: narrowed to no text, they
    // would stay too narrow for every date after.
    if (m_o.alarmDateField->stringValue().isEmpty() || m_o.alarmTimeField->stringValue().isEmpty())
        return;
    const double dateText = alarmFieldTextWidth(*m_o.alarmDateField);
    const double timeText = alarmFieldTextWidth(*m_o.alarmTimeField);
    // A date field 130 wide with text 70 wide gives 130 - 70 - 24 = 36. The field shrinks to 94,
    // "at" moves from x 266 to 230 and the time field from 290 to 254. Differences of 10 or less
    // are left as they are.
    const int shrink = int(m_o.alarmDateField->frame().size.width - dateText - kFieldTextRoom);
    m_needResize = false;
    // Starts from the remembered frame and stores the result, so a second call for the same
    // control builds on the first, and putBack() later uses the narrowed place.
    const auto narrow = [this](platform::View* control, double dx, double dw) {
        Rect frame = storedFrameForControl(control);
        frame.origin.x += dx;
        frame.size.width += dw;
        control->setFrame(frame);
        storeFrame(frame, control);
    };
    if (shrink > 10) {
        narrow(m_o.alarmDateField.get(), 0, -shrink);
        if (m_o.alarmAtField)
            narrow(m_o.alarmAtField.get(), -shrink, 0);
        narrow(m_o.alarmTimeField.get(), -shrink, 0);
    }
    // The time field has already moved left by now; this step changes only its width. At 90 wide
    // with text 50 wide, 90 - 50 - 24 = 16, so it ends up 74 wide.
    const int timeShrink = int(m_o.alarmTimeField->frame().size.width - timeText - kFieldTextRoom);
    if (timeShrink > 10)
        narrow(m_o.alarmTimeField.get(), 0, -timeShrink);
}

// Shortens the pane by the space below the lowest control still in view. With a maximum height of
// 120, a lowest control ending at 110 and a lowest shown one ending at 80, the height becomes 120
// - (110 - 80) = 90.
void InspectorAlarmInstanceController::sizeToFit()
{
    const std::shared_ptr<platform::View>& view = contentView();
    if (!view)
        return;
    const Size maximum = maxSize();
    sizeTextFieldsToFit();
    // The view is flipped: the lowest control is the one reaching furthest down.
    double lowestShown = 0;
    double lowest = 0;
    for (const std::shared_ptr<platform::View>& control : controllers()) {
        if (!control)
            continue;
        // The remembered frame, so that controls now out of the view count at the place they will
        // return to.
        const Rect frame = storedFrameForControl(control.get());
        const double bottom = frame.origin.y + frame.size.height;
        lowest = std::max(lowest, bottom);
        if (control->superview())
            lowestShown = std::max(lowestShown, bottom);
    }
    const double height = maximum.height - (lowest - lowestShown);
    if (height == view->frame().size.height)
        return;
    setMinSize(Size(maximum.width, height));
    view->setFrameSize(Size(view->frame().size.width, height));
}

// Keeps the places of the controls in view before the size changes. Those taken out are skipped
// and keep the frame stored earlier.
void InspectorAlarmInstanceController::willChangeContentSize(const Size&)
{
    for (const std::shared_ptr<platform::View>& control : controllers())
        if (control && control->superview())
            storeFrame(control->frame(), control.get());
}

// ---------------------------------------------------------------- The argument's forms

void InspectorAlarmInstanceController::usePopUpForm(const std::shared_ptr<platform::TextField>& field,
                                                    const std::shared_ptr<platform::Button>& choose,
                                                    const std::shared_ptr<platform::PopUpButton>& popUp)
{
    // Shows the pop-up in place of the field and its button. The field keeps its frame while out
    // of the view, so its y can still be read below.
    takeOut(choose);
    takeOut(field);
    if (!popUp || popUp->superview() || !contentView())
        return;
    Rect frame = popUp->frame();
    // The pop-up sits 4 higher than the field; switchToTyping() adds the 4 again. A field at y 60
    // puts the pop-up at 56 and comes back at 60.
    if (field)
        frame.origin.y = field->frame().origin.y - 4;
    popUp->setFrame(frame);
    contentView()->addSubview(popUp);
}

// The field returns to its remembered frame, while the choose button comes back with the frame it
// has now.
void InspectorAlarmInstanceController::useTextForm(const std::shared_ptr<platform::TextField>& field,
                                                   const std::shared_ptr<platform::Button>& choose,
                                                   const std::shared_ptr<platform::PopUpButton>& popUp)
{
    takeOut(popUp);
    putBack(field);
    if (choose && !choose->superview() && contentView())
        contentView()->addSubview(choose);
}

// Turns the pop-up into a field to type in, at the pop-up's height. True means the field was
// brought in, holds the shown text and was offered the focus. False means there was no field or
// view, or the field was in view already; the pop-up is gone in those cases too.
bool InspectorAlarmInstanceController::switchToTyping(const std::shared_ptr<platform::TextField>& field,
                                                     const std::shared_ptr<platform::Button>& choose,
                                                     const std::shared_ptr<platform::PopUpButton>& popUp,
                                                     const QString& shown)
{
    const Rect popUpFrame = popUp ? popUp->frame() : Rect();
    if (popUp)
        storeFrame(popUpFrame, popUp.get());
    takeOut(popUp);
    if (!field || field->superview() || !contentView())
        return false;
    Rect frame = field->frame();
    frame.origin.y = popUpFrame.origin.y + 4;
    // The field takes the width the button leaves, with a gap of 4 between them and 12 at the
    // right edge. In a view 400 wide, with the field at x 26 and a button 80 wide, it gets 400 -
    // 26 - 4 - 80 - 12 = 278, and the button starts at 308.
    frame.size.width = contentView()->frame().size.width - frame.origin.x - 4 - (choose ? choose->frame().size.width : 0) - 12;
    field->setFrame(frame);
    contentView()->addSubview(field);
    field->setStringValue(shown);
    field->setEnabled(true);
    if (choose && !choose->superview()) {
        Rect button = choose->frame();
        button.origin.y = popUpFrame.origin.y + 3;
        button.origin.x = frame.origin.x + frame.size.width + 4;
        choose->setFrame(button);
        contentView()->addSubview(choose);
        choose->setEnabled(true);
    }
    // Comes last, once the field is in the view and enabled.
    makeFirstResponder(field.get());
    return true;
}

// Replaces the pop-up's items with those of the menu. Titles, represented objects and images are
// carried over; actions and tags are not.
void InspectorAlarmInstanceController::fillPopUp(platform::PopUpButton& popUp, const platform::Menu& menu)
{
    popUp.removeAllItems();
    for (const std::shared_ptr<platform::MenuItem>& item : menu.items()) {
        if (item->isSeparatorItem()) {
            popUp.addSeparatorItem();
            continue;
        }
        // The count before adding is the index of the new item.
        const int index = popUp.numberOfItems();
        popUp.addItemWithTitle(item->title());
        popUp.setRepresentedObjectOfItemAtIndex(item->representedObject(), index);
        if (item->image())
            popUp.setImageOfItemAtIndex(item->image(), index);
    }
}

// The title is translated, but the represented object stays the untranslated command, so a choice
// can be recognised by comparing it with a constant such as kSelectCommand in any language.
void InspectorAlarmInstanceController::addCommand(platform::PopUpButton& popUp, const QString& command)
{
    const int index = popUp.numberOfItems();
    popUp.addItemWithTitle(platform::StringsTable::localizedString(command));
    popUp.setRepresentedObjectOfItemAtIndex(command, index);
}

// ---------------------------------------------------------------- Date and time fields

platform::FieldEditor* InspectorAlarmInstanceController::windowWillReturnFieldEditor(platform::Window*, platform::Object* client)
{
    // The date and time fields each get the editor of their own class. Testing the client first
    // keeps a null client from matching an outlet that is not set.
    if (client && client == m_o.alarmTimeField.get())
        return DyTimeField::fieldEditor();
    if (client && client == m_o.alarmDateField.get())
        return DyDateField::fieldEditor();
    return nullptr;
}

// Steps the part of the time the caret stands in: hours before the colon, minutes after it, and
// the half of the day after the space. Without a field editor the caret counts as 0, which steps
// the hours. A caret exactly at the colon's index changes nothing.
void InspectorAlarmInstanceController::skipTime(int step, platform::TextField* field)
{
    if (!field || field != m_o.alarmTimeField.get())
        return;
    const CalendarDate time = alarmFieldDate(field);
    const QString shown = field->stringValue();
    if (!time.isValid() || shown.isEmpty() || !shown.contains(u':'))
        return;
    const qsizetype caret = field->currentEditor() ? field->currentEditor()->selectedRange().location : 0;
    const qsizetype colon = shown.indexOf(u':');
    const qsizetype space = shown.indexOf(u' ');
    CalendarDate day = alarmFieldDate(m_o.alarmDateField.get());
    // Without a valid day in the date field, the day held by the time field serves as the base for
    // carrying.
    if (!day.isValid())
        day = time;
    day = DayUtilities::firstOfDay(day);
    int hour = time.hourOfDay();
    int minute = time.minuteOfHour();
    if (shown.size() > 7 && space >= 0 && caret > space) {
        // Either direction switches the half of the day: with the caret in the last part of "09:30
        // AM", 9 becomes 21, and a second step brings it back to 9.
        hour = hour <= 11 ? hour + 12 : hour - 12;
    } else if (caret > colon) {
        if (step >= 0)
            ++minute;
        else if (minute > 0)
            --minute;
        else {
            // Stepping down from 0:00 gives hour -1 and minute 59, which becomes 23:59 of the day
            // before.
            minute = 59;
            --hour;
        }
    } else if (caret < colon) {
        hour += step < 0 ? -1 : 1;
    } else {
        return;
    }
    // Hours and minutes past the day's ends carry into the day before or after.
    const CalendarDate moved =
        day.withFields(day.yearOfCommonEra(), day.monthOfYear(), day.dayOfMonth(), hour, minute, 0);
    if (!moved.isValid())
        return;
    // The date field is rewritten only when the step crossed midnight, so that both fields go on
    // naming the same moment.
    if (m_o.alarmDateField && moved.dayOfCommonEra() != day.dayOfCommonEra())
        m_o.alarmDateField->setObjectValue(QVariant::fromValue(moved));
    field->setObjectValue(QVariant::fromValue(moved));
}

// True means the key was dealt with, even if skipTime() found nothing to step. Fields other than
// the time field get false.
bool InspectorAlarmInstanceController::moveUp(platform::TextField* field)
{
    if (field != m_o.alarmTimeField.get())
        return false;
    skipTime(1, field);
    return true;
}

bool InspectorAlarmInstanceController::moveDown(platform::TextField* field)
{
    if (field != m_o.alarmTimeField.get())
        return false;
    skipTime(-1, field);
    return true;
}

void InspectorAlarmInstanceController::controlDidBecomeFirstResponder(platform::TextField* field)
{
    InspectorViewController::controlDidBecomeFirstResponder(static_cast<platform::Object*>(field));
}

void InspectorAlarmInstanceController::controlDidResignFirstResponder(platform::TextField* field)
{
    InspectorViewController::controlDidResignFirstResponder(static_cast<platform::Object*>(field));
}

// ---------------------------------------------------------------- Defaults

void InspectorAlarmInstanceController::setDefaultValues(platform::Object*)
{
    // Saves what the controls show, not what the event stores, under the keys that
    // useDefaultValues() reads back.
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setObject(isAlarmSelected(), defaultKey(QString()));
    const auto store = [&defaults](const QString& value, const QString& key) {
        // An empty value removes its key, so that useDefaultValues() finds nothing there and turns
        // to defaultActionString() for the argument.
        if (value.isEmpty())
            defaults.removeObjectForKey(key);
        else
            defaults.setObject(value, key);
    };
    store(displayedValueString(), defaultKey(QStringLiteral("Value")));
    store(actionString(), defaultKey(QStringLiteral("Action")));
    defaults.setObject(displayedUnitType(), defaultKey(QStringLiteral("Type")));
}

// Makes the event's reminder match the saved defaults. If these say "off", the reminder is
// deleted; otherwise it is replaced when the switch is on and added when it is off.
void InspectorAlarmInstanceController::useDefaultValues(platform::Object*)
{
    const bool selected = isAlarmSelected();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (!defaults.boolForKey(defaultKey(QString()))) {
        deleteReminderAction(identifier());
        return;
    }
    // A stored unit outside 1 to 6 would make a reminder that never fires.
    const int unit = defaultUnitType();
    const QString value = defaultValueString();
    const QString actionKey = defaultKey(QStringLiteral("Action"));
    // Asks whether the key exists, not whether its text is empty: with no stored action the
    // subclass's default applies, such as the user's own address on the e-mail pane.
    const QString argument =
        defaults.objectForKey(actionKey).isValid() ? defaults.stringForKey(actionKey) : defaultActionString();
    if (selected)
        updateReminderAction(identifier(), argument, unit, value);
    else
        addReminderAction(identifier(), argument, unit, value);
}

// ---------------------------------------------------------------- InspectorAlarmUIActions

void InspectorAlarmInstanceController::alarmUseButtonAction(platform::Object*)
{
    // The switch already has its new state when this runs, so "not selected" means that it was
    // just turned off.
    if (!isAlarmSelected()) {
        deleteReminderAction(identifier());
        return;
    }
    const int unit = displayedUnitType();
    // The fields must hold the event's start before displayedValueString() reads them below, or
    // the new reminder would get whatever date they held before.
    if (unit == kAbsoluteUnitType) {
        if (const std::shared_ptr<Event> item = event())
            setDateAndTime(item->startTime());
    }
    addReminderAction(identifier(), actionString(), unit, displayedValueString());
    makeFirstResponder(unit == kAbsoluteUnitType ? static_cast<platform::View*>(m_o.alarmDateField.get())
                                             : static_cast<platform::View*>(m_o.alarmValueField.get()));
}

// Changing to "at date" starts from the event's start. The row's controls are not swapped here:
// they follow the unit stored in the event, at the next updateReminder().
void InspectorAlarmInstanceController::alarmTypeButtonAction(platform::Object* sender)
{
    if (displayedUnitType() == kAbsoluteUnitType) {
        if (const std::shared_ptr<Event> item = event())
            setDateAndTime(item->startTime());
    }
    updateReminderAction(sender);
}
