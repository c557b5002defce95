#include "daybrook/window/CalendarWindowController.h"

#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/EventController.h"
#include "daybrook/window/StatusViewController.h"
#include "daybrook/window/ToolbarDelegate.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Document.h"
#include "platform/ui/ScrollView.h"

void CalendarWindowController::registerClass()
{
    platform::ClassRegistry<platform::WindowController>::shared().registerClass<CalendarWindowController>(
        DyCalendarWindowControllerSupport::kClassName);
}

CalendarWindowController::CalendarWindowController() = default;

CalendarWindowController::~CalendarWindowController() = default;

void CalendarWindowController::startLoad() {}

void CalendarWindowController::willCloseWindow() {}

bool CalendarWindowController::shouldCloseDocument() const
{
    return m_sheetCount == 0;
}

void CalendarWindowController::willRemove() {}

void CalendarWindowController::saveLayout() {}

platform::View* CalendarWindowController::calendarView() const
{
    return nullptr;
}

platform::View* CalendarWindowController::selectedClientView() const
{
    return nullptr;
}

CalendarLayout* CalendarWindowController::calendarLayout() const
{
    return nullptr;
}

QString CalendarWindowController::calendarLayoutKey() const
{
    return {};
}

std::shared_ptr<DyCalendar> CalendarWindowController::selectedCalendar() const
{
    return nullptr;
}

QString CalendarWindowController::calendarName() const
{
    return {};
}

QString CalendarWindowController::calendarTitle() const
{
    return {};
}

QString CalendarWindowController::calendarTitleForSelectedDay() const
{
    return {};
}

QString CalendarWindowController::windowTitleForDocumentDisplayName(const QString&) const
{
    return calendarName();
}

bool CalendarWindowController::isDefaultWindowController() const
{
    return false;
}

bool CalendarWindowController::containsDocument(const DyXMLNodeRef&) const
{
    return false;
}

const std::shared_ptr<platform::UndoManager>& CalendarWindowController::sharedTextViewUndoManager()
{
    static const auto manager = std::make_shared<platform::UndoManager>();
    return manager;
}

platform::UndoManager* CalendarWindowController::windowWillReturnUndoManager(platform::Window*)
{
    return nullptr;
}

void CalendarWindowController::mainWindowChanged(const platform::Notification&) {}

void CalendarWindowController::setMainWindow(platform::Window*) {}

void CalendarWindowController::windowDidResignKey(const platform::Notification&) {}

void CalendarWindowController::windowDidBecomeKey(const platform::Notification&) {}

void CalendarWindowController::updateMainMenuForEvent(const std::shared_ptr<Event>&) {}

void CalendarWindowController::applyLastAction(platform::Object*) {}

void CalendarWindowController::perform(const QString&, platform::Object*, platform::Object*) {}

void CalendarWindowController::cancelKey(platform::Object*) {}

void CalendarWindowController::toggleSheetForDate(const platform::Notification&) {}

void CalendarWindowController::toggleExpandMode(const platform::Notification&) {}

void CalendarWindowController::categorySelected(const platform::Notification&) {}

void CalendarWindowController::categoryToggled(const platform::Notification&) {}

void CalendarWindowController::reloadNotification(const platform::Notification&) {}

void CalendarWindowController::syncFinished(const platform::Notification&) {}

void CalendarWindowController::calendarClosed(const platform::Notification&) {}

void CalendarWindowController::setSelectedCategory(const DyXMLNodeRef&) {}

void CalendarWindowController::reloadDocument() {}

platform::View* CalendarWindowController::toolbarItemView(const QString&) const
{
    return nullptr;
}

std::vector<std::shared_ptr<platform::Menu>> CalendarWindowController::toolbarItemMenus() const
{
    return {};
}

std::shared_ptr<platform::Window> CalendarWindowController::makeWindow()
{
    return platform::WindowController::makeWindow();
}

void CalendarWindowController::windowDidLoad() {}

void CalendarWindowController::buildContent(platform::Window&) {}

void CalendarWindowController::observeNotifications() {}

QString CalendarWindowController::restoredCalendarType() const
{
    return QStringLiteral("Day");
}

platform::Window* CalendarWindowController::eventListWindow() const
{
    return const_cast<CalendarWindowController*>(this)->window();
}

DyCalendarDocument* CalendarWindowController::calendarDocument() const
{
    return dynamic_cast<DyCalendarDocument*>(platform::WindowController::document());
}

bool CalendarWindowController::canDeleteEvent(const EventRef&)
{
    return false;
}

void CalendarWindowController::deleteEvent(const EventRef&) {}

void CalendarWindowController::insertEvents(const EventList&) {}

DyCalendarDocumentRef CalendarWindowController::document() const
{
    return nullptr;
}

void CalendarWindowController::setSelectedDocumentPath(const QString&) {}

void CalendarWindowController::saveDocument() {}

void CalendarWindowController::setPathForDocumentRegisteredWithPath(const QString&, const QString&) {}
