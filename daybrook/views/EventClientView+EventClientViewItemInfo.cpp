/*
 * Brings up the shared inspector for the view, animates the info window and opens the context menu
 * of items. The ways to the inspector take the same path: fetch the shared controller, give up if
 * there is none, end an edit in the view's window, then show the inspector and make its window
 * key. Menu actions reach the view by name, through the table that registerInfoActions fills.
 */
#include "daybrook/views/EventClientView.h"

#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/EventItemCommands.h"
#include "daybrook/views/EventItemMenu.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

namespace {

// An edit in progress in the window ends before the inspector shows the item.
void endEditingInWindow(platform::Window* window)
{
    // The window is asked to become its own first responder, which ends an edit the polite way;
    // endEditingFor is called only if that is refused.
    if (window && !window->makeFirstResponder(window))
        window->endEditingFor(nullptr);
}

void makeInspectorKey(DyInspectorSupport& inspector)
{
    if (platform::Window* window = inspector.window())
        window->makeKeyWindow();
}

} // namespace

void EventClientView::registerInfoActions()
{
    using Sender = platform::Object*;
    const std::pair<const char*, void (EventClientView::*)(Sender)> actions[] = {
        {"showInspector:", &EventClientView::showInspector},
        {"showInspectorByTag:", &EventClientView::showInspectorByTag},
    };
    for (const auto& [name, method] : actions)
        registerAction(QString::fromLatin1(name), [this, method = method](Sender sender) { (this->*method)(sender); });
}

void EventClientView::animateInfoWindowForItem(EventItem* item)
{
    if (wantsInfoWindow())
        updateInfoForItem(item, true);
}

void EventClientView::showInspector(platform::Object*)
{
    const auto inspector = DyInspectorSupport::sharedInspectorController();
    if (!inspector)
        return;
    endEditingInWindow(window());
    if (!inspector->isVisible())
        inspector->showWindow();
    makeInspectorKey(*inspector);
}

void EventClientView::showInspectorByTag(platform::Object* sender)
{
    const auto inspector = DyInspectorSupport::sharedInspectorController();
    const auto* item = dynamic_cast<platform::MenuItem*>(sender);
    // The tag of the menu item picks the inspector, so a sender of another kind leaves the window
    // and its edit untouched.
    if (!inspector || !item)
        return;
    endEditingInWindow(window());
    inspector->showInspectorByTag(item->tag());
    makeInspectorKey(*inspector);
}

void EventClientView::showInspectorByName(const QString& name)
{
    const auto inspector = DyInspectorSupport::sharedInspectorController();
    if (!inspector)
        return;
    endEditingInWindow(window());
    inspector->showInspectorByIdentifier(name);
    makeInspectorKey(*inspector);
}

bool EventClientView::performInfoActionForItem(EventItem& item)
{
    // An item with an info rectangle gets the note editor and counts as handled; for one without,
    // the item's own answer decides.
    if (item.infoRect().width() > 0) {
        EventItemCommands::forView(*this).attributes().showNoteEditor(*this, this);
        return true;
    }
    return item.performInfoAction(this);
}

void EventClientView::popUpContextMenuWithEvent(const platform::Event& event)
{
    platform::Menu::popUpContextMenu(EventItemMenu::newMenu(), event, this);
}
