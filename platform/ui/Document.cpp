#include "platform/ui/Document.h"

#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/ui/DocumentController.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

Document::Document()
{
    registerAction(QStringLiteral("revertDocumentToSaved:"), [this](Object* sender) { revertDocumentToSaved(sender); });
}

Document::~Document() = default;

bool Document::initWithContentsOfURL(const QUrl& url, const QString& type)
{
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

bool Document::readFromFile(const QString& path, const QString& type)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        FileWrapper::Children children;
        for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                log(QStringLiteral("can't read %1: %2").arg(entry.filePath(), file.errorString()));
                return false;
            }
            children[entry.fileName()] = FileWrapper::regularFileWithContents(file.readAll());
        }
        return loadFileWrapperRepresentation(FileWrapper::directoryWithFileWrappers(children), type);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("can't read %1: %2").arg(path, file.errorString()));
        return false;
    }
    return loadDataRepresentation(file.readAll(), type);
}

bool Document::loadDataRepresentation(const QByteArray&, const QString&) { return false; }

bool Document::loadFileWrapperRepresentation(const std::shared_ptr<FileWrapper>&, const QString&) { return false; }

bool Document::revertToSavedFromFile(const QString& path, const QString& type)
{
    if (!readFromFile(path, type))
        return false;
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

QUrl Document::fileURL() const
{
    if (m_fileName.isEmpty())
        return QUrl();
    const QUrl url = URLText::urlWithString(m_fileName);
    return url.isValid() && !url.scheme().isEmpty() ? url : URLText::fileURLWithPath(m_fileName);
}

QString Document::displayName() const
{
    if (!m_fileName.isEmpty())
        return PathText::stringByDeletingPathExtension(PathText::lastPathComponent(m_fileName));
    const QString untitled = StringsTable::localizedString(QStringLiteral("Untitled"));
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
    controller->setDocument(sharedAs<Document>());
}

void Document::removeWindowController(WindowController* controller)
{
    const auto held = std::find_if(m_windowControllers.begin(), m_windowControllers.end(),
                                   [controller](const auto& entry) { return entry.get() == controller; });
    if (held == m_windowControllers.end())
        return;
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

bool Document::isDocumentEdited() const { return m_changeCount != 0 || m_savedStateLost; }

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
    if (!flag)
        m_undoManager.reset();
}

const PrintInfo& Document::printInfo()
{
    if (!m_printInfo)
        m_printInfo = PrintInfo::sharedPrintInfo();
    return *m_printInfo;
}

void Document::setPrintInfo(const PrintInfo& info) { m_printInfo = info; }

bool Document::performAction(const QString& action, Object* sender)
{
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
    if (item.action == QStringLiteral("revertDocumentToSaved:"))
        return !m_fileName.isEmpty() && isDocumentEdited();
    return true;
}

void Document::revertDocumentToSaved(Object*)
{
    if (m_fileName.isEmpty())
        return;
    if (!revertToSavedFromFile(m_fileName, fileType()))
        log(QStringLiteral("can't revert %1 to its saved form").arg(m_fileName));
}

void Document::canCloseDocument(CloseDecision decision)
{
    if (decision)
        decision(!isDocumentEdited());
}

void Document::close()
{
    if (m_closed)
        return;
    m_closed = true;
    const auto keep = sharedAs<Document>();
    const auto controllers = m_windowControllers;
    for (const auto& controller : controllers)
        controller->close();
    m_windowControllers.clear();
    if (const auto controller = DocumentController::sharedDocumentController())
        controller->removeDocument(this);
}

void Document::registerAction(const QString& action, Responder::Action perform) { m_actions.insert(action, std::move(perform)); }

} // namespace platform
