/*
 * Alters the row and column counts of a window's page layout and has the page rebuilt from them.
 * The four row and column commands go through stepLayoutGrid, which wraps the step in a function
 * and passes it to changeLayout; resetLayout passes its own. toggleDateClickAction stands apart
 * and touches only a user default. The layout is fetched from the window's view controller on each
 * call and never kept here.
 */
#include "daybrook/window/PageLayoutCommands.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/views/CalendarViewController.h"
#include "daybrook/views/DyViewAnimationMode.h"
#include "daybrook/window/CalendarWindowController.h"
#include "platform/core/UserDefaults.h"

namespace {

const QString kToggleViewOnDate = QStringLiteral("ToggleViewOnDate");

} // namespace

const NamedCommands<PageLayoutCommands>& PageLayoutCommands::namedCommands()
{
    static const NamedCommands<PageLayoutCommands> commands{
        {QStringLiteral("addRowToLayout:"), &PageLayoutCommands::addRowToLayout},
        {QStringLiteral("removeRowFromLayout:"), &PageLayoutCommands::removeRowFromLayout},
        {QStringLiteral("addColumnToLayout:"), &PageLayoutCommands::addColumnToLayout},
        {QStringLiteral("removeColumnFromLayout:"), &PageLayoutCommands::removeColumnFromLayout},
        {QStringLiteral("resetLayout:"), &PageLayoutCommands::resetLayout},
        {QStringLiteral("toggleDateClickAction:"), &PageLayoutCommands::toggleDateClickAction},
    };
    return commands;
}

void PageLayoutCommands::changeLayout(const std::function<bool(CalendarLayout&)>& change)
{
    CalendarViewController* controller = m_window.viewController();
    CalendarLayout* layout = controller ? controller->calendarLayout() : nullptr;
    // The change reports whether it altered the layout. False skips the rebuild, as does a window
    // without a view controller or layout.
    if (!layout || !change(*layout))
        return;
    controller->setAnimationMode(DyNoAnimation);
    // The type passed is the current one, so the call rebuilds the page rather than switching it.
    // The animation mode is set first so that it holds for this rebuild.
    controller->setCalendarType(controller->calendarType(), true);
}

void PageLayoutCommands::stepLayoutGrid(bool rows, int step)
{
    changeLayout([rows, step](CalendarLayout& layout) {
        // Two rows and a step of -1 give 1, which is stored; one row gives 0, which is refused.
        // There is no upper limit here.
        const int count = (rows ? layout.rows() : layout.cols()) + step;
        // The last row or column stays.
        if (count < 1)
            return false;
        if (rows)
            layout.setRows(count);
        else
            layout.setCols(count);
        return true;
    });
}

void PageLayoutCommands::addRowToLayout(platform::Object*)
{
    stepLayoutGrid(true, 1);
}

void PageLayoutCommands::removeRowFromLayout(platform::Object*)
{
    stepLayoutGrid(true, -1);
}

void PageLayoutCommands::addColumnToLayout(platform::Object*)
{
    stepLayoutGrid(false, 1);
}

void PageLayoutCommands::removeColumnFromLayout(platform::Object*)
{
    stepLayoutGrid(false, -1);
}

void PageLayoutCommands::resetLayout(platform::Object*)
{
    changeLayout([](CalendarLayout& layout) {
        layout.resetLayout();
        return true;
    });
}

void PageLayoutCommands::toggleDateClickAction(platform::Object*)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setObject(!defaults.boolForKey(kToggleViewOnDate), kToggleViewOnDate);
}
