/*
 * Adapts the general text pane to titles: the default string comes from the item's class name in
 * place of the pane's key, and the default selection depends on the summary stored in the item.
 */
#include "daybrook/inspector/InspectorSummaryController.h"

#include "daybrook/views/DyTextView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/ViewBuilders.h"

namespace {

const platform::ClassRegistration<InspectorViewController, InspectorSummaryController> summaryRegistration(
    QStringLiteral("InspectorSummaryController"));
const platform::ViewBuilders::Registration summaryInterface(QStringLiteral("InspectorSummary"),
                                                            InspectorTextViewController::buildTextPaneInterface);

} // namespace

QString InspectorSummaryController::defaultStringForEvent(const std::shared_ptr<Event>& event) const
{
    if (!event)
        return InspectorTextViewController::defaultStringForEvent(event);
    return platform::StringsTable::localizedString(event->className());
}

void InspectorSummaryController::setDefaultSelectionForEvent(const std::shared_ptr<Event>& event)
{
    if (!event || !textView())
        return;
    // The stored summary is compared, not the view's text, so a title being typed that happens to
    // equal the default is not selected; an item without a summary counts as empty.
    const QString stored = event->summary() ? event->summary()->string() : QString();
    if (stored == defaultStringForEvent(event))
        textView()->setSelectedRange(platform::TextRange{0, textView()->string().size()});
}

std::optional<QString> InspectorSummaryController::defaultString()
{
    if (const std::shared_ptr<Event> item = event())
        return item->className();
    return InspectorTextViewController::defaultString();
}
