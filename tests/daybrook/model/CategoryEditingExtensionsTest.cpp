/*
 * Checks how a category node's label turns into a calendar on disk and how that calendar is later
 * moved or renamed. The tests build nodes with the fixture, hand them to the editing functions,
 * then look at the node's "href", the fixture's folders or both, since node and disk have to
 * agree. A calendar is first created through verifyPathAndSave; the rename functions then act on
 * what it left behind.
 */
#include "TreeFixture.h"

#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/DyCalendar.h"
#include "platform/core/Log.h"

#include <QFileInfo>

namespace Cat = CategoryExtensions;
namespace Edit = CategoryEditingExtensions;

using CategoryEditingTest = TreeFixture;

TEST_F(CategoryEditingTest, NewCalendarIsMadeFromTheTemplateAndTheTreeIsWritten)
{
    auto work = newNode({{"uid", "N-1"}, {"name", "New%20Work"}});
    // The node has to hang in the tree before the call, because the check of categories.xml below
    // can find only nodes written with that tree.
    m_root->appendChild(work);
    const QString answer = Edit::verifyPathAndSave(*work, true);

    const QString package = path(QStringLiteral("Docs/New Work.calendar"));
    EXPECT_TRUE(QFileInfo(package).isDir());
    for (const char* entity : {"events.xml", "todos.xml", "notes.xml"})
        EXPECT_TRUE(QFileInfo::exists(package + QLatin1Char('/') + QLatin1String(entity))) << entity;
    const QString href = work->attributeValueForName(QStringLiteral("href"));
    // Labels are kept escaped: "New%20Work" is decoded to "New Work" for the folder on disk, while
    // the stored URL carries the escape again.
    EXPECT_EQ(href, QStringLiteral("file://") + path(QStringLiteral("Docs/New%20Work.calendar")));
    EXPECT_EQ(platform::URLText::urlWithString(answer).toLocalFile(), package);

    // The tree on disk now names the new calendar.
    QFile tree(path(QStringLiteral("categories.xml")));
    ASSERT_TRUE(tree.open(QIODevice::ReadOnly));
    EXPECT_TRUE(tree.readAll().contains("New%20Work.calendar"));

    // The calendar's default URL is that package; a second call touches nothing.
    EXPECT_EQ(DyCalendar::calendarWithCategory(work)->defaultLocation().url().toLocalFile(), package);
    EXPECT_EQ(Edit::verifyPathAndSave(*work, true), answer);

    // An iCalendar node gets an empty iCalendar file.
    auto ics = newNode({{"type", "iCalendar"}, {"name", "Feed"}});
    // The type decides the form: a plain calendar is a folder with entity files, this one a single
    // file, hence isFile here and isDir above.
    Edit::verifyPathAndSave(*ics, false);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Docs/Feed.ics"))).isFile());
}

TEST_F(CategoryEditingTest, NamesFromOutsideStayInsideTheDocumentsFolder)
{
    struct NameCase {
        const char* name;
        const char* file;
    };
    // The label is decoded first and made a single file name after that. "..%2Fescape" becomes
    // "../escape", then ".._escape"; a label that is just ".." becomes "_".
    const std::vector<NameCase> cases = {
        {"..%2Fescape", "Docs/.._escape.calendar"},
        {"a%2Fb", "Docs/a_b.calendar"},
        {"..", "Docs/_.calendar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = newNode({{"name", c.name}});
        Edit::verifyPathAndSave(*n, false);
        EXPECT_TRUE(QFileInfo(path(QString::fromLatin1(c.file))).isDir());
    }
    // This is where the first label would land if its decoded slash still separated folders:
    // Docs/../escape.calendar.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("escape.calendar"))));
    // One package per case, so a new case changes the count. QDir::Hidden is needed because
    // ".._escape.calendar" starts with a dot and would not be listed on Unix.
    EXPECT_EQ(QDir(path(QStringLiteral("Docs"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 3);
}

TEST_F(CategoryEditingTest, WhatNeedsNoFileIsLeftAlone)
{
    platform::LogCapture log;
    auto remote = newNode({{"href", "http://example.org/cal.ics"}, {"type", "iCalendar"}});
    EXPECT_EQ(Edit::verifyPathAndSave(*remote, true), QStringLiteral("http://example.org/cal.ics"));
    // With neither "href" nor "name" there is nothing to build a path from, so the answer is empty
    // and the log tells why.
    auto nameless = newNode({});
    EXPECT_TRUE(Edit::verifyPathAndSave(*nameless, true).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("path is no file url: ")));
    auto group = newNode({{"type", "group"}, {"name", "G"}});
    Edit::verifyPathAndSave(*group, true);
    EXPECT_FALSE(group->attributeForName(QStringLiteral("href")));

    // verifiedPath only computes.
    auto planned = newNode({{"name", "Plan"}});
    EXPECT_EQ(Edit::verifiedPath(*planned, QString(), QString()), QStringLiteral("file://") + path(QStringLiteral("Docs/Plan.calendar")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Docs/Plan.calendar"))));
    EXPECT_FALSE(planned->attributeForName(QStringLiteral("href")));
}

TEST_F(CategoryEditingTest, RenameAndMoveRefuseExistingTargets)
{
    auto work = newNode({{"name", "Work"}});
    Edit::verifyPathAndSave(*work, false);
    auto other = newNode({{"name", "Other"}});
    Edit::verifyPathAndSave(*other, false);
    const QString workHref = work->attributeValueForName(QStringLiteral("href"));
    // Made before the move, so that the checks below can tell the calendar's own stored URL from
    // the one read through the node.
    const auto calendar = DyCalendar::calendarWithCategory(work);

    // Onto an existing package: refused, nothing moves.
    const QString otherURL = fileURLText(QStringLiteral("Docs/Other.calendar"));
    EXPECT_FALSE(Edit::canRenamedToURI(*work, otherURL));
    // Called in spite of the refusal above: renameToURI has to hold the rule itself, for callers
    // that did not ask first.
    Edit::renameToURI(*work, otherURL);
    EXPECT_EQ(work->attributeValueForName(QStringLiteral("href")), workHref);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Docs/Work.calendar"))).isDir());

    // Moved to a free place in another folder.
    QDir().mkpath(path(QStringLiteral("Moved")));
    const QString movedURL = fileURLText(QStringLiteral("Moved/Work.calendar"));
    ASSERT_TRUE(Edit::canRenamedToURI(*work, movedURL));
    Edit::renameToURI(*work, movedURL);
    EXPECT_EQ(work->attributeValueForName(QStringLiteral("href")), movedURL);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Moved/Work.calendar/events.xml"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Docs/Work.calendar"))));
    // The calendar keeps its stored URL until told; its used URL follows the node.
    EXPECT_EQ(calendar->location().filePath(), path(QStringLiteral("Docs/Work.calendar")));
    EXPECT_EQ(calendar->usedLocation().filePath(), path(QStringLiteral("Moved/Work.calendar")));

    // Renamed after its label, within its folder; a label naming an existing
    // calendar is refused.
    Edit::setCategoryFileName(*work, QStringLiteral("Work%2FPlan"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Moved/Work_Plan.calendar"))).isDir());
    QDir().mkpath(path(QStringLiteral("Moved/Taken.calendar")));
    Edit::setCategoryFileName(*work, QStringLiteral("Taken"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Moved/Work_Plan.calendar"))).isDir());
    EXPECT_EQ(work->attributeValueForName(QStringLiteral("href")), fileURLText(QStringLiteral("Moved/Work_Plan.calendar")));

    // A remote location is just stored; a local file cannot become nothing.
    Edit::renameToURI(*work, QStringLiteral("http://example.org/dav/Work.ics/"));
    EXPECT_EQ(work->attributeValueForName(QStringLiteral("href")), QStringLiteral("http://example.org/dav/Work.ics"));
    EXPECT_FALSE(Edit::canRenamedToURI(*other, QString()));
}
