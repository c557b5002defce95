/*
 * Runs the panel that subscribes to a calendar: it downloads the calendar into a temporary
 * document, previews its items and, once accepted, puts the file into the calendars folder and the
 * calendar into a window's source list. Control moves through subscribe, the load notices, update
 * and subscribeToName, and one button changes its role between the two presses. The shared state
 * is m_currentDocument, against which both load notices are matched, and the two conflict values
 * that remember whether a question was asked and answered. resetContext clears that state and
 * starts the observation, so it has to run before a download begins.
 */
#include "daybrook/window/SubscribeWindowController.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarDataSource.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyFolderSettings.h"
#include "daybrook/views/DyEventTableController.h"
#include "daybrook/views/DyEventTableView.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/BookmarkControllerOwner.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/StringsTable.h"
#include "platform/core/Timer.h"
#include "platform/core/URLText.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TableColumn.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

using platform::Rect;
using platform::StringsTable::localizedString;

namespace {

// Collapsed, the panel is 150 high; showContentView adds the 260 of the preview, which makes 410,
// and hideContentView takes the same 260 away. Both must use the same constant or the window
// drifts in size.
constexpr double kWidth = 480;
constexpr double kCollapsedHeight = 150;
constexpr double kPreviewHeight = 260;
constexpr double kDismissDelay = 0.1;

const QString kURL = QStringLiteral("url");
const QString kLocal = QStringLiteral("local");
const QString kCalendarKey = QStringLiteral("Calendar");
const QString kDestination = QStringLiteral("destination");
// The calendar's own title inside its data. It is the proposed name after a load and the stand-by
// when the name field is left empty.
const QString kCalendarName = QStringLiteral("x-wr-calname");

// The objects of a notice and of the panel are the same document when they
// are the same object, whatever base they are reached through.
bool isSameObject(const platform::ObjectRef& object, const platform::Object* other)
{
    // The cast to const void* yields the address of the complete object, so two pointers to
    // different bases of one object compare equal. Null never matches, not even another null, so a
    // notice without an object is not taken for ours.
    return object && other && dynamic_cast<const void*>(object.get()) == dynamic_cast<const void*>(other);
}

// The text of an address as the messages show it: a file's path, any other
// URL whole.
QString locationText(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : DyDocumentLocation::absoluteString(url);
}

QString lastNameWithoutExtension(const QString& text)
{
    return platform::PathText::stringByDeletingPathExtension(platform::PathText::lastPathComponent(text));
}

// The name of a backup beside path: "<path without extension>~.<extension>".
QString backupPath(const QString& path)
{
    // "/c/home.ics" gives "/c/home~.ics". Without an extension "/c/home" gives "/c/home~", with no
    // dot left hanging at the end.
    const QString extension = platform::PathText::pathExtension(path);
    const QString stem = platform::PathText::stringByDeletingPathExtension(path) + QLatin1Char('~');
    return extension.isEmpty() ? stem : platform::PathText::stringByAppendingPathExtension(stem, extension);
}

} // namespace

std::shared_ptr<SubscribeWindowController> SubscribeWindowController::sharedController()
{
    // Made on the first call and kept until the registered release empties it. Needing a
    // shared_ptr here also lets weak_from_this work in subscribeCalendar.
    static std::shared_ptr<SubscribeWindowController> shared;
    if (!shared) {
        shared = std::make_shared<SubscribeWindowController>();
        // Its window goes while the application object still lives.
        platform::SharedInstances::releaseAtEnd([] { shared.reset(); });
    }
    return shared;
}

// The load notices are registered under an object of their own, so stopObservingLoads can drop
// exactly these by that one pointer. The actions are found by name: the strings here must equal
// those given to setAction in setButton and loadWindow.
SubscribeWindowController::SubscribeWindowController() : m_loadObserver(std::make_shared<platform::Object>())
{
    registerAction(QStringLiteral("subscribe:"), [this](platform::Object*) { subscribe(); });
    registerAction(QStringLiteral("subscribeToName:"), [this](platform::Object*) { subscribeToName(); });
    // As a sheet the panel only has to end, and didEndSheet cleans up. Standing alone it has no
    // end handler, so close does the whole cleaning itself.
    registerAction(QStringLiteral("dismissAction:"), [this](platform::Object*) {
        if (m_sheetWindow)
            dismissAction(0);
        else
            close();
    });
    registerAction(QStringLiteral("cancel:"), [this](platform::Object*) { close(); });
    // Return in either field presses the button in the role it has now.
    registerAction(QStringLiteral("performDefaultButton:"), [this](platform::Object*) {
        // While a download runs subscribe has disabled the button, so Return cannot start a second
        // one.
        if (subscribeButton().isEnabled())
            subscribeButton().performClick();
    });
    registerAction(QStringLiteral("filterAction:"), [this](platform::Object* sender) { filterController().filterAction(sender); });
}

SubscribeWindowController::~SubscribeWindowController()
{
    // Goes first. The callbacks for sheet end, timer, alert and notices hold only weak copies of
    // m_alive, so from here on they do nothing; otherwise the endSheet below could run didEndSheet
    // on an object being destroyed.
    m_alive.reset();
    stopObservingLoads();
    if (m_window && m_window->sheetParent())
        platform::Window::endSheet(*m_window, 0);
}

// ================= Opening

void SubscribeWindowController::subscribeWithURL(const QUrl& url)
{
    // When no calendar window is found either, parent stays null and the panel is shown without a
    // sheet.
    platform::Window* parent = platform::Application::mainWindow();
    if (!parent) {
        // The first window of a calendar document when no window is main.
        for (platform::Window* window : platform::Application::windows())
            if (dynamic_cast<BookmarkControllerOwner*>(dynamic_cast<platform::WindowController*>(window->delegate()))) {
                parent = window;
                break;
            }
    }
    subscribeForWindowWithURL(parent, url);
}

void SubscribeWindowController::subscribeForWindowWithURL(platform::Window* parent, const QUrl& url)
{
    // An earlier sheet is ended before the new parent is stored, because didEndSheet sets
    // m_sheetWindow to null. The address may be shown before resetContext, since that leaves the
    // address field alone, but subscribe has to follow it: resetContext would close the document
    // that subscribe makes.
    platform::Window* panel = window();
    if (panel->sheetParent())
        platform::Window::endSheet(*panel, 0);
    m_windowController.reset();
    m_sheetWindow = parent;
    if (url.isValid())
        showURL(url);
    resetContext();
    setEvents(std::nullopt);
    // The end handler ignores the return code: cancelled or accepted, the cleaning in didEndSheet
    // is the same.
    const std::weak_ptr<int> alive = m_alive;
    if (!parent || !parent->beginSheet(*panel, [this, alive](int) {
            if (!alive.expired())
                didEndSheet();
        })) {
        // Nothing to hang from: the panel stands on its own.
        m_sheetWindow = nullptr;
        panel->makeKeyAndOrderFront();
    }
    panel->makeFirstResponder(m_urlField.get());
    // A link handed over (from a browser, by a second start) is what the
    // user asked for: its download starts at once.
    if (url.isValid())
        subscribe();
}

// Opens the panel on its own with the address from a dictionary. No download starts here, the user
// presses the button. With m_sheetWindow null, sourceList falls back on the window controller that
// the dictionary names.
void SubscribeWindowController::subscribeWithDictionary(const QVariantMap& dictionary)
{
    // Tests m_window instead of calling window(), so the panel is not built merely to learn that
    // it has no sheet.
    if (m_window && m_window->sheetParent())
        platform::Window::endSheet(*m_window, 0);
    m_sheetWindow = nullptr;
    m_userDict = dictionary;
    m_windowController = platform::objectFromVariant(dictionary.value(QStringLiteral("windowController")));
    const QVariant value = dictionary.value(kURL);
    // The type is compared as well because Qt can convert a string to a QUrl too. A string is
    // meant to go through urlWithString, so only a variant that really holds a QUrl is taken
    // directly.
    const QUrl url = value.canConvert<QUrl>() && value.userType() == QMetaType::QUrl
                         ? value.toUrl()
                         : platform::URLText::urlWithString(value.toString());
    // Has to come before the fields are filled: showWindow runs resetContext, which empties the
    // name field and resets the help line.
    showWindow();
    if (!url.isValid() || url.isEmpty()) {
        urlField().setStringValue(localizedString(QStringLiteral("no url specified")));
        nameField().setStringValue(QStringLiteral("Calendar"));
        return;
    }
    // An address whose path ends in "team.ics" proposes "team"; a path without a last component
    // proposes "Calendar".
    const QString name = lastNameWithoutExtension(url.path());
    nameField().setStringValue(name.isEmpty() ? QStringLiteral("Calendar") : name);
    showURL(url);
}

QUrl SubscribeWindowController::checkLocalURL(const QUrl& url) const
{
    // An address of an xml file stands for the folder around it: "/c/home/data.xml" becomes
    // "/c/home". Other extensions come back unchanged and an empty or invalid address gives an
    // invalid one. The comparison is case-sensitive, so "XML" counts as another extension.
    if (!url.isValid() || url.isEmpty())
        return QUrl();
    if (platform::PathText::pathExtension(url.path()) != u"xml")
        return url;
    QUrl folder = url;
    // A bare path without a scheme is made a file URL, but only on this xml branch.
    if (folder.scheme().isEmpty())
        folder.setScheme(QStringLiteral("file"));
    folder.setPath(platform::PathText::stringByDeletingLastPathComponent(url.path()));
    return folder;
}

// The file a calendar of this name gets: the escaped name "Team%20Plan" leads to "Team Plan.ics"
// in the calendars folder. The result is invalid when no folder is set, which checkCalendar tests
// before it moves anything.
QUrl SubscribeWindowController::checkLocalURLWithName(const QString& name) const
{
    QString folder = DyFolderSettings::folderForKey(QStringLiteral("CalendarPath"));
    if (folder.isEmpty())
        return QUrl();
    // canonicalFilePath resolves links and is empty for a folder that does not exist; then the
    // path of the setting is used as it stands.
    if (const QString resolved = QFileInfo(folder).canonicalFilePath(); !resolved.isEmpty())
        folder = resolved;
    // One component, whatever the name holds: it never leaves the folder.
    const QString file = platform::PathText::safePathComponent(StringDyXMLURLStringExtensions::unpercentEscapeString(name));
    return platform::URLText::fileURLWithPath(QDir(folder).filePath(file + QStringLiteral(".ics")));
}

// ================= Life cycle

void SubscribeWindowController::showWindow()
{
    window()->makeKeyAndOrderFront();
    resetContext();
}

void SubscribeWindowController::observeLoads()
{
    // Removing first keeps the registration single however often resetContext runs; a doubled one
    // would handle each notice twice. No sender is named here, so the handlers pick out the
    // notices of m_currentDocument themselves.
    stopObservingLoads();
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::weak_ptr<int> alive = m_alive;
    center.addObserver(m_loadObserver, DyDocumentLoadedFinished, QVariant(), [this, alive](const platform::Notification& n) {
        if (!alive.expired())
            documentLoaded(n);
    });
    center.addObserver(m_loadObserver, DyURLDidFailedLoading, QVariant(), [this, alive](const platform::Notification& n) {
        if (!alive.expired())
            URLDidFailedLoading(n);
    });
}

void SubscribeWindowController::stopObservingLoads()
{
    platform::NotificationCenter::defaultCenter().removeObserver(m_loadObserver.get());
}

void SubscribeWindowController::stopProgress()
{
    // documentProgress() would build the whole panel through window(). This is also called while
    // closing, when there may be no panel yet, hence the test.
    if (!m_window)
        return;
    documentProgress().stopAnimation();
    documentProgress().setHidden(true);
}

// Title and action change together, so what the button says is what it does. It is enabled as
// well, which ends the state in which subscribe left it during a download.
void SubscribeWindowController::setButton(bool accept)
{
    subscribeButton().setTitle(localizedString(accept ? QStringLiteral("Accept") : QStringLiteral("Subscribe")));
    subscribeButton().setAction(accept ? QStringLiteral("subscribeToName:") : QStringLiteral("subscribe:"), this);
    subscribeButton().setEnabled(true);
}

// Brings the panel back to its start: no document, no conflict answers, the opening hint, the
// button as "Subscribe". The document is dropped before setEvents and update, so both find no
// items and update folds an open preview. The address field is not touched, which callers rely on.
void SubscribeWindowController::resetContext()
{
    eventController().setSelection(std::nullopt);
    observeLoads();
    if (m_currentDocument)
        m_currentDocument->close();
    // Both values go 0 for not asked, 1 for asked, 2 for answered with Change. Without the reset,
    // a 2 left by one subscription would skip the question for the next.
    m_currentDocument.reset();
    m_calendarConflict = 0;
    m_fileConflict = 0;
    stopProgress();
    setButton(false);
    nameField().setStringValue(QString());
    if (!m_helpString.isEmpty())
        helpField().setStringValue(m_helpString);
    setEvents(std::nullopt);
    update();
}

// Ending the sheet is enough: the handler given to beginSheet calls didEndSheet, which releases
// the document and the observers.
void SubscribeWindowController::dismissAction(int returnCode)
{
    stopProgress();
    if (m_window)
        platform::Window::endSheet(*m_window, returnCode);
}

void SubscribeWindowController::lateDismiss(int returnCode)
{
    if (m_window)
        platform::Window::endSheet(*m_window, returnCode);
}

// Runs after each end of the sheet, whichever way it came. The load notices are stopped before the
// document is closed, so that closing cannot bring a handler back into a panel that is going away.
void SubscribeWindowController::didEndSheet()
{
    m_sheetWindow = nullptr;
    stopObservingLoads();
    stopProgress();
    setButton(false);
    if (m_currentDocument)
        m_currentDocument->close();
    m_currentDocument.reset();
    if (m_window)
        m_window->orderOut();
}

void SubscribeWindowController::close()
{
    // Ending the sheet can run didEndSheet, which does much of the cleaning below. The steps are
    // repeated for a panel standing alone, and the document is tested because it may be gone
    // already.
    if (m_window) {
        if (m_window->sheetParent())
            platform::Window::endSheet(*m_window, 0);
        m_window->orderOut();
    }
    stopProgress();
    stopObservingLoads();
    if (m_currentDocument)
        m_currentDocument->close();
    m_currentDocument.reset();
    m_userDict.clear();
    m_windowController.reset();
}

// ================= The download

void SubscribeWindowController::showURL(const QUrl& url)
{
    // The full address stays in m_shownURLText while the field shows it without user name and
    // password. typedURLText needs this copy to put them back, so text with user information
    // should reach the field only through here.
    m_shownURLText = DyDocumentLocation::absoluteString(url);
    urlField().setStringValue(platform::URLText::stringWithoutUserInfo(m_shownURLText));
}

QString SubscribeWindowController::typedURLText()
{
    return platform::URLText::stringRestoringUserInfo(urlField().stringValue().trimmed(), m_shownURLText);
}

// Checks the typed address and starts its download. The early returns lie before the button is
// disabled, so after a message the user can correct the text and press again. Items already shown
// mean that the load is done, and nothing is fetched twice.
void SubscribeWindowController::subscribe()
{
    if (const auto shown = events(); shown && !shown->empty()) {
        helpField().setStringValue(QString());
        return;
    }
    const QString text = typedURLText();
    if (text.isEmpty()) {
        helpField().setStringValue(localizedString(QStringLiteral("Please enter a valid URL!")));
        return;
    }
    const QUrl address = platform::URLText::urlWithString(text);
    // An address without a scheme, such as "team.ics" alone, parses as a valid relative URL, so
    // the scheme is tested separately.
    if (!address.isValid() || address.scheme().isEmpty()) {
        helpField().setStringValue(localizedString(QStringLiteral("Please check URL!")));
        return;
    }
    // Stays disabled until documentLoaded, URLDidFailedLoading or setButton enables it again.
    subscribeButton().setEnabled(false);
    documentProgress().setHidden(false);
    documentProgress().startAnimation();

    // The download goes into the process's private folder, under a name of
    // its own (never a guessable one in a shared folder).
    const QString identifier = CategoryExtensions::newUniqueID();
    QVariantMap description{{kURL, address}, {QStringLiteral("title"), QStringLiteral("SubscribeSession")}};
    // The local address is added to the description only if it really is a file URL; the document
    // is made either way.
    const QUrl local = platform::URLText::urlWithString(DyRemoteDocument::pathForKey(identifier) + QStringLiteral(".ics"));
    if (local.isValid() && local.isLocalFile())
        description.insert(kLocal, local);
    const DyCalendarRef calendar = DyRemoteDocument::calendarFromDict(description, identifier);
    // From here on a late notice of the previous document no longer matches m_currentDocument, and
    // both handlers drop it.
    if (m_currentDocument)
        m_currentDocument->close();
    m_currentDocument = DyRemoteDocument::documentWithIdentifier(identifier, calendar);
    // The failure state and the help line are set before setCalendars, the last step. A notice
    // that arrived during that call would otherwise have its result overwritten.
    m_loadFailed = false;
    m_failureMessage.clear();
    helpField().setStringValue(
        QStringLiteral("%1: %2").arg(localizedString(QStringLiteral("loading")), platform::URLText::stringWithoutUserInfo(address)));
    m_currentDocument->setCalendars(std::nullopt);
}

void SubscribeWindowController::documentLoaded(const platform::Notification& notification)
{
    // Other documents of the program post the same notice; only the one of this panel counts.
    if (!m_currentDocument || !isSameObject(notification.objectRef(), m_currentDocument.get()))
        return;
    stopProgress();
    subscribeButton().setEnabled(true);
    // A failed load ends too: its message stays and no name is proposed.
    if (m_loadFailed) {
        // The message is written after update, because update puts the item count into the same
        // help line when there are items.
        resetDisplayMode();
        update();
        if (!m_failureMessage.isEmpty())
            helpField().setStringValue(m_failureMessage);
        return;
    }
    // The calendar's own title comes first, then the last part of the address without its
    // extension, so "team.ics" proposes "team". The field is filled before update, which may open
    // the preview and put the cursor into it.
    QString name;
    if (CalendarModel* model = m_currentDocument->calendarModel())
        name = model->configurationDictionary().value(kCalendarName).toString();
    if (name.isEmpty())
        name = lastNameWithoutExtension(platform::URLText::urlWithString(typedURLText()).path());
    nameField().setStringValue(name);
    resetDisplayMode();
    update();
    // update leaves the help line alone when there are no items, so the line would still say that
    // the calendar is loading.
    if (const auto shown = events(); !shown || shown->empty())
        helpField().setStringValue(localizedString(QStringLiteral("Calendar is empty")));
}

void SubscribeWindowController::URLDidFailedLoading(const platform::Notification& notification)
{
    const QVariantMap load = notification.userInfo;
    // Here the document is found in the load record, while the notice's object is the address that
    // failed.
    if (!m_currentDocument || !isSameObject(platform::objectFromVariant(load.value(QStringLiteral("document"))), m_currentDocument.get()))
        return;
    const QUrl address = notification.object.toUrl();
    platform::log(QStringLiteral("SubscribeWindowController: URLDidFailedLoading: %1")
                      .arg(platform::URLText::stringWithoutUserInfo(address)));
    if (!address.isValid())
        return;
    const QVariantMap entry = DyURLDictionarySupport::loadInfoForURL(load, address);
    if (entry.isEmpty())
        return;
    const QString status = entry.value(QStringLiteral("status")).toString();
    const QUrl location = entry.value(kURL).toUrl();
    QString message;
    // With a location the line reads "<status>... <address>", the status translated and the
    // address without user information; for an xml file its folder is shown. Without a location
    // the bare status has to do.
    if (location.isValid()) {
        QString text = platform::URLText::stringWithoutUserInfo(locationText(location));
        if (platform::PathText::pathExtension(text) == u"xml")
            text = platform::PathText::stringByDeletingLastPathComponent(text);
        message = QStringLiteral("%1... %2").arg(status.isEmpty() ? QString() : localizedString(status), text);
    } else {
        message = status;
    }
    // Remembered for the end notice of the same load: documentLoaded then keeps the message and
    // proposes no name.
    m_loadFailed = true;
    stopProgress();
    subscribeButton().setEnabled(true);
    resetDisplayMode();
    update();
    // An empty message does not replace an earlier one, so after several failures the last one
    // with a text stays visible.
    if (!message.isEmpty())
        m_failureMessage = message;
    if (!m_failureMessage.isEmpty())
        helpField().setStringValue(m_failureMessage);
}

// ================= The preview

void SubscribeWindowController::resetDisplayMode()
{
    // Fetches the items anew from the model and hands them to setEvents, which ticks every row
    // again; choices made in the table before are lost. Without a model the list is cleared.
    CalendarModel* model = calendarModel();
    if (!model) {
        setEvents(std::nullopt);
        return;
    }
    setEvents(DyCalendarDataSource::eventsFromModel(*model, fetchConfiguration()));
}

QVariantMap SubscribeWindowController::fetchConfiguration() const
{
    const QVariantList appointments{0, 1, 2, 3}, toDos{0, 1, 2, 3, 4}, notes{0, 1, 2, 3};
    // calendars() supplies the document's own calendar when its list is empty, so the fetch is not
    // left without one.
    return {{QStringLiteral("calendars"), platform::toVariant(calendars())},
            {QStringLiteral("events"), appointments},
            {QStringLiteral("todos"), toDos},
            {QStringLiteral("notes"), notes},
            {QStringLiteral("displayTimeless"), true}};
}

void SubscribeWindowController::setEvents(const std::optional<EventList>& list)
{
    // The list lives in the document, not here, so without a document only the table and its ticks
    // are cleared. The order matters: list stored, table updated, rows selected, because the
    // table's controller has this object as its delegate and the selection must refer to the new
    // rows.
    if (m_currentDocument)
        m_currentDocument->setEvents(list);
    // Every row starts ticked.
    platform::ObjectList all;
    if (list)
        all.assign(list->begin(), list->end());
    eventController().update(nullptr);
    eventController().setSelection(all);
}

std::optional<DyFilterDelegate::EventList> SubscribeWindowController::events() const
{
    return m_currentDocument ? m_currentDocument->events() : std::nullopt;
}

// The number of items decides everything: with 3 the help line says "3 Events", the button becomes
// "Accept" and the preview opens. With none the button is "Subscribe", the preview folds and the
// help line stays for the caller to fill.
void SubscribeWindowController::update()
{
    eventController().update(nullptr);
    const auto shown = events();
    const int count = shown ? int(shown->size()) : 0;
    if (count > 0)
        helpField().setStringValue(QStringLiteral("%1 %2").arg(count).arg(localizedString(QStringLiteral("Events"))));
    setButton(count > 0);
    // The preview's present state is asked first because showContentView and hideContentView
    // change the window's height at each call; showing twice would add 260 twice.
    if (count > 0 && !isPreviewShown()) {
        showContentView();
        m_window->makeFirstResponder(m_nameField.get());
    }
    else if (count == 0 && isPreviewShown())
        hideContentView();
}

// Being in the view tree is itself the state; there is no separate flag that could disagree with
// it.
bool SubscribeWindowController::isPreviewShown() const { return m_contentView && m_contentView->superview(); }

void SubscribeWindowController::showContentView()
{
    // The top edge stays; the window grows down by the preview's height.
    Rect frame = m_window->frame();
    // The origin is the lower left corner. A window at y 500 with height 150 goes to y 240 with
    // height 410, and its top edge stays at 650.
    frame.origin.y -= kPreviewHeight;
    frame.size.height += kPreviewHeight;
    m_window->setFrame(frame, true);
    // Read after the window has grown: the placeholder keeps its distance from the top and has
    // moved from y 30 to 290. The preview gets y 290 + 1 - 260 = 31, so both top edges lie at 291.
    // Removing the placeholder earlier would leave it at its old place.
    const Rect place = m_placeHolderView->frame();
    m_contentView->setFrame(Rect(place.origin.x, place.origin.y + place.size.height - kPreviewHeight, kWidth, kPreviewHeight));
    m_placeHolderView->removeFromSuperview();
    m_window->contentView()->addSubview(m_contentView);
}

void SubscribeWindowController::hideContentView()
{
    // The way back: a preview at y 31 puts the placeholder at 31 + 260 - 1 = 290. It joins the
    // tree before the window shrinks, so it is carried down to y 30 again and the next opening
    // starts from the same place.
    const Rect shown = m_contentView->frame();
    m_placeHolderView->setFrame(Rect(shown.origin.x, shown.origin.y + shown.size.height - 1, shown.size.width, 1));
    m_contentView->removeFromSuperview();
    m_window->contentView()->addSubview(m_placeHolderView);
    Rect frame = m_window->frame();
    frame.origin.y += kPreviewHeight;
    frame.size.height -= kPreviewHeight;
    m_window->setFrame(frame, true);
}

// ================= Acceptance

DyCalendarRef SubscribeWindowController::firstCalendar() const
{
    // The first calendar the document lists, or its own one while the list is empty; null without
    // a document.
    if (!m_currentDocument)
        return nullptr;
    const DyCalendarList list = m_currentDocument->calendars();
    return list.empty() ? m_currentDocument->calendar() : list.front();
}

QString SubscribeWindowController::supposedCalendarName() const
{
    // The order is the calendar's own name, the text in the field, then the title in the data.
    // m_nameField is read directly because a const method cannot build the panel.
    const DyCalendarRef calendar = firstCalendar();
    if (calendar && !calendar->name().isEmpty())
        return calendar->name();
    if (const QString typed = m_nameField ? m_nameField->stringValue() : QString(); !typed.isEmpty())
        return typed;
    CalendarModel* model = calendarModel();
    return model ? model->configurationDictionary().value(kCalendarName).toString() : QString();
}

// The second press: names the calendar, settles conflicts and files it. A press during the short
// wait before the panel goes is ignored through m_accepting.
void SubscribeWindowController::subscribeToName()
{
    const DyCalendarRef calendar = firstCalendar();
    if (!calendar || m_accepting)
        return;
    QString name = nameField().stringValue().trimmed();
    if (name.isEmpty())
        if (CalendarModel* model = calendarModel())
            name = model->configurationDictionary().value(kCalendarName).toString();
    if (name.isEmpty())
        name = lastNameWithoutExtension(locationText(calendar->originalLocation().url()));
    // The attribute holds the name percent-escaped, "Team Plan" as "Team%20Plan";
    // checkLocalURLWithName undoes this for the file name. It has to be set before checkCalendar,
    // which derives the destination from it.
    calendar->category()->setStringValueForAttributeWithName(StringDyXMLURLStringExtensions::percentEscapeString(name),
                                                             QStringLiteral("name"));
    // An invalid result means that a question is now open or that there is nowhere to put the
    // file. In the first case calendarExists or fileExists carries on from the answer, so nothing
    // more may happen here.
    if (!checkCalendar(calendar).isValid())
        return;
    subscribeCalendar(calendar);
    scheduleDismiss();
}

void SubscribeWindowController::scheduleDismiss()
{
    // Set until the timer fires, to keep out a second acceptance. Whether the panel is a sheet is
    // asked only then, since the sheet may have ended in the meantime.
    m_accepting = true;
    const std::weak_ptr<int> alive = m_alive;
    platform::Timer::scheduledTimer(kDismissDelay, [this, alive](platform::Timer&) {
        if (alive.expired())
            return;
        m_accepting = false;
        if (m_sheetWindow)
            lateDismiss(1);
        else
            close();
    });
}

// Decides where the download goes. A valid result lets the caller go on, an invalid one stops it.
// An existing subscription to the same address is settled before the question of an existing file,
// and it keeps its present file if it has one.
QUrl SubscribeWindowController::checkCalendar(const DyCalendarRef& calendar)
{
    if (!calendar)
        return QUrl();
    const QUrl downloaded = calendar->alternateLocation().url();
    const QString address = calendar->originalLocation().key();
    const DyXMLNodeRef existing = DyCalendarController::sharedController().categoryMatchingURLString(address);
    QUrl destination;
    if (existing && !CategoryExtensions::localURLString(*existing).isEmpty())
        destination = CategoryExtensions::localURL(*existing);
    else
        destination = checkLocalURLWithName(calendar->category()->attributeValueForName(QStringLiteral("name")));
    const QVariantMap context{{kCalendarKey, platform::toVariant(calendar)}, {kDestination, destination}, {kLocal, downloaded}};
    if (existing) {
        // Only a 2, the answer Change, passes without asking. A 1 left by a cancelled question
        // asks again at the next press.
        if (m_calendarConflict == 2)
            return downloaded;
        m_calendarConflict = 1;
        askAboutCalendar(calendar->localizedName(), context, true);
        return QUrl();
    }
    if (m_fileConflict == 2)
        return downloaded;
    if (!downloaded.isValid() || !downloaded.isLocalFile() || !destination.isValid())
        return QUrl();
    // Every acceptance looks afresh: a taken destination asks, a free one takes the file.
    if (QFileInfo::exists(destination.toLocalFile())) {
        m_fileConflict = 1;
        askAboutCalendar(calendar->localizedName(), context, false);
        return QUrl();
    }
    setLocalURL(destination, calendar);
    return destination;
}

void SubscribeWindowController::askAboutCalendar(const QString& name, const QVariantMap& context, bool addressQuestion)
{
    platform::Alert::Content content;
    content.style = platform::Alert::Style::Informational;
    content.messageText = localizedString(QStringLiteral("Subscription"));
    content.informativeText = platform::StringsTable::localizedString(QStringLiteral("Calendar %@ already exists."),
                                                                      QStringLiteral("Categories"))
                                  .replace(QStringLiteral("%@"), name);
    content.buttons = {localizedString(QStringLiteral("Change")), localizedString(QStringLiteral("Cancel"))};
    // The context is captured by value and carries the calendar and its destination, so the answer
    // works on what was asked about. addressQuestion chooses the handler that takes the answer.
    const std::weak_ptr<int> alive = m_alive;
    platform::Alert::beginSheetModalForWindow(content, nullptr, [this, alive, context, addressQuestion](int code) {
        if (alive.expired())
            return;
        if (addressQuestion)
            calendarExists(code, context);
        else
            fileExists(code, context);
    });
}

// Change for an address already subscribed to. The download takes over the old entry's attributes
// and file, so also the old name instead of the one typed in the panel.
void SubscribeWindowController::calendarExists(int returnCode, const QVariantMap& context)
{
    if (returnCode != platform::Alert::kDefaultReturn)
        return;
    const auto calendar = platform::objectFromVariant(context.value(kCalendarKey));
    const DyCalendarRef subscribed = std::dynamic_pointer_cast<DyCalendar>(calendar);
    if (!subscribed)
        return;
    DyXMLNode& category = *subscribed->category();
    const QString address = subscribed->originalLocation().key();
    if (const DyXMLNodeRef existing = DyCalendarController::sharedController().categoryMatchingURLString(address)) {
        // The download takes the existing subscription's identity.
        if (const QString display = existing->attributeValueForName(QStringLiteral("display")); !display.isNull())
            category.setStringValueForAttributeWithName(display, QStringLiteral("display"));
        for (const char* key : {"uid", "name", "color", "login", "type", "shared", "useLocking", "publicType", "publicName",
                                "publicURL"}) {
            const QString name = QString::fromLatin1(key);
            category.takeValue(platform::toVariant(existing->attributeValueForName(name)), name);
        }
    }
    const QUrl destination = context.value(kDestination).toUrl();
    if (!destination.isValid()) {
        platform::log(QStringLiteral("no destination url to set for subscribed calendar. %1").arg(subscribed->localizedName()));
        return;
    }
    setLocalURL(destination, subscribed);
    // Set only once the file step was reached, so an early return above leaves the question to be
    // asked again.
    m_calendarConflict = 2;
    scheduleDismiss();
}

// Change for a destination that is taken: the file there becomes the backup, the download takes
// its place and the calendar goes to the source list. Any other answer leaves both files as they
// are.
void SubscribeWindowController::fileExists(int returnCode, const QVariantMap& context)
{
    const QUrl destination = context.value(kDestination).toUrl();
    const DyCalendarRef calendar = std::dynamic_pointer_cast<DyCalendar>(platform::objectFromVariant(context.value(kCalendarKey)));
    if (returnCode != platform::Alert::kDefaultReturn || !destination.isValid() || !calendar)
        return;
    setLocalURL(destination, calendar);
    subscribeCalendar(calendar);
    m_fileConflict = 2;
    scheduleDismiss();
}

// Moves the calendar's file to url and points model and category at it. False means that no move
// was completed: no file URL, already at that place, nothing to write, or a failed write.
bool SubscribeWindowController::setLocalURL(const QUrl& url, const DyCalendarRef& calendar)
{
    if (!calendar || !url.isLocalFile())
        return false;
    const QString local = CategoryExtensions::localURLString(*calendar->category());
    // The place recorded in the category wins over the download's location. Equal paths stop below
    // before anything is touched, since the backup step would otherwise rename the source itself.
    const QUrl current = local.isEmpty() ? calendar->alternateLocation().url() : platform::URLText::urlWithString(local);
    const QString target = url.toLocalFile();
    if (!current.isValid() || !current.isLocalFile() || current.toLocalFile() == target)
        return false;
    // The bytes of the download: its file, else what the load read.
    QFile source(current.toLocalFile());
    // Everything is read into memory before the target is touched, so an empty result leaves an
    // existing calendar in place.
    const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : calendar->dataFromLoad();
    source.close();
    if (bytes.isEmpty()) {
        platform::log(QStringLiteral("moving file %1 failed!").arg(target));
        return false;
    }
    helpField().setStringValue(QStringLiteral("%1: %2").arg(localizedString(QStringLiteral("Move")), target));
    if (QFileInfo::exists(target)) {
        // QFile::rename does not overwrite, so an older backup has to go first; one generation is
        // kept. Trouble with the backup is logged and does not stop the write.
        const QString backup = backupPath(target);
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            platform::log(QStringLiteral("removing backup %1 failed!").arg(backup));
        if (!QFile::rename(target, backup))
            platform::log(QStringLiteral("can't copy backup: %1").arg(backup));
    }
    // A write of its own in the calendars folder: the private folder may lie
    // on another file system, and a reader never sees half a calendar.
    QString error;
    if (!platform::AtomicFile::writeFileAtomically(target, bytes, &error)) {
        platform::log(QStringLiteral("moving file %1 failed! %2").arg(target, error));
        return false;
    }
    // The download is removed only after the write succeeded, so a failure above still leaves its
    // bytes in the old file.
    QFile::remove(current.toLocalFile());
    if (CalendarModel* model = calendarModel())
        model->setPathForDocumentRegisteredWithPath(DyDocumentLocation::withURL(url), DyDocumentLocation::withURL(current));
    CategoryExtensions::setLocalURL(*calendar->category(), url);
    // Posted last, when file, model and category already agree on the new place.
    platform::NotificationCenter::defaultCenter().postNotificationName(CalendarDataReplaced, platform::toVariant(calendar));
    return true;
}

BookmarkController* SubscribeWindowController::sourceList() const
{
    // The window the sheet hangs from comes first, then the controller given by
    // subscribeWithDictionary. That one is held weakly, so a window closed in the meantime yields
    // null, and subscribeCalendar tests for it.
    if (m_sheetWindow)
        if (auto* owner = dynamic_cast<BookmarkControllerOwner*>(dynamic_cast<platform::WindowController*>(m_sheetWindow->delegate())))
            return owner->bookmarkController();
    if (auto* owner = dynamic_cast<BookmarkControllerOwner*>(m_windowController.lock().get()))
        return owner->bookmarkController();
    return nullptr;
}

void SubscribeWindowController::subscribeCalendar(const DyCalendarRef& calendar)
{
    BookmarkController* list = sourceList();
    if (!calendar || !list) {
        platform::log(QStringLiteral("no source list to take the subscription %1").arg(calendar ? calendar->localizedName() : QString()));
        return;
    }
    // The address decides whether this is a new entry or an existing one. At most one of reload
    // and replaced becomes true, and only for an entry whose display attribute is "true": a new
    // one has its document reloaded, an existing one announces replaced data.
    const QString address = calendar->originalLocation().key();
    DyXMLNodeRef node = DyCalendarController::sharedController().categoryMatchingURLString(address);
    bool reload = false;
    bool replaced = false;
    if (!node) {
        node = list->addItem(calendar->category(), true);
        if (!node)
            return;
        reload = node->attributeValueForName(QStringLiteral("display")) == u"true";
    } else {
        replaced = node->attributeValueForName(QStringLiteral("display")) == u"true";
    }
    list->saveChangesForItem(node);
    list->selectCategory(node, true);
    list->scrollToVisible();
    auto& center = platform::NotificationCenter::defaultCenter();
    if (replaced)
        center.postNotificationName(CalendarDataReplaced, platform::toVariant(calendar));
    const DyCalendarDocumentRef document = list->delegate() ? list->delegate()->document() : nullptr;
    // The calendar is registered with the document before the reload is posted, so the reload can
    // find it. weak_from_this().lock() gives null for an object no shared_ptr owns, where
    // shared_from_this would throw.
    if (reload && document) {
        DyCalendarManager::sharedCalendarManager().registerCalendar(calendar, document);
        center.postNotificationName(QStringLiteral("DyReloadDocument"),
                                    QVariantMap{{QStringLiteral("Sender"), platform::toVariant(weak_from_this().lock())},
                                                {QStringLiteral("Category"), platform::toVariant(node)},
                                                {QStringLiteral("Document"), platform::toVariant(document)}});
    }
}

// ================= Delegates

DyCalendarList SubscribeWindowController::calendars() const
{
    if (!m_currentDocument)
        return {};
    DyCalendarList list = m_currentDocument->calendars();
    // The same fallback as in firstCalendar, so that preview and acceptance speak of the same
    // calendar.
    if (list.empty())
        if (DyCalendarRef own = m_currentDocument->calendar())
            list.push_back(own);
    return list;
}

CalendarModel* SubscribeWindowController::calendarModel() const
{
    return m_currentDocument ? m_currentDocument->calendarModel() : nullptr;
}

platform::ObjectRef SubscribeWindowController::eventAtIndex(int index)
{
    const auto list = events();
    // An index outside the list gives null, so a row number that outlived its list does no harm.
    return list && index >= 0 && index < int(list->size()) ? (*list)[size_t(index)] : nullptr;
}

QVariant SubscribeWindowController::objectAtIndex(int index) { return platform::toVariant(eventAtIndex(index)); }

int SubscribeWindowController::numberOfEventsInView(platform::View*)
{
    const auto list = events();
    return list ? int(list->size()) : 0;
}

// ================= Parts

platform::Window* SubscribeWindowController::window()
{
    // Built at first use. loadWindow assigns m_window in its first statement, so a call that comes
    // back here while the parts are being made does not start a second build.
    if (!m_window)
        loadWindow();
    return m_window.get();
}

// The comma runs window() first, which builds the panel if needed, and then yields the part, so
// the pointer is set when it is read. Code that must not build the panel tests m_window or the
// member itself instead.
platform::TextField& SubscribeWindowController::urlField() { return (window(), *m_urlField); }
platform::TextField& SubscribeWindowController::nameField() { return (window(), *m_nameField); }
platform::TextField& SubscribeWindowController::helpField() { return (window(), *m_helpField); }
platform::Button& SubscribeWindowController::subscribeButton() { return (window(), *m_subscribeButton); }
platform::ProgressIndicator& SubscribeWindowController::documentProgress() { return (window(), *m_documentProgress); }
DyEventTableController& SubscribeWindowController::eventController() { return (window(), *m_eventController); }
EventFilterController& SubscribeWindowController::filterController() { return (window(), *m_filterController); }

void SubscribeWindowController::loadWindow()
{
    m_window = std::make_shared<platform::Panel>(Rect(0, 0, kWidth, kCollapsedHeight), platform::TitledWindowMask);
    m_window->setTitle(localizedString(QStringLiteral("Subscribe")));
    const auto& content = m_window->contentView();
    // A flexible lower margin holds these views to the top edge, so the height that
    // showContentView adds opens up beneath them.
    const auto top = [&](const std::shared_ptr<platform::View>& view) {
        view->setAutoresizingMask(platform::ViewMinYMargin);
        content->addSubview(view);
    };
    m_urlField = std::make_shared<platform::TextField>(Rect(20, 112, 440, 24));
    m_urlField->setPlaceholderString(QStringLiteral("webcal://"));
    m_urlField->setAction(QStringLiteral("performDefaultButton:"), this);
    top(m_urlField);
    m_helpField = platform::TextField::labelWithString(localizedString(QStringLiteral("Enter the address of the calendar.")),
                                                       Rect(20, 84, 420, 22));
    top(m_helpField);
    m_documentProgress = std::make_shared<platform::ProgressIndicator>(Rect(444, 87, 16, 16));
    top(m_documentProgress);
    m_nameField = std::make_shared<platform::TextField>(Rect(20, 48, 220, 24));
    m_nameField->setPlaceholderString(localizedString(QStringLiteral("Name")));
    m_nameField->setAction(QStringLiteral("performDefaultButton:"), this);
    top(m_nameField);
    m_cancelButton = std::make_shared<platform::Button>(Rect(264, 44, 96, 30));
    m_cancelButton->setTitle(localizedString(QStringLiteral("Cancel")));
    m_cancelButton->setAction(QStringLiteral("dismissAction:"), this);
    top(m_cancelButton);
    // Gets neither title nor action here; resetContext supplies both through setButton before the
    // panel is used.
    m_subscribeButton = std::make_shared<platform::Button>(Rect(364, 44, 96, 30));
    top(m_subscribeButton);
    // One point high, it marks where the top of the preview belongs while the preview is out of
    // the tree.
    m_placeHolderView = std::make_shared<platform::View>(Rect(0, 30, kWidth, 1));
    top(m_placeHolderView);

    // The preview: the items with their check boxes above the kind filter.
    m_contentView = std::make_shared<platform::View>(Rect(0, 0, kWidth, kPreviewHeight));
    m_contentView->setAutoresizingMask(platform::ViewMinYMargin);
    auto table = std::make_shared<DyEventTableView>(Rect(20, 40, kWidth - 40, kPreviewHeight - 44));
    table->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    // A width of 0 means flexible: "event" starts at 260, may shrink to 40 and has no upper limit.
    // "display" and "date" have the same minimum and maximum, 24 and 120, so they keep their
    // width.
    for (const auto& [identifier, width] : {std::pair{"display", 24.0}, {"event", 0.0}, {"date", 120.0}}) {
        auto column = std::make_shared<platform::TableColumn>(QString::fromLatin1(identifier));
        column->setMinWidth(width > 0 ? width : 40);
        column->setWidth(width > 0 ? width : 260);
        if (width > 0)
            column->setMaxWidth(width);
        table->addTableColumn(column);
    }
    table->setHeaderVisible(false);
    m_contentView->addSubview(table);
    m_tableView = table;
    m_eventController = std::make_shared<DyEventTableController>();
    // Delegate and view are set before awakeFromNib, so that it finds both; the filter controller
    // below follows the same order.
    m_eventController->setDelegate(this);
    m_eventController->setControllerView(table);
    m_eventController->awakeFromNib();

    auto matrix = EventFilterController::makeFilterMatrix(QStringLiteral("filterAction:"), this);
    matrix->setFrameOrigin(platform::Point(20, 8));
    m_contentView->addSubview(matrix);
    m_filterMatrix = matrix;
    m_filterController = std::make_shared<EventFilterController>();
    // The filter controller is handed a plain pointer; the view tree and m_filterMatrix keep the
    // matrix alive.
    m_filterController->setFilterMatrix(matrix.get());
    m_filterController->setDelegate(this);
    m_filterController->awakeFromNib();

    // The translated opening hint is kept, because later messages overwrite the label and
    // resetContext puts the hint back.
    m_helpString = m_helpField->stringValue();
    m_window->center();
}
