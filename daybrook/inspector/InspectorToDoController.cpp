/*
 * Builds the due date row, shows or hides it for the item at hand, fills it from the item's
 * expirationTime and writes changes back under that same key. The event hooks only decide which
 * controls sit in the pane; updateEvent puts the values in, and has to come after them because
 * showControls empties editable fields. Both actions store through storeValueForKey and leave the
 * other controls alone. Valid dates from either action pass through startOfDay, so what is stored
 * carries no time of day.
 */
#include "daybrook/inspector/InspectorToDoController.h"

#include "Datefold/DyDateField.h"
#include "Datefold/DyDateHelpButton.h"
#include "Datefold/DyDateTextView.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBuilders.h"

#include <cmath>

using platform::CalendarDate;
using platform::Rect;

namespace {

constexpr double kToDoPaneWidth = 400;
constexpr double kToDoPaneHeight = 48;
constexpr double kToDoBoxWidth = 120;
constexpr double kToDoFieldWidth = 100;

const platform::ClassRegistration<InspectorViewController, InspectorToDoController> toDoRegistration(
    QStringLiteral("InspectorToDoController"));
const platform::ViewBuilders::Registration toDoInterface(QStringLiteral("InspectorToDo"),
                                                         InspectorToDoController::buildInterface);

// Gives the date the one due date format as well, so a day from the check box and a day picked in
// the field are stored alike.
CalendarDate startOfDay(const CalendarDate& date)
{
    return DayUtilities::firstOfDay(date).withCalendarFormat(InspectorToDoController::kDueDateFormat);
}

} // namespace

InspectorToDoController::InspectorToDoController()
{
    registerAction(QStringLiteral("expirationButtonAction:"), [this](platform::Object* sender) { expirationButtonAction(sender); });
    registerAction(QStringLiteral("expirationAction:"), [this](platform::Object* sender) { expirationAction(sender); });
}

// Returns false, with nothing built, when the owner is of another class. The frames follow from
// the width constants: the box spans 4 to 124, the field 128 to 228 and the help button starts at
// 230, so a wider box pushes the other two along.
bool InspectorToDoController::buildInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorToDoController*>(&owner);
    if (!pane)
        return false;
    auto view = std::make_shared<platform::View>(Rect(0, 0, kToDoPaneWidth, kToDoPaneHeight));
    auto box = std::make_shared<platform::Button>(Rect(4, 24, kToDoBoxWidth, 20), platform::Button::Type::Switch);
    box->setTitle(platform::StringsTable::localizedString(QStringLiteral("Due date")));
    box->setAction(QStringLiteral("expirationButtonAction:"), pane);
    auto field = std::make_shared<DyDateField>(Rect(8 + kToDoBoxWidth, 23, kToDoFieldWidth, 22));
    field->awakeFromNib();
    field->setAction(QStringLiteral("expirationAction:"), pane);
    auto help = std::make_shared<DyDateHelpButton>(Rect(10 + kToDoBoxWidth + kToDoFieldWidth, 23, 22, 22));
    // The button is handed a plain pointer; the pane holds both objects through its shared
    // pointers below.
    help->setDateField(field.get());
    auto duration = platform::TextField::labelWithString(QString(), Rect(4, 2, kToDoPaneWidth - 8, 18));
    duration->setAutoresizingMask(platform::ViewWidthSizable);
    for (const auto& control : std::initializer_list<std::shared_ptr<platform::View>>{box, field, help, duration})
        view->addSubview(control);
    pane->setContentView(view);
    pane->m_expirationButton = box;
    pane->m_expirationField = field;
    pane->m_expirationHelpButton = help;
    pane->m_expirationDurationField = duration;
    return true;
}

bool InspectorToDoController::shouldDisplay() const { return dynamic_cast<ToDo*>(event().get()) != nullptr; }

void InspectorToDoController::didSetEvent(const std::shared_ptr<Event>& event) { configureControlsForEvent(event); }

void InspectorToDoController::willDisplayEvent(const std::shared_ptr<Event>& event) { configureControlsForEvent(event); }

// The duration label is not in the list: it stays in the pane for other items too, and updateEvent
// empties it instead. Running this from both hooks does no harm, since showControls and
// hideControls pass over null controls and those already in the wanted state.
void InspectorToDoController::configureControlsForEvent(const std::shared_ptr<Event>& event)
{
    const std::vector<std::shared_ptr<platform::View>> controls = {m_expirationButton, m_expirationField,
                                                                   m_expirationHelpButton};
    if (dynamic_cast<ToDo*>(event.get()))
        showControls(controls, contentView().get());
    else
        hideControls(controls);
}

platform::FieldEditor* InspectorToDoController::windowWillReturnFieldEditor(platform::Window*, platform::Object* client)
{
    // The test for a null client matters before the interface is built, when the field is null as
    // well and the two would compare equal.
    if (client && client == m_expirationField.get())
        return DyDateField::fieldEditor();
    return nullptr;
}

CalendarDate InspectorToDoController::defaultExpirationDateForEvent(const std::shared_ptr<Event>& event) const
{
    // A null event skips both of the item's times and ends up with today.
    CalendarDate date = event ? event->endTime() : CalendarDate();
    if (!date.isValid() && event)
        date = event->startTime();
    if (!date.isValid())
        date = CalendarDate::now();
    return startOfDay(date);
}

QString InspectorToDoController::durationText(const CalendarDate& due, const CalendarDate& start)
{
    // A due date is a midnight, so a to-do starting at 15:00 on its due day would count as past
    // due from the first second of that day; counting to the start prevents this.
    const CalendarDate reference = start.isValid() && DayUtilities::isSameDay(due, start) ? start : due;
    const CalendarDate now = CalendarDate::now();
    // Rounded up to whole seconds: half a second past the reference gives zero, not a negative
    // number, and so still takes the wording for a date ahead.
    const double d = std::ceil(reference.timeIntervalSinceDate(now));
    const double s = std::abs(d);
    const double day = DayUtilities::dayTimeInterval();
    // With a day of 86400 seconds, 5 hours gives 1, 30 hours gives 2, exactly 48 hours still gives
    // 2, and 3 days gives 3.
    const int granulation = s < day ? 1 : (s <= 2 * day ? 2 : 3);
    const QString description = EventDisplayDateExtensions::durationDescriptionSinceDate(now, reference, granulation);
    if (description.isEmpty())
        return QString();
    const QString lead = platform::StringsTable::localizedString(d < 0 ? QStringLiteral("after the due date:")
                                                                       : QStringLiteral("up to the due date:"));
    return QStringLiteral("%1 %2").arg(lead, description);
}

void InspectorToDoController::updateEvent(const std::shared_ptr<Event>& event)
{
    InspectorViewController::updateEvent(event);
    // The controls are null until buildInterface has run.
    if (!m_expirationButton || !m_expirationField || !m_expirationHelpButton || !m_expirationDurationField)
        return;
    const auto* toDo = dynamic_cast<ToDo*>(event.get());
    const bool editable = event && !event->isLocked();
    // Emptied first, so that a to-do without a due date, or an item of another kind, keeps no text
    // from the item before.
    m_expirationDurationField->setStringValue(QString());
    if (!toDo) {
        m_expirationButton->setState(0);
        m_expirationField->setStringValue(QString());
        m_expirationField->setEnabled(false);
        m_expirationHelpButton->setEnabled(false);
        return;
    }
    const CalendarDate due = toDo->expirationTime();
    m_expirationButton->setEnabled(editable);
    m_expirationButton->setState(due.isValid() ? 1 : 0);
    // Without a due date the field shows the day that ticking the box would store, but stays
    // disabled.
    m_expirationField->setObjectValue(QVariant::fromValue(due.isValid() ? due : defaultExpirationDateForEvent(event)));
    m_expirationField->setEnabled(editable && due.isValid());
    m_expirationHelpButton->setEnabled(editable && due.isValid());
    if (due.isValid())
        m_expirationDurationField->setStringValue(durationText(due, toDo->startTime()));
}

void InspectorToDoController::expirationButtonAction(platform::Object*)
{
    // An unticked box stores an invalid date, which updateEvent reads as no due date.
    const CalendarDate due = m_expirationButton && m_expirationButton->state() != 0
                                 ? defaultExpirationDateForEvent(event())
                                 : CalendarDate();
    storeValueForKey(event(), platform::toVariant(due), QStringLiteral("expirationTime"));
}

void InspectorToDoController::expirationAction(platform::Object*)
{
    if (!m_expirationField)
        return;
    // An entry that gives no valid date removes the due date, just as unticking the box does.
    const CalendarDate picked = m_expirationField->objectValue().value<CalendarDate>();
    storeValueForKey(event(), platform::toVariant(picked.isValid() ? startOfDay(picked) : CalendarDate()),
                     QStringLiteral("expirationTime"));
}
