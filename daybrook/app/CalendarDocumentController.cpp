/*
 * Keeps the open calendar documents and routes requests to open, create, refresh, autosave and
 * close them. install() makes the controller and registers it twice, as the platform's document
 * controller and, through the nested Support adapter, as the calendar model's service. Opening by
 * path turns the path into a URL and joins the URL route, which normalizes it, looks for an open
 * document under the same name and only then makes a new one. Remote URLs that match no category
 * become delayed subscriptions instead of documents. The model lookups, autosave and refreshes
 * work on a snapshot of the open calendar documents, and both refreshes also restart the autosave
 * timer.
 */
#include "daybrook/app/CalendarDocumentController.h"

#include "daybrook/app/CalendarDocument.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/window/DySubscribeWindowSupport.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

const QString kAutosaveValue = QStringLiteral("AutosaveValue");

// The comparison ignores case, so differently cased spellings of an extension give the same type.
// Whatever matches neither constant, including a path without an extension, is treated as an XML
// calendar.
QString typeForExtension(const QString& extension)
{
    if (extension.compare(DyiCalendarDocumentExtension, Qt::CaseInsensitive) == 0)
        return DyiCalendarDocumentType;
    if (extension.compare(DyvCalDocumentExtension, Qt::CaseInsensitive) == 0)
        return DyvCalDocumentType;
    return DyXMLCalendarDocumentType;
}

// The name a document is found by: its repository name, else its file name.
QString repositoryNameOf(const platform::Document& document)
{
    if (const auto* calendarDocument = dynamic_cast<const CalendarDocument*>(&document))
        return calendarDocument->documentRepositoryName();
    return document.fileName();
}

} // namespace

// The controller as the calendar model's document controller service.
class CalendarDocumentController::Support : public DyDocumentControllerSupport {
public:
    explicit Support(const std::shared_ptr<CalendarDocumentController>& controller) : m_controller(controller) {}

    // The lock keeps the controller alive for the length of the call. The result is null if the
    // controller is gone, if opening gave no document, or if the document is not a
    // DyCalendarDocument. Null also comes back when the URL was handed on as a subscription.
    DyCalendarDocumentRef openDocumentWithContentsOfURL(const QUrl& url, bool display) override
    {
        const auto controller = m_controller.lock();
        return controller ? std::dynamic_pointer_cast<DyCalendarDocument>(controller->openDocumentWithContentsOfURL(url, display))
                          : nullptr;
    }
    DyCalendarDocumentRef openDocumentWithContentsOfFile(const QString& path, bool display) override
    {
        const auto controller = m_controller.lock();
        return controller ? std::dynamic_pointer_cast<DyCalendarDocument>(controller->openDocumentWithContentsOfFile(path, display))
                          : nullptr;
    }
    DyCalendarDocumentRef makeDocumentWithContentsOfURL(const QUrl& url, const QString& type) override
    {
        const auto controller = m_controller.lock();
        return controller ? std::dynamic_pointer_cast<DyCalendarDocument>(controller->makeDocumentWithContentsOfURL(url, type))
                          : nullptr;
    }
    void updateModelsForDate(const std::optional<platform::CalendarDate>& date) override
    {
        if (const auto controller = m_controller.lock())
            controller->updateModelsForDate(date);
    }

private:
    // Weak, so that registering this adapter does not keep the controller alive. Each forwarding
    // method therefore has to lock it and cope with null.
    std::weak_ptr<CalendarDocumentController> m_controller;
};

// Autosave and the notification observer are not set up here: both need a weak pointer to the
// controller, which exists only once a shared pointer owns it. install() does that part
// afterwards.
CalendarDocumentController::CalendarDocumentController()
{
    setDocumentTypes(documentTypesFromList(platform::Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleDocumentTypes"))));
    registerAction(QStringLiteral("newiCalendar:"), [this](platform::Object* sender) { newiCalendar(sender); });
}

CalendarDocumentController::~CalendarDocumentController()
{
    // The observation ends with this object (observers are held weakly).
    releaseAutosaveTimer();
    // The subscription callbacks hold only their URL and do not check for the controller, so they
    // have to be cancelled here. A subscription still waiting at this point is dropped.
    for (const auto& timer : m_subscriptions)
        timer->invalidate();
}

// The autosave timer is released first because the controller is found through the shared
// registration, which is cleared further down. After that the lookup would give null and the timer
// would be left to the destructor.
void CalendarDocumentController::uninstall()
{
    if (const auto controller = sharedCalendarDocumentController())
        controller->releaseAutosaveTimer();
    DyCalendarController::sharedController().clearCache();
    platform::DocumentController::setSharedDocumentController(nullptr);
    DyDocumentControllerSupport::setSharedDocumentController(nullptr);
}

// The controller has to be created as a shared pointer before configureAutosave() runs, since that
// calls shared_from_this(). The adapter gets the same instance that the platform gets, so both
// registrations work on one list of documents.
std::shared_ptr<CalendarDocumentController> CalendarDocumentController::install()
{
    auto controller = std::make_shared<CalendarDocumentController>();
    platform::DocumentController::setSharedDocumentController(controller);
    DyDocumentControllerSupport::setSharedDocumentController(std::make_shared<Support>(controller));
    controller->configureAutosave();
    // The callback holds the controller weakly; a strong capture would let the observer
    // registration keep alive the very object it observes for.
    std::weak_ptr<CalendarDocumentController> weak = controller;
    platform::NotificationCenter::defaultCenter().addObserver(controller, kOpenCalendarWithCategory, QVariant(),
                                                              [weak](const platform::Notification& notification) {
                                                                  if (const auto self = weak.lock())
                                                                      self->openCalendarWithCategory(notification);
                                                              });
    return controller;
}

std::shared_ptr<CalendarDocumentController> CalendarDocumentController::sharedCalendarDocumentController()
{
    // Null when no controller is installed or when the installed one is of another class, so
    // callers must check.
    return std::dynamic_pointer_cast<CalendarDocumentController>(
        platform::InstalledService<platform::DocumentController>::get());
}

QUrl CalendarDocumentController::normalizedURL(const QUrl& url)
{
    // A file URL is rebuilt from its path alone, which drops any query or fragment. It then has
    // the same form as the URLs the path-based methods build, so one file compares equal by either
    // route.
    if (url.isLocalFile())
        return platform::URLText::fileURLWithPath(url.toLocalFile());
    QUrl normal = url;
    // User info and fragment do not take part in telling calendars apart: two URLs that differ
    // only in login or fragment normalize to the same one. The query is kept, since it can select
    // a different calendar.
    normal.setUserInfo(QString());
    normal.setFragment(QString());
    return normal;
}

void CalendarDocumentController::openCalendarWithCategory(const platform::Notification& notification)
{
    // A notification whose object is not an XML node is ignored.
    if (const auto node = std::dynamic_pointer_cast<DyXMLNode>(notification.objectRef()))
        DyCalendarController::sharedController().openDocumentForCategory(node, true);
}

// Returns the document already open for the URL, or makes and adds a new one. Null means either
// that making it failed or that the URL went to a delayed subscription, so a caller cannot read
// null as a plain failure.
platform::DocumentRef CalendarDocumentController::openDocumentWithContentsOfURL(const QUrl& url, bool display)
{
    const QUrl normal = normalizedURL(url);
    const QString urlText = DyDocumentLocation::absoluteString(normal);
    const DyXMLNodeRef category = DyCalendarController::sharedController().categoryMatchingURL(normal);
    // An open document may carry the category's own URL as its name rather than the one requested,
    // so both spellings are compared below. Without a category, or with an invalid category URL,
    // the text stays empty and that comparison is skipped.
    const QUrl categoryURL = category ? CategoryExtensions::categoryURL(*category) : QUrl();
    const QString categoryText = categoryURL.isValid() ? DyDocumentLocation::absoluteString(categoryURL) : QString();
    for (const platform::DocumentRef& document : documents()) {
        const QString name = repositoryNameOf(*document);
        // A document without a name cannot be matched to a URL.
        if (name.isEmpty())
            continue;
        if (DyDocumentLocation::isEqualToURLString(name, urlText)
            || (!categoryText.isEmpty() && DyDocumentLocation::isEqualToURLString(name, categoryText))) {
            // The existing document is returned whether or not its windows are shown; display only
            // decides if they come forward.
            if (display && shouldCreateUI())
                document->showWindows();
            return document;
        }
    }
    const QString scheme = normal.scheme().toLower();
    // File URLs and other schemes go on to be opened here, and so does a remote URL that has a
    // category. The scheme was lowercased above to match these literals.
    if (!category && (scheme == u"webcal" || scheme == u"ical" || scheme == u"http" || scheme == u"https")) {
        // A remote calendar the tree does not know: a subscription.
        subscribeLater(normal);
        return nullptr;
    }
    // A package's documents are parsed on other threads while its window is
    // made; its first page takes them, and what no page asked for (no
    // window, or no page of that calendar) is registered at the end, as the
    // model's making would have.
    CalendarModel::readAheadDocumentsAt(DyDocumentLocation::withURL(normal));
    const platform::DocumentRef document =
        makeDocumentWithContentsOfURL(normal, typeForExtension(platform::PathText::pathExtension(normal.path())));
    // Making a document does not add it to the open list, so that happens here, before its windows
    // are made. Code run by the window set-up can then already find it among documents().
    if (document) {
        addDocument(document);
        if (display && shouldCreateUI()) {
            document->makeWindowControllers();
            document->showWindows();
        }
    }
    // Reached on failure and without display too, so the reading ahead started above is settled on
    // every path that started it.
    DyXMLDocumentManager::sharedDocumentManager().settleReadsAhead();
    return document;
}

void CalendarDocumentController::subscribeLater(const QUrl& url)
{
    // Timers that are no longer valid are dropped whenever a new one is added, which keeps the
    // list from growing with each subscription.
    std::erase_if(m_subscriptions, [](const platform::TimerRef& timer) { return !timer->isValid(); });
    // The URL is captured by value because the timer fires after this call has returned. The timer
    // is stored so that the destructor can cancel it.
    m_subscriptions.push_back(platform::Timer::scheduledTimer(kSubscriptionDelay, [url](platform::Timer&) {
        if (const auto window = DySubscribeWindowSupport::sharedController())
            window->subscribeWithURL(url);
        else
            platform::log(QStringLiteral("no subscription window: %1 is not subscribed to")
                              .arg(platform::URLText::stringWithoutUserInfo(url)));
    }));
}

platform::DocumentRef CalendarDocumentController::openDocumentWithContentsOfFile(const QString& path, bool display)
{
    // The path is resolved and mapped to its document path first, so that different paths to one
    // document can lead to the same URL and find it already open.
    const QString documentPath = DyDocumentLocation::documentPathForKey(DyDocumentLocation::resolvedPath(path));
    const QUrl url = platform::URLText::fileURLWithPath(documentPath);
    // With no valid URL the base class opens the original path, not the resolved one, and the
    // search for an open document above is bypassed.
    if (!url.isValid())
        return DocumentController::openDocumentWithContentsOfFile(path, display);
    const platform::DocumentRef document = openDocumentWithContentsOfURL(url, display);
    // Its reminders go to the scheduler once its window is drawn.
    if (auto* calendarDocument = dynamic_cast<CalendarDocument*>(document.get()))
        calendarDocument->updateTimersInSlices();
    return document;
}

platform::DocumentRef CalendarDocumentController::makeDocumentWithContentsOfURL(const QUrl& url, const QString& type)
{
    // Normalizes again because callers such as the Support adapter come here directly. For a URL
    // from openDocumentWithContentsOfURL() this changes nothing, as user info and fragment are
    // already gone.
    return DocumentController::makeDocumentWithContentsOfURL(normalizedURL(url), type);
}

platform::DocumentRef CalendarDocumentController::makeDocumentWithContentsOfFile(const QString& path, const QString& type)
{
    // Resolves the path the same way as opening does, but only makes the document: it is neither
    // looked up among the open ones nor added to them.
    const QString documentPath = DyDocumentLocation::documentPathForKey(DyDocumentLocation::resolvedPath(path));
    const QUrl url = platform::URLText::fileURLWithPath(documentPath);
    return url.isValid() ? makeDocumentWithContentsOfURL(url, type)
                         : DocumentController::makeDocumentWithContentsOfFile(path, type);
}

platform::DocumentRef CalendarDocumentController::openUntitledDocumentOfType(const QString& type, bool display)
{
    // Only the first document takes the ordinary untitled route; its timers are updated at once
    // rather than in slices.
    if (documents().empty()) {
        const platform::DocumentRef document = DocumentController::openUntitledDocumentOfType(type, display);
        if (auto* calendarDocument = dynamic_cast<CalendarDocument*>(document.get()))
            calendarDocument->updateTimers();
        return document;
    }
    // Once a window is open, New makes a calendar in its source list.
    DyCalendarWindowControllerSupport* main = CalendarDocument::mainWindowController();
    // Documents can be open without a main calendar window, and then there is no source list to
    // add to.
    if (!main)
        return nullptr;
    main->newBookmark(this);
    // What comes back is the document of the main window, which may well have been open before
    // this call.
    return documentForWindow(platform::Application::mainWindow());
}

platform::DocumentRef CalendarDocumentController::makeUntitledDocumentOfType(const QString& type)
{
    // With nothing open and at least one category known, the default category's calendar is opened
    // in place of a blank document. In all other cases the base class makes the untitled document.
    if (documents().empty()) {
        const auto categories = DyCalendarController::categories();
        if (categories && !categories->empty()) {
            DyCalendarController& calendars = DyCalendarController::sharedController();
            const DyXMLNodeRef node = calendars.defaultCategory();
            // The extension of the category's href overrides the requested type. With no node, no
            // href or another extension, the requested type stands.
            QString chosen = type;
            const QString href = node ? node->attributeValueForName(QStringLiteral("href")) : QString();
            if (platform::PathText::pathExtension(href).compare(DyiCalendarDocumentExtension, Qt::CaseInsensitive) == 0)
                chosen = DyiCalendarDocumentType;
            else if (platform::PathText::pathExtension(href).compare(DyvCalDocumentExtension, Qt::CaseInsensitive) == 0)
                chosen = DyvCalDocumentType;
            return std::dynamic_pointer_cast<platform::Document>(calendars.openDocumentForCategory(node, chosen, false));
        }
        platform::log(QStringLiteral("No calender to open from file categories.xml"));
    }
    return DocumentController::makeUntitledDocumentOfType(type);
}

void CalendarDocumentController::newiCalendar(platform::Object*)
{
    if (DyCalendarWindowControllerSupport* main = CalendarDocument::mainWindowController())
        main->newCalendarOfType(DyiCalendarDocumentType, true);
}

platform::DocumentRef CalendarDocumentController::currentDocument() const
{
    // Falls back to the first open document, so the result is null only when none is open.
    if (platform::DocumentRef current = DocumentController::currentDocument())
        return current;
    return documents().empty() ? nullptr : documents().front();
}

QString CalendarDocumentController::currentDirectory() const
{
    if (const platform::DocumentRef main = documentForWindow(platform::Application::mainWindow())) {
        const QString type = main->fileType();
        // The CalendarPath preference applies only while the main window shows an iCalendar or
        // vCal document; otherwise the base class decides.
        if (type == DyiCalendarDocumentType || type == DyvCalDocumentType)
            return platform::UserDefaults::standard().stringForKey(QStringLiteral("CalendarPath"));
    }
    return DocumentController::currentDirectory();
}

void CalendarDocumentController::removeDocument(platform::Document* document)
{
    if (!document)
        return;
    const QString name = repositoryNameOf(*document);
    // Stays an empty variant when the document has no name or the name is not a valid URL. The
    // closing notification is posted all the same, so observers must accept one without a URL.
    QVariant closed;
    if (!name.isEmpty()) {
        const QUrl url = DyDocumentLocation::checkedURLWithString(name);
        if (url.isValid())
            closed = QVariant::fromValue(url);
    }
    // The calendar controller forgets the document before observers hear of the closing, so they
    // no longer get it from there as loaded. shared_from_this() requires that a shared pointer
    // still owns the document.
    if (const auto calendarDocument = std::dynamic_pointer_cast<DyCalendarDocument>(document->shared_from_this()))
        DyCalendarController::sharedController().removeLoadedDocument(calendarDocument);
    // Observers still find the document among the open ones.
    platform::NotificationCenter::defaultCenter().postNotificationName(DyCalendarClosed, closed);
    // Last, because the base class may let go of the document, and the steps above still use it.
    DocumentController::removeDocument(document);
}

// ================= Models across documents

std::vector<std::shared_ptr<CalendarDocument>> CalendarDocumentController::calendarDocuments() const
{
    // A new list of strong references in the order of documents(), leaving out other kinds of
    // document. Callers can loop over it even if saving or refreshing changes the open list
    // meanwhile.
    std::vector<std::shared_ptr<CalendarDocument>> list;
    for (const platform::DocumentRef& document : documents())
        if (auto calendarDocument = std::dynamic_pointer_cast<CalendarDocument>(document))
            list.push_back(std::move(calendarDocument));
    return list;
}

std::optional<CalendarDocumentController::ModelList>
CalendarDocumentController::calendarModelsForEvent(const EventRef& event, const platform::Document* exclude) const
{
    // A null event matches every document, which is how calendarModelsForEvents() asks for all
    // models when its list is empty. The excluded document is skipped by identity; passing null
    // excludes none.
    ModelList models;
    models.reserve(documents().size());
    for (const auto& document : calendarDocuments()) {
        if (document.get() == exclude || !document->sharedCalendarModel())
            continue;
        if (event && !document->documentContainsEvent(event))
            continue;
        // Documents may share one model, and it is listed once, at its first place.
        if (std::find(models.begin(), models.end(), document->sharedCalendarModel()) == models.end())
            models.push_back(document->sharedCalendarModel());
    }
    // No match is reported as nullopt, so a list that is returned has at least one model.
    if (models.empty())
        return std::nullopt;
    return models;
}

std::optional<CalendarDocumentController::ModelList>
CalendarDocumentController::calendarModelsForEvents(const std::vector<EventRef>& events,
                                                    const platform::Document* exclude) const
{
    if (events.empty())
        return calendarModelsForEvent(nullptr, exclude);
    // Models come in event order and repeat: two events held by one document give its model twice,
    // unlike the single-event lookup. A caller that needs each model once has to remove the
    // repeats.
    ModelList models;
    const auto open = calendarDocuments();
    for (const EventRef& event : events)
        for (const auto& document : open)
            if (document.get() != exclude && document->sharedCalendarModel() && document->documentContainsEvent(event))
                models.push_back(document->sharedCalendarModel());
    if (models.empty())
        return std::nullopt;
    return models;
}

// ================= Autosave

void CalendarDocumentController::configureAutosave()
{
    // The old timer goes first, so repeated calls leave at most one running. Each call also starts
    // the full interval again.
    releaseAutosaveTimer();
    const qlonglong minutes = platform::UserDefaults::standard().integerForKey(kAutosaveValue);
    // Zero or a negative value turns autosave off, and the timer released above is not replaced.
    if (minutes <= 0)
        return;
    std::weak_ptr<CalendarDocumentController> weak = std::dynamic_pointer_cast<CalendarDocumentController>(
        shared_from_this());
    // The preference is in minutes and the timer takes seconds: 5 gives 300.0.
    m_autosaveTimer = platform::Timer::scheduledTimer(
        double(minutes) * 60.0,
        [weak](platform::Timer&) {
            if (const auto self = weak.lock())
                self->fireAutosave();
        },
        QVariant(), true);
}

void CalendarDocumentController::fireAutosave()
{
    // A document is saved only if it has unsaved changes and can be saved as it stands; the others
    // are passed over until a later firing.
    for (const auto& document : calendarDocuments())
        if (document->isDocumentEdited() && document->canSaveDocument())
            document->saveDocument(this);
}

void CalendarDocumentController::releaseAutosaveTimer()
{
    if (m_autosaveTimer)
        m_autosaveTimer->invalidate();
    m_autosaveTimer = nullptr;
}

// ================= Refreshing

void CalendarDocumentController::updateDisplay(bool display)
{
    for (const auto& document : calendarDocuments())
        updateDocument(*document, display);
    // Reads the autosave preference again, so a changed interval takes effect with the refresh.
    configureAutosave();
}

void CalendarDocumentController::updateDocument(CalendarDocument& document, bool display) { document.updateViews(display); }

void CalendarDocumentController::updateModelsForDate(const std::optional<platform::CalendarDate>& date)
{
    // With a date, that day is fetched again before the views update, so they draw the new data.
    // Without one, or for a document that has no model, only the display is refreshed.
    for (const auto& document : calendarDocuments()) {
        if (date && document->calendarModel())
            document->calendarModel()->refetchDayModelForDate(*date);
        document->updateDisplay(true);
    }
    configureAutosave();
}
