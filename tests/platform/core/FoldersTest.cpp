/*
 * Checks on a real temporary directory that makePath gives new folders owner-only rights, leaves a
 * folder that was there before unchanged, and names the path when a plain file stands in the way.
 */
#include "platform/core/Folders.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(Folders, NewFoldersAreTheUsersOnlyAndExistingOnesKeepTheirRights)
{
    QTemporaryDir root;
    const QFile::Permissions userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions shared = userOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QDir(root.path()).mkdir("existing"));
    ASSERT_TRUE(QFile::setPermissions(root.filePath("existing"), shared));

    QString error;
    ASSERT_TRUE(Folders::makePath(root.filePath("existing/a/b"), &error)) << error.toStdString();
    // Owner bits 0x7000, group 0x0070, others 0x0007.
    for (const char* made : {"existing/a", "existing/a/b"})
        EXPECT_EQ(int(QFileInfo(root.filePath(made)).permissions() & 0x7077), 0x7000) << made;
    // Read is 4 and execute 1, so group and others show 5. The mask leaves out the 0x0700 bits, in
    // which Qt reports the current user's rights.
    EXPECT_EQ(int(QFileInfo(root.filePath("existing")).permissions() & 0x7077), 0x7055);
    EXPECT_TRUE(Folders::makePath(root.filePath("existing/a/b"))); // already there

    ASSERT_TRUE(writeTestFile(root.filePath("file"), "x"));
    EXPECT_FALSE(Folders::makePath(root.filePath("file"), &error));
    EXPECT_EQ(error, root.filePath("file") + " is not a folder");
    // Here a parent is the file, not the path itself, hence the other message.
    EXPECT_FALSE(Folders::makePath(root.filePath("file/below"), &error));
    EXPECT_EQ(error, "can't create the folder " + root.filePath("file/below"));
}
