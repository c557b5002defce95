/*
 * Ties an open calendar document to its calendar model and to the shared manager through which
 * several documents can show one calendar. Reading a URL or file picks a calendar, prefers the
 * instance the manager caches and installs a model for it; the first showWindows then binds the
 * calendar to this document, and every show starts its loading. Loaded bytes come back through the
 * URL callbacks into setData, which can fall back on a local copy. Many methods only pass a
 * question on to the model and give an empty answer while there is none. Saving merges what
 * changed on disk before it commits through the model, and edited state is worked out across the
 * documents registered for the selected calendar.
 */
#include "daybrook/app/CalendarDocument.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/CalendarSearch.h"
#include "daybrook/model/ClassCast.h"
#include "daybrook/model/CopyPasteSupport.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/DyEncodingManagerSupport.h"
#include "daybrook/views/DyExportManagerSupport.h"
#include "daybrook/model/DyFolderSettings.h"
#include "daybrook/views/DySharedTimebarSupport.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Event.h"
#include "platform/core/FileReading.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SlicedWork.h"
#include "platform/core/StringsTable.h"
#include "platform/core/Timer.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/DocumentController.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"
#include "platform/ui/WindowController.h"

#include <QFile>
#include <QFileInfo>
#include <QStringMatcher>
#include <algorithm>
#include <vector>

namespace {

// Runs during static initialisation, so the document class can be looked up in the registry by
// this text before any code here is called. The text is the lookup key and has to match what
// callers ask for.
const platform::ClassRegistration<platform::Document, CalendarDocument> registration(QStringLiteral("CalendarDocument"));

DyCalendarManager& calendarManager() { return DyCalendarManager::sharedCalendarManager(); }

// The extension is passed without its dot, and case is ignored: "Home.CALENDAR" has the extension
// "calendar".
bool hasExtension(const QString& path, const QString& extension)
{
    return platform::PathText::pathExtension(path).compare(extension, Qt::CaseInsensitive) == 0;
}

// The path of a file URL, the text of any other URL.
QString stringForm(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : DyDocumentLocation::absoluteString(url); }

// A case-insensitive search for one text in many strings, finding what
// QStringMatcher finds: characters compare by their case folding, one UTF-16
// unit at a time. The text is folded once; a string only where the search
// looks (ASCII at once), skipping ahead by the folded text's last units.
// Surrogates (folded by whole code points) are left to QStringMatcher.
class FoldedTextMatcher {
public:
    explicit FoldedTextMatcher(const QString& text) : m_whole(text, Qt::CaseInsensitive)
    {
        // An empty text and one with a surrogate both leave m_folded empty, which is how isIn
        // knows to ask QStringMatcher instead.
        m_folded.reserve(text.size());
        for (const QChar c : text) {
            if (c.isSurrogate()) {
                m_folded.clear();
                break;
            }
            m_folded.push_back(fold(c.unicode()));
        }
        const qsizetype last = m_folded.size() - 1;
        // A unit that isn't in the text lets the search jump the text's whole length, so that is
        // the value each slot starts with.
        std::fill(std::begin(m_skip), std::end(m_skip), m_folded.size());
        // The last unit is left out on purpose: its distance would be 0 and the search would stop
        // advancing. For "Cab" the folded units are c, a, b and last is 2, so c gets 2, a gets 1
        // and every other slot, b's included, keeps 3.
        for (qsizetype i = 0; i < last; ++i)
            m_skip[m_folded[i] & 0xff] = last - i;
    }

    // Compares backwards from the end of a window that moves along the string. Looking for "Cab"
    // in "scab", the first window ends on a, which isn't b, so it moves on by a's skip of 1; the
    // next ends on b, then a and c agree as well, and the answer is true.
    bool isIn(const QString& string) const
    {
        const qsizetype length = m_folded.size();
        if (length == 0)
            return m_whole.indexIn(string) >= 0;
        const char16_t* units = reinterpret_cast<const char16_t*>(string.constData());
        const qsizetype count = string.size();
        const qsizetype last = length - 1;
        // The window's last unit has to lie inside the string, so a string shorter than the text
        // never enters the loop and the answer is false.
        for (qsizetype at = 0; at + last < count;) {
            const char16_t probe = units[at + last];
            // A unit that is half of a code point can't be folded alone, so the whole string is
            // searched again from its start by the other matcher.
            if (QChar::isSurrogate(probe))
                return m_whole.indexIn(string) >= 0;
            const char16_t folded = fold(probe);
            if (folded == m_folded[last]) {
                // The last unit has matched already, so the comparison starts one before it. With
                // a text of one unit i is -1 at once, and that counts as a match.
                qsizetype i = last - 1;
                for (; i >= 0; --i) {
                    const char16_t unit = units[at + i];
                    if (QChar::isSurrogate(unit))
                        return m_whole.indexIn(string) >= 0;
                    if (fold(unit) != m_folded[i])
                        break;
                }
                if (i < 0)
                    return true;
            }
            // The skip depends on the unit under the window's end, whether or not that unit
            // matched. It is at least 1, since the table holds no zero for a text that reaches
            // this loop.
            at += m_skip[folded & 0xff];
        }
        return false;
    }

private:
    // Must fold the text and the searched strings alike, because the skip table is built from
    // folded units and is also read with them. ASCII capitals are handled by arithmetic, 'A' (65)
    // becoming 'a' (97), without a Unicode lookup.
    static char16_t fold(char16_t unit)
    {
        if (unit < 0x80)
            return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
        return char16_t(QChar::toCaseFolded(unit));
    }

    // Holds the same text unfolded, for the cases the fast search hands over.
    QStringMatcher m_whole;
    // Empty when the text holds a surrogate.
    std::vector<char16_t> m_folded;
    // Indexed by the low byte of a folded unit, so different units can share a slot. The
    // constructor writes from left to right, and the later, smaller distance wins; a shared slot
    // can therefore make the search slower but never carry it past a match.
    qsizetype m_skip[256];
};

// The paper margins kept for custom papers, by the paper's name.
const QString kCustomPapersDomain = QStringLiteral("com.norwent.print.custompapers");
// Stands in for each side whose margin is absent from the paper's entry or isn't a number.
constexpr double kDefaultMargin = 72.0;

// A shared calendar's immediate save is under way: its own completion
// (the change count cleared) must not start it again.
bool g_inSharedAutosave = false;

} // namespace

// Goes by the application's main window, which may belong to another document. Null when there is
// no main window or when its delegate isn't a calendar window controller.
DyCalendarWindowControllerSupport* CalendarDocument::mainWindowController()
{
    platform::Window* window = platform::Application::mainWindow();
    return window ? dynamic_cast<DyCalendarWindowControllerSupport*>(window->delegate()) : nullptr;
}

// The colon is part of each action's name. validateUserInterfaceItem compares against the same
// "newCalendarWindow:" text, so a change of name has to be made in both places.
CalendarDocument::CalendarDocument()
{
    registerAction(QStringLiteral("newCalendarWindow:"), [this](platform::Object* sender) { newCalendarWindow(sender); });
    registerAction(QStringLiteral("newGroup:"), [this](platform::Object* sender) { newGroup(sender); });
    registerAction(QStringLiteral("exportDocument:"), [this](platform::Object* sender) { exportDocument(sender); });
    registerAction(QStringLiteral("publishDocument:"), [this](platform::Object* sender) { publishDocument(sender); });
}

CalendarDocument::~CalendarDocument() = default;

// Works only while a shared pointer owns the document, so it can't be called from the constructor
// or the destructor.
std::shared_ptr<CalendarDocument> CalendarDocument::self()
{
    return std::dynamic_pointer_cast<CalendarDocument>(shared_from_this());
}

// ================= Types

QString CalendarDocument::fileType() const
{
    // The extension of the selected path comes before the stored type, so the answer can change
    // with the selection. Without a model, or with an extension that none of the three tests
    // knows, the stored type is given.
    const QString path = m_calendarModel ? m_calendarModel->selectedDocumentPath().key() : QString();
    if (hasExtension(path, DyiCalendarDocumentExtension))
        return DyiCalendarDocumentType;
    if (hasExtension(path, DyvCalDocumentExtension))
        return DyvCalDocumentType;
    if (hasExtension(path, DyXMLCalendarDocumentExtension))
        return DyXMLCalendarDocumentType;
    return Document::fileType();
}

// An unknown extension leaves the type as it was, which lets a type set earlier survive a name
// that says nothing about it.
void CalendarDocument::setFileTypeForFileName(const QString& path)
{
    if (hasExtension(path, DyiCalendarDocumentExtension))
        setFileType(DyiCalendarDocumentType);
    else if (hasExtension(path, DyvCalDocumentExtension))
        setFileType(DyvCalDocumentType);
    else if (hasExtension(path, QStringLiteral("calendar")))
        setFileType(DyXMLCalendarDocumentType);
}

QString CalendarDocument::selectedFileType() const
{
    const DyXMLNodeRef node = category();
    const QString href = node ? node->attributeValueForName(QStringLiteral("href")) : QString();
    // A node without an href falls back on fileType and so on the model's selected path. An href
    // with an unknown extension goes straight to the stored type below and skips that path.
    if (href.isEmpty())
        return fileType();
    if (hasExtension(href, DyiCalendarDocumentExtension))
        return DyiCalendarDocumentType;
    if (hasExtension(href, DyvCalDocumentExtension))
        return DyvCalDocumentType;
    if (hasExtension(href, QStringLiteral("calendar")))
        return DyXMLCalendarDocumentType;
    return Document::fileType();
}

bool CalendarDocument::keepBackupFile() const
{
    // Goes through fileType, so the extension of the selected path decides, not only the type the
    // document was opened with.
    const QString type = fileType();
    return type != DyiCalendarDocumentType && type != DyvCalDocumentType;
}

// ================= Reading

DyCalendarRef CalendarDocument::registeredCalendar(const DyCalendarRef& calendar)
{
    if (!calendar)
        return nullptr;
    // Using the cached instance lets documents of one calendar share a single object with its
    // status and data. The given calendar is kept only when the manager has none for it.
    const DyCalendarRef cached = calendarManager().cachedCalendarForCalendar(calendar);
    return cached ? cached : calendar;
}

DyXMLNodeRef CalendarDocument::categoryToRead() const
{
    // The selected node names the calendar a read installs, unless it has no
    // place of its own (a group, a link): then the file read is the calendar.
    const DyXMLNodeRef node = category();
    return node && !DyCalendar::calendarWithCategory(node)->usedLocation().key().isEmpty() ? node : nullptr;
}

// Returns false and leaves the present model in place when no model can be made for the calendar.
bool CalendarDocument::installModelForURL(const QUrl& url, bool markLoaded)
{
    const DyXMLNodeRef node = categoryToRead();
    const DyCalendarRef calendar =
        registeredCalendar(node ? DyCalendar::calendarWithCategory(node) : DyCalendar::calendarWithURL(DyDocumentLocation::withURL(url)));
    const std::shared_ptr<CalendarModel> model = CalendarModel::modelWithCalendar(calendar);
    if (!model)
        return false;
    // True for readFromURL, false for initWithContentsOfURL, which leaves the status alone. The
    // calendar may be the manager's cached instance, so whoever else holds that instance sees the
    // new status too.
    if (markLoaded && model->calendar())
        model->calendar()->setStatus(DyCalendar::Loaded);
    // The model has to be installed before the path is set: setSelectedDocumentPath does nothing
    // without a model, and then the document would get no file name either.
    setCalendarModel(model);
    setSelectedDocumentPath(DyDocumentLocation::withURL(url));
    return true;
}

// The type has to be set before the install. Installing sets the file name, and a known extension
// in that name then replaces the type given here; in the other order the given type would win.
bool CalendarDocument::initWithContentsOfURL(const QUrl& url, const QString& type)
{
    // The type stays for names whose extension says none.
    setFileType(type);
    return installModelForURL(url, false);
}

bool CalendarDocument::readFromURL(const QUrl& url, const QString&) { return installModelForURL(url, true); }

// Ignores the type it is given. Unlike installModelForURL it sets no selected path itself, and it
// also copes with a path that makes no valid file URL.
bool CalendarDocument::readFromFile(const QString& path, const QString&)
{
    const QString documentPath = DyDocumentLocation::documentPathForKey(DyDocumentLocation::resolvedPath(path));
    const QUrl url = platform::URLText::fileURLWithPath(documentPath);
    const DyXMLNodeRef node = categoryToRead();
    std::shared_ptr<CalendarModel> model;
    if (url.isValid() && url.isLocalFile()) {
        const DyCalendarRef calendar =
            registeredCalendar(node ? DyCalendar::calendarWithCategory(node) : DyCalendar::calendarWithURL(DyDocumentLocation::withURL(url)));
        model = CalendarModel::modelWithCalendar(calendar);
    } else {
        // Without a usable file URL the model is built from the path alone, so no cached calendar
        // is looked up in this branch.
        model = CalendarModel::modelWithDocumentPath(
            DyDocumentLocation::withCalendarPath(DyDocumentLocation::documentPathForKey(path)));
    }
    if (!model)
        return false;
    if (const DyCalendarRef& calendar = model->calendar()) {
        calendar->setStatus(DyCalendar::Loaded);
        // Only a calendar without a category takes the selected node. A shared instance may
        // already belong to another node, and that link must not be overwritten.
        if (node && !calendar->category())
            calendar->setCategory(node);
    }
    setCalendarModel(model);
    return true;
}

void CalendarDocument::URLDidFinishLoadingData(const DyDocumentLocation& location, const QByteArray& data,
                                               const DyDocumentLocation& alternate)
{
    setData(data, location, alternate);
}

void CalendarDocument::URLResourceDidCancelLoading(const DyDocumentLocation& location,
                                                   const DyDocumentLocation& alternate)
{
    // Empty data is the sign of a load that brought nothing: setData then reads the local copy, if
    // the alternate location is a file.
    setData(QByteArray(), location, alternate);
}

void CalendarDocument::URLResourceDidFailLoadingWithReason(const DyDocumentLocation& location, const QString&,
                                                           const DyDocumentLocation& alternate)
{
    // Handled just as a cancelled load is; the reason given for the failure isn't used.
    setData(QByteArray(), location, alternate);
}

// location is where the data was asked for, and alternate may name a local copy of it. Data that
// arrived is used as it is, the copy's contents are used when none did, and with neither the model
// keeps what it had.
void CalendarDocument::setData(const QByteArray& bytes, const DyDocumentLocation& location,
                               const DyDocumentLocation& alternate)
{
    if (!m_calendarModel)
        return;
    const QUrl& url = location.url();
    const QUrl& alternateURL = alternate.url();
    const bool localCopy = alternate.isFile();
    // The place the document is named after: the local copy where there is one, even if the bytes
    // came from the URL.
    const QUrl target = localCopy ? alternateURL : url;
    QByteArray data = bytes;
    QString dataType;
    if (data.isEmpty() && localCopy) {
        // The download failed or was cancelled: the local copy stands in.
        const QString copy = alternateURL.toLocalFile();
        QString error;
        // A copy that can't be read is logged and leaves data empty, so the method stops at the
        // check further down. By then the document path and the file name may already point to the
        // copy.
        if (const std::optional<QByteArray> read = platform::FileReading::contentsOfFile(copy, &error))
            data = *read;
        else
            platform::log(QStringLiteral("can't read the local copy %1: %2").arg(copy, error));
        dataType = platform::PathText::pathExtension(copy);
        // Only the model's own path is redirected. A result for some other calendar the document
        // shows leaves the document path alone.
        if (m_calendarModel->documentPath() == location)
            m_calendarModel->setDocumentPath(alternate);
        setFileName(copy);
    } else {
        // The bytes came from the URL here, so its extension names their format; in the branch
        // above it is the extension of the copy that was read.
        dataType = platform::PathText::pathExtension(url.path());
        if (localCopy && m_calendarModel->documentPath() == location)
            m_calendarModel->setDocumentPath(alternate);
        if (!(m_calendarModel->hasData() && fileName() == stringForm(target)))
            setFileName(stringForm(target));
    }
    // Stopping here keeps the model's earlier data instead of replacing it with nothing.
    if (data.isEmpty())
        return;
    m_calendarModel->setData(data, location, alternate, dataType);
    // New data: its reminders go to the scheduler, after the window shows it.
    updateTimersInSlices();
}

// Brings each name into one stored form: a resolved, decoded path for a local file, unescaped URL
// text for anything else. The type is then set from that stored form, so name and type change
// together.
void CalendarDocument::setFileName(const QString& name)
{
    if (name == fileName())
        return;
    const QString documentPath = DyDocumentLocation::documentPathForKey(name);
    // The name may be a path or a URL as text. A plain path such as "/tmp/Home.ics" has no scheme
    // and is turned into a file URL; text that has a scheme is kept as the URL it is.
    QUrl url = platform::URLText::urlWithString(documentPath);
    if (!url.isValid() || url.scheme().isEmpty())
        url = platform::URLText::fileURLWithPath(documentPath);
    QString stored;
    if (url.isLocalFile()) {
        // A file URL's path is decoded already.
        stored = DyDocumentLocation::documentPathForKey(DyDocumentLocation::resolvedPath(url.toLocalFile()));
    } else {
        // Unescaping is for this branch only. A local file really called "a%20b" would come out as
        // "a b" if its path, decoded already, were unescaped once more.
        stored = StringDyXMLURLStringExtensions::unpercentEscapeString(
            DyDocumentLocation::documentPathForKey(DyDocumentLocation::absoluteString(url)));
    }
    Document::setFileName(stored);
    setFileTypeForFileName(stored);
}

// ================= Windows

void CalendarDocument::makeWindowControllers()
{
    // Created by class name, so this code depends only on the support interface and not on the
    // window class itself. If none is registered, the document stays without a new window.
    std::shared_ptr<platform::WindowController> controller =
        platform::ClassRegistry<platform::WindowController>::shared().create(DyCalendarWindowControllerSupport::kClassName);
    if (!controller) {
        platform::log(QStringLiteral("no window class \"%1\" registered").arg(DyCalendarWindowControllerSupport::kClassName));
        return;
    }
    // The number is given before the controller is added, so that whatever looks through the
    // controllers, as firstWindowController does, finds it in place.
    if (auto* calendarWindow = dynamic_cast<DyCalendarWindowControllerSupport*>(controller.get()))
        calendarWindow->setSheetCount(m_sheetCount);
    // Counts the windows made, not those open: removing a window doesn't lower it here, so a later
    // window doesn't take over the number of an earlier one.
    ++m_sheetCount;
    addWindowController(controller);
}

void CalendarDocument::newCalendarWindow(platform::Object* sender)
{
    makeWindowControllers();
    // Shows the controller at the end of the list. If none could be made just now, that is an
    // older window, and with an empty list nothing happens.
    if (!windowControllers().empty())
        windowControllers().back()->showWindow(sender);
}

// Prefers the window with sheet count 0 wherever it stands in the list. Once that one is closed,
// the first calendar window in the list answers: with sheets 2 and 1 in that order, it is sheet 2.
// Null when the document has no calendar window.
DyCalendarWindowControllerSupport* CalendarDocument::firstWindowController() const
{
    DyCalendarWindowControllerSupport* first = nullptr;
    for (const auto& controller : windowControllers()) {
        auto* calendarWindow = dynamic_cast<DyCalendarWindowControllerSupport*>(controller.get());
        if (!calendarWindow)
            continue;
        if (calendarWindow->sheetCount() == 0)
            return calendarWindow;
        if (!first)
            first = calendarWindow;
    }
    return first;
}

// The layout is saved and the timebar removed while the controller is still in place. The base
// class call comes last because it may drop the last reference to the controller.
void CalendarDocument::removeWindowController(platform::WindowController* controller)
{
    if (auto* calendarWindow = dynamic_cast<DyCalendarWindowControllerSupport*>(controller)) {
        calendarWindow->willRemove();
        calendarWindow->saveLayout();
    }
    // The controller is asked for its window only if that window was loaded, so a controller that
    // never showed one isn't troubled for it.
    if (const auto timebars = DySharedTimebarSupport::sharedService(); timebars && controller->isWindowLoaded())
        timebars->removeTimebarForWindow(controller->window());
    Document::removeWindowController(controller);
}

void CalendarDocument::saveLayout()
{
    for (const auto& controller : windowControllers()) {
        if (auto* calendarWindow = dynamic_cast<DyCalendarWindowControllerSupport*>(controller.get()))
            calendarWindow->saveLayout();
    }
}

void CalendarDocument::showWindows()
{
    Document::showWindows();
    // The windows appear even without a model, but then nothing is bound, announced, loaded or
    // watched.
    if (!m_calendarModel)
        return;
    // The calendar is bound when the windows are first shown. Showing them
    // again (the calendar opened once more) keeps it: the source list's
    // selection may name another calendar by then.
    if (!m_boundAtShow) {
        // Set before the binding, so a call of showWindows from within it can't bind a second
        // time.
        m_boundAtShow = true;
        bindCalendarAtShow();
    }
    const QUrl url = m_calendarModel->calendar() ? m_calendarModel->calendar()->location().url() : QUrl();
    // Posted at every show and before the load below is started, so an observer can't take it as a
    // sign that fresh data has arrived. The URL is empty when the model has no calendar.
    platform::NotificationCenter::defaultCenter().postNotificationName(DyCalendarLoaded, QVariant::fromValue(url));
    loadCalendars();
    watchCalendarFiles();
}

void CalendarDocument::bindCalendarAtShow()
{
    // Three sources are tried in order: the node selected in the first window, the category of the
    // calendar the model already has, and last the document's own URL.
    DyCalendarRef calendar;
    if (const DyXMLNodeRef node = category())
        calendar = DyCalendar::calendarWithCategory(node);
    else if (m_calendarModel->calendar() && m_calendarModel->calendar()->category())
        calendar = DyCalendar::calendarWithCategory(m_calendarModel->calendar()->category());
    else
        calendar = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(DyCalendarController::urlForDocument(*this)));
    const DyCalendarRef cached = calendarManager().cachedCalendarForCalendar(calendar);
    // Has to come before the test below. setCalendar can carry the status of the replaced calendar
    // over to the new one, so a calendar marked as loaded by the read answers isLoaded with true
    // only after this call.
    setCalendar(cached ? cached : calendar);
    // A shared calendar loaded before is fetched again.
    if (!cached && calendar->isLoaded() && calendar->isSharedEditingEnabled() && calendar->publishingURL().isValid()
        && m_calendarModel->calendar())
        m_calendarModel->calendar()->setStatus(DyCalendar::Refresh);
}

// Null while the document has no calendar window, as can happen during a read; the callers then
// work from the URL instead.
DyXMLNodeRef CalendarDocument::category() const
{
    const DyCalendarWindowControllerSupport* first = firstWindowController();
    return first ? first->selectedCategory() : nullptr;
}

// ================= Calendar binding

DyCalendarRef CalendarDocument::calendar() const { return m_calendarModel ? m_calendarModel->calendar() : nullptr; }

DyCalendarList CalendarDocument::calendars() const
{
    return m_calendarModel ? m_calendarModel->calendars() : DyCalendarList();
}

// Replaces the model's calendar without losing what was loaded. If the new object stands for the
// same place as the old one, or has no place yet, it inherits the old one's state; a calendar from
// a different URL starts with its own. A null calendar or a missing model makes the call do
// nothing.
void CalendarDocument::setCalendar(const DyCalendarRef& calendar)
{
    if (!calendar || !m_calendarModel)
        return;
    const DyCalendarRef old = m_calendarModel->calendar();
    if (old && old != calendar) {
        const DyDocumentLocation place = calendar->location();
        const DyDocumentLocation oldPlace = old->location();
        const bool noURL = !place.url().isValid();
        // Both URLs have to be valid here, so that two calendars without a place aren't taken for
        // the same one; that case is covered by noURL.
        const bool sameURL = !noURL && oldPlace.url().isValid() && oldPlace == place;
        if (noURL || sameURL) {
            // The old category is taken over in both cases. The bare location is copied only if
            // there is no category to take and the new calendar has no URL of its own.
            if (old->category())
                calendar->setCategory(old->category());
            else if (noURL)
                calendar->setLocation(old->location());
            // Status and data go over together, so a calendar that was just read isn't bound as
            // one that has yet to be loaded.
            calendar->setStatus(old->status());
            calendar->setDataFromLoad(old->dataFromLoad());
        }
    }
    calendarManager().registerCalendar(calendar, self());
    m_calendarModel->setCalendar(calendar);
    // Puts the selection back on the model's document path, whatever calendar was selected before.
    m_calendarModel->setSelectedDocumentPath(m_calendarModel->documentPath());
}

void CalendarDocument::loadCalendars() { DyCalendarController::sharedController().startLoadForDocument(self()); }

// Starts the same load as loadCalendars; no status or data is reset here first.
void CalendarDocument::reloadCalendars() { DyCalendarController::sharedController().startLoadForDocument(self()); }

void CalendarDocument::setPathForDocumentRegisteredWithPath(const DyDocumentLocation& path,
                                                            const DyDocumentLocation& oldPath)
{
    if (m_calendarModel)
        m_calendarModel->setPathForDocumentRegisteredWithPath(path, oldPath);
}

// ================= Names

QString CalendarDocument::displayName() const
{
    // Three names are tried in turn: that of the calendar holding the selected event, the one the
    // first window shows, and the platform's own. A selected event whose path belongs to no known
    // calendar falls through to the second.
    if (m_calendarModel && m_calendarModel->selectedEvent()) {
        if (const DyCalendarRef selected =
                calendarManager().calendarForDocumentPath(m_calendarModel->selectedDocumentPath()))
            return selected->localizedName();
    }
    if (const DyCalendarWindowControllerSupport* first = firstWindowController()) {
        const QString name = first->calendarName();
        if (!name.isEmpty())
            return name;
    }
    return Document::displayName();
}

QString CalendarDocument::documentRepositoryName() const
{
    const QString path = documentStaticRepositoryName();
    return path.isEmpty() ? fileName() : path;
}

DyDocumentLocation CalendarDocument::documentLocation() const
{
    // The model's path is a location already; only a bare file name is read.
    const DyDocumentLocation own = m_calendarModel ? m_calendarModel->documentPath() : DyDocumentLocation();
    return own.isNull() ? DyDocumentLocation::withName(fileName()) : own;
}

QString CalendarDocument::documentStaticRepositoryName() const
{
    return m_calendarModel ? m_calendarModel->documentPath().key() : QString();
}

QString CalendarDocument::absoluteString() const
{
    // Built from the model's current document path, not from the document's file name; the two can
    // differ.
    return DyDocumentLocation::keyWithExtension(selectedFileName(), QString());
}

QString CalendarDocument::calendarLayoutKey() const
{
    const DyCalendarWindowControllerSupport* first = firstWindowController();
    return first ? first->calendarLayoutKey() : QString();
}

// ================= Page set-up

CalendarLayout* CalendarDocument::calendarLayout() const
{
    // Asks the application's main window, whereas calendarLayoutKey asks this document's first
    // window. With several documents open the two answers can come from different windows.
    const DyCalendarWindowControllerSupport* main = mainWindowController();
    return main ? main->calendarLayout() : nullptr;
}

platform::Size CalendarDocument::documentSize() const
{
    const DyCalendarWindowControllerSupport* main = mainWindowController();
    const platform::View* view = main ? main->calendarView() : nullptr;
    return view ? view->frame().size : platform::Size();
}

const platform::PrintInfo& CalendarDocument::printInfo()
{
    // Defaults are worked out at first use, so the orientation follows the shape the main window
    // has at that moment. setPrintInfo sets the same flag, so settings given earlier aren't
    // replaced by these defaults.
    if (!m_hasPrintInfo) {
        m_hasPrintInfo = true;
        platform::PrintInfo info; // the print operation's defaults
        info.setHorizontalPagination(platform::PrintInfo::ClipPagination);
        info.setVerticalPagination(platform::PrintInfo::ClipPagination);
        const platform::Window* main = platform::Application::mainWindow();
        const platform::Size content = main ? main->contentSize() : platform::Size();
        // Content of 800 by 600 gives landscape and 600 by 800 portrait. A square window, or no
        // main window at all, gives portrait too, since the test is strict.
        info.setOrientation(content.width > content.height ? platform::PrintInfo::LandscapeOrientation
                                                           : platform::PrintInfo::PortraitOrientation);
        setPrintInfo(info);
    }
    return Document::printInfo();
}

// The margins of the info passed in are always replaced, by those kept for its paper or by the
// default. Whoever needs to keep margins has to go to the base class, as setPaperSize does.
void CalendarDocument::setPrintInfo(const platform::PrintInfo& info)
{
    m_hasPrintInfo = true;
    platform::PrintInfo withMargins = info;
    const QVariantMap papers = platform::UserDefaults::standard().persistentDomainForName(kCustomPapersDomain);
    const QVariantMap entry = papers.value(info.localizedPaperName()).toMap();
    const auto margin = [&entry](const char* key) {
        // A missing key or a value that isn't a number leaves ok false. An entry that holds only
        // left = 20 gives 20 on the left and 72 on the other three sides; a paper without an entry
        // gets 72 on all four.
        bool ok = false;
        const double value = entry.value(QString::fromLatin1(key)).toDouble(&ok);
        return ok ? value : kDefaultMargin;
    };
    withMargins.setLeftMargin(margin("left"));
    withMargins.setRightMargin(margin("right"));
    withMargins.setTopMargin(margin("top"));
    withMargins.setBottomMargin(margin("bottom"));
    Document::setPrintInfo(withMargins);
}

platform::Size CalendarDocument::paperSize() { return printInfo().paperSize(); }

void CalendarDocument::setPaperSize(const platform::Size& size)
{
    // Reading through printInfo first puts the defaults in place if they weren't yet, so they
    // can't overwrite the new size at a later first use.
    platform::PrintInfo info = printInfo();
    info.setPaperSize(size);
    // Calls the base class directly, so the present margins stay and aren't looked up again for
    // the new size.
    Document::setPrintInfo(info);
}

void CalendarDocument::newGroup(platform::Object* sender)
{
    if (DyCalendarWindowControllerSupport* main = mainWindowController())
        main->newBookmark(sender);
}

// ================= Items

std::optional<DyXMLNodeList> CalendarDocument::events()
{
    // Never gives nullopt: a missing model and a model without an answer both become an empty
    // list. eventsForFetchSpecification and repeatedEventsFromDate do pass nullopt on, so their
    // callers have to test for it.
    auto items = m_calendarModel ? m_calendarModel->events() : std::nullopt;
    return items ? items : DyXMLNodeList();
}

std::optional<DyXMLNodeList> CalendarDocument::todos()
{
    auto items = m_calendarModel ? m_calendarModel->todos() : std::nullopt;
    return items ? items : DyXMLNodeList();
}

std::optional<DyXMLNodeList> CalendarDocument::notes()
{
    auto items = m_calendarModel ? m_calendarModel->notes() : std::nullopt;
    return items ? items : DyXMLNodeList();
}

std::optional<DyXMLNodeList> CalendarDocument::eventsForFetchSpecification(
    const std::shared_ptr<DyXMLFetchSpecification>& specification)
{
    return m_calendarModel ? m_calendarModel->eventsForFetchSpecification(specification) : std::nullopt;
}

std::optional<CalendarDocument::EventList> CalendarDocument::repeatedEventsFromDate(const platform::CalendarDate& from,
                                                                                   const platform::CalendarDate& to)
{
    return m_calendarModel ? m_calendarModel->repeatedEventsFromDate(from, to) : std::nullopt;
}

std::optional<DyXMLNodeList> CalendarDocument::itemsForEntity(const QString& entity,
                                                              const std::shared_ptr<DyXMLQualifier>& qualifier)
{
    if (!m_calendarModel)
        return std::nullopt;
    // Asks the shared editing context and not the model; the model only supplies the path that
    // limits the search.
    return DyXMLEditingContext::defaultEditingContext().elementsForDocumentPath(
        DyDocumentLocation::withSearchPath(m_calendarModel->documentPath().key()), entity, qualifier);
}

CalendarDocument::EventRef CalendarDocument::searchEventWithIdentifier(const QString& uid, const DyCalendarRef& calendar)
{
    // The model is only a condition here. The calendar searched is the one passed in, which need
    // not be this document's.
    return m_calendarModel ? CalendarSearch::searchEventWithIdentifier(uid, calendar) : nullptr;
}

// ================= Selection

CalendarDocument::EventRef CalendarDocument::selectedEvent() const
{
    return m_calendarModel ? m_calendarModel->selectedEvent() : nullptr;
}

platform::CalendarDate CalendarDocument::selectedDate() const
{
    return m_calendarModel ? m_calendarModel->selectedDate() : platform::CalendarDate();
}

void CalendarDocument::setSelectedEvent(const EventRef& event)
{
    if (!m_calendarModel)
        return;
    m_calendarModel->setSelectedEvent(event);
    // The name is read back after the selection, because the model decides which path belongs to
    // the event. The file type and the folder offered by the save panel follow from that name.
    setFileName(m_calendarModel->selectedDocumentPath().key());
}

void CalendarDocument::setSelectedDocumentPath(const DyDocumentLocation& path)
{
    if (!m_calendarModel)
        return;
    m_calendarModel->setSelectedDocumentPath(path);
    setFileName(path.key());
}

QString CalendarDocument::selectedFileName() const
{
    return m_calendarModel ? m_calendarModel->currentDocumentPath().key() : QString();
}

QString CalendarDocument::selectedEventID() const
{
    const EventRef selected = selectedEvent();
    const QString uid = selected ? selected->uid() : QString();
    platform::log(QStringLiteral("selectedEventID: uid=%1").arg(uid));
    return uid;
}

bool CalendarDocument::documentContainsEvent(const EventRef& event) const
{
    // An event counts as contained if its calendar equals the bound one or if the manager lists
    // that calendar under this document. A null event, or one without a known calendar, is not
    // contained.
    const DyCalendarRef owner = event ? calendarManager().calendarForEvent(event) : nullptr;
    if (!owner)
        return false;
    const DyCalendarRef own = calendar();
    if (own && own->isEqual(owner.get()))
        return true;
    // In a const method shared_from_this gives a pointer to const, and self isn't const, so the
    // constness is cast away to get the document pointer the manager is asked with.
    const auto document = std::dynamic_pointer_cast<DyCalendarDocument>(
        std::const_pointer_cast<platform::Object>(shared_from_this()));
    return calendarManager().isCalendarChildOfDocument(owner, document);
}

// ================= Search

std::optional<DyXMLNodeList> CalendarDocument::itemsWithSearchString(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    DyXMLNodeList found;
    searchItems(events(), text, found);
    searchItems(todos(), text, found);
    searchItems(notes(), text, found);
    if (found.empty())
        return std::nullopt;
    return found;
}

// Appends to result without clearing it, which is how itemsWithSearchString gathers three lists
// into one.
void CalendarDocument::searchItems(const std::optional<DyXMLNodeList>& items, const QString& text, DyXMLNodeList& result)
{
    if (!items || text.isEmpty())
        return;
    // One matcher for the whole list: the text's case is folded once.
    const FoldedTextMatcher matcher(text);
    const auto holds = [&matcher](const std::optional<platform::AttributedString>& styled) {
        return styled && matcher.isIn(styled->string());
    };
    ClassCast<DyXMLGenericRecord, DyXMLNode> asRecord;
    ClassCast<Event, platform::Object> asEvent;
    for (const DyXMLNodeRef& element : *items) {
        const DyXMLGenericRecord* record = asRecord(element.get());
        // The text is taken from the Event bound to the record, so an element without one is
        // passed over, even if its XML holds the text.
        const Event* event = record ? asEvent(record->boundUserObject().get()) : nullptr;
        if (!event)
            continue;
        // Summary and note are tried before the attachments, and the loop ends at the first hit,
        // so an element is added once however many of its texts match. Null attachments are
        // stepped over.
        bool matches = holds(event->summary()) || holds(event->note());
        for (auto attachment = event->attachments().begin(); !matches && attachment != event->attachments().end();
             ++attachment)
            matches = *attachment && holds((*attachment)->summary());
        if (matches)
            result.push_back(element);
    }
}

void CalendarDocument::searchString(const QString& text)
{
    if (!text.isEmpty())
        platform::log(QStringLiteral("searching: %1... sorry, not implemented yet").arg(text));
}

// ================= Pasteboard data

QString CalendarDocument::calendarDocumentStringForEvents(const EventList& events)
{
    return CopyPasteSupport::calendarDocumentStringForEvents(events);
}

QByteArray CalendarDocument::calendarDocumentDataForEvents(const EventList& events)
{
    return CopyPasteSupport::calendarDocumentDataForEvents(events);
}

// ================= Edited state, shared autosave, closing and menus

bool CalendarDocument::isDocumentEdited() const
{
    // Goes by the model and not by the platform's change count, and a lock alone is enough. Code
    // that wants the count has to name Document::isDocumentEdited, as updateChangeCount does.
    return m_calendarModel && (m_calendarModel->hasChanges() || m_calendarModel->hasLocks());
}

// Collects the documents registered for the calendar at the selected path, which need not be the
// bound one. The result is a separate list of shared pointers, so a save that changes the
// manager's record can't upset a loop over it. Empty without a model, a calendar or a record.
std::vector<std::shared_ptr<CalendarDocument>> CalendarDocument::documentsOfSelectedCalendar() const
{
    std::vector<std::shared_ptr<CalendarDocument>> list;
    if (!m_calendarModel)
        return list;
    const DyCalendarRef selected = calendarManager().calendarForDocumentPath(m_calendarModel->selectedDocumentPath());
    const auto record = selected ? calendarManager().calendarDocumentsForCalendar(selected) : nullptr;
    if (!record || !record->documents())
        return list;
    for (const DyCalendarDocumentRef& document : *record->documents())
        if (auto calendarDocument = std::dynamic_pointer_cast<CalendarDocument>(document))
            list.push_back(std::move(calendarDocument));
    return list;
}

void CalendarDocument::updateChangeCount(platform::DocumentChangeType change)
{
    // The base class comes first because its count, brought up to date here, is asked further
    // down.
    Document::updateChangeCount(change);
    if (!m_calendarModel)
        return;
    bool clear = change == platform::ChangeCleared;
    if (change == platform::ChangeUndone || change == platform::ChangeRedone) {
        // Back where the document was saved (the platform's count says so),
        // unless another document of the calendar holds changes of its own.
        clear = !Document::isDocumentEdited();
        // Example: undoing the only change here brings this count back to the saved state, but a
        // second document of the calendar with one change of its own keeps the model marked as
        // changed.
        for (const auto& other : documentsOfSelectedCalendar())
            if (other.get() != this && other->Document::isDocumentEdited())
                clear = false;
    }
    // The model's flag is only ever cleared here. A newly made change leaves it alone and just has
    // the windows updated.
    if (clear)
        m_calendarModel->setChanged(false);
    updateWindowEditedState();
}

void CalendarDocument::updateWindowEditedState()
{
    const auto documents = documentsOfSelectedCalendar();
    for (const auto& document : documents)
        document->updateEditedMarks();
    // The marks were refreshed before this test, so a nested call made during a save still updates
    // the windows and only refrains from starting another save. Autosaving needs both a lock in
    // the model and the user default.
    if (g_inSharedAutosave || !m_calendarModel || !m_calendarModel->hasLocks()
        || !platform::UserDefaults::standard().boolForKey(QStringLiteral("AutosaveShared")))
        return;
    g_inSharedAutosave = true;
    // Edited is meant in this class's sense here, changes or locks, so a document that only holds
    // a lock is saved as well.
    for (const auto& document : documents)
        if (document->isDocumentEdited())
            document->saveDocument(this);
    g_inSharedAutosave = false;
}

bool CalendarDocument::canSaveDocument() const
{
    return m_calendarModel && m_calendarModel->documentPath().isFile();
}

unsigned CalendarDocument::useCount() const
{
    if (!m_calendarModel)
        return 0;
    // Counts for the calendar at the selected path, not for the bound one. An unknown calendar and
    // one without a record both give 0.
    const DyCalendarRef selected = calendarManager().calendarForDocumentPath(m_calendarModel->selectedDocumentPath());
    const auto record = selected ? calendarManager().calendarDocumentsForCalendar(selected) : nullptr;
    return record ? unsigned(record->useCount()) : 0;
}

bool CalendarDocument::hasLockedCalendars() const { return m_calendarModel && m_calendarModel->hasLocks(); }

void CalendarDocument::canCloseDocument(CloseDecision decision)
{
    // A lock makes the question necessary whatever other documents show, so the calendars needn't
    // be examined then.
    bool ask = hasLockedCalendars();
    if (m_calendarModel && !ask) {
        // Changes of a calendar that another open document also shows stay
        // with that document; changes no one else shows would be lost.
        for (const DyCalendarRef& shown : m_calendarModel->calendars()) {
            if (!shown || !m_calendarModel->hasChangesForDocumentPath(shown->usedLocation()))
                continue;
            // A use count of 2 or more means that another document keeps the changes. With one
            // changed calendar shared and another shown only here, the second is enough to make
            // the document ask.
            const auto record = calendarManager().calendarDocumentsForCalendar(shown);
            if (!record || record->useCount() <= 1)
                ask = true;
        }
    }
    // Without a reason to ask, the decision is reported as yes at once and the base class isn't
    // involved.
    if (ask)
        Document::canCloseDocument(std::move(decision));
    else if (decision)
        decision(true);
}

void CalendarDocument::close()
{
    // Makes a second close harmless, which matters because closing removes every active reminder.
    if (isClosed())
        return;
    // Closing may drop the last outside reference. This one keeps the object alive to the end of
    // the method, where it is still compared with the other documents.
    const auto keep = self();
    // The watcher, the retry and the timer slices are stopped before the model closes, so none of
    // them goes on working with a closed model.
    m_fileWatcher.reset();
    if (m_filesChangedRetry)
        m_filesChangedRetry->invalidate();
    stopTimerSlices();
    if (m_calendarModel)
        m_calendarModel->closeModel();
    // This clears the reminders of every document and not only of this one, which is why the
    // others are told to set theirs again at the end.
    if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController())
        alarms->removeAllActiveTimers();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    Document::close();
    // The scheduler is empty now: the documents still open arm their
    // reminders again at once.
    if (const auto controller = platform::DocumentController::sharedDocumentController())
        for (const platform::DocumentRef& document : std::vector<platform::DocumentRef>(controller->documents()))
            if (auto* other = dynamic_cast<CalendarDocument*>(document.get()); other && other != this)
                other->updateTimers();
}

std::optional<bool> CalendarDocument::validateUserInterfaceItem(platform::UserInterfaceItem& item)
{
    if (item.action == QStringLiteral("saveDocument:") || item.action == QStringLiteral("newCalendarWindow:"))
        return true;
    // Only a document with exactly one calendar can be saved under another name. writeToFile makes
    // the same test before it treats a write as a save-as, so the two conditions belong together.
    if (item.action == QStringLiteral("saveDocumentAs:") || item.action == QStringLiteral("saveDocumentTo:"))
        return m_calendarModel && m_calendarModel->calendars().size() == 1;
    return Document::validateUserInterfaceItem(item);
}

// ================= Export and publishing

void CalendarDocument::exportDocument(platform::Object*)
{
    // A second export is refused while the panel is up, since the end handler reads its file name
    // from the one panel kept in the member.
    if (!m_calendarModel || (m_exportPanel && m_exportPanel->isRunning()))
        return;
    auto panel = std::make_shared<platform::SavePanel>();
    m_exportPanel = panel;
    panel->setTitle(platform::StringsTable::localizedString(QStringLiteral("Export Calendars")));
    panel->setPrompt(platform::StringsTable::localizedString(QStringLiteral("Export")));
    panel->setRequiredFileType(DyiCalendarDocumentExtension);
    // The calendar selected in the model is ticked beforehand, or else the bound one; with
    // neither, the list starts without a choice.
    const DyCalendarRef preselected = m_calendarModel->selectedCalendar() ? m_calendarModel->selectedCalendar() : calendar();
    if (const auto exports = DyExportManagerSupport::sharedInstance())
        panel->setAccessoryView(exports->exportCalendars(m_calendarModel->calendars(),
                                                         preselected ? DyCalendarList{preselected} : DyCalendarList(),
                                                         panel.get()));
    const QString folder = DyFolderSettings::folderForKey(QStringLiteral("CalendarPath"));
    // The open sheet doesn't keep the document alive. If the document is gone when the panel ends,
    // the result is dropped.
    std::weak_ptr<CalendarDocument> weak = self();
    // Suggests the display name with the extension added, so "Home" becomes "Home.ics".
    panel->beginSheetForDirectory(folder, displayName() + QStringLiteral(".ics"), platform::Application::mainWindow(),
                                  [weak](int code) {
                                      if (const auto document = weak.lock())
                                          document->exportPanelDidEnd(code);
                                  });
}

void CalendarDocument::exportPanelDidEnd(int returnCode)
{
    if (returnCode != platform::SavePanel::kOKButton || !m_calendarModel || !m_exportPanel)
        return;
    const bool changed = m_calendarModel->hasChanges();
    // The restoring step may run after this method has returned, when an alert is dismissed, so it
    // holds the model by shared pointer and doesn't touch the document.
    const std::shared_ptr<CalendarModel> model = m_calendarModel;
    // Exporting never changes the edited state.
    const auto restore = [model, changed] {
        if (model->hasChanges() != changed)
            model->setChanged(changed);
    };
    const auto exports = DyExportManagerSupport::sharedInstance();
    // Without an export manager the type falls back on iCalendar but the selection is empty, so
    // the user gets the alert that nothing was specified.
    const QString type = exports ? exports->exportType() : DyiCalendarDocumentType;
    const DyCalendarList selected = exports ? exports->selectedCalendars() : DyCalendarList();
    if (selected.empty()) {
        platform::Alert::Content content;
        content.style = platform::Alert::Style::Informational;
        content.messageText = platform::StringsTable::localizedString(QStringLiteral("Export"));
        content.informativeText = platform::StringsTable::localizedString(QStringLiteral("No files to export specified."));
        content.buttons = {platform::StringsTable::localizedString(QStringLiteral("OK"))};
        platform::Alert::beginSheetModalForWindow(content, platform::Application::mainWindow(),
                                                  [restore](int) { restore(); });
        return;
    }
    QVariantMap context;
    // Only HTML takes layout options; other types are written with an empty context.
    if (type == QStringLiteral("HTML"))
        context = {{QStringLiteral("Template"), QStringLiteral("EventList")},
                   {QStringLiteral("Style"), QStringLiteral("list")},
                   {QStringLiteral("display-date"), true},
                   {QStringLiteral("display-note"), true},
                   {QStringLiteral("display-location"), true},
                   {QStringLiteral("display-divider"), true}};
    const QString path = m_exportPanel->filename();
    const std::shared_ptr<platform::FileWrapper> wrapper = model->fileWrapperOfTypeForCalendars(type, selected, context);
    QString error;
    // The error text also carries the outcome: empty means success, so it is cleared after a good
    // write, and any text left over raises the alert below.
    if (!wrapper)
        error = platform::StringsTable::localizedString(QStringLiteral("The calendars have nothing to export."));
    else if (wrapper->writeToFile(path, true, false, &error))
        error.clear();
    else
        platform::log(QStringLiteral("can't export to %1: %2").arg(path, error));
    restore();
    if (!error.isEmpty()) {
        platform::Alert::Content content;
        content.style = platform::Alert::Style::Critical;
        content.messageText = platform::StringsTable::localizedString(QStringLiteral("Export"));
        content.informativeText = error;
        platform::Alert::beginSheetModalForWindow(content, platform::Application::mainWindow());
    }
}

void CalendarDocument::publishDocument(platform::Object*)
{
    if (!m_calendarModel)
        return;
    const DyDocumentLocation path = m_calendarModel->selectedDocumentPath();
    // Publishing sends iCalendar data whatever format the document's own file has.
    const QByteArray data = m_calendarModel->dataOfType(DyiCalendarDocumentType, path, QVariantMap());
    const DyCalendarRef published = calendarManager().calendarForDocumentPath(path);
    if (const auto controller = DyAuthenticationController::sharedController())
        controller->sendCalendar(published, data, platform::Application::mainWindow());
    else
        platform::log(QStringLiteral("no publishing controller: %1 is not published").arg(path.displayText()));
}

// ================= Writing, saving and the save panel

bool CalendarDocument::writeWithBackupToFile(const QString& path, const QString& type,
                                             platform::SaveOperationType operation)
{
    // Takes the same route as an ordinary write; the empty string fills a parameter that the
    // called method doesn't use.
    return writeToFile(path, type, QString(), operation);
}

bool CalendarDocument::writeToFile(const QString& path, const QString& type, const QString&,
                                   platform::SaveOperationType operation)
{
    // Stays empty for everything but a save-as, and the next writeToFile tells the two apart by
    // the operation stored under this key. The encoding chosen in the panel travels along the same
    // way.
    QVariantMap context;
    if (operation == platform::SaveAsOperation) {
        const auto encodings = DyEncodingManagerSupport::sharedInstance();
        context = {{QStringLiteral("NSSaveOperationType"), int(platform::SaveAsOperation)},
                   {QStringLiteral("Encoding"),
                    // Encoding numbers are unsigned 32 bits, the Unicode forms among the largest.
                    qulonglong(quint32(encodings ? encodings->selectedEncoding() : DyEncodingManagerSupport::kUTF8Encoding))}};
    }
    return writeToFile(path, type, context);
}

bool CalendarDocument::writeToFile(const QString& path, const QString& type) { return writeToFile(path, type, QVariantMap()); }

bool CalendarDocument::writeToFile(const QString& path, const QString& type, const QVariantMap& contextInfo)
{
    if (!m_calendarModel)
        return false;
    QString error;
    // A save-as of several calendars is treated as an ordinary save here: changes on disk are
    // taken in first and the document keeps its name.
    const bool saveAs = contextInfo.value(QStringLiteral("NSSaveOperationType")).toInt() == platform::SaveAsOperation
                        && m_calendarModel->calendars().size() == 1;
    // An ordinary save writes over files that someone else may have changed, so those changes are
    // taken in first, and a failure stops the write. A save-as goes to another file and skips
    // this.
    if (!saveAs && !takeChangesOnDiskWithoutAsking(&error)) {
        setLastSaveError(error);
        return false;
    }
    const bool committed =
        m_calendarModel->commitChangesToURL(DyDocumentLocation::withPath(path), type, contextInfo, &error);
    if (!committed) {
        setLastSaveError(error);
        return false;
    }
    // The new name is taken only after the commit succeeded, so a failed save-as leaves the
    // document with its old file. The watch is then set up again for the new one.
    if (saveAs) {
        setFileName(path);
        watchCalendarFiles();
    }
    platform::NotificationCenter::defaultCenter().postNotificationName(kDocumentSaved, platform::toVariant(self()));
    return true;
}

bool CalendarDocument::writeToURL(const QUrl& url, const QString& type)
{
    if (!m_calendarModel)
        return false;
    QString error;
    // Commits straight to the URL: changes on disk aren't taken in first, and the document keeps
    // its name.
    if (!m_calendarModel->commitChangesToURL(DyDocumentLocation::withURL(url), type, QVariantMap(), &error)) {
        setLastSaveError(error);
        return false;
    }
    platform::NotificationCenter::defaultCenter().postNotificationName(kDocumentSaved, platform::toVariant(self()));
    return true;
}

bool CalendarDocument::prepareSavePanel(platform::SavePanel& panel)
{
    const QString type = fileType();
    // The stored file name is either a plain path or URL text, as setFileName leaves it, so both
    // forms are read here.
    QUrl location = platform::URLText::urlWithString(fileName());
    if (!location.isValid() || location.scheme().isEmpty())
        location = platform::URLText::fileURLWithPath(DyDocumentLocation::documentPathForKey(fileName()));
    if (location.isLocalFile())
        location = platform::URLText::fileURLWithPath(DyDocumentLocation::resolvedPath(location.toLocalFile()));
    // Stays null for a document that isn't a local file, and the panel then opens in the folder
    // set for that kind of document.
    const QString folder = location.isLocalFile() ? QFileInfo(location.toLocalFile()).absolutePath() : QString();
    if (type == DyiCalendarDocumentType || type == DyvCalDocumentType) {
        // The name is tested as well as the type, so a file with the vCalendar extension keeps it
        // even when the selected path gives the iCalendar type.
        const bool vcs = type == DyvCalDocumentType || hasExtension(location.path(), DyvCalDocumentExtension);
        panel.setRequiredFileType(vcs ? DyvCalDocumentExtension : DyiCalendarDocumentExtension);
        panel.setDirectory(folder.isNull() ? DyFolderSettings::folderForKey(QStringLiteral("CalendarPath")) : folder);
    } else {
        panel.setRequiredFileType(QStringLiteral("calendar"));
        panel.setDirectory(folder.isNull() ? DyFolderSettings::folderForKey(QStringLiteral("DocumentPath")) : folder);
    }
    if (const auto encodings = DyEncodingManagerSupport::sharedInstance())
        panel.setAccessoryView(encodings->encodingAccessory(DyEncodingManagerSupport::kUTF8Encoding, false,
                                                            {{DyXMLCalendarDocumentType, QStringLiteral("calendar")},
                                                             {DyiCalendarDocumentType, DyiCalendarDocumentExtension},
                                                             {DyvCalDocumentType, DyvCalDocumentExtension}},
                                                            &panel));
    return Document::prepareSavePanel(panel);
}

void CalendarDocument::saveDocumentWithDelegate(SaveCompletion completion)
{
    // What someone else saved meanwhile is merged in first, asking where
    // both sides changed one item.
    std::weak_ptr<CalendarDocument> weak = self();
    // The save is the continuation of the merge, which may have to wait for the user's answers.
    // The document is held weakly meanwhile, so a pending question doesn't keep it alive.
    resolveChangesOnDisk(mergesOfChangesOnDisk(true), [weak, completion] {
        const auto document = weak.lock();
        // A document that went away while the question was open can't be saved; the caller still
        // gets an answer, which is false.
        if (!document) {
            if (completion)
                completion(false);
            return;
        }
        // The base class is named because a plain call would come back to this override and start
        // the merge again.
        document->Document::saveDocumentWithDelegate([weak, completion](bool saved) {
            if (const auto saving = weak.lock())
                saving->didSave(saved);
            if (completion)
                completion(saved);
        });
    });
}

void CalendarDocument::didSave(bool saved)
{
    // A successful save leaves the change flags as the commit left them.
    if (!saved)
        platform::log(QStringLiteral("upps..., can't save file."));
}
