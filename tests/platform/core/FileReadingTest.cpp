#include "platform/core/FileReading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

class FileReadingTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Only a regular file (a link to one too) is read; anything else gives a
// reason at once, a FIFO without a writer included.
TEST_F(FileReadingTest, OnlyRegularFilesAreRead)
{
    QFile file(path("Home.ics"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    file.close();
    ASSERT_TRUE(QFile::link(path("Home.ics"), path("Link.ics")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("Pipe.ics")).constData(), 0600), 0);
    QDir().mkpath(path("Folder.ics"));
    QFile(path("Empty.ics")).open(QIODevice::WriteOnly);

    const struct {
        const char* name;
        std::optional<QByteArray> bytes;
        const char* reason;
    } cases[] = {
        {"Home.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", ""},
        {"Link.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", ""},
        {"Empty.ics", QByteArray(), ""},
        {"Pipe.ics", std::nullopt, "It is not a regular file."},
        {"Folder.ics", std::nullopt, "It is not a regular file."},
        {"Missing.ics", std::nullopt, "The file does not exist."},
    };
    // A resource of the program (this suite's strings table) is read too.
    EXPECT_TRUE(FileReading::contentsOfFile(":/daybrook/en.lproj/TestTable.strings").has_value());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        const auto bytes = FileReading::contentsOfFile(path(c.name), &reason);
        EXPECT_EQ(bytes, c.bytes);
        if (!c.bytes)
            EXPECT_EQ(reason, QString::fromLatin1(c.reason));
    }
}

// The bytes come whole whatever the size the file gave when it was opened:
// a large file read at once, and a file that told a size too small (as a
// file still being written does; the system's own files tell none).
TEST_F(FileReadingTest, FilesAreReadWholeWhateverSizeTheyGave)
{
    QByteArray large(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char('a' + i % 23);
    QFile file(path("Large.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(large);
    file.close();
    EXPECT_EQ(FileReading::contentsOfFile(path("Large.xml")), large);

    QFile told(QStringLiteral("/proc/self/cmdline"));
    ASSERT_TRUE(told.open(QIODevice::ReadOnly));
    const QByteArray expected = told.readAll();
    ASSERT_FALSE(expected.isEmpty());
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/cmdline", &info), 0);
    ASSERT_EQ(info.st_size, 0) << "the file tells no size";
    EXPECT_EQ(FileReading::contentsOfFile(QStringLiteral("/proc/self/cmdline")), expected);
}

// A read that never ends (here: a FIFO opened as a plain file waits for a
// writer that never comes) is given up at the time limit with a reason; its
// thread finishes on its own once the read ends.
TEST_F(FileReadingTest, AReadThatHangsIsGivenUpAtTheTimeLimit)
{
    const QByteArray fifo = QFile::encodeName(path("Stalled.ics"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int previous = FileReading::setTimeLimit(200);
    QString reason;
    const auto bytes = FileReading::withTimeLimit(
        [fifo](QString*) -> std::optional<QByteArray> {
            QFile file(QFile::decodeName(fifo));
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            return file.readAll();
        },
        &reason);
    FileReading::setTimeLimit(previous);
    EXPECT_FALSE(bytes);
    EXPECT_EQ(reason, QStringLiteral("Reading it took longer than 0.2 seconds."));

    // The stalled reader gets its end of file, so that its thread ends.
    const int writer = ::open(fifo.constData(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);

    // A read within the limit is answered as it ends.
    const auto quick = FileReading::withTimeLimit([](QString*) { return std::optional<QByteArray>("done"); });
    EXPECT_EQ(quick, QByteArray("done"));
}

} // namespace
