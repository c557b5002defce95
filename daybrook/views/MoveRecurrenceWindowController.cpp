/*
 * Turns the answer about one changed occurrence into edits of its series. The change waits in
 * m_change from updateEventWithChange until a button is clicked. The three editing choices first
 * pass permission() and then work on a local copy, because close() empties m_change. Changing all
 * goes through the item view, while the other two write to the document: one inserts a replacement
 * for the occurrence, the other ends the old rule before the cut and inserts a second series.
 */
#include "daybrook/views/MoveRecurrenceWindowController.h"

#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/views/DyEventChangeTarget.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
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

constexpr double kWidth = 460;
constexpr double kHeight = 120;

// The action string is used three times: as the name registered in the constructor, as the
// button's action and as the key of buttonForAction. The spellings have to agree.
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
    // A cut at or before the first start keeps nothing, so there is no range to search.
    if (!(event.startTime() < moment))
        return 0;
    // The strict comparison leaves out the occurrence at the cut itself: a daily event at 9:00
    // from Monday on, cut on Thursday at 9:00, gives 3.
    const auto occurrences = RecurrenceValidation::occurrencesTouchingDays(event, event.startTime(), moment);
    return int(std::count_if(occurrences.begin(), occurrences.end(),
                             [&](const RecurrenceValidation::Occurrence& o) { return o.start < moment; }));
}

// The last moment the old series keeps: the moment before the cut, or for
// an all-day item the day before the cut's day.
CalendarDate untilBefore(const Event& event, const CalendarDate& cut)
{
    if (EventDateExtensions::isAllDayEvent(event)) {
        // A cut on 15 May gives 14 May, written as a plain day without a time.
        const CalendarDate day = cut.withFields(cut.yearOfCommonEra(), cut.monthOfYear(), cut.dayOfMonth() - 1, 0, 0, 0);
        return day.withCalendarFormat(CalendarDate::DayFormat);
    }
    // One second is enough to leave out the occurrence at the cut: 10:00:00 becomes 09:59:59.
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

// Made at the first call and kept until the program ends. With one controller there is one pending
// change at a time, whichever window it comes from.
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
    // The buttons start at x 340, 230, 120 and 10. A fifth choice would start at -100, outside the
    // panel, so it would need a larger kWidth.
    double x = kWidth - 20 - buttonWidth;
    // Without this a second call would leave the earlier buttons in front, and buttonForAction
    // returns the first match.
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

// Null for an unknown action, and for every action until makeWindow has run.
platform::Button* MoveRecurrenceWindowController::buttonForAction(const QString& action) const
{
    for (const auto& [name, button] : m_buttons)
        if (name == action)
            return button.get();
    return nullptr;
}

void MoveRecurrenceWindowController::updateEventWithChange(const ItemChange& change)
{
    // The view of a change dropped unanswered shows its item where its event is again.
    if (m_change)
        if (auto* target = dynamic_cast<DyEventChangeTarget*>(m_change->target.lock().get()))
            target->updateEventItemsFrames();
    // Stored before the window shows, so that the buttons find the new change from the start. The
    // earlier target is out of reach after this line.
    m_change = change;
    showWindow(nullptr);
}

void MoveRecurrenceWindowController::close()
{
    WindowController::close();
    dropRecord();
}

// Covers a window that closes without a call to close(), for which the panel has a close button.
// If both run, the second reset finds nothing to drop.
void MoveRecurrenceWindowController::windowWillClose(platform::Window* window)
{
    WindowController::windowWillClose(window);
    dropRecord();
}

void MoveRecurrenceWindowController::dropRecord()
{
    m_change.reset();
}

// Decides whether a choice may go on. Gone has already closed the dialog and emptied m_change, so
// callers must not read it after that; Refused leaves both as they are.
MoveRecurrenceWindowController::Guard MoveRecurrenceWindowController::permission()
{
    // The locked reference keeps the view alive while it is asked.
    const platform::ObjectRef targetObject = m_change ? m_change->target.lock() : nullptr;
    auto* target = dynamic_cast<DyEventChangeTarget*>(targetObject.get());
    // The target is null without a change, after the view has gone, or when the object is no
    // DyEventChangeTarget.
    if (!target || m_change->document.expired()) {
        platform::log(QStringLiteral("The repeated event's window has closed: the change is dropped."));
        close();
        return Guard::Gone;
    }
    return target->canUpdateEvent(m_change->event) ? Guard::Passed : Guard::Refused;
}

void MoveRecurrenceWindowController::changeAllEvents(platform::Object*)
{
    if (permission() != Guard::Passed)
        return;
    const ItemChange change = *m_change; // a copy: the view may hand over the next one
    if (!change.event) {
        close();
        return;
    }
    const platform::ObjectRef target = change.target.lock();
    // permission() has just made the same cast succeed, so the result is used untested.
    dynamic_cast<DyEventChangeTarget*>(target.get())->performChange(change);
    close();
}

void MoveRecurrenceWindowController::changeThisEvent(platform::Object*)
{
    if (permission() != Guard::Passed)
        return;
    const ItemChange change = *m_change; // a copy: closing drops the kept one
    const std::shared_ptr<Event> event = change.event;
    const CalendarDate recurid = change.recurid;
    const platform::ObjectRef documentObject = change.document.lock();
    auto* document = dynamic_cast<DyEventEditingDocument*>(documentObject.get());
    // The recurid is required here, since it is what ties the replacement to its occurrence;
    // insertNewSerie can do without one.
    if (!event || !event->recurrence() || !recurid.isValid() || !document) {
        close();
        return;
    }
    // A plain copy, not copyAsNewItem() as for a new series: the replacement still belongs to the
    // same item of the calendar.
    const std::shared_ptr<Event> replacement = event->copy();
    replacement->setStartTime(change.start);
    replacement->setEndTime(change.end);
    // The start before the change, not the new one: an occurrence dragged from 10:00 to 14:00
    // starts at 14:00 but has the recurid of 10:00.
    replacement->setRecurid(recurid);
    // Without a summary the replacement shows its series' summary.
    replacement->setSummary(std::nullopt);
    // The replacement stands for a single occurrence and must not repeat itself.
    replacement->setRecurrence(nullptr);
    // Applied after the summary is cleared, so that a change to the summary itself is not lost.
    change.applyValueTo(*replacement);
    document->insertEventSender(replacement, nullptr);
    close();
}

void MoveRecurrenceWindowController::insertNewSerie(platform::Object*)
{
    if (permission() != Guard::Passed)
        return;
    const ItemChange change = *m_change; // a copy: closing drops the kept one
    const std::shared_ptr<Event> event = change.event;
    const platform::ObjectRef documentObject = change.document.lock();
    auto* document = dynamic_cast<DyEventEditingDocument*>(documentObject.get());
    if (!event || !event->recurrence() || !document) {
        close();
        return;
    }
    const CalendarDate start = change.start;
    const CalendarDate end = change.end;
    // The series is cut where the changed occurrence was, so a dragged
    // occurrence is neither kept in the old series nor lost between the two.
    const CalendarDate recurid = change.recurid;
    // Without a recurid the new start is the only known place to cut.
    const CalendarDate cut = recurid.isValid() ? recurid : start;
    const std::shared_ptr<Recurrence> rule = event->recurrence();
    // Counted while the event still has its full rule; after the update below the rule ends before
    // the cut.
    const int kept = occurrencesBefore(*event, cut);

    // A new series is a new item of the calendar, with its own rule object.
    const std::shared_ptr<Event> series = event->copyAsNewItem();
    const std::shared_ptr<Recurrence> seriesRule = rule->copy();
    // The two series share the old count: of 10 occurrences with 3 before the cut, the new one
    // gets 7. It gets at least 1, for the changed occurrence. A rule without a count keeps the
    // copied end, if it has one.
    if (const std::optional<int> count = rule->count())
        seriesRule->setCount(std::max(1, *count - kept));
    series->setRecurrence(seriesRule);

    platform::UndoManager* undo = nullptr;
    if (auto* platformDocument = dynamic_cast<platform::Document*>(documentObject.get()))
        undo = platformDocument->undoManager();
    // Groups the shortening and the insertion, so that one undo takes back both and never leaves
    // half a split.
    if (undo)
        undo->beginUndoGrouping();
    const std::shared_ptr<Recurrence> oldRule = rule->copy();
    // The shortened rule ends by date. An iCalendar rule has either a count or an until, not both.
    oldRule->setCount(std::nullopt);
    oldRule->setUntil(untilBefore(*event, cut));
    try {
        document->updateRecurrenceWith(oldRule, event, nullptr);
        // The copy still has the times of the old series' first occurrence; the new series begins
        // at the changed one.
        series->setStartTime(start);
        series->setEndTime(end);
        change.applyValueTo(*series);
        document->insertEventSender(series, nullptr);
    } catch (...) {
        // The group has to be closed on failure too, or later edits would fall into it. The
        // exception goes on to the caller, and the dialog keeps its change because close() is not
        // reached.
        if (undo)
            undo->endUndoGrouping();
        throw;
    }
    if (undo)
        undo->endUndoGrouping();
    close();
}

// Needs no permission, as no event is changed. The view lays its items out from their events
// again, which takes a dragged item back; if the view has gone, the dialog just closes.
void MoveRecurrenceWindowController::cancel(platform::Object*)
{
    const platform::ObjectRef targetObject = m_change ? m_change->target.lock() : nullptr;
    if (auto* target = dynamic_cast<DyEventChangeTarget*>(targetObject.get())) {
        target->updateEventItemsFrames();
        if (auto* view = dynamic_cast<platform::View*>(targetObject.get()))
            view->setNeedsDisplay(true);
    }
    close();
}
