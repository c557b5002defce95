#include "platform/core/FileWrapper.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::FileWrapper;

namespace {

std::shared_ptr<FileWrapper> package(const QByteArray& events, const QByteArray& todos)
{
    return FileWrapper::directoryWithFileWrappers({{"events.xml", FileWrapper::regularFileWithContents(events)},
                                                   {"todos.xml", FileWrapper::regularFileWithContents(todos)}});
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class FileWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(FileWrapperTest, RegularFileAndItsName)
{
    auto file = FileWrapper::regularFileWithContents("BEGIN:VCALENDAR\n");
    EXPECT_TRUE(file->isRegularFile());
    QString error;
    ASSERT_TRUE(file->writeToFile(path("Work.ics"), false, false, &error)) << error.toStdString();
    EXPECT_EQ(readTestFile(path("Work.ics")), "BEGIN:VCALENDAR\n");
    EXPECT_TRUE(file->filename().isEmpty()) << "names change only when asked";
    ASSERT_TRUE(file->writeToFile(path("Copy.ics"), true, true));
    EXPECT_EQ(file->filename(), "Copy.ics");

    EXPECT_FALSE(file->writeToFile("relative/Work.ics", true, false, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FileWrapperTest, OnlyPlainNamesEnterAFolder)
{
    auto folder = FileWrapper::directoryWithFileWrappers({{"../escape.xml", FileWrapper::regularFileWithContents("x")},
                                                          {"a/b.xml", FileWrapper::regularFileWithContents("x")},
                                                          {"events.xml", FileWrapper::regularFileWithContents("x")}});
    folder->addRegularFile("..", "y");
    folder->addRegularFile("notes.xml", "n");
    ASSERT_EQ(folder->fileWrappers().size(), 2u);
    EXPECT_TRUE(folder->fileWrappers().count("events.xml"));
    EXPECT_TRUE(folder->fileWrappers().count("notes.xml"));
}

// A package swapped in whole: new files in place, files the wrapper does not
// name carried over, the folder's permissions kept, nothing staged left over.
TEST_F(FileWrapperTest, PackageIsReplacedWhole)
{
    const QString target = path("Home.calendar");
    auto first = package("<events/>", "<todos/>");
    ASSERT_TRUE(first->writeToFile(target, true, true));
    EXPECT_EQ(entries(target), (QStringList{"events.xml", "todos.xml"}));
    EXPECT_EQ(first->filename(), "Home.calendar");
    EXPECT_EQ(first->fileWrappers().at("todos.xml")->filename(), "todos.xml");

    ASSERT_TRUE(writeTestFile(target + "/notes.xml", "<notes/>"));
    QDir(target).mkdir("Attachments");
    ASSERT_TRUE(writeTestFile(target + "/Attachments/a.txt", "kept"));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QString error;
    ASSERT_TRUE(package("<events>new</events>", "<todos>new</todos>")->writeToFile(target, true, false, &error))
        << error.toStdString();
    EXPECT_EQ(readTestFile(target + "/events.xml"), "<events>new</events>");
    EXPECT_EQ(readTestFile(target + "/todos.xml"), "<todos>new</todos>");
    EXPECT_EQ(readTestFile(target + "/notes.xml"), "<notes/>");
    EXPECT_EQ(readTestFile(target + "/Attachments/a.txt"), "kept");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(entries(m_dir.path()), QStringList{"Home.calendar"});
}

TEST_F(FileWrapperTest, FailedPackageWriteLeavesTheOldOne)
{
    const QString target = path("Home.calendar");
    ASSERT_TRUE(package("<events>old</events>", "<todos>old</todos>")->writeToFile(target, true, false));
    // Something the write cannot carry over stops it before the swap.
    ASSERT_EQ(::mkfifo(QFile::encodeName(target + "/pipe").constData(), 0600), 0);

    QString error;
    EXPECT_FALSE(package("<events>new</events>", "<todos>new</todos>")->writeToFile(target, true, true, &error));
    EXPECT_TRUE(error.contains("pipe")) << error.toStdString();
    EXPECT_EQ(readTestFile(target + "/events.xml"), "<events>old</events>");
    EXPECT_EQ(readTestFile(target + "/todos.xml"), "<todos>old</todos>");
    EXPECT_EQ(entries(m_dir.path()), QStringList{"Home.calendar"}) << "nothing staged is left behind";

    // A folder that cannot be made: its parent is a file.
    ASSERT_TRUE(writeTestFile(path("plain"), "file"));
    error.clear();
    EXPECT_FALSE(package("a", "b")->writeToFile(path("plain/Home.calendar"), true, false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readTestFile(path("plain")), "file");
}

// A package, or a file of it, that is marked read-only is refused with a
// clear reason and left exactly as it was: no writable copy in its place,
// nothing beside it.
TEST_F(FileWrapperTest, AReadOnlyPackageIsRefusedAndLeftAlone)
{
    struct Case {
        const char* what;
        const char* readOnly; // relative to the package
        const char* reason;
    };
    const Case cases[] = {
        {"the package folder", "", "Home.calendar is read-only"},
        {"a file the save replaces", "events.xml", "events.xml is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = path("Home.calendar");
        ASSERT_TRUE(package("<events>old</events>", "<todos>old</todos>")->writeToFile(target, true, false));
        const QString locked = *c.readOnly ? target + "/" + c.readOnly : target;
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), QFileInfo(locked).isDir() ? 0555 : 0444), 0);

        QString error;
        EXPECT_FALSE(package("<events>new</events>", "<todos>new</todos>")->writeToFile(target, true, false, &error));
        EXPECT_TRUE(error.endsWith(QString::fromLatin1(c.reason))) << error.toStdString();
        EXPECT_EQ(readTestFile(target + "/events.xml"), "<events>old</events>");
        EXPECT_EQ(entries(m_dir.path()), QStringList{"Home.calendar"});
        ::chmod(QFile::encodeName(locked).constData(), QFileInfo(locked).isDir() ? 0755 : 0644);
        QDir(target).removeRecursively();
    }
    // A lone file marked read-only is refused the same way.
    ASSERT_TRUE(writeTestFile(path("Work.ics"), "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("Work.ics")).constData(), 0444), 0);
    QString error;
    EXPECT_FALSE(FileWrapper::regularFileWithContents("new")->writeToFile(path("Work.ics"), true, false, &error));
    EXPECT_TRUE(error.contains("read-only")) << error.toStdString();
    EXPECT_EQ(readTestFile(path("Work.ics")), "old");
}

// A file of the package that is a link stays the link, and the linked file
// gets the new contents in place.
TEST_F(FileWrapperTest, ASaveWritesThroughALinkedFileOfThePackage)
{
    const QString target = path("Home.calendar");
    ASSERT_TRUE(package("<events>old</events>", "<todos>old</todos>")->writeToFile(target, true, false));
    ASSERT_TRUE(QDir().mkpath(path("shared")));
    ASSERT_TRUE(writeTestFile(path("shared/events.xml"), "<events>old</events>"));
    QFile::remove(target + "/events.xml");
    ASSERT_EQ(::symlink("../shared/events.xml", QFile::encodeName(target + "/events.xml").constData()), 0);
    ASSERT_EQ(::symlink("../shared/events.xml", QFile::encodeName(target + "/other.xml").constData()), 0);

    QString error;
    ASSERT_TRUE(package("<events>new</events>", "<todos>new</todos>")->writeToFile(target, true, false, &error))
        << error.toStdString();
    EXPECT_EQ(readTestFile(path("shared/events.xml")), "<events>new</events>") << "the linked file has the change";
    for (const char* name : {"events.xml", "other.xml"}) {
        EXPECT_EQ(QFileInfo(target + "/" + name).symLinkTarget(), QFileInfo(path("shared/events.xml")).absoluteFilePath()) << name;
        char text[256] = {};
        ASSERT_GT(::readlink(QFile::encodeName(target + "/" + name).constData(), text, sizeof text - 1), 0);
        EXPECT_STREQ(text, "../shared/events.xml") << "a relative link stays relative";
    }
    EXPECT_EQ(readTestFile(target + "/todos.xml"), "<todos>new</todos>");
    EXPECT_EQ(entries(path("shared")), QStringList{"events.xml"}) << "nothing left beside the linked file";
}

TEST_F(FileWrapperTest, FolderWrittenFileByFile)
{
    const QString target = path("Work.calendar");
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(writeTestFile(target + "/events.xml", "old"));
    ASSERT_TRUE(writeTestFile(target + "/other.txt", "other"));
    ASSERT_TRUE(package("new", "todos")->writeToFile(target, false, false));
    EXPECT_EQ(entries(target), (QStringList{"events.xml", "other.txt", "todos.xml"}));
    EXPECT_EQ(readTestFile(target + "/events.xml"), "new");

    ASSERT_TRUE(package("fresh", "t")->writeToFile(path("New.calendar"), false, false));
    EXPECT_EQ(readTestFile(path("New.calendar/events.xml")), "fresh");
}

// A package write killed half-way leaves its build folder (".Name-XXXXXX",
// often a whole copy of the calendar) and, without an atomic swap, the old
// package moved aside (".Name-XXXXXX.old"). The next write removes them:
// only folders of exactly that name, never following a link.
TEST_F(FileWrapperTest, LeftoversOfAKilledWriteGoAtTheNextWrite)
{
    const QString target = path("Home.calendar");
    ASSERT_TRUE(package("<events>old</events>", "<todos>old</todos>")->writeToFile(target, true, false));
    const QString outside = path("outside");
    ASSERT_TRUE(QDir().mkpath(outside + "/inner"));
    ASSERT_TRUE(writeTestFile(outside + "/inner/keep.txt", "keep"));
    for (const char* leftover : {".Home.calendar-a1B2c3", ".Home.calendar-Zz9Yy8.old"}) {
        ASSERT_TRUE(QDir().mkpath(path(leftover) + "/Attachments"));
        ASSERT_TRUE(writeTestFile(path(leftover) + "/events.xml", "<events>copy</events>"));
        // A link inside a leftover goes with it; what it points at stays.
        ASSERT_TRUE(QFile::link(outside, path(leftover) + "/link"));
    }
    // Not ours: other names, a file of the name, a link of the name.
    for (const char* other : {".Home.calendar-a1B2c", ".Home.calendar-a1B2c3d", ".Home.calendar-a1B2c!", ".Work.calendar-a1B2c3",
                              "Home.calendar-a1B2c3", ".Home.calendar-a1B2c3.bak"})
        ASSERT_TRUE(QDir().mkdir(path(other)));
    ASSERT_TRUE(writeTestFile(path(".Home.calendar-f1le00"), "file"));
    ASSERT_TRUE(QFile::link(outside, path(".Home.calendar-l1nk00")));
    const QStringList others = {".Home.calendar-a1B2c",  ".Home.calendar-a1B2c!",     ".Home.calendar-a1B2c3.bak",
                                ".Home.calendar-a1B2c3d", ".Home.calendar-f1le00",     ".Home.calendar-l1nk00",
                                ".Work.calendar-a1B2c3", "Home.calendar",              "Home.calendar-a1B2c3",
                                "outside"};

    QString error;
    ASSERT_TRUE(package("<events>new</events>", "<todos>new</todos>")->writeToFile(target, true, false, &error))
        << error.toStdString();
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(entries(m_dir.path()), expected);
    EXPECT_EQ(readTestFile(target + "/events.xml"), "<events>new</events>");
    EXPECT_EQ(readTestFile(outside + "/inner/keep.txt"), "keep");
    EXPECT_EQ(FileWrapper::removeLeftoverBuildFolders(target), 0);
}

// Without an atomic swap the old package is moved aside before the new one
// is put in place: killed in between, no package stands at its path. Before
// anything is removed, the new one (complete by then) is put in place, or
// the old one when the new one is gone.
TEST_F(FileWrapperTest, APackageMovedAsideIsPutBackBeforeLeftoversGo)
{
    const QString target = path("Home.calendar");
    auto make = [this](const char* name, const QByteArray& events) {
        ASSERT_TRUE(QDir().mkpath(path(name)));
        ASSERT_TRUE(writeTestFile(path(name) + "/events.xml", events));
    };
    make(".Home.calendar-Ab12Cd", "<events>new</events>");
    make(".Home.calendar-Ab12Cd.old", "<events>old</events>");
    EXPECT_EQ(FileWrapper::removeLeftoverBuildFolders(target), 1);
    EXPECT_EQ(readTestFile(target + "/events.xml"), "<events>new</events>");
    EXPECT_EQ(entries(m_dir.path()), QStringList{"Home.calendar"});

    ASSERT_TRUE(QDir(target).removeRecursively());
    make(".Home.calendar-Ab12Cd.old", "<events>old</events>");
    make(".Home.calendar-Xy34Zw", "<events>half</events>");
    EXPECT_EQ(FileWrapper::removeLeftoverBuildFolders(target), 1);
    EXPECT_EQ(readTestFile(target + "/events.xml"), "<events>old</events>");
    EXPECT_EQ(entries(m_dir.path()), QStringList{"Home.calendar"});
}
