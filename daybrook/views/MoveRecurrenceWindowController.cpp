#include "daybrook/views/MoveRecurrenceWindowController.h"

#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/views/DyEventChangeTarget.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/Assertion.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Document.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <algorithm>

using platform::CalendarDate;

namespace {

const QString kEvent = QStringLiteral("event");
const QString kTarget = QStringLiteral("target");
const QString kAction = QStringLiteral("action");
const QString kDocument = QStringLiteral("document");
const QString kKey = QStringLiteral("key");
const QString kStart = QStringLiteral("start");
const QString kEnd = QStringLiteral("end");
const QString kRecurid = QStringLiteral("recurid");
const QString kValue = QStringLiteral("value");
const QString kColor = QStringLiteral("color");
const QString kPriority = QStringLiteral("priority");
const QString kStatus = QStringLiteral("status");

constexpr double kWidth = 460;
constexpr double kHeight = 120;

struct Choice {
    const char* action;
    const char* title;
};
// Right to left along the bottom of the dialog.
const Choice kChoices[] = {{"changeAllEvents:", "Change All"},
                           {"insertNewSerie:", "New Series"},
                           {"changeThisEvent:", "Only This One"},
                           {"cancel:", "Cancel"}};

// How many occurrences of the series start before the moment (own and
// excepted ones included: they all count towards the rule's count).
int occurrencesBefore(const Event& event, const CalendarDate& moment)
{
    if (!(event.startTime() < moment))
        return 0;
    const auto occurrences = RecurrenceValidation::occurrencesTouchingDays(event, event.startTime(), moment);
    return int(std::count_if(occurrences.begin(), occurrences.end(),
                             [&](const RecurrenceValidation::Occurrence& o) { return o.start < moment; }));
}

// The last moment the old series keeps: the moment before the cut, or for
// an all-day item the day before the cut's day.
CalendarDate untilBefore(const Event& event, const CalendarDate& cut)
{
    if (EventDateExtensions::isAllDayEvent(event)) {
        const CalendarDate day = cut.withFields(cut.yearOfCommonEra(), cut.monthOfYear(), cut.dayOfMonth() - 1, 0, 0, 0);
        return day.withCalendarFormat(CalendarDate::DayFormat);
    }
    return cut.dateByAddingTimeInterval(-1).withCalendarFormat(CalendarDate::ZonedDateTimeFormat);
}

} // namespace

MoveRecurrenceWindowController::MoveRecurrenceWindowController()
{
    registerAction(QStringLiteral("changeAllEvents:"), [this](platform::Object* sender) { changeAllEvents(sender); });
    registerAction(QStringLiteral("changeThisEvent:"), [this](platform::Object* sender) { changeThisEvent(sender); });
    registerAction(QStringLiteral("insertNewSerie:"), [this](platform::Object* sender) { insertNewSerie(sender); });
    registerAction(QStringLiteral("cancel:"), [this](platform::Object* sender) { cancel(sender); });
}

const std::shared_ptr<MoveRecurrenceWindowController>& MoveRecurrenceWindowController::sharedController()
{
    static const auto shared = std::make_shared<MoveRecurrenceWindowController>();
    return shared;
}

std::shared_ptr<platform::Window> MoveRecurrenceWindowController::makeWindow()
{
    auto panel = std::make_shared<platform::Panel>(platform::Rect(0, 0, kWidth, kHeight),
                                                   platform::TitledWindowMask | platform::ClosableWindowMask);
    panel->setTitle(QStringLiteral("Repeated Event"));
    auto content = std::make_shared<platform::View>(platform::Rect(0, 0, kWidth, kHeight));
    auto text = std::make_shared<platform::TextField>(platform::Rect(20, 60, kWidth - 40, 44));
    text->setEditable(false);
    text->setDrawsBackground(false);
    text->setStringValue(QStringLiteral("You changed one occurrence of a repeated event. Change every occurrence, "
                                        "only this one, or start a new series from this one on?"));
    content->addSubview(text);
    constexpr double buttonWidth = 100, gap = 10;
    double x = kWidth - 20 - buttonWidth;
    m_buttons.clear();
    for (const Choice& choice : kChoices) {
        auto button = std::make_shared<platform::Button>(platform::Rect(x, 16, buttonWidth, 28));
        button->setTitle(QString::fromLatin1(choice.title));
        button->setAction(QString::fromLatin1(choice.action), this);
        content->addSubview(button);
        m_buttons.emplace_back(QString::fromLatin1(choice.action), button);
        x -= buttonWidth + gap;
    }
    panel->setContentView(content);
    panel->center();
    return panel;
}

platform::Button* MoveRecurrenceWindowController::buttonForAction(const QString& action) const
{
    for (const auto& [name, button] : m_buttons)
        if (name == action)
            return button.get();
    return nullptr;
}

void MoveRecurrenceWindowController::updateEventWithDictionary(const QVariantMap& record)
{
    // The view of a record dropped unanswered shows its item where its event is again.
    if (hasRecord())
        if (auto* target = dynamic_cast<DyEventChangeTarget*>(m_target.lock().get()))
            target->updateEventItemsFrames();
    m_record = record;
    m_record.remove(kTarget);
    m_record.remove(kDocument);
    m_target = platform::objectFromVariant(record.value(kTarget));
    m_document = platform::objectFromVariant(record.value(kDocument));
    m_hadDocument = record.contains(kDocument);
    showWindow(nullptr);
}

void MoveRecurrenceWindowController::close()
{
    WindowController::close();
    dropRecord();
}

void MoveRecurrenceWindowController::windowWillClose(platform::Window* window)
{
    WindowController::windowWillClose(window);
    dropRecord();
}

void MoveRecurrenceWindowController::dropRecord()
{
    m_record.clear();
    m_target.reset();
    m_document.reset();
    m_hadDocument = false;
}

QVariantMap MoveRecurrenceWindowController::fullRecord() const
{
    QVariantMap record = m_record;
    if (const platform::ObjectRef target = m_target.lock())
        record.insert(kTarget, QVariant::fromValue(target));
    if (const platform::ObjectRef document = m_document.lock())
        record.insert(kDocument, QVariant::fromValue(document));
    return record;
}

MoveRecurrenceWindowController::Guard MoveRecurrenceWindowController::permission()
{
    const platform::ObjectRef targetObject = m_target.lock();
    auto* target = dynamic_cast<DyEventChangeTarget*>(targetObject.get());
    if (!target || (m_hadDocument && m_document.expired())) {
        platform::log(QStringLiteral("The repeated event's window has closed: the change is dropped."));
        close();
        return Guard::Gone;
    }
    const auto event = platform::fromVariant<std::shared_ptr<Event>>(m_record.value(kEvent));
    return target->canUpdateEvent(event) ? Guard::Passed : Guard::Refused;
}

void MoveRecurrenceWindowController::changeAllEvents(platform::Object*)
{
    if (permission() != Guard::Passed)
        return;
    if (!m_record.contains(kEvent)) {
        close();
        return;
    }
    const platform::ObjectRef target = m_target.lock();
    auto* view = dynamic_cast<DyEventChangeTarget*>(target.get());
    if (!view->performChangeWithDictionary(m_record.value(kAction).toString(), fullRecord())) {
        const QString key = m_record.value(kKey).toString();
        close();
        DY_ASSERT_FAILURE(QStringLiteral("No action to change event attribute <%1> while updating first repeated event").arg(key));
    }
    close();
}

void MoveRecurrenceWindowController::changeThisEvent(platform::Object*)
{
    if (permission() != Guard::Passed)
        return;
    const auto event = platform::fromVariant<std::shared_ptr<Event>>(m_record.value(kEvent));
    const CalendarDate recurid = m_record.value(kRecurid).value<CalendarDate>();
    auto* document = dynamic_cast<DyEventEditingDocument*>(m_document.lock().get());
    if (!event || !event->recurrence() || !recurid.isValid() || !document) {
        close();
        return;
    }
    const std::shared_ptr<Event> replacement = event->copy();
    replacement->setStartTime(m_record.value(kStart).value<CalendarDate>());
    replacement->setEndTime(m_record.value(kEnd).value<CalendarDate>());
    replacement->setRecurid(recurid);
    // Without a summary the replacement shows its series' summary.
    replacement->setSummary(std::nullopt);
    replacement->setRecurrence(nullptr);
    applyChange(*replacement);
    document->insertEventSender(replacement, nullptr);
    close();
}

void MoveRecurrenceWindowController::insertNewSerie(platform::Object*)
{
    if (permission() != Guard::Passed)
        return;
    const auto event = platform::fromVariant<std::shared_ptr<Event>>(m_record.value(kEvent));
    const platform::ObjectRef documentObject = m_document.lock();
    auto* document = dynamic_cast<DyEventEditingDocument*>(documentObject.get());
    if (!event || !event->recurrence() || !document) {
        close();
        return;
    }
    const CalendarDate start = m_record.value(kStart).value<CalendarDate>();
    const CalendarDate end = m_record.value(kEnd).value<CalendarDate>();
    // The series is cut where the changed occurrence was, so a dragged
    // occurrence is neither kept in the old series nor lost between the two.
    const CalendarDate recurid = m_record.value(kRecurid).value<CalendarDate>();
    const CalendarDate cut = recurid.isValid() ? recurid : start;
    const std::shared_ptr<Recurrence> rule = event->recurrence();
    const int kept = occurrencesBefore(*event, cut);

    // A new series is a new item of the calendar, with its own rule object.
    const std::shared_ptr<Event> series = event->copyAsNewItem();
    const std::shared_ptr<Recurrence> seriesRule = rule->copy();
    if (const std::optional<int> count = rule->count())
        seriesRule->setCount(std::max(1, *count - kept));
    series->setRecurrence(seriesRule);

    platform::UndoManager* undo = nullptr;
    if (auto* platformDocument = dynamic_cast<platform::Document*>(documentObject.get()))
        undo = platformDocument->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    const std::shared_ptr<Recurrence> oldRule = rule->copy();
    oldRule->setCount(std::nullopt);
    oldRule->setUntil(untilBefore(*event, cut));
    try {
        document->updateRecurrenceWith(oldRule, event, nullptr);
        series->setStartTime(start);
        series->setEndTime(end);
        applyChange(*series);
        document->insertEventSender(series, nullptr);
    } catch (...) {
        if (undo)
            undo->endUndoGrouping();
        throw;
    }
    if (undo)
        undo->endUndoGrouping();
    close();
}

void MoveRecurrenceWindowController::cancel(platform::Object*)
{
    const platform::ObjectRef targetObject = m_target.lock();
    if (auto* target = dynamic_cast<DyEventChangeTarget*>(targetObject.get())) {
        target->updateEventItemsFrames();
        if (auto* view = dynamic_cast<platform::View*>(targetObject.get()))
            view->setNeedsDisplay(true);
    }
    close();
}

void MoveRecurrenceWindowController::applyChange(Event& item) const
{
    const QString key = m_record.value(kKey).toString();
    if (key == kPriority) {
        item.setPriorityType(m_record.value(kPriority).toInt());
    } else if (key == kStatus) {
        item.setStatusType(m_record.value(kStatus).toInt());
    } else if (m_record.contains(kColor)) {
        const QString text = m_record.value(kColor).toString();
        const auto color = DyXMLColorExtensions::colorFromXMLAttributeString(text);
        // White is the colour of no colour.
        const bool none = !color || *color == platform::RGBColor{255, 255, 255, 255};
        item.setColor(none ? QString() : DyXMLColorExtensions::xmlAttributeString(*color));
    } else if (m_record.contains(kValue)) {
        item.setValue(m_record.value(kValue), key);
    }
}
