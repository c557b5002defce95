/*
 * Turns the controls shared by the rule sub-panes into changes of an item's rule and back. A start
 * date or a pop-up choice becomes a token such as "2tu", and the cells that are on become a range
 * text such as "byMonthDay:1,15". An action compares its new value with the stored rule first and
 * then goes through storeRule, which asks the inspector for permission, changes a copy and hands
 * it to the document. Item and inspector are looked up through the delegate at the time of the
 * call, so the delegate must be set before an action can store.
 */
#include "daybrook/inspector/InspectorRRuleController.h"

#include "DyFoundation/WeekUtilities.h"
#include "daybrook/inspector/InspectorViewController.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"

#include <climits>

namespace {

// The index is the weekday number used by dayOfWeek, the matrix cells and the weekday pop-up, so
// the order must stay Sunday first.
const char* const kWeekdayTokens[] = {"su", "mo", "tu", "we", "th", "fr", "sa"};

} // namespace

InspectorRRuleController::InspectorRRuleController()
{
    registerAction(QStringLiteral("repeatIntervalAction:"), [this](platform::Object* sender) { repeatIntervalAction(sender); });
}

QString InspectorRRuleController::weekdayToken(int weekday)
{
    return weekday >= 0 && weekday < 7 ? QString::fromLatin1(kWeekdayTokens[weekday]) : QString();
}

int InspectorRRuleController::weekdayOrdinal(const platform::CalendarDate& date)
{
    // A date on the 29th or later is the fifth of its weekday and gives -1, the tag of "last" in
    // the pop-up; the 24th gives 4 even where it is the last one.
    const int ordinal = WeekUtilities::weekdayOfMonth(date);
    return ordinal == 5 ? -1 : ordinal;
}

QString InspectorRRuleController::ordinalToken(const platform::CalendarDate& date)
{
    return QString::number(weekdayOrdinal(date)) + weekdayToken(date.dayOfWeek());
}

int InspectorRRuleController::leadingInteger(QStringView text)
{
    text = text.trimmed();
    // Traced: "-1fr" has a sign, so the scan starts at 1, stops at "f" and converts "-1"; "tu"
    // leaves an empty slice, whose failed conversion gives 0. Numbers beyond int also give 0.
    qsizetype end = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    bool ok = false;
    const qlonglong value = text.first(end).toLongLong(&ok);
    return ok && value >= INT_MIN && value <= INT_MAX ? int(value) : 0;
}

int InspectorRRuleController::integerValue(const platform::TextField& field) { return leadingInteger(field.stringValue()); }

std::shared_ptr<Event> InspectorRRuleController::item() const { return delegate() ? delegate()->event() : nullptr; }

InspectorViewDelegate* InspectorRRuleController::inspector() const { return delegate() ? delegate()->delegate() : nullptr; }

bool InspectorRRuleController::isItemLocked() const
{
    const std::shared_ptr<Event> event = item();
    return event && event->isLocked();
}

void InspectorRRuleController::storeRule(const std::function<void(Recurrence&)>& change) const
{
    InspectorViewDelegate* panel = inspector();
    std::shared_ptr<Event> event = item();
    // The permission call may swap the event, so it is tested again and the rule is read from it
    // afterwards.
    if (!panel || !event || !panel->canUpdateEvent(event) || !event || !event->recurrence())
        return;
    DyEventEditingDocument* document = panel->inspectedDocument();
    if (!document)
        return;
    const std::shared_ptr<Recurrence> rule = event->recurrence()->copy();
    change(*rule);
    // An empty text is no rule at all.
    if (rule->byDay().isEmpty())
        rule->setByDay(QString());
    if (rule->byRange().isEmpty())
        rule->setByRange(QString());
    document->updateRecurrenceWith(rule, event, nullptr);
}

void InspectorRRuleController::storeRange(int rangeType, QList<int> values, int fallback) const
{
    const std::shared_ptr<Event> event = item();
    if (!event || !event->recurrence())
        return;
    // The fallback keeps the range from becoming empty: clearing the last month of an item
    // starting in March gives "byMonth:3". Texts are compared below, so the values must come in
    // cell order to match an unchanged range.
    if (values.isEmpty())
        values.append(fallback);
    const QString range = rangeText(rangeType, values);
    if (range == event->recurrence()->byRange())
        return;
    storeRule([range](Recurrence& rule) { rule.setByRange(range); });
}

void InspectorRRuleController::updateRecurrence(const std::shared_ptr<Recurrence>& recurrence)
{
    if (!m_repeatIntervalField)
        return;
    if (!recurrence) {
        m_repeatIntervalField->setStringValue(QString());
        m_repeatIntervalField->setEnabled(false);
        return;
    }
    const int interval = recurrence->interval().value_or(0);
    m_repeatIntervalField->setStringValue(interval ? QString::number(interval) : QString());
    m_repeatIntervalField->setEnabled(!isItemLocked());
}

void InspectorRRuleController::repeatIntervalAction(platform::Object* sender)
{
    const auto* field = dynamic_cast<platform::TextField*>(sender);
    std::shared_ptr<Event> event = item();
    if (!field || !event || !event->recurrence())
        return;
    // Clearing the field of a rule with interval 2 reads as 0, differs from 2 and stores no
    // interval; with none stored, 0 equals the default and nothing happens.
    const int typed = integerValue(*field);
    if (typed == event->recurrence()->interval().value_or(0))
        return;
    storeRule([typed](Recurrence& rule) { rule.setInterval(typed > 0 ? std::optional<int>(typed) : std::nullopt); });
}

void InspectorRRuleController::setOnTags(platform::Matrix& matrix, const QList<int>& tags)
{
    // Tags without a cell in this matrix are ignored.
    for (const platform::CellRef& cell : matrix.cells())
        cell->setState(tags.contains(cell->tag()) ? 1 : 0);
    matrix.setNeedsDisplay(true);
}

QList<int> InspectorRRuleController::onTags(const platform::Matrix& matrix)
{
    QList<int> tags;
    for (const platform::CellRef& cell : matrix.cells())
        if (cell->state() == 1)
            tags.append(cell->tag());
    return tags;
}

void InspectorRRuleController::setMatrixEnabled(platform::Matrix& matrix, bool enabled)
{
    for (const platform::CellRef& cell : matrix.cells())
        cell->setEnabled(enabled);
    matrix.setNeedsDisplay(true);
}

void InspectorRRuleController::selectTagOrFirst(platform::PopUpButton& button, int tag)
{
    if (!button.selectItemWithTag(tag))
        button.selectItemAtIndex(0);
}

QString InspectorRRuleController::rangeText(int rangeType, const QList<int>& values)
{
    QStringList numbers;
    for (int value : values)
        numbers.append(QString::number(value));
    return Recurrence::rangeTypeString(rangeType) + u':' + numbers.join(u',');
}

QString InspectorRRuleController::chosenToken(const platform::PopUpButton& countDayButton,
                                              const platform::PopUpButton& weekDayButton)
{
    // Gives the same form as ordinalToken, so either can be compared with the stored weekday text.
    return QString::number(countDayButton.selectedTag()) + weekdayToken(weekDayButton.selectedTag());
}
