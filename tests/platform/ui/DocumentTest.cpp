/*
 * Runs documents through opening, editing, undo, saving, closing and quitting, with real files in
 * a temporary folder. The fixture gives a DocumentController a table that leads from extension to
 * type to class name; the registry turns that name into a document, which makes its own window
 * controllers when it is displayed. Menu actions are sent as a menu would send them and have to
 * find the document or the controller through the windows. Panels and alerts do not block: the
 * call returns while they are open, the test presses a button, and the answer comes through a
 * callback or the next pass of the event loop.
 */
#include "platform/ui/Document.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/UndoManager.h"
#include "platform/core/FileWrapper.h"
#include "platform/ui/Application.h"
#include "platform/ui/DocumentController.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"
#include "support/Alerts.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <optional>

using namespace platform;

namespace {

// A document of text files: its contents are the file's bytes.
class TextDocument : public Document {
public:
    // The same spelling appears in the registration and in the fixture's type table, which is how
    // a type leads to this class.
    QString className() const override { return QStringLiteral("TextDocument"); }
    // Takes any bytes and reports success, so loading text does not fail because of what a file
    // contains.
    bool loadDataRepresentation(const QByteArray& data, const QString&) override
    {
        contents = data;
        ++reads;
        return true;
    }
    // Gives no bytes for a type other than "Text". The test of failed saves changes the type to
    // "Pack" and expects the save to be refused.
    QByteArray dataRepresentationOfType(const QString& type) override
    {
        return type == QStringLiteral("Text") ? contents : QByteArray();
    }
    void makeWindowControllers() override { addWindowController(std::make_shared<CountingController>()); }

    // Counts how often its window is loaded, so that a test can tell a window brought forward from
    // one built again.
    class CountingController : public WindowController {
    public:
        int loads = 0;

    protected:
        void windowDidLoad() override { ++loads; }
    };

    QByteArray contents;
    // Tells a document that was found open from one that was read a second time.
    int reads = 0;
};

// A folder of files that is one document.
class PackDocument : public Document {
public:
    QString className() const override { return QStringLiteral("PackDocument"); }
    // Takes the children of the folder wrapper as plain files, one level deep, and keeps their
    // bytes by name.
    bool loadFileWrapperRepresentation(const std::shared_ptr<FileWrapper>& wrapper, const QString&) override
    {
        for (const auto& [name, file] : wrapper->fileWrappers()) {
            names += name;
            files[name] = file->regularFileContents();
        }
        return true;
    }
    // Builds the folder anew from the map, so a test that changes files["one"] and saves will find
    // the change on disk.
    std::shared_ptr<FileWrapper> fileWrapperRepresentationOfType(const QString&) override
    {
        FileWrapper::Children children;
        for (const auto& [name, bytes] : files)
            children[name] = FileWrapper::regularFileWithContents(bytes);
        return FileWrapper::directoryWithFileWrappers(children);
    }
    // The order in which the children were handed over; the map below sorts by name and could not
    // show it.
    QStringList names;
    std::map<QString, QByteArray> files;
};

// The type table names classes by string. These static objects make the two names known before a
// test runs; "NoSuchClass" in the table is left unregistered.
const ClassRegistration<Document, TextDocument> textRegistration("TextDocument");
const ClassRegistration<Document, PackDocument> packRegistration("PackDocument");

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A new controller for each test, so the list of documents and the numbering of untitled
        // ones start empty.
        m_controller = std::make_shared<DocumentController>();
        // The order counts. "Text" comes first and is the fallback for unknown extensions, and its
        // first extension, "txt", is the one Save As requires. The last field marks a type whose
        // documents are folders.
        m_controller->setDocumentTypes({{"Text", {"txt", "text"}, "TextDocument", false},
                                        {"Pack", {"pack"}, "PackDocument", true},
                                        {"Nowhere", {"none"}, "NoSuchClass", false}});
        // Actions without a target are looked up on the shared controller, so it has to be this
        // one.
        DocumentController::setSharedDocumentController(m_controller);
        ASSERT_TRUE(writeTestFile(path("a.txt"), "alpha"));
        ASSERT_TRUE(QDir().mkpath(path("Box.pack")));
        ASSERT_TRUE(writeTestFile(path("Box.pack/one"), "1"));
        ASSERT_TRUE(writeTestFile(path("Box.pack/two"), "2"));
    }

    void TearDown() override
    {
        // Closing takes a document off the controller's list, so the loop walks a copy; iterating
        // over the list itself would break as it shrinks.
        for (const auto& document : std::vector<DocumentRef>(m_controller->documents()))
            document->close();
        DocumentController::setSharedDocumentController(nullptr);
    }

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Deletes the folder when destroyed. Declared before the controller, it is destroyed after it.
    QTemporaryDir m_dir;
    std::shared_ptr<DocumentController> m_controller;
};

} // namespace

TEST_F(DocumentTest, TypesComeFromTheDeclaredTable)
{
    // Extensions match whatever their case: "TXT" finds the entry "txt".
    EXPECT_EQ(m_controller->typeFromFileExtension("TXT"), "Text");
    EXPECT_EQ(m_controller->typeFromFileExtension("text"), "Text");
    // Asked by extension, an unknown one gives a null string; asked by URL, as below, it falls
    // back to the first type. Callers who need to know that nothing matched have to use this form.
    EXPECT_TRUE(m_controller->typeFromFileExtension("ics").isNull());
    EXPECT_EQ(m_controller->typeForContentsOfURL(QUrl::fromLocalFile("/x/y.pack")), "Pack");
    EXPECT_EQ(m_controller->typeForContentsOfURL(QUrl::fromLocalFile("/x/y.other")), "Text") << "the first declared type";
    EXPECT_EQ(m_controller->documentClassForType("Pack"), "PackDocument");
    // Only types marked as packages contribute their extensions.
    EXPECT_EQ(m_controller->packageExtensions(), QStringList{"pack"});

    // The same table in the form of a property list. Of its two entries the second has extensions
    // but no name, so one type is left.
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
    // The flag asks for the document to be displayed, which is what gives it a window controller;
    // Box.pack below is opened without it and has none.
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

    // The same file, spelled differently and given as a URL. It has to be recognised as the open
    // document instead of being read again.
    const DocumentRef again = m_controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path("./a.txt")), true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(text->reads, 1);
    EXPECT_EQ(first->windowControllers().size(), 1u) << "an open document only comes forward";
    // The window was asked for twice but loaded once. The cast holds because TextDocument makes no
    // other kind of controller.
    EXPECT_EQ(static_cast<TextDocument::CountingController*>(controller.get())->loads, 1);
    EXPECT_EQ(m_controller->documents().size(), 1u);
    EXPECT_EQ(m_controller->documentForWindow(controller->window()), first);

    // The current document is the one whose window is main, and the current directory then is the
    // folder of its file.
    controller->window()->makeMainWindow();
    EXPECT_EQ(m_controller->currentDocument(), first);
    EXPECT_EQ(m_controller->currentDirectory(), QFileInfo(path("a.txt")).absolutePath());

    const DocumentRef pack = m_controller->openDocumentWithContentsOfFile(path("Box.pack"), false);
    ASSERT_TRUE(pack);
    EXPECT_EQ(dynamic_cast<PackDocument*>(pack.get())->names, (QStringList{"one", "two"}));
    EXPECT_TRUE(pack->windowControllers().empty()) << "not displayed";

    EXPECT_FALSE(m_controller->openDocumentWithContentsOfFile(path("missing.txt"), true));
    EXPECT_FALSE(m_controller->openDocumentWithContentsOfFile(path("a.none"), true)) << "no class for the type";
    // The failed opens leave nothing behind: a.txt and Box.pack make 2.
    EXPECT_EQ(m_controller->documents().size(), 2u);
}

TEST_F(DocumentTest, UntitledDocumentsAreNumbered)
{
    const DocumentRef one = m_controller->openUntitledDocumentOfType("Text", false);
    const DocumentRef two = m_controller->openUntitledDocumentOfType("Text", false);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->displayName(), "Untitled");
    EXPECT_EQ(two->displayName(), "Untitled 2");
    // Without a file there is no URL; this is what sets an untitled document apart from an opened
    // one.
    EXPECT_FALSE(one->fileURL().isValid());
    two->close();
    one->close();
    // Both numbers are free only now that the list is empty, so the next document is "Untitled"
    // and not "Untitled 3".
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
    // Think of a counter: done and redone add 1, undone takes 1 away, cleared sets 0, and a count
    // other than 0 means edited. Undoing past a save gives -1. A new change there would bring it
    // back to 0, yet the saved state can no longer be reached by redo, so the document has to stay
    // edited, also after that change is undone, until the next save clears it.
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
        // Displayed, so that the edited mark on the window can be compared with the document's
        // own.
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
    // Undoing calls set again, which registers the way back, so one function serves both undo and
    // redo.
    std::function<void(int)> set = [&](int newValue) {
        undo->registerUndo(&value, [&set, old = value] { set(old); });
        value = newValue;
    };
    set(1);
    EXPECT_FALSE(document->isDocumentEdited()) << "the group is still open";
    // The open group closes at the end of the event loop's pass, and only then does the document
    // count a change.
    QCoreApplication::processEvents();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->windowControllers()[0]->window()->isDocumentEdited());
    // Takes the count from 1 back to 0 and the value from 1 to 0; the redo below reverses both.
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
    // Rewritten after the document was read, so the reverted contents can only come from a new
    // read.
    ASSERT_TRUE(writeTestFile(path("a.txt"), "changed on disk"));

    // With no target given, the search for one starts at the key window.
    window->makeKeyAndOrderFront();
    UserInterfaceItem revert{"revertDocumentToSaved:"};
    EXPECT_FALSE(Application::validateUserInterfaceItem(revert)) << "nothing to revert";
    document->updateChangeCount(ChangeDone);
    document->undoManager()->registerUndo(nullptr, [] {});
    // Closes the undo group by hand instead of waiting for the event loop, so there is a step for
    // the revert to forget.
    document->undoManager()->endAutomaticGroup();
    EXPECT_TRUE(Application::validateUserInterfaceItem(revert));
    // Sent without a target: it gets from the key window to the document, which reads its file
    // again, drops the edited mark and empties its undo history.
    EXPECT_TRUE(Application::sendAction("revertDocumentToSaved:", nullptr, nullptr));
    EXPECT_EQ(text->contents, "changed on disk");
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager()->canUndo()) << "a revert forgets the undo steps";
    UserInterfaceItem other{"noSuchAction:"};
    EXPECT_FALSE(Application::validateUserInterfaceItem(other));
}

TEST_F(DocumentTest, UndoAndRedoReachTheKeyWindowsDocument)
{
    const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    document->windowControllers()[0]->window()->makeKeyAndOrderFront();
    UndoManager* undo = document->undoManager();
    UserInterfaceItem undoItem{"undo:"};
    UserInterfaceItem redoItem{"redo:"};
    EXPECT_FALSE(Application::validateUserInterfaceItem(undoItem)) << "nothing to undo";
    EXPECT_FALSE(Application::validateUserInterfaceItem(redoItem));

    // A value whose every change registers its own inverse.
    int value = 0;
    std::function<void(int)> set = [&](int next) {
        // Stores the new value and returns the old one in a single step; the inverse needs the old
        // one.
        const int old = std::exchange(value, next);
        undo->registerUndo(&value, [&set, old] { set(old); });
        undo->setActionName("Typing");
    };
    set(1);
    // Until the group is closed by hand or by the event loop, the step is not complete.
    undo->endAutomaticGroup();
    EXPECT_TRUE(Application::validateUserInterfaceItem(undoItem));
    // Validation also writes the title, joining the command with the action name set along with
    // the step.
    EXPECT_EQ(undoItem.title, "Undo Typing");
    EXPECT_TRUE(Application::sendAction("undo:", nullptr, nullptr));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(Application::validateUserInterfaceItem(undoItem));
    // The undone step has moved over to redo, so the two items have changed places.
    EXPECT_TRUE(Application::validateUserInterfaceItem(redoItem));
    EXPECT_EQ(redoItem.title, "Redo Typing");
    EXPECT_TRUE(Application::sendAction("redo:", nullptr, nullptr));
    EXPECT_EQ(value, 1);
    // The registered closures refer to the local set and value, while the document stays open
    // until TearDown; they are removed before those locals go.
    undo->removeAllActionsWithTarget(&value);
}

// A window controller that keeps a history of its own for the window.
class OwnHistoryController : public WindowController {
public:
    // The window asks its delegate for the history to use. Answering with this one sends undo:
    // here and past the document's.
    UndoManager* windowWillReturnUndoManager(Window*) override { return &history; }
    // Handed out by address, so the controller has to stay alive while its window may still ask
    // for it.
    UndoManager history;
};

TEST_F(DocumentTest, UndoAndRedoFollowTheHistoryTheWindowsDelegateNames)
{
    const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    auto own = std::make_shared<OwnHistoryController>();
    document->addWindowController(own);
    own->showWindow(nullptr);
    ASSERT_TRUE(own->window()->isKeyWindow());

    int value = 0;
    // The inverse here just restores the old value and registers nothing, so undoing leaves no
    // step to redo.
    auto record = [&value](UndoManager* undo, int next, const QString& name) {
        const int old = std::exchange(value, next);
        undo->registerUndo(&value, [&value, old] { value = old; });
        undo->setActionName(name);
        undo->endAutomaticGroup();
    };
    // The document's step takes the value from 0 to 1, the window's from 1 to 2. Undoing the wrong
    // one would give 0 instead of the 1 expected below.
    record(document->undoManager(), 1, "Moving");
    record(&own->history, 2, "Typing");

    UserInterfaceItem undoItem{"undo:"};
    EXPECT_TRUE(Application::validateUserInterfaceItem(undoItem));
    EXPECT_EQ(undoItem.title, "Undo Typing") << "the window's own history, not the document's";
    EXPECT_TRUE(Application::sendAction("undo:", nullptr, nullptr));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(document->undoManager()->canUndo()) << "the document's step is left alone";
    EXPECT_FALSE(Application::validateUserInterfaceItem(undoItem)) << "the window's history is used up";

    // A window whose delegate names no history has nothing to undo.
    Window bare(Rect(0, 0, 100, 100));
    // Takes the key status from the document's window, so the search now starts at a window
    // without a delegate.
    bare.makeKeyAndOrderFront();
    EXPECT_FALSE(Application::validateUserInterfaceItem(undoItem));
    // True means that someone took the command, not that anything was undone: the value stays 1.
    EXPECT_TRUE(Application::sendAction("undo:", nullptr, nullptr)) << "the window takes the command";
    EXPECT_EQ(value, 1);
    bare.close();
    // Both histories hold closures that refer to the local value, so both are cleared before it
    // goes out of scope.
    document->undoManager()->removeAllActionsWithTarget(&value);
    own->history.removeAllActionsWithTarget(&value);
}

TEST_F(DocumentTest, ClosingWindowsClosesTheDocumentWithTheLastOne)
{
    const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    // A second window on the same document, so that closing one does not yet close the document.
    auto second = std::make_shared<TextDocument::CountingController>();
    document->addWindowController(second);
    second->showWindow(nullptr);
    const auto first = document->windowControllers()[0];

    // The user closes the first window: it closes on the next pass.
    first->window()->host()->close();
    // Closing through the Qt widget is put off: the window is still open when the call returns and
    // goes during the next pass of events.
    EXPECT_FALSE(first->window()->isClosed());
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->window()->isClosed());
    EXPECT_EQ(document->windowControllers().size(), 1u);
    // The controller of the closed window is detached, although the document lives on with its
    // other window.
    EXPECT_EQ(first->document(), nullptr);
    EXPECT_FALSE(document->isClosed());

    // An edited document refuses to close without being asked.
    document->updateChangeCount(ChangeDone);
    // This is the last window, so closing it would close the document, and the unsaved change
    // holds it back.
    second->window()->performClose();
    EXPECT_FALSE(second->window()->isClosed());
    EXPECT_EQ(m_controller->documents().size(), 1u);

    // With the change count at zero the same call goes through at once: the window closes, the
    // document with it, and the controller's list is empty.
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
    // The action returns while the panel is open; the controller keeps hold of it for the test to
    // operate.
    const auto panel = m_controller->runningOpenPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isRunning());
    // Requires Qt's own dialog. The list view and file model looked up further down are children
    // of that dialog and would not be found in a native one.
    EXPECT_FALSE(panel->dialog()->testOption(QFileDialog::DontUseNativeDialog) == false);
    EXPECT_EQ(panel->packageExtensions(), QStringList{"pack"});
    // The extensions of all declared types in table order, whether or not a type's class exists.
    EXPECT_EQ(panel->allowedFileTypes(), (QStringList{"txt", "text", "pack", "none"}));

    // A plain folder is entered, the dialog stays.
    panel->setDirectory(m_dir.path());
    // "Plain" is a folder without a package extension, so accepting it goes into it and leaves the
    // panel running.
    panel->dialog()->selectFile("Plain");
    panel->ok();
    EXPECT_TRUE(panel->isRunning());
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(path("Plain")).canonicalPath());

    // Activating the package in the list (a double click) chooses it.
    panel->setDirectory(m_dir.path());
    // Finds the list by the object name it has inside Qt's file dialog.
    auto* list = panel->dialog()->findChild<QListView*>("listView");
    auto* model = panel->dialog()->findChild<QFileSystemModel*>();
    ASSERT_TRUE(list && model);
    const QModelIndex package = model->index(path("Box.pack"));
    ASSERT_TRUE(package.isValid());
    // Sends the signal of a double click. The panel has to take the package as the answer,
    // although to the file system it is a folder like "Plain".
    emit list->activated(package);
    EXPECT_FALSE(panel->isRunning());
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(m_dir.path()).canonicalPath()) << "never entered";
    // The panel's answer has already been acted on: the document is open when the signal returns.
    ASSERT_EQ(m_controller->documents().size(), 1u);
    EXPECT_EQ(QFileInfo(m_controller->documents()[0]->fileName()).fileName(), "Box.pack");

    // Selected and opened with the button, with a file beside it.
    Application::sendAction("openDocument:", m_controller.get(), nullptr);
    const auto second = m_controller->runningOpenPanel();
    // Each run gets a panel of its own, so a pointer kept from the last run does not see the new
    // one.
    ASSERT_NE(second, panel);
    second->setDirectory(m_dir.path());
    // Several names go into the dialog's name field in quotes, separated by spaces.
    second->dialog()->selectFile("\"a.txt\" \"Box.pack\"");
    second->ok();
    EXPECT_FALSE(second->isRunning());
    ASSERT_EQ(second->filenames().size(), 2);
    // Two names were chosen, but Box.pack is found open, so the count goes from 1 to 2 and not to
    // 3.
    EXPECT_EQ(m_controller->documents().size(), 2u) << "the package was open already";

    Application::sendAction("openDocument:", m_controller.get(), nullptr);
    m_controller->runningOpenPanel()->cancel();
    // The controller still answers with the cancelled panel, which now holds no file names.
    EXPECT_TRUE(m_controller->runningOpenPanel()->filenames().isEmpty());
    EXPECT_EQ(m_controller->documents().size(), 2u);
}

// A menu's Open… has no target: past the key window's chain and the
// application's delegate, the document controller answers it, so that the
// item is enabled and opens the panel whatever window is in front.
TEST_F(DocumentTest, OpenFromAMenuReachesTheDocumentControllerAfterTheChains)
{
    // A bare window without a document, so nothing in its chain answers openDocument: and the
    // search has to go on.
    const auto window = std::make_shared<Window>(Rect(100, 100, 200, 100));
    window->orderFront();
    window->makeKeyWindow();
    auto menu = std::make_shared<Menu>();
    const auto open = menu->addItemWithTitle(QStringLiteral("Open…"), QStringLiteral("openDocument:"));
    const auto unknown = menu->addItemWithTitle(QStringLiteral("Nobody"), QStringLiteral("noSuchAction:"));
    // Validates the items: one whose action finds a target is enabled, one whose action finds none
    // is disabled.
    menu->update();
    EXPECT_TRUE(open->isEnabled());
    EXPECT_FALSE(unknown->isEnabled());
    EXPECT_EQ(Application::targetForAction(QStringLiteral("openDocument:")), m_controller.get());
    ASSERT_TRUE(menu->performActionForItemAtIndex(0));
    ASSERT_TRUE(m_controller->runningOpenPanel());
    EXPECT_TRUE(m_controller->runningOpenPanel()->isRunning());
    m_controller->runningOpenPanel()->cancel();

    // Taking the shared controller away shows that the target was found through it and not
    // somewhere along the chains.
    DocumentController::setSharedDocumentController(nullptr);
    EXPECT_EQ(Application::targetForAction(QStringLiteral("openDocument:")), nullptr) << "without a controller nobody";
    DocumentController::setSharedDocumentController(m_controller);
    window->close();
}

TEST_F(DocumentTest, SavingInPlaceUnderANewNameAndAsACopy)
{
    const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    auto* text = static_cast<TextDocument*>(document.get());
    text->contents = "beta";
    document->updateChangeCount(ChangeDone);

    // Save writes the file in place and clears the change count.
    std::optional<bool> saved;
    // The callback runs before the call returns when a file is known and no panel is needed, so
    // the result can be read on the next line.
    document->saveDocumentWithDelegate([&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, true);
    EXPECT_EQ(readTestFile(path("a.txt")), "beta");
    EXPECT_FALSE(document->isDocumentEdited());

    // Save As: a panel requiring the type's extension, in the file's folder.
    text->contents = "gamma";
    document->updateChangeCount(ChangeDone);
    // The action is given to the window controller, and the document's save panel opens.
    Application::sendAction("saveDocumentAs:", document->windowControllers()[0].get(), nullptr);
    auto panel = document->savePanel();
    ASSERT_TRUE(panel && panel->isRunning());
    // The first extension declared for the type, "txt", and not the second one, "text".
    EXPECT_EQ(panel->requiredFileType(), "txt");
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(m_dir.path()).canonicalPath());
    EXPECT_EQ(panel->nameFieldStringValue(), "a.txt");
    // Typed without an extension: "b" is written as b.txt.
    panel->setNameFieldStringValue("b");
    panel->ok();
    EXPECT_FALSE(panel->isRunning());
    EXPECT_EQ(readTestFile(path("b.txt")), "gamma") << "the required extension is added";
    // Save As moves the document to the new file; its window title follows and the change count is
    // cleared.
    EXPECT_EQ(QFileInfo(document->fileName()).fileName(), "b.txt");
    EXPECT_EQ(document->windowControllers()[0]->window()->title(), "b");
    EXPECT_FALSE(document->isDocumentEdited());

    // Save To writes a copy and keeps the document as it was.
    text->contents = "delta";
    document->updateChangeCount(ChangeDone);
    // Save To may be called without a callback. The document keeps b.txt as its file and stays
    // edited, since only a copy was written.
    document->saveDocumentTo(nullptr);
    panel = document->savePanel();
    panel->setNameFieldStringValue("copy.txt");
    panel->ok();
    EXPECT_EQ(readTestFile(path("copy.txt")), "delta");
    EXPECT_EQ(QFileInfo(document->fileName()).fileName(), "b.txt");
    EXPECT_TRUE(document->isDocumentEdited());

    // A cancelled panel saves nothing.
    saved.reset();
    document->runModalSavePanelForSaveOperation(SaveAsOperation, [&](bool ok) { saved = ok; });
    document->savePanel()->cancel();
    // Cancelling still calls back, with false, so a caller that waits for the answer gets one. The
    // optional was emptied before, so this false cannot be left over from an earlier save.
    EXPECT_EQ(saved, false);

    UserInterfaceItem save{"saveDocument:"};
    EXPECT_TRUE(Application::validateUserInterfaceItem(save, document->windowControllers()[0].get()));
}

TEST_F(DocumentTest, AFailedSaveSaysSoAndChangesNothing)
{
    const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    document->updateChangeCount(ChangeDone);
    // A plain file stands where the path needs a folder, so the write fails whatever permissions
    // the user has.
    ASSERT_TRUE(writeTestFile(path("blocker"), "a file where a folder would be"));
    std::optional<bool> saved;
    document->saveToFile(path("blocker/b.txt"), SaveAsOperation, [&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, false);
    // The new name is taken over only after a successful write, so the document still belongs to
    // a.txt and still has its change.
    EXPECT_EQ(QFileInfo(document->fileName()).fileName(), "a.txt");
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_EQ(openAlerts().size(), 1);
    EXPECT_EQ(openAlerts()[0]->text(), QString::fromUtf8("The document \u201ca\u201d could not be saved."));
    // The reason stays readable on the document, apart from the alert.
    EXPECT_FALSE(document->lastSaveError().isEmpty());
    closeAlerts();

    // A type the document cannot write.
    saved.reset();
    // TextDocument has no bytes for this type, so the save fails before there is anything to
    // write.
    document->setFileType("Pack");
    document->saveToFile(path("c.pack"), SaveOperation, [&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, false);
    closeAlerts();
}

// A package the user may not write is refused with the reason and left as
// it is, nothing beside it; the alert offers to save it where the user
// chooses instead.
TEST_F(DocumentTest, AReadOnlyPackageIsRefusedAndMayBeSavedElsewhere)
{
    const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("Box.pack"), true);
    ASSERT_TRUE(document);
    auto* pack = static_cast<PackDocument*>(document.get());
    // Readable and enterable but not writable: the package can be opened and its files read, while
    // nothing in it can be added or replaced.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(path("Box.pack"), readOnly));
    // Hidden entries are listed too, so a temporary file left beside the package would be noticed.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // "Save As…" comes last because it leaves the panel open, and the steps after the loop use
    // that panel.
    for (const char* button : {"Cancel", "Save As\u2026"}) {
        SCOPED_TRACE(button);
        // The button's label doubles as the new contents, so the file written at the end shows
        // which round it came from.
        pack->files["one"] = button;
        document->updateChangeCount(ChangeDone);
        std::optional<bool> saved;
        document->saveDocumentWithDelegate([&](bool ok) { saved = ok; });
        // The caller hears of the refusal while the alert is still open; saving elsewhere is a
        // separate operation that follows from the button.
        EXPECT_EQ(saved, false);
        EXPECT_EQ(readTestFile(path("Box.pack/one")), "1");
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        EXPECT_FALSE(QFileInfo(path("Box.pack")).permission(QFile::WriteOwner)) << "still read-only";
        ASSERT_EQ(openAlerts().size(), 1);
        EXPECT_TRUE(openAlerts()[0]->informativeText().contains("read-only")) << openAlerts()[0]->informativeText().toStdString();
        alertButton(openAlerts()[0], QString::fromUtf8(button))->click();
        // The string_view makes this a comparison of text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(bool(document->savePanel() && document->savePanel()->isRunning()), button != std::string_view("Cancel"));
    }
    const auto panel = document->savePanel();
    // The package type's extension is added, giving Copy.pack, and the document then belongs to
    // the copy.
    panel->setNameFieldStringValue("Copy");
    panel->ok();
    EXPECT_EQ(readTestFile(path("Copy.pack/one")), QByteArray("Save As\u2026"));
    EXPECT_EQ(QFileInfo(document->fileName()).fileName(), "Copy.pack");
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(readTestFile(path("Box.pack/one")), "1");
    // The write permission is given back so that the temporary folder can be removed with its
    // contents.
    QFile::setPermissions(path("Box.pack"), readOnly | QFile::WriteOwner);
}

TEST_F(DocumentTest, ClosingAnEditedDocumentAsksWhetherToSave)
{
    struct Case {
        const char* button;
        bool closes;
        QByteArray onDisk;
    };
    const std::vector<Case> cases = {
        {"Save", true, "saved"},
        {"Don't Save", true, "alpha"},
        {"Cancel", false, "alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Written anew for each case, because the "Save" round leaves "saved" in the file.
        ASSERT_TRUE(writeTestFile(path("a.txt"), "alpha"));
        const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
        // Differs from the "alpha" on disk, so the file shows afterwards whether the save took
        // place.
        static_cast<TextDocument*>(document.get())->contents = "saved";
        document->updateChangeCount(ChangeDone);
        Window* window = document->windowControllers()[0]->window();
        window->performClose();
        ASSERT_EQ(openAlerts().size(), 1);
        QMessageBox* alert = openAlerts()[0];
        EXPECT_EQ(alert->text(), QString::fromUtf8("Do you want to save the changes you made in the document \u201ca\u201d?"));
        alertButton(alert, c.button)->click();
        // Lets work put off until the next pass of events finish, so that the checks see the final
        // state.
        QCoreApplication::processEvents();
        EXPECT_EQ(document->isClosed(), c.closes);
        EXPECT_EQ(readTestFile(path("a.txt")), c.onDisk);
        closeAlerts();
        if (!c.closes) {
            // The cancelled document is still open and edited; its count is cleared so that it can
            // be closed as tidying up.
            document->updateChangeCount(ChangeCleared);
            document->close();
        }
    }
}

TEST_F(DocumentTest, QuittingAsksEachEditedDocumentOrSavesWithoutAUser)
{
    ASSERT_TRUE(writeTestFile(path("b.txt"), "beta"));
    const DocumentRef a = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    const DocumentRef b = m_controller->openDocumentWithContentsOfFile(path("b.txt"), true);
    const DocumentRef untitled = m_controller->openUntitledDocumentOfType("Text", true);
    // All three are edited, so each would be due for a question, in the order they were opened.
    for (const DocumentRef& document : {a, b, untitled}) {
        static_cast<TextDocument*>(document.get())->contents = "changed";
        document->updateChangeCount(ChangeDone);
    }

    // The first is not saved, the second cancels: the quit stops there.
    std::optional<bool> mayQuit;
    // Asks about one document at a time: the next alert appears after the last one is answered,
    // and the callback waits for the final outcome.
    m_controller->reviewUnsavedDocuments([&](bool ok) { mayQuit = ok; });
    ASSERT_EQ(openAlerts().size(), 1);
    alertButton(openAlerts()[0], "Don't Save")->click();
    QCoreApplication::processEvents();
    // "Don't Save" settles the first document only; the empty optional shows that no answer on
    // quitting has been given yet.
    EXPECT_FALSE(mayQuit.has_value());
    ASSERT_EQ(openAlerts().size(), 1);
    alertButton(openAlerts()[0], "Cancel")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(mayQuit, false);
    EXPECT_EQ(openAlerts().size(), 0) << "the third is not asked";
    EXPECT_EQ(readTestFile(path("a.txt")), "alpha");

    // Without a user: what has a file is saved, the untitled one stays.
    m_controller->saveEditedDocumentsWithoutUser();
    EXPECT_EQ(readTestFile(path("a.txt")), "changed");
    EXPECT_EQ(readTestFile(path("b.txt")), "changed");
    EXPECT_FALSE(a->isDocumentEdited());
    // It has no file to be written to, so it keeps its change, and neither an alert nor a lost
    // edit results.
    EXPECT_TRUE(untitled->isDocumentEdited());
    EXPECT_EQ(openAlerts().size(), 0);

    // Nothing edited: the answer comes at once.
    untitled->updateChangeCount(ChangeCleared);
    // Emptied first, so that the true below has to come from this call, made while no document is
    // edited.
    mayQuit.reset();
    m_controller->reviewUnsavedDocuments([&](bool ok) { mayQuit = ok; });
    EXPECT_EQ(mayQuit, true);
}

TEST_F(DocumentTest, ACascadingWindowOpensBelowAndRightOfItsDocumentsLastWindow)
{
    const DocumentRef document = m_controller->openDocumentWithContentsOfFile(path("a.txt"), true);
    const auto first = document->windowControllers()[0];
    // Gives the first window a left edge of 100 and a top edge of 300 + 400 = 700, from which the
    // cascade is worked out.
    first->window()->setFrame(Rect(100, 300, 600, 400));
    first->showWindow(nullptr);
    struct Case {
        bool cascade;
        Rect frame;  // the new window's frame once shown
    };
    // Screen y grows upwards: 20 below the first window's top edge (700).
    const Case cases[] = {{false, Rect(50, 50, 300, 200)}, {true, Rect(120, 480, 300, 200)}};
    // The cascading case moves 20 right and 20 down: x is 100 + 20 = 120, the top is 700 - 20 =
    // 680, and with a height of 200 the origin's y is 480. Without cascading the window stays
    // where it was put.
    for (const Case& c : cases) {
        auto controller = std::make_shared<TextDocument::CountingController>();
        document->addWindowController(controller);
        controller->window()->setFrame(Rect(50, 50, 300, 200));
        controller->setShouldCascadeWindows(c.cascade);
        controller->showWindow(nullptr);
        EXPECT_EQ(controller->window()->frame(), c.frame) << c.cascade;
        // Only the first showing places the window.
        controller->window()->setFrame(Rect(10, 10, 300, 200));
        // Showing it a second time must not undo a place chosen since, not even with cascading on.
        controller->showWindow(nullptr);
        EXPECT_EQ(controller->window()->frame(), Rect(10, 10, 300, 200));
        // Hidden before the next round, which still expects to cascade from the first window at
        // (100, 300) and not from this one at (10, 10).
        controller->window()->orderOut();
    }
}
