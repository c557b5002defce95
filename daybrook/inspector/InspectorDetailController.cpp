/*
 * Puts together the details page from a fixed list of sub-panes. The class names at the top serve
 * twice: as the ordered list handed to the base class and as the keys by which the accessors look
 * a pane up again. After the base class has woken up, the page changes one link of the keyboard
 * order, between the time and priority panes.
 */
#include "daybrook/inspector/InspectorDetailController.h"

#include "platform/core/ClassRegistry.h"
#include "platform/ui/ViewBuilders.h"

namespace {

// These strings have to match the names under which the pane classes are registered, as
// "InspectorCreatedController" does in its own file.
const QString kSummary = QStringLiteral("InspectorSummaryController");
const QString kLocation = QStringLiteral("InspectorLocationController");
const QString kTime = QStringLiteral("InspectorTimeController");
const QString kPriority = QStringLiteral("InspectorPriorityController");
const QString kStatus = QStringLiteral("InspectorStatusController");
const QString kToDo = QStringLiteral("InspectorToDoController");
const QString kNotes = QStringLiteral("InspectorNotesController");
const QString kCreated = QStringLiteral("InspectorCreatedController");

const platform::ClassRegistration<InspectorViewController, InspectorDetailController> detailRegistration(
    QStringLiteral("InspectorDetailController"));
const platform::ViewBuilders::Registration detailInterface(InspectorDetailController::kNibName,
                                                     InspectorViewListController::buildListInterface);

} // namespace

QStringList InspectorDetailController::controllerClassNames() const
{
    // The notes come before the created line.
    return {kSummary, kLocation, kTime, kPriority, kStatus, kToDo, kNotes, kCreated};
}

InspectorViewController* InspectorDetailController::summaryController() const { return controllerNamed(kSummary); }
InspectorViewController* InspectorDetailController::locationController() const { return controllerNamed(kLocation); }
InspectorViewController* InspectorDetailController::timeController() const { return controllerNamed(kTime); }
InspectorViewController* InspectorDetailController::priorityController() const { return controllerNamed(kPriority); }
InspectorViewController* InspectorDetailController::statusController() const { return controllerNamed(kStatus); }
InspectorViewController* InspectorDetailController::todoController() const { return controllerNamed(kToDo); }
InspectorViewController* InspectorDetailController::notesController() const { return controllerNamed(kNotes); }
InspectorViewController* InspectorDetailController::createdController() const { return controllerNamed(kCreated); }

// Time takes over the priority pane's next key view: if priority leads to X, time leads to X as
// well. The base class runs first, so the link is read as that call leaves it. A lookup may give
// null, and with either pane absent the order stays as it was.
void InspectorDetailController::awakeFromNib()
{
    InspectorViewListController::awakeFromNib();
    InspectorViewController* time = timeController();
    InspectorViewController* priority = priorityController();
    if (time && priority)
        time->setNextKeyView(priority->nextKeyView());
}
