/*
 * Drives the source list's commands (adding, deleting, renaming, opening, revealing, menu
 * validation) against the controller and outline that the fixture sets up. A test selects nodes,
 * calls a command or sends real Qt events, and then compares the node tree, the outline's rows and
 * the tree written to disk. Effects that would leave the process end in recorders: SetUp installs
 * one for documents and one for links, and two tests start a file manager on the session bus. Name
 * editing and bus calls finish through the event loop, so the tests run pending events before they
 * check those results.
 */
#include "SourceListFixture.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "daybrook/model/DyDocumentControllerSupport.h"
#include "platform/ui/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include "platform/ui/URLOpener.h"

#include "support/PrivateSessionBus.h"
#include "tests/platform/ui/RecordingFileManager.h"

using platform::ObjectRef;
namespace Cat = CategoryExtensions;

namespace {

// The application's document controller: remembers what it was asked to open.
class OpenedDocuments : public DyDocumentControllerSupport {
public:
    // Returning null means no document is loaded; the tests look at the logged URL and nothing
    // else. The flag is ignored.
    DyCalendarDocumentRef openDocumentWithContentsOfURL(const QUrl& url, bool) override
    {
        opened << url.toString();
        return nullptr;
    }
    // Leaves no entry in opened, so a count taken there covers plain open requests alone.
    DyCalendarDocumentRef makeDocumentWithContentsOfURL(const QUrl&, const QString&) override { return nullptr; }
    void updateModelsForDate(const std::optional<platform::CalendarDate>&) override {}
    // Kept in the order of the requests, in the form QUrl::toString gives.
    QStringList opened;
};

// Joins the source list fixture with a session bus and the recorders. gtest builds a new fixture
// object for each test, so the recorders start empty every time.
class BookmarkCommandsTest : public WithPrivateSessionBus<SourceListFixture> {
protected:
    // The base runs first because the expansions at the end need the outline and nodes it creates.
    void SetUp() override
    {
        SourceListFixture::SetUp();
        DyDocumentControllerSupport::setSharedDocumentController(documents);
        // The lambda captures this, so it has to be taken out again before the fixture object
        // dies. The handler it replaces is kept for that moment.
        m_previousOpener = platform::URLOpener::setHandler([this](const QUrl& url) {
            openedLinks << url.toString();
            return true;
        });
        // S-work lies inside S-home, so the parent is opened first. After both calls S-office and
        // S-projects have rows that can be selected and clicked; S-projects itself stays closed.
        outline->expandItem(node("S-home"));
        outline->expandItem(node("S-work"));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order. The opener and the shared controller are global, so
        // leaving them set would let a later test write into this test's recorders.
        platform::URLOpener::setHandler(m_previousOpener);
        DyDocumentControllerSupport::setSharedDocumentController(nullptr);
        SourceListFixture::TearDown();
    }

    // Gives -1 for a node that has no row, which the deletion checks use as proof that the outline
    // dropped it.
    int rowOf(const char* uid) const { return outline->rowForItem(item(QString::fromLatin1(uid))); }
    // A row whose item is not a node yields an empty string, so a comparison with a uid fails
    // instead of crashing.
    QString uidAt(int row) const
    {
        const auto shown = std::dynamic_pointer_cast<DyXMLNode>(outline->itemAtRow(row));
        return shown ? shown->attributeValueForName(QStringLiteral("uid")) : QString();
    }
    // The names of the node's children.
    QStringList childNames(const char* uid) const
    {
        QStringList names;
        // A null uid stands for the root, whose children are the top-level nodes. Children that
        // are not elements, such as text, are skipped so that they cannot shift the expected
        // lists.
        for (const DyXMLNodeRef& child : (uid ? node(QString::fromLatin1(uid)) : root)->childNodes())
            if (child->isElementNode())
                names << Cat::categoryName(*child);
        return names;
    }
    // Selects the node and double-clicks its name.
    void doubleClick(const char* uid)
    {
        controller->selectItem(node(QString::fromLatin1(uid)));
        // The node needs a visible row, because rowOf supplies the row to click. The final 2 is
        // the click count.
        uitest::clickCell(*outline, outline->columnWithIdentifier(BookmarkController::kNameColumn), rowOf(uid), 2);
    }

    // A file manager on the session bus, under a connection of its own.
    std::unique_ptr<RecordingFileManager> startFileManager()
    {
        EXPECT_TRUE(s_bus->isRunning());
        // The recorder lives as long as the caller holds the returned pointer, so a test keeps it
        // in a local until its last check.
        auto manager = std::make_unique<RecordingFileManager>(
            platform::SessionBus::connectToBus(s_bus->address(), QStringLiteral("file-manager")));
        // A failed registration is reported here, ahead of the less telling time-out in runUntil
        // that it would lead to.
        EXPECT_TRUE(manager->registered);
        return manager;
    }

    // Shared with the global controller slot that SetUp fills and TearDown clears.
    std::shared_ptr<OpenedDocuments> documents = std::make_shared<OpenedDocuments>();
    QStringList openedLinks;

private:
    // Whatever was installed before SetUp, put back by TearDown.
    platform::URLOpener::Handler m_previousOpener;
};

TEST_F(BookmarkCommandsTest, NewNodesGoBesideACalendarIntoAGroupOrAfterTheLastRow)
{
    const auto changes = Posted::observing(BookmarkController::kCategoriesChanged);
    controller->selectItem(node("S-office"));
    controller->newCalendar(nullptr);
    // The new calendar becomes the last child of Office's parent, behind Projects, and not the
    // direct neighbour of Office.
    EXPECT_EQ(childNames("S-work"), (QStringList{"Office", "Projects", "New Calendar"}));
    EXPECT_EQ(changes->seen.size(), 1u);
    // Its name is edited at once; Return names it and writes the tree.
    QLineEdit* line = editor();
    ASSERT_TRUE(line);
    // S-projects is closed, so Alpha takes no row and the new last child sits directly below its
    // sibling: if Projects is in row r, the edited row is r + 1.
    EXPECT_EQ(outline->editedRow(), rowOf("S-projects") + 1);
    EXPECT_EQ(line->selectedText(), QStringLiteral("New Calendar"));
    line->setText(QStringLiteral("Plans"));
    uitest::sendKey(line, Qt::Key_Return);
    // Return commits the name; the events still pending are run before the file is read back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(treeOnDisk().contains(QStringLiteral("name=\"Plans\" type=\"calendar\"")));

    // A collapsed group is opened and takes the node as its last child.
    controller->selectItem(node("S-projects"));
    controller->newiCalendar(nullptr);
    // The command leaves the new name in editing. Aborting keeps the default name and leaves no
    // open editor to disturb the next step.
    outline->abortEditing();
    EXPECT_EQ(childNames("S-projects"), (QStringList{"Alpha", "New iCalendar"}));
    EXPECT_TRUE(outline->isItemExpanded(node("S-projects").get()));
    // The name alone would not tell the two commands apart for certain, so the stored type is
    // checked as well.
    EXPECT_EQ(node("S-projects")->childNodes().back()->attributeValueForName(QStringLiteral("type")), QStringLiteral("iCalendar"));

    // Nothing selected: beside the node in the last row.
    outline->deselectAll();
    controller->newGroup(nullptr);
    outline->abortEditing();
    // The last row belongs to a top-level node, so the group goes to the end of the root, which
    // childNames reads when given null.
    EXPECT_EQ(childNames(nullptr).back(), QStringLiteral("New Group"));

    // Subscriptions become links unless a type is given.
    controller->selectCategory(node("S-feed"), false);
    // With an empty name the node is named after the last part of the URL without its extension:
    // /a/Sports.ics gives Sports. The empty type makes it a link in spite of the .ics ending.
    const DyXMLNodeRef link = controller->addItemWithName(QString(), QUrl(QStringLiteral("webcal://example.org/a/Sports.ics")),
                                                          QUrl(), QString(), std::nullopt, false, false);
    const DyXMLNodeRef feed = controller->addItemWithName(QString(), QUrl(QStringLiteral("webcal://example.org/b/News.ics")),
                                                          QUrl(), QStringLiteral("iCalendar"), std::nullopt, false, false);
    EXPECT_EQ(Cat::categoryType(*link), QStringLiteral("link"));
    EXPECT_EQ(Cat::categoryName(*link), QStringLiteral("Sports"));
    EXPECT_EQ(Cat::categoryType(*feed), QStringLiteral("iCalendar"));
    // Both went into the group of the selected feed, behind Holidays, in the order they were
    // added.
    EXPECT_EQ(childNames("S-subscribed"), (QStringList{"Holidays", "Sports", "News"}));
    EXPECT_EQ(editor(), nullptr) << "added without editing";
}

// Follows deleteCalendar through its outcomes: an alert for the default row, a refusal for a group
// that still has nodes, and removal from the tree, the outline and the file for the rest.
TEST_F(BookmarkCommandsTest, DeletingKeepsTheDefaultRowAndHidesAShownCalendarFirst)
{
    // The default calendar's nodes go to the top, so that nothing but its row keeps it.
    const DyXMLNodeRef home = node("S-home");
    // Walks a copy of the child list, because removeChild changes the list itself. The copy also
    // keeps a child alive between leaving one parent and joining the other.
    for (const DyXMLNodeRef& child : DyXMLNodeList(home->childNodes())) {
        home->removeChild(child);
        root->appendChild(child);
    }
    // The nodes were moved directly in the tree, without the controller, so the outline has to
    // read it again before rows and selection are right.
    outline->reloadData();
    controller->selectItem(home);
    controller->deleteCalendar(nullptr);
    EXPECT_EQ(rowOf("S-home"), 0);
    QMessageBox* alert = theAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(home->parentNode(), root.get());
    EXPECT_EQ(alert->text(), QStringLiteral("Deleting default calendar"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("The first row must contain the default calendar and can't be removed."));
    // deleteCalendar has returned with the alert still open, so it is answered before the next
    // deletion is tried.
    answer(QStringLiteral("Ok"));

    // A group with nodes stays.
    controller->selectItem(node("S-work"));
    controller->deleteCalendar(nullptr);
    EXPECT_TRUE(node("S-work"));

    const auto toggled = Posted::observing(BookmarkController::kCategoryToggled);
    // This reference keeps the node usable after it has left the tree, which the checks on its
    // display state and row depend on.
    const DyXMLNodeRef office = node("S-office");
    controller->selectItem(office);
    controller->deleteCalendar(nullptr);
    // An assertion, not an expectation, because the next line indexes the first entry. Exactly one
    // notification is due: the calendar was shown and is switched off once.
    ASSERT_EQ(toggled->seen.size(), 1u);
    EXPECT_EQ(platform::objectFromVariant(toggled->seen[0].value("Category")), office);
    EXPECT_FALSE(Cat::shouldDisplay(*office)) << "hidden before it went";
    EXPECT_FALSE(node("S-office"));
    // Asks with the removed node itself, so a stale row left in the outline would be found.
    EXPECT_EQ(outline->rowForItem(office), -1);
    EXPECT_FALSE(treeOnDisk().contains(QStringLiteral("S-office")));
    EXPECT_TRUE(treeOnDisk().contains(QStringLiteral("S-work")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Docs/Office.calendar/events.xml")))) << "files stay";

    // The last child of a group, then a top-level node.
    outline->expandItem(node("S-projects"));
    controller->selectItem(node("S-alpha"));
    controller->deleteCalendar(nullptr);
    // The emptied group remains as a node without children; losing its last child does not remove
    // it.
    EXPECT_EQ(childNames("S-projects"), QStringList());
    controller->selectItem(node("S-link"));
    controller->deleteCalendar(nullptr);
    EXPECT_EQ(rowOf("S-link"), -1);
    EXPECT_FALSE(treeOnDisk().contains(QStringLiteral("S-link")));
}

// The kind of node decides what a double-click does, and each step looks at a different recorder
// or at the edited row to tell the outcomes apart.
TEST_F(BookmarkCommandsTest, DoubleClicksRenameAGroupOpenACalendarAndReloadADynamicGroup)
{
    const auto ended = Posted::observing(DyCategoryOutlineView::DidEndAllEditingNotification);
    doubleClick("S-projects");
    QLineEdit* line = editor();
    ASSERT_TRUE(line);
    EXPECT_EQ(outline->editedRow(), rowOf("S-projects"));
    line->setText(QStringLiteral("Plans"));
    uitest::sendKey(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cat::categoryName(*node("S-projects")), QStringLiteral("Plans"));
    EXPECT_EQ(outline->editedRow(), -1) << "Return does not edit the next row";
    // With the editor gone, selection and focus have to be back on the outline, or further keys
    // would not reach the list.
    EXPECT_EQ(uidAt(outline->selectedRow()), QStringLiteral("S-projects"));
    EXPECT_EQ(window->firstResponder(), outline.get());
    EXPECT_EQ(ended->seen.size(), 1u);

    doubleClick("S-office");
    EXPECT_EQ(outline->editedRow(), -1);
    ASSERT_EQ(documents->opened.size(), 1u);
    // The front of the URL is the fixture's own folder, so just the end is compared.
    EXPECT_TRUE(documents->opened[0].endsWith(QStringLiteral("/Docs/Office.calendar"))) << documents->opened[0].toStdString();

    doubleClick("S-link");
    // The list has been filling since the start of the test, so this single entry also shows that
    // S-office went to the document controller and not through the URL opener.
    EXPECT_EQ(openedLinks, QStringList{"http://example.org/project"});

    doubleClick("S-team");
    EXPECT_EQ(outline->editedRow(), -1) << "a dynamic group is not renamed";
    EXPECT_TRUE(outline->isItemExpanded(node("S-team").get()));
    // With S-team in row r its first node is in r + 1 and F-2 in r + 2. F-2 gets a row once the
    // group's nodes are loaded and the group is open, so one comparison covers both.
    EXPECT_EQ(rowOf("F-2"), rowOf("S-team") + 2) << "its nodes were read from its document";
}

// A link to a program or launcher is selected in the file manager, never
// started; a document opens; other schemes do nothing.
TEST_F(BookmarkCommandsTest, LinksToProgramsAreShownNeverStarted)
{
    auto manager = startFileManager();
    const QString program = path(QStringLiteral("Downloads/tool.sh"));
    const QString launcher = path(QStringLiteral("Downloads/tool.desktop"));
    for (const QString& name : {program, launcher}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho started > started.txt\n");
        file.close();
    }
    // The program gets the execute bit and the launcher does not, yet both have to be shown.
    // Permissions alone therefore cannot decide the case.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString document = path(QStringLiteral("Docs/Home.calendar/events.xml"));
    // In each row one of the two expected lists is filled and the other empty, so a target that is
    // both opened and shown fails.
    const struct {
        QString target;
        QStringList opened, shown;
    } cases[] = {
        {program, {}, {QUrl::fromLocalFile(program).toString()}},
        {launcher, {}, {QUrl::fromLocalFile(launcher).toString()}},
        {document, {QUrl::fromLocalFile(document).toString()}, {}},
    };
    for (const auto& c : cases) {
        // The recorders only ever append, so they are emptied before each target.
        openedLinks.clear();
        manager->shown.clear();
        controller->openURL(QUrl::fromLocalFile(c.target));
        // A request to show a file crosses the bus and arrives later, so it is waited for. Where
        // none is expected there is no condition to wait on.
        if (!c.shown.isEmpty())
            ASSERT_TRUE(runUntil([&] { return !manager->shown.isEmpty(); })) << c.target.toStdString();
        // Gives a second, unwanted request the chance to arrive before the lists are compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(openedLinks, c.opened) << c.target.toStdString();
        EXPECT_EQ(manager->shown, c.shown) << c.target.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Downloads/started.txt"))));
    openedLinks.clear();
    controller->openURL(QUrl(QStringLiteral("ftp://example.org/file")));
    EXPECT_TRUE(openedLinks.isEmpty());
}

// Revealing selects the one selected calendar's package in the file manager
// instead of opening the folder around it; without a file (a web link) or
// with two nodes selected nothing is asked.
TEST_F(BookmarkCommandsTest, RevealSelectsTheCalendarInTheFileManager)
{
    auto manager = startFileManager();
    // Nothing is checked inside the loop. The recorder is never cleared, so the exact one-entry
    // comparison at the end also proves that these two selections asked for nothing.
    for (const QStringList& selection : {QStringList{"S-link"}, QStringList{"S-office", "S-home"}}) {
        std::vector<platform::ObjectRef> nodes;
        for (const QString& uid : selection)
            nodes.push_back(node(uid));
        outline->selectItems(nodes, false);
        // Without this check a node that has no row would leave the selection smaller, and the
        // refusal would be seen for the wrong reason.
        ASSERT_EQ(selectedUids().size(), selection.size());
        controller->revealInFileManager(nullptr);
    }
    controller->selectItem(node("S-office"));
    controller->revealInFileManager(nullptr);
    ASSERT_TRUE(runUntil([&] { return !manager->shown.isEmpty(); }));
    QCoreApplication::processEvents();
    // The package folder itself is named, neither Docs around it nor the events.xml inside it.
    EXPECT_EQ(manager->shown, QStringList{QUrl::fromLocalFile(path(QStringLiteral("Docs/Office.calendar"))).toString()});
    EXPECT_TRUE(openedLinks.isEmpty()) << "no folder opened beside it";
}

TEST_F(BookmarkCommandsTest, MenuItemsAreEnabledByTheSelection)
{
    // Builds a new item titled "Item" for each call, so that title coming back means the validator
    // left it alone. A validator that gives no answer counts as enabled, as the default of true
    // shows.
    const auto validate = [&](const QString& action, int tag, QString* title = nullptr) {
        platform::MenuItem menuItem(QStringLiteral("Item"), action);
        menuItem.setTag(tag);
        const bool enabled = controller->validateMenuItem(menuItem).value_or(true);
        if (title)
            *title = menuItem.title();
        return enabled;
    };
    // The flags are the expected answers for one selection. S-work holds nodes and cannot be
    // removed, while S-empty can, but has nothing to open and so keeps the title "Item". Adding
    // S-link to S-office turns remove, rename, leaf and reveal off and changes the open title to
    // "Open".
    const struct {
        QStringList selection;
        bool remove, open, rename, leaf, reveal, color;
        const char* openTitle;
    } cases[] = {
        {{"S-office"}, true, true, true, true, true, true, "Open in New Window"},
        {{"S-work"}, false, true, true, false, false, true, "Open in New Window"},
        {{"S-team"}, false, true, true, false, false, true, "Reload"},  // its nodes come from its document
        {{"S-link"}, true, true, true, true, false, false, "Open"},
        {{"S-subscribed"}, false, true, false, false, false, true, "Open in New Window"},
        {{"S-empty"}, true, false, true, true, false, false, "Item"},
        {{"S-office", "S-link"}, false, true, false, false, false, false, "Open"},
        {{}, false, false, false, false, false, false, "Item"},
    };
    outline->expandItem(node("S-subscribed"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.join(' ').toStdString());
        std::vector<ObjectRef> items;
        for (const QString& uid : c.selection)
            items.push_back(item(uid));
        outline->selectItems(items, false);
        QString title;
        EXPECT_EQ(validate(QStringLiteral("deleteCalendar:"), 5), c.remove);
        // Both actions must agree, since the Delete command can arrive under either name.
        EXPECT_EQ(validate(QStringLiteral("clear:"), 5), c.remove);
        EXPECT_EQ(validate(QStringLiteral("openInNewWindow:"), 0, &title), c.open);
        EXPECT_EQ(title, QString::fromLatin1(c.openTitle));
        EXPECT_EQ(validate(QStringLiteral("renameCalendar:"), 2), c.rename);
        EXPECT_EQ(validate(QStringLiteral("deleteBookmark:"), 3), c.leaf);
        EXPECT_EQ(validate(QStringLiteral("revealInFileManager:"), 4), c.reveal);
        EXPECT_EQ(validate(QStringLiteral("colorMenu:"), DyCategoryOutlineView::kColorMenuTag), c.color);
        // Creating nodes does not depend on the selection, so these hold for the empty one in the
        // last table row too.
        EXPECT_TRUE(validate(QStringLiteral("newGroup:"), 1));
        EXPECT_TRUE(validate(QStringLiteral("newCalendar:"), 7));
    }
    // Publishing: one calendar of the window's document, when the document can publish.
    controller->selectItem(node("S-home"));
    EXPECT_TRUE(validate(QStringLiteral("publishDocument:"), 0));
    // The selection stays the same while the flag changes, so the flag alone explains the new
    // answer. It is set back before the group and the pair are tried, which must fail because of
    // the selection.
    owner.publishable = false;
    EXPECT_FALSE(validate(QStringLiteral("publishDocument:"), 0));
    owner.publishable = true;
    controller->selectItem(node("S-work"));
    EXPECT_FALSE(controller->canPublishDocument()) << "a group";
    outline->selectItems({item("S-home"), item("S-office")}, false);
    EXPECT_FALSE(controller->canPublishDocument()) << "two nodes";
}

// A right click on a row, as Qt gives it to the outline's table: the row
// is selected (the others let go), the outline takes the focus, and the
// list's menu opens with its commands enabled by the list's rules; its
// Rename edits the row's name in place.
TEST_F(BookmarkCommandsTest, ARightClickOpensTheListsMenuForTheRowUnderThePointer)
{
    // Qt delivers an item view's mouse events to its viewport, so the events go there and not to
    // the table. The release reports no button as held, as a real one does. The window's queue is
    // then dispatched before the open menu is looked up.
    const auto rightClick = [&](const char* uid) {
        const platform::Rect cell = outline->frameOfCellAtColumn(outline->columnWithIdentifier(BookmarkController::kNameColumn), rowOf(uid));
        QWidget* viewport = outline->tableWidget()->viewport();
        const QPointF at(cell.midX(), cell.midY());
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
        window->dispatchQueuedEvents();
        return uitest::openMenu();
    };
    // Separators are left out, as they would add titles to the list that are no commands.
    const auto enabled = [](QMenu* menu) {
        QStringList titles;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                titles << action->text();
        return titles;
    };
    // Starts with another row selected and no focus on the outline, so the click has to change
    // both.
    controller->selectItem(node("S-home"));
    window->makeFirstResponder(nullptr);

    QMenu* menu = rightClick("S-work");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(controller->selectedBookmark(), node("S-work"));
    EXPECT_EQ(window->firstResponder(), outline.get());
    EXPECT_EQ(enabled(menu), (QStringList{"Open in New Window", "New Calendar", "New iCalendar", "New Group", "Rename", "Color",
                                          "Reload"}))
        << "a group with nodes: no Delete, no file to show, nothing to publish";
    // Closed before the next click, so that the following lookup cannot find this menu again.
    menu->close();

    menu = rightClick("S-office");
    ASSERT_NE(menu, nullptr);
    // Comparing the whole list shows that S-work, selected by the click before, was let go.
    EXPECT_EQ(controller->selectedNodes(), DyXMLNodeList{node("S-office")});
    EXPECT_TRUE(enabled(menu).contains("Delete") && enabled(menu).contains("Show in File Manager")) << enabled(menu).join(',').toStdString();
    // actions() returns a new list on each call, so begin and end must come from this one copy.
    const QList<QAction*> actions = menu->actions();
    const auto rename = std::find_if(actions.begin(), actions.end(), [](const QAction* a) { return a->text() == "Rename"; });
    ASSERT_NE(rename, actions.end());
    (*rename)->trigger();
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(outline->editedRow(), rowOf("S-office")) << "the name is edited in place";
}

TEST_F(BookmarkCommandsTest, SharedCommandsReachTheListOnlyFromTheFocusedOutline)
{
    controller->selectItem(node("S-link"));
    platform::MenuItem clear(QStringLiteral("Delete"), QStringLiteral("clear:"));
    window->makeFirstResponder(nullptr);
    // Throughout this test the fallback is the opposite of the expected answer, so a validator
    // that gives none fails the check instead of passing it.
    EXPECT_FALSE(outline->validateMenuItem(clear).value_or(true));
    // Performing the action directly skips validation, so the focus rule has to hold here as well.
    outline->performAction(QStringLiteral("clear:"), nullptr);
    EXPECT_TRUE(node("S-link")) << "another view has the focus";

    ASSERT_TRUE(window->makeFirstResponder(outline.get()));
    EXPECT_TRUE(outline->validateMenuItem(clear).value_or(false));
    // Having the focus is not enough: the controller's own rules about the selection still apply.
    controller->selectItem(node("S-work"));
    EXPECT_FALSE(outline->validateMenuItem(clear).value_or(true)) << "a group with nodes";
    controller->selectItem(node("S-link"));
    outline->performAction(QStringLiteral("clear:"), nullptr);
    EXPECT_FALSE(node("S-link"));

    // The colour item gets the colour menu.
    platform::MenuItem colours(QStringLiteral("Color"), QString());
    // The item has no action, so the tag is what identifies it. The call is made for its side
    // effect of attaching the submenu, and its answer is ignored.
    colours.setTag(DyCategoryOutlineView::kColorMenuTag);
    outline->validateMenuItem(colours);
    EXPECT_TRUE(colours.hasSubmenu());
}

} // namespace
