/*
 * Checks the process's own temporary folder: its place and permissions, the naming of files
 * created in it, its renewal after removal and its disappearance at exit. The folder is shared by
 * all tests of one process, so files made by one test remain for the next unless the folder is
 * removed. The exit case needs a process that really ends, so a disabled test runs in a child and
 * reports its paths through standard output.
 */
#include "platform/core/PrivateTemporaryDirectory.h"

#include "ChildProcess.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <vector>

using namespace platform;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // lstat describes a link itself instead of its target. A failure gives 0, which matches none
    // of the expected modes.
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one
    // fails the comparison.
    return info.st_mode & 07777;
}

} // namespace

TEST(PrivateTemporaryDirectory, IsOneFolderOnlyThisUserCanEnter)
{
    const QString folder = PrivateTemporaryDirectory::path();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder, PrivateTemporaryDirectory::path());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_FALSE(info.isSymLink());
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The X characters are a template's placeholder and must have been replaced.
    EXPECT_NE(info.fileName(), "daybrook-XXXXXX");
}

TEST(PrivateTemporaryDirectory, UniqueFilesStayInsideAndNeverReuseAName)
{
    const QString folder = PrivateTemporaryDirectory::path();
    struct Case {
        QString preferred;
        QString expectedName;
    };
    // The order matters, since each row leaves its file behind: the second "unique-test.ics" meets
    // the first and gets "-1" before its extension, the third gets "-2".
    const std::vector<Case> cases = {
        {"unique-test.ics", "unique-test.ics"},
        {"unique-test.ics", "unique-test-1.ics"},
        {"unique-test.ics", "unique-test-2.ics"},
        {"unique-noext", "unique-noext"},
        {"unique-noext", "unique-noext-1"},
        {"../../unique-escape", ".._.._unique-escape"},
        {"", "_"},
    };
    for (const auto& c : cases) {
        QString error;
        const QString file = PrivateTemporaryDirectory::createUniqueFile(c.preferred, &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder) << c.preferred.toStdString();
        EXPECT_EQ(QFileInfo(file).fileName(), c.expectedName) << c.preferred.toStdString();
        EXPECT_EQ(QFileInfo(file).size(), 0);
        EXPECT_EQ(modeOf(file), mode_t(0600));
    }
}

TEST(PrivateTemporaryDirectory, IsMadeAgainWhenSomethingRemovedIt)
{
    const QString first = PrivateTemporaryDirectory::path();
    ASSERT_TRUE(QDir(first).removeRecursively());
    const QString second = PrivateTemporaryDirectory::path();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(QFileInfo(second).isDir());
    EXPECT_FALSE(PrivateTemporaryDirectory::createUniqueFile("after.txt").isEmpty());
}

// Run by the test below in a child process.
TEST(PrivateTemporaryDirectory, DISABLED_ChildMakesAFolderAndEnds)
{
    const QString file = PrivateTemporaryDirectory::createUniqueFile("left-behind.txt");
    std::printf("folder=%s\n", qPrintable(PrivateTemporaryDirectory::path()));
    std::printf("file=%s\n", qPrintable(file));
}

TEST(PrivateTemporaryDirectory, IsRemovedWhenTheProcessEnds)
{
    const QString output = runTestInChildProcess("PrivateTemporaryDirectory.DISABLED_ChildMakesAFolderAndEnds");
    const QString folder = reportedValue(output, "folder");
    // An empty name would make the final existence check pass without testing anything.
    ASSERT_FALSE(folder.isEmpty()) << output.toStdString();
    EXPECT_FALSE(reportedValue(output, "file").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}
