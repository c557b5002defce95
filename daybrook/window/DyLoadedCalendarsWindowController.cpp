/*
 * Builds and refreshes the outline of loads, documents and calendars. The window is made on first
 * use, and only then are the loader's and the model's notices observed. Each notice goes through
 * whenVisible to the main thread and calls update, which has rebuildRows read the manager's lists
 * into m_topRows and then reloads the outline. The data source methods answer from those rows, so
 * the rows must be rebuilt before each reload. m_rows keeps the row objects by key between
 * refreshes, and missing mode uses the same path with a flat list of failed URLs.
 */
#include "daybrook/window/DyLoadedCalendarsWindowController.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/DyCalendarDocuments.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyDocumentCalendars.h"

#include "platform/core/KeyValueCoding.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TableColumn.h"

#include <set>

using platform::Rect;

// The kind tells which fields count. A URL row also carries the group of its load, and a calendar
// row the document it is listed under, so documentForItem can answer for every kind.
class DyLoadedCalendarsWindowController::Row : public platform::Object {
public:
    enum class Kind { Load, URL, Document, Calendar };
    QString className() const override { return QStringLiteral("DyLoadedCalendarsRow"); }

    Kind kind = Kind::Load;
    DyLoadGroup group;                              // a load
    DyLoadEntry entry;                              // a URL of a load
    std::shared_ptr<DyDocumentCalendars> document; // a document
    DyCalendarRef calendar;                         // a calendar of a document
    std::vector<std::shared_ptr<Row>> children;
};

namespace {

using Row = DyLoadedCalendarsWindowController::Row;

QString unescaped(const QString& text) { return StringDyXMLURLStringExtensions::unpercentEscapeString(text); }

// An invalid URL gives an empty text, which itemsMatchingURL has to guard against.
QString urlText(const QUrl& url) { return url.isValid() ? DyDocumentLocation::absoluteString(url) : QString(); }

QString repositoryName(const DyCalendarDocumentRef& document)
{
    return document ? document->documentRepositoryName() : QString();
}

// Keys by identity, so two documents with the same name still get separate rows. An object at
// address 0x1a2b gives "1a2b".
QString pointerKey(const void* pointer) { return QString::number(quintptr(pointer), 16); }

// Failed or cancelled: "failed", "canceled", or the reason a remote load failed.
bool isMissing(const DyLoadEntry& entry)
{
    // Tested by exclusion because the reason of a remote failure is free text that no list could
    // cover.
    for (const QString& going : {DyLoadStatus::Unloaded, DyLoadStatus::Loading, DyLoadStatus::Suspended, DyLoadStatus::Finished})
        if (entry.status == going)
            return false;
    return true;
}

} // namespace

// Hides the function of the same name in DyLoadedCalendarsSupport: that one returns the installed
// service, which may be none, while this one makes the controller when needed.
std::shared_ptr<DyLoadedCalendarsWindowController> DyLoadedCalendarsWindowController::sharedCalendarController()
{
    static std::shared_ptr<DyLoadedCalendarsWindowController> shared;
    if (!shared) {
        // The release is registered together with the creation, so it is asked for once for each
        // controller made.
        shared = std::make_shared<DyLoadedCalendarsWindowController>();
        // Its window goes while the application object still lives.
        platform::SharedInstances::releaseAtEnd([] { shared.reset(); });
    }
    return shared;
}

// The notices are registered under an object of their own, through which the destructor removes
// them all at once.
DyLoadedCalendarsWindowController::DyLoadedCalendarsWindowController() : m_observer(std::make_shared<platform::Object>()) {}

DyLoadedCalendarsWindowController::~DyLoadedCalendarsWindowController()
{
    // The registered handlers hold a bare pointer to this controller, so they must be gone before
    // its members are.
    platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    // The outline and the window may outlive the rows and this controller.
    if (m_outlineView) {
        m_outlineView->setDataSource(nullptr);
        m_outlineView->setDelegate(nullptr);
    }
    if (m_window)
        m_window->setDelegate(nullptr);
}

// ================= Window

platform::Window* DyLoadedCalendarsWindowController::window()
{
    // Asking for the window creates it. isVisible and orderOut look at m_window directly, so that
    // a mere question or a hide doesn't load it.
    if (!m_window)
        loadWindow();
    return m_window.get();
}

// The comma runs window() first for its effect: it loads the window and with it the outline that
// is then returned.
platform::OutlineView* DyLoadedCalendarsWindowController::outlineView() { return (window(), m_outlineView.get()); }

void DyLoadedCalendarsWindowController::loadWindow()
{
    m_window = std::make_shared<platform::Panel>(Rect(0, 0, 460, 320),
                                                 platform::TitledWindowMask | platform::ClosableWindowMask
                                                     | platform::ResizableWindowMask);
    m_window->setTitle(platform::StringsTable::localizedString(QStringLiteral("Loaded Calendars")));
    m_window->setDelegate(this);
    m_outlineView = std::make_shared<platform::OutlineView>(Rect(0, 0, 460, 320));
    m_outlineView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    // The identifiers matter to outlineViewObjectValue, which compares with "name" and treats any
    // other column as the status. The widths take 450 of the outline's 460.
    for (const auto& [identifier, title, width] : {std::tuple{"name", "Name", 300.0}, {"status", "Status", 150.0}}) {
        auto column = std::make_shared<platform::TableColumn>(QString::fromLatin1(identifier));
        column->setHeaderTitle(platform::StringsTable::localizedString(QString::fromLatin1(title)));
        column->setWidth(width);
        column->setEditable(false);
        m_outlineView->addTableColumn(column);
    }
    // The column is looked up by identifier, so this has to follow the loop that adds it.
    m_outlineView->setOutlineTableColumn(m_outlineView->tableColumnWithIdentifier(QStringLiteral("name")));
    m_outlineView->setDataSource(this);
    m_outlineView->setDelegate(this);
    m_window->contentView()->addSubview(m_outlineView);
    // Runs from the lazy load and not from the constructor, so a subclass's override is the one
    // called.
    windowDidLoad();
    observe();
    m_window->center();
}

void DyLoadedCalendarsWindowController::showWindow(platform::Object*)
{
    // The window must be on screen first, as update returns at once while it is hidden.
    window()->makeKeyAndOrderFront();
    update();
}

bool DyLoadedCalendarsWindowController::isVisible() const { return m_window && m_window->isVisible(); }

void DyLoadedCalendarsWindowController::orderOut()
{
    if (m_window)
        m_window->orderOut();
}

bool DyLoadedCalendarsWindowController::windowShouldClose(platform::Window*)
{
    // The choice is stored before the window goes, and the close is never refused.
    platform::UserDefaults::standard().setObject(false, QStringLiteral("ShowLoadedCalendars"));
    return true;
}

void DyLoadedCalendarsWindowController::update()
{
    // Notices that arrive while the window is hidden are not remembered; showWindow makes up for
    // them by reading everything anew.
    if (!isVisible())
        return;
    rebuildRows();
    m_outlineView->reloadData();
    m_outlineView->setNeedsDisplay(true);
}

// ================= Rows

std::optional<DyLoadList> DyLoadedCalendarsWindowController::displayURLs() const
{
    auto& manager = DyCalendarManager::sharedCalendarManager();
    // An empty optional is taken by rebuildRows as no loads at all.
    return m_displayMissing ? manager.loader().missingURLs() : manager.loader().loadingURLs();
}

std::shared_ptr<Row> DyLoadedCalendarsWindowController::rowFor(const QString& key)
{
    std::shared_ptr<Row>& row = m_rows[key];
    if (!row)
        row = std::make_shared<Row>();
    // A reused row must start empty, since rebuildRows appends a document's calendars to it.
    // Otherwise a document with 3 calendars would show 6 after the next refresh.
    row->children.clear();
    return row;
}

void DyLoadedCalendarsWindowController::rebuildRows()
{
    // Rows are kept by what they stand for, so that the outline's expanded
    // rows stay the same objects; the ones that went are let go.
    const QHash<QString, std::shared_ptr<Row>> previous = std::exchange(m_rows, {});
    for (auto it = previous.begin(); it != previous.end(); ++it)
        m_rows.insert(it.key(), it.value());
    // Gathers only the rows taken in this pass. It replaces m_rows at the end, which is how rows
    // of finished loads and closed documents are let go.
    QHash<QString, std::shared_ptr<Row>> kept;
    const auto take = [&](const QString& key) {
        auto row = rowFor(key);
        kept.insert(key, row);
        return row;
    };
    m_topRows.clear();
    std::set<QString> listedMissing;
    const std::optional<DyLoadList> loads = displayURLs();
    for (const DyLoadGroup& group : loads.value_or(DyLoadList())) {
        const QString groupKey = QStringLiteral("load:%1").arg(group.identifier);
        std::vector<std::shared_ptr<Row>> entries;
        for (const DyLoadEntry& entry : group.urlArray) {
            if (m_displayMissing && !isMissing(entry))
                continue;
            const QString address = entry.location.key();
            // A calendar whose files failed, in one load or several, is one
            // row of the missing.
            const QString missingKey = entry.calendar ? urlText(entry.calendar->usedLocation().url()) : address;
            // The insert fails for a key already listed, so the first failed entry stands for its
            // calendar: three failed files of one calendar give one row. An entry without a
            // calendar is told apart by its own address.
            if (m_displayMissing && !listedMissing.insert(missingKey).second)
                continue;
            // The load's key comes first, so the same address read by loads 4 and 7 gives two
            // rows, "load:4/url:…" and "load:7/url:…".
            auto row = take(groupKey + QStringLiteral("/url:") + address);
            row->kind = Row::Kind::URL;
            row->entry = entry;
            row->group = group;
            entries.push_back(row);
        }
        if (m_displayMissing) {
            // The failed URLs become top rows themselves, with no row for their load. A load
            // without any failure leaves no trace.
            m_topRows.insert(m_topRows.end(), entries.begin(), entries.end());
            continue;
        }
        // A load without URLs is listed too, though it can't be expanded.
        auto row = take(groupKey);
        row->kind = Row::Kind::Load;
        row->group = group;
        row->children = std::move(entries);
        m_topRows.push_back(row);
    }
    if (!m_displayMissing) {
        // Documents follow after all the loads, and only outside missing mode.
        for (const auto& document : DyCalendarManager::sharedCalendarManager().documents()) {
            const QString documentKey = QStringLiteral("document:") + pointerKey(document->document().get());
            auto row = take(documentKey);
            row->kind = Row::Kind::Document;
            row->document = document;
            for (const DyCalendarRef& calendar : document->calendars().value_or(DyCalendarList())) {
                // The document's key is part of the calendar's, because a calendar used by two
                // documents needs a row of its own under each.
                auto child = take(documentKey + QStringLiteral("/calendar:") + pointerKey(calendar.get()));
                child->kind = Row::Kind::Calendar;
                child->calendar = calendar;
                child->document = document;
                row->children.push_back(child);
            }
            m_topRows.push_back(row);
        }
    }
    m_rows = std::move(kept);
}

int DyLoadedCalendarsWindowController::outlineViewNumberOfChildrenOfItem(platform::OutlineView*, const platform::ObjectRef& item)
{
    // The outline asks with no item for the top level. An item that is not a Row has no children.
    if (!item)
        return int(m_topRows.size());
    const auto row = std::dynamic_pointer_cast<Row>(item);
    return row ? int(row->children.size()) : 0;
}

platform::ObjectRef DyLoadedCalendarsWindowController::outlineViewChildOfItem(platform::OutlineView*, int index,
                                                                              const platform::ObjectRef& item)
{
    const auto row = std::dynamic_pointer_cast<Row>(item);
    // Tells a foreign item from no item: both leave the cast empty, but only the latter means the
    // top level.
    if (item && !row)
        return nullptr;
    const std::vector<std::shared_ptr<Row>>& list = row ? row->children : m_topRows;
    // An index out of range gives no item instead of reading past the list.
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

bool DyLoadedCalendarsWindowController::outlineViewIsItemExpandable(platform::OutlineView*, const platform::ObjectRef& item)
{
    const auto row = std::dynamic_pointer_cast<Row>(item);
    // Loads and documents without children are shown as plain rows, and URLs and calendars never
    // expand.
    return row && (row->kind == Row::Kind::Load || row->kind == Row::Kind::Document) && !row->children.empty();
}

QVariant DyLoadedCalendarsWindowController::outlineViewObjectValue(platform::OutlineView*, platform::TableColumn* column,
                                                                   const platform::ObjectRef& item)
{
    const auto row = std::dynamic_pointer_cast<Row>(item);
    if (!row || !column)
        return {};
    const bool name = column->identifier() == u"name";
    switch (row->kind) {
    case Row::Kind::Load:
        // The first URL speaks for the whole load: its status is shown here, and its calendar, if
        // it has one, gives the name below. Only without a calendar is the last part of the
        // document's repository name used.
        if (!name)
            return row->group.urlArray.empty() ? QString() : row->group.urlArray.front().status;
        if (!row->group.urlArray.empty() && row->group.urlArray.front().calendar)
            return row->group.urlArray.front().calendar->localizedName();
        return unescaped(platform::PathText::lastPathComponent(repositoryName(row->group.document)));
    case Row::Kind::URL:
        if (!name)
            return row->entry.status;
        // Without the load's row above it, a missing calendar's row names the calendar.
        if (m_displayMissing && row->entry.calendar)
            return row->entry.calendar->localizedName();
        return unescaped(platform::PathText::lastPathComponent(urlText(row->entry.location.url())));
    case Row::Kind::Document:
        // A document has no status of its own, so that column stays empty.
        return name ? unescaped(platform::PathText::lastPathComponent(repositoryName(row->document->document()))) : QVariant();
    case Row::Kind::Calendar: {
        const DyCalendarRef& calendar = row->calendar;
        if (!name) {
            // The size is shown only while the calendar still has the data of its load, for
            // example "2048 bytes"; otherwise its status text is.
            if (calendar->status() == DyCalendar::Loaded && !calendar->dataFromLoad().isEmpty())
                return QStringLiteral("%1 bytes").arg(calendar->dataFromLoad().size());
            return calendar->calendarStatus();
        }
        const auto users = DyCalendarManager::sharedCalendarManager().calendarDocumentsForCalendar(calendar);
        // One user is the normal case and adds nothing to the name; with three documents "Work"
        // becomes "Work (3)".
        if (users && users->useCount() > 1)
            return QStringLiteral("%1 (%2)").arg(calendar->localizedName()).arg(users->useCount());
        return calendar->localizedName();
    }
    }
    return {};
}

QString DyLoadedCalendarsWindowController::uriForItem(const platform::ObjectRef& item) const
{
    const auto row = std::dynamic_pointer_cast<Row>(item);
    if (!row)
        return QString();
    // Shown in the window: a link's login never is.
    const auto shown = [](const QString& text) { return platform::URLText::stringWithoutUserInfo(unescaped(text)); };
    switch (row->kind) {
    case Row::Kind::Load:
        // As in the name column, the calendar of the first URL goes before the document's
        // repository name.
        if (!row->group.urlArray.empty() && row->group.urlArray.front().calendar)
            return shown(urlText(row->group.urlArray.front().calendar->usedLocation().url()));
        return shown(repositoryName(row->group.document));
    case Row::Kind::URL: return shown(urlText(row->entry.location.url()));
    case Row::Kind::Document: return shown(repositoryName(row->document->document()));
    case Row::Kind::Calendar: return shown(urlText(row->calendar->usedLocation().url()));
    }
    return QString();
}

DyCalendarRef DyLoadedCalendarsWindowController::calendarForItem(const platform::ObjectRef& item) const
{
    const auto row = std::dynamic_pointer_cast<Row>(item);
    if (!row)
        return nullptr;
    if (row->kind == Row::Kind::URL)
        return row->entry.calendar;
    return row->kind == Row::Kind::Calendar ? row->calendar : nullptr;
}

DyCalendarDocumentRef DyLoadedCalendarsWindowController::documentForItem(const platform::ObjectRef& item) const
{
    const auto row = std::dynamic_pointer_cast<Row>(item);
    if (!row)
        return nullptr;
    // Rows of a load take the document from the load group, the other two kinds from the
    // DyDocumentCalendars they were listed with.
    if (row->kind == Row::Kind::Load || row->kind == Row::Kind::URL)
        return row->group.document;
    return row->document ? row->document->document() : nullptr;
}

// Finds top rows only: a URL that is a load's child returns the load's row. The result is either
// empty as an optional or a list with at least one row.
std::optional<std::vector<platform::ObjectRef>> DyLoadedCalendarsWindowController::itemsMatchingURL(const QUrl& url)
{
    // Without this test an invalid URL would give an empty target, which matches any row whose own
    // text is empty.
    if (!url.isValid())
        return std::nullopt;
    // Both sides are compared without percent escapes, so "My%20Work" and "My Work" count as the
    // same address.
    const QString target = unescaped(urlText(url));
    std::vector<platform::ObjectRef> found;
    for (const auto& row : m_topRows) {
        QString text;
        if (row->kind == Row::Kind::Load)
            text = unescaped(repositoryName(row->group.document));
        else if (row->kind == Row::Kind::URL)
            text = unescaped(urlText(row->entry.location.url()));
        else if (row->kind == Row::Kind::Document)
            if (const DyCalendarRef own = DyCalendarManager::sharedCalendarManager().calendarForDocument(row->document->document()))
                text = unescaped(urlText(own->location().url()));
        // A load also matches through the URLs it reads.
        bool matches = text == target;
        // Only URL children are compared, so a document is not found through the calendars it
        // uses.
        for (const auto& child : row->children)
            matches = matches || (child->kind == Row::Kind::URL && unescaped(urlText(child->entry.location.url())) == target);
        if (matches)
            found.push_back(row);
    }
    if (found.empty())
        return std::nullopt;
    return found;
}

void DyLoadedCalendarsWindowController::expandItemsMatchingURL(const QUrl& url)
{
    if (const auto rows = itemsMatchingURL(url))
        for (const platform::ObjectRef& row : *rows)
            if (outlineViewIsItemExpandable(m_outlineView.get(), row))
                m_outlineView->expandItem(row);
}

// ================= Notices

void DyLoadedCalendarsWindowController::whenVisible(std::function<void()> work)
{
    // The work may wait for the main thread while the controller goes. The weak reference to
    // m_alive shows that, and it is tested before isVisible touches any member.
    const std::weak_ptr<int> alive = m_alive;
    const auto run = [this, alive, work = std::move(work)] {
        if (!alive.expired() && isVisible())
            work();
    };
    // On the main thread the work runs before this returns. From other threads it is queued, and
    // visibility is judged when it runs, not when the notice came.
    if (platform::isMainThread())
        run();
    else
        platform::performOnMainThread(run);
}

// Called once, from loadWindow, so a controller whose window was never asked for gets no notices.
void DyLoadedCalendarsWindowController::observe()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto add = [&](const QString& name, void (DyLoadedCalendarsWindowController::*handler)(const platform::Notification&)) {
        // The empty variant sets no filter on the object, as the handlers read the URL from it
        // themselves.
        center.addObserver(m_observer, name, QVariant(), [this, handler](const platform::Notification& n) { (this->*handler)(n); });
    };
    add(DyURLWillStartLoading, &DyLoadedCalendarsWindowController::URLWillStartLoading);
    add(DyURLResourceDidBecomeAvailable, &DyLoadedCalendarsWindowController::URLDidFinishLoading);
    add(DyURLDidFinishLoading, &DyLoadedCalendarsWindowController::URLDidFinishLoading);
    add(DyURLDidCancelLoading, &DyLoadedCalendarsWindowController::URLDidFailOrCancel);
    add(DyURLDidFailedLoading, &DyLoadedCalendarsWindowController::URLDidFailOrCancel);
    add(DyCalendarLoadFailed, &DyLoadedCalendarsWindowController::URLLoaded);
    // Changes in the documents themselves only refresh the list; they carry no URL to expand.
    for (const char* name : {"DyDocumentLoadedFinished", "DyCalendarLoaded", "DyCalendarClosed", "CategoriesChanged",
                             "EventChanged", "EventInserted", "EventDeleted", "DocumentSaved"})
        add(QString::fromLatin1(name), &DyLoadedCalendarsWindowController::updateNotification);
}

namespace {

// Whether the notice's URL is one of the load its user info describes.
bool belongsToLoad(const platform::Notification& notification)
{
    const QUrl url = notification.object.toUrl();
    return url.isValid() && !DyURLDictionarySupport::loadInfoForURL(notification.userInfo, url).isEmpty();
}

} // namespace

void DyLoadedCalendarsWindowController::URLWillStartLoading(const platform::Notification& notification)
{
    if (!belongsToLoad(notification))
        return;
    // The URL is copied out here because the work may run after the notification is gone.
    const QUrl url = notification.object.toUrl();
    whenVisible([this, url] {
        // The refresh has to come first: the row of a load that is just starting doesn't exist
        // until the rows are rebuilt.
        update();
        expandItemsMatchingURL(url);
    });
}

void DyLoadedCalendarsWindowController::URLDidFinishLoading(const platform::Notification& notification)
{
    if (belongsToLoad(notification))
        whenVisible([this] { update(); });
}

void DyLoadedCalendarsWindowController::URLDidFailOrCancel(const platform::Notification& notification)
{
    // Decided at once, while the notification is at hand. A notice that belongs to no load still
    // refreshes the list but expands nothing.
    const bool expand = belongsToLoad(notification);
    const QUrl url = notification.object.toUrl();
    whenVisible([this, expand, url] {
        update();
        if (expand)
            expandItemsMatchingURL(url);
    });
}

// Answers DyCalendarLoadFailed. Unlike the other URL handlers it doesn't look for load
// information, so any valid URL is enough to expand its rows.
void DyLoadedCalendarsWindowController::URLLoaded(const platform::Notification& notification)
{
    const QUrl url = notification.object.toUrl();
    whenVisible([this, url] {
        update();
        if (url.isValid())
            expandItemsMatchingURL(url);
    });
}

void DyLoadedCalendarsWindowController::updateNotification(const platform::Notification&)
{
    whenVisible([this] { update(); });
}
