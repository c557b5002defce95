/*
 * Carries out a calendar window's commands on its source list, either through a table of action
 * names or by direct calls. Each call fetches the window's BookmarkController afresh and does
 * nothing when there is none. Commands that add a row first bring the list into view and then
 * choose by its state, since a row can't be seen in a closed list. The template calendar is the
 * exception: it goes through the document controller and needs no list.
 */
#include "daybrook/window/SourceListCommands.h"

#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/model/DyDocumentControllerSupport.h"
#include "daybrook/model/DyTemplateDocument.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/EventController.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"

const NamedCommands<SourceListCommands>& SourceListCommands::namedCommands()
{
    // Built on the first call and shared by all windows. The entries are member pointers, so a
    // command still needs the instance of the window it is for.
    static const NamedCommands<SourceListCommands> commands{
        {QStringLiteral("newBookmark:"), &SourceListCommands::newBookmark},
        {QStringLiteral("newGroup:"), &SourceListCommands::newGroup},
        {QStringLiteral("openTemplateCalendar:"), &SourceListCommands::openTemplateCalendar},
    };
    return commands;
}

DyXMLNodeRef SourceListCommands::selectedCategory() const
{
    BookmarkController* list = m_window.bookmarkController();
    if (!list)
        return nullptr;
    // A selection wins over the document's own node, which is looked up only when nothing is
    // selected.
    if (DyXMLNodeRef selected = list->selectedBookmark())
        return selected;
    return list->categoryForDocument(m_window.calendarDocument());
}

DyXMLNodeRef SourceListCommands::categoryForEvent(const Event& event) const
{
    BookmarkController* list = m_window.bookmarkController();
    return list ? list->categoryForElement(event.XMLElement().get()) : nullptr;
}

void SourceListCommands::openSourceList()
{
    if (m_window.respondsToAction(QStringLiteral("openBookmark:")))
        m_window.performAction(QStringLiteral("openBookmark:"), &m_window);
}

int SourceListCommands::openingSourceListState()
{
    // Only a closed list (0) is opened; one that is closing (3) is left to close. The state is
    // read again afterwards because opening changes it. If the window doesn't answer
    // "openBookmark:", it can still be 0, and newBookmark and newGroup then add nothing.
    if (m_window.bookmarkState() == 0)
        openSourceList();
    return m_window.bookmarkState();
}

void SourceListCommands::newBookmark(platform::Object*)
{
    BookmarkController* list = m_window.bookmarkController();
    if (!list)
        return;
    switch (openingSourceListState()) {
    case 1: {
        // The list is still opening: the new row comes once it can be seen.
        if (EventController* events = m_window.eventController())
            events->setSelectedEvent(m_window.selectedEvent());
        // The window may close within the half second, so the timer holds it weakly and asks it
        // for its list again when it fires, rather than keeping the pointer found above.
        platform::Timer::scheduledTimer(0.5, [self = m_window.weak_from_this()](platform::Timer&) {
            const auto owner = std::dynamic_pointer_cast<CalendarWindowController>(self.lock());
            if (BookmarkController* list = owner ? owner->bookmarkController() : nullptr)
                list->newCalendar(owner.get());
        });
        return;
    }
    case 2: list->newCalendar(&m_window); return;
    default: return;
    }
}

void SourceListCommands::newGroup(platform::Object*)
{
    BookmarkController* list = m_window.bookmarkController();
    if (!list)
        return;
    switch (openingSourceListState()) {
    case 1:
        // Unlike newBookmark, a list still opening doesn't delay the group: the category is
        // selected and expanded, the event selection is set again, and the group is made at once.
        m_window.selectCategoryAndExpand(true);
        if (EventController* events = m_window.eventController())
            events->setSelectedEvent(m_window.selectedEvent());
        list->newGroup(&m_window);
        return;
    case 2: list->newGroup(&m_window); return;
    default: return;
    }
}

void SourceListCommands::selectCalendarWithName(const QString& identifier)
{
    if (BookmarkController* list = m_window.bookmarkController())
        list->selectCategoryWithName(identifier);
}

bool SourceListCommands::openCalendarWithName(const QString& name)
{
    BookmarkController* list = m_window.bookmarkController();
    // The name is checked before anything changes, so an unknown calendar neither opens the list
    // nor moves the selection.
    if (!list || !list->categoryWithName(name))
        return false;
    openSourceList();
    selectCalendarWithName(name);
    // This call gets the window but not the name, so the selection has to be made before it.
    list->openInNewWindow(&m_window);
    return true;
}

void SourceListCommands::newCalendarWithName(const QString& name, const QString& type, bool display)
{
    BookmarkController* list = m_window.bookmarkController();
    if (!list)
        return;
    // The state returned is ignored: the calendar is made whether the list is open, opening or
    // closing.
    openingSourceListState();
    list->newCalendarWithName(name, type, display);
}

void SourceListCommands::newGroupWithName(const QString& name)
{
    if (BookmarkController* list = m_window.bookmarkController())
        list->newGroupWithName(name);
}

void SourceListCommands::openTemplateCalendar(platform::Object*)
{
    // With no path nothing is made or opened. Otherwise the package is made first, so that there
    // is something on disk to open.
    const QString path = DyTemplateDocument::path();
    if (path.isEmpty())
        return;
    // Opening it is asking for it: the package is made now if it never was.
    DyTemplateDocument::sharedDocument().makePackage();
    const auto documents = DyDocumentControllerSupport::sharedDocumentController();
    if (!documents || !documents->openDocumentWithContentsOfFile(path, true))
        platform::log(QStringLiteral("Can't open template document: %1").arg(path));
}
