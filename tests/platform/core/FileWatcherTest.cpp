#include "platform/core/FileWatcher.h"

#include "platform/core/FileWrapper.h"
#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::FileWatcher;
using platform::FileWrapper;

class FileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(package()));
        ASSERT_TRUE(writeTestFile(file("events.xml"), "<events/>"));
        m_watcher.setPaths({file("events.xml"), file("todos.xml")});
    }

    QString package() const { return m_dir.filePath(QStringLiteral("Work.calendar")); }
    QString file(const QString& name) const { return QDir(package()).filePath(name); }

    // Waits for the next telling, then lets a while pass in which no
    // further one may come; how many came.
    int toldAfter()
    {
        const int before = m_told;
        runUntil([&] { return m_told > before; });
        const QDeadlineTimer quiet(600);
        runUntil([&] { return quiet.hasExpired(); }, 1000);
        return m_told - before;
    }

    QTemporaryDir m_dir;
    int m_told = 0;
    FileWatcher m_watcher{[this] { ++m_told; }};
};

TEST_F(FileWatcherTest, TellsOnceForChangesThatComeTogether)
{
    for (const char* text : {"<events>1</events>", "<events>2</events>", "<events>3</events>"})
        ASSERT_TRUE(writeTestFile(file("events.xml"), text));
    EXPECT_EQ(toldAfter(), 1) << "written three times in place";

    ASSERT_TRUE(writeTestFile(file("todos.xml"), "<todos/>"));
    EXPECT_EQ(toldAfter(), 1) << "a watched file made";
}

TEST_F(FileWatcherTest, SeesTheFolderSwappedWholeAndWatchesWhatCameInstead)
{
    // An atomic save of the package: built beside it, then swapped in.
    const auto replacement = FileWrapper::directoryWithFileWrappers(
        {{"events.xml", FileWrapper::regularFileWithContents("<events>saved</events>")}});
    QString error;
    ASSERT_TRUE(replacement->writeToFile(package(), true, false, &error)) << error.toStdString();
    EXPECT_GE(toldAfter(), 1) << "the package swapped";

    // The file the swap brought is watched in its turn.
    ASSERT_TRUE(writeTestFile(file("events.xml"), "<events>again</events>"));
    EXPECT_EQ(toldAfter(), 1) << "the new file written in place";
}
