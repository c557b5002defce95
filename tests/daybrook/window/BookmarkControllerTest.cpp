/*
 * Checks how a source list shows its tree, finds nodes, follows the selection, answers other
 * lists' changes and saves. The tests act on the fixture's one controller and outline and read the
 * outcome from the rows, from the notifications posted and from the file on disk. Notifications
 * tie the lists together: each carries its sender, and a list reloads for another's change but not
 * for its own. An observer therefore has to be set up before the step whose announcements it
 * counts.
 */
#include "SourceListFixture.h"

#include "DyDOMModel/DyXMLDocument.h"

using platform::ObjectRef;

namespace {

using BookmarkControllerTest = SourceListFixture;

TEST_F(BookmarkControllerTest, TheOutlineShowsTheWholeTreeWithNamesAndBoxes)
{
    // Just the top level has rows at the start. A leading dash marks each level of depth in this
    // list, so its absence shows that the groups are closed.
    EXPECT_EQ(rows(), (QStringList{"S-home", "S-mirror", "S-subscribed", "S-link", "S-team", "S-empty", "S-note"}));
    EXPECT_EQ(controller->defaultCategory(), node("S-home"));
    EXPECT_EQ(controller->controlView(), outline.get());

    // Nodes with nodes open, a calendar too; a group holding only text does not.
    EXPECT_FALSE(outline->frameOfOutlineCellAtRow(outline->rowForItem(item("S-home"))).isEmpty());
    EXPECT_FALSE(outline->frameOfOutlineCellAtRow(outline->rowForItem(item("S-subscribed"))).isEmpty());
    // An empty frame means that the row has no control to open it.
    EXPECT_TRUE(outline->frameOfOutlineCellAtRow(outline->rowForItem(item("S-note"))).isEmpty());
    EXPECT_TRUE(outline->frameOfOutlineCellAtRow(outline->rowForItem(item("S-empty"))).isEmpty());

    platform::TableColumn* names = outline->tableColumnWithIdentifier(BookmarkController::kNameColumn);
    platform::TableColumn* boxes = outline->tableColumnWithIdentifier(BookmarkController::kShouldDisplayColumn);
    ASSERT_TRUE(names && boxes);
    EXPECT_EQ(outline->columnWithIdentifier(BookmarkController::kShouldDisplayColumn), 0) << "the check box comes first";
    EXPECT_FALSE(names->isEditable()) << "names are edited only after a command";
    // A calendar gives 0 or 1, while groups and other nodes give an empty value. That holds for
    // S-work too, although the check box cell of a group can show a state: a group's box is worked
    // out when the cell is prepared, not handed over as a value.
    const struct {
        const char* uid;
        QVariant name;
        QVariant shown;
    } cases[] = {
        {"S-home", "Home", 1},
        {"S-mirror", "Holidays Copy", 0},
        {"S-work", "Work Set", QVariant()},
        {"S-inbox", "Inbox", 0},
        {"S-subscribed", "Subscribed Calendars", QVariant()},
        {"S-link", "Project Site", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        // Values are asked for by item and not by row, so S-work and S-inbox can be checked while
        // Home is closed. The names come back unescaped.
        EXPECT_EQ(controller->outlineViewObjectValue(outline.get(), names, item(c.uid)), c.name);
        EXPECT_EQ(controller->outlineViewObjectValue(outline.get(), boxes, item(c.uid)), c.shown);
    }

    // The names take what the boxes leave as the list is narrowed or widened.
    for (const double width : {180.0, 340.0}) {
        outline->setFrameSize(platform::Size(width, 420));
        // Lets a queued layout run before the widths are read.
        QCoreApplication::processEvents();
        // The box column keeps its 18 and the names take the rest: 162 of 180, then 322 of 340.
        // Both must add up exactly, or the list would leave a gap or scroll sideways.
        EXPECT_EQ(names->width() + boxes->width(), width) << width;
        EXPECT_EQ(boxes->width(), 18) << width;
    }
}

TEST_F(BookmarkControllerTest, LookUpsFindNodesByNameIdentifierURLAndDocument)
{
    // Two nodes point at this file, S-feed and S-mirror, so the result shows where the search
    // began.
    const QString holidays = QStringLiteral("file://") + path(QStringLiteral("Downloads/holidays.ics"));
    EXPECT_EQ(controller->categoryWithName(QStringLiteral("Work Set")), node("S-work")) << "the name unescaped";
    EXPECT_EQ(controller->categoryWithName(QStringLiteral("S-alpha")), node("S-alpha")) << "or the identifier";
    // The name is compared in its unescaped form, so the stored form finds nothing.
    EXPECT_EQ(controller->categoryWithName(QStringLiteral("Work%20Set")), nullptr);
    EXPECT_EQ(controller->categoryForID(QStringLiteral("S-office")), node("S-office"));
    EXPECT_EQ(controller->categorySimilar({{"uid", "S-alpha"}}), node("S-alpha"));
    EXPECT_EQ(controller->categoryForDocument(), node("S-home"));

    // With nothing selected a URL is looked for under "Subscribed Calendars" first.
    EXPECT_EQ(controller->categoryForURLString(holidays), node("S-feed"));
    // From the selected node first: its own subtree holds the other copy.
    controller->selectItem(node("S-mirror"));
    EXPECT_EQ(controller->categoryForURLString(holidays), node("S-mirror"));
    // The selected node answers its identifier without a search, even when another node has it too.
    const DyXMLNodeRef mirror = node("S-mirror");
    // S-mirror borrows the uid of S-office, so two nodes answer to it. The reference was fetched
    // beforehand, because the node cannot be found under its own uid in the meantime.
    mirror->setStringValueForAttributeWithName(QStringLiteral("S-office"), QStringLiteral("uid"));
    EXPECT_EQ(controller->categoryForID(QStringLiteral("S-office")), mirror);
    // The uid is put back because S-mirror is looked up by it again further down.
    mirror->setStringValueForAttributeWithName(QStringLiteral("S-mirror"), QStringLiteral("uid"));

    // The package of an element's document.
    auto document = DyXMLDocument::document();
    // The location is a file inside the package. The lookup must go from events.xml up to
    // Docs/Office.calendar, which is what the node refers to.
    document->setLocation(DyDocumentLocation::withPath(path(QStringLiteral("Docs/Office.calendar/events.xml"))));
    auto element = DyXMLElement::elementWithTagName(QStringLiteral("event"));
    // The element gets a plain pointer to its document, so the document is held in a local that
    // lasts until the lookup is done.
    element->setOwnerDocument(document.get());
    // Selecting nothing selects the first row, S-home. The S-office found next can thus come from
    // the element's document alone and not from the selection.
    controller->selectItem(nullptr);
    EXPECT_EQ(controller->categoryForElement(element.get()), node("S-office"));

    // The calendars of the window's document, and no other.
    ASSERT_TRUE(controller->calendarForNode(node("S-home")));
    EXPECT_EQ(controller->calendarForNode(node("S-home"))->uniqueID(), QStringLiteral("S-home"));
    ASSERT_TRUE(controller->calendarForNode(node("S-office")));
    EXPECT_EQ(controller->calendarForNode(node("S-office"))->uniqueID(), QStringLiteral("S-office"));
    // S-mirror is a calendar but not one of the window's document, and S-link is no calendar. Both
    // give null, so callers must check the result.
    EXPECT_EQ(controller->calendarForNode(node("S-mirror")), nullptr);
    EXPECT_EQ(controller->calendarForNode(node("S-link")), nullptr);
}

TEST_F(BookmarkControllerTest, SearchPathsAreTheFolderOfTheNamedFile)
{
    const std::pair<const char*, const char*> cases[] = {
        {"file:///Library/Calendars/Work.calendar/events.xml", "file:///Library/Calendars/Work.calendar"},
        {"file:///Work.calendar/notes.xml", "file:///Work.calendar"},
        {"http://example.org/cal/feed.ics", "http://example.org/cal"},
        {"/Users/me/Work.calendar/events.xml", "/Users/me/Work.calendar/events.xml"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(BookmarkController::searchPathForPath(QString::fromUtf8(given)), QString::fromUtf8(expected)) << given;
}

TEST_F(BookmarkControllerTest, SelectingANodeOpensTheGroupsAboveItAndIsAnnounced)
{
    const auto selections = Posted::observing(BookmarkController::kCategorySelected);
    // The result is the node's row once the groups are open. S-home is 0, S-inbox 1, S-work 2,
    // S-office 3 and S-projects 4, which puts S-alpha at 5.
    EXPECT_EQ(controller->expandParentForNode(node("S-alpha"), false), 5);
    EXPECT_EQ(rows(), (QStringList{"S-home", "-S-inbox", "-S-work", "--S-office", "--S-projects", "---S-alpha", "S-mirror",
                                   "S-subscribed", "S-link", "S-team", "S-empty", "S-note"}));
    EXPECT_EQ(outline->selectedRows(), std::vector<int>{5});
    // S-home lies above S-alpha as well, yet it is not among the three announcements. A listener
    // must expect the groups on the way before the node it waits for.
    ASSERT_EQ(selections->seen.size(), 3u) << "the groups are selected on the way, the outer one first";
    EXPECT_EQ(platform::objectFromVariant(selections->seen[0].value("Category")), item("S-work"));
    EXPECT_EQ(platform::objectFromVariant(selections->seen[1].value("Category")), item("S-projects"));
    EXPECT_EQ(platform::objectFromVariant(selections->seen[2].value("Category")), item("S-alpha"));
    // The sender lets a listener tell one list's announcements from another's.
    EXPECT_EQ(platform::objectFromVariant(selections->seen[2].value("Sender")).get(), controller.get());

    // The flag opens the node itself too.
    outline->collapseItem(node("S-projects"));
    // S-projects was closed on its own before this. It must start closed, or the check below could
    // find it still open from the first step.
    outline->collapseItem(node("S-work"));
    // Without the flag just the groups above are opened, so S-work opens and S-projects is
    // selected but stays closed.
    controller->selectCategory(node("S-projects"), false);
    EXPECT_FALSE(outline->isItemExpanded(node("S-projects").get()));
    controller->selectCategoryWithName(QStringLiteral("Projects"), true);
    EXPECT_TRUE(outline->isItemExpanded(node("S-projects").get()));

    // Nothing found, or a node outside the shown tree: the selection stays.
    const size_t before = selections->seen.size();
    controller->selectCategoryWithName(QStringLiteral("Nowhere"));
    // A new element belongs to no tree, so it has no row and the result is -1. The count taken
    // above leaves out whatever the closing and selecting before it announced.
    EXPECT_EQ(controller->expandParentForNode(DyXMLElement::elementWithTagName(QStringLiteral("Category")), true), -1);
    EXPECT_EQ(selectedUids(), QStringList{"S-projects"});
    EXPECT_EQ(selections->seen.size(), before);

    // Nothing given selects the first row; clearing the selection is announced without a category.
    controller->selectItem(nullptr);
    EXPECT_EQ(selectedUids(), QStringList{"S-home"});
    outline->deselectAll();
    // Reading the last entry of an empty list is undefined, so this stops the test first.
    ASSERT_FALSE(selections->seen.empty());
    EXPECT_FALSE(selections->seen.back().contains("Category"));
    EXPECT_TRUE(selections->seen.back().contains("Sender"));
    EXPECT_TRUE(controller->needsSelectionForElement(nullptr)) << "nothing selected";
}

TEST_F(BookmarkControllerTest, OnlyAnotherListsChangeReloadsTheList)
{
    controller->selectItem(node("S-link"));
    auto added = DyXMLElement::elementWithTagName(QStringLiteral("Category"));
    added->setStringValueForAttributeWithName(QStringLiteral("S-new"), QStringLiteral("uid"));
    // The node goes straight into the tree without the outline being told, so the row count shows
    // whether a reload took place.
    root->insertChild(added, 1);

    // Its own announcement changes nothing.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        BookmarkController::kCategoriesChanged, QVariantMap{{"Sender", platform::objectVariant(controller.get())}});
    // The tree has eight nodes at the top by now. Seven rows mean that the list ignored an
    // announcement bearing its own name as sender, which spares it a reload after each change it
    // makes itself.
    EXPECT_EQ(outline->numberOfRows(), 7);

    // This controller is used just as a sender that differs from the one under test.
    auto otherList = std::make_shared<BookmarkController>();
    platform::NotificationCenter::defaultCenter().postNotificationName(
        BookmarkController::kCategoriesChanged, QVariantMap{{"Sender", platform::objectVariant(otherList.get())}});
    EXPECT_EQ(rows().mid(0, 3), (QStringList{"S-home", "S-new", "S-mirror"}));
    // The selection is kept by node and not by row number: the new node at row 1 pushes S-link
    // from row 3 to row 4.
    EXPECT_EQ(selectedUids(), QStringList{"S-link"}) << "the selection stays with its node";

    // An unlocked calendar redraws its lock away.
    root->removeChild(added);
    // This announcement names no sender. The count going back from 8 to 7 shows that the list read
    // the tree again, since a mere redraw would keep the removed row.
    platform::NotificationCenter::defaultCenter().postNotificationName(BookmarkController::kCalendarUnlocked);
    EXPECT_EQ(outline->numberOfRows(), 7);
}

TEST_F(BookmarkControllerTest, SavingWritesTheTreeAndAFailedWriteIsToldAndWrittenLater)
{
    const auto changes = Posted::observing(BookmarkController::kCategoriesChanged);
    // The attribute is set in its escaped form, which is how it is stored and written. This
    // changes the tree in memory, and the save on the next line puts it on disk.
    node("S-link")->setStringValueForAttributeWithName(QStringLiteral("Site%20One"), QStringLiteral("name"));
    EXPECT_TRUE(controller->saveChangesForItem(node("S-link")));
    EXPECT_TRUE(treeOnDisk().contains("name=\"Site%20One\""));
    EXPECT_TRUE(controller->saveChangesForCategory(node("S-link"), QStringLiteral("Color")));
    EXPECT_TRUE(controller->saveChangesForCategory(node("S-link"), QString()));
    ASSERT_EQ(changes->seen.size(), 3u);
    // Saving an item announces no Key at all, while saving a category passes on the one it was
    // given, even an empty one. A listener can tell the two cases apart.
    EXPECT_FALSE(changes->seen[0].contains("Key"));
    EXPECT_EQ(changes->seen[1].value("Key"), QStringLiteral("Color"));
    EXPECT_EQ(changes->seen[2].value("Key"), QStringLiteral(""));

    // Something that is no file stands where the tree is written.
    const QString file = path(QStringLiteral("categories.xml"));
    ASSERT_TRUE(QFile::remove(file));
    // A folder with something in it takes the place of the file. It can neither be opened for
    // writing nor be replaced by a new file, so the save must fail.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/blocked")));
    node("S-link")->setStringValueForAttributeWithName(QStringLiteral("Site%20Two"), QStringLiteral("name"));
    EXPECT_FALSE(controller->saveChangesForItem(node("S-link")));
    QMessageBox* alert = theAlert();
    ASSERT_TRUE(alert);
    // Just the beginning is compared, because the rest of the text is not fixed here.
    EXPECT_TRUE(alert->text().startsWith(QStringLiteral("Can't write categories to file"))) << alert->text().toStdString();
    EXPECT_FALSE(alert->informativeText().isEmpty()) << "the reason";
    // Whatever the first button is called, it closes the alert.
    answer(alert->buttons().front()->text());
    EXPECT_EQ(changes->seen.size(), 3u) << "nothing announced";
    EXPECT_EQ(CategoryExtensions::categoryName(*node("S-link")), QStringLiteral("Site Two")) << "the tree keeps the change";

    ASSERT_TRUE(QDir(file).removeRecursively());
    // Another node is saved on purpose. Each save writes the whole tree, so the change to S-link
    // that could not be written before goes out with it.
    EXPECT_TRUE(controller->saveChangesForItem(node("S-office")));
    EXPECT_TRUE(treeOnDisk().contains("name=\"Site%20Two\"")) << "the next save writes it";
}

} // namespace
