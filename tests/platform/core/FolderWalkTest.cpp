#include "platform/core/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// Depth first in name order, hidden entries left out; links lead into a
// folder only once, so a loop ends; the limit cuts the list.
TEST(FolderWalk, ListsFilesOnceInNameOrderAndEndsOnLoops)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Templates");
    for (const char* name : {"Blue.pdf", "Blue.layout", "Green.pdf", "work/Plan.pdf", "work/deep/Notes.pdf", ".hidden.pdf",
                             "zeta/.DS_Store"})
        touch(root + "/" + name);
    // A link back up (a loop) and a second way into a folder walked already.
    ASSERT_TRUE(QFile::link(root, root + "/work/up"));
    ASSERT_TRUE(QFile::link(root + "/work", root + "/work2"));
    // A link to a folder outside is walked like a folder of its own.
    touch(dir.filePath("Shared/Red.pdf"));
    ASSERT_TRUE(QFile::link(dir.filePath("Shared"), root + "/shared"));

    const QStringList expected{"Blue.layout", "Blue.pdf", "Green.pdf", "shared/Red.pdf", "work/Plan.pdf", "work/deep/Notes.pdf"};
    EXPECT_EQ(FolderWalk::filesBelow(root), expected);
    EXPECT_EQ(FolderWalk::filesBelow(root, 2), (QStringList{"Blue.layout", "Blue.pdf"}));
    EXPECT_TRUE(FolderWalk::filesBelow(dir.filePath("missing")).isEmpty());
    EXPECT_TRUE(FolderWalk::filesBelow(QString()).isEmpty());
}
