/*
 * Turns posts about loads, syncs and replaced calendar data into refreshes of one calendar window.
 * observedPosts() ties each post name to a handler, and most handlers first check that the post
 * concerns this window's document, calendars or model, since posts about other windows' calendars
 * can arrive here too. A failed calendar load and a finished sync are acted on without that check.
 * A finished sync works in two steps: the views are updated at once, and a later main-thread call
 * asks gainsAnyOf() whether the window's document has to be loaded again.
 */
#include "daybrook/window/WindowLoadObserver.h"

#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/CalendarViewController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/CalendarWindowDocument.h"
#include "daybrook/window/DyMissingFilesSupport.h"
#include "daybrook/window/StatusViewController.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserAccount.h"
#include "platform/ui/Document.h"

namespace {

// The longest the status wheel turns for a calendar fetched again after
// another copy's notice (a whole load's time limit).
constexpr double kRefetchLimitSeconds = 60;

DyCalendarManager& calendarManager() { return DyCalendarManager::sharedCalendarManager(); }

// Whether a load post concerns the document: its user info names the
// document and holds an entry for the posted URL.
bool isLoadOf(const platform::Notification& notification, const DyCalendarDocument* document)
{
    const platform::ObjectRef posted = platform::objectFromVariant(notification.userInfo.value(QStringLiteral("document")));
    const QUrl url = notification.object.toUrl();
    // Casting to const void* gives the address of the whole object, so two pointers to different
    // bases of one document still compare equal; comparing the base pointers directly could miss
    // the match. The URL must also have a non-empty entry in the user info, so a post that names
    // the right document but carries no details for its URL does not count.
    return document && posted && dynamic_cast<const void*>(posted.get()) == dynamic_cast<const void*>(document) && url.isValid()
           && !DyURLDictionarySupport::loadInfoForURL(notification.userInfo, url).isEmpty();
}

} // namespace

const ObservedPosts<WindowLoadObserver>& WindowLoadObserver::observedPosts()
{
    // The table is built on the first call and then shared by all windows; it holds member
    // function pointers, not objects. documentLoaded stands under two names and tells them apart
    // itself.
    static const ObservedPosts<WindowLoadObserver> posts{
        {DyURLWillStartLoading, &WindowLoadObserver::URLWillStartLoading},
        {DyURLResourceDidBecomeAvailable, &WindowLoadObserver::URLResourceDidBecomeAvailable},
        {DyURLDidFinishLoading, &WindowLoadObserver::URLDidFinishLoading},
        {DyURLDidCancelLoading, &WindowLoadObserver::URLDidCancelLoading},
        {DyURLDidFailedLoading, &WindowLoadObserver::URLDidFailedLoading},
        {DyCalendarLoaded, &WindowLoadObserver::URLLoaded},
        {DyCalendarLoadFailed, &WindowLoadObserver::calendarLoadFailed},
        {DyDocumentLoadedFinished, &WindowLoadObserver::documentLoaded},
        {DyDocumentLoaded, &WindowLoadObserver::documentLoaded},
        {CalendarDataReplaced, &WindowLoadObserver::calendarDataReplaced},
        {QStringLiteral("CalendarNeedsRefetch"), &WindowLoadObserver::calendarNeedsRefetch},
        {QStringLiteral("DyFetchDone"), &WindowLoadObserver::fetchDone},
        {QStringLiteral("DySyncFinished"), &WindowLoadObserver::syncFinished},
        {DyCalendarClosed, &WindowLoadObserver::calendarClosed},
    };
    return posts;
}

// A cancelled load still updates the views, as a failed one does, so the window does not go on
// showing the state of a load that has ended. Loads of other documents are ignored.
void WindowLoadObserver::URLDidCancelLoading(const platform::Notification& notification)
{
    if (isLoadOf(notification, m_window.calendarDocument()))
        m_window.updateViews(true);
}

void WindowLoadObserver::URLDidFailedLoading(const platform::Notification& notification)
{
    if (isLoadOf(notification, m_window.calendarDocument()))
        m_window.updateViews(true);
}

void WindowLoadObserver::calendarLoadFailed(const platform::Notification& notification)
{
    platform::log(QStringLiteral("loading calendar(s) failed %1")
                      .arg(notification.userInfo.isEmpty() ? QString() : platform::valueDescription(notification.userInfo)));
    // The post is not matched against the window's document: whichever calendar failed, the
    // missing files controller is shown for this window.
    if (const auto missing = DyMissingFilesSupport::sharedController())
        missing->showWindow(&m_window);
}

void WindowLoadObserver::documentLoaded(const platform::Notification& notification)
{
    // DyDocumentLoaded arrives here as well and is dropped, so the work below is done only for the
    // finished post.
    if (notification.name != DyDocumentLoadedFinished)
        return;
    const platform::ObjectRef posted = notification.objectRef();
    // The document is compared as the one object it is, whichever base the post names.
    platform::Document* own = m_window.platform::WindowController::document();
    if (!posted || !own || dynamic_cast<const void*>(posted.get()) != dynamic_cast<const void*>(own))
        return;
    // The animation mode is set before the views are updated, so it is already in force for that
    // update.
    m_window.viewController()->setAnimationMode(6);
    m_window.updateViews(true);
    m_window.synchronizeWindowTitleWithDocumentName();
    m_window.subscriptions().checkSubscriptionOfDocument();
}

void WindowLoadObserver::calendarDataReplaced(const platform::Notification& notification)
{
    if (!m_window.containsCalendar(std::dynamic_pointer_cast<DyCalendar>(notification.objectRef())))
        return;
    // The selected item may belong to the data just replaced, so the selection and the model's
    // cache are dropped before the views are updated; the other way round, the views could be
    // filled from old items.
    m_window.setSelectedEvent(nullptr);
    if (const auto model = m_window.calendarModel())
        model->clearCache();
    m_window.updateViews(true);
    m_window.synchronizeWindowTitleWithDocumentName();
}

void WindowLoadObserver::fetchDone(const platform::Notification& notification)
{
    const auto model = m_window.calendarModel();
    // The page is checked along with the model, as a fetch may end when the window has no page to
    // fill. A fetch by another window's model is ignored.
    CalendarView* page = m_window.page();
    if (!model || notification.objectRef().get() != model.get() || !page)
        return;
    // The page gets its day models first and is then marked for layout and redrawing, so both work
    // on the fetched items.
    page->assignDayModelsToViews();
    page->setLayoutChanged(true);
    page->setNeedsDisplay(true);
}

void WindowLoadObserver::calendarNeedsRefetch(const platform::Notification& notification)
{
    const QVariantMap& info = notification.userInfo;
    const QString user = info.value(QStringLiteral("User")).toString();
    // The window's own change notices and notices without a sender are not news.
    if (user.isEmpty() || user == platform::UserAccount::fullUserName())
        return;
    const QString urlText = info.value(QStringLiteral("publishingURL")).toString();
    const QUrl url = urlText.isEmpty() ? QUrl() : QUrl(urlText);
    // The name arrives percent-encoded and is decoded for display: "Team%20Plan" becomes "Team
    // Plan" in the status line.
    const QString name = QUrl::fromPercentEncoding(info.value(QStringLiteral("publicName")).toString().toUtf8());
    // An empty address gives an invalid QUrl and ends here too, before beginWork(), so no work is
    // left open in the status view.
    if (!url.isValid()) {
        platform::log(QStringLiteral("refetchSharedCalendar URL is nil"));
        return;
    }
    // The wheel turns while the calendar is fetched again, and no longer.
    const std::shared_ptr<StatusViewController> status = m_window.sharedStatusViewController();
    // Both texts go into one arg() call, which fills the places in a single pass; a "%2" inside
    // the user name is therefore not replaced by the calendar name.
    if (status)
        status->beginWork(url, QVariantMap{{QStringLiteral("status"), QStringLiteral("%1 changed %2").arg(user, name)}},
                          kRefetchLimitSeconds);
    const DyCalendarRef calendar = m_window.calendarWithPublicURL(url);
    // An unknown calendar is only logged and does not return, so endWork() below is reached on
    // every path that began work.
    if (!calendar)
        platform::log(QStringLiteral("calendar for URL not found: %1").arg(url.toString()));
    else if (auto* own = dynamic_cast<CalendarWindowDocument*>(m_window.platform::WindowController::document()))
        own->refetchSharedCalendar(calendar);
    if (status)
        status->endWork();
}

void WindowLoadObserver::syncFinished(const platform::Notification& notification)
{
    QStringList names;
    QStringList uids;
    // When the post's object is not a calendar document both lists stay empty: the views are still
    // updated, and the later check finds nothing gained.
    if (const auto session = std::dynamic_pointer_cast<DyCalendarDocument>(notification.objectRef()))
        for (const DyCalendarRef& calendar : session->calendars())
            if (calendar) {
                names << calendar->localizedName();
                uids << calendar->uniqueID();
            }
    platform::log(QStringLiteral("CalendarWindowController: syncFinished for calendars: (%1)").arg(names.join(QStringLiteral(", "))));
    m_window.updateViews(true);
    // The calendar tree takes the session's new calendars in on the same
    // notice; once every receiver has run, the window's calendar, when it
    // gained calendars it does not hold yet, is loaded again, which loads them.
    platform::performOnMainThread([weak = m_window.weak_from_this(), uids] {
        const auto self = std::dynamic_pointer_cast<CalendarWindowController>(weak.lock());
        const DyCalendarDocumentRef own = self ? self->document() : nullptr;
        if (!own || !self->loadObserver().gainsAnyOf(uids))
            return;
        // Only a calendar that is already loaded is set to Refresh, and before reloadDocument() is
        // called; one that is not loaded keeps its status.
        if (const DyCalendarRef calendar = own->calendar(); calendar && calendar->isLoaded())
            calendar->setStatus(DyCalendar::Refresh);
        platform::log(QStringLiteral("CalendarWindowController: loading the calendars the session brought"));
        self->reloadDocument();
    });
}

// Tells whether one of the IDs names a calendar that lies below the window's calendar in the
// calendar tree but is not yet held by its document. Without a document, calendar, category or
// tree root the answer is false.
bool WindowLoadObserver::gainsAnyOf(const QStringList& uids) const
{
    const DyCalendarDocumentRef own = m_window.document();
    const DyCalendarRef calendar = own ? own->calendar() : nullptr;
    const DyXMLNode* top = calendar && calendar->category() ? calendar->category().get() : nullptr;
    const DyXMLNodeRef root = DyCalendarController::rootCategory();
    if (!top || !root)
        return false;
    auto& tree = DyCalendarController::sharedController();
    for (const QString& uid : uids) {
        const DyXMLNodeRef node = uid.isEmpty() ? nullptr : tree.categoryMatchingID(root, uid);
        // An ID the tree does not know cannot be placed, and one the document already holds is no
        // gain; both are passed over and the next ID is tried.
        if (!node || calendarManager().isIDChildOfDocument(uid, own))
            continue;
        // The climb starts at the parent, so the window's own calendar never counts as its own
        // gain. Example: "Team" lies in "Work". A window showing "Work" meets it on the first step
        // and gains "Team"; a window showing "Team" climbs past "Work" to the top without a match.
        for (const DyXMLNode* above = node->parentNode(); above; above = above->parentNode())
            if (above == top)
                return true;
    }
    return false;
}

void WindowLoadObserver::calendarClosed(const platform::Notification& notification)
{
    // Whether the closed calendar is one of this window's is worked out; the
    // window shows what the document reloads, so it does nothing more here.
    const DyCalendarDocumentRef own = m_window.document();
    // This post carries the calendar's address as its object, not the calendar itself, so the
    // lookup goes by location.
    const QUrl url = notification.object.toUrl();
    if (own && url.isValid())
        (void)calendarManager().isURLChildOfDocument(DyDocumentLocation::withURL(url), own);
}

