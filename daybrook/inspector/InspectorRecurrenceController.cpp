/*
 * Shows and edits whether and how an item repeats: a pop-up picks the frequency, a swapped-in
 * sub-pane shows that frequency's details, and a radio matrix with two fields sets the end. The
 * interface is built in code and hands its controls over through setOutlets. didSetEvent puts the
 * fitting sub-pane in place, while updateEvent fills the controls from the item's rule. An action
 * gets the item through permittedEvent and, unless it removes the rule, passes a changed copy to
 * storeRecurrence. Pop-up tags are the frequency type plus one, with 0 for no repetition.
 */
#include "daybrook/inspector/InspectorRecurrenceController.h"

#include "Datefold/DyDateField.h"
#include "Datefold/DyDateHelpButton.h"
#include "Datefold/DyDateTextView.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/inspector/InspectorFlippedView.h"
#include "daybrook/inspector/InspectorNoSubviewController.h"
#include "daybrook/inspector/InspectorRRuleDayController.h"
#include "daybrook/inspector/InspectorRRuleMonthController.h"
#include "daybrook/inspector/InspectorRRuleWeekController.h"
#include "daybrook/inspector/InspectorRRuleYearController.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Document.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"

using platform::CalendarDate;
using platform::Rect;

namespace {

// The values serve as cell tags, as row numbers and as indexes into the titles when the matrix is
// built, so they must stay 0, 1, 2.
enum EndTag { NeverEnds = 0, EndsAfterCount = 1, EndsOnDay = 2 };

const platform::ClassRegistration<InspectorViewController, InspectorRecurrenceController> recurrenceRegistration(
    QStringLiteral("InspectorRecurrenceController"));

QString text(const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); }

// The same rule: frequency, interval, count, end (as moments), weekday and
// range rules, week start and the same exception days.
bool sameRule(const Recurrence& a, const Recurrence& b)
{
    // storeRecurrence drops a rule that compares equal here, so a field missing from this list
    // could not be edited on its own.
    return a.frequenceType() == b.frequenceType() && a.interval() == b.interval() && a.count() == b.count()
        && a.until() == b.until() && a.byDay() == b.byDay() && a.byRange() == b.byRange() && a.dayrules() == b.dayrules()
        && a.weekStart() == b.weekStart();
}

// ---------------------------------------------------------------- The interface

constexpr double kPaneWidth = 400;
// With these numbers the sub-pane spans 40 to 210, the end section starts at 216 and the pane is
// 300 high.
constexpr double kSubviewTop = 40;
constexpr double kSubviewHeight = 170;
constexpr double kEndTop = kSubviewTop + kSubviewHeight + 6;
constexpr double kPaneHeight = kEndTop + 84;
constexpr double kLabelWidth = 100;
constexpr double kControlX = 112;

std::shared_ptr<platform::TextField> label(platform::View& view, const QString& title, const Rect& frame,
                                           platform::TextAlignment alignment = platform::TextAlignment::Right)
{
    auto made = platform::TextField::labelWithString(title, frame);
    made->setAlignment(alignment);
    view.addSubview(made);
    return made;
}

// A matrix of on/off day, weekday or month cells, tagged in cell order from `firstTag`.
std::shared_ptr<platform::Matrix> onOffMatrix(platform::View& view, const Rect& frame, int rows, int columns,
                                              const QStringList& titles, int firstTag, platform::Responder* target,
                                              const char* action)
{
    auto prototype = std::make_shared<platform::ButtonCell>();
    // A push-on, push-off cell keeps its state after the click, and the Track mode leaves the
    // other cells alone, so several can be on together.
    prototype->setButtonType(platform::ButtonType::PushOnPushOff);
    auto matrix = std::make_shared<platform::Matrix>(frame, platform::MatrixMode::Track, prototype, rows, columns);
    // One point is kept free between columns: the week matrix is 272 wide, so (272 - 6) / 7 gives
    // cells of 38.
    matrix->setCellSize(platform::Size((frame.size.width - (columns - 1)) / columns, 18));
    for (std::size_t i = 0; i < matrix->cells().size(); ++i) {
        const platform::CellRef& cell = matrix->cells()[i];
        cell->setTag(firstTag + int(i));
        cell->setTitle(titles.value(int(i)));
    }
    matrix->setAction(QString::fromLatin1(action), target);
    view.addSubview(matrix);
    return matrix;
}

std::shared_ptr<platform::PopUpButton> popUp(platform::View& view, const Rect& frame, const QStringList& titles,
                                             const QList<int>& tags, platform::Responder* target, const char* action)
{
    auto button = std::make_shared<platform::PopUpButton>(frame);
    for (qsizetype i = 0; i < titles.size(); ++i)
        button->addItemWithTitle(titles[i], tags.value(i));
    // The target finds the handler by this name, so it must match a registered one, colon
    // included.
    button->setAction(QString::fromLatin1(action), target);
    view.addSubview(button);
    return button;
}

std::shared_ptr<platform::Button> switchButton(platform::View& view, const Rect& frame, const QString& title,
                                               platform::Responder* target, const char* action)
{
    auto button = std::make_shared<platform::Button>(frame, platform::Button::Type::Switch);
    button->setTitle(title);
    button->setAction(QString::fromLatin1(action), target);
    view.addSubview(button);
    return button;
}

// A sub-pane's view with the interval row on top ("Every [n] weeks").
std::shared_ptr<platform::View> ruleView(InspectorRRuleController& controller, InspectorViewController& pane,
                                         const char* unit)
{
    // The frame equals the placeholder's, so the views can be exchanged in place.
    auto view = std::make_shared<InspectorFlippedView>(Rect(0, kSubviewTop, kPaneWidth, kSubviewHeight));
    label(*view, text("Every"), Rect(8, 9, kLabelWidth, 18));
    auto interval = std::make_shared<platform::TextField>(Rect(kControlX, 6, 44, 22));
    // The field's action goes to the sub-pane, while the pane is its delegate, as it is for the
    // count and date fields.
    interval->setAction(QStringLiteral("repeatIntervalAction:"), &controller);
    interval->setDelegate(&pane);
    view->addSubview(interval);
    label(*view, text(unit), Rect(kControlX + 50, 9, 200, 18), platform::TextAlignment::Left);
    controller.setRepeatIntervalField(interval);
    controller.setContentView(view);
    controller.setDelegate(&pane);
    // setSubviewWithTag moves the focus to this next key view, so the interval field is ready for
    // typing when the sub-pane appears.
    view->setNextKeyView(interval.get());
    return view;
}

// The row "On the [first] [Sunday]": the switch of the n-th weekday and its two pop-ups.
void nthWeekdayRow(platform::View& view, double y, platform::Responder* target, std::shared_ptr<platform::Button>& toggle,
                   std::shared_ptr<platform::PopUpButton>& ordinal, std::shared_ptr<platform::PopUpButton>& weekday)
{
    toggle = switchButton(view, Rect(8, y, kLabelWidth, 22), text("On the"), target, "byWeekDayAction:");
    // The tag -1 stands for the last weekday of the month and matches what weekdayOrdinal gives
    // for a fifth one. Both pop-ups share one action because a token needs both values.
    ordinal = popUp(view, Rect(kControlX, y, 96, 22),
                    {text("first"), text("second"), text("third"), text("fourth"), text("last")}, {1, 2, 3, 4, -1}, target,
                    "weekDayAction:");
    // The tags assume names listed from Sunday on.
    weekday = popUp(view, Rect(kControlX + 102, y, 130, 22), platform::LocaleInfo::current().weekdayNames,
                    {0, 1, 2, 3, 4, 5, 6}, target, "weekDayAction:");
}

bool buildRecurrenceInterface(platform::Object& owner)
{
    // The builder gets a plain object, so an owner of another class is refused before anything is
    // made.
    auto* pane = dynamic_cast<InspectorRecurrenceController*>(&owner);
    if (!pane)
        return false;
    const platform::LocaleInfo& locale = platform::LocaleInfo::current();
    auto view = std::make_shared<InspectorFlippedView>(Rect(0, 0, kPaneWidth, kPaneHeight));
    InspectorRecurrenceController::Outlets o;

    label(*view, text("Repeat:"), Rect(8, 13, kLabelWidth, 18));
    o.repeatByButton = popUp(*view, Rect(kControlX, 10, 160, 22),
                             {text("None"), text("Daily"), text("Weekly"), text("Monthly"), text("Yearly")}, {0, 1, 2, 3, 4},
                             pane, "repeatByAction:");

    // The placeholder, in place until an item shows.
    o.noSubviewController = std::make_shared<InspectorNoSubviewController>();
    // The placeholder is the one sub-pane view added to the pane here; the rule views wait with
    // their controllers until setSubviewWithTag swaps them in.
    auto none = std::make_shared<InspectorFlippedView>(Rect(0, kSubviewTop, kPaneWidth, kSubviewHeight));
    auto message = label(*none, QString(), Rect(8, 10, kPaneWidth - 16, 36), platform::TextAlignment::Center);
    o.noSubviewController->setMessageField(message);
    o.noSubviewController->setContentView(none);
    o.noSubviewController->setDelegate(pane);
    view->addSubview(none);
    // The first swap takes its frame and its parent from this view.
    o.currentSubview = none;

    auto day = std::make_shared<InspectorRRuleDayController>();
    ruleView(*day, *pane, "day(s)");
    o.dayController = day;

    auto week = std::make_shared<InspectorRRuleWeekController>();
    const auto weekView = ruleView(*week, *pane, "week(s) on:");
    week->setWeekMatrix(onOffMatrix(*weekView, Rect(kControlX, 40, 7 * 39 - 1, 18), 1, 7, locale.shortWeekdayNames, 0,
                                    week.get(), "weekDayAction:"));
    o.weekController = week;

    auto month = std::make_shared<InspectorRRuleMonthController>();
    const auto monthView = ruleView(*month, *pane, "month(s)");
    QStringList days;
    for (int number = 1; number <= 31; ++number)
        days.append(QString::number(number));
    // Four rows of seven hold the days 1 to 28, and the small matrix continues with 29 to 31
    // directly below, at 38 + 76 = 114. The tags run on across both, so a tag is the day itself.
    InspectorRRuleMonthController::Outlets m;
    m.byMonthDayButton = switchButton(*monthView, Rect(8, 36, kLabelWidth, 22), text("Each"), month.get(), "byMonthDayAction:");
    m.bigMatrix = onOffMatrix(*monthView, Rect(kControlX, 38, 7 * 31 - 1, 4 * 19 - 1), 4, 7, days.mid(0, 28), 1,
                              month.get(), "monthDayAction:");
    m.smallMatrix = onOffMatrix(*monthView, Rect(kControlX, 38 + 4 * 19, 3 * 31 - 1, 18), 1, 3, days.mid(28), 29,
                                month.get(), "monthDayAction:");
    nthWeekdayRow(*monthView, 138, month.get(), m.byWeekDayButton, m.countDayButton, m.weekDayButton);
    month->setOutlets(m);
    o.monthController = month;

    auto year = std::make_shared<InspectorRRuleYearController>();
    const auto yearView = ruleView(*year, *pane, "year(s) in:");
    InspectorRRuleYearController::Outlets y;
    y.monthMatrix = onOffMatrix(*yearView, Rect(kControlX, 38, 4 * 61 - 1, 3 * 19 - 1), 3, 4, locale.shortMonthNames, 1,
                                year.get(), "monthAction:");
    nthWeekdayRow(*yearView, 104, year.get(), y.byWeekDayButton, y.countDayButton, y.weekDayButton);
    year->setOutlets(y);
    o.yearController = year;

    // The end: never, after a number of times, on a day.
    auto radio = std::make_shared<platform::ButtonCell>();
    radio->setButtonType(platform::ButtonType::Radio);
    // Three rows of 22 with gaps of 4 give the height 3 * 26 - 4 = 74, and the pitch of 26 puts
    // the count and date fields, at kEndTop + 26 and + 52, beside their rows.
    o.repeatEndMatrix = std::make_shared<platform::Matrix>(Rect(8, kEndTop, kLabelWidth, 3 * 26 - 4),
                                                          platform::MatrixMode::Radio, radio, 3, 1);
    o.repeatEndMatrix->setCellSize(platform::Size(kLabelWidth, 22));
    o.repeatEndMatrix->setIntercellSpacing(platform::Size(0, 4));
    const QStringList endTitles{text("Never ends"), text("Ends after"), text("Ends on")};
    for (int tag = NeverEnds; tag <= EndsOnDay; ++tag) {
        const platform::CellRef cell = o.repeatEndMatrix->cellAtRow(tag, 0);
        cell->setTag(tag);
        cell->setTitle(endTitles[tag]);
    }
    o.repeatEndMatrix->setAction(QStringLiteral("repeatEndAction:"), pane);
    view->addSubview(o.repeatEndMatrix);
    o.repeatCountField = std::make_shared<platform::TextField>(Rect(kControlX, kEndTop + 26, 44, 22));
    o.repeatCountField->setAction(QStringLiteral("repeatCountAction:"), pane);
    o.repeatCountField->setDelegate(pane);
    view->addSubview(o.repeatCountField);
    label(*view, text("times"), Rect(kControlX + 50, kEndTop + 29, 100, 18), platform::TextAlignment::Left);
    o.repeatUntilField = std::make_shared<DyDateField>(Rect(kControlX, kEndTop + 52, 110, 22));
    // The field is made in code, so its setup after loading must be called by hand.
    o.repeatUntilField->awakeFromNib();
    o.repeatUntilField->setDelegate(pane);
    o.repeatUntilField->setAction(QStringLiteral("repeatUntilAction:"), pane);
    view->addSubview(o.repeatUntilField);
    auto help = std::make_shared<DyDateHelpButton>(Rect(kControlX + 114, kEndTop + 52, 22, 22));
    help->setDateField(o.repeatUntilField.get());
    // Opens the month picker under the field.
    help->setTitle(QStringLiteral("\u25be"));
    view->addSubview(help);
    o.repeatUntilButton = help;

    // The outlets are copied with their shared pointers, which keeps the sub-pane controllers
    // alive after this function; the controls were given plain pointers to them as targets.
    pane->setOutlets(o);
    pane->setContentView(view);
    return true;
}

const platform::ViewBuilders::Registration recurrenceInterface(InspectorRecurrenceController::kNibName,
                                                               buildRecurrenceInterface);

} // namespace

InspectorRecurrenceController::InspectorRecurrenceController()
{
    const auto action = [this](const char* name, void (InspectorRecurrenceController::*perform)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, perform](platform::Object* sender) { (this->*perform)(sender); });
    };
    action("repeatByAction:", &InspectorRecurrenceController::repeatByAction);
    action("repeatEndAction:", &InspectorRecurrenceController::repeatEndAction);
    action("repeatCountAction:", &InspectorRecurrenceController::repeatCountAction);
    action("repeatUntilAction:", &InspectorRecurrenceController::repeatUntilAction);
}

InspectorRecurrenceController::~InspectorRecurrenceController() = default;

void InspectorRecurrenceController::setOutlets(const Outlets& outlets) { m_outlets = outlets; }

// ================= The pane protocol

bool InspectorRecurrenceController::isRepeatableEvent(const std::shared_ptr<Event>& event)
{
    // An item without a valid start has nothing to count from, and a valid recurid marks a single
    // occurrence of a series, which carries no rule of its own.
    return event && event->startTime().isValid() && !event->recurid().isValid();
}

bool InspectorRecurrenceController::isRepeatable() const { return isRepeatableEvent(event()); }

bool InspectorRecurrenceController::canInspectEvent(const std::shared_ptr<Event>& event) const
{
    return InspectorViewController::canInspectEvent(event) && isRepeatableEvent(event);
}

QString InspectorRecurrenceController::messageToInspectEvent(const std::shared_ptr<Event>& event) const
{
    // No item and a repeatable item are left to the base; the rest get the placeholder's message
    // for their case.
    if (!event || isRepeatableEvent(event))
        return InspectorViewController::messageToInspectEvent(event);
    return platform::StringsTable::localizedString(InspectorNoSubviewController::messageKeyForEvent(*event));
}

void InspectorRecurrenceController::didSetEvent(const std::shared_ptr<Event>& event)
{
    if (!event)
        return;
    const std::shared_ptr<Recurrence>& recurrence = event->recurrence();
    // A weekly rule has the type 1 and so shows sub-pane 2; an item without a rule, or one that
    // cannot repeat, shows the placeholder at 0.
    setSubviewWithTag(isRepeatableEvent(event) && recurrence ? recurrence->frequenceType() + 1 : 0);
}

void InspectorRecurrenceController::willDisplayEvent(const std::shared_ptr<Event>& event) { didSetEvent(event); }

void InspectorRecurrenceController::updateEvent(const std::shared_ptr<Event>& event)
{
    updateRecurrence(event ? event->recurrence() : nullptr);
}

platform::FieldEditor* InspectorRecurrenceController::windowWillReturnFieldEditor(platform::Window*, platform::Object* client)
{
    // The date field has a field editor of its own; null for other clients leaves the choice to
    // the window.
    return client && client == m_outlets.repeatUntilField.get() ? DyDateField::fieldEditor() : nullptr;
}

// ================= Sub-panes

InspectorSubviewController* InspectorRecurrenceController::subviewControllerForTag(int tag) const
{
    switch (tag) {
    case 1:
        return m_outlets.dayController.get();
    case 2:
        return m_outlets.weekController.get();
    case 3:
        return m_outlets.monthController.get();
    case 4:
        return m_outlets.yearController.get();
    default:
        return m_outlets.noSubviewController.get();
    }
}

// The pop-up, not the view on screen, decides which controller answers. Callers must therefore
// have the pop-up on the right frequency first, as updateRecurrence does by selecting its item and
// a click does by itself.
InspectorRecurrenceProtocol* InspectorRecurrenceController::currentRRuleController() const
{
    const int tag = m_outlets.repeatByButton ? m_outlets.repeatByButton->selectedTag() : 0;
    if (!isRepeatable())
        return m_outlets.noSubviewController.get();
    return dynamic_cast<InspectorRecurrenceProtocol*>(subviewControllerForTag(tag));
}

void InspectorRecurrenceController::setSubviewWithTag(int tag)
{
    InspectorSubviewController* controller = subviewControllerForTag(tag);
    const std::shared_ptr<platform::View> incoming = controller ? controller->contentView() : nullptr;
    const std::shared_ptr<platform::View> outgoing = m_outlets.currentSubview;
    // Showing the same view again ends here, so a refresh during typing does not move the focus.
    if (!incoming || incoming == outgoing)
        return;
    // The outgoing view stays with its controller for its next turn.
    if (outgoing) {
        incoming->setFrame(outgoing->frame());
        if (platform::View* parent = outgoing->superview())
            parent->replaceSubview(outgoing.get(), incoming);
    } else if (contentView()) {
        // Reached when no sub-pane was in place yet; the view keeps the frame it was built with.
        contentView()->addSubview(incoming);
    }
    m_outlets.currentSubview = incoming;
    if (platform::View* next = incoming->nextKeyView())
        makeFirstResponder(next);
}

void InspectorRecurrenceController::makeFirstResponder(platform::Responder* responder) const
{
    if (platform::Window* window = contentView() ? contentView()->window() : nullptr)
        window->makeFirstResponder(responder);
}

// ================= Showing the rule

CalendarDate InspectorRecurrenceController::proposedUntil(const Event* event)
{
    // Finds a date to offer while the rule has no end day: a to-do's expiration time, else the
    // end, else the start, but not earlier than today. An item that ended last week proposes today
    // at 0:00, one ending next Friday that Friday at 0:00.
    CalendarDate own;
    if (event) {
        if (const auto* todo = dynamic_cast<const ToDo*>(event))
            own = todo->expirationTime();
        if (!own.isValid())
            own = event->endTime();
        if (!own.isValid())
            own = event->startTime();
    }
    const CalendarDate now = CalendarDate::now();
    const CalendarDate later = own.isValid() && own > now ? own : now;
    return DayUtilities::firstOfDay(later).withCalendarFormat(CalendarDate::ZonedDateTimeFormat);
}

CalendarDate InspectorRecurrenceController::untilForDay(const CalendarDate& day, const Event& event)
{
    // Year, month and day are taken as they stand and get 23:59:59 in the zone of the stored
    // start, so that an occurrence late on the last day still counts. Choosing 14 March for an
    // item starting in Berlin time gives 14 March 23:59:59 there; without a valid start the day's
    // own zone is used.
    const CalendarDate& start = event.storedStartTime();
    const QTimeZone zone = start.isValid() ? start.timeZone() : day.timeZone();
    return CalendarDate::dateWithYear(day.yearOfCommonEra(), day.monthOfYear(), day.dayOfMonth(), 23, 59, 59, zone,
                                      CalendarDate::ZonedDateTimeFormat);
}

void InspectorRecurrenceController::setUntilControlsEnabled(bool enabled)
{
    if (m_outlets.repeatUntilField)
        m_outlets.repeatUntilField->setEnabled(enabled);
    if (m_outlets.repeatUntilButton)
        m_outlets.repeatUntilButton->setEnabled(enabled);
}

void InspectorRecurrenceController::updateRecurrence(const std::shared_ptr<Recurrence>& recurrence)
{
    const std::shared_ptr<Event> item = event();
    const bool locked = item && item->isLocked();
    const bool editable = !locked && isRepeatable();
    platform::Matrix* endMatrix = m_outlets.repeatEndMatrix.get();
    platform::TextField* countField = m_outlets.repeatCountField.get();
    DyDateField* untilField = m_outlets.repeatUntilField.get();
    const auto enableEndMatrix = [endMatrix](bool enabled) {
        for (const platform::CellRef& cell : endMatrix->cells())
            cell->setEnabled(enabled);
        endMatrix->setNeedsDisplay(true);
    };
    if (!endMatrix || !countField || !untilField || !m_outlets.repeatByButton)
        return;
    if (recurrence) {
        // A frequency without an item in the pop-up shows as None.
        if (!m_outlets.repeatByButton->selectItemWithTag(recurrence->frequenceType() + 1))
            m_outlets.repeatByButton->selectItemAtIndex(0);
        const int count = recurrence->count().value_or(0);
        const CalendarDate& until = recurrence->until();
        // A count wins over an end day, and a count of 0 reads as none.
        endMatrix->selectCellWithTag(count != 0 ? EndsAfterCount : until.isValid() ? EndsOnDay : NeverEnds);
        enableEndMatrix(editable);
        if (until.isValid()) {
            untilField->setObjectValue(platform::toVariant(until));
            setUntilControlsEnabled(editable);
        } else {
            // The proposed day is shown but not stored; it becomes the rule's end when the user
            // picks the end-day row and repeatEndAction reads the field.
            untilField->setObjectValue(platform::toVariant(proposedUntil(item.get())));
            setUntilControlsEnabled(false);
        }
        // Likewise the 1 is a start value for the row that ends after a count, and the field is
        // usable while a count is stored.
        countField->setStringValue(QString::number(count != 0 ? count : 1));
        countField->setEnabled(count != 0 && editable);
    } else {
        m_outlets.repeatByButton->selectItemAtIndex(0);
        endMatrix->selectCellWithTag(NeverEnds);
        enableEndMatrix(false);
        untilField->setStringValue(QString());
        setUntilControlsEnabled(false);
        countField->setStringValue(QString());
        countField->setEnabled(false);
    }
    // The lock alone decides here, because the pop-up is the way to give a rule to an item that
    // has none.
    m_outlets.repeatByButton->setEnabled(!locked);
    // Comes last, as currentRRuleController reads the pop-up set above. The sub-pane also gets a
    // null rule, to clear its controls.
    if (InspectorRecurrenceProtocol* rule = currentRRuleController())
        rule->updateRecurrence(recurrence);
}

// ================= Storing

std::shared_ptr<Event> InspectorRecurrenceController::permittedEvent() const
{
    // canUpdateEvent may put another object into item, so callers must work with the returned
    // event and not with event().
    std::shared_ptr<Event> item = event();
    if (!item || !delegate() || !delegate()->canUpdateEvent(item))
        return nullptr;
    return item;
}

void InspectorRecurrenceController::storeRecurrence(const std::shared_ptr<Recurrence>& recurrence,
                                                    const std::shared_ptr<Event>& event) const
{
    DyEventEditingDocument* document = delegate() ? delegate()->inspectedDocument() : nullptr;
    if (!document || !event)
        return;
    const std::shared_ptr<Recurrence>& stored = event->recurrence();
    if (!stored) {
        document->addRecurrence(recurrence, event, nullptr);
        return;
    }
    // An equal rule would be an empty undo step and a needless save.
    if (sameRule(*stored, *recurrence))
        return;
    document->updateRecurrenceWith(recurrence, event, nullptr);
}

void InspectorRecurrenceController::repeatByAction(platform::Object* sender)
{
    const auto* button = dynamic_cast<platform::PopUpButton*>(sender);
    // Without a pop-up as sender the outlet's choice is used, and without that None.
    const int tag = button ? button->selectedTag() : m_outlets.repeatByButton ? m_outlets.repeatByButton->selectedTag() : 0;
    // Permission comes before anything changes, controls included.
    const std::shared_ptr<Event> item = permittedEvent();
    if (!item)
        return;
    const std::shared_ptr<Recurrence> recurrence = item->recurrence();
    const bool repeatable = isRepeatableEvent(item);
    if (m_outlets.repeatCountField)
        m_outlets.repeatCountField->setEnabled(tag != 0 && repeatable);
    setUntilControlsEnabled(tag != 0 && repeatable);
    DyEventEditingDocument* document = delegate()->inspectedDocument();
    if (tag == 0) {
        if (!recurrence || !document)
            return;
        // The changed occurrences go with the rule, in one undo step.
        const auto* calendarDocument = dynamic_cast<DyCalendarDocument*>(document);
        const CalendarModel* model = calendarDocument ? calendarDocument->calendarModel() : nullptr;
        // Looked up while the item still has its rule, and kept in a local list for the deletion
        // after it.
        const auto replacements = model ? model->items().replacementsForRecurrentEvent(*item) : std::nullopt;
        const bool withReplacements = replacements && !replacements->empty();
        auto* platformDocument = dynamic_cast<platform::Document*>(document);
        // A group is opened when there are two operations to join; deleting the rule alone needs
        // none. The same pointer guards the begin and the end, so they stay paired.
        platform::UndoManager* undo = withReplacements && platformDocument ? platformDocument->undoManager() : nullptr;
        if (undo)
            undo->beginUndoGrouping();
        document->deleteRecurrenceFromEvent(item, nullptr);
        if (withReplacements)
            document->deleteEvents(*replacements);
        if (undo)
            undo->endUndoGrouping();
        setSubviewWithTag(0);
        return;
    }
    if (!repeatable)
        return;
    // A copy keeps the interval and the end: every 2 weeks, 10 times, becomes every 2 months, 10
    // times. A new rule starts at interval 1.
    std::shared_ptr<Recurrence> changed = recurrence ? recurrence->copy() : std::make_shared<Recurrence>();
    if (!recurrence)
        changed->setInterval(1);
    changed->setFrequenceType(tag - 1);
    // Replaces the old weekdays and range with defaults for the new frequency taken from the
    // item's start: weekly to monthly on the 15th turns "mo,th" into "byMonthDay:15".
    if (InspectorRecurrenceProtocol* rule = currentRRuleController())
        rule->initRecurrence(*changed);
    // updateRecurrence fills the controls but does not change the view, so the switch is made
    // here.
    setSubviewWithTag(tag);
    storeRecurrence(changed, item);
}

void InspectorRecurrenceController::repeatEndAction(platform::Object* sender)
{
    const auto* matrix = dynamic_cast<platform::Matrix*>(sender);
    const platform::CellRef cell = matrix ? matrix->selectedCell() : nullptr;
    const int tag = cell ? cell->tag() : NeverEnds;
    if (tag == EndsAfterCount) {
        if (platform::TextField* field = m_outlets.repeatCountField.get()) {
            // The shown number is stored at once, 1 if no count was set, which also clears an end
            // day. The field is enabled first so that it can take the focus for a correction.
            field->setEnabled(true);
            repeatCountAction(field);
            makeFirstResponder(field);
        }
        return;
    }
    if (tag == EndsOnDay) {
        if (DyDateField* field = m_outlets.repeatUntilField.get()) {
            // Same steps for the day: the proposed date in the field becomes the end before the
            // user edits it.
            setUntilControlsEnabled(true);
            repeatUntilAction(field);
            makeFirstResponder(field);
        }
        return;
    }
    const std::shared_ptr<Event> item = permittedEvent();
    if (!item || !item->recurrence())
        return;
    const std::shared_ptr<Recurrence> changed = item->recurrence()->copy();
    // Clearing both the day and the count leaves a rule without an end.
    changed->setUntil(CalendarDate());
    changed->setCount(std::nullopt);
    storeRecurrence(changed, item);
    // The fields of the other rows are no longer needed, so the focus goes to the sub-pane's
    // interval field.
    if (platform::View* next = m_outlets.currentSubview ? m_outlets.currentSubview->nextKeyView() : nullptr)
        makeFirstResponder(next);
}

void InspectorRecurrenceController::repeatCountAction(platform::Object* sender)
{
    const auto* field = dynamic_cast<platform::TextField*>(sender);
    const std::shared_ptr<Event> item = permittedEvent();
    if (!field || !item || !item->recurrence())
        return;
    const std::shared_ptr<Recurrence> changed = item->recurrence()->copy();
    const int count = InspectorRRuleController::integerValue(*field);
    // Count and end day exclude each other, so the day goes. "10" stores 10; 0, a negative number
    // or text without a leading number stores no count, which leaves the rule without an end.
    changed->setUntil(CalendarDate());
    changed->setCount(count > 0 ? std::optional<int>(count) : std::nullopt);
    storeRecurrence(changed, item);
}

void InspectorRecurrenceController::repeatUntilAction(platform::Object* sender)
{
    const auto* field = dynamic_cast<platform::TextField*>(sender);
    const std::shared_ptr<Event> item = permittedEvent();
    if (!field || !item || !item->recurrence())
        return;
    CalendarDate day = field->objectValue().value<CalendarDate>();
    if (!day.isValid()) {
        // Typed text that is no date changes nothing; an empty field takes the item's own time.
        if (!field->stringValue().trimmed().isEmpty())
            return;
        // Same order as in proposedUntil, but a past day is kept, and today is used when the item
        // has no valid date.
        if (const auto* todo = dynamic_cast<const ToDo*>(item.get()))
            day = todo->expirationTime();
        if (!day.isValid())
            day = item->endTime();
        if (!day.isValid())
            day = item->startTime();
        if (!day.isValid())
            day = CalendarDate::now();
    }
    const std::shared_ptr<Recurrence> changed = item->recurrence()->copy();
    changed->setCount(std::nullopt);
    // The field's day becomes its last second, so picking the same day again gives an equal rule,
    // which storeRecurrence drops.
    changed->setUntil(untilForDay(day, *item));
    storeRecurrence(changed, item);
}

void InspectorRecurrenceController::didSetObjectValue(const CalendarDate&, platform::TextField* field)
{
    // The pane is also the delegate of the count and interval fields, whose values must not be
    // read as an end day.
    if (field && field == m_outlets.repeatUntilField.get())
        repeatUntilAction(field);
}

void InspectorRecurrenceController::controlDidBecomeFirstResponder(platform::TextField* field)
{
    // Passes the field on as the plain object type the base's handler takes.
    InspectorViewController::controlDidBecomeFirstResponder(static_cast<platform::Object*>(field));
}

void InspectorRecurrenceController::controlDidResignFirstResponder(platform::TextField* field)
{
    InspectorViewController::controlDidResignFirstResponder(static_cast<platform::Object*>(field));
}
