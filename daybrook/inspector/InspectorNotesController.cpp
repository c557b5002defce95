/*
 * Registers the notes pane and its interface by name; building the view is left to the shared text
 * pane code, with "note" as the pane's key.
 */
#include "daybrook/inspector/InspectorNotesController.h"

#include "platform/core/ClassRegistry.h"
#include "platform/ui/ViewBuilders.h"

namespace {

const platform::ClassRegistration<InspectorViewController, InspectorNotesController> notesRegistration(
    QStringLiteral("InspectorNotesController"));
const platform::ViewBuilders::Registration notesInterface(QStringLiteral("InspectorNotes"),
                                                          InspectorTextViewController::buildTextPaneInterface);

} // namespace
