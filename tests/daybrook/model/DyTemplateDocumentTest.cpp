/*
 * Exercises the store of item templates against a real package directory in a temporary folder.
 * Items built in memory go in through insertEvent, and the results are read back along three
 * paths: the XML files on disk, the menus by kind, and the file wrapper. The fixture points the
 * document path at its own folder before a test body runs and closes the shared editing context's
 * documents afterwards. The last test needs no folder, since it asks static code which entity a
 * kind of item belongs to.
 */
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "support/QtPrinters.h"
#include "daybrook/model/DyTemplateDocument.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ToDo.h"
#include "daybrookLogic/TravelTime.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A null summary leaves the item's summary unset, which is how the tests get a template without a
// title.
template <class Kind> std::shared_ptr<Kind> item(const QString& uid, const QString& summary = QString())
{
    auto event = std::make_shared<Kind>();
    event->setUid(uid);
    if (!summary.isNull())
        event->setSummary(platform::AttributedString(summary));
    return event;
}

QByteArray fileText(const QString& path)
{
    // A file that cannot be opened reads as empty, so the contains checks on it fail instead of
    // crashing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DyTemplateDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so nothing is written
        // without a folder.
        ASSERT_TRUE(m_dir.isValid());
        platform::UserDefaults::standard().setVolatileObject(m_dir.path(), QStringLiteral("DocumentPath"));
    }
    void TearDown() override
    {
        // The editing context is shared by the whole process. TearDown runs before the fixture's
        // members are destroyed, so the documents are closed while their folder still exists.
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(
            DyDocumentLocation::withDocumentPath(DyTemplateDocument::url().toString()), {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")});
    }
    QString package() const { return DyTemplateDocument::path(); }

    // Deletes the folder with the fixture, package included.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DyTemplateDocumentTest, MadeOnlyWhenTheUserKeepsATemplateThenKept)
{
    // Asking for the menus of templates writes nothing: there are none.
    DyTemplateDocument first;
    EXPECT_FALSE(first.menuForType(QStringLiteral("Note")));
    EXPECT_FALSE(first.menuForType(QStringLiteral("Appointment")));
    EXPECT_FALSE(first.fileWrapper());
    EXPECT_FALSE(QFileInfo::exists(package()));
    // Hidden entries are counted too, so a leftover dot file would also fail this.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // The first kept template makes the package from the application's
    // template, under its own name, and writes the item into it.
    first.insertEvent(item<Note>(QStringLiteral("N-1"), QStringLiteral("Packing list")), true);
    EXPECT_EQ(QFileInfo(package()).fileName(), QStringLiteral("MenuTemplate.calendar"));
    ASSERT_TRUE(first.templateURL().isValid());
    EXPECT_TRUE(fileText(package() + QStringLiteral("/notes.xml")).contains("N-1"));
    EXPECT_TRUE(QFileInfo(package() + QStringLiteral("/events.xml")).isFile());
    // events.xml exists by now but holds no item, so having the file is not enough to get a menu.
    EXPECT_FALSE(first.menuForType(QStringLiteral("Appointment")));

    // What is there is kept: a later start loads it and copies nothing again.
    QFile marker(package() + QStringLiteral("/marker"));
    // A file the store knows nothing about: replacing the package with a fresh copy would lose it.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    DyTemplateDocument second;
    ASSERT_TRUE(second.templateURL().isValid());
    EXPECT_TRUE(QFileInfo::exists(package() + QStringLiteral("/marker")));
    ASSERT_TRUE(second.menuForType(QStringLiteral("Note")));
    // One item, not two: loading the kept package must not add the note again.
    EXPECT_EQ(second.menuForType(QStringLiteral("Note"))->items.size(), 1u);
}

TEST_F(DyTemplateDocumentTest, TemplatesAreKeptByKindAndListedForTheMenus)
{
    DyTemplateDocument templates;
    templates.insertEvent(item<Appointment>(QStringLiteral("A-1"), QStringLiteral("Standup")), false);
    templates.insertEvent(item<Appointment>(QStringLiteral("A-2"), QString()), false);
    templates.insertEvent(item<ToDo>(QStringLiteral("T-1"), QStringLiteral("Call back")), true);

    // Written once, with all three.
    EXPECT_TRUE(fileText(package() + QStringLiteral("/events.xml")).contains("A-2"));
    EXPECT_TRUE(fileText(package() + QStringLiteral("/todos.xml")).contains("T-1"));

    // The 2 comes back as the tag of the menu's items.
    const auto menu = templates.menuForType(QStringLiteral("Appointment"), 2);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title, QStringLiteral("Appointment"));
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(menu->items[0].title, QStringLiteral("Standup"));
    EXPECT_EQ(menu->items[1].title, QStringLiteral("Appointment")); // no summary: the kind's name
    EXPECT_EQ(menu->items[1].action, QStringLiteral("addEventWithTemplate:"));
    EXPECT_EQ(menu->items[1].tag, 2);
    ASSERT_TRUE(menu->items[0].representedObject);

    const auto todos = templates.menuForType(QStringLiteral("ToDo"));
    ASSERT_TRUE(todos);
    ASSERT_EQ(todos->items.size(), 1u);
    EXPECT_EQ(todos->items[0].title, QStringLiteral("Call back"));
    // Any other kind name lists the events.
    EXPECT_EQ(templates.menuForType(QStringLiteral("Whatever"))->items.size(), 2u);

    // The same appointment again: found, nothing inserted or written.
    EXPECT_TRUE(templates.containsEvent(item<Appointment>(QStringLiteral("A-1"))));
    // The uid alone does not identify a template. TravelTime is filed under the same entity as
    // Appointment, yet with the uid A-1 it is not found.
    EXPECT_FALSE(templates.containsEvent(item<TravelTime>(QStringLiteral("A-1"))));
    // With the file gone, any write would show up by bringing it back, even though the insert
    // below asks for saving.
    QFile::remove(package() + QStringLiteral("/events.xml"));
    templates.insertEvent(item<Appointment>(QStringLiteral("A-1")), true);
    EXPECT_FALSE(QFileInfo::exists(package() + QStringLiteral("/events.xml")));
    EXPECT_EQ(templates.events()->size(), 2u);

    // events.xml is listed although it was just removed from disk, and notes.xml although no note
    // was inserted.
    const auto wrapper = templates.fileWrapper();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->preferredFilename, QStringLiteral("MenuTemplate.calendar"));
    EXPECT_EQ(wrapper->files.keys(), (QStringList{QStringLiteral("events.xml"), QStringLiteral("notes.xml"), QStringLiteral("todos.xml")}));
}

TEST(DyTemplateDocumentKindsTest, EntityOfEachKind)
{
    // The raw pointer stays valid for the call, as the temporary shared pointer lives until the
    // end of the full expression.
    EXPECT_EQ(DyTemplateDocument::entityNameForEvent(item<ToDo>(QStringLiteral("x")).get()), QStringLiteral("todos"));
    EXPECT_EQ(DyTemplateDocument::entityNameForEvent(item<Note>(QStringLiteral("x")).get()), QStringLiteral("notes"));
    EXPECT_EQ(DyTemplateDocument::entityNameForEvent(item<TravelTime>(QStringLiteral("x")).get()), QStringLiteral("events"));
    EXPECT_EQ(DyTemplateDocument::entityNameForEvent(item<Appointment>(QStringLiteral("x")).get()), QStringLiteral("events"));
}
