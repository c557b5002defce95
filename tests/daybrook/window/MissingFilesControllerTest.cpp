/*
 * Drives the window that lists calendars which failed to load, from its outline and button to the
 * reload request it posts. SetUp writes a real Tree.xml with one local and one remote category,
 * makes calendars of them and gives the controller two failed loads through the displayURLs
 * override. Reloads keeps the dictionary of each request posted to the default notification
 * center, and the tests compare its entries with the fixture's own objects.
 */
#include "daybrook/window/MissingFilesController.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TextField.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A document of the calendars of a tree.
class TreeDocument : public DyCalendarDocument {
public:
    QString documentRepositoryName() const override { return QStringLiteral("Tree"); }
    // No calendar is needed: the tests use this document only to recognise it again in the posted
    // request.
    DyCalendarRef calendar() const override { return nullptr; }
    void setCalendar(const DyCalendarRef&) override {}
    DyCalendarList calendars() const override { return {}; }
};

// The reload requests posted.
struct Reloads {
    std::vector<QVariantMap> posted;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    Reloads()
    {
        // The handler writes through this, so a Reloads must stay where it was built and not be
        // copied.
        platform::NotificationCenter::defaultCenter().addObserver(
            token, MissingFilesController::ReloadDocumentNotification, QVariant(),
            [this](const platform::Notification& notification) { posted.push_back(notification.objectDictionary()); });
    }
};

// The window over the failed loads a test gives.
class GivenMissingFiles : public MissingFilesController {
public:
    // The controller's rows come from missing through this override; the optional holds a value
    // even when the list is empty.
    std::optional<DyLoadList> displayURLs() const override { return missing; }
    DyLoadList missing;
};

class MissingFilesControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(folder.isValid());
        const QString tree = folder.filePath(QStringLiteral("Tree.xml"));
        QFile file(tree);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The local href leads nowhere, as "old place" is not created. Encoding turns its space
        // into %20, which a further arg call on the result would take for a place marker, so this
        // value must be filled in last.
        file.write(QStringLiteral("<Categories>"
                                  "<Category uid=\"M\" name=\"Moved\" type=\"iCalendar\" display=\"true\" href=\"%1\"/>"
                                  "<Category uid=\"R\" name=\"Remote\" type=\"iCalendar\" display=\"true\" "
                                  "href=\"http://127.0.0.1:9/missing.ics\"/>"
                                  "</Categories>")
                       .arg(QUrl::fromLocalFile(folder.filePath(QStringLiteral("old place/Moved.ics"))).toString(QUrl::FullyEncoded))
                       .toUtf8());
        // Closed first so that the buffered text is on disk when the tree is read.
        file.close();
        categories = DyXMLDocument::documentWithContentsOfFile(tree);
        ASSERT_TRUE(categories && categories->rootElement());
        // The container holds the root element, "Categories".
        ASSERT_EQ(categories->rootElement()->childNodes().size(), 1u);
        const DyXMLNodeList& nodes = categories->rootElement()->childNodes()[0]->childNodes();
        ASSERT_EQ(nodes.size(), 2u);
        // Both calendars are built on nodes of this tree, so a new location stored for moved can
        // be checked in its category and in Tree.xml.
        moved = DyCalendar::calendarWithCategory(nodes[0]);
        remote = DyCalendar::calendarWithCategory(nodes[1]);
        DyLoadGroup group;
        group.document = document;
        group.urlArray = {DyLoadEntry{moved->usedLocation(), moved->usedLocation(), QStringLiteral("failed"), moved, {}},
                          DyLoadEntry{remote->usedLocation(), remote->usedLocation(), QStringLiteral("404"), remote, {}}};
        // A second load that failed the same way adds no rows.
        group.identifier = 1;
        DyLoadGroup again = group;
        again.identifier = 2;
        controller->missing = {group, again};
        controller->showWindow(nullptr);
    }
    void TearDown() override { controller->orderOut(); }

    QTemporaryDir folder;
    std::shared_ptr<DyXMLDocument> categories;
    DyCalendarRef moved, remote;
    std::shared_ptr<TreeDocument> document = std::make_shared<TreeDocument>();
    std::shared_ptr<GivenMissingFiles> controller = std::make_shared<GivenMissingFiles>();
    Reloads reloads;
};

} // namespace

TEST_F(MissingFilesControllerTest, TheButtonLocatesLocalFilesAndRetriesTheRest)
{
    // Two loads of two entries each make four failures but two rows, one per location.
    ASSERT_EQ(controller->outlineView()->numberOfRows(), 2);
    struct Case {
        int row;
        const char* title;
        QString message;
    };
    const QString oldPath = folder.filePath(QStringLiteral("old place/Moved.ics"));
    // Row -1 stands for no selection. Only the local entry offers "Locate", and its message shows
    // the path with a plain space, "old place/Moved.ics", where the href holds "old%20place".
    for (const Case& c : {Case{-1, "Retry", QString()}, Case{0, "Locate", QStringLiteral("file://") + oldPath},
                          Case{1, "Retry", QString()}}) {
        SCOPED_TRACE(c.row);
        if (c.row < 0)
            controller->outlineView()->deselectAll();
        else
            controller->outlineView()->selectRow(c.row, false);
        EXPECT_EQ(controller->locateButton()->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(controller->messageField()->stringValue(), c.message);
    }

    // Retry: the main window's document is asked for again, by this window.
    controller->locateButton()->performClick();
    // Row 1, the remote calendar, is still selected from the last pass of the loop, yet the
    // request names no category.
    ASSERT_EQ(reloads.posted.size(), 1u);
    EXPECT_EQ(platform::objectFromVariant(reloads.posted[0].value(QStringLiteral("Sender"))).get(), controller.get());
    EXPECT_FALSE(reloads.posted[0].contains(QStringLiteral("Category")));
}

TEST_F(MissingFilesControllerTest, LocatingStoresTheChosenFileAndCancellingPostsNothing)
{
    controller->outlineView()->selectRow(0, false);
    controller->locateButton()->performClick();
    ASSERT_TRUE(controller->openPanel());
    controller->openPanel()->cancel();
    EXPECT_TRUE(reloads.posted.empty());

    // A file that is no calendar is refused.
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    const QString found = folder.filePath(QStringLiteral("new place/Moved.ics"));
    QDir().mkpath(folder.filePath(QStringLiteral("new place")));
    // Both files hold the same calendar text, so content alone cannot be why notes.txt is refused.
    for (const QString& path : {text, found}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    }
    controller->locateButton()->performClick();
    controller->openPanel()->dialog()->setDirectory(folder.path());
    controller->openPanel()->dialog()->selectFile(text);
    controller->openPanel()->ok();
    EXPECT_TRUE(reloads.posted.empty());

    // Row 0 is still selected after the refusal, so the same button opens the panel again.
    controller->locateButton()->performClick();
    controller->openPanel()->dialog()->setDirectory(folder.filePath(QStringLiteral("new place")));
    controller->openPanel()->dialog()->selectFile(found);
    controller->openPanel()->ok();
    ASSERT_EQ(reloads.posted.size(), 1u);
    const QVariantMap& info = reloads.posted[0];
    EXPECT_EQ(platform::objectFromVariant(info.value(QStringLiteral("Category"))), moved->category());
    // Casting to const void* gives the address of the whole object, so two pointers to different
    // base classes of one document compare equal.
    EXPECT_EQ(dynamic_cast<const void*>(platform::objectFromVariant(info.value(QStringLiteral("Document"))).get()),
              dynamic_cast<const void*>(document.get()));
    EXPECT_EQ(platform::objectFromVariant(info.value(QStringLiteral("Sender"))).get(), controller.get());
    // The tree names the new place, on disk too.
    EXPECT_EQ(moved->category()->attributeValueForName(QStringLiteral("href")),
              QUrl::fromLocalFile(found).toString(QUrl::FullyEncoded));
    // Read from the file again, so a change kept only in memory would fail here.
    QFile tree(folder.filePath(QStringLiteral("Tree.xml")));
    ASSERT_TRUE(tree.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(tree.readAll()).contains(QStringLiteral("new%20place/Moved.ics")));
}
