// The window's subscriptions: a calendar address checked against the
// subscriptions of the source list, the subscription's local copy kept in
// step with the window's document, and File > Subscribe….

#include "daybrook/window/WindowSubscriptions.h"

#include "daybrook/window/CalendarWindowController.h"

#include "DyDOMModel/DyXMLNode.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/window/DySubscribeWindowSupport.h"
#include "daybrook/window/BookmarkController.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Document.h"
#include "platform/ui/Window.h"

namespace {

// The group subscriptions stand under; this text, never translated.
const QString kSubscribedCalendars = QStringLiteral("Subscribed Calendars");

// An empty address has an empty scheme and gives false, so callers may pass a default QUrl. Other
// schemes, "https" and "file" among them, don't count as subscriptions.
bool isSubscriptionScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"webcal" || scheme == u"http";
}

QString text(const char* key) { return platform::StringsTable::localizedString(QString::fromLatin1(key)); }

} // namespace

const NamedCommands<WindowSubscriptions>& WindowSubscriptions::namedCommands()
{
    static const NamedCommands<WindowSubscriptions> commands{
        {QStringLiteral("subscribeAction:"), &WindowSubscriptions::subscribeAction}};
    return commands;
}

void WindowSubscriptions::subscribeAction(platform::Object*)
{
    const auto subscriptions = DySubscribeWindowSupport::sharedController();
    if (!subscriptions)
        return;
    // The sheet goes to the application's main window, which may be another than this one; this
    // window serves when there is no main window.
    platform::Window* main = platform::Application::mainWindow();
    subscriptions->subscribeForWindow(main ? main : m_window.window());
}

// May be called repeatedly: a return that leaves m_subscriptionChecked false means "ask again
// later", while setting it settles the matter for this window.
void WindowSubscriptions::checkSubscriptionOfDocument()
{
    // While a sheet is open the check is put off, not dropped: the flag stays false.
    if (m_subscriptionChecked || m_window.sheetCount() != 0)
        return;
    // The address the document was opened from: a failed load may name the
    // document after the local copy it read instead.
    if (!m_subscriptionURL.isValid()) {
        // The qualified call reaches the base class's document, which has the file address;
        // m_window.document() gives the calendar document instead.
        const platform::Document* own = m_window.platform::WindowController::document();
        const QUrl url = own ? own->fileURL() : QUrl();
        if (!isSubscriptionScheme(url)) {
            // A document from any other address never needs the check, so later calls return at
            // once.
            m_subscriptionChecked = true;
            return;
        }
        m_subscriptionURL = url;
    }
    // Not before the calendar's data has arrived: the check may write the
    // document over the subscription's copy. The load's notice asks again.
    const std::shared_ptr<CalendarModel> model = m_window.calendarModel();
    if (!model || !model->hasData())
        return;
    // Set before the check is queued, so that a second notice arriving before it runs can't queue
    // it twice.
    m_subscriptionChecked = true;
    // After the window has settled: the check may open the subscribe window.
    platform::performOnMainThread([weak = m_window.weak_from_this(), url = m_subscriptionURL] {
        // The queued call holds the window weakly and the address by value: if the window is gone
        // by then, nothing happens.
        if (const auto window = std::dynamic_pointer_cast<CalendarWindowController>(weak.lock()))
            window->subscriptions().checkSubscriptionURL(url);
    });
}

// Looks for the subscription in the selected node first, then in the subscriptions group, and from
// there either refreshes its copy or offers to subscribe. The selection in the source list may
// change on the way.
void WindowSubscriptions::checkSubscriptionURL(const QUrl& url)
{
    BookmarkController* list = m_window.bookmarkController();
    if (!isSubscriptionScheme(url) || !list) {
        m_window.updateViews(false);
        return;
    }
    const auto subscriptions = DySubscribeWindowSupport::sharedController();
    // The subscription service may map the address to another one; without the service it is
    // compared as given.
    const QUrl subscriptionURL = subscriptions ? subscriptions->checkLocalURL(url) : url;
    const QString subscriptionText = DyDocumentLocation::absoluteString(subscriptionURL);

    DyXMLNodeRef match;
    if (const DyXMLNodeRef selected = list->selectedBookmark();
        selected && !selected->attributeValueForName(QStringLiteral("local")).isNull()
        && DyDocumentLocation::isEqualToURLString(selected->attributeValueForName(QStringLiteral("href")), subscriptionText))
        match = selected;
    if (!match) {
        DyXMLNodeRef group = list->categoryMatching(kSubscribedCalendars, QStringLiteral("name"));
        if (!group) {
            // The new group is looked up again by name after adding. If it still isn't found, the
            // search in it is skipped and the address is treated as unknown.
            list->addItemWithName(kSubscribedCalendars, QUrl(), QStringLiteral("group"), false);
            group = list->categoryMatching(kSubscribedCalendars, QStringLiteral("name"));
            if (group)
                list->saveChangesForItem(group);
        }
        if (group) {
            // The group is selected even if it holds no match; when a subscription is found, the
            // selection moves on to it.
            list->selectCategory(group, true);
            // The search may return the group itself, which is no subscription and so doesn't
            // count as a match.
            if (const DyXMLNodeRef found = BookmarkController::categoryMatching(group, subscriptionText);
                found && found != group) {
                list->selectCategory(found, true);
                match = found;
            }
        }
    }
    if (!match) {
        // An unknown address still refreshes the window; the subscribe window follows only if the
        // service exists, and receives this window along with the address.
        m_window.updateViews(true);
        if (subscriptions)
            subscriptions->subscribeWithDictionary(
                {{QStringLiteral("url"), subscriptionURL}, {QStringLiteral("windowController"), platform::toVariant(m_window.shared_from_this())}});
        return;
    }
    // After a failed write the method stops here, so the node isn't stamped as loaded. True also
    // covers the case of nothing to write, and the stamp is then set as well.
    if (!keepLocalCopy(match))
        return;
    platform::CalendarDate now = platform::CalendarDate::now();
    CategoryExtensions::setLastLoaded(*match, now);
    list->saveChangesForItem(match);
    m_window.updateViews(true);
}

bool WindowSubscriptions::keepLocalCopy(const DyXMLNodeRef& match)
{
    QUrl local = CategoryExtensions::localURL(*match);
    // A subscription without an address for its copy gets one derived from its name. This needs
    // both the service and a name; otherwise the address stays empty and nothing is written.
    if (!local.isValid() || local.isEmpty()) {
        const QString name = match->attributeValueForName(QStringLiteral("name"));
        if (const auto subscriptions = DySubscribeWindowSupport::sharedController(); subscriptions && !name.isEmpty()) {
            // The calendars folder and one safe component of the name: the
            // subscription service's rule.
            local = subscriptions->checkLocalURLWithName(name);
            // Only a file address is recorded on the node; the caller's saveChangesForItem saves
            // it together with the load stamp.
            if (local.isLocalFile())
                CategoryExtensions::setLocalURL(*match, local);
        }
    }
    platform::Document* own = m_window.platform::WindowController::document();
    const std::shared_ptr<CalendarModel> model = m_window.calendarModel();
    // Nowhere to write, or nothing to write from, is not a failure: true lets the caller go on
    // without an alert.
    if (!local.isLocalFile() || !own || !model)
        return true;
    // The document's calendar as iCalendar text, replacing the copy whole
    // or not at all.
    const QString path = local.toLocalFile();
    // The selected document path takes precedence; the model's own path is used when none is
    // selected.
    const DyDocumentLocation documentPath =
        model->selectedDocumentPath().isNull() ? model->documentPath() : model->selectedDocumentPath();
    const QByteArray data = model->dataOfType(DyiCalendarDocumentType, documentPath, QVariantMap());
    // Doubles as the failure flag: it is still empty after a successful write, and the test below
    // relies on that.
    QString reason;
    if (data.isEmpty())
        reason = QStringLiteral("the calendar gave no iCalendar text");
    else
        platform::AtomicFile::writeFileAtomically(path, data, &reason);
    if (data.isEmpty() || !reason.isEmpty()) {
        platform::log(QStringLiteral("the subscription's copy %1 can't be written: %2").arg(path, reason));
        platform::Alert::beginSheetModalForWindow({platform::Alert::Style::Warning,
                                                   text("The subscribed calendar's copy could not be saved."),
                                                   path + QStringLiteral("\n") + reason,
                                                   {text("OK")}},
                                                  m_window.window());
        return false;
    }
    // Done only after the copy is written, so that the document never takes the name of a copy
    // that failed.
    own->setFileName(path);
    return true;
}
