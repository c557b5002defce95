#include "platform/core/FileWrapper.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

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
