#include "daybrook/window/CalendarNavigator.h"

#include "platform/core/ClassRegistry.h"

namespace {

const platform::ClassRegistration<ToolbarItemController, CalendarNavigator> registration(QStringLiteral("CalendarNavigator"));

} // namespace
