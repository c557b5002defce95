/*
 * Drives a source list through renaming, hiding, showing and colouring its calendars, and compares
 * the node in memory, the outline's cells and the tree file on disk. The base fixture supplies the
 * tree, the outline, the window's document and the helpers that find and answer alerts. A rename
 * runs through renameTo, which ends the edit and leaves a question open, so a test first reads the
 * alert, then answers it by its button's text, then looks at the result. Row numbers change with
 * the tree and are looked up anew for each use.
 */
#include "SourceListFixture.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "daybrook/model/CalendarItemEditor.h"
#include "daybrook/views/CategoryColorSwitchCell.h"
#include "daybrook/views/ImageAndTextCell.h"
#include "daybrookLogic/Appointment.h"
#include "platform/ui/Color.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/Menu.h"

#include <QColor>

using platform::ObjectRef;
namespace Cat = CategoryExtensions;

namespace {

// Adds to the shared fixture an opened Home branch and helpers that work by uid, so that tests
// name nodes and not rows. The helpers read the same outline, controller and owner that the tests
// check.
class BookmarkEditingTest : public SourceListFixture {
protected:
    void SetUp() override
    {
        // The base must run first, because it makes the outline and the nodes used on the next
        // line.
        SourceListFixture::SetUp();
        // The second argument opens the levels below Home too. S-alpha lies three levels down, and
        // without this it would have no row to click or to prepare a cell for.
        outline->expandItem(node("S-home"), true);
    }

    // The number holds until the outline is reloaded or a group is opened or closed, so ask again
    // and do not keep it.
    int rowOf(const char* uid) const { return outline->rowForItem(item(QString::fromLatin1(uid))); }
    int nameColumn() const { return outline->columnWithIdentifier(BookmarkController::kNameColumn); }

    // Starts a rename of the node as the menu command does and types the text into the editor.
    QLineEdit* renameTo(const char* uid, const QString& text)
    {
        // The rename command gets no sender here and finds its node through the selection, so the
        // node must be selected first.
        controller->selectItem(node(QString::fromLatin1(uid)));
        controller->renameCalendar(nullptr);
        QLineEdit* line = editor();
        EXPECT_TRUE(line);
        // The ASSERT macros return void and cannot be used in a function that returns a pointer.
        // Hence the expectation with a return by hand; a caller that needs the editor must check
        // for null itself.
        if (!line)
            return nullptr;
        EXPECT_EQ(outline->editedRow(), rowOf(uid));
        line->setText(text);
        // Return commits the text, which is the moment the controller accepts the name, refuses it
        // or asks about it.
        uitest::sendKey(line, Qt::Key_Return);
        // Runs what ending the edit has queued, so the caller finds the alert or the finished
        // rename. The edit may be over by then, so the returned pointer should be tested for null
        // and not used further.
        QCoreApplication::processEvents();
        return line;
    }

    // Parses the written file afresh, so a change that stayed in memory is not mistaken for a
    // saved one. The uid is searched at any depth below the categories element. A failure at any
    // step gives an empty string, which fails a comparison with a real name. The value is returned
    // as stored, still escaped: Work Set would come back as Work%20Set.
    QString nameOnDisk(const char* uid) const
    {
        const auto document = DyXMLDocument::documentWithData(treeOnDisk().toUtf8());
        const auto categories = document ? document->elementWithName(QStringLiteral("categories")) : nullptr;
        const auto element = categories ? categories->childMatchingAttribute(QString::fromLatin1(uid), QStringLiteral("uid"), true) : nullptr;
        return element ? element->attributeValueForName(QStringLiteral("name")) : QString();
    }

    // Gives the calendar of the window's document unsaved changes.
    void changeCalendar(const char* name)
    {
        // The uid is built from the calendar's name, so events put into two calendars within one
        // test stay distinct: changed-Alpha and changed-Office.
        auto event = std::make_shared<Appointment>();
        event->setUid(QStringLiteral("changed-%1").arg(QString::fromLatin1(name)));
        event->setStartTime(platform::CalendarDate::dateWithYear(2026, 12, 15, 10, 0, 0));
        event->setEndTime(platform::CalendarDate::dateWithYear(2026, 12, 15, 11, 0, 0));
        // The insertion goes through the model's editor, which marks the calendar changed. The
        // name must belong to a package that the window's document holds, or the lookup below
        // finds no calendar.
        CalendarItemEditor(*owner.doc->model).insertEvent(event, DyDocumentLocation::withName(packageKey(QString::fromLatin1(name))));
        const DyCalendarRef calendar = owner.doc->model->calendarForPath(DyDocumentLocation::withName(packageKey(QString::fromLatin1(name))));
        // A failed ASSERT leaves this helper and not the test that called it, so the test would
        // run on without the changes it counts on.
        ASSERT_TRUE(calendar && calendar->hasChanges());
    }
};

TEST_F(BookmarkEditingTest, ANameAnotherNodeAnswersToKeepsTheEditorOpenWithAnAlert)
{
    // A name is taken if another node has it as its name or as its identifier: Work Set is the
    // name of S-work, and S-alpha is a uid.
    for (const QString& taken : {QStringLiteral("Work Set"), QStringLiteral("S-alpha")}) {
        SCOPED_TRACE(taken.toStdString());
        QLineEdit* line = renameTo("S-office", taken);
        ASSERT_TRUE(line);
        QMessageBox* alert = theAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), QStringLiteral("Rename Calendar"));
        EXPECT_EQ(alert->informativeText(),
                  QStringLiteral("A calendar with name %1 already exists. Please enter a new name.").arg(taken));
        // The alert has to be answered before the editor is looked at, and the refused text must
        // not have reached the node by then.
        answer(QStringLiteral("Ok"));
        EXPECT_EQ(outline->editedRow(), rowOf("S-office")) << "editing goes on";
        EXPECT_EQ(Cat::categoryName(*node("S-office")), QStringLiteral("Office"));
        // Drops the edit without committing it. The refused text would otherwise still be in an
        // open editor when the next pass starts its own rename.
        outline->abortEditing();
    }
    // Its own name is no clash: it ends the edit and asks nothing.
    renameTo("S-office", QStringLiteral("Office"));
    EXPECT_TRUE(openAlerts().isEmpty());
    EXPECT_EQ(outline->editedRow(), -1);
    EXPECT_EQ(outline->selectedRows(), std::vector<int>{rowOf("S-office")}) << "Return keeps the row";
    // The column can be edited just for the length of a rename, so it must be closed again once
    // the edit ends.
    EXPECT_FALSE(outline->tableColumnWithIdentifier(BookmarkController::kNameColumn)->isEditable());
}

TEST_F(BookmarkEditingTest, RenameFileMovesThePackageAndRegistersTheDocumentAgain)
{
    // Kept before the rename, because the node's href is replaced when the package moves.
    const QString oldKey = node("S-home")->attributeValueForName(QStringLiteral("href"));
    renameTo("S-home", QStringLiteral("House"));
    QMessageBox* alert = theAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Should the name of the corresponding calendar file be set to House?"));
    answer(QStringLiteral("Rename File"));

    // Looks for the file inside the package, which shows that the folder moved with its content
    // and was not made anew and empty.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Docs/House.calendar/events.xml"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Docs/Home.calendar"))));
    const QString newKey = node("S-home")->attributeValueForName(QStringLiteral("href"));
    // Just the end is compared, since the part before it depends on where the fixture put its
    // folder.
    EXPECT_TRUE(newKey.endsWith(QStringLiteral("/Docs/House.calendar"))) << newKey.toStdString();
    // The whole list is compared, so a second registration would fail here as well as a wrong pair
    // of keys.
    EXPECT_EQ(owner.registrations, QStringList{oldKey + QStringLiteral(" -> ") + newKey});
    EXPECT_EQ(nameOnDisk("S-home"), QStringLiteral("House"));
    // The move changes the node's href, and the selection must still rest on the same node
    // afterwards.
    EXPECT_EQ(selectedUids(), QStringList{"S-home"});
}

// Keeping the file lets name and package drift apart: the node becomes Family while the package
// stays Home.calendar. The question depends on the package's name and not on the node's former
// name.
TEST_F(BookmarkEditingTest, DontRenameFileKeepsTheFileAndALaterRenameToItsNameAsksNothing)
{
    const QString href = node("S-home")->attributeValueForName(QStringLiteral("href"));
    renameTo("S-home", QStringLiteral("Family"));
    answer(QStringLiteral("Don't Rename File"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Docs/Home.calendar/events.xml"))));
    EXPECT_EQ(node("S-home")->attributeValueForName(QStringLiteral("href")), href);
    EXPECT_EQ(owner.selectedPaths, QStringList{href}) << "the document stays on the old file";
    EXPECT_EQ(nameOnDisk("S-home"), QStringLiteral("Family"));

    // From Family back to Home is a real change of name, but the package is already called
    // Home.calendar, so there is nothing to ask and the name is saved at once.
    renameTo("S-home", QStringLiteral("Home"));
    EXPECT_TRUE(openAlerts().isEmpty());
    EXPECT_EQ(nameOnDisk("S-home"), QStringLiteral("Home"));
}

TEST_F(BookmarkEditingTest, CancelPutsTheOldNameBackAsItWasStoredAndSavesNothing)
{
    // The stored name holds an escaped percent sign: %25 is read as a percent sign, so Office%2541
    // shows as Office%41. Putting the shown text back unescaped would store Office%41, which then
    // reads as OfficeA.
    node("S-office")->setStringValueForAttributeWithName(QStringLiteral("Office%2541"), QStringLiteral("name"));
    ASSERT_TRUE(controller->saveChangesForItem(node("S-office")));
    // Taken after the odd name was saved, so that the comparison below covers the cancelled rename
    // alone.
    const QString before = treeOnDisk();
    renameTo("S-office", QStringLiteral("Bureau"));
    answer(QStringLiteral("Cancel"));
    EXPECT_EQ(node("S-office")->attributeValueForName(QStringLiteral("name")), QStringLiteral("Office%2541"));
    EXPECT_EQ(Cat::categoryName(*node("S-office")), QStringLiteral("Office%41"));
    // Comparing the whole file also catches a change to another node.
    EXPECT_EQ(treeOnDisk(), before);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Docs/Office.calendar/events.xml"))));
}

// The editor opens for these nodes too, as renameTo expects one, so the refusal comes when the
// text is committed. It is silent: no alert, the old name kept and nothing written.
TEST_F(BookmarkEditingTest, EmptyNamesAndTheSubscriptionsGroupAreNotRenamed)
{
    const QString before = treeOnDisk();
    renameTo("S-link", QString());
    renameTo("S-subscribed", QStringLiteral("Feeds"));
    EXPECT_TRUE(openAlerts().isEmpty());
    EXPECT_EQ(Cat::categoryName(*node("S-link")), QStringLiteral("Project Site"));
    EXPECT_EQ(Cat::categoryName(*node("S-subscribed")), QStringLiteral("Subscribed Calendars"));
    EXPECT_EQ(treeOnDisk(), before);
    // A refused name must close the column again just as an accepted one does.
    EXPECT_FALSE(outline->tableColumnWithIdentifier(BookmarkController::kNameColumn)->isEditable());

    // A group is renamed without a question about files.
    renameTo("S-work", QStringLiteral("Jobs"));
    EXPECT_TRUE(openAlerts().isEmpty());
    EXPECT_EQ(nameOnDisk("S-work"), QStringLiteral("Jobs"));
}

TEST_F(BookmarkEditingTest, TheCheckBoxesFollowTheWindowsOwnCalendar)
{
    // The cells follow whether the program is active. Setting it here makes the editable check
    // below independent of how the tests are run.
    platform::ApplicationActivation::setActive(false);
    // A state of 1 is a set box, 0 an empty one and -1 no box. The partial mark is kept apart from
    // the state, so a box can be set and partial at once, as the moved S-mirror shows at the end.
    const struct {
        const char* uid;
        int state;
        bool partial;
        bool enabled;
    } cases[] = {
        {"S-home", 1, false, false},      // the window's own calendar
        {"S-inbox", 0, false, true},      // inside, hidden
        {"S-work", 1, false, true},       // a smart group inside, shown
        {"S-office", 1, false, true},     // shown and part of the window's document
        {"S-mirror", -1, false, false},   // outside: no box
        {"S-link", -1, false, false},     // not a calendar
        {"S-empty", -1, false, false},    // a group without calendars
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        // Column 0 holds the check boxes. The cast gives null if another kind of cell stands
        // there, which the next line catches.
        const auto cell = std::dynamic_pointer_cast<CategoryColorSwitchCell>(outline->preparedCellAtColumn(0, rowOf(c.uid)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->state(), c.state);
        EXPECT_EQ(cell->categoryMixedState(), c.partial);
        EXPECT_EQ(cell->isEnabled(), c.enabled);
        EXPECT_FALSE(cell->isEditable()) << "the program is not active";
    }
    // A hidden group with a shown calendar below it shows the partial box.
    node("S-work")->setStringValueForAttributeWithName(QStringLiteral("false"), QStringLiteral("display"));
    // No reload is needed after changing the attribute, because the cell reads the node when it is
    // prepared. S-work itself is now hidden while S-office below it is still shown, which gives an
    // empty box with the partial mark.
    const auto work = std::dynamic_pointer_cast<CategoryColorSwitchCell>(outline->preparedCellAtColumn(0, rowOf("S-work")));
    EXPECT_EQ(work->state(), 0);
    EXPECT_TRUE(work->categoryMixedState());
    // A shown calendar the window's document does not show is partly shown.
    const auto mirror = node("S-mirror");
    mirror->setStringValueForAttributeWithName(QStringLiteral("true"), QStringLiteral("display"));
    // S-mirror now lies inside Home and so gets a box, although the window's document holds no
    // calendar for it.
    node("S-home")->appendChild(mirror);
    // The tree was changed behind the outline's back, so it must reload before the row of S-mirror
    // is looked up.
    outline->reloadData();
    const auto moved = std::dynamic_pointer_cast<CategoryColorSwitchCell>(outline->preparedCellAtColumn(0, rowOf("S-mirror")));
    EXPECT_EQ(moved->state(), 1);
    EXPECT_TRUE(moved->categoryMixedState());
}

TEST_F(BookmarkEditingTest, HidingAGroupWithAChangedCalendarTwoLevelsDownAsksAndSaveSaves)
{
    // S-alpha lies in S-projects, which lies in S-work, so the check for changes must go further
    // down than the group's direct nodes.
    changeCalendar("Alpha");
    // The observer has to stand before the click, and it stays for the whole test so that the
    // cancelled click can be counted too.
    const auto toggled = Posted::observing(BookmarkController::kCategoryToggled);
    uitest::clickCell(*outline, 0, rowOf("S-work"));
    QMessageBox* alert = theAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Save Calendar"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Some calendars in group Work Set has changes."));
    EXPECT_TRUE(Cat::shouldDisplay(*node("S-work"))) << "nothing changes before the answer";

    answer(QStringLiteral("Save"));
    // Saving comes before hiding: the window's owner is asked to save once, and the calendar has
    // no changes left when the group goes.
    EXPECT_EQ(owner.saves, 1);
    EXPECT_FALSE(owner.doc->model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(packageKey("Alpha")))) << "written";
    EXPECT_FALSE(Cat::shouldDisplay(*node("S-work")));
    // The text matches the two attributes side by side and escaped, as they are written. An
    // attribute written between them would break this check though nothing else is wrong.
    EXPECT_TRUE(treeOnDisk().contains(QStringLiteral("name=\"Work%20Set\" display=\"false\"")));
    // Hiding a group is announced once, for the group itself, and not again for the calendars
    // below it.
    ASSERT_EQ(toggled->seen.size(), 1u);
    EXPECT_EQ(platform::objectFromVariant(toggled->seen[0].value("Category")), item("S-work"));

    // Cancel leaves a changed calendar shown.
    changeCalendar("Office");
    // S-office lies in S-work, which was just hidden, yet it still counts as shown and asks before
    // it goes. Hiding a group leaves the flags of its nodes alone.
    uitest::clickCell(*outline, 0, rowOf("S-office"));
    EXPECT_EQ(theAlert()->informativeText(), QStringLiteral("Calendar Office has changes."));
    answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(Cat::shouldDisplay(*node("S-office")));
    // The count is still the one from hiding the group, so a cancelled click announces nothing.
    EXPECT_EQ(toggled->seen.size(), 1u);
}

TEST_F(BookmarkEditingTest, AMissingPackageAsksAndCreateMakesIt)
{
    // A plain path, since the alert shows the package as a path and not as the URL kept in the
    // node's href.
    const QString package = path(QStringLiteral("Docs/Inbox.calendar"));
    uitest::clickCell(*outline, 0, rowOf("S-inbox"));
    QMessageBox* alert = theAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Missing Calendar"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Can't find calendar Inbox with path %1").arg(package));
    answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(Cat::shouldDisplay(*node("S-inbox")));
    EXPECT_TRUE(treeOnDisk().contains(QStringLiteral("name=\"Inbox\" display=\"false\"")));

    // Cancel left the node hidden, so the same click is again a request to show it and brings the
    // question back.
    uitest::clickCell(*outline, 0, rowOf("S-inbox"));
    answer(QStringLiteral("Create"));
    // A calendar package is a folder, so a plain file of this name would not do.
    EXPECT_TRUE(QFileInfo(package).isDir());
    EXPECT_TRUE(Cat::shouldDisplay(*node("S-inbox")));
    EXPECT_TRUE(treeOnDisk().contains(QStringLiteral("name=\"Inbox\" display=\"true\"")));
}

TEST_F(BookmarkEditingTest, ColoursAreStoredWithTheirKeyAndWhiteRemovesTheColour)
{
    const auto changes = Posted::observing(BookmarkController::kCategoriesChanged);
    controller->selectItem(node("S-office"));
    platform::MenuItem red(QStringLiteral("Red"), QStringLiteral("colorMenuAction:"));
    // The menu action takes the colour from the item that sent it, so the item must carry it
    // before the call.
    red.setRepresentedObject(QVariant::fromValue(QColor(255, 0, 0)));
    controller->colorMenuAction(&red);
    EXPECT_EQ(Cat::colorString(*node("S-office")), QStringLiteral("#ff0000"));
    // One change posts one announcement, and its Key tells other lists what was changed.
    ASSERT_EQ(changes->seen.size(), 1u);
    EXPECT_EQ(changes->seen[0].value("Key"), QStringLiteral("Color"));

    controller->setColor(platform::Color::fromQt(QColor(255, 0, 0)));
    EXPECT_EQ(changes->seen.size(), 1u) << "the same colour saves nothing";

    // White stands for no colour: the attribute is removed and not stored as #ffffff. Removing it
    // is a change too, so the count below goes from 1 to 2.
    controller->setColor(platform::Color::fromQt(QColor(255, 255, 255)));
    EXPECT_FALSE(node("S-office")->attributeForName(QStringLiteral("color")));
    EXPECT_FALSE(treeOnDisk().contains(QStringLiteral("#cc3333")));
    EXPECT_EQ(changes->seen.size(), 2u);
}

TEST_F(BookmarkEditingTest, RowsShowTheColourTheBoldOwnCalendarAndTheLock)
{
    node("S-office")->setStringValueForAttributeWithName(QStringLiteral("yes"), QStringLiteral("shared"));
    // The lock is set on the calendar in the window's document and, further down, on the one the
    // shared registry keeps under the node's uid.
    owner.doc->model->calendarForPath(DyDocumentLocation::withName(packageKey("Office")))->setLocked(true);
    DyCalendarManager& registry = DyCalendarManager::sharedCalendarManager();
    ASSERT_TRUE(registry.calendarForIdentifier(QStringLiteral("S-office")));
    registry.calendarForIdentifier(QStringLiteral("S-office"))->setLocked(true);

    // Prepares the cell for the row on each call. The result is read at once and not kept, so a
    // check does not depend on one row's cell lasting while another is prepared.
    const auto label = [&](const char* uid) {
        return std::dynamic_pointer_cast<ImageAndTextCell>(outline->preparedCellAtColumn(nameColumn(), rowOf(uid)));
    };
    EXPECT_TRUE(label("S-home")->font().hasTrait(platform::BoldFontMask)) << "the window's own calendar";
    EXPECT_FALSE(label("S-office")->font().hasTrait(platform::BoldFontMask));
    EXPECT_TRUE(label("S-office")->isLocked());
    EXPECT_FALSE(label("S-alpha")->isLocked());
    // This follows the display state: Home is shown and Inbox is hidden. S-link is no calendar and
    // has nothing to click.
    EXPECT_TRUE(label("S-home")->isClicked());
    EXPECT_FALSE(label("S-inbox")->isClicked());
    EXPECT_FALSE(label("S-link")->clickable());

    const QImage picture = outline->renderToImage();
    uitest::savePNG(picture, QStringLiteral("source-list"));
    // The name of Home sits on its (blue) colour, Inbox's on none.
    const auto probe = [&](const char* uid) {
        // The cell's frame is in points. The point tested lies 6 to the right of the image and
        // halfway down the row, on the background that the colour fills.
        const platform::Rect cell = outline->frameOfCellAtColumn(nameColumn(), rowOf(uid));
        const platform::Rect image = label(uid)->imageFrameForCellFrame(cell);
        // Turns points into pixels of the picture. A list 200 points wide drawn 400 pixels wide
        // gives 2, so an image ending at 24 is probed at (24 + 6) * 2 = 60.
        const double scale = picture.width() / outline->frame().size.width;
        return picture.pixelColor(int((image.maxX() + 6) * scale), int(cell.midY() * scale));
    };
    const QColor home = probe("S-home"), inbox = probe("S-inbox");
    // Blue less red tells a blue ground from a neutral one however light it is: white gives 255 -
    // 255 = 0. The gap between the limits of 60 and 20 leaves room for drawing differences.
    EXPECT_GT(home.blue() - home.red(), 60) << home.name().toStdString();
    EXPECT_LT(std::abs(inbox.blue() - inbox.red()), 20) << inbox.name().toStdString();
}

} // namespace
