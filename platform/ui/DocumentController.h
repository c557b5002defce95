#pragma once

#include "platform/core/InstalledService.h"
#include "platform/ui/Document.h"
#include "platform/ui/Responder.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class OpenPanel;
class Window;

// A type of document the application reads and writes.
struct DocumentType {
    QString name;           // "daybrook Calendar Document"
    QStringList extensions; // without the dot, matched ignoring case
    QString documentClass;  // the Document class made by name
    bool isPackage = false; // a folder that is one document
};

// Makes, lists, opens and closes the application's documents. One shared
// instance: the application installs its own (a subclass) at start; without
// one, the first use makes a plain controller.
//
// Documents are listed in the order they were added. A document is made by
// the class its type names (ClassRegistry of Document) and initialised from
// its file. The Open action ("openDocument:") runs an open panel in which a
// folder of a package type is one document: chosen, never entered.
// Main thread only.
class DocumentController : public Responder {
public:
    DocumentController();
    ~DocumentController() override;
    QString className() const override { return QStringLiteral("NSDocumentController"); }

    static std::shared_ptr<DocumentController> sharedDocumentController();
    static void setSharedDocumentController(std::shared_ptr<DocumentController> controller);

    // --- Declared types
    const std::vector<DocumentType>& documentTypes() const { return m_documentTypes; }
    void setDocumentTypes(const std::vector<DocumentType>& types) { m_documentTypes = types; }
    // The types of an information dictionary's "CFBundleDocumentTypes": each
    // a dictionary with "CFBundleTypeName", "CFBundleTypeExtensions",
    // "NSDocumentClass" and "LSTypeIsPackage"; entries without a name are left out.
    static std::vector<DocumentType> documentTypesFromList(const QVariant& list);
    // The first type declaring the extension (any case); null for none.
    QString typeFromFileExtension(const QString& extension) const;
    QStringList fileExtensionsFromType(const QString& type) const;
    QString documentClassForType(const QString& type) const;
    // The extensions of the package types: such folders are documents.
    QStringList packageExtensions() const;
    // The type of a file: that of its extension, else the first declared type.
    QString typeForContentsOfURL(const QUrl& url) const;
    QString defaultType() const;

    // --- The list
    const std::vector<DocumentRef>& documents() const { return m_documents; }
    virtual void addDocument(const DocumentRef& document);
    virtual void removeDocument(Document* document);
    // The open document of the file (paths compared after cleaning), or nothing.
    DocumentRef documentForFileName(const QString& fileName) const;
    DocumentRef documentForURL(const QUrl& url) const;
    // The document whose window controller holds the window.
    DocumentRef documentForWindow(const Window* window) const;
    // The document of the main window.
    virtual DocumentRef currentDocument() const;
    bool hasEditedDocuments() const;

    // --- Quitting
    // With a user (Quit, a logout): each edited document asks as closing
    // does, one after the other; reply hears false as soon as one stays
    // (cancelled, or its save failed), true when all may go.
    void reviewUnsavedDocuments(std::function<void(bool mayQuit)> reply);
    // Without a user (a termination signal): every edited document that can
    // be saved where it is is saved; the others are left as they are.
    void saveEditedDocumentsWithoutUser();

    // --- Making and opening. Each answers nothing when no document results.
    virtual DocumentRef makeDocumentWithContentsOfURL(const QUrl& url, const QString& type);
    virtual DocumentRef makeDocumentWithContentsOfFile(const QString& path, const QString& type);
    // The open document of the URL (its windows shown when asked), else a
    // new one of the type of its extension, added and, when asked and
    // shouldCreateUI, given windows and shown.
    virtual DocumentRef openDocumentWithContentsOfURL(const QUrl& url, bool display);
    virtual DocumentRef openDocumentWithContentsOfFile(const QString& path, bool display);
    // Why a file given or chosen to open cannot become a document: it is
    // missing, or it is neither a regular file nor a folder of a package
    // type (a FIFO or a device would hold the read for good); null when it
    // can be opened.
    QString reasonFileCannotBeOpened(const QString& path) const;
    // Tells the user in one alert which files were not opened and why, each
    // line "name: reason" (a long list names the first and counts the rest).
    static void alertFilesNotOpened(const QStringList& lines);
    virtual DocumentRef makeUntitledDocumentOfType(const QString& type);
    virtual DocumentRef openUntitledDocumentOfType(const QString& type, bool display);
    bool shouldCreateUI() const { return m_shouldCreateUI; }
    void setShouldCreateUI(bool flag) { m_shouldCreateUI = flag; }

    // --- Actions: "newDocument:" (an untitled document of the default
    // type) and "openDocument:" (the open panel, then each chosen file).
    virtual void newDocument(Object* sender);
    virtual void openDocument(Object* sender);
    // The folder the open panel starts in: that of the current document's
    // file, else the user's home folder.
    virtual QString currentDirectory() const;
    // A new open panel for the declared types (one file or package, or several).
    std::shared_ptr<OpenPanel> openPanel() const;
    // The panel the Open action showed last (tests answer it).
    const std::shared_ptr<OpenPanel>& runningOpenPanel() const { return m_runningOpenPanel; }

private:
    std::vector<DocumentType> m_documentTypes;
    std::vector<DocumentRef> m_documents;
    bool m_shouldCreateUI = true;
    int m_untitledCount = 0;
    std::shared_ptr<OpenPanel> m_runningOpenPanel;
};

} // namespace platform
