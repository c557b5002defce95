/*
 * Runs the synchronization window, which has a push side and a pull side, each a DySyncDocument;
 * m_displayType chooses the one that the tables, the count and the Sync button work on.
 * showWindow() prepares both, and documentLoaded() finishes the push data and enables the
 * controls. syncNow() holds the current side in m_sessionDocument and hands its data source to the
 * DySync engine, whose progress arrives in the sync... callbacks until postFinished() lets the
 * side go. Items pass from the document's model through setEvents() into m_events, which answers
 * for the event table's rows. The window is built on first use.
 */
#include "daybrook/window/DySyncController.h"

#include "daybrook/interchange/DySync.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarDataSource.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/DyEventTableController.h"
#include "daybrook/views/DyEventTableView.h"

#include "platform/core/AttributedString.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawer.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/TableColumn.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <utility>

using platform::Rect;
using platform::StringsTable::localizedString;

namespace {

// The window starts with a content area of 560 by 70 and grows once by kContentHeight, to 370,
// when showContentView() adds the tables.
constexpr double kWidth = 560;
constexpr double kTopHeight = 70;
constexpr double kContentHeight = 300;
const QString kPushSession = QStringLiteral("SyncSession");
const QString kPullSession = QStringLiteral("SyncPullSession");

// False when either side is null, so a notice without an object or sender never matches, not even
// against a null pointer.
bool isSameObject(const platform::ObjectRef& object, const platform::Object* other)
{
    return object && other && object.get() == other;
}

} // namespace

std::shared_ptr<DySyncController> DySyncController::sharedController()
{
    static std::shared_ptr<DySyncController> shared;
    if (!shared) {
        shared = std::make_shared<DySyncController>();
        // Its window goes while the application object still lives.
        platform::SharedInstances::releaseAtEnd([] { shared.reset(); });
    }
    return shared;
}

// The observer is an object of its own that stands for this controller at the notification center,
// so stopObserving() can drop both registrations with one call. The actions are registered by the
// names that the controls in loadWindow() send.
DySyncController::DySyncController() : m_observer(std::make_shared<platform::Object>())
{
    registerAction(QStringLiteral("syncNow:"), [this](platform::Object*) { syncNow(); });
    registerAction(QStringLiteral("setDisplayModeAction:"), [this](platform::Object* sender) { setDisplayModeAction(sender); });
    registerAction(QStringLiteral("showLog:"), [this](platform::Object*) { showLog(); });
    registerAction(QStringLiteral("hideLog:"), [this](platform::Object*) { hideLog(); });
    registerAction(QStringLiteral("toggleLog:"), [this](platform::Object*) { toggleLog(); });
    registerAction(QStringLiteral("showContentView:"), [this](platform::Object*) { showContentView(); });
    registerAction(QStringLiteral("hideContentView:"), [](platform::Object*) {});
    registerAction(QStringLiteral("toggleContentView:"), [this](platform::Object*) { toggleContentView(); });
}

DySyncController::~DySyncController()
{
    // The notice handlers capture this, so they must be gone before the members are. The drawer
    // holds the window as a plain pointer, which is cleared here before the window is destroyed.
    stopObserving();
    if (m_logDrawer)
        m_logDrawer->setParentWindow(nullptr);
}

// ================= Showing and closing

void DySyncController::showWindow(platform::Object*)
{
    // Comes first because everything after it works on currentDocument(), which has to be the push
    // side. It also loads the window, as it reaches for the display mode button.
    setUseCalendarsToPush(true);
    window()->makeKeyAndOrderFront();
    calendarController().setSelection({});
    eventController().setSelection(std::nullopt);
    observe();
    // The pull side is closed and fetched again at each showing, while the push side is fetched
    // once and then only has its source reverted.
    if (m_pullDocument)
        m_pullDocument->close();
    m_pullDocument = DyRemoteDocument::documentWithIdentifier<DySyncDocument>(kPullSession);
    const bool first = !m_pushDocument;
    // On the first showing the push data is not ready yet, so no session may start. The buttons
    // come back through setSyncing(false), either in documentLoaded() or below when nothing is
    // marked.
    if (first) {
        syncButton().setEnabled(false);
        syncModeButton().setEnabled(false);
        m_pushDocument = DyRemoteDocument::documentWithIdentifier<DySyncDocument>(kPushSession);
    }
    m_pushDocument->dataSource()->revertSource();
    // Without marked calendars the push is already finished on return, so there is no load to wait
    // for and the controls are enabled at once.
    if (!pushMarkedCalendars())
        setSyncing(false);
    resetDisplayMode();
    update();
}

// Returns true when calendars were handed to the push document; its data is then finished later,
// in documentLoaded(). Returns false when none are marked and the empty push was finished here.
bool DySyncController::pushMarkedCalendars()
{
    if (const auto toPush = calendarsToPush()) {
        m_pushDocument->setCalendars(toPush);
        return true;
    }
    // Nothing marked: nothing to load (loading the side's own empty place
    // would only fail), the empty push is ready now, and this computer can
    // still pull.
    m_pushDocument->prepareToSync(nullptr);
    // The source is reverted before finalizePushData(), so the empty push is not finished on top
    // of what an earlier one left in it.
    m_pushDocument->dataSource()->revertSource();
    m_pushDocument->finalizePushData();
    return false;
}

bool DySyncController::windowShouldClose(platform::Window*)
{
    platform::log(QStringLiteral("DySyncController: -windowShouldClose:"));
    stopObserving();
    // A pull side still being synced is closed when its session ends.
    if (m_pullDocument && m_pullDocument != m_sessionDocument)
        m_pullDocument->close();
    // Only this controller's hold on the pull side ends here. If a session is using it,
    // m_sessionDocument still keeps it alive until postFinished().
    m_pullDocument.reset();
    // With the pull side gone, currentDocument() would be null in pull mode, so the window returns
    // to the push side.
    if (!m_displayType)
        setUseCalendarsToPush(true);
    return true;
}

void DySyncController::observe()
{
    // showWindow() may run again while the window is open; removing the old registrations first
    // keeps each notice from being handled twice.
    stopObserving();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(m_observer, DyDocumentLoadedFinished, QVariant(), [this](const platform::Notification& n) { documentLoaded(n); });
    center.addObserver(m_observer, QStringLiteral("CategoriesChanged"), QVariant(),
                       [this](const platform::Notification& n) { categoriesChanged(n); });
}

void DySyncController::stopObserving() { platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get()); }

// ================= Sides

DySyncDocument* DySyncController::currentDocument() const
{
    // Null before the first showing, and in pull mode once the pull side has been released;
    // callers check for it.
    return (m_displayType ? m_pushDocument : m_pullDocument).get();
}

// The display mode button stays enabled during a session, so the visible side may differ from the
// one being synced. The session's side takes precedence here.
DySyncDocument* DySyncController::sessionDocument() const { return m_sessionDocument ? m_sessionDocument.get() : currentDocument(); }

void DySyncController::setUseCalendarsToPush(bool push)
{
    // Tag 0 is the push side and tag 1 the pull side, as loadWindow() gives them to the items.
    // Only the flag and the button change; the caller must refresh the tables.
    m_displayType = push;
    if (!displayModeButton().selectItemWithTag(push ? 0 : 1))
        displayModeButton().selectItemAtIndex(0);
}

std::optional<DyCalendarList> DySyncController::calendarsToPush()
{
    return DyCalendarController::sharedController().calendarsToSync();
}

std::optional<DyCalendarList> DySyncController::calendarsToPull() const
{
    DySyncDocument* document = currentDocument();
    if (!document)
        return std::nullopt;
    return DyCalendarManager::sharedCalendarManager().calendarsExcludingDocumentPath(document->documentLocation());
}

void DySyncController::setDisplayModeAction(platform::Object*)
{
    const bool push = displayModeButton().selectedTag() == 0;
    // Choosing the side already shown changes nothing. Going on would check all its calendars
    // again and lose the user's selection.
    if (push == m_displayType)
        return;
    setUseCalendarsToPush(push);
    resetDisplayMode();
    update();
}

QVariantMap DySyncController::fetchConfiguration() const
{
    QVariantMap configuration{{QStringLiteral("events"), QVariantList{0, 1, 2, 3}},
                              {QStringLiteral("todos"), QVariantList{0, 1, 2, 3, 4}},
                              {QStringLiteral("notes"), QVariantList{0, 1, 2, 3}},
                              {QStringLiteral("displayTimeless"), true}};
    // Uses the member and not calendarController(), which would load the window and is not
    // available to a const method. The "calendars" key is left out when nothing is checked, so
    // callers must handle an empty selection themselves.
    const DyCalendarList checked = m_calendarController ? m_calendarController->selection() : DyCalendarList();
    if (!checked.empty())
        configuration.insert(QStringLiteral("calendars"), platform::toVariant(checked));
    return configuration;
}

void DySyncController::resetDisplayMode()
{
    // Checks every calendar of the current side and then lists their items, so any narrower choice
    // the user made is replaced.
    calendarController().setSelection(calendars());
    showItemsOfCheckedCalendars();
}

void DySyncController::selectionForCalendar(const DyCalendarRef&, bool, int)
{
    // The arguments are not needed: the whole selection is read again, whichever calendar was
    // switched.
    showItemsOfCheckedCalendars();
    update();
}

void DySyncController::showItemsOfCheckedCalendars()
{
    DySyncDocument* document = currentDocument();
    CalendarModel* model = document ? document->calendarModel() : nullptr;
    // An empty selection must not reach the fetch, because fetchConfiguration() would then carry
    // no "calendars" entry to limit it. No value is set instead, which empties the table.
    if (model && !calendarController().selection().empty())
        setEvents(DyCalendarDataSource::eventsFromModel(*model, fetchConfiguration()));
    else
        setEvents(std::nullopt);
}

void DySyncController::setEvents(const std::optional<EventList>& events)
{
    // m_events is replaced before the table controller updates, since eventAtIndex() and
    // numberOfEventsInView() answer from it. The selection follows last, when the rows are the new
    // ones; all items start out selected.
    m_events = events;
    if (DySyncDocument* document = currentDocument())
        document->setEvents(events);
    platform::ObjectList all;
    if (events)
        all.assign(events->begin(), events->end());
    eventController().update(nullptr);
    eventController().setSelection(all);
}

QString DySyncController::summaryLine() const
{
    DySyncDocument* document = currentDocument();
    const int calendarCount = document ? int(document->calendars().size()) : 0;
    const int eventCount = m_events ? int(m_events->size()) : 0;
    // Each replacement takes the first "%d" still in the line, so with 3 calendars and 12 events
    // the first pass gives "3 Calendar(s) with %d Event(s)" and the second fills in 12. A
    // translation must keep both marks, calendars first.
    QString line = localizedString(QStringLiteral("%d Calendar(s) with %d Event(s)"));
    line.replace(line.indexOf(QStringLiteral("%d")), 2, QString::number(calendarCount));
    line.replace(line.indexOf(QStringLiteral("%d")), 2, QString::number(eventCount));
    return line;
}

void DySyncController::update()
{
    // Refreshes the count and both tables from the current side. The last step adds the tables to
    // the window if they are not in it yet, so the first update also enlarges the window.
    countLabel().setStringValue(summaryLine());
    calendarController().update();
    eventController().update(nullptr);
    showContentView();
}

DyCalendarList DySyncController::calendars() const
{
    DySyncDocument* document = currentDocument();
    return document ? document->calendars() : DyCalendarList();
}

// ================= Notices

void DySyncController::documentLoaded(const platform::Notification& notification)
{
    // Other documents send the same notice when they load; only the push side's own is taken.
    if (!m_pushDocument || !isSameObject(notification.objectRef(), static_cast<platform::Object*>(m_pushDocument.get())))
        return;
    platform::log(QStringLiteral("DySyncController: documentLoaded: %1").arg(notification.name));
    // The old items are dropped before the push data is finished, and resetDisplayMode() then
    // lists the items anew. The controls are enabled only after that, so a session cannot start on
    // unfinished data.
    setEvents(std::nullopt);
    m_pushDocument->finalizePushData();
    resetDisplayMode();
    setSyncing(false);
    update();
}

void DySyncController::categoriesChanged(const platform::Notification& notification)
{
    const platform::ObjectRef sender = platform::objectFromVariant(notification.objectDictionary().value(QStringLiteral("Sender")));
    // Skips notices this controller sent itself, and those that come while the window is unbuilt
    // or hidden or before a push side exists. m_window is read directly so that a notice does not
    // build the window.
    if (isSameObject(sender, this) || !m_window || !m_window->isVisible() || !m_pushDocument)
        return;
    setEvents(std::nullopt);
    // The result is not needed, as the buttons keep their state here. If calendars are marked,
    // documentLoaded() finishes the push after their load.
    pushMarkedCalendars();
    resetDisplayMode();
    update();
}

// ================= Sessions

void DySyncController::syncNow()
{
    DySyncDocument* document = currentDocument();
    if (!document)
        return;
    // Set before the engine starts, so callbacks that come while its syncNow() is still running
    // find the right side. The shared pointer also keeps the document alive if the window is
    // closed meanwhile.
    m_sessionDocument = m_displayType ? m_pushDocument : m_pullDocument;
    document->prepareToSync(this);
    if (const auto engine = DySync::sharedSyncManager()) {
        engine->setSyncSource(document->dataSource());
        engine->syncNow(this);
    } else {
        // No engine means no session and no callback to end one, so the side is let go at once.
        m_sessionDocument.reset();
    }
}

// Serves both the end of a load and the course of a session. The display mode button is left
// enabled, so the user can look at the other side meanwhile.
void DySyncController::setSyncing(bool syncing)
{
    syncButton().setEnabled(!syncing);
    syncModeButton().setEnabled(!syncing);
    syncProgress().setHidden(!syncing);
    if (syncing)
        syncProgress().startAnimation(this);
    else
        syncProgress().stopAnimation(this);
}

void DySyncController::syncWillStartSession(const platform::ObjectRef&)
{
    setSyncing(true);
    // Undo steps recorded before the session are dropped, since the session may change the data
    // they refer to.
    m_undoManager.removeAllActions();
    // The mode is the item's position: "Replace Data on This Computer" is the third item and gives
    // 2.
    if (const auto engine = DySync::sharedSyncManager())
        engine->setPreferredSyncMode(syncModeButton().indexOfSelectedItem());
}

void DySyncController::syncDidPushDataForSession(const platform::ObjectRef&)
{
    // Lists the current side again with all calendars checked, as the push is over.
    resetDisplayMode();
    update();
}

void DySyncController::syncWillPullDataForSession(const platform::ObjectRef&) { update(); }

void DySyncController::syncDidPullDataForSession(const platform::ObjectRef&)
{
    // The pulled data belongs to the session's side, which may not be the one on screen, so that
    // document is finished first; the tables are then filled from the visible one.
    if (DySync::sharedSyncManager())
        if (DySyncDocument* document = sessionDocument())
            document->finalizePullData();
    resetDisplayMode();
    update();
}

void DySyncController::syncDidCleanup(const platform::ObjectRef&)
{
    setSyncing(false);
    update();
}

void DySyncController::syncDidFinishSyncingWithSuccess(const platform::ObjectRef&, bool success, const QString& error)
{
    // Success and failure end the same way; only the wording and the color of the log line differ.
    logMessageError(QStringLiteral("sync did finish %1 %2").arg(success ? QStringLiteral("successful") : QStringLiteral("unsuccessful"), error),
                    !success);
    setSyncing(false);
    postFinished();
}

void DySyncController::syncAbortedSessionWithError(const QString& error)
{
    logMessageError(QStringLiteral("sync aborted with error: %1").arg(error), true);
    postFinished();
}

void DySyncController::postFinished()
{
    // The member is emptied before the notice goes out, so an observer that starts another session
    // does not have it cleared afterwards. The local pointer keeps the document alive through the
    // notice and the closing below.
    const std::shared_ptr<DySyncDocument> session = std::exchange(m_sessionDocument, nullptr);
    // If no session side is held, the notice names the current side, or carries an empty object
    // when there is none either.
    DySyncDocument* document = session ? session.get() : currentDocument();
    const QVariant object = document ? platform::toVariant(document->sharedAs<DySyncDocument>()) : QVariant();
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("DySyncFinished"), object);
    // The window was closed during the session: the pull side it synced goes now.
    if (session && session != m_pushDocument && session != m_pullDocument)
        session->close();
}

// ================= The log

void DySyncController::logMessageError(const QString& message, bool error)
{
    // The engine's text goes as it is: never a format.
    platform::log(message);
    // Opening the drawer also makes sure the window and its log view exist before text is added.
    showLog();
    platform::TextAttributes attributes;
    attributes.font = platform::QtFont::userFixedPitchFontOfSize(10);
    attributes.foregroundColor = error ? platform::RGBColor{204, 0, 0, 255} : platform::RGBColor{64, 64, 64, 255};
    // The text so far is copied, extended by one line and set again, so earlier lines keep their
    // colors: red for errors, dark gray for the rest.
    platform::MutableAttributedString text(logView().attributedString());
    text.append(message + u'\n', attributes);
    logView().setAttributedString(text);
}

void DySyncController::showLog()
{
    // Only a fully closed drawer is opened; one that is just opening or closing is left to finish.
    if (logDrawer().state() == platform::DrawerState::Closed)
        logDrawer().open();
}

void DySyncController::hideLog()
{
    if (logDrawer().state() == platform::DrawerState::Open)
        logDrawer().close();
}

void DySyncController::toggleLog()
{
    // A drawer between the two states matches neither test, so a click during its movement has no
    // effect.
    if (logDrawer().state() == platform::DrawerState::Closed)
        logDrawer().open();
    else if (logDrawer().state() == platform::DrawerState::Open)
        logDrawer().close();
}

// ================= The content view

bool DySyncController::isContentShown() const { return m_contentView && m_contentView->superview(); }

void DySyncController::showContentView()
{
    // The content view's superview serves as the flag, so the window grows only once. Before the
    // window is built the answer is no, and window() below then builds it.
    if (isContentShown())
        return;
    // The top edge stays; the window grows down by the content's height.
    Rect frame = window()->frame();
    // The origin is the lower left corner: a window at y 500 and 92 high, with its top at 592,
    // becomes y 200 and 392 high, and the top is still 592.
    frame.origin.y -= kContentHeight;
    frame.size.height += kContentHeight;
    m_window->setFrame(frame, true, true);
    // Read after the resize, because the placeholder moves up with the top edge. From y 0 it comes
    // to y 300; with its height of 1 the content goes to 300 + 1 - 300 = 1, its top level with the
    // placeholder's.
    const Rect place = m_placeHolderView->frame();
    m_contentView->setFrameOrigin(platform::Point(place.origin.x, place.origin.y + place.size.height - kContentHeight));
    m_placeHolderView->removeFromSuperview();
    m_window->contentView()->addSubview(m_contentView);
}

void DySyncController::toggleContentView()
{
    if (!isContentShown())
        showContentView();
}

// ================= Item table

platform::ObjectRef DySyncController::eventAtIndex(int index)
{
    // Gives null for an index outside the list or when there is no list. The sign is checked
    // before the cast, which would turn -1 into a huge position.
    return m_events && index >= 0 && index < int(m_events->size()) ? (*m_events)[size_t(index)] : nullptr;
}

QVariant DySyncController::objectAtIndex(int index) { return platform::toVariant(eventAtIndex(index)); }

int DySyncController::numberOfEventsInView(platform::View*) { return m_events ? int(m_events->size()) : 0; }

// ================= Parts

platform::Window* DySyncController::window()
{
    if (!m_window)
        loadWindow();
    return m_window.get();
}

// The comma calls window() first, for its effect of building the parts, and then yields the
// member. Code that may run before the window exists must use these accessors and not the members.
platform::TextField& DySyncController::countLabel() { return (window(), *m_countLabel); }
platform::Button& DySyncController::syncButton() { return (window(), *m_syncButton); }
platform::PopUpButton& DySyncController::displayModeButton() { return (window(), *m_displayModeButton); }
platform::PopUpButton& DySyncController::syncModeButton() { return (window(), *m_syncModeButton); }
platform::ProgressIndicator& DySyncController::syncProgress() { return (window(), *m_syncProgress); }
platform::Drawer& DySyncController::logDrawer() { return (window(), *m_logDrawer); }
platform::TextView& DySyncController::logView() { return (window(), *m_logView); }
DyCalendarTableController& DySyncController::calendarController() { return (window(), *m_calendarController); }
DyEventTableController& DySyncController::eventController() { return (window(), *m_eventController); }

void DySyncController::loadWindow()
{
    // m_window is set before any other part, so a call to window() during the rest of the loading
    // returns it and does not load again. Parts not built yet are still null then.
    m_window = std::make_shared<platform::Panel>(Rect(0, 0, kWidth, kTopHeight),
                                                 platform::TitledWindowMask | platform::ClosableWindowMask);
    m_window->setTitle(localizedString(QStringLiteral("Synchronize")));
    m_window->setDelegate(this);
    const auto& content = m_window->contentView();
    // The free margin below keeps these controls at the top edge when the window grows downward.
    const auto top = [&](const std::shared_ptr<platform::View>& view) {
        view->setAutoresizingMask(platform::ViewMinYMargin);
        content->addSubview(view);
    };
    // The controls a session needs sit at the left: the log drawer opens at the right.
    m_displayModeButton = std::make_shared<platform::PopUpButton>(Rect(146, 34, 170, 26));
    m_displayModeButton->addItemWithTitle(localizedString(QStringLiteral("Calendars to Sync")), 0);
    m_displayModeButton->addItemWithTitle(localizedString(QStringLiteral("Synced Calendars")), 1);
    m_displayModeButton->setAction(QStringLiteral("setDisplayModeAction:"), this);
    top(m_displayModeButton);
    m_syncModeButton = std::make_shared<platform::PopUpButton>(Rect(326, 34, 214, 26));
    // The order is the mode number the engine gets.
    m_syncModeButton->addItemsWithTitles({localizedString(QStringLiteral("Merge")),
                                          localizedString(QStringLiteral("Replace Data on Sync Folder")),
                                          localizedString(QStringLiteral("Replace Data on This Computer"))});
    top(m_syncModeButton);
    m_syncProgress = std::make_shared<platform::ProgressIndicator>(Rect(122, 39, 16, 16));
    m_syncProgress->setHidden(true);
    top(m_syncProgress);
    m_syncButton = std::make_shared<platform::Button>(Rect(20, 32, 96, 30));
    m_syncButton->setTitle(localizedString(QStringLiteral("Sync")));
    m_syncButton->setAction(QStringLiteral("syncNow:"), this);
    top(m_syncButton);
    m_countLabel = platform::TextField::labelWithString(QString(), Rect(100, 6, 440, 22));
    top(m_countLabel);
    auto logButton = std::make_shared<platform::Button>(Rect(20, 2, 70, 28));
    logButton->setTitle(localizedString(QStringLiteral("Log")));
    logButton->setAction(QStringLiteral("toggleLog:"), this);
    top(logButton);
    // Marks the lower edge of the controls; showContentView() takes its place from it and then
    // removes it.
    m_placeHolderView = std::make_shared<platform::View>(Rect(0, 0, kWidth, 1));
    top(m_placeHolderView);

    // The content: the side's calendars beside their items.
    m_contentView = std::make_shared<platform::View>(Rect(0, 0, kWidth, kContentHeight));
    m_contentView->setAutoresizingMask(platform::ViewMinYMargin);
    m_calendarController = std::make_shared<DyCalendarTableController>();
    m_calendarController->setDelegate(this);
    const auto& calendarTable = m_calendarController->tableView();
    calendarTable->setFrame(Rect(20, 10, 170, kContentHeight - 20));
    m_contentView->addSubview(calendarTable);
    auto table = std::make_shared<DyEventTableView>(Rect(200, 10, kWidth - 220, kContentHeight - 20));
    // A width of 0 marks the flexible column: "event" starts at 160, may shrink to 40 and has no
    // maximum. "display" gets 24 as minimum, width and maximum, so it stays fixed, as does "date"
    // at 120.
    for (const auto& [identifier, width] : {std::pair{"display", 24.0}, {"event", 0.0}, {"date", 120.0}}) {
        auto column = std::make_shared<platform::TableColumn>(QString::fromLatin1(identifier));
        column->setMinWidth(width > 0 ? width : 40);
        column->setWidth(width > 0 ? width : 160);
        if (width > 0)
            column->setMaxWidth(width);
        table->addTableColumn(column);
    }
    table->setHeaderVisible(false);
    m_contentView->addSubview(table);
    m_eventTable = table;
    m_eventController = std::make_shared<DyEventTableController>();
    // The delegate and the view are set before awakeFromNib(), which is called by hand because
    // this window is built in code.
    m_eventController->setDelegate(this);
    m_eventController->setControllerView(table);
    m_eventController->awakeFromNib();

    // The log, in the system's fixed-width font, in a drawer at the right.
    m_logView = std::make_shared<platform::TextView>(Rect(0, 0, 320, 300));
    m_logView->setEditable(false);
    m_logDrawer = std::make_shared<platform::Drawer>(platform::Size(320, 300), platform::RectEdge::MaxX);
    m_logDrawer->setContentView(m_logView);
    // The drawer gets a plain pointer to the window, which the destructor takes back.
    m_logDrawer->setParentWindow(m_window.get());
    m_window->center();
    // Above the calendar windows, as a modal panel: the session it shows
    // changes what they show.
    m_window->setLevel(platform::windowLevelForKey(10));
}
