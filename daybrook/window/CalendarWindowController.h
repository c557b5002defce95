#pragma once

#include "daybrook/printing/DyCalendarPrinting.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/window/BookmarkControllerOwner.h"
#include "daybrook/window/DyCalendarWindow.h"
#include "daybrook/window/EventControllerDelegate.h"
#include "daybrook/window/AuxiliaryWindowCommands.h"
#include "daybrook/window/EventLookUpCommands.h"
#include "daybrook/window/PageLayoutCommands.h"
#include "daybrook/window/SourceListCommands.h"
#include "daybrook/window/SourceListObserver.h"
#include "daybrook/window/WindowDocumentEdits.h"
#include "daybrook/window/WindowLoadObserver.h"
#include "daybrook/window/WindowMenuValidation.h"
#include "daybrook/window/WindowMenus.h"
#include "daybrook/window/WindowSearch.h"
#include "daybrook/window/WindowSubscriptions.h"
#include "daybrook/views/ToolbarOwner.h"
#include "daybrook/views/CalendarViewController.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/WindowController.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BookmarkController;
class DySourceView;
class DySplitView;
class CalendarView;
class EventController;
class StatusViewController;
class ToolbarDelegate;
class ToolbarItemController;
namespace platform {
class Drawer;
class Menu;
class MenuItem;
struct Notification;
class ScrollView;
class SplitView;
class TextField;
class UndoManager;
} // namespace platform

// The controller of one calendar document window: the calendar page with
// its navigator box, the source list over the event list at the side, the
// toolbar and the status bar. It wires these together when the window
// loads, titles the window, restores and saves its layout, and keeps its
// side panel, its size and the selected date itself. Every other concern
// is a helper it owns (the menus, their validation, the search, the source
// list's commands and posts, the loader's posts, the document's edits, the
// subscriptions, the look-ups, the other subsystems' windows): callers hold
// the helper, and the controller answers the helpers' commands and
// observes their posts by name, as the platform reaches the window. Made
// by name for every window of a calendar document. Main thread only.
class CalendarWindowController : public platform::WindowController,
                                 public DyCalendarWindowControllerSupport,
                                 public DyCalendarWindowOwner,
                                 public ToolbarOwner,
                                 public EventControllerDelegate,
                                 public BookmarkControllerOwner,
                                 public DyCalendarPrinting {
public:
    // Registers the class under DyCalendarWindowControllerSupport::kClassName
    // so calendar documents make their windows with it. The program calls it
    // at start-up: a static library drops a registration nobody references.
    static void registerClass();

    CalendarWindowController();
    ~CalendarWindowController() override;
    QString className() const override { return QStringLiteral("CalendarWindowController"); }

    // ================= Core: life cycle, layout, titles, main and key
    // changes (CalendarWindowController.cpp)

    void setSheetCount(unsigned count) override { m_sheetCount = count; }
    unsigned sheetCount() const override { return m_sheetCount; }
    // Asks the calendar loader to load the document's calendars.
    void startLoad();
    // The window is about to close: the first window clears the selection.
    void willCloseWindow() override;
    // The first window closes its document; a further one only while the
    // document holds calendars locked for shared editing.
    bool shouldCloseDocument() const override;
    void willRemove() override;
    // Only the first window stores its layout.
    void saveLayout() override;

    platform::Object* calendarViewController() const override { return m_calendarViewController.get(); }
    CalendarViewController* viewController() const { return m_calendarViewController.get(); }
    const std::shared_ptr<CalendarViewController>& sharedCalendarViewController() const { return m_calendarViewController; }
    BookmarkController* bookmarkController() const override { return m_bookmarkController.get(); }
    EventController* eventController() const { return m_eventController.get(); }
    StatusViewController* statusViewController() const { return m_statusViewController.get(); }
    const std::shared_ptr<StatusViewController>& sharedStatusViewController() const { return m_statusViewController; }
    // The calendar page the window shows.
    CalendarView* page() const { return m_calendarView.get(); }
    // The helpers of the window's concerns, owned by the controller, which
    // answers their commands by name along the responder chain.
    EventLookUpCommands& lookUps() { return m_lookUps; }
    WindowSubscriptions& subscriptions() { return m_subscriptions; }
    WindowMenus& menus() { return m_menus; }
    WindowSearch& windowSearch() { return m_search; }
    AuxiliaryWindowCommands& auxiliaryWindows() { return m_auxiliaryWindows; }
    SourceListCommands& sourceList() { return m_sourceList; }
    PageLayoutCommands& pageLayout() { return m_pageLayout; }
    WindowLoadObserver& loadObserver() { return m_loadObserver; }
    SourceListObserver& sourceListObserver() { return m_sourceListObserver; }
    WindowDocumentEdits& documentEdits() { return m_documentEdits; }
    // The navigator box above the calendar page (taken out and put back by the bar toggles).
    platform::View* calendarNavigator() const { return m_calendarNavigator.get(); }
    // The scroll view that holds the calendar page.
    platform::ScrollView* calendarScrollView() const { return m_calendarScrollView.get(); }

    platform::View* calendarView() const override;
    platform::View* selectedClientView() const override;
    CalendarLayout* calendarLayout() const override;
    // The normalised location of the calendar the window shows, computed afresh.
    QString calendarLayoutKey() const override;
    // The model's selected calendar, else the calendar of its selected document path.
    std::shared_ptr<DyCalendar> selectedCalendar() const;
    QString calendarName() const override;
    QString displayName() const { return calendarName(); }
    QString calendarTitle() const;
    QString calendarTitleForSelectedDay() const;
    QString windowTitleForDocumentDisplayName(const QString& displayName) const override;
    bool isDefaultWindowController() const override;
    bool acceptsFirstMouse() const override { return m_acceptsFirstMouse; }
    void setAcceptsFirstMouse(bool flag) { m_acceptsFirstMouse = flag; }
    // Whether the node's calendar is one of this window's document.
    bool containsDocument(const DyXMLNodeRef& node) const;

    // One undo manager for in-place text editing, shared by every calendar window.
    static const std::shared_ptr<platform::UndoManager>& sharedTextViewUndoManager();
    // The shared one while an in-place edit is open, else the document's.
    platform::UndoManager* windowWillReturnUndoManager(platform::Window* window);

    // The handlers below hear every window's posts; the delegate calls of
    // the own window keep their names.
    using platform::WindowDelegate::windowDidBecomeKey;
    using platform::WindowDelegate::windowDidResignKey;
    void mainWindowChanged(const platform::Notification& notification);
    void setMainWindow(platform::Window* window);
    void windowDidResignKey(const platform::Notification& notification);
    void windowDidBecomeKey(const platform::Notification& notification);
    // Sends the action to the target when it answers it.
    static void perform(const QString& action, platform::Object* target, platform::Object* argument);
    void cancelKey(platform::Object* sender);

    void toggleSheetForDate(const platform::Notification& notification);
    void toggleExpandMode(const platform::Notification& notification);
    // Clears the selection and the model's cache, then loads the document's calendars again.
    void reloadDocument();
    // Posts "EventSelected" as every part of the window does: "Sender" this
    // controller, "Window" its window, "Event" the item (none: nothing is
    // selected here), then the entries given.
    void postEventSelected(const std::shared_ptr<Event>& event, const QVariantMap& entries = {});

    // The toolbar.
    platform::View* toolbarItemView(const QString& identifier) const override;
    std::vector<std::shared_ptr<platform::Menu>> toolbarItemMenus() const override;

    // ================= Core: refresh, selection, what the print panel asks
    // and the calendars shown (CalendarWindowController+Refresh.cpp)

    void updateViews(bool full) override;
    void update() { updateViews(false); }
    void updateViewsForLoadedURL(const QUrl& url);
    void updateViewsForUnloadedURL(const QUrl& url);

    std::shared_ptr<Event> selectedEvent() const override;
    void setSelectedEvent(const std::shared_ptr<Event>& event) override;
    void selectCategoryAndExpand(bool expand);

    // What the print panel asks of the window (DyCalendarPrinting); the print
    // settings are the document's.
    QString printTitle() const override { return calendarTitle(); }
    platform::Window* window() override { return WindowController::window(); }
    platform::PrintInfo printInfo() const override;
    void setPrintInfo(const platform::PrintInfo& info) override;
    void windowWillClose(platform::Window* window) override;

    std::shared_ptr<CalendarModel> calendarModel() const override;
    QString eventListTheme() const override;
    QString displayedCalendarType() const override;
    std::vector<std::shared_ptr<DyCalendar>> displayedCalendars() const override;
    bool containsCalendar(const std::shared_ptr<DyCalendar>& calendar) const;
    std::shared_ptr<DyCalendar> calendarWithPublicURL(const QUrl& url) const;
    std::vector<std::shared_ptr<DyCalendar>> syncedCalendars() const;
    QList<QUrl> urlsToLoad() const;

    // EventControllerDelegate: the window of the event list, and the
    // document's edits the list asks for (WindowDocumentEdits).
    platform::Window* eventListWindow() const override;
    DyCalendarDocument* calendarDocument() const override;
    bool canDeleteEvent(const EventRef& event) override { return m_documentEdits.canDeleteEvent(event); }
    void deleteEvent(const EventRef& event) override { m_documentEdits.deleteEvent(event); }
    void insertEvents(const EventList& events) override { m_documentEdits.insertEvents(events); }
    // The window's calendar document (WindowController::document is the platform's view of it).
    DyCalendarDocumentRef document() const;

    // ================= SECTION side panel and sizing (h37):
    // CalendarWindowController+SidePanel.cpp (+Sizing.cpp)
public:
    // The user's side panel as the window keeps it: whether it was open (in
    // the layout and in the user defaults), the drawer's content size and
    // the source list's pane frame (in the user defaults).
    static inline const QString kShowDrawerKey = QStringLiteral("ShowDrawer");
    static inline const QString kDrawerSizeKey = QStringLiteral("DrawerSize");
    static inline const QString kBookmarkFrameKey = QStringLiteral("BookmarkFrame");
    // Builds the side panel's content (source list over event list in a
    // split view) and attaches it; the core calls it once while loading.
    void setUpSidePanel();
    // The drawer beside the window (the first one attached), and the side
    // panel while it has taken the window's content (nothing before).
    platform::Drawer* drawer() const;
    DySourceView* sourceView() const;
    // 0 closed, 1 opening, 2 open, 3 closing: the side panel's when the
    // user chose it and it shows, else the drawer's.
    int bookmarkState() const;
    // Restores the stored sizes of the drawer and its panes, then makes the side panel.
    void configureDrawer();
    void makeSourceView();
    void showBookmarks(platform::Object* sender);
    void openBookmark(platform::Object* sender);
    void openBookmarkOnEdge(int edge);
    void closeBookmark(platform::Object* sender);
    // The choice is the user's, in the preferences: nothing changes here.
    void toggleUseDrawer(platform::Object* sender) {}
    // The first window of a document opens its drawer unless its stored layout had it closed.
    void showWindow(platform::Object* sender) override;
    // The content size of the side panel or drawer, and the frame of the
    // source list's pane; nothing while there is none.
    std::optional<platform::Size> sidePanelContentSize() const;
    std::optional<platform::Rect> sourceListPaneFrame() const;

    // Sizing (+Sizing.cpp): an open drawer keeps the window within its screen.
    std::optional<platform::Size> windowWillResizeToSize(platform::Window* window, const platform::Size& size) override;
    std::optional<platform::Rect> windowWillUseStandardFrame(platform::Window* window, const platform::Rect& defaultFrame) override;
    // Places the window at the frame, moved or narrowed so an open or opening drawer fits its screen.
    void checkWindowFrame(const platform::Rect& frame);
    // A window not shown yet whose page took the generic frame of its type
    // (it has no frame of its own) opens over most of its screen, centred,
    // at whole steps of its page; the layout keeps that frame.
    void fitUnsavedFrameToScreen();
    platform::Rect calendarViewRect() const;
    platform::Rect calendarViewRectForWindow(platform::Window*, const platform::Size&, const platform::Size&) const { return {}; }
    // The stored window size of the document's layout for the theme (zero when none).
    platform::Size documentSizeForLayoutTheme(const QString& theme) const override;
    platform::Size documentSize() const override;
    void toggleCalendarNavigator(platform::Object* sender);
    void toggleStatusBar(platform::Object* sender);

private:
    class SidePanelDelegates;
    void panelWillOpen();
    void panelDidOpen();
    void panelDidClose();
    bool usesSourceView() const;
    // Gives the side panel's pane the width, hiding it at none.
    void setPanelPaneWidth(double width);

    std::shared_ptr<platform::Drawer> m_drawer;
    std::shared_ptr<platform::SplitView> m_drawerSplitView;
    std::shared_ptr<DySourceView> m_sourceView;
    std::shared_ptr<SidePanelDelegates> m_sidePanelDelegates;
    // The side panel's pane width before Hide collapsed it.
    double m_collapsedPanelWidth = 0;

    // ================= SECTION navigation:
    // CalendarWindowController+Navigation.cpp
public:
    // The selected date, and the date the relative commands count from.
    platform::CalendarDate selectedDate() const override;
    platform::CalendarDate modelDate() const { return selectedDate(); }
    // Selects the date unless its day is already selected and on the page.
    void setSelectedDate(const platform::CalendarDate& date) override;
    DyCalendarViewRange calendarViewRange() const override;
    // Relative to the selected date (the page moves earlier or later) or
    // to now (the page is rebuilt in place); the time of day is kept. A
    // month or year step stays inside the month it lands in.
    void selectPreviousDay(platform::Object* sender) override;
    void selectNextDay(platform::Object* sender) override;
    void selectLastWeek(platform::Object* sender) override;
    void selectNextWeek(platform::Object* sender) override;
    void selectLastMonth(platform::Object* sender);
    void selectNextMonth(platform::Object* sender);
    void selectLastYear(platform::Object* sender);
    void selectNextYear(platform::Object* sender);
    void selectYesterday(platform::Object* sender);
    void selectToday(platform::Object* sender);
    void selectTomorrow(platform::Object* sender);
    // By the sender's tag (a matrix's selected cell's): -5 last year, -4 last month, -3 last week, -2
    // previous day, -1 yesterday, 0 today, 1 tomorrow, 2 next day, 3 next
    // week, 4 next month, 5 next year; other tags do nothing.
    void setSelectedDateByTag(platform::Object* sender);

    // Moves the page without selecting another day: tag 0 a whole page,
    // 1 a day, 2 a week, 3 a month, 4 a year; other tags do nothing.
    void skipByTag(int tag, bool back);
    void earlierPeriodByTag(platform::Object* sender);
    void laterPeriodByTag(platform::Object* sender);
    // A page back for the tag -1 (of the sender, or of a matrix's selected
    // cell), forward for any other.
    void skipVisibleRangeByTag(platform::Object* sender);
    void skipVisibleRange(platform::Object* sender);
    // The scrolling keys turn pages while the page fits the window.
    void skipView(bool later);

    // Selects the item's day, then the item; the receivers of the
    // selection open its attachments when asked to.
    void showEvent(const std::shared_ptr<Event>& event) override { showEvent(event, false); }
    void showEvent(const std::shared_ptr<Event>& event, bool openAttachments);

private:
    // The page's own commands ("showDay:", "later:", "toggleShowTime:" …)
    // pass to the page's controller; the date commands are the window's.
    void registerNavigationActions();
    // Hands the date to the page with the transition mode.
    void selectDate(const platform::CalendarDate& date, int animationMode);

    // ================= Entry points the platform and the lower layers
    // call by name or through their interfaces, handed to the helper of
    // their concern.
public:
    // Enables, checks and retitles the items aimed at the window (WindowMenuValidation).
    std::optional<bool> validateMenuItem(platform::MenuItem& item) override;
    // The event list runs the window's search again (WindowSearch).
    void search(platform::Object* sender) override { m_search.search(sender); }
    platform::Responder* targetForKey(const QString& key) override;
    std::shared_ptr<platform::Menu> menuForKey(const QString& key) override;
    // The item views' menus (WindowMenus).
    std::shared_ptr<platform::Menu> historyMenu() const override { return m_menus.historyMenu(); }
    std::shared_ptr<platform::Menu> displayedCalendarsMenuWithTitle(const QString& title,
                                                                    const QString& action) const override
    {
        return m_menus.displayedCalendarsMenuWithTitle(title, action);
    }
    std::shared_ptr<platform::Menu> moveToMenu() const override { return m_menus.moveToMenu(); }
    // The source list's nodes and new rows (SourceListCommands).
    DyXMLNodeRef selectedCategory() const override { return m_sourceList.selectedCategory(); }
    DyXMLNodeRef categoryForEvent(const std::shared_ptr<Event>& event) const override
    {
        return event ? m_sourceList.categoryForEvent(*event) : nullptr;
    }
    void newBookmark(platform::Object* sender) override { m_sourceList.newBookmark(sender); }
    void newCalendarOfType(const QString& type, bool display) override
    {
        m_sourceList.newCalendarWithName(QString(), type, display);
    }
    void selectCalendarWithName(const QString& identifier) override { m_sourceList.selectCalendarWithName(identifier); }

public:
    // Windows are not in the bus's object model: none.
    QString objectSpecifier() const { return QString(); }

    // ================= Core state
protected:
    std::shared_ptr<platform::Window> makeWindow() override;
    void windowDidLoad() override;

private:
    // The window's content in code: navigator box over the calendar page in
    // its scroll view; the side panel comes from setUpSidePanel.
    void buildContent(platform::Window& window);
    void observeNotifications();
    // Puts the navigator's date buttons into the navigator box.
    void fillNavigatorBox();
    // The calendar type to open the first window with: the stored layout's,
    // else the earlier versions' user default (removed), else "Day".
    QString restoredCalendarType() const;
    // Whether a post's "Sender" (a view, a window or a controller) belongs to this window.
    bool isOwnSender(const QVariantMap& dictionary) const;
    // The commands the controller answers itself: search, the bars' toggles
    // and the side panel's.
    void registerWindowActions();
    // Observes the helper's posts for the window's life, handing each to the
    // helper while the window lives.
    template <class Observer>
    void observePosts(Observer& observer);
    // Answers the helper's commands by name, handing each to the helper.
    template <class Performer>
    void answerCommands(Performer& performer)
    {
        for (const NamedCommand<Performer>& command : Performer::namedCommands())
            registerAction(command.name, [&performer, perform = command.perform](platform::Object* sender) {
                (performer.*perform)(sender);
            });
    }

    std::shared_ptr<CalendarViewController> m_calendarViewController;
    std::shared_ptr<BookmarkController> m_bookmarkController;
    std::shared_ptr<EventController> m_eventController;
    std::shared_ptr<platform::View> m_calendarNavigator;
    // The owner of the navigator matrix in the box; lives as long as the matrix.
    std::shared_ptr<ToolbarItemController> m_navigatorController;
    std::shared_ptr<platform::ScrollView> m_calendarScrollView;
    std::shared_ptr<CalendarView> m_calendarView;
    std::shared_ptr<StatusViewController> m_statusViewController;
    std::shared_ptr<ToolbarDelegate> m_toolbarDelegate;
    unsigned m_sheetCount = 0;
    bool m_acceptsFirstMouse = false;
    EventLookUpCommands m_lookUps{*this};
    WindowSubscriptions m_subscriptions{*this};
    WindowMenus m_menus{*this};
    WindowSearch m_search{*this};
    AuxiliaryWindowCommands m_auxiliaryWindows{*this};
    WindowMenuValidation m_menuValidation{*this};
    SourceListCommands m_sourceList{*this};
    PageLayoutCommands m_pageLayout{*this};
    WindowLoadObserver m_loadObserver{*this};
    SourceListObserver m_sourceListObserver{*this};
    WindowDocumentEdits m_documentEdits{*this};
};
