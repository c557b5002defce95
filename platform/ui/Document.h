#pragma once

#include "platform/core/Object.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/Responder.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class FileWrapper;
class SavePanel;
class Window;
class WindowController;

// The three ways of saving: in place, under a new name (the document takes
// it), and a copy under another name (the document keeps its own).
enum SaveOperationType {
    SaveOperation = 0,
    SaveAsOperation = 1,
    SaveToOperation = 2,
};

// What happened to a document's contents, for its change count.
enum DocumentChangeType {
    ChangeDone = 0,
    ChangeUndone = 1,
    ChangeCleared = 2,
    ChangeRedone = 5,
};

// A document: the contents of one file (or package folder) of a declared
// type, the windows that show it, its undo manager and whether it holds
// unsaved changes. Subclasses read and write the contents through the hooks
// below; the document controller makes, lists and closes documents.
//
// Made in two steps: the document class is made by name (ClassRegistry of
// Document), then initialised from a file or as untitled. The document owns
// its window controllers; a controller knows its document weakly.
//
// The change count follows the undo manager: each closed group counts one
// change, an undo takes one back and a redo adds it again; a save or revert
// clears it. Back at 0 after undoing or redoing, the document is where it
// was saved, unless a new change was made after undoing past that point,
// which makes the saved state unreachable until the next save.
//
// Actions by name ("saveDocument:" ...) reach the document through its
// window controllers. Main thread only.
class Document : public virtual Object {
public:
    Document();
    ~Document() override;
    QString className() const override { return QStringLiteral("NSDocument"); }

    // --- Making
    // Reads the file (readFromURL) and takes its name and type; false when it
    // cannot be read.
    virtual bool initWithContentsOfURL(const QUrl& url, const QString& type);
    // An untitled document of the type.
    virtual bool initWithType(const QString& type);

    // --- Reading hooks. Defaults: a file URL reads its path; a path reads a
    // folder as a file wrapper and a file as bytes; the representations
    // answer false (a subclass that reads answers them).
    virtual bool readFromURL(const QUrl& url, const QString& type);
    virtual bool readFromFile(const QString& path, const QString& type);
    virtual bool loadDataRepresentation(const QByteArray& data, const QString& type);
    virtual bool loadFileWrapperRepresentation(const std::shared_ptr<FileWrapper>& wrapper, const QString& type);
    // Reads the saved file again and clears the changes and the undo steps.
    virtual bool revertToSavedFromFile(const QString& path, const QString& type);
    virtual bool revertToSavedFromURL(const QUrl& url, const QString& type);

    // --- Name and type
    // The document's file: a path (a URL text for a remote document); null
    // while untitled.
    const QString& fileName() const { return m_fileName; }
    virtual void setFileName(const QString& name);
    // The file URL of the path, the URL of a URL text; invalid while untitled.
    QUrl fileURL() const;
    virtual QString fileType() const { return m_fileType; }
    virtual void setFileType(const QString& type) { m_fileType = type; }
    // The file's name without its extension, or "Untitled" ("Untitled 2" ...).
    virtual QString displayName() const;
    // Given by the document controller to an untitled document.
    void setUntitledNumber(int number) { m_untitledNumber = number; }

    // --- Windows
    const std::vector<std::shared_ptr<WindowController>>& windowControllers() const { return m_windowControllers; }
    // Makes the document's window controllers; none by default.
    virtual void makeWindowControllers() {}
    virtual void addWindowController(const std::shared_ptr<WindowController>& controller);
    virtual void removeWindowController(WindowController* controller);
    // Shows every window controller's window.
    virtual void showWindows();
    // The window titles and edited marks follow the document.
    void synchronizeWindowTitles();
    void updateEditedMarks();

    // --- Saving. Save writes to the document's file (untitled: as Save
    // As); Save As and Save To ask for a place in a save panel shown as a
    // sheet of the document's first window. A successful save in place or
    // under a new name clears the change count; Save As then names the
    // document after the file and gives it the file's type. A failed save
    // shows an alert and changes nothing. A new place is saved in the type
    // its extension declares. The completion hears whether the document was
    // saved.
    using SaveCompletion = std::function<void(bool didSave)>;
    virtual void saveDocument(Object* sender);
    virtual void saveDocumentAs(Object* sender);
    virtual void saveDocumentTo(Object* sender);
    virtual void saveDocumentWithDelegate(SaveCompletion completion);
    virtual void runModalSavePanelForSaveOperation(SaveOperationType operation, SaveCompletion completion);
    // Prepares the panel: its required file type (the first extension of
    // the document's type), its folder (the file's, else the document
    // controller's) and the package extensions are set already; false
    // cancels the save.
    virtual bool prepareSavePanel(SavePanel& panel);
    // The panel of the last Save As or Save To (tests answer it).
    const std::shared_ptr<SavePanel>& savePanel() const { return m_savePanel; }
    virtual void saveToFile(const QString& path, SaveOperationType operation, SaveCompletion completion);
    // Writing hooks: with backup, then with the original file, then the
    // file's contents. Defaults: no backup is kept; the contents come from
    // fileWrapperRepresentationOfType (a file or a package, written
    // atomically) or else dataRepresentationOfType.
    virtual bool writeWithBackupToFile(const QString& path, const QString& type, SaveOperationType operation);
    virtual bool writeToFile(const QString& path, const QString& type, const QString& originalFile,
                             SaveOperationType operation);
    virtual bool writeToFile(const QString& path, const QString& type);
    virtual bool writeToURL(const QUrl& url, const QString& type);
    virtual std::shared_ptr<FileWrapper> fileWrapperRepresentationOfType(const QString& type);
    // The file's bytes; null when the document cannot be written in the type.
    virtual QByteArray dataRepresentationOfType(const QString& type);
    // The reason of the last failed write, shown in the save alert.
    const QString& lastSaveError() const { return m_lastSaveError; }

    // --- Edited state
    virtual bool isDocumentEdited() const;
    virtual void updateChangeCount(DocumentChangeType change);
    int changeCount() const { return m_changeCount; }
    // Made on first use; each change it records counts on the document.
    UndoManager* undoManager();
    bool hasUndoManager() const { return m_hasUndoManager; }
    void setHasUndoManager(bool flag);

    // --- Page set-up; a copy of the shared settings made on first use.
    virtual const PrintInfo& printInfo();
    virtual void setPrintInfo(const PrintInfo& info);

    // --- Actions by name and their menu validation.
    bool respondsToAction(const QString& action) const { return m_actions.contains(action); }
    bool performAction(const QString& action, Object* sender);
    // "revertDocumentToSaved:" needs a saved file; other actions are enabled.
    // Nothing for an action the document does not answer.
    virtual std::optional<bool> validateUserInterfaceItem(UserInterfaceItem& item);
    // "revertDocumentToSaved:".
    virtual void revertDocumentToSaved(Object* sender);

    // --- Closing
    // Tells decision whether the document may close: a document without
    // changes may at once; an edited one asks in a sheet of its window
    // whether to save (then it may close once saved), not to save, or to
    // cancel.
    using CloseDecision = std::function<void(bool shouldClose)>;
    virtual void canCloseDocument(CloseDecision decision);
    // Whether the document can be saved where it is without asking anyone
    // (it has a file); a termination without a user saves such documents.
    virtual bool canSaveWithoutUser() const { return !m_fileName.isEmpty(); }
    // Closes the windows and leaves the document controller.
    virtual void close();
    bool isClosed() const { return m_closed; }

protected:
    void registerAction(const QString& action, Responder::Action perform);
    void setLastSaveError(const QString& error) { m_lastSaveError = error; }
    // The window its sheets are shown on: the first window controller's.
    Window* sheetWindow() const;

private:
    QString m_fileName;
    QString m_fileType;
    int m_untitledNumber = 0;
    std::vector<std::shared_ptr<WindowController>> m_windowControllers;
    int m_changeCount = 0;
    bool m_savedStateLost = false;
    std::shared_ptr<UndoManager> m_undoManager;
    bool m_hasUndoManager = true;
    std::optional<PrintInfo> m_printInfo;
    QHash<QString, Responder::Action> m_actions;
    bool m_closed = false;
    std::shared_ptr<SavePanel> m_savePanel;
    QString m_lastSaveError;
};

using DocumentRef = std::shared_ptr<Document>;

} // namespace platform
