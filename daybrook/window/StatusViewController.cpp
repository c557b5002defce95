/*
 * Fills a window's status bar with the progress of loads, failures and the selected event. The
 * bar's views are built in code under the nib name and start hidden; the box then calls
 * addObservers and removeObservers as it enters and leaves a window. Load and event handlers first
 * check that a post concerns the bar's window, then compose a text and pass it to updateString
 * with the wheel's settings. A null text leaves the line as it is, while an empty one clears it. A
 * timer clears finished work later.
 */
#include "daybrook/window/StatusViewController.h"

#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/window/StatusViewBox.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/StringFormat.h"
#include "platform/core/StringsTable.h"
#include "platform/core/Timer.h"
#include "platform/core/URLText.h"
#include "platform/ui/Document.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/SizeGrip.h"
#include "platform/ui/StyledLabel.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

using platform::Notification;
using platform::Rect;

namespace {

// The bar as its interface file lays it out: a line across the box and the
// wheel at the right end, with the size grip in the corner.
bool buildStatusBar(platform::Object& owner)
{
    auto* controller = dynamic_cast<StatusViewController*>(&owner);
    if (!controller)
        return false;
    constexpr double kWidth = 400, kHeight = 22;
    auto box = std::make_shared<StatusViewBox>(Rect(0, 0, kWidth, kHeight));
    box->setAutoresizingMask(platform::ViewWidthSizable);
    auto field = std::make_shared<platform::StyledLabel>(Rect(8, 3, 334, 16));
    field->setAutoresizingMask(platform::ViewWidthSizable);
    auto wheel = std::make_shared<platform::ProgressIndicator>(Rect(362, 2, 18, 18));
    wheel->setAutoresizingMask(platform::ViewMinXMargin);
    // With the drawn 11-point corner image this is x 388, y 1. The grip grows it by 2 on each side
    // to 386, -1 and 15 by 15, which still clears the wheel's right edge at 380.
    const Rect corner = box->cornerRect();
    auto grip = std::make_shared<platform::SizeGrip>(corner.insetBy(-2, -2));
    grip->setAutoresizingMask(platform::ViewMinXMargin | platform::ViewMaxYMargin);
    box->addSubview(field);
    box->addSubview(wheel);
    box->addSubview(grip);
    // The box keeps its delegate weakly and sharedAs needs an owner, so the controller must
    // already be held by a shared pointer, as statusViewController() sees to.
    box->setDelegate(controller->sharedAs<StatusViewController>());
    controller->setContentView(box);
    controller->setTextField(field);
    controller->setProgressView(wheel);
    return true;
}

const platform::ViewBuilders::Registration statusBar(StatusViewController::kNibName, buildStatusBar);

// The window an object stands for: a window, or the window of a view or a window controller.
platform::Window* windowOf(const QVariant& object)
{
    const platform::ObjectRef ref = platform::objectFromVariant(object);
    if (auto* window = dynamic_cast<platform::Window*>(ref.get()))
        return window;
    if (auto* view = dynamic_cast<platform::View*>(ref.get()))
        return view->window();
    // A controller whose window isn't loaded yet counts as having none, and isn't asked for it.
    if (auto* controller = dynamic_cast<platform::WindowController*>(ref.get()))
        return controller->isWindowLoaded() ? controller->window() : nullptr;
    return nullptr;
}

// The file of the document whose controller is the window's delegate; null when none.
QString documentFileName(const platform::Window* window)
{
    // A window whose delegate isn't a window controller gives a null name, which isSameDocument
    // treats as no match.
    auto* controller = window ? dynamic_cast<platform::WindowController*>(window->delegate()) : nullptr;
    platform::Document* document = controller ? controller->document() : nullptr;
    return document ? document->fileName() : QString();
}

// What the line shows of an address: a file's path, a URL without its user
// information; an entity document of a calendar package shows as its folder.
QString addressText(const QUrl& url)
{
    const auto isEntityDocument = [](const QString& path) {
        return platform::PathText::pathExtension(path).compare(u"xml", Qt::CaseInsensitive) == 0;
    };
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        // For example, /Calendars/Work/item.XML shows as /Calendars/Work, since the extension is
        // compared without regard to case.
        return isEntityDocument(path) ? platform::PathText::stringByDeletingLastPathComponent(path) : path;
    }
    QUrl shown = url;
    // A query or fragment belongs to the full path, so such a URL keeps its last component even
    // when it ends in xml.
    if (!shown.hasQuery() && !shown.hasFragment() && isEntityDocument(shown.path()))
        shown.setPath(platform::PathText::stringByDeletingLastPathComponent(shown.path()));
    return platform::URLText::stringWithoutUserInfo(shown);
}

} // namespace

std::shared_ptr<StatusViewController> StatusViewController::statusViewController()
{
    auto controller = std::make_shared<StatusViewController>();
    // The builder fills the outlets of the controller passed in, so loading has to succeed before
    // awakeFromNib, which hides the bar through them. On failure the caller gets null and must
    // test for it.
    if (!platform::ViewBuilders::loadNibNamed(kNibName, *controller)) {
        platform::log(QStringLiteral("StatusViewController: loading of nib file %1 failed").arg(kNibName));
        return nullptr;
    }
    controller->awakeFromNib();
    return controller;
}

void StatusViewController::validate() const
{
    platform::log(QStringLiteral("StatusViewController: -validate called"));
}

bool StatusViewController::validateToolbarItem() const
{
    platform::log(QStringLiteral("StatusViewController: -(BOOL)validateToolbarItem:(NSToolbarItem *)theItem called"));
    return true;
}

void StatusViewController::awakeFromNib()
{
    DyStatusViewController::awakeFromNib();
    hide(this);
}

void StatusViewController::hide(platform::Object* sender)
{
    DyStatusViewController::hide(sender);
    if (textField())
        textField()->setStringValue(QString(""));
    // Taking the box out of its superview is what isVisible() reads as hidden. The controller
    // keeps the box, so it can be put back later.
    if (m_contentView)
        m_contentView->removeFromSuperviewWithoutNeedingDisplay();
}

bool StatusViewController::isVisible() const
{
    return m_contentView && m_contentView->superview();
}

platform::Window* StatusViewController::barWindow() const
{
    // Null while the bar is in no window; isOwnLoad, isSameWindow and isSameDocument then all
    // answer false.
    return textField() ? textField()->window() : nullptr;
}

void StatusViewController::updateURL(const QUrl& url, const QVariantMap& entry, bool showProgress, bool animate)
{
    const QString status = entry.value(QStringLiteral("status")).toString();
    // An entry that isn't empty decides the address by itself: if it has no "url", the address is
    // empty and the passed url isn't used instead.
    const QUrl shown = entry.isEmpty() ? url : entry.value(QStringLiteral("url")).toUrl();
    QString text;
    if (shown.isEmpty()) {
        // Without an address the status itself, untranslated; nothing leaves the line as it is.
        text = entry.contains(QStringLiteral("status")) ? status : QString();
    } else {
        const QString word = status.isEmpty() ? QString("") : platform::StringsTable::localizedString(status);
        // The status is the key of its translation. A status "Loading" with no translation of its
        // own and the path /a/b would give "Loading... /a/b"; an empty status gives "... /a/b".
        text = platform::StringFormat::formatText(QStringLiteral("%@... %@"), {word, addressText(shown)});
    }
    updateString(text, showProgress, animate);
}

void StatusViewController::beginWork(const QUrl& url, const QVariantMap& entry, double limitSeconds)
{
    updateURL(url, entry, true, true);
    // The line is set to be cleared after the limit, so work that never reports its end doesn't
    // leave its text up.
    clearStatusAfterSeconds(limitSeconds);
}

void StatusViewController::endWork()
{
    // The null text keeps the last words on the line while the wheel goes; the clear after
    // kClearDelay then removes them.
    updateString(QString(), false, false);
    clearStatusAfterSeconds(kClearDelay);
}

bool StatusViewController::isOwnLoad(const QVariantMap& record) const
{
    const auto document = std::dynamic_pointer_cast<platform::Document>(
        platform::objectFromVariant(record.value(QStringLiteral("document"))));
    // Only the document's first window controller is looked at, so a further window of the same
    // document doesn't show its loads.
    if (!document || document->windowControllers().empty())
        return false;
    const auto& first = document->windowControllers().front();
    platform::Window* window = barWindow();
    // The loaded test comes before window() is called, and a bar outside a window owns no load.
    return window && first->isWindowLoaded() && first->window() == window;
}

void StatusViewController::loadingNotification(const Notification& notification, bool animate)
{
    if (!isOwnLoad(notification.userInfo))
        return;
    const QUrl url = notification.object.toUrl();
    // The post's object is the URL and its userInfo the load's record. A URL the record has no
    // entry for leaves the bar unchanged.
    const QVariantMap entry = DyURLDictionarySupport::loadInfoForURL(notification.userInfo, url);
    if (!entry.isEmpty())
        updateURL(url, entry, true, animate);
}

void StatusViewController::URLWillStartLoading(const Notification& notification) { loadingNotification(notification, true); }
void StatusViewController::URLResourceDidBecomeAvailable(const Notification& notification) { loadingNotification(notification, true); }
// An ending still shows the wheel but without animation, because other URLs of the same load may
// follow; URLLoaded is what schedules the clear.
void StatusViewController::URLDidFinishLoading(const Notification& notification) { loadingNotification(notification, false); }
void StatusViewController::URLDidCancelLoading(const Notification& notification) { loadingNotification(notification, false); }
void StatusViewController::URLDidFailedLoading(const Notification& notification) { loadingNotification(notification, false); }

void StatusViewController::URLLoaded(const Notification& notification)
{
    if (isOwnLoad(notification.userInfo))
        clearStatusAfterSeconds(kClearDelay);
}

void StatusViewController::calendarLoadFailed(const Notification& notification)
{
    std::vector<QVariantMap> kept;
    QString names;
    // One post can carry failures of several documents, so each record is tested by itself. A
    // record without a usable first URL still counts as a failure but adds no name.
    for (const QVariant& value : notification.userInfo.value(DyFailedGroupsKey).toList()) {
        const QVariantMap record = value.toMap();
        if (!isOwnLoad(record))
            continue;
        kept.push_back(record);
        const QVariantMap first = record.value(QStringLiteral("urlArray")).toList().value(0).toMap();
        const QUrl url = first.value(QStringLiteral("url")).toUrl();
        if (url.isEmpty())
            continue;
        const QVariantMap entry = DyURLDictionarySupport::loadInfoForURL(record, url);
        // The first name brings a leading space because the format has none before its last
        // placeholder: two failures named Work and Home read "Failed to load 2 calendars Work,
        // Home", and without names "Failed to load 2 calendars!".
        if (const auto calendar = platform::fromVariant<DyCalendarRef>(entry.value(QStringLiteral("calendar"))))
            names += (names.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) + calendar->localizedName();
    }
    if (kept.empty())
        return;
    // A clear still pending from earlier work would wipe the failure text, so it is dropped once
    // there is a failure to show. No new clear is started here.
    releaseTimer();
    if (kept.size() == 1) {
        const QVariantMap first = kept.front().value(QStringLiteral("urlArray")).toList().value(0).toMap();
        const QUrl url = first.value(QStringLiteral("url")).toUrl();
        // With no address and no status updateURL passes on a null text, so only the wheel
        // changes.
        if (url.isEmpty())
            updateURL(QUrl(), QVariantMap(), false, false);
        else
            updateURL(url, DyURLDictionarySupport::loadInfoForURL(kept.front(), url), false, false);
        return;
    }
    const QString format = platform::StringsTable::localizedString(QStringLiteral("Failed to load %d calendars%@"));
    updateString(platform::StringFormat::formatText(format, {QString::number(kept.size()), names.isEmpty() ? QStringLiteral("!") : names}),
                 false, false);
}

bool StatusViewController::isSameWindow(const QVariant& object) const
{
    platform::Window* window = windowOf(object);
    return window && window == barWindow();
}

bool StatusViewController::isSameDocument(const QVariant& object) const
{
    const platform::Window* window = windowOf(object);
    if (!window)
        return false;
    if (window == barWindow())
        return true;
    // Another window counts too when its document has the same file. An empty name never matches,
    // so two documents without a file aren't taken for one.
    const QString name = documentFileName(window);
    return !name.isEmpty() && name == documentFileName(barWindow());
}

void StatusViewController::eventSelected(const Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    // The key must be present and lead to the bar's own window. Either "Window" or "Sender" is
    // enough to accept the post.
    const auto concerns = [&](const QString& key) {
        return info.contains(key) && isSameWindow(info.value(key)) && isSameDocument(info.value(key));
    };
    if (!concerns(QStringLiteral("Window")) && !concerns(QStringLiteral("Sender")))
        return;
    const auto event = platform::fromVariant<std::shared_ptr<Event>>(info.value(QStringLiteral("Event")));
    if (!event) {
        // A pending clear keeps its line until it fires.
        if (timer() && timer()->isValid())
            return;
        if (textField())
            textField()->setStringValue(QString(""));
        return;
    }
    const QString summary = event->summary() ? event->summary()->string() : QString();
    const platform::CalendarDate start = platform::fromVariant<platform::CalendarDate>(info.value(QStringLiteral("StartTime")));
    // A valid "StartTime" describes that span up to "EndTime"; without one the event is described
    // for the day in "Date".
    const QString time = start.isValid()
        ? EventItemExtensions::eventLongDurationDescriptionForStart(
              *event, start, platform::fromVariant<platform::CalendarDate>(info.value(QStringLiteral("EndTime"))))
        : EventItemExtensions::eventLongDurationDescriptionForDay(
              *event, platform::fromVariant<platform::CalendarDate>(info.value(QStringLiteral("Date"))));
    // The time comes first, then a comma and the summary. An event without a summary shows the
    // time alone, with no trailing comma.
    updateString(summary.isEmpty() ? time : time + QStringLiteral(", ") + summary, false, false);
}

void StatusViewController::progressNotification(const Notification& notification, bool animate)
{
    // The call is repeated with copies of the notification and the flag, since the poster doesn't
    // wait. The weak pointer lets the bar go away before the main thread gets to it.
    if (!platform::isMainThread()) {
        // A fetch thread's post changes the bar on the main thread.
        std::weak_ptr<StatusViewController> weak = std::dynamic_pointer_cast<StatusViewController>(weak_from_this().lock());
        platform::performOnMainThread([weak, notification, animate] {
            if (const auto controller = weak.lock())
                controller->progressNotification(notification, animate);
        });
        return;
    }
    const QVariantMap& info = notification.userInfo;
    const QVariant string = info.value(QStringLiteral("string"));
    // A post without "string" gives a null text and keeps the line, and one without "showWheel"
    // counts as false. No window is checked here, so each observing bar follows these posts.
    updateString(string.isValid() ? string.toString() : QString(), info.value(QStringLiteral("showWheel")).toBool(), animate);
}

void StatusViewController::startProgress(const Notification& notification) { progressNotification(notification, true); }
void StatusViewController::endProgress(const Notification& notification) { progressNotification(notification, false); }

void StatusViewController::addObservers()
{
    using Handler = void (StatusViewController::*)(const Notification&);
    const std::pair<QString, Handler> observations[] = {
        {DyURLWillStartLoading, &StatusViewController::URLWillStartLoading},
        {DyURLResourceDidBecomeAvailable, &StatusViewController::URLResourceDidBecomeAvailable},
        {DyURLDidFinishLoading, &StatusViewController::URLDidFinishLoading},
        {DyURLDidCancelLoading, &StatusViewController::URLDidCancelLoading},
        {DyURLDidFailedLoading, &StatusViewController::URLDidFailedLoading},
        {DyCalendarLoaded, &StatusViewController::URLLoaded},
        {DyCalendarLoadFailed, &StatusViewController::calendarLoadFailed},
        {QStringLiteral("DyStartProgress"), &StatusViewController::startProgress},
        {QStringLiteral("DyEndProgress"), &StatusViewController::endProgress},
        {QStringLiteral("EventSelected"), &StatusViewController::eventSelected},
        {QStringLiteral("EventChanged"), &StatusViewController::eventSelected},
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    // Observers are held weakly: only a controller held by a shared pointer observes.
    const auto self = std::dynamic_pointer_cast<StatusViewController>(weak_from_this().lock());
    if (!self)
        return;
    // No object is given to narrow the posts, which is why the load and event handlers test the
    // window themselves. The lambda holds a plain this, as a shared pointer in it would keep the
    // controller alive for as long as it stayed registered.
    for (const auto& [name, handler] : observations)
        center.addObserver(self, name, QVariant(), [this, handler](const Notification& n) { (this->*handler)(n); });
}

void StatusViewController::removeObservers()
{
    // One call drops the controller as an observer without naming each post, so a name added to
    // the table above needs no matching line here.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}
