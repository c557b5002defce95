/*
 * Publishes calendars to a WebDAV server or a NetSpace folder, through a sheet or as direct
 * operations for shared editing. The sheet runs a state machine: dismissAction starts sendData,
 * each answer reaches requestCompletionNotification, which sets the next state and calls sendData
 * again, until finishTransaction ends it. The direct operations set up through beginOperation and
 * have their answer before they return. Both ways share m_calendar, m_data, m_credential and the
 * sheet's fields, so prepareTransaction has to run after each change of calendar.
 */
#include "daybrook/interchange/DyPublishingController.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/interchange/PublishingKeychain.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyDownloadSupport.h"

#include "platform/core/Assertion.h"
#include "platform/core/HTTPStatusText.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/StringsTable.h"
#include "platform/core/Timer.h"
#include "platform/core/URLText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Document.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"
#include "platform/ui/WindowKeyNotifications.h"

#include <QLineEdit>
#include <QVariantMap>
#include <algorithm>
#include <cstdint>

using platform::Rect;

namespace {

const QString kTable = QStringLiteral("Publishing");
const QString kWebDAV = QStringLiteral("WebDAV");
const QString kNetSpace = QStringLiteral("NetSpace");

QString text(const QString& key) { return platform::StringsTable::localizedString(key, kTable); }

QString escaped(const QString& value) { return StringDyXMLURLStringExtensions::percentEscapeString(value); }

// An attribute with its percent escapes removed; a text whose escapes do
// not read stays as it is.
QString unescaped(const QString& value)
{
    const QString plain = StringDyXMLURLStringExtensions::unpercentEscapeString(value);
    return plain.isNull() ? value : plain;
}

QString categoryAttribute(const DyCalendarRef& calendar, const QString& name)
{
    return calendar && calendar->category() ? calendar->category()->attributeValueForName(name) : QString();
}

std::shared_ptr<DyDownloadSupport> downloadManager() { return DyDownloadSupport::sharedDownloadManager(); }

// The sheet's geometry: full height with the login group, which sits
// between the address fields (kept at the top) and the rest (kept at the
// bottom).
constexpr double kWidth = 440;
constexpr double kHeight = 430;
// The group reaches from 176 to 240 below the top. The last row above it starts at 144 and the
// first below it at 248, so it can be taken out without cutting through a row.
constexpr double kLoginTop = 176;
constexpr double kLoginHeight = 64;

// A frame of a view given by its distance from the top of the full sheet.
Rect fromTop(double x, double top, double width, double height) { return Rect(x, kHeight - top - height, width, height); }

} // namespace

std::shared_ptr<DyPublishingController> DyPublishingController::sharedPublishingController()
{
    static std::shared_ptr<DyPublishingController> shared;
    if (!shared) {
        // The variable is static, so the callback needs no capture and clears this same pointer. A
        // call after that would build a new controller.
        shared = std::make_shared<DyPublishingController>();
        // Its sheet goes while the application object still lives.
        platform::SharedInstances::releaseAtEnd([] { shared.reset(); });
    }
    return shared;
}

DyPublishingController::DyPublishingController()
{
    // Actions are linked by name only: each name registered here has to be spelled as in the
    // setAction calls of loadWindow.
    registerAction(QStringLiteral("chooseSendTypeAction:"), [this](platform::Object*) { chooseSendTypeAction(); });
    registerAction(QStringLiteral("toggleSharedEditing:"), [this](platform::Object*) { toggleSharedEditing(); });
    registerAction(QStringLiteral("toggleUseLock:"), [this](platform::Object*) { toggleUseLock(); });
    registerAction(QStringLiteral("dismissAction:"), [this](platform::Object* sender) {
        // A sender that is not a view has no tag and counts as Cancel, so an unknown caller never
        // starts publishing.
        const auto* view = dynamic_cast<platform::View*>(sender);
        dismissAction(view ? view->tag() : kCancelButtonTag);
    });
    platform::NotificationCenter::defaultCenter().addObserver(
        m_alive, platform::WindowDidBecomeKeyNotification, QVariant(),
        [this](const platform::Notification& notification) { windowDidBecomeKey(notification); });
    // Return in a field presses the default button while it can be pressed.
    registerAction(QStringLiteral("performDefaultButton:"), [this](platform::Object*) {
        // The buttons are off from an accepted lock until the transaction ends, and Return must
        // not start a second run of sendData in that time.
        if (okButton().isEnabled())
            okButton().performClick();
    });
}

DyPublishingController::~DyPublishingController()
{
    // Expires first: the sheet's end callback and the timers hold a weak pointer to it and do
    // nothing once it is gone. Ending the sheet below therefore cannot call didEndSheet on an
    // object that is being destroyed.
    m_alive.reset();
    releaseProgressTimer();
    if (m_dismissTimer)
        m_dismissTimer->invalidate();
    if (m_window && m_window->sheetParent())
        platform::Window::endSheet(*m_window, kCancelButtonTag);
}

// ================= The model's publishing controller

void DyPublishingController::sendCalendar(const DyCalendarRef& calendar, const QByteArray& data, void* window)
{
    platform::Window* sheet = this->window();
    // There is one sheet for all calendars, so one still open is ended first. This has to come
    // before setData, because didEndSheet clears m_data.
    if (sheet->sheetParent())
        platform::Window::endSheet(*sheet, kCancelButtonTag);
    setCalendar(calendar);
    setData(data);
    setCredential(std::nullopt);
    prepareTransaction();
    showSheetOver(static_cast<platform::Window*>(window));
}

void DyPublishingController::showSheetOver(platform::Window* parent)
{
    platform::Window* sheet = this->window();
    // Set before the sheet begins, because windowDidBecomeKey reads it to find the calendar
    // selected behind the sheet. Null means the sheet stands alone, and then nothing is read
    // again.
    m_sheetWindow = parent;
    const std::weak_ptr<int> alive = m_alive;
    if (!parent || !parent->beginSheet(*sheet, [this, alive](int code) {
            if (!alive.expired())
                didEndSheet(code);
        })) {
        // Nothing to hang from: the sheet stands on its own.
        m_sheetWindow = nullptr;
        sheet->center();
        sheet->makeKeyAndOrderFront();
    }
    sheet->makeFirstResponder(m_nameField.get());
}

void DyPublishingController::windowDidBecomeKey(const platform::Notification& notification)
{
    // Back at the sheet, the user sees the calendar now selected in the window
    // behind it, with its data as it is now, not what was chosen when it opened.
    const auto* key = dynamic_cast<platform::Window*>(notification.objectRef().get());
    // The observer is registered without an object and so hears of other windows too. Only the
    // controller's own sheet over a parent window counts.
    if (!m_sheetWindow || !m_window || key != m_window.get())
        return;
    const auto* controller = dynamic_cast<platform::WindowController*>(m_sheetWindow->delegate());
    const auto* document = controller ? dynamic_cast<DyCalendarDocument*>(controller->document()) : nullptr;
    CalendarModel* model = document ? document->calendarModel() : nullptr;
    if (!model)
        return;
    const DyDocumentLocation& path = model->selectedDocumentPath();
    const DyCalendarRef selected = DyCalendarManager::sharedCalendarManager().calendarForDocumentPath(path);
    if (!selected)
        return;
    setCalendar(selected);
    setData(model->dataOfType(DyiCalendarDocumentType, path, QVariantMap()));
    // Dropped before prepareTransaction, because readStoredCredential keeps a credential that
    // already has a password, and that one may belong to the calendar shown before.
    setCredential(std::nullopt);
    prepareTransaction();
}

// ================= Shared-editing operations

namespace {

const QString kStartProgress = QStringLiteral("DyStartProgress");
const QString kEndProgress = QStringLiteral("DyEndProgress");

// The status bar's progress: the wheel, and a text when there is one.
void postProgress(const QString& name, bool showWheel, const QString& string = QString())
{
    QVariantMap info{{QStringLiteral("showWheel"), showWheel}};
    if (!string.isEmpty())
        info.insert(QStringLiteral("string"), string);
    platform::NotificationCenter::defaultCenter().postNotificationName(name, QVariant(), info);
}

void postCalendarNotification(const QString& name, const DyCalendarRef& calendar)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(name, platform::toVariant(calendar));
}

QString calendarName(const DyCalendarRef& calendar) { return calendar ? calendar->localizedName() : QString(); }

} // namespace

// A NetSpace address is a local file, so its path is enough. A WebDAV address loses its user info,
// so no login gets into the status text, and its percent escapes are decoded for reading.
QString DyPublishingController::pathText(const QUrl& url, int type)
{
    if (type != DyPublishDAV)
        return url.path();
    return QUrl::fromPercentEncoding(url.toString(QUrl::RemoveUserInfo).toUtf8());
}

void DyPublishingController::beginOperation(const DyCalendarRef& calendar, int* result)
{
    // Set to 0 before anything can fail, so the early returns of the operations leave a defined
    // value.
    if (result)
        *result = 0;
    setCalendar(calendar);
    // m_data belongs to the sheet's transaction. putCalendar passes its own data to the download
    // manager and does not go through this member.
    setData(QByteArray());
    // Every operation sends its own calendar's login, read for that
    // calendar's address and user, never the one the last operation used.
    setCredential(std::nullopt);
    // True only around prepareTransaction. It makes update() leave out the button title, whose
    // shouldPutCalendar would send the server a request of its own.
    m_operating = true;
    prepareTransaction();
    m_operating = false;
}

// An address without a scheme, such as "calendars/a.ics", is valid for QUrl but names no server.
// It gives an empty URL, which the operations take as nothing to do.
QUrl DyPublishingController::operationURL() const
{
    const QUrl url = m_calendar ? m_calendar->publishingURL() : QUrl();
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

// Returns true when the calendar's data was replaced, and also when the calendar has no address to
// fetch from. Without a login it returns false while result keeps the 0 from beginOperation, so a
// caller has to look at the return value and not at result alone.
bool DyPublishingController::getLastVersionOfCalendar(const DyCalendarRef& calendar, bool lock, void* window, int* result)
{
    beginOperation(calendar, result);
    if (!hasAccount()) {
        if (auto* parent = static_cast<platform::Window*>(window)) {
            platform::Window* sheet = this->window();
            if (sheet->sheetParent())
                platform::Window::endSheet(*sheet, kCancelButtonTag);
            showSheetOver(parent);
        } else {
            // Nobody to ask: a sheet is never begun on nothing.
            platform::log(QStringLiteral("no login for shared calendar %1: its last version is not fetched").arg(calendarName(calendar)));
        }
        return false;
    }
    const QUrl url = operationURL();
    if (url.isEmpty())
        return true;
    const int type = storedPublishingType(calendar);
    setStatus(text(QStringLiteral("Get last version")));
    postProgress(kStartProgress, true, QStringLiteral("%1: %2").arg(text(QStringLiteral("Get last version")), pathText(url, type)));
    // A lock needs three things: the caller asks for it, the download manager supports it, and the
    // calendar is set to use it. The same value later decides whether the lock mark is set and a
    // relock is planned.
    const bool locking = lock && supportsLocking() && useLocking();
    QVariantMap answer;
    const auto download = downloadManager();
    const bool got = download && download->getResourceForURL(url, locking, type, m_credential.value_or(platform::URLCredential()), &answer);
    int code = 0;
    QString message;
    if (got) {
        const QByteArray data = answer.value(DyTransactionResultKey).toByteArray();
        // The lock came with the successful request, so the mark is set before the data is judged
        // and stays even if that data proves unusable.
        if (locking)
            calendar->setLocked(true);
        if (!data.isEmpty() && DyCalendarController::replaceCalendarWithData(calendar, data)) {
            if (locking)
                scheduleRelock(calendar, answer.value(DyLockDurationKey).toDouble());
            postCalendarNotification(QStringLiteral("CalendarDataReplaced"), calendar);
        } else {
            // Marks an answer that arrived but could not be used, apart from the HTTP codes of a
            // failed request. With it the method returns false although got is true.
            code = -1;
            if (data.isEmpty())
                message = text(QStringLiteral("Calendar has no data"));
        }
    } else {
        code = answer.value(DyHTTPStatusCodeKey).toInt();
        message = messageForCode(code);
    }
    if (result)
        *result = code;
    // Posted on the failing ways too, since the wheel started above has to stop. An empty message
    // only takes the wheel away.
    postProgress(kEndProgress, false, message);
    return got && code == 0;
}

bool DyPublishingController::unlockCalendar(const DyCalendarRef& calendar, void*, int* result)
{
    if (!supportsLocking() || !calendar || !calendar->useLocking()) {
        // Nothing was locked on the server: only the mark goes.
        if (result)
            *result = 0;
        if (calendar)
            calendar->setLocked(false);
        postCalendarNotification(QStringLiteral("CalendarUnlocked"), calendar);
        postProgress(kEndProgress, false);
        return true;
    }
    beginOperation(calendar, result);
    const QUrl url = operationURL();
    if (!hasAccount() || url.isEmpty())
        return true;
    const int type = storedPublishingType(calendar);
    setStatus(text(QStringLiteral("Unlocking")));
    postProgress(kStartProgress, true);
    QVariantMap answer;
    const auto download = downloadManager();
    const bool unlocked = download && download->unlockURL(url, type, m_credential.value_or(platform::URLCredential()), &answer);
    return endReleasingOperation(calendar, unlocked, answer, QStringLiteral("%1 %2").arg(text(QStringLiteral("Unlocking calendar")), pathText(url, type)),
                                 result);
}

// The common end of putCalendar and unlockCalendar. Success clears the lock mark and tells the
// observers; failure keeps the mark, since the server may still hold the lock. An answer without a
// status code reads as 0, which messageForCode turns into the text about an unreachable host.
bool DyPublishingController::endReleasingOperation(const DyCalendarRef& calendar, bool succeeded, const QVariantMap& answer,
                                                   const QString& doneText, int* result)
{
    QString message = doneText;
    if (succeeded) {
        calendar->setLocked(false);
        postCalendarNotification(QStringLiteral("CalendarUnlocked"), calendar);
    } else {
        const int code = answer.value(DyHTTPStatusCodeKey).toInt();
        if (result)
            *result = code;
        message = messageForCode(code);
    }
    postProgress(kEndProgress, false, message);
    return succeeded;
}

bool DyPublishingController::putCalendar(const DyCalendarRef& calendar, const QByteArray& data, void*, int* result)
{
    // A precondition for callers: the data replaces the whole file on the server, so it has to be
    // the complete text of the calendar.
    DY_ASSERT(!data.isEmpty(), QStringLiteral("data length is 0 for publishing calendar"));
    beginOperation(calendar, result);
    const QUrl url = operationURL();
    // Returning true here, with result still 0, means only that there was nothing to do. No
    // request was sent and no notification posted.
    if (!hasAccount() || url.isEmpty())
        return true;
    const int type = storedPublishingType(calendar);
    setStatus(text(QStringLiteral("Publish")));
    postProgress(kStartProgress, true, QStringLiteral("%1: %2").arg(text(QStringLiteral("Publishing calendar")), pathText(url, type)));
    // Only a lock taken here is given back, with our token.
    const bool unlock = supportsLocking() && useLocking() && calendar->isLocked();
    QVariantMap answer;
    const auto download = downloadManager();
    const bool put = download && download->putData(data, url, unlock, type, m_credential.value_or(platform::URLCredential()), &answer);
    // Marked unlocked also when no unlock was asked for: nothing is held here any more.
    return endReleasingOperation(calendar, put, answer, QStringLiteral("%1 %2").arg(text(QStringLiteral("Calendar published")), pathText(url, type)),
                                 result);
}

void DyPublishingController::scheduleRelock(const DyCalendarRef& calendar, double duration)
{
    // Written as a negation so that a NaN duration is turned away too. The timer fires kRelockLead
    // before the lock runs out, so the lock has to last longer than that lead.
    if (!(duration > kRelockLead))
        return;
    // The timer can outlive both the controller and the calendar. Weak pointers keep neither
    // alive, and the callback checks both before it does anything.
    const std::weak_ptr<int> alive = m_alive;
    const std::weak_ptr<DyCalendar> held = calendar;
    platform::Timer::scheduledTimer(duration - kRelockLead, [this, alive, held](platform::Timer&) {
        if (alive.expired())
            return;
        if (const DyCalendarRef calendar = held.lock())
            relockTimerFired(calendar);
    });
}

void DyPublishingController::relockTimerFired(const DyCalendarRef& calendar)
{
    // The relock timer is kept in no member and cannot be cancelled. A calendar unlocked in the
    // meantime is recognised here instead, by its missing lock mark.
    if (!calendar || !calendar->isLocked() || !calendar->useLocking())
        return;
    beginOperation(calendar, nullptr);
    const QUrl url = operationURL();
    if (url.isEmpty())
        return;
    const int type = storedPublishingType(calendar);
    postProgress(kStartProgress, true, QStringLiteral("%1: %2").arg(text(QStringLiteral("Relock calendar")), pathText(url, type)));
    QVariantMap answer;
    const auto download = downloadManager();
    QString message;
    if (download && download->relockResourceForURL(url, type, m_credential.value_or(platform::URLCredential()), &answer)) {
        calendar->setLocked(true);
        // Each successful relock plans the next, so the chain goes on as long as the lock is
        // renewed. After a failure no timer is set and the chain ends.
        scheduleRelock(calendar, answer.value(DyLockDurationKey).toDouble());
    } else {
        const int code = answer.value(DyHTTPStatusCodeKey).toInt();
        message = messageForCode(code);
        platform::log(QStringLiteral("relock of calendar %1 failed with error: %2").arg(calendarName(calendar)).arg(code));
    }
    postProgress(kEndProgress, false, message);
}

// ================= Logins

void DyPublishingController::saveCredential(const std::optional<platform::URLCredential>& credential, bool logOnError)
{
    // Only a full WebDAV login is stored: user and password both present, and a calendar with a
    // valid public address to file them under. NetSpace has no login of this kind.
    if (!credential || !credential->hasPassword() || credential->user().isEmpty() || publishingType() != DyPublishDAV || !m_calendar
        || !m_calendar->publicURL().isValid())
        return;
    // Taken from the calendar's attribute and not from the sheet's fields, so the service name is
    // built just as readStoredCredential builds it. Any difference between the two would make the
    // password impossible to find again.
    const QString address = unescaped(categoryAttribute(m_calendar, QStringLiteral("publicURL")));
    const QString service = PublishingKeychain::serviceName(address);
    const auto status = PublishingKeychain::AddPasswordKeychain(service, credential->user(), credential->password());
    if (status != PublishingKeychain::Status::Success && logOnError)
        platform::log(QStringLiteral("can't create password in keychain for %1 url %2 error: %3")
                          .arg(service, platform::URLText::stringWithoutUserInfo(QUrl(address)))
                          .arg(int(status)));
}

std::optional<platform::URLCredential> DyPublishingController::credentialForURL(const QUrl& url, const QString&)
{
    // The login is handed out for exactly the address the sheet now shows. A request for another
    // address gets nothing, so a password cannot go to a server it was not entered for.
    const Address address = publishingURL();
    if (!address.isValid() || url != address.url)
        return std::nullopt;
    return m_credential;
}

std::optional<platform::URLCredential> DyPublishingController::storedCredential()
{
    const Address address = publishingURL();
    return address.isValid() ? credentialForURL(address.url, QString()) : std::nullopt;
}

void DyPublishingController::readStoredCredential()
{
    // A credential that already has a password is kept. Callers that switch to another calendar
    // therefore have to clear m_credential first, or the old login stays in force.
    if (storedPublishingType(m_calendar) != DyPublishDAV || (m_credential && m_credential->hasPassword()))
        return;
    const QString address = unescaped(categoryAttribute(m_calendar, QStringLiteral("publicURL")));
    if (address.isEmpty())
        return;
    const QString login = categoryAttribute(m_calendar, QStringLiteral("login"));
    if (login.isNull())
        return;
    const QString user = unescaped(login);
    if (user.isEmpty())
        return;
    QString password;
    // On failure m_credential stays as it was. hasAccount then answers false for WebDAV, and the
    // login has to be entered in the sheet.
    if (PublishingKeychain::GetPasswordKeychain(PublishingKeychain::serviceName(address), user, &password) == PublishingKeychain::Status::Success)
        setCredential(platform::URLCredential(user, password, platform::URLCredential::Permanent));
}

// ================= The address

DyPublishingController::Address DyPublishingController::publishingURLWithServer(const QString& server, const QString& path,
                                                                                const QString& name, int type)
{
    // Either url or problem is filled, and callers tell the cases apart with isValid(). The
    // problem is a translated text that can be shown as it is.
    Address address;
    // For NetSpace the server and path are ignored: the address is a file in the local NetSpace
    // folder. A name is required here, while WebDAV accepts an empty one and then gives the
    // folder's address.
    if (type != DyPublishDAV) {
        const auto download = downloadManager();
        const QString folder = download ? download->netSpacePath() : QString();
        if (!folder.isEmpty() && !name.isEmpty())
            address.url = platform::URLText::fileURLWithPath(platform::PathText::stringByAppendingPathComponent(
                folder, platform::PathText::safePathComponent(name) + QStringLiteral(".ics")));
        else
            address.problem = text(QStringLiteral("The URL seems mal-formed. Please check URL."));
        return address;
    }
    QString host = server.trimmed();
    if (host.isEmpty()) {
        address.problem = text(QStringLiteral("Please enter a server name to publish calendar."));
        return address;
    }
    if (path.trimmed().isEmpty()) {
        address.problem = text(QStringLiteral("Please enter path to publish calendar."));
        return address;
    }
    // Logins go over TLS unless the user asked for plain http in so many words.
    QString scheme = QStringLiteral("https");
    for (const QString& prefix : {QStringLiteral("http://"), QStringLiteral("https://")})
        if (host.startsWith(prefix, Qt::CaseInsensitive)) {
            scheme = prefix.left(prefix.size() - 3).toLower();
            host = host.mid(prefix.size());
        }
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    QString folder = path.trimmed();
    if (!folder.startsWith(QLatin1Char('/')))
        folder.prepend(QLatin1Char('/'));
    // The root path "/" becomes empty here, so a name gives "/Work.ics" and not "//Work.ics".
    // Without a name the empty folder is turned back into "/" below.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!name.isEmpty())
        // The name is one file on the server, never a path of its own.
        folder += QLatin1Char('/') + platform::PathText::safePathComponent(name) + QStringLiteral(".ics");
    QUrl url;
    url.setScheme(scheme);
    url.setAuthority(host);
    url.setPath(folder.isEmpty() ? QStringLiteral("/") : folder);
    // A server typed as "user@host" is refused. Its user would otherwise become part of the
    // address, which is stored with the calendar; logins have fields of their own.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        address.problem = text(QStringLiteral("The URL seems mal-formed. Please check URL."));
        return address;
    }
    address.url = url;
    return address;
}

DyPublishingController::Address DyPublishingController::publishingURLWithName(const QString& name) const
{
    if (!m_window)
        return {QUrl(), text(QStringLiteral("The URL seems mal-formed. Please check URL."))};
    const int type = m_sendTypeButton->selectedTag() == DyPublishDAV ? DyPublishDAV : DyPublishNetSpace;
    return publishingURLWithServer(m_serverField->stringValue(), m_pathField->stringValue(), name, type);
}

DyPublishingController::Address DyPublishingController::publishingURL() const
{
    // Surrounding spaces do not count, so a name of blanks alone is reported as missing.
    const QString name = m_nameField ? m_nameField->stringValue().trimmed() : QString();
    if (name.isEmpty())
        return {QUrl(), text(QStringLiteral("Please enter a name to publish calendar."))};
    return publishingURLWithName(name);
}

// Reads the choice shown in the sheet, while storedPublishingType reads the calendar. The two
// differ from the moment the user picks another type until saveChanges writes it. Without a sheet
// the answer is WebDAV.
int DyPublishingController::publishingType() const
{
    return m_sendTypeButton && m_sendTypeButton->selectedTag() != DyPublishDAV ? DyPublishNetSpace : DyPublishDAV;
}

int DyPublishingController::storedPublishingType(const DyCalendarRef& calendar)
{
    const QString type = categoryAttribute(calendar, QStringLiteral("publicType"));
    // A calendar without a stored type counts as WebDAV, and any text other than "WebDAV" as
    // NetSpace.
    return type.isEmpty() || type == kWebDAV ? DyPublishDAV : DyPublishNetSpace;
}

// ================= Queries on the calendar

bool DyPublishingController::supportsLocking() const
{
    const auto download = downloadManager();
    return download && download->isSharedEditingEnabled();
}

bool DyPublishingController::useLocking() const { return m_calendar && m_calendar->useLocking(); }

bool DyPublishingController::isSharedEditingEnabled() const { return m_calendar && m_calendar->isSharedEditingEnabled(); }

bool DyPublishingController::shouldGetCalendar() const
{
    return supportsLocking() && isSharedEditingEnabled() && m_calendar && !m_calendar->isLocked();
}

// Decides between publishing and fetching. Without shared editing and locking the answer is always
// to publish. With them, a calendar not yet locked has to be fetched first, and a locked one is
// published when it has changes or when the server has no file yet.
bool DyPublishingController::shouldPutCalendar() const
{
    if (!supportsLocking() || !isSharedEditingEnabled() || !useLocking())
        return true;
    if (!m_calendar || !m_calendar->isLocked())
        return false;
    const Address address = publishingURL();
    if (!address.isValid())
        return m_calendar->hasChanges();
    // The manager cannot be null here, because supportsLocking() above already returned false
    // without one. This line asks the server, so callers should not use the method lightly.
    if (!downloadManager()->fileExistAtURL(address.url, publishingType(), m_credential.value_or(platform::URLCredential())))
        return true;
    return m_calendar->hasChanges();
}

bool DyPublishingController::hasAccount() const
{
    // The sheet shows the calendar's own type once a transaction is prepared.
    const int type = m_window ? publishingType() : storedPublishingType(m_calendar);
    // WebDAV needs a password at hand in m_credential, so readStoredCredential has to run before
    // this is asked. For NetSpace the download manager knows the account.
    if (type == DyPublishDAV)
        return m_credential && m_credential->hasPassword();
    const auto download = downloadManager();
    return download && download->hasNetSpaceAccount();
}

// ================= The sheet

platform::Window* DyPublishingController::window()
{
    if (!m_window)
        loadWindow();
    return m_window.get();
}

void DyPublishingController::loadWindow()
{
    m_window = std::make_shared<platform::Panel>(Rect(0, 0, kWidth, kHeight), platform::TitledWindowMask);
    m_window->setTitle(text(QStringLiteral("Publish Calendar")));
    const auto& content = m_window->contentView();
    // Views above the login group keep their distance to the top edge and the others theirs to the
    // bottom edge. When the sheet loses the group's height, the two halves close up.
    const auto add = [&](const std::shared_ptr<platform::View>& view, bool top) {
        if (top)
            view->setAutoresizingMask(platform::ViewMinYMargin);
        content->addSubview(view);
    };
    const auto label = [&](const QString& title, double top) {
        add(platform::TextField::labelWithString(text(title), fromTop(20, top + 2, 100, 20)), top < kLoginTop);
    };
    const auto field = [&](double top) {
        // The origin is at the bottom, so fromTop turns the distance round: a field at 52 with
        // height 24 gets y = 430 - 52 - 24 = 354.
        auto f = std::make_shared<platform::TextField>(fromTop(130, top, 290, 24));
        f->setAction(QStringLiteral("performDefaultButton:"), this);
        add(f, top < kLoginTop);
        return f;
    };

    label(QStringLiteral("Publish on:"), 16);
    m_sendTypeButton = std::make_shared<platform::PopUpButton>(fromTop(130, 16, 200, 26));
    m_sendTypeButton->addItemWithTitle(text(QStringLiteral("WebDAV server")), DyPublishDAV);
    m_sendTypeButton->addItemWithTitle(text(QStringLiteral("NetSpace")), DyPublishNetSpace);
    m_sendTypeButton->setAction(QStringLiteral("chooseSendTypeAction:"), this);
    add(m_sendTypeButton, true);
    label(QStringLiteral("Name:"), 52);
    m_nameField = field(52);
    label(QStringLiteral("Address:"), 84);
    m_URLField = platform::TextField::labelWithString(QString(), fromTop(130, 86, 290, 20));
    add(m_URLField, true);
    label(QStringLiteral("Server:"), 112);
    m_serverField = field(112);
    m_serverField->setPlaceholderString(QStringLiteral("dav.example.org"));
    label(QStringLiteral("Path:"), 144);
    m_pathField = field(144);
    m_pathField->setPlaceholderString(QStringLiteral("/calendars/"));

    // The login group, inside the sheet only for WebDAV.
    m_loginView = std::make_shared<platform::View>(fromTop(0, kLoginTop, kWidth, kLoginHeight));
    // The positions inside the group count from its own bottom edge, so the group can be taken out
    // and put back without moving its fields.
    m_loginView->addSubview(platform::TextField::labelWithString(text(QStringLiteral("User name:")), Rect(20, 38, 100, 20)));
    m_usernameField = std::make_shared<platform::TextField>(Rect(130, 36, 290, 24));
    m_usernameField->setAction(QStringLiteral("performDefaultButton:"), this);
    m_loginView->addSubview(m_usernameField);
    m_loginView->addSubview(platform::TextField::labelWithString(text(QStringLiteral("Password:")), Rect(20, 6, 100, 20)));
    m_passwordField = std::make_shared<platform::TextField>(Rect(130, 4, 290, 24));
    m_passwordField->setSecure(true);
    m_passwordField->setAction(QStringLiteral("performDefaultButton:"), this);
    m_loginView->addSubview(m_passwordField);
    content->addSubview(m_loginView);

    m_useLockingButton = std::make_shared<platform::Button>(fromTop(130, 248, 290, 20), platform::Button::Type::Switch);
    m_useLockingButton->setTitle(text(QStringLiteral("Lock the calendar while it is edited")));
    m_useLockingButton->setAction(QStringLiteral("toggleUseLock:"), this);
    add(m_useLockingButton, false);
    m_sharedCalendarButton = std::make_shared<platform::Button>(fromTop(130, 272, 290, 20), platform::Button::Type::Switch);
    m_sharedCalendarButton->setTitle(text(QStringLiteral("Shared Editing")));
    m_sharedCalendarButton->setAction(QStringLiteral("toggleSharedEditing:"), this);
    add(m_sharedCalendarButton, false);
    m_sharedCalendarTextField = platform::TextField::labelWithString(QString(), fromTop(130, 296, 290, 32));
    add(m_sharedCalendarTextField, false);
    m_statusBar = std::make_shared<platform::ProgressIndicator>(fromTop(20, 338, 400, 12));
    m_statusBar->setIndeterminate(false);
    add(m_statusBar, false);
    m_statusTextField = platform::TextField::labelWithString(QString(), fromTop(20, 354, 400, 20));
    add(m_statusTextField, false);
    m_cancelButton = std::make_shared<platform::Button>(fromTop(224, 386, 96, 30));
    m_cancelButton->setTitle(text(QStringLiteral("Cancel")));
    // dismissAction tells the two buttons apart by their tags alone, since both send the same
    // action.
    m_cancelButton->setTag(kCancelButtonTag);
    m_cancelButton->setAction(QStringLiteral("dismissAction:"), this);
    add(m_cancelButton, false);
    m_okButton = std::make_shared<platform::Button>(fromTop(324, 386, 96, 30));
    m_okButton->setTitle(text(QStringLiteral("Publish")));
    m_okButton->setTag(kDefaultButtonTag);
    m_okButton->setAction(QStringLiteral("dismissAction:"), this);
    add(m_okButton, false);

    // The Tab key goes round the text fields: name, server, path, user, password and back to the
    // name. The address is a label and takes no part.
    m_nameField->setNextKeyView(m_serverField.get());
    m_serverField->setNextKeyView(m_pathField.get());
    m_pathField->setNextKeyView(m_usernameField.get());
    m_usernameField->setNextKeyView(m_passwordField.get());
    m_passwordField->setNextKeyView(m_nameField.get());
    m_window->center();
}

bool DyPublishingController::isLoginViewShown() const { return m_loginView && m_loginView->superview(); }

void DyPublishingController::configLoginViewForPublishingType(int type, bool animate)
{
    // Builds the sheet if it does not exist yet; the frame and the login group are used below
    // without a null check.
    window();
    const bool shown = isLoginViewShown();
    const bool wanted = type == DyPublishDAV;
    // Without this check a second call for the same type would add or take off the group's height
    // again, and the sheet would drift away from its layout.
    if (shown == wanted)
        return;
    Rect frame = m_window->frame();
    const double h = m_loginView->frame().height();
    // The top edge stays where it is: the sheet grows or shrinks downwards.
    if (wanted) {
        frame.size.height += h;
        frame.origin.y -= h;
    } else {
        // The removed group keeps its frame and its member pointer, so it can be added again
        // later. An example of the arithmetic: a frame at y 100 with height 430 becomes y 164 with
        // height 366, and the top edge stays at 530.
        m_loginView->removeFromSuperview();
        frame.size.height -= h;
        frame.origin.y += h;
    }
    m_window->setFrame(frame, animate, animate);
    // Added only after the frame has grown, so that the resizing does not touch the group and it
    // lands in the gap left for it.
    if (wanted)
        m_window->contentView()->addSubview(m_loginView);
}

void DyPublishingController::update()
{
    if (!m_calendar)
        return;
    window();
    const int type = storedPublishingType(m_calendar);
    m_sendTypeButton->selectItemWithTag(type);
    m_useLockingButton->setState(m_calendar->useLocking() ? 1 : 0);
    m_useLockingButton->setEnabled(supportsLocking());
    m_sharedCalendarButton->setState(m_calendar->isSharedEditingEnabled() ? 1 : 0);
    // Shared editing depends on locking: with locking switched off the button cannot be pressed,
    // though it still shows the stored state. The explanation below follows the same cases.
    m_sharedCalendarButton->setEnabled(supportsLocking() && m_calendar->useLocking());
    QString explanation;
    if (!supportsLocking())
        explanation = QStringLiteral("Shared Editing requires platform release 10.4 or higher.");
    else if (m_calendar->isSharedEditingEnabled() && !m_calendar->useLocking())
        explanation = QStringLiteral("Shared Editing requires locking.");
    else if (!m_calendar->isSharedEditingEnabled() && !m_calendar->useLocking())
        explanation = QStringLiteral("Some servers don't support locking.");
    else
        explanation = QStringLiteral("Activating Shared Editing will load the last version of the calendar from the server before you add, "
                                     "modify or delete events.");
    m_sharedCalendarTextField->setStringValue(text(explanation));
    // A one-line label: it shows the start of a long text, and the whole
    // text as its tip.
    if (QLineEdit* line = m_sharedCalendarTextField->lineEdit()) {
        line->setCursorPosition(0);
        line->setToolTip(text(explanation));
    }

    // The name used for publishing can differ from the calendar's own name, which is only the
    // first suggestion.
    QString name = unescaped(categoryAttribute(m_calendar, QStringLiteral("publicName")));
    if (name.isEmpty())
        name = unescaped(categoryAttribute(m_calendar, QStringLiteral("name")));
    m_nameField->setStringValue(name.isNull() ? QString(QLatin1String("")) : name);

    const QUrl folder = m_calendar->publicURL();
    if (folder.isValid()) {
        m_URLField->setStringValue(platform::URLText::stringWithoutUserInfo(folder));
        // A port and a scheme other than the sheet's own stay with the server.
        QString server = folder.host();
        if (folder.port() > 0)
            server += QStringLiteral(":%1").arg(folder.port());
        // Only http has to be written out, because a server without a scheme is read as https.
        // Dropping it here would silently change the stored scheme at the next save.
        if (folder.scheme() == QLatin1String("http"))
            server.prepend(QStringLiteral("http://"));
        m_serverField->setStringValue(server);
        m_pathField->setStringValue(folder.path());
    }
    const QString login = unescaped(categoryAttribute(m_calendar, QStringLiteral("login")));
    if (!login.isEmpty())
        m_usernameField->setStringValue(login);
    // The title asks the server whether the file is there: not while an
    // operation that does not show the sheet prepares.
    if (!m_operating)
        m_okButton->setTitle(text(shouldPutCalendar() ? QStringLiteral("Publish") : QStringLiteral("Get last version")));
    // Comes after the stored login, so a user name held in m_credential wins over the one kept
    // with the calendar.
    if (m_credential && !m_credential->user().isEmpty())
        m_usernameField->setStringValue(m_credential->user());
    if (m_credential && m_credential->hasPassword())
        m_passwordField->setStringValue(m_credential->password());
    // The sheet serves every calendar: one without a login of its own shows
    // none, so another calendar's password is never sent to this server.
    if (login.isEmpty() && (!m_credential || m_credential->isEmpty())) {
        m_usernameField->setStringValue(QString());
        m_passwordField->setStringValue(QString());
    } else if (!m_credential || !m_credential->hasPassword()) {
        // A user name without a password in m_credential empties the password field, which may
        // still show the password of the calendar before.
        m_passwordField->setStringValue(QString());
    }
}

void DyPublishingController::saveChanges()
{
    if (!m_calendar || !m_window)
        return;
    QVariantMap changes;
    const int type = publishingType();
    const QString storedType = categoryAttribute(m_calendar, QStringLiteral("publicType"));
    if (type == DyPublishDAV) {
        if (storedType != kWebDAV)
            changes.insert(QStringLiteral("publicType"), kWebDAV);
    } else {
        // Entered without a comparison, unlike the WebDAV case, so for NetSpace the changes are
        // never empty and the calendar is saved each time.
        changes.insert(QStringLiteral("publicType"), kNetSpace);
    }
    if (supportsLocking()) {
        // Both switches are written as "yes" or "no" whether or not they changed. The attributes
        // further down are compared with their stored, escaped form first.
        changes.insert(QStringLiteral("shared"), m_sharedCalendarButton->state() == 1 ? QStringLiteral("yes") : QStringLiteral("no"));
        changes.insert(QStringLiteral("useLocking"), m_useLockingButton->state() == 1 ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    const QString name = m_nameField->stringValue();
    const QString escapedName = name.isEmpty() ? QString() : escaped(name);
    if (escapedName != categoryAttribute(m_calendar, QStringLiteral("publicName")))
        changes.insert(QStringLiteral("publicName"), name.isEmpty() ? QVariant() : QVariant(escapedName));
    // A NetSpace calendar keeps its stored server address and login untouched, so they are there
    // again when the user goes back to WebDAV.
    if (type == DyPublishDAV) {
        // An empty name gives the folder's address without a file. The name is stored on its own
        // as publicName, and update() shows the two in separate fields.
        const Address folder = publishingURLWithName(QString());
        const QString address = folder.isValid() ? escaped(folder.url.toString()) : QString();
        if (address != categoryAttribute(m_calendar, QStringLiteral("publicURL")))
            changes.insert(QStringLiteral("publicURL"), address.isEmpty() ? QVariant() : QVariant(address));
        const QString user = m_usernameField->stringValue();
        const QString login = user.isEmpty() ? QString() : escaped(user);
        if (login != categoryAttribute(m_calendar, QStringLiteral("login")))
            changes.insert(QStringLiteral("login"), user.isEmpty() ? QVariant() : QVariant(login));
    }
    if (!changes.isEmpty()) {
        m_calendar->setValuesFromDictionary(changes);
        m_calendar->saveChanges(platform::objectVariant(this));
        // Has to follow setValuesFromDictionary: saveCredential takes the address from the
        // calendar's attributes, and before that call they still hold the old server. A failure is
        // logged only here, not when nothing had changed.
        saveCredential(m_credential, true);
    } else {
        saveCredential(m_credential, false);
    }
}

void DyPublishingController::chooseSendTypeAction() { configLoginViewForPublishingType(publishingType(), true); }

void DyPublishingController::toggleSharedEditing()
{
    if (!m_calendar)
        return;
    // The switch changes the calendar at once, not only when it is published. update() then brings
    // the buttons and the explanation in line with the new setting.
    m_calendar->setSharedEditing(sharedCalendarButton().state() == 1);
    update();
}

void DyPublishingController::toggleUseLock()
{
    if (!m_calendar)
        return;
    m_calendar->setUseLocking(useLockingButton().state() == 1);
    update();
}

void DyPublishingController::dismissAction(int tag)
{
    // Any tag but the default button's cancels: the login is forgotten and the sheet ended. The
    // default button leaves the sheet open, since it shows the progress until lateDismissSheet
    // takes it away.
    if (tag != kDefaultButtonTag) {
        setCredential(std::nullopt);
        if (m_window)
            platform::Window::endSheet(*m_window, tag);
        return;
    }
    if (publishingType() == DyPublishDAV) {
        const QString user = usernameField().stringValue();
        const QString password = passwordField().stringValue();
        setCredential(platform::URLCredential(user.isEmpty() ? QString() : user, password.isEmpty() ? QString() : password,
                                              platform::URLCredential::Permanent));
    }
    // Back to idle so that sendData chooses the first step afresh. After an error the state is
    // TransactionError, from which sendData would do nothing, and pressing the button again could
    // not start a new try.
    m_transactionState = TransactionIdle;
    m_sessionState = SessionNoError;
    m_lockedHere = false;
    m_failure.clear();
    sendData();
}

void DyPublishingController::didEndSheet(int)
{
    // The data was only for this sheet. The next sendCalendar or a return to the sheet brings its
    // own.
    m_data.clear();
    m_sheetWindow = nullptr;
    releaseProgressTimer();
    if (m_window)
        m_window->orderOut();
    // The password typed is not kept in the sheet after it.
    if (m_passwordField)
        m_passwordField->setStringValue(QString());
}

// ================= Transactions

void DyPublishingController::prepareTransaction()
{
    // Comes first because it also creates the sheet, whose status bar and fields the rest uses.
    // readStoredCredential has to run before update(), which shows the login and, through
    // shouldPutCalendar, may need it for a request.
    configLoginViewForPublishingType(storedPublishingType(m_calendar), false);
    setStatus(QString());
    statusBar().setMinValue(0);
    // The bar has four parts, each as long as the data: lock, get, put and unlock. With 1000 bytes
    // the maximum is 4000, and the steps start at 0, 1000, 2000 and 3000.
    statusBar().setMaxValue(4.0 * m_data.size());
    statusBar().setDoubleValue(0);
    m_sessionState = SessionNoError;
    m_transactionState = TransactionIdle;
    m_lockedHere = false;
    m_failure.clear();
    readStoredCredential();
    update();
}

void DyPublishingController::setStatus(const QString& status)
{
    if (m_statusTextField)
        m_statusTextField->setStringValue(status);
}

void DyPublishingController::setButtonsEnabled(bool enabled)
{
    okButton().setEnabled(enabled);
    cancelButton().setEnabled(enabled);
}

// Starts the one request that belongs to the current state, and picks the first state when idle.
// It does not wait for the outcome: requestCompletionNotification sets the next state and calls
// this method again.
void DyPublishingController::sendData()
{
    const Address address = publishingURL();
    if (!address.isValid()) {
        setStatus(address.problem.isEmpty() ? text(QStringLiteral("The URL seems mal-formed. Please check URL.")) : address.problem);
        return;
    }
    const int type = publishingType();
    const auto download = downloadManager();
    if (m_transactionState == TransactionIdle) {
        // A calendar that is already locked and has changes goes straight to the put, since its
        // lock is held and its own version is the one wanted. Otherwise locking comes first.
        // Without locking a transaction is a single put.
        if (supportsLocking() && useLocking())
            m_transactionState = m_calendar && m_calendar->isLocked() && m_calendar->hasChanges() ? TransactionPut : TransactionLock;
        else
            m_transactionState = TransactionPut;
        // Asked before the lock: a lock on a missing file makes an empty
        // locked resource that the server then lists as present.
        if (m_transactionState == TransactionLock)
            m_serverHasFile = download && download->fileExistAtURL(address.url, type, m_credential.value_or(platform::URLCredential()));
    }
    const platform::URLCredential login = m_credential.value_or(platform::URLCredential());
    QString refusal;
    switch (m_transactionState) {
    case TransactionLock:
        setStatus(text(QStringLiteral("Locking calendar")));
        if (download && download->lockResourceForURL(address.url, type, login, this)) {
            // The timer starts with the lock and serves the later steps too. A transaction that
            // begins with a put has none, and its bar moves through requestPutDataNotification.
            startProgressForLength(unsigned(m_data.size()));
            // Nobody may cancel or publish again while the server's lock is being taken or held.
            // Each way out of the transaction has to switch the buttons on again.
            setButtonsEnabled(false);
        } else {
            refusal = QStringLiteral("Lock operation was aborted.");
        }
        break;
    case TransactionGet:
        setStatus(text(QStringLiteral("Getting calendar")));
        if (download && download->getDataAtURL(address.url, type, login, this))
            statusBar().setDoubleValue(double(m_data.size()));
        else
            refusal = QStringLiteral("Get operation was aborted.");
        break;
    case TransactionPut:
        setStatus(text(QStringLiteral("Publishing calendar")));
        if (download && download->sendData(m_data, address.url, type, login, this))
            statusBar().setDoubleValue(2.0 * m_data.size());
        else
            refusal = QStringLiteral("Publishing operation was aborted.");
        break;
    case TransactionUnlock:
        setStatus(text(QStringLiteral("Unlocking calendar")));
        if (download && download->unlockResourceForURL(address.url, type, login, this))
            statusBar().setDoubleValue(3.0 * m_data.size());
        else
            refusal = QStringLiteral("Unlock operation was aborted.");
        break;
    default:
        // No request belongs to the error state, so nothing is sent until dismissAction resets it.
        return;
    }
    // The request did not start, so the transaction ends here instead of waiting for a completion.
    if (!refusal.isEmpty()) {
        setStatus(text(refusal));
        // The buttons may be off since the lock: the sheet can be closed again.
        releaseProgressTimer();
        m_transactionState = TransactionError;
        setButtonsEnabled(true);
    }
}

void DyPublishingController::failStep(const QString& message)
{
    releaseProgressTimer();
    // A get or put that fails while this transaction holds the server's
    // lock gives the lock back first; the error shows when the unlock ends.
    if (m_lockedHere && (m_transactionState == TransactionGet || m_transactionState == TransactionPut)) {
        // Kept aside because the unlock writes its own texts to the status line. SessionError
        // makes finishTransaction show this text and leave the sheet open. Should the unlock fail
        // too, the state is TransactionUnlock, so the condition above no longer holds and the
        // error ends the transaction instead of looping.
        m_failure = message;
        m_sessionState = SessionError;
        m_transactionState = TransactionUnlock;
        sendData();
        return;
    }
    setStatus(message);
    m_transactionState = TransactionError;
    setButtonsEnabled(true);
}

// Moves the state machine on. An answer counts only when its kind fits the state that asked for
// it; one that fits no pair is treated as a failed step. With locking the order is lock, then get
// or put, then unlock; without it a put alone finishes.
void DyPublishingController::requestCompletionNotification(const DyUploadNotification& notification)
{
    const int code = notification.userInfo.value(DyHTTPStatusCodeKey).toInt();
    const QString kind = notification.userInfo.value(DyTransactionTypeKey).toString();
    const QString message = messageForCode(code);
    setStatus(message);
    // A notification without a status code reads as 0 and so counts as a failure.
    if (code < 200 || code > 299) {
        failStep(message);
        return;
    }
    const bool locking = supportsLocking() && useLocking();
    if (kind == DyDAVLock && m_transactionState == TransactionLock) {
        // Noted before the next request starts, because failStep relies on it to know that a lock
        // has to be given back.
        m_lockedHere = true;
        if (m_calendar)
            m_calendar->setLocked(true);
        // Local changes are published, and so is a calendar the server did not have before the
        // lock. Only an unchanged calendar with a file on the server is fetched.
        m_transactionState = !m_serverHasFile || (m_calendar && m_calendar->hasChanges()) ? TransactionPut : TransactionGet;
        sendData();
    } else if (kind == DyDAVGet && m_transactionState == TransactionGet) {
        // Replacing local data is allowed only for a calendar that is shared and locked. In any
        // other case the step fails, and failStep gives back the lock taken here.
        if (!m_calendar || !m_calendar->isSharedEditingEnabled() || !m_calendar->isLocked()) {
            failStep(message);
            return;
        }
        m_data = notification.userInfo.value(DyTransactionResultKey).toByteArray();
        bool replaced = false;
        if (!m_data.isEmpty())
            replaced = DyCalendarController::replaceCalendarWithData(m_calendar, m_data);
        else
            setStatus(text(QStringLiteral("Calendar has no data")));
        // The lock is given back whether or not the fetched data could be used, so empty data
        // cannot leave the file locked.
        m_transactionState = TransactionUnlock;
        // Other operations can change m_calendar, so a copy fixes which calendar the notification
        // names after sendData has run.
        const DyCalendarRef calendar = m_calendar;
        sendData();
        if (replaced)
            platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CalendarDataReplaced"),
                                                                              platform::toVariant(calendar));
    } else if (kind == DyDAVPut && m_transactionState == TransactionPut && locking) {
        m_transactionState = TransactionUnlock;
        sendData();
    } else if ((kind == DyDAVUnlock && m_transactionState == TransactionUnlock) || (kind == DyDAVPut && m_transactionState == TransactionPut)) {
        // A put gets here only without locking, because the branch above already took the other
        // case.
        finishTransaction();
    } else {
        failStep(message);
    }
}

// Ends good and failed transactions alike. When a get, a put or a merge failed, the unlock that
// followed leads here with SessionError: the calendar is marked unlocked, but nothing is saved,
// the error is shown and the sheet stays open for another try.
void DyPublishingController::finishTransaction()
{
    if (m_calendar)
        m_calendar->setLocked(false);
    m_lockedHere = false;
    statusBar().setDoubleValue(statusBar().maxValue());
    releaseProgressTimer();
    if (const auto download = downloadManager(); download && m_calendar)
        download->endSessionForURL(m_calendar->usedLocation().url());
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CalendarUnlocked"), platform::toVariant(m_calendar));
    if (m_sessionState == SessionError) {
        if (!m_failure.isEmpty())
            setStatus(m_failure);
        m_transactionState = TransactionError;
        setButtonsEnabled(true);
        return;
    }
    m_transactionState = TransactionIdle;
    // The settings and the login are kept now, while the sheet still shows
    // the result: a quit in the moment before the sheet goes must not lose
    // them, and whoever sees the sheet go finds them stored.
    saveChanges();
    // The timer can fire after the controller is gone, so the callback checks this pointer first.
    // A timer from an earlier transaction is stopped, or it would close the sheet too soon. The
    // delay leaves the user time to read the result.
    const std::weak_ptr<int> alive = m_alive;
    if (m_dismissTimer)
        m_dismissTimer->invalidate();
    m_dismissTimer = platform::Timer::scheduledTimer(kDismissDelay, [this, alive](platform::Timer&) {
        if (!alive.expired())
            lateDismissSheet();
    });
}

void DyPublishingController::lateDismissSheet()
{
    m_dismissTimer.reset();
    // Switched on here, because a transaction with a lock turned the buttons off and the same
    // sheet is used for the next calendar.
    setButtonsEnabled(true);
    // A sheet on a parent is ended through it, and its callback runs didEndSheet. One that stands
    // alone has no callback, so the method is called directly. A window already hidden needs
    // nothing.
    if (m_window && m_window->sheetParent())
        platform::Window::endSheet(*m_window, kSavedReturnCode);
    else if (m_window && m_window->isVisible())
        didEndSheet(kSavedReturnCode);
}

void DyPublishingController::mergeCompleteWithData(const QByteArray& data, int state)
{
    platform::log(QStringLiteral("mergeCompleteWithData state=%1, oldLength=%2 newLength=%3").arg(state).arg(m_data.size()).arg(data.size()));
    // Only state 1 brings a merged text that differs from the copies. With any other state, or
    // without data, the text already in m_data is published.
    if (state == 1 && !data.isEmpty())
        m_data = data;
    m_transactionState = TransactionPut;
    sendData();
}

void DyPublishingController::mergeHasConflict(int)
{
    m_failure = text(QStringLiteral("Cannot merge local version of calendar with version on server."));
    setStatus(m_failure);
    // The lock still has to be given back, so the conflict goes through the unlock step.
    // finishTransaction then sees SessionError and shows m_failure.
    m_sessionState = SessionError;
    m_transactionState = TransactionUnlock;
    sendData();
}

void DyPublishingController::requestPutDataNotification(const DyUploadNotification& notification)
{
    // Here the scale is the request's own length: 500 of 2000 bytes sent shows a quarter. While
    // the progress timer runs, its next tick puts the fourfold scale back.
    statusBar().setMaxValue(double(notification.userInfo.value(DyRequestContentLengthKey).toInt()));
    statusBar().setDoubleValue(double(notification.userInfo.value(DyRequestPutLengthKey).toInt()));
}

void DyPublishingController::acceptingHeadersNotification(const DyUploadNotification& notification)
{
    // Only the status line changes here; the state moves on when the request completes.
    const int code = notification.userInfo.value(DyHTTPStatusCodeKey).toInt();
    const QString message = messageForCode(code);
    setStatus(message.isEmpty() ? QStringLiteral("Error code: %1").arg(code) : message);
}

void DyPublishingController::startProgressForLength(unsigned length)
{
    // An earlier timer is stopped first, so that two never move the bar at once.
    releaseProgressTimer();
    statusBar().setMinValue(0);
    statusBar().setMaxValue(double(length));
    statusBar().setDoubleValue(0);
    const std::weak_ptr<int> alive = m_alive;
    m_progressTimer = platform::Timer::scheduledTimer(
        kProgressInterval,
        [this, alive](platform::Timer&) {
            if (!alive.expired())
                updateTimerUI();
        },
        QVariant(), true);
}

void DyPublishingController::updateTimerUI()
{
    // Follows m_data, which a get or a merge can replace in the middle of a transaction, so the
    // maximum is worked out again at each tick.
    const double length = double(m_data.size());
    const auto download = downloadManager();
    const double moved = download ? download->bytesMovedSoFar() : 0;
    statusBar().setMaxValue(4 * length);
    double value = 0;
    switch (m_transactionState) {
    case TransactionLock:
        value = length;
        break;
    case TransactionGet:
        // Limited before the conversion, because turning a double outside the range of the integer
        // type into it is undefined in C++. The conversion also drops fractions.
        value = double(std::uint32_t(std::clamp(length + moved, 0.0, double(UINT32_MAX))));
        break;
    case TransactionPut:
        // Two parts are already done when the put runs: with 1000 bytes of data and 300 moved the
        // bar stands at 2300 of 4000.
        value = double(std::uint32_t(std::clamp(2 * length + moved, 0.0, double(UINT32_MAX))));
        break;
    case TransactionUnlock:
        value = 4 * length;
        break;
    default:
        break;
    }
    statusBar().setDoubleValue(value);
}

void DyPublishingController::releaseProgressTimer()
{
    if (m_progressTimer) {
        m_progressTimer->invalidate();
        m_progressTimer.reset();
    }
}

bool DyPublishingController::hasProgressTimer() const { return m_progressTimer && m_progressTimer->isValid(); }

// Tries the texts from the most to the least specific: success, no usable code, the program's own
// text for the code, the general HTTP status text, and last a sentence that only gives the number.
// The result is never empty for a success or for a code of 0 or less, as long as the strings table
// has those texts.
QString DyPublishingController::messageForCode(int code)
{
    if (code >= 200 && code <= 299)
        return text(QStringLiteral("Operation Successful"));
    if (code <= 0)
        return text(QStringLiteral("Hostname in calendar URL is invalid or host may be currently unreachable."));
    const QString key = QString::number(code);
    // The lookup gives back the key itself when the table has no entry, so a result equal to the
    // number means there is no text of the program's own for this code.
    if (const QString own = text(key); own != key)
        return own;
    const QString status = platform::HTTPStatusText::localizedStringForStatusCode(code);
    if (!status.isEmpty())
        return QStringLiteral("Network error %1 - %2").arg(code).arg(status);
    return text(QStringLiteral("There was an unknown network error (%1).")).arg(code);
}
