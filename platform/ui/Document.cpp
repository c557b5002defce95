/*
 * Ties an in-memory document to its file, its windows and its undo history. Reading and writing
 * pass through overridable steps that end in either plain data or a file wrapper, and the base
 * versions of the data steps refuse, so a subclass supplies the format. A change counter, fed by
 * the undo manager and cleared by saving or reverting, decides whether the document counts as
 * edited. Save panels and alerts are sheets that answer later through callbacks, so a save's
 * result arrives in its completion rather than as a return value.
 */
#include "platform/ui/Document.h"

#include "platform/core/DeferredRelease.h"
#include "platform/core/FileReading.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/core/StringFormat.h"
#include "platform/core/URLText.h"
#include "platform/ui/Alert.h"
#include "platform/ui/DocumentController.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

Document::Document()
{
    // The closures capture this without owning it; they are stored in the document's own m_actions
    // and go when it goes.
    registerAction(QStringLiteral("revertDocumentToSaved:"), [this](Object* sender) { revertDocumentToSaved(sender); });
    registerAction(QStringLiteral("saveDocument:"), [this](Object* sender) { saveDocument(sender); });
    registerAction(QStringLiteral("saveDocumentAs:"), [this](Object* sender) { saveDocumentAs(sender); });
    registerAction(QStringLiteral("saveDocumentTo:"), [this](Object* sender) { saveDocumentTo(sender); });
}

Document::~Document() = default;

bool Document::initWithContentsOfURL(const QUrl& url, const QString& type)
{
    // Name and type are taken over only after a successful read, so a failed one leaves both as
    // they were.
    if (!readFromURL(url, type))
        return false;
    setFileName(url.isLocalFile() ? url.toLocalFile() : url.toString());
    setFileType(type);
    return true;
}

bool Document::initWithType(const QString& type)
{
    setFileType(type);
    return true;
}

bool Document::readFromURL(const QUrl& url, const QString& type)
{
    return url.isLocalFile() && readFromFile(url.toLocalFile(), type);
}

// A directory is read as a package and goes to loadFileWrapperRepresentation(); a single file goes
// to loadDataRepresentation(). What the path is on disk decides this, not the type.
bool Document::readFromFile(const QString& path, const QString& type)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        FileWrapper::Children children;
        for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            QString error;
            const std::optional<QByteArray> bytes = FileReading::contentsOfFile(entry.filePath(), &error);
            // One unreadable entry fails the whole read before the subclass is given anything, so
            // it doesn't load a package with that entry missing.
            if (!bytes) {
                log(QStringLiteral("can't read %1: %2").arg(entry.filePath(), error));
                return false;
            }
            children[entry.fileName()] = FileWrapper::regularFileWithContents(*bytes);
        }
        return loadFileWrapperRepresentation(FileWrapper::directoryWithFileWrappers(children), type);
    }
    QString error;
    const std::optional<QByteArray> bytes = FileReading::contentsOfFile(path, &error);
    if (!bytes) {
        log(QStringLiteral("can't read %1: %2").arg(path, error));
        return false;
    }
    return loadDataRepresentation(*bytes, type);
}

// Returning false means the type can't be read. A subclass overrides this for single files and the
// wrapper version below for packages.
bool Document::loadDataRepresentation(const QByteArray&, const QString&) { return false; }

bool Document::loadFileWrapperRepresentation(const std::shared_ptr<FileWrapper>&, const QString&) { return false; }

bool Document::revertToSavedFromFile(const QString& path, const QString& type)
{
    if (!readFromFile(path, type))
        return false;
    // The recorded undo steps describe the contents just replaced, so they are dropped. This
    // happens only after a successful read; a failed revert keeps both history and edited state.
    if (m_undoManager)
        m_undoManager->removeAllActions();
    updateChangeCount(ChangeCleared);
    return true;
}

bool Document::revertToSavedFromURL(const QUrl& url, const QString& type)
{
    if (!readFromURL(url, type))
        return false;
    if (m_undoManager)
        m_undoManager->removeAllActions();
    updateChangeCount(ChangeCleared);
    return true;
}

void Document::setFileName(const QString& name)
{
    m_fileName = name;
    synchronizeWindowTitles();
}

// m_fileName may be a path or the text of a URL, since initWithContentsOfURL() stores either. Text
// without a scheme, such as "/tmp/a.txt", is treated as a path.
QUrl Document::fileURL() const
{
    if (m_fileName.isEmpty())
        return QUrl();
    const QUrl url = URLText::urlWithString(m_fileName);
    return url.isValid() && !url.scheme().isEmpty() ? url : URLText::fileURLWithPath(m_fileName);
}

QString Document::displayName() const
{
    // "/tmp/Report.txt" shows as "Report". Any user name or password in a URL is removed first, so
    // it doesn't reach a title.
    if (!m_fileName.isEmpty())
        return PathText::stringByDeletingPathExtension(PathText::lastPathComponent(URLText::stringWithoutUserInfo(m_fileName)));
    const QString untitled = StringsTable::localizedString(QStringLiteral("Untitled"));
    // The first unnamed document carries no number: 1 gives "Untitled" and 2 gives "Untitled 2".
    return m_untitledNumber > 1 ? QStringLiteral("%1 %2").arg(untitled).arg(m_untitledNumber) : untitled;
}

void Document::addWindowController(const std::shared_ptr<WindowController>& controller)
{
    if (!controller)
        return;
    for (const auto& held : m_windowControllers) {
        if (held == controller)
            return;
    }
    m_windowControllers.push_back(controller);
    // The controller is told only after it is in the list, so code that runs in setDocument()
    // already finds it there.
    controller->setDocument(sharedAs<Document>());
}

void Document::removeWindowController(WindowController* controller)
{
    const auto held = std::find_if(m_windowControllers.begin(), m_windowControllers.end(),
                                   [controller](const auto& entry) { return entry.get() == controller; });
    if (held == m_windowControllers.end())
        return;
    // The list may hold the last reference. The copy keeps the controller alive for
    // setDocument(nullptr), which runs once it is out of the list.
    const auto keep = *held;
    m_windowControllers.erase(held);
    keep->setDocument(nullptr);
}

void Document::showWindows()
{
    // A copy: showing a window may change the list.
    const auto controllers = m_windowControllers;
    for (const auto& controller : controllers)
        controller->showWindow(nullptr);
}

void Document::synchronizeWindowTitles()
{
    for (const auto& controller : m_windowControllers)
        controller->synchronizeWindowTitleWithDocumentName();
}

void Document::updateEditedMarks()
{
    const bool edited = isDocumentEdited();
    for (const auto& controller : m_windowControllers) {
        if (controller->isWindowLoaded())
            controller->window()->setDocumentEdited(edited);
    }
}

// A count of zero isn't enough: it can be reached again by a path that no longer leads back to the
// saved contents.
bool Document::isDocumentEdited() const { return m_changeCount != 0 || m_savedStateLost; }

// Counts steps away from the saved state. After a save at 0, one undo gives -1 and a redo returns
// to 0, which is unedited again. If a new change follows the undo instead, the count is also 0,
// but the saved state is gone, and m_savedStateLost keeps the document edited until the count is
// cleared.
void Document::updateChangeCount(DocumentChangeType change)
{
    switch (change) {
    case ChangeDone:
        // A change made after undoing past the save: the saved state can no
        // longer be reached by undo or redo.
        if (m_changeCount < 0)
            m_savedStateLost = true;
        ++m_changeCount;
        break;
    case ChangeRedone:
        ++m_changeCount;
        break;
    case ChangeUndone:
        --m_changeCount;
        break;
    case ChangeCleared:
        m_changeCount = 0;
        m_savedStateLost = false;
        break;
    }
    updateEditedMarks();
}

// ================= Saving

void Document::saveDocument(Object*) { saveDocumentWithDelegate(nullptr); }

void Document::saveDocumentAs(Object*) { runModalSavePanelForSaveOperation(SaveAsOperation, nullptr); }

void Document::saveDocumentTo(Object*) { runModalSavePanelForSaveOperation(SaveToOperation, nullptr); }

// A document without a file has to ask for a place first; otherwise it is written straight back to
// its own.
void Document::saveDocumentWithDelegate(SaveCompletion completion)
{
    if (m_fileName.isEmpty())
        runModalSavePanelForSaveOperation(SaveAsOperation, std::move(completion));
    else
        saveToFile(m_fileName, SaveOperation, std::move(completion));
}

void Document::runModalSavePanelForSaveOperation(SaveOperationType operation, SaveCompletion completion)
{
    if (m_savePanel && m_savePanel->isRunning())
        return; // one panel at a time
    const auto controller = DocumentController::sharedDocumentController();
    auto panel = std::make_shared<SavePanel>();
    // Held by the document so that the callback below can read the chosen name and a later call
    // can see that a panel is running.
    m_savePanel = panel;
    panel->setPackageExtensions(controller->packageExtensions());
    // value(0) gives an empty string when the type has no extensions, and the suggested name then
    // gets none.
    panel->setRequiredFileType(controller->fileExtensionsFromType(fileType()).value(0));
    const QUrl url = fileURL();
    panel->setDirectory(url.isLocalFile() ? QFileInfo(url.toLocalFile()).absolutePath() : controller->currentDirectory());
    // The hook comes after the defaults, so a subclass can change them; the required type and the
    // directory are read back from the panel afterwards. Returning false cancels the save.
    if (!prepareSavePanel(*panel)) {
        if (completion)
            completion(false);
        return;
    }
    const QString required = panel->requiredFileType();
    const QString name = required.isEmpty() ? displayName() : PathText::stringByAppendingPathExtension(displayName(), required);
    std::weak_ptr<Document> weak = sharedAs<Document>();
    // The sheet holds the document weakly, so an open panel doesn't keep it alive.
    panel->beginSheetForDirectory(panel->directory(), name, sheetWindow(), [weak, operation, completion](int code) {
        const auto document = weak.lock();
        if (!document)
            return;
        const QString path = document->m_savePanel ? document->m_savePanel->filename() : QString();
        if (code != SavePanel::kOKButton || path.isEmpty()) {
            if (completion)
                completion(false);
            return;
        }
        document->saveToFile(path, operation, completion);
    });
}

bool Document::prepareSavePanel(SavePanel&) { return true; }

// Writes the document and then updates its state according to the operation. Save As adopts the
// new name and type, a plain save keeps them, and both clear the change count. Save To only writes
// a copy, so the document keeps its name, type and edited state.
void Document::saveToFile(const QString& path, SaveOperationType operation, SaveCompletion completion)
{
    if (path.isEmpty()) {
        if (completion)
            completion(false);
        return;
    }
    // The alert or the completion may lead to the document being released; this reference holds it
    // until the method returns.
    const auto keep = sharedAs<Document>();
    // A new place is of the type its extension declares.
    QString type = fileType();
    // A plain save keeps the current type whatever the extension says. For a new place, an
    // extension that no type declares also leaves the type as it is.
    if (operation != SaveOperation) {
        const QString declared =
            DocumentController::sharedDocumentController()->typeFromFileExtension(PathText::pathExtension(path));
        if (!declared.isNull())
            type = declared;
    }
    // Otherwise a failure that sets no text of its own would show the message of an earlier save.
    m_lastSaveError.clear();
    const bool saved = writeWithBackupToFile(path, type, operation);
    if (saved && operation != SaveToOperation) {
        if (operation == SaveAsOperation) {
            setFileName(path);
            setFileType(type);
        }
        updateChangeCount(ChangeCleared);
    }
    if (!saved) {
        Alert::Content content;
        content.style = Alert::Style::Critical;
        content.messageText = StringFormat::formatText(
            StringsTable::localizedString(QStringLiteral("The document \u201c%@\u201d could not be saved.")), {displayName()});
        content.informativeText = m_lastSaveError;
        // A document that cannot be saved where it is (a read-only package,
        // a full disk) may still be saved where the user chooses; its own
        // place is never swapped for a copy.
        const bool offerElsewhere = operation == SaveOperation;
        // Save As becomes the default button, which the callback tests for. A failed Save As or
        // Save To sets no buttons and offers no second try.
        if (offerElsewhere)
            content.buttons = {StringsTable::localizedString(QStringLiteral("Save As\u2026")),
                               StringsTable::localizedString(QStringLiteral("Cancel"))};
        std::weak_ptr<Document> weak = keep;
        Alert::beginSheetModalForWindow(content, sheetWindow(), [weak, offerElsewhere](int code) {
            const auto document = weak.lock();
            if (document && offerElsewhere && code == Alert::kDefaultReturn)
                document->runModalSavePanelForSaveOperation(SaveAsOperation, nullptr);
        });
    }
    // Called right after the attempt, without waiting for the alert to be answered. A Save As
    // started from that alert therefore carries no completion.
    if (completion)
        completion(saved);
}

// First of three nested steps, each of which a subclass may replace to take over more or less of
// the writing. m_fileName is still the previous name here, as saveToFile() sets the new one only
// after success.
bool Document::writeWithBackupToFile(const QString& path, const QString& type, SaveOperationType operation)
{
    return writeToFile(path, type, m_fileName, operation);
}

bool Document::writeToFile(const QString& path, const QString& type, const QString&, SaveOperationType)
{
    return writeToFile(path, type);
}

bool Document::writeToFile(const QString& path, const QString& type)
{
    const std::shared_ptr<FileWrapper> wrapper = fileWrapperRepresentationOfType(type);
    // No wrapper means that the document has no representation for this type. The reason goes into
    // m_lastSaveError, which saveToFile() shows in its alert.
    if (!wrapper) {
        m_lastSaveError = StringFormat::formatText(
            StringsTable::localizedString(QStringLiteral("The document cannot be written as %@.")), {type});
        return false;
    }
    QString error;
    if (!wrapper->writeToFile(path, true, true, &error)) {
        m_lastSaveError = error;
        log(QStringLiteral("can't write %1: %2").arg(path, error));
        return false;
    }
    return true;
}

bool Document::writeToURL(const QUrl& url, const QString& type)
{
    return url.isLocalFile() && writeToFile(url.toLocalFile(), type);
}

std::shared_ptr<FileWrapper> Document::fileWrapperRepresentationOfType(const QString& type)
{
    const QByteArray data = dataRepresentationOfType(type);
    // Null and empty differ: null data means the type isn't supported, while empty data is a valid
    // document and gives an empty file.
    return data.isNull() ? nullptr : FileWrapper::regularFileWithContents(data);
}

QByteArray Document::dataRepresentationOfType(const QString&) { return QByteArray(); }

// Takes the first controller whose window is loaded; the result is null when there is none.
Window* Document::sheetWindow() const
{
    for (const auto& controller : m_windowControllers) {
        if (controller->isWindowLoaded())
            return controller->window();
    }
    return nullptr;
}

// Creates the manager on first use and connects it to the change count, so undoable edits mark the
// document without further calls. Returns null when undo is switched off.
UndoManager* Document::undoManager()
{
    if (!m_undoManager && m_hasUndoManager) {
        m_undoManager = std::make_shared<UndoManager>();
        // The manager lives inside the document, so the observer cannot outlive it.
        m_undoManager->setChangeObserver([this](UndoManager::Change change) {
            switch (change) {
            case UndoManager::Change::Done:
                updateChangeCount(ChangeDone);
                break;
            case UndoManager::Change::Undone:
                updateChangeCount(ChangeUndone);
                break;
            case UndoManager::Change::Redone:
                updateChangeCount(ChangeRedone);
                break;
            }
        });
    }
    return m_undoManager.get();
}

void Document::setHasUndoManager(bool flag)
{
    m_hasUndoManager = flag;
    // The recorded steps go with the manager, but the change count stays, so unsaved edits still
    // count.
    if (!flag)
        m_undoManager.reset();
}

const PrintInfo& Document::printInfo()
{
    // Starts from the shared print settings when none have been set; later calls return what is
    // stored here.
    if (!m_printInfo)
        m_printInfo = PrintInfo::sharedPrintInfo();
    return *m_printInfo;
}

void Document::setPrintInfo(const PrintInfo& info) { m_printInfo = info; }

bool Document::performAction(const QString& action, Object* sender)
{
    // False tells the caller that no action is registered under this name, and nothing has run.
    const auto it = m_actions.constFind(action);
    if (it == m_actions.cend())
        return false;
    // The action may close the document: keep it alive until the action returns.
    const auto keep = sharedAs<Document>();
    it.value()(sender);
    return true;
}

std::optional<bool> Document::validateUserInterfaceItem(UserInterfaceItem& item)
{
    if (!respondsToAction(item.action))
        return std::nullopt;
    // Reverting needs a saved file to go back to and changes to give up.
    if (item.action == QStringLiteral("revertDocumentToSaved:"))
        return !m_fileName.isEmpty() && isDocumentEdited();
    return true; // the save items are always enabled
}

void Document::revertDocumentToSaved(Object*)
{
    if (m_fileName.isEmpty())
        return;
    if (!revertToSavedFromFile(m_fileName, fileType()))
        log(QStringLiteral("can't revert %1 to its saved form").arg(m_fileName));
}

// Answers through decision whether closing may go on. An unedited document answers true at once,
// before this method returns; an edited one answers after the user replies, so callers must cope
// with both.
void Document::canCloseDocument(CloseDecision decision)
{
    if (!isDocumentEdited()) {
        if (decision)
            decision(true);
        return;
    }
    Alert::Content content;
    content.messageText = StringFormat::formatText(
        StringsTable::localizedString(QStringLiteral("Do you want to save the changes you made in the document \u201c%@\u201d?")),
        {displayName()});
    content.informativeText = StringsTable::localizedString(QStringLiteral("Your changes will be lost if you don't save them."));
    content.buttons = {StringsTable::localizedString(QStringLiteral("Save")),
                       StringsTable::localizedString(QStringLiteral("Cancel")),
                       StringsTable::localizedString(QStringLiteral("Don't Save"))};
    std::weak_ptr<Document> weak = sharedAs<Document>();
    Alert::beginSheetModalForWindow(content, sheetWindow(), [weak, decision](int code) {
        const auto document = weak.lock();
        if (!document || !decision)
            return;
        // Save lets the closing go on only if the save succeeds, so a failed write or a cancelled
        // panel keeps the document open. Otherwise Don't Save answers true and Cancel false.
        if (code == Alert::kDefaultReturn)
            document->saveDocumentWithDelegate([decision](bool saved) { decision(saved); });
        else
            decision(code == Alert::kOtherReturn);
    });
}

// Closes without asking; the question belongs to canCloseDocument().
void Document::close()
{
    if (m_closed)
        return;
    // Set before any controller is closed, so that a controller calling back into close() finds
    // the work already under way.
    m_closed = true;
    const auto keep = sharedAs<Document>();
    // Closing a controller may remove it from m_windowControllers, which would invalidate a loop
    // over the member itself.
    const auto controllers = m_windowControllers;
    for (const auto& controller : controllers)
        controller->close();
    m_windowControllers.clear();
    if (const auto controller = DocumentController::sharedDocumentController())
        controller->removeDocument(this);
    // The document's own code (a reply to the user, a menu action) may be
    // what closed it.
    DeferredRelease::afterEvent(keep);
}

// insert() replaces an existing entry, so registering a name again, for example in a subclass
// constructor, overrides the action set up by Document().
void Document::registerAction(const QString& action, Responder::Action perform) { m_actions.insert(action, std::move(perform)); }

} // namespace platform
