/*
 * Keeps the list of open documents and turns files, URLs and declared types into documents.
 * Opening first looks for a document already listed under the same name; otherwise the extension
 * gives a type, the type gives a class name, and ClassRegistry makes the object, which then
 * initialises itself and joins the list. The order of the declared types matters, since lookups
 * take the first match and the first type is the default. Quitting uses the same list, either
 * asking about edited documents one after another or saving those that need no user.
 */
#include "platform/ui/DocumentController.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// A path or URL text in one form for comparing documents: a clean absolute
// path, or the URL's text.
QString comparableName(const QString& name)
{
    if (name.isEmpty())
        return QString();
    // The text is tried as a URL first, and a result without a scheme is treated as a path.
    // "/docs/./a.txt" and "/docs/old/../a.txt" both end as "/docs/a.txt". Symbolic links are not
    // resolved, so a link and its target stay two different names.
    const QUrl url = URLText::urlWithString(name);
    if (url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile())
        return url.toString();
    const QString path = url.isLocalFile() ? url.toLocalFile() : name;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The documents still to ask when quitting, the first ones first; each
// answer asks the next. The question being shown keeps the review alive.
struct Review : std::enable_shared_from_this<Review> {
    // Weak, so a document released while an earlier question is on screen is skipped and not kept
    // alive for the review.
    std::vector<std::weak_ptr<Document>> pending;
    std::function<void(bool mayQuit)> reply;

    // Asks about one document and returns; its answer calls this again for the rest. A refusal
    // replies false and leaves the remaining documents unasked, while running out of documents
    // replies true. The Review must already be held by a shared_ptr, because shared_from_this is
    // used here.
    void next()
    {
        while (!pending.empty()) {
            const DocumentRef document = pending.front().lock();
            // Removed before the question is put, since the answer may come during the call and
            // enter next() again, which must then find the following document at the front.
            pending.erase(pending.begin());
            // The edited state is checked again because it may have changed while earlier
            // questions were open.
            if (!document || !document->isDocumentEdited())
                continue;
            const auto self = shared_from_this();
            document->canCloseDocument([self](bool mayClose) {
                if (mayClose)
                    self->next();
                else if (self->reply)
                    self->reply(false);
            });
            // The answer carries the loop on. Continuing here would put the next question without
            // waiting for this one.
            return;
        }
        if (reply)
            reply(true);
    }
};

} // namespace

DocumentController::DocumentController()
{
    registerAction(QStringLiteral("newDocument:"), [this](Object* sender) { newDocument(sender); });
    registerAction(QStringLiteral("openDocument:"), [this](Object* sender) { openDocument(sender); });
}

DocumentController::~DocumentController() = default;

std::shared_ptr<DocumentController> DocumentController::sharedDocumentController()
{
    // A controller installed earlier through setSharedDocumentController is used as it is; a plain
    // one is made and installed only when there is none.
    auto controller = InstalledService<DocumentController>::get();
    if (!controller) {
        controller = std::make_shared<DocumentController>();
        InstalledService<DocumentController>::install(controller);
    }
    return controller;
}

void DocumentController::setSharedDocumentController(std::shared_ptr<DocumentController> controller)
{
    InstalledService<DocumentController>::install(std::move(controller));
}

// Expects a list of maps. An entry without a name is dropped, since types are looked up by name;
// other missing keys leave an empty list, an empty text or false. The order of the list is kept.
std::vector<DocumentType> DocumentController::documentTypesFromList(const QVariant& list)
{
    std::vector<DocumentType> types;
    for (const QVariant& entry : list.toList()) {
        const QVariantMap description = entry.toMap();
        DocumentType type;
        type.name = description.value(QStringLiteral("CFBundleTypeName")).toString();
        if (type.name.isEmpty())
            continue;
        type.extensions = description.value(QStringLiteral("CFBundleTypeExtensions")).toStringList();
        type.documentClass = description.value(QStringLiteral("NSDocumentClass")).toString();
        type.isPackage = description.value(QStringLiteral("LSTypeIsPackage")).toBool();
        types.push_back(type);
    }
    return types;
}

// The extension is compared without its dot and without regard to case, so "TXT" finds a type
// declaring "txt". When two types declare the same extension the earlier one wins. No match gives
// a null string, which typeForContentsOfURL tests for.
QString DocumentController::typeFromFileExtension(const QString& extension) const
{
    for (const DocumentType& type : m_documentTypes) {
        for (const QString& declared : type.extensions) {
            if (declared.compare(extension, Qt::CaseInsensitive) == 0)
                return type.name;
        }
    }
    return QString();
}

QStringList DocumentController::fileExtensionsFromType(const QString& type) const
{
    for (const DocumentType& declared : m_documentTypes) {
        if (declared.name == type)
            return declared.extensions;
    }
    return {};
}

QString DocumentController::documentClassForType(const QString& type) const
{
    for (const DocumentType& declared : m_documentTypes) {
        if (declared.name == type)
            return declared.documentClass;
    }
    return QString();
}

QStringList DocumentController::packageExtensions() const
{
    QStringList extensions;
    for (const DocumentType& type : m_documentTypes) {
        if (type.isPackage)
            extensions += type.extensions;
    }
    return extensions;
}

// An undeclared extension falls back to the first declared type, so the result is null only when
// no types are declared.
QString DocumentController::typeForContentsOfURL(const QUrl& url) const
{
    const QString type = typeFromFileExtension(PathText::pathExtension(url.path()));
    return type.isNull() ? defaultType() : type;
}

QString DocumentController::defaultType() const
{
    return m_documentTypes.empty() ? QString() : m_documentTypes.front().name;
}

void DocumentController::addDocument(const DocumentRef& document)
{
    if (!document || std::find(m_documents.begin(), m_documents.end(), document) != m_documents.end())
        return;
    // The number is given on joining the list and only to a document without a file, so the first
    // untitled document gets 1 and the next 2.
    if (document->fileName().isEmpty())
        document->setUntitledNumber(++m_untitledCount);
    m_documents.push_back(document);
}

void DocumentController::removeDocument(Document* document)
{
    // The pointer is only compared. Erasing may drop the last reference, so it must not be used
    // after this line unless the caller holds the document too.
    std::erase_if(m_documents, [document](const DocumentRef& held) { return held.get() == document; });
    const bool untitledOpen = std::any_of(m_documents.begin(), m_documents.end(),
                                          [](const DocumentRef& held) { return held->fileName().isEmpty(); });
    // Numbers are not reused while an untitled document remains: with 1 and 2 open, closing 1
    // makes the next one 3. Once none is left, counting starts at 1 again. A document that has
    // since been given a file no longer counts as untitled.
    if (!untitledOpen)
        m_untitledCount = 0;
}

DocumentRef DocumentController::documentForFileName(const QString& fileName) const
{
    const QString wanted = comparableName(fileName);
    // An empty name finds nothing; otherwise it would match the first untitled document, whose
    // name is empty too.
    if (wanted.isEmpty())
        return nullptr;
    for (const DocumentRef& document : m_documents) {
        if (comparableName(document->fileName()) == wanted)
            return document;
    }
    return nullptr;
}

DocumentRef DocumentController::documentForURL(const QUrl& url) const
{
    return documentForFileName(url.isLocalFile() ? url.toLocalFile() : url.toString());
}

DocumentRef DocumentController::documentForWindow(const Window* window) const
{
    if (!window)
        return nullptr;
    for (const DocumentRef& document : m_documents) {
        for (const auto& controller : document->windowControllers()) {
            // window() is asked only of a controller whose window is loaded; one that has not
            // loaded its window cannot be showing this one.
            if (controller->isWindowLoaded() && controller->window() == window)
                return document;
        }
    }
    return nullptr;
}

DocumentRef DocumentController::currentDocument() const { return documentForWindow(Application::mainWindow()); }

bool DocumentController::hasEditedDocuments() const
{
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [](const DocumentRef& document) { return document->isDocumentEdited(); });
}

// The documents are asked in list order. With no edited documents the reply is called with true
// before this method returns.
void DocumentController::reviewUnsavedDocuments(std::function<void(bool mayQuit)> reply)
{
    auto review = std::make_shared<Review>();
    for (const DocumentRef& document : m_documents)
        if (document->isDocumentEdited())
            review->pending.push_back(document);
    review->reply = std::move(reply);
    review->next();
}

void DocumentController::saveEditedDocumentsWithoutUser()
{
    // A copy, so the loop stays valid if saving a document changes the list.
    const std::vector<DocumentRef> documents = m_documents;
    for (const DocumentRef& document : documents) {
        // Edited documents for which canSaveWithoutUser is false, by default those without a file,
        // are passed over. The completion holds its document so that the name can still be logged,
        // and the loop does not wait for one save before starting the next.
        if (document->isDocumentEdited() && document->canSaveWithoutUser())
            document->saveDocumentWithDelegate([document](bool saved) {
                if (!saved)
                    log(QStringLiteral("%1 was not saved before the end").arg(document->fileName()));
            });
    }
}

// Returns the document without listing it; openDocumentWithContentsOfURL does that. Null means
// that no object could be made for the type's class or that the document could not read the URL,
// in which case the new object is dropped.
DocumentRef DocumentController::makeDocumentWithContentsOfURL(const QUrl& url, const QString& type)
{
    const QString className = documentClassForType(type);
    DocumentRef document = ClassRegistry<Document>::shared().create(className);
    if (!document) {
        log(QStringLiteral("no document class for the type \"%1\"").arg(type));
        return nullptr;
    }
    return document->initWithContentsOfURL(url, type) ? document : nullptr;
}

DocumentRef DocumentController::makeDocumentWithContentsOfFile(const QString& path, const QString& type)
{
    return makeDocumentWithContentsOfURL(URLText::fileURLWithPath(path), type);
}

DocumentRef DocumentController::openDocumentWithContentsOfURL(const QUrl& url, bool display)
{
    if (DocumentRef open = documentForURL(url)) {
        if (display && m_shouldCreateUI)
            open->showWindows();
        return open;
    }
    DocumentRef document = makeDocumentWithContentsOfURL(url, typeForContentsOfURL(url));
    if (!document)
        return nullptr;
    // Listed only after a successful read and before its windows are made, so documentForWindow
    // can already find it while they are being set up.
    addDocument(document);
    if (display && m_shouldCreateUI) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

DocumentRef DocumentController::openDocumentWithContentsOfFile(const QString& path, bool display)
{
    return openDocumentWithContentsOfURL(URLText::fileURLWithPath(path), display);
}

// A null string means there is no objection, and the caller tests for exactly that. A folder
// passes only if its suffix is a declared package extension, whatever the case of its letters.
QString DocumentController::reasonFileCannotBeOpened(const QString& path) const
{
    // Asked of the file system without opening it, so a FIFO never blocks here.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The file does not exist.");
    if (info.isDir()) {
        if (packageExtensions().contains(info.suffix(), Qt::CaseInsensitive))
            return QString();
        return QStringLiteral("The folder is not a document.");
    }
    if (!info.isFile())
        return QStringLiteral("It is not a regular file.");
    return QString();
}

void DocumentController::alertFilesNotOpened(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    constexpr qsizetype kShownLines = 10;
    QStringList shown = lines.mid(0, kShownLines);
    // With 12 lines the text shows the first 10 and then "and 2 more", while the title still says
    // 12.
    if (lines.size() > kShownLines)
        shown += QStringLiteral("and %1 more").arg(lines.size() - kShownLines);
    Alert::beginSheetModalForWindow({Alert::Style::Warning,
                                     lines.size() == 1 ? QStringLiteral("A file could not be opened")
                                                       : QStringLiteral("%1 files could not be opened").arg(lines.size()),
                                     shown.join(u'\n'),
                                     {}},
                                    nullptr);
}

DocumentRef DocumentController::makeUntitledDocumentOfType(const QString& type)
{
    DocumentRef document = ClassRegistry<Document>::shared().create(documentClassForType(type));
    if (!document) {
        log(QStringLiteral("no document class for the type \"%1\"").arg(type));
        return nullptr;
    }
    return document->initWithType(type) ? document : nullptr;
}

DocumentRef DocumentController::openUntitledDocumentOfType(const QString& type, bool display)
{
    DocumentRef document = makeUntitledDocumentOfType(type);
    if (!document)
        return nullptr;
    // Adding comes first because it sets the untitled number, which the windows' titles need
    // through displayName.
    addDocument(document);
    if (display && m_shouldCreateUI) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

void DocumentController::newDocument(Object*) { openUntitledDocumentOfType(defaultType(), true); }

QString DocumentController::currentDirectory() const
{
    if (const DocumentRef current = currentDocument()) {
        const QUrl url = current->fileURL();
        // An untitled document has an invalid URL and a remote one is not a local file; both lead
        // to the home folder.
        if (url.isLocalFile())
            return QFileInfo(url.toLocalFile()).absolutePath();
    }
    return QDir::homePath();
}

std::shared_ptr<OpenPanel> DocumentController::openPanel() const
{
    auto panel = std::make_shared<OpenPanel>();
    panel->setAllowsMultipleSelection(true);
    QStringList extensions;
    for (const DocumentType& type : m_documentTypes)
        extensions += type.extensions;
    panel->setAllowedFileTypes(extensions);
    panel->setPackageExtensions(packageExtensions());
    return panel;
}

void DocumentController::openDocument(Object*)
{
    // While a panel is running a second request does nothing, so the member that the completion
    // reads still refers to that panel.
    if (m_runningOpenPanel && m_runningOpenPanel->isRunning())
        return;
    m_runningOpenPanel = openPanel();
    // Weak, so the panel's completion does not keep the controller alive, and does nothing if the
    // controller is gone by then.
    std::weak_ptr<DocumentController> weak = sharedAs<DocumentController>();
    m_runningOpenPanel->beginSheetForDirectory(currentDirectory(), QString(), nullptr, [weak](int returnCode) {
        const auto controller = weak.lock();
        if (!controller)
            return;
        const auto panel = controller->m_runningOpenPanel;
        if (returnCode != SavePanel::kOKButton || !panel)
            return;
        QStringList refused;
        for (const QUrl& url : panel->URLs()) {
            // Only local files are checked beforehand; any other URL gets a null reason and goes
            // straight to opening.
            const QString reason = url.isLocalFile() ? controller->reasonFileCannotBeOpened(url.toLocalFile()) : QString();
            if (!reason.isNull()) {
                log(QStringLiteral("can't open %1: %2").arg(url.toLocalFile(), reason));
                refused += QStringLiteral("%1: %2").arg(PathText::lastPathComponent(url.toLocalFile()), reason);
            } else if (!controller->openDocumentWithContentsOfURL(url, true)) {
                log(QStringLiteral("can't open %1").arg(URLText::stringWithoutUserInfo(url)));
            }
        }
        // Called once after the loop, so several refused files share one alert, and none appears
        // when the list is empty.
        alertFilesNotOpened(refused);
    });
}

} // namespace platform
