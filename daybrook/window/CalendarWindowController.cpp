/*
 * Runs a window onto a calendar document: builds the navigator strip and the scrolling calendar
 * page, restores and saves the layout, and answers menu, toolbar and notification traffic.
 * Construction wires up the view, bookmark and event controllers and registers the commands;
 * makeWindow then builds the content, and windowDidLoad selects a calendar, applies the stored
 * settings and starts observing. Much of the work is handed to member helpers, which live as long
 * as the window controller does. The value of m_sheetCount divides windows in two: at 0 a window
 * restores and saves its layout, while a higher number appears in the title and skips both.
 */
#include "daybrook/window/CalendarWindowController.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/model/CalendarRanges.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/BannerController.h"
#include "daybrook/views/CalendarItemCell.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/EventItemMenu.h"
#include "daybrook/views/SimpleClientView.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarNavigator.h"
#include "daybrook/window/CalendarWindowDocument.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"
#include "daybrook/window/EventController.h"
#include "daybrook/window/StatusViewController.h"
#include "daybrook/views/ToolbarDelegate.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/core/UndoManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Document.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ToolbarItem.h"
#include "platform/ui/WindowKeyNotifications.h"

#include <cmath>

namespace {

// The same key is written by postEventSelected and read by isOwnSender, so a change here has to
// hold for the posts of the day views as well.
const QString kSender = QStringLiteral("Sender");
const QString kEventSelected = QStringLiteral("EventSelected");
const QString kDay = QStringLiteral("Day");
// The navigator box's height above the calendar page.
constexpr double kNavigatorHeight = 28;
// A new window's content before any stored frame is applied.
const platform::Size kDefaultContentSize(900, 640);

DyCalendarManager& calendarManager() { return DyCalendarManager::sharedCalendarManager(); }

} // namespace

void CalendarWindowController::registerClass()
{
    platform::ClassRegistry<platform::WindowController>::shared().registerClass<CalendarWindowController>(
        DyCalendarWindowControllerSupport::kClassName);
}

// The three controllers are made before the body runs because the body hands out delegates to two
// of them at once. The delegates are plain pointers into this object, which is why the destructor
// takes them back.
CalendarWindowController::CalendarWindowController()
    : m_calendarViewController(std::make_shared<CalendarViewController>()),
      m_bookmarkController(std::make_shared<BookmarkController>()),
      m_eventController(std::make_shared<EventController>())
{
    m_calendarViewController->setDelegate(this);
    m_bookmarkController->setDelegate(&m_documentEdits);
    registerWindowActions();
    registerNavigationActions();
    // Each helper brings its own set of commands, and this call makes them answerable by the
    // window controller, so that a command sent along the responder chain to the window finds
    // them.
    answerCommands(m_lookUps);
    answerCommands(m_subscriptions);
    answerCommands(m_menus);
    answerCommands(m_auxiliaryWindows);
    answerCommands(m_sourceList);
    answerCommands(m_pageLayout);
}

// The body runs while the members still exist, so the other controllers are detached before
// m_documentEdits and the helpers go. Shared pointers held elsewhere could keep those controllers
// alive longer than this window.
CalendarWindowController::~CalendarWindowController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The lists outlive nothing of the window: they stop asking it.
    if (m_eventController)
        m_eventController->didHide(this);
    if (m_bookmarkController)
        m_bookmarkController->setDelegate(nullptr);
    if (m_calendarViewController)
        m_calendarViewController->setDelegate(nullptr);
}

// The handlers capture a plain this, so they must not be called once the controller is gone. The
// action names are matched as text, colon included, by the menus and views that send them.
void CalendarWindowController::registerWindowActions()
{
    registerAction(QStringLiteral("search:"), [this](platform::Object* sender) { m_search.search(sender); });
    // The menu bar's toggles of the window's bars.
    registerAction(QStringLiteral("toggleCalendarNavigator:"), [this](platform::Object* sender) { toggleCalendarNavigator(sender); });
    registerAction(QStringLiteral("toggleStatusBar:"), [this](platform::Object* sender) { toggleStatusBar(sender); });
    // The side panel's commands, which the View menu, new calendars and
    // search results send by name.
    registerAction(QStringLiteral("showBookmarks:"), [this](platform::Object* sender) { showBookmarks(sender); });
    registerAction(QStringLiteral("openBookmark:"), [this](platform::Object* sender) { openBookmark(sender); });
    registerAction(QStringLiteral("closeBookmark:"), [this](platform::Object* sender) { closeBookmark(sender); });
}

// ================= Building the window

std::shared_ptr<platform::Window> CalendarWindowController::makeWindow()
{
    // The new window is handed to buildContent as an argument and not fetched through window(),
    // since it is not yet this controller's window until it has been returned.
    auto window = std::make_shared<DyCalendarWindow>(platform::Rect(platform::Point(0, 0), kDefaultContentSize));
    buildContent(*window);
    return window;
}

// Splits the content into two strips that meet without a gap. With the default 900 by 640 content,
// the navigator takes y 612 to 640 and the page takes y 0 to 612.
void CalendarWindowController::buildContent(platform::Window& window)
{
    const platform::Rect content = window.contentView()->bounds();
    // The content's y grows upwards: the navigator lies along the top edge.
    m_calendarNavigator = std::make_shared<platform::View>(
        platform::Rect(0, content.height() - kNavigatorHeight, content.width(), kNavigatorHeight));
    // The flexible margin is the one below the box, so when the window grows taller the box keeps
    // its 28 points and stays at the top edge, while the page takes up the new height.
    m_calendarNavigator->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewMinYMargin);
    window.contentView()->addSubview(m_calendarNavigator);
    fillNavigatorBox();

    const platform::Rect pageFrame(0, 0, content.width(), content.height() - kNavigatorHeight);
    m_calendarScrollView = std::make_shared<platform::ScrollView>(pageFrame);
    m_calendarScrollView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    auto page = std::make_shared<CalendarView>(platform::Rect(platform::Point(0, 0), pageFrame.size));
    m_calendarScrollView->setDocumentView(page);
    window.contentView()->addSubview(m_calendarScrollView);
    // The page is kept here as a shared pointer, while the view controller is given a plain one on
    // the next line. The controller must know its page before either of them is woken.
    m_calendarView = page;
    m_calendarViewController->setCalendarView(page.get());
    m_calendarViewController->awakeFromNib();
    page->awakeFromNib();
}

void CalendarWindowController::fillNavigatorBox()
{
    // The navigator's buttons, centred in the box; their date commands go
    // to the first responder and so reach this controller.
    m_navigatorController = std::make_shared<CalendarNavigator>();
    // On failure the box stays in the window, empty, and the rest of the window is built as usual.
    // The nibView test also covers a load that succeeds without producing a view.
    if (!platform::ViewBuilders::loadNibNamed(CalendarNavigator::kNibName, *m_navigatorController)
        || !m_navigatorController->nibView()) {
        platform::log(QStringLiteral("CalendarWindowController: the navigator could not be built"));
        return;
    }
    const std::shared_ptr<platform::View> buttons = m_navigatorController->nibView();
    const platform::Rect box = m_calendarNavigator->bounds();
    const platform::Size size = buttons->frame().size;
    // Rounding down keeps the buttons on whole points, which avoids blurred edges. In a box 900
    // wide, buttons 301 wide would start at 299.5 and are placed at 299.
    buttons->setFrameOrigin(platform::Point(std::floor((box.width() - size.width) / 2), std::floor((box.height() - size.height) / 2)));
    // Both side margins stretch alike, so the buttons remain centred when the window is resized
    // without being placed again.
    buttons->setAutoresizingMask(platform::ViewMinXMargin | platform::ViewMaxXMargin);
    m_calendarNavigator->addSubview(buttons);
}

// The order matters here: side panel, calendar selection, toolbar, calendar type, date, bars, and
// last the observers and the title. The title is built from the calendar name, type and range, so
// it has to follow the steps that set those.
void CalendarWindowController::windowDidLoad()
{
    platform::Window* window = this->window();
    // The drawer needs the loaded window to attach to.
    setUpSidePanel();
    // Read before the base class runs, so that it tells what the list had selected on its own and
    // not what loading the window may have changed.
    const bool hadSelection = !m_bookmarkController->selectedItems().empty();
    const auto loadedCalendars = DyLoadedCalendarsSupport::sharedCalendarController();
    platform::WindowController::windowDidLoad();
    // The document binds the calendar its first window's list selects as
    // the windows are shown: a list without a selection selects the
    // document's own calendar, and nothing when the tree has no node for
    // it (a calendar opened by its path), never another calendar's row.
    if (!hadSelection)
        selectCategoryAndExpand(false);

    m_toolbarDelegate = ToolbarDelegate::toolbarDelegate(this, QStringLiteral("CalendarWindow"));
    window->setToolbar(m_toolbarDelegate->makeToolbar(QStringLiteral("CalendarToolbar")));

    // A window numbered 0 takes up the stored type, or Day when nothing is stored, and has its
    // frame fitted to the screen. A numbered window starts with Day whatever the store holds.
    if (m_sheetCount == 0) {
        const QString type = restoredCalendarType();
        m_calendarViewController->setCalendarType(type.isEmpty() ? kDay : type, false);
        fitUnsavedFrameToScreen();
    } else {
        m_calendarViewController->setCalendarType(kDay, true);
    }
    // Done after the type is set, so that the view shows the model's date in its final layout.
    // Without a model the view controller keeps the date it has.
    if (const std::shared_ptr<CalendarModel> model = calendarModel())
        m_calendarViewController->setSelectedDate(model->selectedDate());

    auto& defaults = platform::UserDefaults::standard();
    // buildContent has already put the navigator in place, so it is toggled when the setting is
    // off. The status bar is not part of that content and is toggled when its setting is on.
    if (!defaults.boolForKey(QStringLiteral("ShowCalendarNavigator")))
        toggleCalendarNavigator(this);
    if (defaults.boolForKey(QStringLiteral("ShowStatusBar")))
        toggleStatusBar(this);
    if (defaults.boolForKey(QStringLiteral("ShowLoadedCalendars")))
        m_auxiliaryWindows.showLoadedCalendarsWindow(true);
    if (loadedCalendars)
        loadedCalendars->update();

    observeNotifications();
    configureDrawer();
    synchronizeWindowTitleWithDocumentName();
    update();
    m_subscriptions.checkSubscriptionOfDocument();
}

// Looks up the type under the layout key of the document, or under this window's own key when the
// document is of another class. Though const, it changes the user defaults: the old entry is
// deleted, so a second call can't find it again.
QString CalendarWindowController::restoredCalendarType() const
{
    auto* document = dynamic_cast<CalendarWindowDocument*>(platform::WindowController::document());
    const QString key = document ? document->calendarLayoutKey() : calendarLayoutKey();
    auto& defaults = platform::UserDefaults::standard();
    QString type = defaults.persistentDomainForName(CalendarLayout::LayoutDomain)
                       .value(key)
                       .toMap()
                       .value(CalendarViewController::kLayoutKey)
                       .toString();
    // Earlier versions kept the type in a user default of its own: it moves
    // into the layout store once.
    const QString oldKey = QStringLiteral("Layout %1").arg(key);
    const QString old = defaults.stringForKey(oldKey);
    // A type in the layout store wins over the old entry. With Week in the store and Day in the
    // old entry the result is Week, and with nothing in the store it is Day.
    if (!old.isEmpty() && type.isEmpty())
        type = old;
    // Runs even when the old value lost or was missing, so a stale entry can't come back later if
    // the layout store is emptied.
    defaults.removeObjectForKey(oldKey);
    return type;
}

void CalendarWindowController::observeNotifications()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Dropping the earlier registrations first makes the method repeatable: a second call would
    // otherwise have each handler run twice for one post. It also clears those made by
    // observePosts, which register under the same observer, so they have to be added afterwards.
    center.removeObserver(this);
    const auto self = sharedAs<CalendarWindowController>();
    // The handlers hold a weak reference, so that being stored in the notification center doesn't
    // by itself keep this controller alive. A post that comes after its end is ignored.
    const std::weak_ptr<CalendarWindowController> weak = self;
    using Handler = void (CalendarWindowController::*)(const platform::Notification&);
    const std::pair<QString, Handler> table[] = {
        {SimpleClientView::ToggleSheetForDateNotification, &CalendarWindowController::toggleSheetForDate},
        {SimpleClientView::ToggleExpandModeNotification, &CalendarWindowController::toggleExpandMode},
        {platform::Window::DidBecomeMainNotification, &CalendarWindowController::mainWindowChanged},
        {platform::WindowDidResignKeyNotification, &CalendarWindowController::windowDidResignKey},
        {platform::WindowDidBecomeKeyNotification, &CalendarWindowController::windowDidBecomeKey},
    };
    // No object is given to filter by, so posts from other windows arrive too. The handlers
    // therefore compare the sender or the window themselves before they act.
    for (const auto& [name, handler] : table)
        center.addObserver(self, name, QVariant(), [weak, handler](const platform::Notification& notification) {
            if (const auto controller = weak.lock())
                ((*controller).*handler)(notification);
        });
    observePosts(m_loadObserver);
    observePosts(m_sourceListObserver);
    observePosts(m_documentEdits);
}

// Observer supplies a static list of notification names paired with its own member functions. The
// helper is captured by reference, so it must be a member of this controller; a temporary would be
// gone by the time a post arrives.
template <class Observer>
void CalendarWindowController::observePosts(Observer& observer)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::weak_ptr<platform::Object> weak = weak_from_this();
    for (const ObservedPost<Observer>& post : Observer::observedPosts())
        center.addObserver(sharedAs<CalendarWindowController>(), post.name, QVariant(),
                           [weak, &observer, handle = post.handle](const platform::Notification& notification) {
                               // The helper is the window's: it is there while the window is.
                               if (const auto window = weak.lock())
                                   (observer.*handle)(notification);
                           });
}

// ================= Life cycle

void CalendarWindowController::startLoad()
{
    if (const DyCalendarDocumentRef own = document())
        DyCalendarController::sharedController().startLoadForDocument(own);
}

// Posts a selection without an event, which tells the listeners that nothing is selected here any
// more. Numbered windows leave at once, since the item cell prototypes are released for the whole
// class and not for a single window.
void CalendarWindowController::willCloseWindow()
{
    if (m_sheetCount != 0)
        return;
    postEventSelected(nullptr);
    CalendarItemCell::releasePrototypes();
}

// The window numbered 0 takes its document with it. A numbered window does so just when the
// document has locked calendars; with no document of the expected class the answer is no.
bool CalendarWindowController::shouldCloseDocument() const
{
    if (m_sheetCount == 0)
        return true;
    const auto* document = dynamic_cast<const CalendarWindowDocument*>(platform::WindowController::document());
    return document && document->hasLockedCalendars();
}

void CalendarWindowController::willRemove()
{
    if (m_statusViewController && m_statusViewController->isVisible())
        m_statusViewController->hide(this);
    m_eventController->didHide(this);
}

// Saves the drawer state, the panel sizes and the view's layout for the window numbered 0, so
// numbered windows can't overwrite what it stored.
void CalendarWindowController::saveLayout()
{
    if (m_sheetCount != 0)
        return;
    // State 2 alone counts as an open drawer. Every other state is stored as closed.
    const bool open = bookmarkState() == 2;
    if (CalendarLayout* layout = calendarLayout())
        layout->setDictionaryValue(open, kShowDrawerKey);
    // The drawer state goes to the calendar's own layout above in each case, but the
    // application-wide defaults are written just by the default calendar's window, so that other
    // calendars don't change them. A missing size or frame leaves the earlier value in place.
    if (isDefaultWindowController()) {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject(open, kShowDrawerKey);
        if (const auto size = sidePanelContentSize())
            defaults.setObject(platform::toString(*size), kDrawerSizeKey);
        if (const auto frame = sourceListPaneFrame())
            defaults.setObject(platform::toString(*frame), kBookmarkFrameKey);
    }
    m_calendarViewController->saveLayout();
}

void CalendarWindowController::postEventSelected(const std::shared_ptr<Event>& event, const QVariantMap& entries)
{
    // The item views and the page know their window by "Window", the event
    // list by a sender that has one.
    QVariantMap info{{kSender, platform::objectVariant(this)}};
    if (isWindowLoaded())
        info.insert(QStringLiteral("Window"), platform::objectVariant(window()));
    if (event)
        info.insert(QStringLiteral("Event"), platform::toVariant(event));
    // Inserted last, so a caller's entry replaces one set above under the same key. Passing its
    // own Sender, for instance, makes the post appear to come from another object.
    info.insert(entries);
    platform::NotificationCenter::defaultCenter().postNotificationName(kEventSelected, info);
}

// ================= Accessors

platform::View* CalendarWindowController::calendarView() const { return m_calendarView.get(); }

platform::View* CalendarWindowController::selectedClientView() const
{
    return m_calendarView ? m_calendarView->selectedClientView() : nullptr;
}

CalendarLayout* CalendarWindowController::calendarLayout() const { return m_calendarViewController->calendarLayout(); }

// Hides the base class method of the same name, which is why other places here call the base one
// by its full name. This one returns a shared reference that keeps the document alive during the
// caller's work.
DyCalendarDocumentRef CalendarWindowController::document() const
{
    platform::Document* own = platform::WindowController::document();
    return own ? own->sharedAs<DyCalendarDocument>() : nullptr;
}

// A plain pointer for short use, null when there is no document or it is of another class. Callers
// that need the document to stay alive use document() instead.
DyCalendarDocument* CalendarWindowController::calendarDocument() const
{
    return dynamic_cast<DyCalendarDocument*>(platform::WindowController::document());
}

platform::Window* CalendarWindowController::eventListWindow() const
{
    return isWindowLoaded() ? const_cast<CalendarWindowController*>(this)->window() : nullptr;
}

// Derives the key under which this calendar's layout is stored. The location comes from the tree
// node, first its local attribute, then href, then the repository name, and is brought to one form
// so that different spellings of a file share a key. Without a document the key is empty, and
// without a node it is the plain repository name.
QString CalendarWindowController::calendarLayoutKey() const
{
    const DyCalendarDocumentRef own = document();
    if (!own)
        return QString();
    const QString repositoryName = own->documentRepositoryName();
    const DyCalendarRef calendar = calendarManager().calendarForDocument(own);
    // The calendar's own node is preferred. The bookmark list is asked when the calendar isn't
    // registered with the manager or has no node.
    DyXMLNodeRef node = calendar ? calendar->category() : nullptr;
    if (!node)
        node = m_bookmarkController->categoryForDocument(own.get());
    if (!node)
        return repositoryName;
    QString location = node->attributeValueForName(QStringLiteral("local"));
    if (location.isEmpty())
        location = node->attributeValueForName(QStringLiteral("href"));
    if (location.isEmpty())
        location = repositoryName;
    if (location.isEmpty())
        return repositoryName;

    const QUrl parsed = platform::URLText::urlWithString(location);
    QUrl url;
    // A text without a scheme, such as Home.ics, is taken as a path and resolved. A file URL goes
    // through the same resolving below, so both ways of naming one file end in the same key.
    if (!parsed.isValid() || parsed.scheme().isEmpty()) {
        url = platform::URLText::fileURLWithPath(DyDocumentLocation::resolvedPath(location));
    } else if (parsed.isLocalFile()) {
        url = platform::URLText::fileURLWithPath(DyDocumentLocation::resolvedPath(parsed.toLocalFile()));
    } else if (const QString scheme = parsed.scheme().toLower(); scheme == QStringLiteral("http") || scheme == QStringLiteral("webcal")) {
        // A subscription is known by the file its downloaded copy is kept in.
        const DyCalendarRef owner = calendar ? calendar : own->calendar();
        // The loader needs a calendar to name the local copy. If neither the manager nor the
        // document has one, or the loader's answer is not a valid URL, the subscription's remote
        // URL serves as the key instead.
        url = owner ? calendarManager().loader().localURLForCalendar(DyDocumentLocation::withURL(parsed), owner).url()
                    : parsed;
        if (!url.isValid())
            url = parsed;
    } else {
        url = parsed;
    }
    // Falls back on the location as it was written, so that a location which makes no usable URL
    // still gets a key of its own.
    if (!url.isValid())
        return DyDocumentLocation::documentPathForKey(location);
    return DyDocumentLocation::documentPathForKey(url.isLocalFile() ? url.toLocalFile()
                                                                       : DyDocumentLocation::absoluteString(url));
}

// The model's calendar comes first. When the model holds just a path, the manager is asked for the
// calendar at that path, so the result can still be null and callers have to check it.
std::shared_ptr<DyCalendar> CalendarWindowController::selectedCalendar() const
{
    const std::shared_ptr<CalendarModel> model = calendarModel();
    if (!model)
        return nullptr;
    if (model->selectedCalendar())
        return model->selectedCalendar();
    return calendarManager().calendarForDocumentPath(model->selectedDocumentPath());
}

QString CalendarWindowController::calendarName() const
{
    if (const DyCalendarRef calendar = selectedCalendar())
        return calendar->localizedName();
    // A calendar opened by its path that the calendar tree does not list
    // yet still names its window after its file. The base's name is asked
    // for: the calendar document's own display name asks this window.
    const platform::Document* own = platform::WindowController::document();
    return own ? own->platform::Document::displayName() : QString();
}

// The model is tested for presence alone; the type and range come from the view controller. This
// and calendarTitleForSelectedDay differ in the last argument, and the window title uses the other
// one.
QString CalendarWindowController::calendarTitle() const
{
    const std::shared_ptr<CalendarModel> model = calendarModel();
    return model ? CalendarRanges::descriptionForCalendarType(m_calendarViewController->calendarType(),
                                                              m_calendarViewController->calendarRange(), false)
                 : QString();
}

QString CalendarWindowController::calendarTitleForSelectedDay() const
{
    const std::shared_ptr<CalendarModel> model = calendarModel();
    return model ? CalendarRanges::descriptionForCalendarType(m_calendarViewController->calendarType(),
                                                              m_calendarViewController->calendarRange(), true)
                 : QString();
}

// The proposed name is ignored in favour of the calendar's own. For a calendar Work in the window
// numbered 2, showing May, the title becomes Work [2] - May. If either part is empty the dash is
// left out.
QString CalendarWindowController::windowTitleForDocumentDisplayName(const QString&) const
{
    QString name = calendarName();
    if (m_sheetCount != 0)
        name = QStringLiteral("%1 [%2]").arg(name).arg(m_sheetCount);
    const QString sub = calendarTitleForSelectedDay();
    if (sub.isEmpty())
        return name;
    if (name.isEmpty())
        return sub;
    // Both texts are filled in by one call, so a %2 inside the calendar's name isn't mistaken for
    // the second placeholder.
    return QStringLiteral("%1 - %2").arg(name, sub);
}

// True for the window numbered 0 whose document is the default calendar's file. Both locations go
// through documentPathForKey before they are compared, since a file URL and a stored file name
// would not match as plain text. A document that isn't a local file is compared by its URL string.
bool CalendarWindowController::isDefaultWindowController() const
{
    if (m_sheetCount != 0)
        return false;
    const DyCalendarDocument* own = calendarDocument();
    if (!own)
        return false;
    DyCalendarController& controller = DyCalendarController::sharedController();
    const QUrl url = DyCalendarController::urlForDocument(*own);
    const QString documentSide = url.isLocalFile()
                                     ? DyDocumentLocation::documentPathForKey(DyDocumentLocation::absoluteString(url))
                                     : DyCalendarController::urlStringForDocument(*own);
    return documentSide == DyDocumentLocation::documentPathForKey(controller.defaultCategoryFileName());
}

// Asks whether the node, found by its uid, lies under this window's document in the manager's
// view. A null node or a window without a document gives false.
bool CalendarWindowController::containsDocument(const DyXMLNodeRef& node) const
{
    const DyCalendarDocumentRef own = document();
    return node && own
           && calendarManager().isIDChildOfDocument(node->attributeValueForName(QStringLiteral("uid")), own);
}

// ================= Undo

const std::shared_ptr<platform::UndoManager>& CalendarWindowController::sharedTextViewUndoManager()
{
    // One manager, made on first use and kept until the program ends, serves the text views of all
    // calendar windows.
    static const auto manager = std::make_shared<platform::UndoManager>();
    return manager;
}

// While a text view has the focus, undo goes to the shared text manager, which keeps typing steps
// out of the document's undo history. Otherwise the document's manager answers, or null without a
// document.
platform::UndoManager* CalendarWindowController::windowWillReturnUndoManager(platform::Window* window)
{
    if (window && dynamic_cast<platform::TextView*>(window->firstResponder()))
        return sharedTextViewUndoManager().get();
    platform::Document* own = platform::WindowController::document();
    return own ? own->undoManager() : nullptr;
}

// ================= Main and key windows

void CalendarWindowController::mainWindowChanged(const platform::Notification& notification)
{
    setMainWindow(dynamic_cast<platform::Window*>(notification.objectRef().get()));
}

void CalendarWindowController::setMainWindow(platform::Window* window)
{
    // The notification reports other windows too, so this acts just when our own window has become
    // the main one. The loaded test comes before window() is asked.
    if (!window || !isWindowLoaded() || window != this->window())
        return;
    m_acceptsFirstMouse = false;
    selectCategoryAndExpand(true);
}

namespace {

// The inspector's window, once the inspector has made it.
platform::Window* loadedInspectorWindow()
{
    const auto inspector = DyInspectorSupport::sharedInspectorController();
    return inspector ? inspector->window() : nullptr;
}

} // namespace

// The flag turns true when the window giving up the keys is the inspector and false when it is
// another one, so it tells which window lost the keys last. It is also cleared when this window
// becomes the main one.
void CalendarWindowController::windowDidResignKey(const platform::Notification& notification)
{
    platform::Window* inspector = loadedInspectorWindow();
    m_acceptsFirstMouse = inspector && notification.objectRef().get() == inspector;
}

void CalendarWindowController::windowDidBecomeKey(const platform::Notification& notification)
{
    platform::Window* inspector = loadedInspectorWindow();
    if (!inspector || notification.objectRef().get() != inspector || !isWindowLoaded())
        return;
    // An open in-place edit is committed before the inspector takes over.
    platform::Window* own = window();
    // Making the window its own first responder asks the text view to finish. If the text view
    // refuses, editing is ended by force, so the inspector doesn't open over a half-typed value.
    if (dynamic_cast<platform::TextView*>(own->firstResponder()) && !own->makeFirstResponder(own))
        own->endEditingFor(nullptr);
}

// A target that is null, is no responder or doesn't know the action is passed over without a
// message, so callers can't tell from here whether the command ran.
void CalendarWindowController::perform(const QString& action, platform::Object* target, platform::Object* argument)
{
    if (auto* responder = dynamic_cast<platform::Responder*>(target); responder && responder->respondsToAction(action))
        responder->performAction(action, argument);
}

void CalendarWindowController::cancelKey(platform::Object*)
{
    const auto& banner = BannerController::sharedBannerController();
    // The loaded test stands first so that cancelling does not ask a banner for a window it hasn't
    // made yet.
    if (banner->isWindowLoaded() && banner->window()->isVisible())
        banner->window()->orderOut();
}

// ================= Toggles from the day views

bool CalendarWindowController::isOwnSender(const QVariantMap& dictionary) const
{
    const platform::ObjectRef sender = platform::objectFromVariant(dictionary.value(kSender));
    if (!sender || !isWindowLoaded())
        return false;
    if (const auto* view = dynamic_cast<const platform::View*>(sender.get()))
        return view->window() == const_cast<CalendarWindowController*>(this)->window();
    if (const auto* window = dynamic_cast<const platform::Window*>(sender.get()))
        return window == const_cast<CalendarWindowController*>(this)->window();
    if (const auto* controller = dynamic_cast<const platform::WindowController*>(sender.get()))
        return controller == this;
    return false;
}

void CalendarWindowController::toggleSheetForDate(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    if (!isOwnSender(info))
        return;
    platform::Window* own = window();
    // Editing is closed before the layout changes, because the text view being edited may belong
    // to the view that is about to be replaced.
    if (!own->makeFirstResponder(own))
        own->endEditingFor(nullptr);
    const QString sheet = info.value(QStringLiteral("Sheet")).toString();
    // A post that names a sheet switches to that type; one without a name toggles the current
    // sheet. The animation mode has to be set before the switch it is meant for.
    if (!sheet.isEmpty()) {
        m_calendarViewController->setAnimationMode(5);
        m_calendarViewController->setCalendarType(sheet);
    } else {
        perform(QStringLiteral("toggleSheet:"), m_calendarViewController.get(), this);
    }
    const QVariant date = info.value(QStringLiteral("Date"));
    // The date is applied after the type, so the new layout is the one that moves to it. A post
    // without a usable date leaves the selected date alone.
    if (date.canConvert<platform::CalendarDate>())
        setSelectedDate(date.value<platform::CalendarDate>());
}

void CalendarWindowController::toggleExpandMode(const platform::Notification& notification)
{
    if (!isOwnSender(notification.objectDictionary()))
        return;
    m_calendarViewController->setAnimationMode(6);
    perform(QStringLiteral("toggleAutoCollapseViews:"), m_calendarViewController.get(), this);
}

// ================= Reloads

void CalendarWindowController::reloadDocument()
{
    // The selection is dropped first, then the model's cache, and then the calendars are read
    // again. In this order neither the selection nor the cache holds on to events from before the
    // reload.
    setSelectedEvent(nullptr);
    if (const std::shared_ptr<CalendarModel> model = calendarModel())
        model->clearCache();
    if (auto* own = dynamic_cast<CalendarWindowDocument*>(platform::WindowController::document()))
        own->reloadCalendars();
}

// ================= Menu validation and the toolbar

std::optional<bool> CalendarWindowController::validateMenuItem(platform::MenuItem& item)
{
    // Tests whether there is an answer, not whether it is yes. A firm no from the helper is
    // returned as it is, and just an empty answer passes the item on to the base class.
    if (const std::optional<bool> answer = m_menuValidation.validateMenuItem(item))
        return answer;
    // The other commands, the document's among them, judge themselves.
    return platform::WindowController::validateMenuItem(item);
}

platform::Responder* CalendarWindowController::targetForKey(const QString& key)
{
    if (key == QLatin1String("delegate"))
        return this;
    if (key == QLatin1String("window"))
        return window();
    if (key == QLatin1String("controller"))
        return viewController();
    // The document and the side panel are no responders of their own here:
    // their items reach them along the window's chain, through this
    // controller. "firstResponder" and anything else: no target either.
    return nullptr;
}

std::shared_ptr<platform::Menu> CalendarWindowController::menuForKey(const QString& key)
{
    if (key == QLatin1String("infoMenu"))
        return EventItemMenu::infoMenuWithKeyEquivalents(false, false);
    return nullptr;
}

// Returns the view of the first item with this identifier, or null if the window, toolbar, item or
// view is missing. The pointer belongs to the toolbar item and must not be kept beyond it.
platform::View* CalendarWindowController::toolbarItemView(const QString& identifier) const
{
    if (!isWindowLoaded())
        return nullptr;
    const std::shared_ptr<platform::Toolbar>& toolbar = const_cast<CalendarWindowController*>(this)->window()->toolbar();
    if (!toolbar)
        return nullptr;
    for (const auto& item : toolbar->items())
        if (item->itemIdentifier() == identifier)
            return item->view().get();
    return nullptr;
}

std::vector<std::shared_ptr<platform::Menu>> CalendarWindowController::toolbarItemMenus() const
{
    std::vector<std::shared_ptr<platform::Menu>> menus;
    if (!isWindowLoaded())
        return menus;
    const std::shared_ptr<platform::Toolbar>& toolbar = const_cast<CalendarWindowController*>(this)->window()->toolbar();
    if (!toolbar)
        return menus;
    // Items without a menu form, or whose form has no submenu, are left out, so the result can be
    // shorter than the toolbar. The menus are shared with the items, so changing one here changes
    // what the toolbar shows.
    for (const auto& item : toolbar->items())
        if (const auto& form = item->menuFormRepresentation(); form && form->submenu())
            menus.push_back(form->submenu());
    return menus;
}
