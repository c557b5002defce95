/*
 * Shows the read-only line that says when the inspected item was created. Two static registrations
 * tie the controller and its interface builder to string names. The builder makes two labels and
 * hands them to the controller, and an update then fills or clears both together. Until the labels
 * are set, an update does nothing.
 */
#include "daybrook/inspector/InspectorCreatedController.h"

#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"

using platform::Rect;

namespace {

constexpr double kCreatedPaneWidth = 400;
constexpr double kCreatedPaneHeight = 20;
constexpr double kCreatedLabelWidth = 70;

const platform::ClassRegistration<InspectorViewController, InspectorCreatedController> createdRegistration(
    QStringLiteral("InspectorCreatedController"));
const platform::ViewBuilders::Registration createdInterface(QStringLiteral("InspectorCreated"),
                                                            InspectorCreatedController::buildInterface);

} // namespace

bool InspectorCreatedController::buildInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorCreatedController*>(&owner);
    if (!pane)
        return false;
    auto view = std::make_shared<platform::View>(Rect(0, 0, kCreatedPaneWidth, kCreatedPaneHeight));
    view->setAutoresizesSubviews(true);
    auto label = platform::TextField::labelWithString(QString(), Rect(4, 2, kCreatedLabelWidth, 16));
    // The date starts where the label ends, at 4 + 70 = 74, and is 400 - 8 - 70 = 322 wide. It
    // ends at 396, which leaves the same margin of 4 on the right as on the left.
    auto date = platform::TextField::labelWithString(QString(), Rect(4 + kCreatedLabelWidth, 2, kCreatedPaneWidth - 8 - kCreatedLabelWidth, 16));
    date->setAutoresizingMask(platform::ViewWidthSizable);
    view->addSubview(label);
    view->addSubview(date);
    pane->setContentView(view);
    pane->setFields(date, label);
    return true;
}

void InspectorCreatedController::setFields(const std::shared_ptr<platform::TextField>& date,
                                           const std::shared_ptr<platform::TextField>& label)
{
    m_createdDateField = date;
    m_createdLabelField = label;
}

void InspectorCreatedController::updateEvent(const std::shared_ptr<Event>& event)
{
    if (!m_createdDateField || !m_createdLabelField)
        return;
    // Both fields are emptied, so the line of a previously shown item doesn't stay behind.
    if (!event || !event->created().isValid()) {
        m_createdDateField->setStringValue(QString());
        m_createdLabelField->setStringValue(QString());
        return;
    }
    // The zone is changed before day and time are formatted, so the two agree. A date stored as
    // 23:30 UTC reads as 01:30 of the next day in a zone two hours ahead.
    const platform::CalendarDate created = event->created().withTimeZone(platform::CalendarDate::defaultTimeZone());
    const QString day = EventDisplayDateExtensions::descriptionForType(
        created, 0, platform::UserDefaults::standard().stringForKey(QStringLiteral("NSShortDateFormatString")));
    // The user's own time format: 24 hours alone, or 12 with the day half.
    const QString time = created.descriptionWithCalendarFormat(UserDefaultTimeUtilities::shortTimeFormatString());
    // The two-argument arg() fills both places in one pass, so a percent sign in the day text
    // isn't taken for a place marker.
    m_createdDateField->setStringValue(QStringLiteral("%1, %2").arg(day, time));
    m_createdLabelField->setStringValue(platform::StringsTable::localizedString(QStringLiteral("created on")));
}
