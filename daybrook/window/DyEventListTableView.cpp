/*
 * Connects the event list's table with the menu commands that reach it. The edit and display
 * commands go on to the table's delegate under the same action name, while the inspector command
 * is handled here. validateMenuItem decides from the selection and the user defaults which items
 * are enabled and how the toggles are titled; it changes no setting.
 */
#include "daybrook/window/DyEventListTableView.h"

#include "daybrook/views/DyInspectorSupport.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

DyEventListTableView::DyEventListTableView(const platform::Rect& frame) : TableView(frame)
{
    for (const char* name : {"copy:", "clear:", "paste:", "deleteBackward:", "deleteForward:", "toggleDisplayColors:", "toggleDisplayEffects:"}) {
        // A copy for each pass of the loop, captured by value, since the action runs long after
        // the loop has ended.
        const QString action = QString::fromLatin1(name);
        registerAction(action, [this, action](platform::Object* sender) {
            // A delegate that is missing or is no Responder makes the command do nothing.
            if (auto* controller = dynamic_cast<platform::Responder*>(delegate()))
                controller->performAction(action, sender);
        });
    }
    registerAction(QStringLiteral("showInspector:"), [this](platform::Object* sender) { showInspector(sender); });
}

std::optional<bool> DyEventListTableView::validateMenuItem(platform::MenuItem& item)
{
    const QString& action = item.action();
    if (action == u"copy:" || action == u"clear:")
        return numberOfSelectedRows() > 0;
    // The inspector needs exactly one selected row; two are refused just as none is.
    if (action == u"showInspector:")
        return numberOfSelectedRows() == 1;
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (action == u"toggleDisplayColors:") {
        const bool colored = defaults.boolForKey(QStringLiteral("DrawColoredEventItemList"));
        // The title names what the command will do next, so colours that are on now give "Hide
        // Colors".
        item.setTitle(platform::StringsTable::localizedString(colored ? QStringLiteral("Hide Colors") : QStringLiteral("Show Colors")));
        return true;
    }
    if (action == u"toggleDisplayEffects:") {
        const QString key = QStringLiteral("DrawCellEffects");
        // Effects count as on until the user has chosen: with no stored value the title is "Hide
        // Effects", and only a stored false gives "Show Effects".
        const bool effects = !defaults.objectForKey(key).isValid() || defaults.boolForKey(key);
        item.setTitle(platform::StringsTable::localizedString(effects ? QStringLiteral("Hide Effects") : QStringLiteral("Show Effects")));
        return true;
    }
    // Enabled whatever the selection, so the delegate can receive these with no row selected.
    if (action == u"paste:" || action == u"deleteBackward:" || action == u"deleteForward:")
        return true;
    return TableView::validateMenuItem(item);
}

void DyEventListTableView::showInspector(platform::Object*)
{
    // Runs before the inspector is looked up, so the editing ends even when there is no inspector
    // to show.
    if (platform::Window* own = window())
        own->endEditingFor(nullptr);
    const auto inspector = DyInspectorSupport::sharedInspectorController();
    if (!inspector)
        return;
    // A visible inspector isn't shown again, but its window becomes key in either case.
    if (!inspector->isVisible())
        inspector->showWindow();
    if (platform::Window* panel = inspector->window())
        panel->makeKeyWindow();
}
