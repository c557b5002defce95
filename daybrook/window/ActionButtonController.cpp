/*
 * Builds the toolbar button with its tagged actions menu and pops that menu up over a view of the
 * main window. A click runs showMenuAction, which first fits the submenus to the first responder's
 * selected item, then passes an event to popUpMenuWithEvent, which swaps in the button's own place
 * and picks the view to open over. The tags tie the two halves together: the builder gives them to
 * the entries and the refresh finds the entries by them. Focus and selection are read from the
 * main window at each call, not kept here.
 */
#include "daybrook/window/ActionButtonController.h"

#include "daybrook/views/DyCustomColorExtensions.h"
#include "daybrook/views/EventClientView.h"
#include "daybrook/views/EventItem.h"
#include "daybrook/views/EventItemCommands.h"
#include "daybrook/views/ToolbarOwner.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"

#include <QWidget>

using platform::Rect;

namespace {

const platform::ClassRegistration<ToolbarItemController, ActionButtonController> registration(QStringLiteral("ActionButtonController"));

// The source list's outline view, known by its class name (it lives in a
// later part of the window).
const QString kSourceListViewClass = QStringLiteral("DyCategoryOutlineView");

// The button and the actions menu with its tagged entries.
bool buildActionButton(platform::Object& owner)
{
    // The owner receives the views through its outlets, so an owner without them makes the build
    // fail before anything is created.
    auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
    if (!outlets)
        return false;
    auto button = std::make_shared<platform::Button>(Rect(0, 1, 36, 22));
    button->setTitle(QStringLiteral("\u2699"));
    button->setToolTip(platform::StringsTable::localizedString(QStringLiteral("Action")));
    auto container = std::make_shared<platform::View>(Rect(0, 0, 36, 24));
    container->addSubview(button);
    // The content view is the button itself and not its container: menuLocation() casts the
    // content view to a HostedView to find the widget.
    outlets->setContentView(button);
    outlets->setNibView(container);
    // An owner of another class still gets the button, but without an action or a menu.
    if (auto* controller = dynamic_cast<ActionButtonController*>(&owner)) {
        button->setAction(QStringLiteral("showMenuAction:"), controller);
        auto menu = std::make_shared<platform::Menu>(QStringLiteral("Action"));
        const std::pair<int, const char*> entries[] = {
            {ActionButtonController::NewTag, "New"},          {ActionButtonController::ColorsTag, "Colors"},
            {ActionButtonController::AttachmentsTag, "Attachments"}, {ActionButtonController::PriorityTag, "Priority"},
            {ActionButtonController::StatusTag, "Status"},    {ActionButtonController::ConvertTag, "Convert"},
            {ActionButtonController::MoveTag, "Move"},
        };
        for (const auto& [tag, title] : entries)
            menu->addItemWithTitle(platform::StringsTable::localizedString(QString::fromLatin1(title)), QString(), tag);
        controller->setMenu(menu);
    }
    return true;
}

const platform::ViewBuilders::Registration interface(ActionButtonController::kNibName, buildActionButton);

// Null for a null window as well as for a delegate that is no ToolbarOwner, so callers need a
// single check.
ToolbarOwner* ownerOf(const platform::Window* window)
{
    return window ? dynamic_cast<ToolbarOwner*>(window->delegate()) : nullptr;
}

} // namespace

ActionButtonController::ActionButtonController()
{
    // The names must match those that senders use; the button built above sends "showMenuAction:".
    registerAction(QStringLiteral("showMenuAction:"), [this](platform::Object* sender) { showMenuAction(sender); });
    registerAction(QStringLiteral("configMenuAction:"), [this](platform::Object* sender) { configMenuAction(sender); });
}

// The old menu lets go of this delegate before it is replaced, so that it no longer calls back
// here if someone else still holds it. A null menu is allowed and leaves the controller without
// one.
void ActionButtonController::setMenu(const std::shared_ptr<platform::Menu>& menu)
{
    if (m_menu)
        m_menu->setDelegate(nullptr);
    m_menu = menu;
    if (m_menu)
        m_menu->setDelegate(this);
}

void ActionButtonController::showMenuAction(platform::Object* sender)
{
    configMenuAction(sender);
    platform::Window* main = platform::Application::mainWindow();
    // With no current event a plain single left click stands in. Its zero location does no harm,
    // because popUpMenuWithEvent() puts the button's place there instead.
    const platform::Event event = main && main->currentEvent()
        ? *main->currentEvent()
        : platform::Event::mouseEvent(platform::EventType::LeftMouseDown, platform::Point(), 0, 0, main ? main->windowNumber() : 0, 1);
    popUpMenuWithEvent(event);
}

void ActionButtonController::configMenuAction(platform::Object*)
{
    resetSelectedItemSpecitifMenus();
    if (m_menu)
        resetTargetForMenu(*m_menu);
}

void ActionButtonController::resetSelectedItemSpecitifMenus()
{
    platform::Window* main = platform::Application::mainWindow();
    auto* view = main ? dynamic_cast<EventClientView*>(main->firstResponder()) : nullptr;
    if (!view || !m_menu)
        return;
    const auto selected = view->selectedItem();
    // The calendar event behind the selected item, not a platform::Event; it stays null when
    // nothing is selected.
    const std::shared_ptr<::Event> event = selected ? selected->event() : nullptr;
    // The New submenu does not depend on the selection, so it is made once and kept, while the
    // Colors submenu below is set anew on each refresh.
    if (const auto item = m_menu->itemWithTag(NewTag); item && !item->hasSubmenu()) {
        item->setSubmenu(EventItemMenu::newMenu());
        item->setEnabled(true);
    }
    if (const auto item = m_menu->itemWithTag(ColorsTag)) {
        item->setTarget(view);
        item->setEnabled(true);
        item->setSubmenu(DyCustomColorExtensions::customColorListMenu());
    }
    // These entries act on an existing event. Without one they are disabled, yet the update still
    // runs, with a null event.
    for (const int tag : {AttachmentsTag, PriorityTag, StatusTag, ConvertTag, MoveTag}) {
        if (const auto item = m_menu->itemWithTag(tag)) {
            item->setTarget(view);
            item->setEnabled(event != nullptr);
            EventItemCommands::forView(*view).menu().updateSubmenuOfItem(*view, *item, event);
        }
    }
}

// The order of the tests matters: a focused source list wins even when the owner also has a
// selected item view. A window whose delegate is no ToolbarOwner falls back to its content view.
// Null means there is no main window or nothing suitable in it.
platform::View* ActionButtonController::viewForMenu() const
{
    platform::Window* main = platform::Application::mainWindow();
    if (!main)
        return nullptr;
    auto* first = dynamic_cast<platform::View*>(main->firstResponder());
    if (first && first->className() == kSourceListViewClass)
        return first;
    ToolbarOwner* owner = ownerOf(main);
    if (!owner)
        return main->contentView().get();
    if (platform::View* selected = owner->selectedClientView())
        return selected;
    return owner->calendarView();
}

platform::Point ActionButtonController::menuLocation() const
{
    platform::Window* main = platform::Application::mainWindow();
    auto* button = dynamic_cast<platform::HostedView*>(contentView().get());
    QWidget* widget = button ? button->widget() : nullptr;
    // Without a visible button the menu opens at x 0 and a y equal to the content height, or at
    // the origin when there is no main window either.
    if (!main || !widget || !widget->isVisible())
        return platform::Point(0, main ? main->contentSize().height : 0);
    // The button lies in the toolbar, outside the content: its place goes by the screen.
    const QPoint inHost = main->host()->mapFromGlobal(widget->mapToGlobal(QPoint(0, widget->height())));
    // Qt's y grows downwards, so (0, height) is the button's lower left corner: (0, 22) for a
    // widget 22 high. It goes through screen coordinates into the host widget, then into the
    // window's base coordinates.
    return main->basePointForHostPoint(QPointF(inHost));
}

QMenu* ActionButtonController::popUpMenuWithEvent(const platform::Event& event)
{
    if (!m_menu)
        return nullptr;
    const platform::Point location = menuLocation();
    // On the way from showMenuAction() this hook has already run once in configMenuAction(), and
    // menuNeedsUpdate() calls it too, so an override must bear being repeated for one opening.
    resetTargetForMenu(*m_menu);
    platform::View* view = viewForMenu();
    if (!view)
        return nullptr;
    // The passed event gives its modifiers, time, click count and pressure; type, place and window
    // number are set here, the number being that of the view's window or 0.
    const platform::Event click = platform::Event::mouseEvent(platform::EventType::LeftMouseDown, location, event.modifierFlags(),
                                                              event.timestamp(), view->window() ? view->window()->windowNumber() : 0,
                                                              event.clickCount(), event.pressure());
    return platform::Menu::popUpContextMenu(m_menu, click, view);
}

void ActionButtonController::menuNeedsUpdate(platform::Menu& menu)
{
    resetTargetForMenu(menu);
}

void ActionButtonController::setTarget(platform::Object* target)
{
    platform::log(QStringLiteral("ActionButtonController setTarget: %1").arg(target ? target->description() : QStringLiteral("(null)")));
}
