#include "platform/ui/Document.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/FileWrapper.h"
#include "platform/ui/Application.h"
#include "platform/ui/DocumentController.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A document of text files: its contents are the file's bytes.
class TextDocument : public Document {
public:
    QString className() const override { return QStringLiteral("TextDocument"); }
    bool loadDataRepresentation(const QByteArray& data, const QString&) override
    {
        contents = data;
        ++reads;
        return true;
    }
    void makeWindowControllers() override { addWindowController(std::make_shared<CountingController>()); }

    class CountingController : public WindowController {
    public:
        int loads = 0;

    protected:
        void windowDidLoad() override { ++loads; }
    };

    QByteArray contents;
    int reads = 0;
};

// A folder of files that is one document.
class PackDocument : public Document {
public:
    QString className() const override { return QStringLiteral("PackDocument"); }
    bool loadFileWrapperRepresentation(const std::shared_ptr<FileWrapper>& wrapper, const QString&) override
    {
        for (const auto& [name, file] : wrapper->fileWrappers())
            names += name;
        return true;
    }
    QStringList names;
};

const ClassRegistration<Document, TextDocument> textRegistration("TextDocument");
const ClassRegistration<Document, PackDocument> packRegistration("PackDocument");

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_controller = std::make_shared<DocumentController>();
        m_controller->setDocumentTypes({{"Text", {"txt", "text"}, "TextDocument", false},
                                        {"Pack", {"pack"}, "PackDocument", true},
                                        {"Nowhere", {"none"}, "NoSuchClass", false}});
        DocumentController::setSharedDocumentController(m_controller);
        ASSERT_TRUE(writeTestFile(path("a.txt"), "alpha"));
        ASSERT_TRUE(QDir().mkpath(path("Box.pack")));
        ASSERT_TRUE(writeTestFile(path("Box.pack/one"), "1"));
        ASSERT_TRUE(writeTestFile(path("Box.pack/two"), "2"));
    }

    void TearDown() override
    {
        for (const auto& document : std::vector<DocumentRef>(m_controller->documents()))
            document->close();
        DocumentController::setSharedDocumentController(nullptr);
    }

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    std::shared_ptr<DocumentController> m_controller;
};

} // namespace

TEST_F(DocumentTest, TypesComeFromTheDeclaredTable)
{
    EXPECT_EQ(m_controller->typeFromFileExtension("TXT"), "Text");
    EXPECT_EQ(m_controller->typeFromFileExtension("text"), "Text");
    EXPECT_TRUE(m_controller->typeFromFileExtension("ics").isNull());
    EXPECT_EQ(m_controller->typeForContentsOfURL(QUrl::fromLocalFile("/x/y.pack")), "Pack");
    EXPECT_EQ(m_controller->typeForContentsOfURL(QUrl::fromLocalFile("/x/y.other")), "Text") << "the first declared type";
    EXPECT_EQ(m_controller->documentClassForType("Pack"), "PackDocument");
    EXPECT_EQ(m_controller->packageExtensions(), QStringList{"pack"});

    const QVariantList declared = {
        QVariantMap{{"CFBundleTypeName", "daybrook Calendar Document"},
                    {"CFBundleTypeExtensions", QStringList{"calendar"}},
                    {"NSDocumentClass", "CalendarDocument"},
                    {"LSTypeIsPackage", true}},
        QVariantMap{{"CFBundleTypeExtensions", QStringList{"x"}}},
    };
    const auto types = DocumentController::documentTypesFromList(declared);
    ASSERT_EQ(types.size(), 1u) << "an entry without a name is left out";
    EXPECT_EQ(types[0].name, "daybrook Calendar Document");
    EXPECT_EQ(types[0].extensions, QStringList{"calendar"});
    EXPECT_EQ(types[0].documentClass, "CalendarDocument");
    EXPECT_TRUE(types[0].isPackage);
}

TEST_F(DocumentTest, OpeningAFileTwiceGivesOneDocumentWithItsWindows)
{
    const DocumentRef first = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    ASSERT_TRUE(first);
    auto* text = dynamic_cast<TextDocument*>(first.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->contents, "alpha");
    EXPECT_EQ(first->fileType(), "Text");
    EXPECT_EQ(first->displayName(), "a");
    ASSERT_EQ(first->windowControllers().size(), 1u);
    const auto controller = first->windowControllers()[0];
    EXPECT_EQ(controller->document(), first.get());
    EXPECT_EQ(controller->window()->title(), "a");
    EXPECT_TRUE(controller->window()->isVisible());

    const DocumentRef again = m_controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path("./a.txt")), true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(text->reads, 1);
    EXPECT_EQ(first->windowControllers().size(), 1u) << "an open document only comes forward";
    EXPECT_EQ(static_cast<TextDocument::CountingController*>(controller.get())->loads, 1);
    EXPECT_EQ(m_controller->documents().size(), 1u);
    EXPECT_EQ(m_controller->documentForWindow(controller->window()), first);

    controller->window()->makeMainWindow();
    EXPECT_EQ(m_controller->currentDocument(), first);
    EXPECT_EQ(m_controller->currentDirectory(), QFileInfo(path("a.txt")).absolutePath());

    const DocumentRef pack = m_controller->openDocumentWithContentsOfFile(path("Box.pack"), false);
    ASSERT_TRUE(pack);
    EXPECT_EQ(dynamic_cast<PackDocument*>(pack.get())->names, (QStringList{"one", "two"}));
    EXPECT_TRUE(pack->windowControllers().empty()) << "not displayed";

    EXPECT_FALSE(m_controller->openDocumentWithContentsOfFile(path("missing.txt"), true));
    EXPECT_FALSE(m_controller->openDocumentWithContentsOfFile(path("a.none"), true)) << "no class for the type";
    EXPECT_EQ(m_controller->documents().size(), 2u);
}

TEST_F(DocumentTest, UntitledDocumentsAreNumbered)
{
    const DocumentRef one = m_controller->openUntitledDocumentOfType("Text", false);
    const DocumentRef two = m_controller->openUntitledDocumentOfType("Text", false);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->displayName(), "Untitled");
    EXPECT_EQ(two->displayName(), "Untitled 2");
    EXPECT_FALSE(one->fileURL().isValid());
    two->close();
    one->close();
    EXPECT_TRUE(m_controller->documents().empty());
    EXPECT_EQ(m_controller->openUntitledDocumentOfType("Text", false)->displayName(), "Untitled")
        << "numbering starts again once no untitled document is open";
}

TEST_F(DocumentTest, TheChangeCountFollowsUndoAndTheSavedState)
{
    struct Case {
        const char* name;
        std::vector<DocumentChangeType> changes;
        bool edited;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, false},
        {"one change", {ChangeDone}, true},
        {"a change undone", {ChangeDone, ChangeUndone}, false},
        {"undone and redone", {ChangeDone, ChangeUndone, ChangeRedone}, true},
        {"saved", {ChangeDone, ChangeDone, ChangeCleared}, false},
        {"undo after the save", {ChangeDone, ChangeCleared, ChangeUndone}, true},
        {"back to the save by redo", {ChangeDone, ChangeCleared, ChangeUndone, ChangeRedone}, false},
        {"a new change after undoing past the save", {ChangeDone, ChangeCleared, ChangeUndone, ChangeDone}, true},
        {"... and undoing it again", {ChangeDone, ChangeCleared, ChangeUndone, ChangeDone, ChangeUndone}, true},
        {"saved again", {ChangeDone, ChangeCleared, ChangeUndone, ChangeDone, ChangeCleared}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentRef document = m_controller->openUntitledDocumentOfType("Text", true);
        for (DocumentChangeType change : c.changes)
            document->updateChangeCount(change);
        EXPECT_EQ(document->isDocumentEdited(), c.edited);
        EXPECT_EQ(document->windowControllers()[0]->window()->isDocumentEdited(), c.edited);
        document->close();
    }

    // The undo manager counts its groups on the document.
    const DocumentRef document = m_controller->openUntitledDocumentOfType("Text", true);
    UndoManager* undo = document->undoManager();
    int value = 0;
    std::function<void(int)> set = [&](int newValue) {
        undo->registerUndo(&value, [&set, old = value] { set(old); });
        value = newValue;
    };
    set(1);
    EXPECT_FALSE(document->isDocumentEdited()) << "the group is still open";
    QCoreApplication::processEvents();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->windowControllers()[0]->window()->isDocumentEdited());
    undo->undo();
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->windowControllers()[0]->window()->isDocumentEdited());
    undo->redo();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(value, 1);
}

TEST_F(DocumentTest, ActionsReachTheDocumentThroughItsWindow)
{
    const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    auto* text = static_cast<TextDocument*>(document.get());
    Window* window = document->windowControllers()[0]->window();
    ASSERT_TRUE(writeTestFile(path("a.txt"), "changed on disk"));

    window->makeKeyAndOrderFront();
    UserInterfaceItem revert{"revertDocumentToSaved:"};
    EXPECT_FALSE(Application::validateUserInterfaceItem(revert)) << "nothing to revert";
    document->updateChangeCount(ChangeDone);
    document->undoManager()->registerUndo(nullptr, [] {});
    document->undoManager()->endAutomaticGroup();
    EXPECT_TRUE(Application::validateUserInterfaceItem(revert));
    EXPECT_TRUE(Application::sendAction("revertDocumentToSaved:", nullptr, nullptr));
    EXPECT_EQ(text->contents, "changed on disk");
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager()->canUndo()) << "a revert forgets the undo steps";
    UserInterfaceItem other{"noSuchAction:"};
    EXPECT_FALSE(Application::validateUserInterfaceItem(other));
}

TEST_F(DocumentTest, ClosingWindowsClosesTheDocumentWithTheLastOne)
{
    const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    auto second = std::make_shared<TextDocument::CountingController>();
    document->addWindowController(second);
    second->showWindow(nullptr);
    const auto first = document->windowControllers()[0];

    // The user closes the first window: it closes on the next pass.
    first->window()->host()->close();
    EXPECT_FALSE(first->window()->isClosed());
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->window()->isClosed());
    EXPECT_EQ(document->windowControllers().size(), 1u);
    EXPECT_EQ(first->document(), nullptr);
    EXPECT_FALSE(document->isClosed());

    // An edited document refuses to close without being asked.
    document->updateChangeCount(ChangeDone);
    second->window()->performClose();
    EXPECT_FALSE(second->window()->isClosed());
    EXPECT_EQ(m_controller->documents().size(), 1u);

    document->updateChangeCount(ChangeCleared);
    second->window()->performClose();
    EXPECT_TRUE(second->window()->isClosed());
    EXPECT_TRUE(document->isClosed());
    EXPECT_TRUE(document->windowControllers().empty());
    EXPECT_TRUE(m_controller->documents().empty());
    EXPECT_EQ(second->document(), nullptr);
}

TEST_F(DocumentTest, TheOpenPanelChoosesAPackageWithoutEnteringIt)
{
    ASSERT_TRUE(QDir().mkpath(path("Plain")));
    Application::sendAction("openDocument:", m_controller.get(), nullptr);
    const auto panel = m_controller->runningOpenPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isRunning());
    EXPECT_FALSE(panel->dialog()->testOption(QFileDialog::DontUseNativeDialog) == false);
    EXPECT_EQ(panel->packageExtensions(), QStringList{"pack"});
    EXPECT_EQ(panel->allowedFileTypes(), (QStringList{"txt", "text", "pack", "none"}));

    // A plain folder is entered, the dialog stays.
    panel->setDirectory(m_dir.path());
    panel->dialog()->selectFile("Plain");
    panel->ok();
    EXPECT_TRUE(panel->isRunning());
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(path("Plain")).canonicalPath());

    // Activating the package in the list (a double click) chooses it.
    panel->setDirectory(m_dir.path());
    auto* list = panel->dialog()->findChild<QListView*>("listView");
    auto* model = panel->dialog()->findChild<QFileSystemModel*>();
    ASSERT_TRUE(list && model);
    const QModelIndex package = model->index(path("Box.pack"));
    ASSERT_TRUE(package.isValid());
    emit list->activated(package);
    EXPECT_FALSE(panel->isRunning());
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(m_dir.path()).canonicalPath()) << "never entered";
    ASSERT_EQ(m_controller->documents().size(), 1u);
    EXPECT_EQ(QFileInfo(m_controller->documents()[0]->fileName()).fileName(), "Box.pack");

    // Selected and opened with the button, with a file beside it.
    Application::sendAction("openDocument:", m_controller.get(), nullptr);
    const auto second = m_controller->runningOpenPanel();
    ASSERT_NE(second, panel);
    second->setDirectory(m_dir.path());
    second->dialog()->selectFile("\"a.txt\" \"Box.pack\"");
    second->ok();
    EXPECT_FALSE(second->isRunning());
    ASSERT_EQ(second->filenames().size(), 2);
    EXPECT_EQ(m_controller->documents().size(), 2u) << "the package was open already";

    Application::sendAction("openDocument:", m_controller.get(), nullptr);
    m_controller->runningOpenPanel()->cancel();
    EXPECT_TRUE(m_controller->runningOpenPanel()->filenames().isEmpty());
    EXPECT_EQ(m_controller->documents().size(), 2u);
}
